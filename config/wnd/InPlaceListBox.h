// The in-place list editor of a grid cell: a list of the values the cell may
// take over the grid below its header row, the cell's value selected. A
// click, Enter, Tab or the focus leaving takes the selected value (the cell's
// own when none is selected); Escape keeps the cell as it was.
#pragma once
#include <QListWidget>
#include <string>

#include "platform/wnd/GridCtrl.h"

class CInPlaceListBox : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kControlId = 7;
  static constexpr int kVisibleLines = 5;

  // Filled through the grid's FillInPlaceList for the column.
  CInPlaceListBox(plat::CGridCtrl* grid, const QRect& cellRect, Qt::Alignment align, int row, int col,
                  const std::string& initial);

  int Row() const { return m_nRow; }
  int Column() const { return m_nCol; }
  const std::string& InitialText() const { return m_strInitial; }
  // The key that ended the edit (0 for none).
  int LastKey() const { return m_nLastKey; }
  // The arrow and page keys end the edit without Ctrl as well.
  void SetExitOnArrows(bool on) { m_bExitOnArrows = on; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void End(bool cancelled);
  std::string SelectedText() const;

  plat::CGridCtrl* m_pGrid;
  int m_nRow;
  int m_nCol;
  std::string m_strInitial;
  int m_nLastKey = 0;
  bool m_bExitOnArrows = false;
  bool m_bEnded = false;
};
