/*
 * Runs a table whose cells are edited by widgets placed over them. A double click leads to
 * EditSubLabel, which checks the cell and makes Qt ask EditListDelegate for an editor; the
 * delegate places it and, when its text is committed, writes that back through SetItemText unless
 * Escape was pressed. A changed drop-down choice is also posted to the parent window straight
 * away. m_pEditor links the two sides: createEditor sets it, EditSubLabel returns it, and closing
 * clears it. Columns must be inserted before cells are filled, because new cells take their
 * alignment from the column's header.
 */
#include "ui/kit/EditListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>

#include "platform/WindowMessage.h"
#include "ui/kit/KitWnd.h"

namespace {

// One role, two uses: on a header item it holds the column format, on a cell of column 0 the row's
// data word.
constexpr int kDataRole = Qt::UserRole + 1;

Qt::Alignment AlignmentOf(int format) {
  switch (format & 3) {
    case LVCFMT_RIGHT:
      return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// ---- the editors ----------------------------------------------------------------

CInPlaceEdit::CInPlaceEdit(QWidget* parent, int row, int column, const std::string& text)
    : QLineEdit(parent), m_nRow(row), m_nColumn(column) {
  setObjectName("InPlaceEdit");
  // The whole text shows; only typing is limited.
  setText(QString::fromStdString(text));
  m_strShown = this->text();
  // textEdited reports the user's edits and not setText, so the correction below does not call
  // this handler again.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& edited) {
    int cursor = -1;
    const QString kept = LimitEdit(m_strShown, edited, kMaxChars, &cursor);
    if (kept != edited) {
      setText(kept);
      setCursorPosition(cursor);
    }
    m_strShown = this->text();
    Widen();
  });
}

// Finds the edit as the part between the common prefix and the common suffix. With max 8,
// "1234567" turned into "12abc34567" has prefix 2 and suffix 5; "abc" was inserted, there is room
// for 1, and the result is "12a34567" with the cursor at 3.
QString CInPlaceEdit::LimitEdit(const QString& before, const QString& after, int max, int* cursor) {
  if (after.size() <= max) return after;
  const qsizetype n = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < n && before[prefix] == after[prefix]) ++prefix;
  // Stopping at n - prefix keeps the two parts from overlapping in runs of equal characters: eight
  // 1s turned into nine give prefix 8 and suffix 0.
  qsizetype suffix = 0;
  while (suffix < n - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  const qsizetype removed = before.size() - prefix - suffix;
  const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
  const qsizetype room = std::max<qsizetype>(0, max - (before.size() - removed));
  const QString kept = inserted.left(room);
  if (cursor) *cursor = static_cast<int>(prefix + kept.size());
  return before.left(prefix) + kept + before.right(suffix);
}

void CInPlaceEdit::Widen() {
  const int need = fontMetrics().horizontalAdvance(text()) + 5;
  if (need <= width()) return;
  // The limit is in the parent's coordinates, so x() is taken off: at x 100 with limit 180, a box
  // 60 wide that needs 95 grows to 80. The box never shrinks here.
  const int limit = m_nRightLimit > 0 ? m_nRightLimit - x() : need;
  resize(std::min(need, std::max(width(), limit)), height());
}

CInPlaceCombo::CInPlaceCombo(QWidget* parent, int row, int column, const std::string& text)
    : QComboBox(parent), m_nRow(row), m_nColumn(column), m_strInitial(text) {
  setObjectName("InPlaceCombo");
  setMaxVisibleItems(10);
}

// ---- the delegate: creates, places and ends the editors -----------------------------

class EditListDelegate : public QStyledItemDelegate {
 public:
  explicit EditListDelegate(CEditListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int row = index.row();
    const int col = index.column();
    const std::string text = m_list->GetItemText(row, col);
    const Qt::Alignment align = AlignmentOf(
        m_list->horizontalHeaderItem(col) ? m_list->horizontalHeaderItem(col)->data(kDataRole).toInt() : LVCFMT_LEFT);
    QWidget* editor = nullptr;
    if (m_list->KindOf(col) == kListEditBox) {
      auto* edit = new CInPlaceEdit(parent, row, col, text);
      edit->setAlignment(align);
      edit->setFont(m_list->font());
      edit->selectAll();
      editor = edit;
    } else {
      auto* combo = new CInPlaceCombo(parent, row, col, text);
      combo->setFont(m_list->font());
      if (const ListColumnChoices* ch = m_list->ChoicesOf(col)) {
        const size_t n = std::min<size_t>(ch->maxCount, ch->texts.size());
        for (size_t i = 0; i < n; ++i) combo->addItem(QString::fromStdString(ch->texts[i]));
      }
      // Selected before the signal is connected, so opening the editor reports nothing. Text that
      // is not among the choices gives index -1, and setModelData then leaves the cell alone.
      combo->setCurrentIndex(combo->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
      QObject::connect(combo, &QComboBox::currentIndexChanged, m_list,
                       [list = m_list, combo](int) { list->OnChoiceChanged(combo); });
      editor = combo;
    }
    m_list->m_pEditor = editor;
    return editor;
  }

  // The editors take their text when they are made.
  void setEditorData(QWidget*, const QModelIndex&) const override {}

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    std::string text;
    if (auto* edit = dynamic_cast<CInPlaceEdit*>(editor)) {
      if (edit->Escaped()) return;
      text = edit->text().toStdString();
    } else if (auto* combo = dynamic_cast<CInPlaceCombo*>(editor)) {
      if (combo->Escaped() || combo->currentIndex() < 0) return;
      text = combo->currentText().toStdString();
    } else {
      return;
    }
    m_list->SetItemText(index.row(), index.column(), text);
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const QRect cell = option.rect;
    const int clientRight = m_list->viewport()->width();
    const int left = cell.left() + 4;
    // For a cell at 100 that is 80 wide, left is 104 and right 181 if the viewport reaches that
    // far; the edit box then covers 104 to 180, as a QRect made of two points includes both.
    const int right = std::min(left + cell.width() - 3, clientRight);
    if (auto* edit = dynamic_cast<CInPlaceEdit*>(editor)) {
      edit->setGeometry(QRect(QPoint(left, cell.top()), QPoint(right - 1, cell.bottom())));
      edit->SetRightLimit(clientRight);
    } else {
      // The drop-down list's box stands 5 pixels above its row.
      const int top = std::max(0, cell.top() - 5);
      const int height = std::max(cell.bottom() + 1 - top, editor->minimumSizeHint().height());
      editor->setGeometry(left, top, std::max(1, right - left), height);
    }
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // The mark has to be set before the base filter runs, since that closes the editor and
    // setModelData goes by the mark.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      if (auto* edit = dynamic_cast<CInPlaceEdit*>(object)) edit->SetEscaped();
      if (auto* combo = dynamic_cast<CInPlaceCombo*>(object)) {
        // The cell keeps its text: a choice already reported is taken back.
        if (!combo->Escaped() && combo->Reported() && combo->currentText().toStdString() != combo->InitialText())
          m_list->ReportChoice(combo->InitialText());
        // Set after the check above, which needs the mark still clear; a second Escape then
        // reports nothing more.
        combo->SetEscaped();
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  CEditListCtrl* m_list;
};

// ---- the list ---------------------------------------------------------------------

CEditListCtrl::CEditListCtrl(QWidget* parent) : QTableWidget(parent) {
  auto* delegate = new EditListDelegate(this);
  setItemDelegate(delegate);
  // An editor that closes is gone for the list, even before Qt deletes it.
  connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
    // A late close of an earlier editor must not clear the pointer to a newer one.
    if (m_pEditor == editor) m_pEditor = nullptr;
  });
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setMinimumSectionSize(0);
  setWordWrap(false);
  // A scroll first takes the focus back to the list, which ends an open edit.
  auto endEdit = [this] {
    // The editor loses the focus, and the delegate's base class answers that by storing the text
    // and closing it.
    if (m_pEditor) setFocus(Qt::OtherFocusReason);
  };
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, endEdit);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, endEdit);
}

CEditListCtrl::~CEditListCtrl() = default;

BOOL CEditListCtrl::Create(const SkinRect& rect, QWidget* parent, UINT id) {
  m_nId = id;
  kit::PlaceChild(this, parent, rect, true);
  return TRUE;
}

// A column out of range is moved to the nearest end. m_lstColumnKinds and m_lstChoices are not
// shifted, so the owner keeps them in step with the final column order.
int CEditListCtrl::InsertColumn(int column, const std::string& heading, int format, int width) {
  column = std::clamp(column, 0, columnCount());
  insertColumn(column);
  auto* head = new QTableWidgetItem(QString::fromStdString(heading));
  head->setData(kDataRole, format);
  head->setTextAlignment(AlignmentOf(format));
  setHorizontalHeaderItem(column, head);
  setColumnWidth(column, width);
  return column;
}

int CEditListCtrl::InsertItem(int row, const std::string& text) {
  row = std::clamp(row, 0, rowCount());
  insertRow(row);
  SetItemText(row, 0, text);
  return row;
}

bool CEditListCtrl::SetItemText(int row, int column, const std::string& text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return false;
  QTableWidgetItem* it = item(row, column);
  if (!it) {
    // Cells get their item on first use, with the alignment of the header at that moment; the
    // table owns the item after setItem.
    it = new QTableWidgetItem();
    const QTableWidgetItem* head = horizontalHeaderItem(column);
    it->setTextAlignment(AlignmentOf(head ? head->data(kDataRole).toInt() : LVCFMT_LEFT));
    setItem(row, column, it);
  }
  it->setText(QString::fromStdString(text));
  return true;
}

std::string CEditListCtrl::GetItemText(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  return it ? it->text().toStdString() : std::string();
}

bool CEditListCtrl::SetItemData(int row, uintptr_t data) {
  if (row < 0 || row >= rowCount()) return false;
  // The data word is kept on the item of column 0, so a row without one gets an empty item first.
  if (!item(row, 0)) SetItemText(row, 0, "");
  item(row, 0)->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
  return true;
}

uintptr_t CEditListCtrl::GetItemData(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  return it ? static_cast<uintptr_t>(it->data(kDataRole).toULongLong()) : 0;
}

// Takes every item out of the table, orders the rows by data word and puts the same items back, so
// text, alignment and data stay together. Rows that compare equal keep their order, and a row
// without data counts as 0.
void CEditListCtrl::SortItems(CompareFunc compare, uintptr_t context) {
  if (!compare) return;
  struct Row {
    uintptr_t data;
    std::vector<QTableWidgetItem*> items;
  };
  std::vector<Row> rows;
  for (int r = 0; r < rowCount(); ++r) {
    // The data word is read before the items are taken, as it lives on one of them.
    Row row{GetItemData(r), {}};
    for (int c = 0; c < columnCount(); ++c) row.items.push_back(takeItem(r, c));
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const Row& a, const Row& b) { return compare(a.data, b.data, context) < 0; });
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < columnCount(); ++c) setItem(r, c, rows[static_cast<size_t>(r)].items[static_cast<size_t>(c)]);
}

int CEditListCtrl::HitTestEx(const QPoint& point, int* column) const {
  if (column) *column = 0;
  const int row = rowAt(point.y());
  if (row < 0) return -1;
  const int col = columnAt(point.x());
  if (col < 0) return -1;
  if (column) *column = col;
  return row;
}

uint8_t CEditListCtrl::KindOf(int column) const {
  if (column < 0 || static_cast<size_t>(column) >= m_lstColumnKinds.size()) return kListNoEditor;
  const uint8_t kind = m_lstColumnKinds[static_cast<size_t>(column)];
  return kind == kListEditBox || kind == kListDropDown ? kind : static_cast<uint8_t>(kListNoEditor);
}

const ListColumnChoices* CEditListCtrl::ChoicesOf(int column) const {
  for (const ListColumnChoices& c : m_lstChoices)
    if (c.column == column) return &c;
  return nullptr;
}

QWidget* CEditListCtrl::EditSubLabel(int row, int column) {
  if (row < 0 || row >= rowCount()) return nullptr;
  if (GetItemText(row, column) == "--") return nullptr;
  if (column < 0 || column >= columnCount()) return nullptr;
  if (columnWidth(column) < kMinEditWidth) return nullptr;
  if (KindOf(column) == kListNoEditor) return nullptr;
  if (!item(row, column)) SetItemText(row, column, "");
  // One editor at a time: the open one ends first.
  if (m_pEditor) setFocus(Qt::OtherFocusReason);
  const QModelIndex index = model()->index(row, column);
  // Scrolled first, so that the editor is placed over the cell's final position.
  scrollTo(index);
  // Changed only after the earlier editor has been told to end, because ReportChoice sends
  // m_nEditColumn with its text.
  m_nEditRow = row;
  m_nEditColumn = column;
  m_pEditor = nullptr;
  // AllEditTriggers forces the opening although the list's own triggers are off. If Qt refuses,
  // m_pEditor is still null and so is the result.
  edit(index, QAbstractItemView::AllEditTriggers, nullptr);
  if (m_pEditor) m_pEditor->setFocus(Qt::OtherFocusReason);
  return m_pEditor;
}

void CEditListCtrl::OnChoiceChanged(CInPlaceCombo* combo) {
  if (combo->currentIndex() < 0 || combo->Escaped()) return;
  combo->SetReported();
  ReportChoice(combo->currentText().toStdString());
}

void CEditListCtrl::ReportChoice(const std::string& text) {
  char* buffer = new char[kChoiceBufferSize];
  std::memset(buffer, 0, kChoiceBufferSize);
  // At most 9 bytes are copied, so the zeroed buffer stays terminated: "1234567890" arrives as
  // "123456789".
  std::memcpy(buffer, text.data(), std::min(text.size(), kChoiceBufferSize - 1));
  const plat::HWND parent = kit::HwndOf(parentWidget());
  // Once posted, the buffer belongs to the receiver; with no window or a failed post it is freed
  // here.
  if (!parent || !plat::PostMessage(parent, WM_LIST_CELL_EDITED, static_cast<WPARAM>(m_nEditColumn),
                                    reinterpret_cast<LPARAM>(buffer)))
    delete[] buffer;
}

void CEditListCtrl::PostToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (const plat::HWND parent = kit::HwndOf(parentWidget())) plat::PostMessage(parent, msg, wParam, lParam);
}

void CEditListCtrl::mousePressEvent(QMouseEvent* e) {
  // The base class call may run slots that delete the list, so self is checked before the members
  // are touched again.
  QPointer<CEditListCtrl> self(this);
  QTableWidget::mousePressEvent(e);
  if (!self || e->button() != Qt::LeftButton) return;
  int column = 0;
  const int row = HitTestEx(e->position().toPoint(), &column);
  if (row >= 0 && row < kClickableRows) PostToParent(WM_LIST_CELL_CLICKED, static_cast<WPARAM>(row), column);
}

void CEditListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableWidget::mouseDoubleClickEvent(e);
  if (e->button() != Qt::LeftButton) return;
  int column = 0;
  const int row = HitTestEx(e->position().toPoint(), &column);
  if (row < 0) return;
  // Column 0 opens no editor this way, though EditSubLabel itself does not rule it out.
  if (row == currentRow() && column > 0) {
    EditSubLabel(row, column);
  } else {
    setCurrentCell(row, column);
    selectRow(row);
  }
}
