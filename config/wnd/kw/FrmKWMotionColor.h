// CFrmKWMotionColor: page 5 of the KW family, motion detection. For each of
// the 16 cameras: which cells of a 12 x 9 grid over the picture are watched,
// the sensitivity and the alarm outputs a detection drives. The current
// camera's live picture is painted under the cell window (CMDGridWnd), which
// writes its toggles into the page's cells (KwMotionForm).
#pragma once
#include <QImage>
#include <QPointer>

#include "config/wnd/ConfigPage.h"
#include "config/wnd/MDGridWnd.h"
#include "config/core/kw/KwMotionForm.h"

class CFrmKWMotionColor : public CConfigPage, public IMDGridOwner {
 public:
  static constexpr UINT kTemplate = 482;
  static constexpr UINT kFirstCamera = 8743;  // camera c: 8743 + c
  static constexpr UINT kCornerPicture = 8759;
  static constexpr UINT kTitlePicture = 9032;
  static constexpr UINT kGroupCaption = 8792;
  static constexpr UINT kMethodCaption = 8771;
  static constexpr UINT kSensitivityCaption = 8785;
  static constexpr UINT kAlarmCaption = 8777;
  static constexpr UINT kPictureFrame = 8784;
  static constexpr UINT kMethodList = 1630;
  static constexpr UINT kSensitivityList = 1629;
  static constexpr UINT kReset = 8776;
  static constexpr UINT kApplyAll = 8795;
  static constexpr UINT kAlarmButtons[8] = {8782, 8783, 8786, 8787, 8788, 8789, 8790, 8791};  // outputs 1-8
  // Where the live picture and the cell window lie (pixels).
  static constexpr int kPictureX = 424, kPictureY = 220, kPictureW = 374, kPictureH = 281;

  static plat::DlgTemplate Template();

  explicit CFrmKWMotionColor(IConfigPageHost& host);
  ~CFrmKWMotionColor() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  // Creates the cell window over the picture.
  void OnInitialUpdate() override;
  void LoadConfig() override;
  bool SaveConfig() override;
  // Makes a camera current, shows its values and asks for its picture.
  void SelectCamera(int camera) override;
  void DrawLiveImage(const QImage& picture) override;

  // IMDGridOwner
  void StoreMotionCell(int entry, uint32_t value) override;

  void ShowCameraSettings();
  void OnCameraButton(int camera);
  void OnMethodChanged();
  void OnSensitivityChanged();
  void OnAlarmButton(int output);
  void OnReset();
  void OnApplyToAll();

  const kw::KwMotionForm& Form() const { return m_form; }
  CMDGridWnd* Grid() const { return m_pGrid; }
  int CurrentCamera() const { return m_nCamera; }
  // The method list's item shown (kw::KwMotionForm::Method).
  int Method() const { return m_nMethod; }
  // The last live picture of the current camera (none after a camera change).
  const QImage& LivePicture() const { return CMDOverlayWnd::PictureOf(m_pGrid); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void SetMethod(int method);
  void PressCamera(int camera);
  void SetCaptions();

  kw::KwMotionForm m_form;
  QPointer<CMDGridWnd> m_pGrid;
  int m_nCamera = 0;
  int m_nMethod = kw::KwMotionForm::kNone;
};
