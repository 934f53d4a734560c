// The weekly schedule grids: CScheduleGrid (seven day lines, the ZN pages)
// and CScheduleBar (eight, holiday last; the LX pages). Each day line is a
// column, time runs downwards; a drag with the left button paints a stretch
// of one column (of every column with m_bAllRows) with m_nPaintMode.
//
// The window keeps a 2-pixel sunken edge; rows, cells and hit tests are in
// the client area inside it. While a drag lasts the window holds the mouse
// and the point is kept in the column where the drag began.
#pragma once
#include <QColor>
#include <QWidget>

#include "config/core/schedule/ScheduleEditModel.h"
#include "config/core/schedule/ScheduleGeometry.h"

// Colours of the record-type bits in the cells (and the pages' legends).
constexpr QRgb kScheduleNormalColour = 0xFFE38807;  // 16: 227, 136, 7
constexpr QRgb kScheduleMotionColour = 0xFF04C9BE;  // 4: 4, 201, 190
constexpr QRgb kScheduleSensorColour = 0xFF0BDB3C;  // 2: 11, 219, 60
constexpr QRgb kScheduleAudioColour = 0xFFB7DB0B;   // 1: 183, 219, 11

class ScheduleWnd : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY(ScheduleWnd)

 private:
  // First: the public references below point into the model.
  sched::ScheduleEditModel model_;
  sched::ScheduleGeometry geometry_;

 public:
  static constexpr int kEdge = 2;  // the sunken client edge

  ~ScheduleWnd() override;

  // Runs of a row with inclusive stops (last 1439); the arrays hold one
  // more type slot than the runs expected.
  int GetRow(int row, int* starts, int* stops, int* types) const;
  // Clears the row, fills it from runs and redraws it.
  void SetRow(int row, const int* starts, const int* stops, const int* types, int count);
  // Fills without clearing first.
  void AddRuns(int row, const int* starts, const int* stops, const int* types, int count);
  // Written (by AddRuns or a drag) since the row's last SetRow.
  bool RowChanged(int row) const { return model_.RowChanged(row); }
  // 96 after construction; 24 on the output-schedule pages. Set before use.
  void SetCellsPerRow(int cells);
  int CellsPerRow() const { return model_.CellsPerRow(); }

  const sched::ScheduleEditModel& Model() const { return model_; }
  const sched::ScheduleGeometry& Geometry() const { return geometry_; }
  // A cell's rectangle in window coordinates.
  QRect CellRect(int row, int cell) const;

  // Set directly by the owning page.
  uint32_t& m_nPaintMode;
  int& m_bAllRows;

 protected:
  ScheduleWnd(int rows, sched::SpareRows spread, QWidget* parent);

  // Draws one cell as its value shows it (highlighted: a darker shade).
  virtual void DrawCell(QPainter& p, int row, int cell, uint32_t value, bool highlighted) = 0;
  // A drag wrote the cells of a row (ScheduleEditModel::kAllRows: of every row).
  virtual void OnEdited(int row) { (void)row; }
  // Fills a part of a cell with a colour (or with its darker highlight shade).
  static void FillPart(QPainter& p, int left, int top, int right, int bottom, QRgb colour, bool highlighted);

  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void Redraw(const std::vector<sched::CellRef>& cells);
  void RedrawRow(int row);
};

// Told by CScheduleGrid, through its parent window, after a drag.
class IScheduleGridOwner {
 public:
  virtual ~IScheduleGridOwner() = default;
  // row: the day line the drag wrote, or ScheduleEditModel::kAllRows.
  virtual void OnGridChanged(int row) = 0;
};

class CScheduleGrid : public ScheduleWnd {
  Q_OBJECT

 public:
  explicit CScheduleGrid(QWidget* parent = nullptr);

  // TRUE: four quarter parts (normal, motion, sensor, audio); FALSE: two
  // halves (motion, sensor) as the output schedules use them.
  int m_bRecordPage = 1;
  // Dashed lines between the cells inside an hour.
  int m_bQuarterLines = 1;

 protected:
  void DrawCell(QPainter& p, int row, int cell, uint32_t value, bool highlighted) override;
  void OnEdited(int row) override;
};

class CScheduleBar : public ScheduleWnd {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  explicit CScheduleBar(QWidget* parent = nullptr);

  // 3: normal, motion and sensor thirds; 2: motion and sensor halves.
  int m_nCellParts = 2;

 protected:
  void DrawCell(QPainter& p, int row, int cell, uint32_t value, bool highlighted) override;
};
