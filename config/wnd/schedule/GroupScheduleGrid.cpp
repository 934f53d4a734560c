/*
 * Adapts the shared schedule window to three day groups whose runs have exclusive stops. The base
 * works with inclusive stops, so GetRow and SetRow convert; they hide the base's non-virtual
 * versions, and a call through a ScheduleWnd reference still uses inclusive stops. m_bNotifyOwner
 * picks the way a cell is split and also decides whether a finished drag reaches the callback.
 */
#include "config/wnd/schedule/GroupScheduleGrid.h"

#include <QPainter>
#include <vector>

#include "config/core/schedule/GroupScheduleRuns.h"

CGroupScheduleGrid::CGroupScheduleGrid(QWidget* parent) : ScheduleWnd(kRows, sched::SpareRows::kFirstCells, parent) {}

bool CGroupScheduleGrid::SetCellsPerRow(int cells) {
  if (cells != 12 && cells != sched::kMaxCells) return false;
  ScheduleWnd::SetCellsPerRow(cells);
  return true;
}

int CGroupScheduleGrid::GetRow(int row, int* starts, int* stops, int* types, int capacity) const {
  const int count = Model().GetRow(row, starts, stops, types, capacity);
  // A run up to midnight comes from the model as 1439 and leaves here as 1440.
  for (int i = 0; i < count; ++i) ++stops[i];
  return count;
}

void CGroupScheduleGrid::SetRow(int row, const int* starts, const int* stops, const int* types, int count) {
  // A negative count becomes an empty list, so the row is just cleared.
  std::vector<int> inclusive(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < inclusive.size(); ++i) inclusive[i] = sched::InclusiveStop(stops[i]);
  ScheduleWnd::SetRow(row, starts, inclusive.data(), types, static_cast<int>(inclusive.size()));
}

void CGroupScheduleGrid::DrawCell(QPainter& p, int row, int cell, uint32_t value, bool highlighted) {
  const QRect r = CellRect(row, cell);
  const int left = r.left(), right = r.left() + r.width(), top = r.top(), bottom = r.top() + r.height();
  const int w = Geometry().ColumnWidth();
  FillPart(p, left, top, right, bottom, 0xFFFFFFFF, highlighted);
  const bool known = (value >= 1 && value <= 7) || (value >= 16 && value <= 23);
  auto part = [&](int l, int rt, uint32_t bit, QRgb colour) {
    FillPart(p, l, top, rt, bottom, (value & bit) ? colour : 0xFFFFFFFF, highlighted);
  };
  if (m_bNotifyOwner) {
    if (known) {
      // Starts are measured from the left edge and ends from the right, so rounding overlaps parts
      // instead of leaving gaps: a cell 10 wide with w = 10 gives 0-3, 2-5, 5-8 and 8-10.
      part(left, right - 3 * w / 4, 16, kGroupNormalColour);
      part(left + w / 4, right - w / 2, 4, kGroupMotionColour);
      part(left + w / 2, right - w / 4, 2, kGroupSensorColour);
      part(right - w / 4, right, 1, kGroupAudioColour);
    }
  } else if (value == 1) {
    FillPart(p, left, top, right - w / 2, bottom, kGroupMotionColour, highlighted);
  } else if (value == 2) {
    FillPart(p, left + w / 2, top, right, bottom, kGroupSensorColour, highlighted);
  } else if (known) {
    FillPart(p, left, top, right - w / 2, bottom, kGroupMotionColour, highlighted);
    FillPart(p, left + w / 2, top, right, bottom, kGroupSensorColour, highlighted);
  }
  // The left edge; the top edge solid every two hours, dashed inside them.
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  p.drawLine(left, bottom - 1, left, top);
  // 96 cells give 8, so cells 0, 8, 16 get the solid line; 12 cells give 1, so every line is solid
  // and the dotted branch is not reached.
  const int perTwoHours = std::max(CellsPerRow() / 12, 1);
  if (cell % perTwoHours == 0) {
    p.drawLine(left, top, right - 1, top);
  } else if (m_bLines) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(left, top, right - 1, top);
  }
}

void CGroupScheduleGrid::OnEdited(int row) {
  if (m_bNotifyOwner && m_onGridChanged) m_onGridChanged(row);
}
