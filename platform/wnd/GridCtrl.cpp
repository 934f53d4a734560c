/*
 * Shows a table of text cells on Qt's QTableWidget, with leading rows and columns fixed as
 * headings, and lets the user edit the other cells in place. Fixed cells are ordinary items with
 * their own colours and no selection flag; Qt's headers stay hidden. Mouse and key handlers move
 * the focus cell and open an editor through EditCell; EndEdit closes it, stores the text and calls
 * the m_endEdit handler, and at most one editor is open at a time. Cell rectangles and points are
 * in the grid's own coordinates, not the viewport's.
 */
#include "platform/wnd/GridCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <algorithm>

namespace plat {

namespace {

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Characters outside Latin-1 do not survive this conversion, so text typed into an editor may come
// back changed.
std::string Bytes(const QString& s) {
  const QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

const QColor kFixedBack(0xD4, 0xD0, 0xC8);
const QColor kFixedText(0, 0, 0);

}  // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Without a minimum of zero, Qt would widen narrow columns and rows to the style's smallest
  // section size.
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Qt's own cell editors stay off; EditCell is the way into editing.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setFocusPolicy(Qt::StrongFocus);
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  setFont(f);
  setStyleSheet(
      QStringLiteral("QTableWidget { gridline-color: #808080; background-color: #FFFFFF; }"
                     "QTableWidget::item:selected { background-color: #1E5AA8; color: #FFFFFF; }"));
}

CGridCtrl::~CGridCtrl() {
  // The handler and the event filter go first: deleting an editor that has the focus could
  // otherwise end the edit and call out from a grid half torn down.
  m_endEdit = nullptr;
  if (m_editor) {
    m_editor->removeEventFilter(this);
    delete m_editor.data();
  }
}

void CGridCtrl::SetRowCount(int rows) {
  const int old = rowCount();
  setRowCount(std::max(rows, 0));
  // Only new rows get the default height and style: growing from 2 to 5 visits rows 2, 3 and 4,
  // and shrinking visits none.
  for (int r = old; r < rowCount(); ++r) {
    setRowHeight(r, GetDefaultRowHeight());
    for (int c = 0; c < columnCount(); ++c) StyleCell(r, c);
  }
}

void CGridCtrl::SetColumnCount(int cols) {
  const int old = columnCount();
  setColumnCount(std::max(cols, 0));
  // Keeps one editor kind per column. New columns start without an editor, and SetEditorKind
  // ignores columns that do not exist yet, so the column count must be set first.
  m_editorKinds.resize(static_cast<size_t>(columnCount()), kNoEditor);
  for (int c = old; c < columnCount(); ++c)
    for (int r = 0; r < rowCount(); ++r) StyleCell(r, c);
}

void CGridCtrl::SetFixedRowCount(int rows) {
  m_nFixedRows = std::max(rows, 0);
  // Cells may have become fixed or stopped being so, hence the whole grid is styled again.
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) StyleCell(r, c);
}

void CGridCtrl::SetFixedColumnCount(int cols) {
  m_nFixedCols = std::max(cols, 0);
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) StyleCell(r, c);
}

void CGridCtrl::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= columnCount()) return;
  setColumnWidth(col, std::max(width, 0));
}

void CGridCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= rowCount()) return;
  // A height of zero or less hides the row, and GetRowHeight then reports 0; a later positive
  // height shows it again.
  if (height <= 0) {
    setRowHidden(row, true);
    return;
  }
  setRowHidden(row, false);
  setRowHeight(row, height);
}

int CGridCtrl::GetRowHeight(int row) const {
  if (row < 0 || row >= rowCount() || isRowHidden(row)) return 0;
  return rowHeight(row);
}

int CGridCtrl::GetDefaultRowHeight() const { return fontMetrics().height() + 6; }

QTableWidgetItem* CGridCtrl::Cell(int row, int col) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return nullptr;
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, col, it);
    StyleCell(row, col);
  }
  return it;
}

// Sets alignment, flags and colours afresh, so anything set on the item directly is lost at the
// next restyle. Row and column must lie within the grid.
void CGridCtrl::StyleCell(int row, int col) {
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, col, it);
  }
  it->setTextAlignment(Qt::AlignCenter);
  if (IsFixed(row, col)) {
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(kFixedBack);
    it->setForeground(kFixedText);
  } else {
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    it->setBackground(m_cellBack);
    it->setForeground(m_cellText);
  }
}

bool CGridCtrl::SetItemText(int row, int col, const std::string& text) {
  QTableWidgetItem* it = Cell(row, col);
  if (!it) return false;
  it->setText(Latin1(text));
  return true;
}

std::string CGridCtrl::GetItemText(int row, int col) const {
  const QTableWidgetItem* it = (row >= 0 && col >= 0) ? item(row, col) : nullptr;
  return it ? Bytes(it->text()) : std::string();
}

void CGridCtrl::SetCellColours(QColor background, QColor text) {
  m_cellBack = background;
  m_cellText = text;
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) StyleCell(r, c);
}

QRect CGridCtrl::GetCellRect(int row, int col) const {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount() || isRowHidden(row)) return QRect();
  const QRect r = visualRect(model()->index(row, col));
  if (!r.isValid()) return QRect();
  // visualRect answers in viewport coordinates, while editors are children of the grid. With the
  // viewport at (1, 1), a cell at (0, 20) becomes (1, 21). CellAt does the reverse.
  return r.translated(viewport()->geometry().topLeft());
}

CGridCtrl::CellID CGridCtrl::CellAt(const QPoint& point) const {
  const QPoint v = point - viewport()->geometry().topLeft();
  const int r = rowAt(v.y());
  const int c = columnAt(v.x());
  if (r < 0 || c < 0) return {};
  return {r, c};
}

void CGridCtrl::SetFocusCell(int row, int col) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount() || IsFixed(row, col)) {
    setCurrentCell(-1, -1);
    clearSelection();
    return;
  }
  setCurrentCell(row, col);
}

CGridCtrl::CellID CGridCtrl::GetFocusCell() const {
  const int r = currentRow(), c = currentColumn();
  // The current cell may have become fixed since it was chosen, so that is checked on reading too.
  if (r < 0 || c < 0 || IsFixed(r, c)) return {};
  return {r, c};
}

void CGridCtrl::SetEditorKind(int col, int kind) {
  if (col < 0 || col >= static_cast<int>(m_editorKinds.size())) return;
  m_editorKinds[static_cast<size_t>(col)] = kind;
}

int CGridCtrl::GetEditorKind(int col) const {
  if (col < 0 || col >= static_cast<int>(m_editorKinds.size())) return kNoEditor;
  return m_editorKinds[static_cast<size_t>(col)];
}

void CGridCtrl::FillInPlaceList(int, QListWidget&) {}

// List columns open no editor until a subclass overrides this. The override must not call EndEdit
// before it returns, as m_editor is not yet set and the call would do nothing. eventFilter handles
// only line edits, so a list has to call EndEdit itself.
QWidget* CGridCtrl::CreateListEditor(int, int, const QRect&, Qt::Alignment, const std::string&) { return nullptr; }

void CGridCtrl::OnRButtonUp(const QPoint&) {}

bool CGridCtrl::EditCell(int row, int col, QChar ch) {
  if (!m_bEditable || !isVisible() || m_editor) return false;
  if (row < m_nFixedRows || row >= rowCount() || col < m_nFixedCols || col >= columnCount()) return false;
  const int kind = GetEditorKind(col);
  if (kind != kTextEditor && kind != kListEditor) return false;
  // Scrolling moves the cell, so its rectangle is read only afterwards.
  scrollTo(model()->index(row, col));
  const QRect rect = GetCellRect(row, col);
  if (rect.isEmpty()) return false;
  const QTableWidgetItem* it = item(row, col);
  const std::string text = GetItemText(row, col);
  const int fmt = it ? it->textAlignment() : Qt::AlignLeft;
  const Qt::Alignment align =
      (fmt & Qt::AlignRight) ? Qt::AlignRight : ((fmt & Qt::AlignHCenter) ? Qt::AlignHCenter : Qt::AlignLeft);
  SetFocusCell(row, col);
  m_nEditRow = row;
  m_nEditCol = col;
  if (kind == kTextEditor) {
    auto* edit = new QLineEdit(this);
    edit->setFrame(false);
    edit->setAlignment(align | Qt::AlignVCenter);
    edit->setGeometry(rect);
    // A typed character replaces the old text; without one the old text is shown, selected.
    edit->setText(ch.isNull() ? Latin1(text) : QString(ch));
    edit->setProperty("initial", Latin1(text));
    edit->installEventFilter(this);
    m_editor = edit;
    edit->show();
    edit->setFocus();
    if (ch.isNull()) edit->selectAll();
    return true;
  }
  QWidget* list = CreateListEditor(row, col, rect, align, text);
  if (!list) {
    m_nEditRow = m_nEditCol = -1;
    return false;
  }
  m_editor = list;
  return true;
}

void CGridCtrl::EndEdit(const std::string& text, bool cancelled) {
  // Hiding the editor or moving the focus can send a FocusOut that leads back here. The flag, the
  // cleared m_editor and the removed filter keep the edit from ending twice.
  if (!m_editor || m_bEnding) return;
  m_bEnding = true;
  QWidget* editor = m_editor;
  m_editor = nullptr;
  editor->removeEventFilter(this);
  editor->hide();
  // The call may come from the editor's own event, so it must outlive this function.
  editor->deleteLater();
  const int row = m_nEditRow, col = m_nEditCol;
  m_nEditRow = m_nEditCol = -1;
  if (!cancelled) SetItemText(row, col, text);
  setFocus();
  m_bEnding = false;
  // Runs last, with the edit state already reset, so the handler may open another editor. It is
  // called after a cancel too, then with the unchanged text.
  if (m_endEdit) m_endEdit(row, col, GetItemText(row, col));
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* e) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && edit == m_editor) {
    if (e->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Escape) {
        EndEdit(Bytes(edit->property("initial").toString()), true);
        return true;
      }
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
        EndEdit(Bytes(edit->text()), false);
        return true;
      }
    } else if (e->type() == QEvent::FocusOut) {
      // Leaving the editor commits the text just as Return and Tab do; only Escape discards it.
      EndEdit(Bytes(edit->text()), false);
    }
  }
  return QTableWidget::eventFilter(watched, e);
}

void CGridCtrl::mousePressEvent(QMouseEvent* e) {
  const CellID cell = CellAt(viewport()->mapTo(this, e->pos()));
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
  // Taking the focus ends an open line edit and commits it, so EditCell below can open a new one.
  setFocus();
  if (!cell.IsValid() || IsFixed(cell.row, cell.col)) return;
  // Read before SetFocusCell moves the focus, or every click would count as a second one. A right
  // click moves the focus as well, before OnRButtonUp runs.
  const CellID focus = GetFocusCell();
  const bool again = focus.row == cell.row && focus.col == cell.col;
  SetFocusCell(cell.row, cell.col);
  // A second left click on the focus cell edits it.
  if (again && e->button() == Qt::LeftButton) EditCell(cell.row, cell.col);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) OnRButtonUp(viewport()->mapTo(this, e->pos()));
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const CellID cell = CellAt(viewport()->mapTo(this, e->pos()));
  if (cell.IsValid()) EditCell(cell.row, cell.col);
}

void CGridCtrl::MoveFocus(int dRow, int dCol) {
  CellID f = GetFocusCell();
  if (!f.IsValid()) f = {m_nFixedRows, m_nFixedCols};
  int r = f.row, c = f.col;
  for (;;) {
    r += dRow;
    c += dCol;
    if (r < m_nFixedRows || r >= rowCount() || c < m_nFixedCols || c >= columnCount()) return;
    // Hidden rows are stepped over: with row 3 hidden, Down from row 2 lands on row 4. If no
    // visible row is left that way, the focus stays where it was.
    if (!isRowHidden(r)) break;
  }
  SetFocusCell(r, c);
  scrollTo(model()->index(r, c));
}

void CGridCtrl::keyPressEvent(QKeyEvent* e) {
  const CellID f = GetFocusCell();
  switch (e->key()) {
    case Qt::Key_Up:
      MoveFocus(-1, 0);
      return;
    case Qt::Key_Down:
      MoveFocus(1, 0);
      return;
    case Qt::Key_Left:
      MoveFocus(0, -1);
      return;
    case Qt::Key_Right:
      MoveFocus(0, 1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      if (f.IsValid()) EditCell(f.row, f.col);
      return;
    default:
      break;
  }
  const QString t = e->text();
  // Typing a printable character starts an edit with it; Ctrl and Alt combinations are left for
  // others. The key is consumed even when EditCell refuses, for example in a column without an
  // editor.
  if (f.IsValid() && t.size() == 1 && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    EditCell(f.row, f.col, t[0]);
    return;
  }
  // Lets the parent widget handle keys the grid has no use for.
  e->ignore();
}

}  // namespace plat
