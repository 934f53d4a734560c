// CGroupScheduleGrid: the schedule grid of the KW schedule page. Three rows
// (the day groups, as the page labels them), 12 cells of two hours once the
// page sets them, runs with exclusive stops (GroupScheduleRuns.h). Layout,
// hit test and drag editing are those of the weekly grids (ScheduleWnd).
#pragma once
#include <functional>

#include "config/wnd/schedule/ScheduleWnd.h"

// Colours of the record-type bits in the group grid's cells.
constexpr QRgb kGroupNormalColour = 0xFFFC4500;  // 16: 252, 69, 0
constexpr QRgb kGroupMotionColour = 0xFF0000CD;  // 4: 0, 0, 205
constexpr QRgb kGroupSensorColour = 0xFF7CFC59;  // 2: 124, 252, 89
constexpr QRgb kGroupAudioColour = 0xFF9370DB;   // 1: 147, 112, 219

class CGroupScheduleGrid : public ScheduleWnd {
  Q_OBJECT

 public:
  static constexpr int kRows = 3;

  explicit CGroupScheduleGrid(QWidget* parent = nullptr);

  // 12 or 96 cells a row; any other count is refused (false), as the lines
  // are drawn every cells/12 cells.
  bool SetCellsPerRow(int cells);

  // Runs of a row with exclusive stops (last 1440), at most capacity of them.
  int GetRow(int row, int* starts, int* stops, int* types, int capacity) const;
  // Clears the row, fills it from runs with exclusive stops, redraws it.
  void SetRow(int row, const int* starts, const int* stops, const int* types, int count);

  // TRUE: quarter parts and the owner told after each drag; FALSE: halves,
  // nobody told.
  int m_bNotifyOwner = 1;
  // Dashed lines between the cells inside two hours.
  int m_bLines = 1;
  // Called after a drag while m_bNotifyOwner is set, with the row the drag
  // wrote (ScheduleEditModel::kAllRows: every row).
  std::function<void(int row)> m_onGridChanged;

 protected:
  void DrawCell(QPainter& p, int row, int cell, uint32_t value, bool highlighted) override;
  void OnEdited(int row) override;
};
