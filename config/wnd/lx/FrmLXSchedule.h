// Page 2 of the LX family: each camera's recording values in the camera list
// (quality, the normal, motion, sensor and pre-alarm rates under the
// camera's ceiling, the alarm durations, compression) and the week of the
// camera chosen with the camera buttons in the schedule bar, with six
// presets, Reset, Apply To All and the holiday list.
//
// The values live in LxConfigModel (rates, names, sizes) and
// lx::LxCameraSchedules (weeks); the page takes back only what the user
// changed: the bar's changed rows, the list's changed cells.
#pragma once
#include <string>

#include "config/wnd/CameraListGrid.h"
#include "config/wnd/ConfigPage.h"
#include "config/core/lx/LxConfigModel.h"
#include "config/core/lx/LxSchedule.h"
#include "config/wnd/schedule/ScheduleWnd.h"

class QLabel;

class CFrmLXSchedule : public CConfigPage, public ICameraListOwner {
 public:
  static constexpr UINT kTemplate = 460;
  static constexpr UINT kCameraGroup = 1191;
  static constexpr UINT kCameraFirst = 1563;  // .. 1578
  static constexpr UINT kModeGroup = 1163;
  static constexpr UINT kNormal = 1164;
  static constexpr UINT kMotion = 1169;
  static constexpr UINT kSensor = 1413;
  static constexpr UINT kErase = 1173;
  static constexpr UINT kNormalCaption = 1165;
  static constexpr UINT kMotionCaption = 1417;
  static constexpr UINT kSensorCaption = 1418;
  static constexpr UINT kEraseCaption = 1175;
  static constexpr UINT kNormalLegend = 1168;
  static constexpr UINT kMotionLegend = 1167;
  static constexpr UINT kSensorLegend = 1171;
  static constexpr UINT kEraseLegend = 1174;
  static constexpr UINT kAllDays = 1373;
  static constexpr UINT kReset = 1374;
  static constexpr UINT kApplyToAll = 1375;
  static constexpr UINT kHoliday = 1559;
  static constexpr UINT kPresetGroup = 1510;
  static constexpr UINT kPresets[6] = {1502, 1505, 1506, 1507, 1508, 1509};
  static constexpr int kCameras = 16;
  // In page pixels.
  static QRect BarRect() { return QRect(QPoint(330, 40), QPoint(809, 369)); }
  static QRect ListRect() { return QRect(QPoint(10, 445), QPoint(839, 624)); }

  explicit CFrmLXSchedule(IConfigPageHost& host);
  ~CFrmLXSchedule() override;
  static plat::DlgTemplate Template();

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;
  void FillControls() override;
  void RefreshPage() override;
  // The bar's changed rows into the camera's week (the camera shown only).
  void StoreGridRows(int camera) override;
  int GridIndex() const override { return m_nCamera; }
  void StoreCameraList() override;

  // Shows a camera's week and its modes in the checks.
  void ShowCamera(int camera);
  // Shows the camera's rates within its ceiling (256: every camera); a rate
  // above it is shown lowered and stays stored as read until the user picks
  // another one.
  void LimitFrameRates(int camera);
  int CurrentCamera() const { return m_nCamera; }
  LxConfigModel& Model() { return m_model; }
  lx::LxCameraSchedules& Weeks() { return m_weeks; }
  CScheduleBar* Bar() const { return m_pBar; }
  CCameraListGrid* List() const { return m_pList; }
  // The cell text of a camera's value as the list shows it.
  std::string CellText(int camera, int col) const;

  // ---- ICameraListOwner ----
  int CameraCount() const override { return m_model.CameraCount(); }
  int ListCeiling(int camera) const override { return m_model.ListCeiling(camera); }
  int PreAlarmListLimit(int camera) const override { return m_model.PreAlarmLimit(camera); }
  std::string NormalCompression() const override { return m_strCompNormal; }
  std::string EnhancedCompression() const override { return m_strEnhanced; }
  void OnCellEdited(int camera, int col, const std::string& text) override;
  void OnAppliedToAll(int col) override;
  void TakeCell(int camera, int col, const std::string& text) override;

 private:
  // A cell's text taken as the camera's value (a rate held to its limit).
  void ChooseCell(int camera, int col, const std::string& text);
  void OnModeCheck();
  void OnErase();
  void OnAllDays();
  void OnCameraButton(int camera);
  void OnReset();
  void OnApplyToAll();
  void OnHoliday();
  void OnPreset(int preset);
  // The checks and the bar's paint type from mode bits (0: erase).
  void SetModes(uint32_t modes);
  void FillRow(int camera);
  // The camera's name: as the camera page has it now.
  std::string CameraName(int camera) const;
  void EnableWeekControls(bool enable);
  std::string Caption(const char* key, const char* def) const { return Text("FORM_SCHEDULE_LX", key, def); }

  LxConfigModel m_model;
  lx::LxCameraSchedules m_weeks;
  int m_nCamera = -1;  // the camera whose week the bar shows; -1: none
  CScheduleBar* m_pBar = nullptr;
  CCameraListGrid* m_pList = nullptr;
  QLabel* m_dayCaptions[8] = {};
  std::string m_strCompNormal = "Normal";
  std::string m_strEnhanced = "Enhanced";
  bool m_bFilled = false;
};
