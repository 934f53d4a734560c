// The motion cell window: a transparent child laid over a camera's live
// picture that divides itself into 12 columns and 9 rows of cells, marks the
// watched ones (red box and diagonals) and lets the user toggle a cell with
// a click or, once clicked, with the arrow keys and Enter. Every toggle goes
// into the window's own cells and into the owner's cells of its current
// camera.
#pragma once
#include <QRect>
#include <array>
#include <cstdint>

#include "config/wnd/MDOverlayWnd.h"
#include "config/core/MDRegionModel.h"

// The page that owns a cell window.
class IMDGridOwner {
 public:
  virtual ~IMDGridOwner() = default;
  // Entry 12 x row + column of the current camera's cells became value.
  virtual void StoreMotionCell(int entry, uint32_t value) = 0;
};

class CMDGridWnd : public CMDOverlayWnd {
 public:
  static constexpr int kColumns = 12;
  static constexpr int kRows = 9;
  static constexpr int kBlocks = kColumns * kRows;
  // Edit states: nothing drawn or edited; the user's cells; the whole area.
  enum : int { kStateNone = 0, kStateUser = 1, kStateFull = 2 };

  explicit CMDGridWnd(QWidget* parent = nullptr);

  void SetOwner(IMDGridOwner* owner) { m_pOwner = owner; }
  void SetEditState(int state);
  int EditState() const { return m_nEditState; }

  // Cell (column, row), stored column by column (index 9 x column + row).
  uint8_t Block(int column, int row) const;
  void SetBlock(int column, int row, uint8_t on);
  const std::array<uint8_t, kBlocks>& Blocks() const { return m_Blocks; }
  void SetAllBlocks(uint8_t on);

  // The current cell; column 12 or row 9 is past the whole cells and
  // toggles nothing.
  int CurrentColumn() const { return m_nCurColumn; }
  int CurrentRow() const { return m_nCurRow; }

  // Toggles the current cell while the user's cells are edited; the owner's
  // entry of the current camera follows.
  void ToggleBlock();

  // A cell's size and rectangle from the client area as it is now (0 when
  // the window is narrower than 12 or lower than 9 pixels).
  int BlockWidth() const { return Cells().cellW; }
  int BlockHeight() const { return Cells().cellH; }
  QRect BlockRect(int column, int row) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  MDCellGrid Cells() const { return MDCellGrid::Over(width(), height(), kColumns, kRows); }
  void InvalidateBlock(int column, int row);

  IMDGridOwner* m_pOwner = nullptr;
  int m_nEditState = kStateUser;
  int m_nCurColumn = 0;
  int m_nCurRow = 0;
  std::array<uint8_t, kBlocks> m_Blocks{};
};
