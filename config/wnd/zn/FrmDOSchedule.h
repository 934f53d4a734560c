// The ZN digital-output schedule page: for each of the 8 outputs a week of
// hours painted with MOTION, SENSOR or both in a CScheduleGrid of 24 cells a
// day, a bulk schedule that ALL D/O merges into every output, and RESET.
// Reads and writes zndvrconf.ini [Sensor] through ZnOutputScheduleStore; an
// output the page did not change keeps its keys as the server wrote them.
#pragma once

#include "config/wnd/zn/ZnSchedulePages.h"

class CFrmDOSchedule : public CZnSchedulePage {
 public:
  static constexpr UINT kTemplate = 305;
  static constexpr UINT kOutputFirst = 1544;  // 1544-1551: outputs 1-8
  static constexpr UINT kReset = 1552;
  static constexpr UINT kAllDays = 1553;
  static constexpr UINT kAllOutputs = 1554;
  static constexpr UINT kOverlapped = 1555;
  static constexpr UINT kMotion = 1556;
  static constexpr UINT kMotionSwatch = 1557;
  static constexpr UINT kErase = 1558;
  static constexpr UINT kSensorSwatch = 1559;
  static constexpr UINT kSensor = 1560;
  static constexpr UINT kDayFirst = 8236;  // 8236-8242: SUN-SAT
  static constexpr UINT kPicture = 8298;
  static constexpr UINT kTitlePicture = 8299;
  static constexpr int kOutputs = zn::ZnOutputScheduleStore::kOutputs;
  static constexpr int kCellsPerRow = 24;

  static plat::DlgTemplate Template();

  explicit CFrmDOSchedule(IConfigPageHost& host);
  ~CFrmDOSchedule() override;

  // The form, skin "Data06" and the grid of hours.
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void DoDataExchange(plat::CDataExchange* pDX) override;

  void LoadConfig() override;
  bool SaveConfig() override;

  // The grid's mouse-up: the rows the drag wrote back into the schedule shown.
  void OnGridChanged(int row) override;

  void OnOutputButton(int output);
  void OnAllOutputs();
  void OnReset();
  void OnModeCheck();
  void OnErase();

  zn::ZnOutputScheduleStore& Store() { return m_store; }
  int CurrentOutput() const { return m_nCurrentOutput; }
  bool AllOutputs() const { return IsDlgButtonChecked(kAllOutputs) != 0; }

  // Check-box values bound to the controls.
  int m_bMotion = 1, m_bSensor = 1, m_bErase = 0;

 private:
  void ResetPage();
  std::string MainFile() const;

  zn::ZnOutputScheduleStore m_store;
  int m_nCurrentOutput = 0;
};
