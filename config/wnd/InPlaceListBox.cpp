/*
 * Edits one grid cell through a list laid over the grid. The constructor fills, places, shows and
 * focuses the list; the key, mouse and focus handlers then finish through End, which hands the
 * resulting text to the grid's EndEdit. m_bEnded lets that happen once per list.
 */
#include "config/wnd/InPlaceListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Latin-1 maps each byte to one character, so SelectedText gets the same bytes back with toLatin1.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace

CInPlaceListBox::CInPlaceListBox(plat::CGridCtrl* grid, const QRect& cellRect, Qt::Alignment align, int row, int col,
                                 const std::string& initial)
    : QListWidget(grid), m_pGrid(grid), m_nRow(row), m_nCol(col), m_strInitial(initial) {
  setObjectName(QStringLiteral("7"));
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFont(grid->font());
  setStyleSheet(
      QStringLiteral("QListWidget { background-color: #FFFFFF; color: #000000; }"
                     "QListWidget::item:selected { background-color: #1E5AA8; color: #FFFFFF; }"));
  m_pGrid->FillInPlaceList(col, *this);
  // Below the header row, down to the grid's bottom, as wide as the cell.
  const QRect client = grid->viewport()->geometry();
  const int top = client.top() + grid->GetRowHeight(0);
  // QRect::bottom() is the last row inside, hence the + 1: a client from 0 to 199 under a 20 high
  // header leaves 180.
  QRect r(cellRect.left(), top, cellRect.width(), client.bottom() + 1 - top);
  // Two thirds of the cell's height, but never less than a line of text plus 2: a 30 high cell
  // gives 20, a font 20 high raises it to 22.
  const int itemHeight = std::max(cellRect.height() * 2 / 3, fontMetrics().height() + 2);
  for (int i = 0; i < count(); ++i) {
    item(i)->setSizeHint(QSize(0, itemHeight));
    item(i)->setTextAlignment(align | Qt::AlignVCenter);
  }
  setGeometry(r);
  const QList<QListWidgetItem*> found = findItems(Latin1(initial), Qt::MatchStartsWith);
  // An empty prefix matches every item, so an empty cell is kept from selecting the first one.
  if (!initial.empty() && !found.isEmpty()) {
    setCurrentItem(found.front());
    scrollToItem(found.front(), QAbstractItemView::PositionAtCenter);
  } else {
    setCurrentRow(-1);
  }
  show();
  raise();
  setFocus();
}

std::string CInPlaceListBox::SelectedText() const {
  const QListWidgetItem* it = currentItem();
  // The current item can be unselected; that counts as no choice and gives the cell its own text
  // back.
  if (!it || !it->isSelected()) return m_strInitial;
  const QByteArray b = it->text().toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

void CInPlaceListBox::End(bool cancelled) {
  if (m_bEnded) return;
  // Set before EndEdit, because closing the list can take its focus and lead back here through
  // focusOutEvent.
  m_bEnded = true;
  m_pGrid->EndEdit(cancelled ? m_strInitial : SelectedText(), cancelled);
}

void CInPlaceListBox::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Without Ctrl or the flag these keys fall through to the list and move its selection.
      if (m_bExitOnArrows || (e->modifiers() & Qt::ControlModifier)) {
        // Stored before End, so LastKey() is already right while EndEdit runs.
        m_nLastKey = e->key();
        End(false);
        return;
      }
      break;
    case Qt::Key_Escape:
      m_nLastKey = e->key();
      End(true);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
      m_nLastKey = e->key();
      End(false);
      return;
    default:
      break;
  }
  QListWidget::keyPressEvent(e);
}

void CInPlaceListBox::mouseReleaseEvent(QMouseEvent* e) {
  // The list handles the click first, so End reads the settled selection. A release on the empty
  // space below the items leaves the list open.
  QListWidget::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && itemAt(e->pos())) End(false);
}

void CInPlaceListBox::focusOutEvent(QFocusEvent* e) {
  QListWidget::focusOutEvent(e);
  // A list that lost its focus while shown ends; hiding it is the grid's doing.
  if (isVisible()) End(false);
}
