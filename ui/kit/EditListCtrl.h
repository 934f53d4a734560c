// A report list whose cells are edited in place, column by column: a one-line
// edit box (CInPlaceEdit: the cell's whole text, typing up to 8 characters) or
// a drop-down list (CInPlaceCombo). The owner describes the columns in
// m_lstColumnKinds and the drop-down choices in m_lstChoices before the user
// edits, and takes two messages posted to the list's parent window:
//   WM_LIST_CELL_CLICKED (row 0-15, column): a left press on a cell;
//   WM_LIST_CELL_EDITED (edit column, char* of 10 bytes allocated with
//     new[]): the drop-down list's choice changed (and, after Escape, the
//     cell's own text again); the receiver frees the text with delete[].
// A double click on a cell of column 1 or higher of the current row opens its
// editor; Enter or the loss of focus stores the text, Escape leaves the cell
// as it was. A cell showing "--" is never edited.
#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "ui/kit/SkinTypes.h"

constexpr UINT WM_LIST_CELL_CLICKED = 0x6C6;
constexpr UINT WM_LIST_CELL_EDITED = 0x6C7;

// Column formats (alignment of the column and of its editor).
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// Editor kinds of m_lstColumnKinds.
enum ListEditorKind : uint8_t { kListNoEditor = 0, kListEditBox = 1, kListDropDown = 2 };

// The choices of one drop-down column: at most maxCount of texts are offered.
struct ListColumnChoices {
  uint8_t column = 0;
  uint8_t maxCount = 0;
  std::vector<std::string> texts;
};

class CInPlaceEdit : public QLineEdit {
 public:
  static constexpr UINT kId = 1024;
  static constexpr int kMaxChars = 8;
  CInPlaceEdit(QWidget* parent, int row, int column, const std::string& text);
  int Row() const { return m_nRow; }
  int Column() const { return m_nColumn; }
  bool Escaped() const { return m_bEscape; }
  void SetEscaped() { m_bEscape = true; }
  // The box may widen to the right up to this x (its parent's coordinates).
  void SetRightLimit(int x) { m_nRightLimit = x; }

  // What a user's edit from before to after leaves when typing may lengthen
  // the text to max characters at most: removals always stand; of what the
  // edit inserted, as much as fits is kept (nothing when the text is at the
  // limit or beyond). cursor: after the kept insertion.
  static QString LimitEdit(const QString& before, const QString& after, int max, int* cursor);

 private:
  void Widen();
  QString m_strShown;  // the text before the user's edit
  int m_nRow;
  int m_nColumn;
  bool m_bEscape = false;
  int m_nRightLimit = 0;
};

class CInPlaceCombo : public QComboBox {
 public:
  static constexpr UINT kId = 1025;
  CInPlaceCombo(QWidget* parent, int row, int column, const std::string& text);
  int Row() const { return m_nRow; }
  int Column() const { return m_nColumn; }
  bool Escaped() const { return m_bEscape; }
  void SetEscaped() { m_bEscape = true; }
  // The cell's text when the editor opened; whether a choice was reported.
  const std::string& InitialText() const { return m_strInitial; }
  bool Reported() const { return m_bReported; }
  void SetReported() { m_bReported = true; }

 private:
  int m_nRow;
  int m_nColumn;
  bool m_bEscape = false;
  std::string m_strInitial;
  bool m_bReported = false;
};

class CEditListCtrl : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kClickableRows = 16;
  static constexpr size_t kChoiceBufferSize = 10;
  static constexpr int kMinEditWidth = 5;

  explicit CEditListCtrl(QWidget* parent = nullptr);
  ~CEditListCtrl() override;

  // Places the list in its parent with a control id.
  BOOL Create(const SkinRect& rect, QWidget* parent, UINT id);
  UINT GetDlgCtrlID() const { return m_nId; }

  // ---- the report list ----
  int InsertColumn(int column, const std::string& heading, int format, int width);
  int GetColumnCount() const { return columnCount(); }
  // Inserts a row at index (clamped to the count) with the text of column 0.
  int InsertItem(int row, const std::string& text);
  bool SetItemText(int row, int column, const std::string& text);
  std::string GetItemText(int row, int column) const;
  bool SetItemData(int row, uintptr_t data);
  uintptr_t GetItemData(int row) const;
  int GetItemCount() const { return rowCount(); }
  void DeleteAllItems() { setRowCount(0); }
  // Orders the rows by a comparison of their data words (negative: first
  // before second).
  using CompareFunc = int (*)(uintptr_t first, uintptr_t second, uintptr_t context);
  void SortItems(CompareFunc compare, uintptr_t context);

  // ---- editing ----
  // The row under a point of the list's viewport and its column; -1 (column
  // 0) when no cell is there.
  int HitTestEx(const QPoint& point, int* column = nullptr) const;
  // Opens the editor of a cell; null when the cell cannot be edited.
  QWidget* EditSubLabel(int row, int column);
  // The open editor (null when none).
  QWidget* Editor() const { return m_pEditor; }
  int EditRow() const { return m_nEditRow; }
  int EditColumn() const { return m_nEditColumn; }

  // Filled by the owner in column order.
  std::vector<uint8_t> m_lstColumnKinds;
  std::vector<ListColumnChoices> m_lstChoices;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  friend class EditListDelegate;
  // The cell's editor kind (kListNoEditor when the list says none).
  uint8_t KindOf(int column) const;
  const ListColumnChoices* ChoicesOf(int column) const;
  void OnChoiceChanged(CInPlaceCombo* combo);
  // WM_LIST_CELL_EDITED with a text for the edit column.
  void ReportChoice(const std::string& text);
  void PostToParent(UINT msg, WPARAM wParam, LPARAM lParam);

  UINT m_nId = 0;
  int m_nEditRow = -1;
  int m_nEditColumn = -1;
  QPointer<QWidget> m_pEditor;
};
