// Page 0 of the LX family: one camera at a time, chosen in the camera list,
// with its name (editable), enable, picture size and audio (shown only), and
// its motion detection: full picture or up to five rectangles drawn over the
// live picture, the sensitivity, and a copy of both to every other camera.
// The values live in LxConfigModel; the page is a thin shell over it.
#pragma once
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/wnd/lx/MDWnd.h"
#include "config/core/lx/LxConfigModel.h"

class QFrame;

class CFrmLXCamera : public CConfigPage {
 public:
  static constexpr UINT kTemplate = 458;
  // Controls of the template that the page uses.
  static constexpr UINT kPageGroup = 1006;
  static constexpr UINT kCameraLabel = 1501;
  static constexpr UINT kCameraList = 1497;
  static constexpr UINT kNameLabel = 1008;
  static constexpr UINT kNameBox = 1009;
  static constexpr UINT kEnableCheck = 1007;
  static constexpr UINT kSizeLabel = 1011;
  static constexpr UINT kSizeList = 1010;
  static constexpr UINT kAudioCheck = 1014;
  static constexpr UINT kPropertyGroup = 1499;
  static constexpr UINT kMotionGroup = 8244;
  static constexpr UINT kMethodLabel = 8249;
  static constexpr UINT kFullRegion = 1485;
  static constexpr UINT kUserRegion = 1486;
  static constexpr UINT kMoveSizeToggle = 1655;
  static constexpr UINT kReset = 1489;
  static constexpr UINT kSensitivityLabel = 8250;
  static constexpr UINT kLowLabel = 8251;
  static constexpr UINT kHighLabel = 8252;
  static constexpr UINT kSensitivitySlider = 1091;
  static constexpr UINT kPictureFrame = 1543;
  static constexpr UINT kApplyToAll = 1491;
  static constexpr UINT kLivePicture = 1600;  // our own place for the picture
  // The live picture and the region window over it, in page pixels.
  static QRect PictureRect() { return QRect(390, 285, 362, 274); }
  static QRect FrameRect() { return QRect(388, 283, 366, 278); }

  explicit CFrmLXCamera(IConfigPageHost& host);
  static plat::DlgTemplate Template();

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;
  void FillControls() override;
  void RefreshPage() override;
  // Makes a camera current and shows it; a camera outside the list shows none.
  void SelectCamera(int camera) override;
  void DrawLiveImage(const QImage& picture) override;

  int CurrentCamera() const { return m_nCamera; }
  LxConfigModel& Model() { return m_model; }
  const LxConfigModel& Model() const { return m_model; }
  CLivePictureWnd* Picture() const { return m_pRegions ? m_pRegions->PictureWnd() : nullptr; }
  CMDWnd* Regions() const { return m_pRegions; }
  bool AddMode() const { return m_bAddMode; }

 private:
  void OnCameraSelChange();
  void OnNameChange();
  void OnRegionMethod(UINT id);
  void OnMoveSize();
  void OnRegionReset();
  LRESULT OnSensitivity(WPARAM wParam, LPARAM lParam);
  void OnApplyToAll();
  // The region window's rectangles of the current camera.
  void StoreRegions(const std::vector<MDRect>& regions);
  void OnRegionLimit();
  // The current camera's rectangles into the window, in its region space.
  void ShowRegions(LxRegionMethod method);
  // The toggle and the region window for add mode (true) or move/size.
  void SetToggle(bool add, bool enabled);
  void EnableControls(bool enable);
  void SetNameBox(const std::string& name);
  std::string Caption(const char* key, const char* def) const { return Text("FORM_CAMERA_LX", key, def); }

  LxConfigModel m_model;
  int m_nCamera = -1;
  bool m_bFilling = false;  // controls set by code: no edits
  bool m_bAddMode = false;
  std::string m_strAddCaption;
  std::string m_strMoveCaption;
  QFrame* m_pFrame = nullptr;
  CMDWnd* m_pRegions = nullptr;
};
