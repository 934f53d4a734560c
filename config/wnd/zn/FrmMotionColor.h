// ZN page 5: picture adjustment and motion detection of one camera at a
// time over its live picture. Picture changes go to the server at once
// (CMD_LIVE_COLOR); every value is written to the camera files on saving.
#pragma once
#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "config/wnd/ConfigPage.h"
#include "config/wnd/MDWnd20.h"
#include "config/core/zn/ZnMotionModel.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"
#include "ui/kit/ToolTipWnd.h"

class CSlider;
class CRepeatButton;

class CFrmMotionColor : public CConfigPage, public IMDWndOwner {
 public:
  enum : UINT {
    kTemplate = 153,
    kCameraFirst = 1639,  // 1639-1654
    kSkinCameraFirst = 8327,
    kBrightness = 1483,
    kContrast = 1484,
    kHue = 1493,
    kSaturation = 1492,
    kSensitivity = 1490,
    kDefault = 1487,
    kCaptureBoard = 1659,
    kDisplayBoard = 1660,
    kDelayReset = 6001,
    kHorUp = 6002,
    kVertUp = 6003,
    kHorDown = 6004,
    kVertDown = 6005,
    kFullRegion = 1485,
    kUserRegion = 1486,
    kAddMode = 1655,
    kAdd = 1488,
    kReset = 1489,
    kApplyAll = 1491,
    kFrame = 1543,
    kTitle = 8297,
    kIcon = 8298,
  };
  // Where the live picture and the region window lie.
  static constexpr int kPictureX = 407, kPictureY = 320, kPictureW = 363, kPictureH = 274;

  explicit CFrmMotionColor(IConfigPageHost& host);
  ~CFrmMotionColor() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void LoadConfig() override;
  bool SaveConfig() override;
  void SelectCamera(int camera) override;
  void DrawLiveImage(const QImage& picture) override;

  // IMDWndOwner
  void StoreRegions(const std::vector<MDRect>& regions) override;
  void OnRegionLimit() override;

  int CurrentCamera() const { return m_nCamera; }
  const zn::ZnMotionModel& Model() const { return m_model; }
  CMDWnd20* RegionWnd() const { return m_pRegionWnd; }
  // Delay button i (0 reset, 1 horizontal +2, 2 vertical +2, 3 horizontal -2,
  // 4 vertical -2) and the tips over them.
  QWidget* DelayButton(int i) const;
  const CToolTipWnd& DelayTips() const { return m_delayTips; }
  CSlider* Slider(UINT id) const;
  int Method() const { return m_nMethod; }
  // The last live picture of the current camera (none after a camera change).
  const QImage& LivePicture() const { return CMDOverlayWnd::PictureOf(m_pRegionWnd); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void ShowCamera();
  void SetCaptions();
  void SetAddModeCaption(bool on);
  void SendColor(int item, int value);
  void OnColorSlider(int item, long value);
  void OnDelay(int horizontal, int step);
  void OnDelayReset();
  void OnBoard(int board);
  void OnFullRegion();
  void OnUserRegion();
  void OnRegionReset();
  void OnAddMode();
  void OnApplyToAll();
  void EnableRegionEditing(bool on);
  zn::MotionCamera& Cam() { return m_model.cameras[static_cast<size_t>(m_nCamera)]; }

  zn::ZnMotionModel m_model;
  int m_nCamera = 0;
  int m_nMethod = 1;
  int m_nBoard = 0;
  int m_nPictureW = 320, m_nPictureH = 240;
  CMDWnd20* m_pRegionWnd = nullptr;
  std::array<CRepeatButton*, 5> m_pDelay{};
  CSkin m_skin;
  CSkinBitmap m_background, m_second, m_bitmap24;
  std::array<std::unique_ptr<CSkinButton>, 5> m_skinDelay;
  CToolTipWnd m_delayTips;  // the five delay buttons say what they do
  std::array<std::unique_ptr<CSkinButton>, 16> m_skinCameras;
};
