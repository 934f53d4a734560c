// The ZN recording schedule page: for each of the 16 cameras a week of
// quarter hours painted with record types in a CScheduleGrid, a bulk schedule
// that ALL CAMERAS merges into every enabled camera, RESET, the holiday list
// and the server's automatic reboot. Reads and writes zncam%.2d.ini and
// zndvrconf.ini [ETC] through ZnRecordScheduleStore.
//
// Only the day lines a drag wrote take the grid's runs; the others keep their
// blocks as read, so a save writes them back unchanged.
#pragma once
#include <array>

#include "config/wnd/zn/ZnSchedulePages.h"

class CFrmSchedule : public CZnSchedulePage {
 public:
  static constexpr UINT kTemplate = 104;
  static constexpr UINT kCameraFirst = 1392;  // 1392-1407: cameras 1-16
  static constexpr UINT kAllCameras = 1408;
  static constexpr UINT kAllDays = 1409;
  static constexpr UINT kReset = 1410;
  static constexpr UINT kFull = 1411;
  static constexpr UINT kMotion = 1412;
  static constexpr UINT kSensor = 1413;
  static constexpr UINT kAudio = 1414;
  static constexpr UINT kErase = 1415;
  static constexpr UINT kSwatchFirst = 1416;  // 1416-1419: normal, motion, sensor, audio
  static constexpr UINT kAutoReboot = 1420;
  static constexpr UINT kDaylight = 1421;
  static constexpr UINT kRebootDay = 1422;
  static constexpr UINT kRebootHour = 1423;
  static constexpr UINT kRebootMinute = 1424;
  static constexpr UINT kRebootColon = 1425;
  static constexpr UINT kOverwrite = 1542;
  static constexpr UINT kHoliday = 1552;
  static constexpr UINT kDayFirst = 8253;  // 8253-8259: SUN-SAT
  static constexpr UINT kPicture = 8298;
  static constexpr UINT kTitlePicture = 8302;
  static constexpr UINT kSkinCameraFirst = 8327;  // 8327-8342: edition 3
  static constexpr int kCameras = zn::ZnRecordScheduleStore::kCameras;

  static plat::DlgTemplate Template();

  explicit CFrmSchedule(IConfigPageHost& host);
  ~CFrmSchedule() override;

  // The form, the skin (edition 3: "Data26" with its camera buttons), the grid.
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void DoDataExchange(plat::CDataExchange* pDX) override;

  void LoadConfig() override;
  bool SaveConfig() override;

  // The grid's mouse-up: the rows the drag wrote back into the schedule shown.
  void OnGridChanged(int row) override;

  // Command handlers.
  void OnCameraButton(int camera);
  void OnSkinCameraButton(int camera);
  void OnAllCameras();
  void OnReset();
  void OnModeCheck();
  void OnErase();
  void OnAutoReboot();
  void OnHoliday();

  zn::ZnRecordScheduleStore& Store() { return m_store; }
  int CurrentCamera() const { return m_nCurrentCamera; }
  bool AllCameras() const { return IsDlgButtonChecked(kAllCameras) != 0; }
  CSkinButton& SkinCamera(int camera) { return m_skinCameras[static_cast<size_t>(camera)]; }
  bool UsesSkinButtons() const { return m_bSkinButtons; }

  // Check-box values bound to the controls.
  int m_bErase = 0, m_bFull = 1, m_bMotion = 0, m_bSensor = 0, m_bAudio = 0, m_bAutoReboot = 0;

 private:
  void ResetPage();
  void SetCameraState(int camera, bool enable, bool check);
  void ShowRebootControls(bool show);
  void SetCaptions();

  zn::ZnRecordScheduleStore m_store;
  int m_nCurrentCamera = -1;
  bool m_bSkinButtons = false;
  std::array<CSkinButton, kCameras> m_skinCameras;
};
