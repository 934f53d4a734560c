/*
 * Turns mouse drags into edits of a schedule model and paints the model's cells. Press, move and
 * release find the cell through the geometry, pass it to the model and repaint the cells it
 * reports; release then calls OnEdited, the hook for telling an owner. Painting walks the exposed
 * cells and leaves the look of each to the subclass's DrawCell. The geometry knows nothing of the
 * sunken edge, so kEdge is taken off mouse points going in and added to rectangles coming out.
 * Model and geometry must agree on the cells per row.
 */
#include "config/wnd/schedule/ScheduleWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace {

// COLOR_MENU of the classic scheme.
const QColor kBackground(240, 240, 240);

// The highlight: what a part shows, red, green and blue ANDed with 190, 230, 190.
QRgb Darker(QRgb c) { return qRgb(qRed(c) & 190, qGreen(c) & 230, qBlue(c) & 190); }

}  // namespace

// ---- ScheduleWnd ---------------------------------------------------------------

ScheduleWnd::ScheduleWnd(int rows, sched::SpareRows spread, QWidget* parent)
    : QWidget(parent),
      model_(rows),
      geometry_(rows, sched::kMaxCells, spread),
      m_nPaintMode(model_.m_nPaintMode),
      m_bAllRows(model_.m_bAllRows) {
  setCursor(Qt::CrossCursor);
  // Qt no longer erases the background first, so paintEvent has to fill the whole exposed area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

ScheduleWnd::~ScheduleWnd() = default;

int ScheduleWnd::GetRow(int row, int* starts, int* stops, int* types) const {
  // Each run covers at least one cell, so the cell count is capacity enough; the caller's arrays
  // must be sized for it.
  return model_.GetRow(row, starts, stops, types, model_.CellsPerRow());
}

void ScheduleWnd::SetRow(int row, const int* starts, const int* stops, const int* types, int count) {
  // OnEdited is not called for writes made in code, so a page filling its grid is not told of its
  // own changes.
  model_.SetRow(row, starts, stops, types, count);
  RedrawRow(row);
}

void ScheduleWnd::AddRuns(int row, const int* starts, const int* stops, const int* types, int count) {
  model_.AddRuns(row, starts, stops, types, count);
  RedrawRow(row);
}

void ScheduleWnd::SetCellsPerRow(int cells) {
  model_.SetCellsPerRow(cells);
  // Takes the count the model settled on, not the argument, so that cells drawn and cells stored
  // stay in step.
  geometry_.SetCellsPerRow(model_.CellsPerRow());
  // The same client size is laid out again for the new count. A window narrower than its two
  // edges, say 3 pixels, would give -1 and is held at 0.
  geometry_.Resize(std::max(width() - 2 * kEdge, 0), std::max(height() - 2 * kEdge, 0));
  update();
}

QRect ScheduleWnd::CellRect(int row, int cell) const {
  const sched::CellRect r = geometry_.Cell(row, cell);
  return QRect(r.left + kEdge, r.top + kEdge, r.Width(), r.Height());
}

void ScheduleWnd::FillPart(QPainter& p, int left, int top, int right, int bottom, QRgb colour, bool highlighted) {
  // Right and bottom are exclusive; in a very narrow cell a part can come out empty and is
  // skipped.
  if (right <= left || bottom <= top) return;
  p.fillRect(QRect(left, top, right - left, bottom - top), QColor::fromRgb(highlighted ? Darker(colour) : colour));
}

void ScheduleWnd::Redraw(const std::vector<sched::CellRef>& cells) {
  for (const sched::CellRef& c : cells) update(CellRect(c.row, c.cell));
}

void ScheduleWnd::RedrawRow(int row) {
  if (row < 0 || row >= model_.Rows()) return;
  const sched::CellRect col = geometry_.Column(row);
  update(QRect(col.left + kEdge, kEdge, col.Width(), col.Height()));
}

void ScheduleWnd::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), kBackground);
  // The sunken edge.
  const QRect all = rect();
  p.setPen(QColor(160, 160, 160));
  p.drawLine(all.left(), all.top(), all.right(), all.top());
  p.drawLine(all.left(), all.top(), all.left(), all.bottom());
  p.setPen(QColor(105, 105, 105));
  p.drawLine(all.left() + 1, all.top() + 1, all.right() - 1, all.top() + 1);
  p.drawLine(all.left() + 1, all.top() + 1, all.left() + 1, all.bottom() - 1);
  p.setPen(Qt::white);
  p.drawLine(all.left(), all.bottom(), all.right(), all.bottom());
  p.drawLine(all.right(), all.top(), all.right(), all.bottom());
  p.setPen(QColor(227, 227, 227));
  p.drawLine(all.left() + 1, all.bottom() - 1, all.right() - 1, all.bottom() - 1);
  p.drawLine(all.right() - 1, all.top() + 1, all.right() - 1, all.bottom() - 1);

  // Keeps DrawCell from painting over the edge just drawn.
  p.setClipRect(all.adjusted(kEdge, kEdge, -kEdge, -kEdge));
  for (int r = 0; r < model_.Rows(); ++r) {
    for (int c = 0; c < model_.CellsPerRow(); ++c) {
      const QRect cell = CellRect(r, c);
      if (!cell.intersects(e->rect())) continue;
      // Reached for exposed cells only, so a cell skipped above is not marked as drawn.
      model_.MarkDrawn(r, c);
      DrawCell(p, r, c, model_.Cell(r, c), model_.Highlighted(r, c));
    }
  }
}

void ScheduleWnd::resizeEvent(QResizeEvent*) {
  geometry_.Resize(std::max(width() - 2 * kEdge, 0), std::max(height() - 2 * kEdge, 0));
}

void ScheduleWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  int row = 0, cell = 0;
  const QPoint pt = e->position().toPoint() - QPoint(kEdge, kEdge);
  // A press that hits no cell does not reach the model, so it starts no drag.
  if (!geometry_.HitTest(pt.x(), pt.y(), &row, &cell)) return;
  std::vector<sched::CellRef> redraw;
  model_.Press(row, cell, &redraw);
  Redraw(redraw);
}

void ScheduleWnd::mouseMoveEvent(QMouseEvent* e) {
  if (!model_.Dragging()) return;
  QPoint pt = e->position().toPoint() - QPoint(kEdge, kEdge);
  int x = pt.x(), y = pt.y();
  // A pointer that strays sideways or past the ends is pulled back into the anchor column, so the
  // stretch keeps following its height.
  geometry_.ClampToColumn(model_.AnchorRow(), &x, &y);
  int row = 0, cell = 0;
  if (!geometry_.HitTest(x, y, &row, &cell) || row != model_.AnchorRow()) return;
  std::vector<sched::CellRef> redraw;
  model_.Move(cell, &redraw);
  Redraw(redraw);
}

void ScheduleWnd::mouseReleaseEvent(QMouseEvent* e) {
  // Releasing another button in mid-drag does not end the drag.
  if (e->button() != Qt::LeftButton || !model_.Dragging()) return QWidget::mouseReleaseEvent(e);
  std::vector<sched::CellRef> redraw;
  const int row = model_.Release(&redraw);
  Redraw(redraw);
  // Comes after Release has written the cells, so an owner reading the row here gets the new runs.
  OnEdited(row);
}

void ScheduleWnd::changeEvent(QEvent* e) {
  // Disabled or hidden mid-drag: the stretch is dropped unwritten.
  if (e->type() == QEvent::EnabledChange && !isEnabled() && model_.Dragging()) {
    std::vector<sched::CellRef> redraw;
    model_.Cancel(&redraw);
    Redraw(redraw);
  }
  QWidget::changeEvent(e);
}

// ---- CScheduleGrid -------------------------------------------------------------

CScheduleGrid::CScheduleGrid(QWidget* parent) : ScheduleWnd(7, sched::SpareRows::kFirstCells, parent) {}

void CScheduleGrid::DrawCell(QPainter& p, int row, int cell, uint32_t value, bool highlighted) {
  const QRect r = CellRect(row, cell);
  const int left = r.left(), right = r.left() + r.width(), top = r.top(), bottom = r.top() + r.height();
  const int w = Geometry().ColumnWidth();
  // White goes down first because a value outside the known ones, such as 8, paints nothing more.
  p.fillRect(r, highlighted ? QColor::fromRgb(Darker(0xFFFFFFFF)) : QColor(Qt::white));
  auto part = [&](int l, int rt, uint32_t bit, QRgb colour) {
    FillPart(p, l, top, rt, bottom, (value & bit) ? colour : 0xFFFFFFFF, highlighted);
  };
  const bool known = (value >= 1 && value <= 7) || (value >= 16 && value <= 23);
  if (m_bRecordPage) {
    if (known) {
      // With a cell and w of 30 the parts are 0-8, 7-15, 15-23 and 23-30, a later part covering
      // any overlap. Value 20 (16 + 4) colours the first two and leaves the others white.
      part(left, right - 3 * w / 4, 16, kScheduleNormalColour);
      part(left + w / 4, right - w / 2, 4, kScheduleMotionColour);
      part(left + w / 2, right - w / 4, 2, kScheduleSensorColour);
      part(right - w / 4, right, 1, kScheduleAudioColour);
    }
  } else if (value == 1) {
    // In the two-half form 1 means motion and 2 sensor, unlike the record form, where motion is
    // bit 4 and bit 1 is audio. Any other known value fills both halves.
    FillPart(p, left, top, right - w / 2, bottom, kScheduleMotionColour, highlighted);
    FillPart(p, left + w / 2, top, right, bottom, 0xFFFFFFFF, highlighted);
  } else if (value == 2) {
    FillPart(p, left, top, right - w / 2, bottom, 0xFFFFFFFF, highlighted);
    FillPart(p, left + w / 2, top, right, bottom, kScheduleSensorColour, highlighted);
  } else if (known) {
    FillPart(p, left, top, right - w / 2, bottom, kScheduleMotionColour, highlighted);
    FillPart(p, left + w / 2, top, right, bottom, kScheduleSensorColour, highlighted);
  }
  // The left edge, and the top edge: solid on the hour, dashed inside it.
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  p.drawLine(left, bottom - 1, left, top);
  // 96 cells give 4, 24 cells give 1. The lower bound of 1 avoids a modulo by zero for counts
  // under 24.
  const int perHour = std::max(CellsPerRow() / 24, 1);
  if (cell % perHour == 0) {
    p.drawLine(left, top, right - 1, top);
  } else if (m_bQuarterLines) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(left, top, right - 1, top);
  }
}

void CScheduleGrid::OnEdited(int row) {
  // Only the direct parent is asked; if it does not implement the interface, the cast gives null
  // and the edit goes unreported.
  if (auto* owner = dynamic_cast<IScheduleGridOwner*>(parentWidget())) owner->OnGridChanged(row);
}

// ---- CScheduleBar --------------------------------------------------------------

CScheduleBar::CScheduleBar(QWidget* parent) : ScheduleWnd(kRows, sched::SpareRows::kGroupsOfFour, parent) {}

void CScheduleBar::DrawCell(QPainter& p, int row, int cell, uint32_t value, bool highlighted) {
  const QRect r = CellRect(row, cell);
  const int left = r.left(), right = r.left() + r.width(), top = r.top(), bottom = r.top() + r.height();
  const int w = Geometry().ColumnWidth();
  p.fillRect(r, highlighted ? QColor::fromRgb(Darker(0xFFFFFFFF)) : QColor(Qt::white));
  // These are all the combinations of bits 2, 4 and 16. Anything else is drawn white, even 5,
  // which has bit 4 set.
  const bool drawn = value == 2 || value == 4 || value == 6 || value == 16 || value == 18 || value == 20 || value == 22;
  auto part = [&](int l, int rt, uint32_t bit, QRgb colour) {
    FillPart(p, l, top, rt, bottom, (drawn && (value & bit)) ? colour : 0xFFFFFFFF, highlighted);
  };
  if (m_nCellParts == 3) {
    // A cell and w of 20 give 0-7, 6-14 and 13-20, so rounding leaves no gap.
    part(left, right - 2 * w / 3, 16, kScheduleNormalColour);
    part(left + w / 3, right - w / 3, 4, kScheduleMotionColour);
    part(left + 2 * w / 3, right, 2, kScheduleSensorColour);
  } else {
    // Bit 16 has no part here: a cell of 16 looks empty and 20 looks like 4.
    part(left, right - w / 2, 4, kScheduleMotionColour);
    part(left + w / 2, right, 2, kScheduleSensorColour);
  }
  // Every fourth cell whatever the count: each hour at 96 cells, every four hours at 24. The line
  // stops short of the right edge by the geometry's gap.
  if (cell % 4 == 0) {
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.drawLine(left, top, right - 1 - Geometry().Gap(), top);
  }
}
