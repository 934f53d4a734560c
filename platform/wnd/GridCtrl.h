// A grid of text cells on QTableWidget, numbered as the program's grid
// control numbers them: row 0 and the first columns are fixed (header) cells
// that take no focus and no edit; the others are picked with the mouse or
// the arrow keys and edited in place by the editor kind of their column.
//
// An edit that ends (Enter, Tab, a click, focus lost, Escape) writes the
// cell (Escape: unchanged) and then calls the owner's handler with the row,
// the column and the cell's text. Row heights of 0 hide a row.
#pragma once
#include <QColor>
#include <QPointer>
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace plat {

class CGridCtrl : public QTableWidget {
  Q_OBJECT

 public:
  // Editor kinds by column.
  static constexpr int kNoEditor = 0;
  static constexpr int kTextEditor = 1;
  static constexpr int kListEditor = 2;

  struct CellID {
    int row = -1;
    int col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
  };
  using EndEditHandler = std::function<void(int row, int col, const std::string& text)>;

  explicit CGridCtrl(QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // ---- shape ----
  void SetRowCount(int rows);
  void SetColumnCount(int cols);
  int GetRowCount() const { return rowCount(); }
  int GetColumnCount() const { return columnCount(); }
  void SetFixedRowCount(int rows);
  void SetFixedColumnCount(int cols);
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  bool IsFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }
  void SetColumnWidth(int col, int width);
  int GetColumnWidth(int col) const { return columnWidth(col); }
  // 0 hides the row.
  void SetRowHeight(int row, int height);
  int GetRowHeight(int row) const;
  // A row's height for one line of the grid's font.
  int GetDefaultRowHeight() const;

  // ---- cells ----
  // Texts are taken as Latin-1 bytes, one character each.
  bool SetItemText(int row, int col, const std::string& text);
  std::string GetItemText(int row, int col) const;
  // Colours of the editable cells (fixed cells keep the header look).
  void SetCellColours(QColor background, QColor text);
  // The cell's rectangle in the grid's coordinates; empty when not shown.
  QRect GetCellRect(int row, int col) const;
  // The cell under a point of the grid's coordinates (invalid outside).
  CellID CellAt(const QPoint& point) const;

  // ---- focus and editing ----
  void SetFocusCell(int row, int col);
  CellID GetFocusCell() const;
  void SetEditable(bool editable) { m_bEditable = editable; }
  bool IsEditable() const { return m_bEditable; }
  void SetEditorKind(int col, int kind);
  int GetEditorKind(int col) const;
  void SetEndEditHandler(EndEditHandler handler) { m_endEdit = std::move(handler); }
  // Opens the column's editor over the cell; nothing for fixed or hidden
  // cells, cells outside the grid or columns of kind 0. ch: the key that
  // started the edit (0 for none).
  bool EditCell(int row, int col, QChar ch = QChar());
  // The open in-place editor, null when none.
  QWidget* Editor() const { return m_editor; }
  // Ends the open edit: the cell takes the text unless cancelled, then the
  // owner's handler runs. The editor goes.
  void EndEdit(const std::string& text, bool cancelled);

  // Filled by subclasses for the in-place list of a column.
  virtual void FillInPlaceList(int col, QListWidget& list);

 protected:
  // The in-place list editor of kind 2 (the subclass's own); null: none.
  virtual QWidget* CreateListEditor(int row, int col, const QRect& cellRect, Qt::Alignment align,
                                    const std::string& text);
  // The right button released over the grid (point in grid coordinates).
  virtual void OnRButtonUp(const QPoint& point);

  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QTableWidgetItem* Cell(int row, int col);
  void StyleCell(int row, int col);
  // The next non-fixed, shown cell from the focus cell in a direction.
  void MoveFocus(int dRow, int dCol);

  int m_nFixedRows = 0;
  int m_nFixedCols = 0;
  bool m_bEditable = true;
  std::vector<int> m_editorKinds;
  QColor m_cellBack = QColor(255, 255, 255);
  QColor m_cellText = QColor(0, 0, 0);
  QPointer<QWidget> m_editor;
  int m_nEditRow = -1;
  int m_nEditCol = -1;
  bool m_bEnding = false;
  EndEditHandler m_endEdit;
};

}  // namespace plat
