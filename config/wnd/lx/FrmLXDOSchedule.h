// Page 3 of the LX family: the week of each of the 8 digital outputs in a
// CScheduleBar of 24 hour cells, painted with motion, sensor or both; six
// presets, Reset (every output), Apply to All and the holiday list. The
// weeks live in lx::LxOutputSchedules (DVRConfig.ini [Sensor]); only rows the
// user changed are taken back from the bar, and only edited days are written.
#pragma once
#include <cstdint>
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/core/lx/LxSchedule.h"
#include "config/wnd/schedule/ScheduleWnd.h"

class CFrmLXDOSchedule : public CConfigPage {
 public:
  static constexpr UINT kTemplate = 459;
  static constexpr UINT kDoListGroup = 1215;
  static constexpr UINT kOutputFirst = 1593;  // 1593-1600: outputs 1-8
  static constexpr UINT kModeGroup = 1200;
  static constexpr UINT kMotion = 1206;
  static constexpr UINT kSensor = 1207;
  static constexpr UINT kErase = 1211;
  static constexpr UINT kMotionCaption = 8280;
  static constexpr UINT kSensorCaption = 8281;
  static constexpr UINT kEraseCaption = 8282;
  static constexpr UINT kMotionLegend = 1210;
  static constexpr UINT kSensorLegend = 1209;
  static constexpr UINT kEraseLegend = 1208;
  static constexpr UINT kReset = 1212;
  static constexpr UINT kApplyToAll = 1213;
  static constexpr UINT kAllDays = 1371;
  static constexpr UINT kHolidaySetting = 1592;
  static constexpr UINT kPresetGroup = 1517;
  static constexpr UINT kPresetFirst = 1511;  // 1511-1516: presets 1-6
  static constexpr int kCellsPerRow = 24;
  // The bar in page pixels.
  static QRect BarRect() { return QRect(QPoint(280, 40), QPoint(809, 609)); }

  static plat::DlgTemplate Template();
  explicit CFrmLXDOSchedule(IConfigPageHost& host);

  // The form and the bar of hours.
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void DoDataExchange(plat::CDataExchange* pDX) override;

  void LoadConfig() override;
  void FillControls() override;
  // Output 1 in the bar, the mode checks from its week.
  void RefreshPage() override;
  // The bar's changed rows into that output's week.
  void StoreGridRows(int output) override;
  int GridIndex() const override { return m_nCurrentOutput < 0 ? 0 : m_nCurrentOutput; }
  bool SaveConfig() override;

  void OnOutputButton(int output);
  void OnModeCheck();
  void OnErase();
  void OnAllDays();
  void OnReset();
  void OnApplyToAll();
  void OnPreset(int preset);
  void OnHolidaySetting();

  CScheduleBar* Bar() const { return m_pBar; }
  lx::LxOutputSchedules& Store() { return m_store; }
  // The output whose week the bar shows; -1 when there is none.
  int CurrentOutput() const { return m_nCurrentOutput; }

  // Check members bound to the controls.
  int m_bMotion = 0, m_bSensor = 0, m_bErase = 1, m_bAllDays = 0;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void ShowOutput(int output);
  // The mode checks and the bar's paint type from a paint type.
  void SetModes(uint32_t paint);
  void EnableEditing(bool enable);
  void PlaceHourLabels();
  std::string Caption(const char* key, const char* def) const { return Text("FORM_DO_LX", key, def); }

  lx::LxOutputSchedules m_store;
  CScheduleBar* m_pBar = nullptr;
  int m_nCurrentOutput = 0;
  std::string m_days[lx::kDays];
};
