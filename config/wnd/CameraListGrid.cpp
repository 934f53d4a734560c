/*
 * Shows the recording values of the cameras and passes what the user picks to the owner page. Grid
 * row r stands for camera r - 1, since row 0 is the header, so indexes are shifted on their way to
 * and from the owner. FillInPlaceList supplies the items for the editor made by CreateListEditor,
 * and the edited text comes back through the handler set in the constructor. The value menu opens
 * only over the focus cell and ends in OnChooseValue. Without an owner, lists are empty and
 * nothing is stored.
 */
#include "config/wnd/CameraListGrid.h"

#include <QListWidget>
#include <QMenu>
#include <string>

#include "config/wnd/InPlaceListBox.h"

CCameraListGrid::CCameraListGrid(QWidget* parent) : plat::CGridCtrl(parent) {
  SetEndEditHandler([this](int row, int col, const std::string& text) {
    // Rows 1 to CameraCount() pass: with 4 cameras, row 4 reports camera 3, while rows 0 and 5 are
    // dropped.
    if (m_pOwner && row >= 1 && row <= m_pOwner->CameraCount()) m_pOwner->OnCellEdited(row - 1, col, text);
  });
}

CCameraListGrid::~CCameraListGrid() { delete m_menu.data(); }

std::vector<std::string> CCameraListGrid::ListItems(int col, int camera) const {
  std::vector<std::string> items;
  if (!m_pOwner) return items;
  switch (col) {
    case kQuality:
      for (int q = 10; q <= 100; q += 10) items.push_back(std::to_string(q) + " %");
      break;
    case kNormal:
    case kMotion:
    case kSensor:
      for (int f = 1; f <= m_pOwner->ListCeiling(camera); ++f) items.push_back(std::to_string(f) + " fps");
      break;
    case kPreAlarm:
      for (int f = 1; f <= m_pOwner->PreAlarmListLimit(camera); ++f) items.push_back(std::to_string(f) + " fps");
      break;
    case kPreDuration:
      for (int s = 0; s <= 5; ++s) items.push_back(std::to_string(s) + " sec");
      break;
    case kPostDuration:
      // Single seconds up to 5, then steps of 10 up to 180, which makes 5 + 18 = 23 items.
      for (int s = 1; s <= 5; ++s) items.push_back(std::to_string(s) + " sec");
      for (int s = 10; s <= 180; s += 10) items.push_back(std::to_string(s) + " sec");
      break;
    case kCompression:
      items.push_back(m_pOwner->NormalCompression());
      items.push_back(m_pOwner->EnhancedCompression());
      break;
    default:
      break;
  }
  return items;
}

void CCameraListGrid::FillInPlaceList(int col, QListWidget& list) {
  const CellID focus = GetFocusCell();
  if (!focus.IsValid()) return;
  for (const std::string& s : ListItems(col, focus.row - 1))
    list.addItem(QString::fromLatin1(s.data(), static_cast<int>(s.size())));
}

QWidget* CCameraListGrid::CreateListEditor(int row, int col, const QRect& cellRect, Qt::Alignment align,
                                           const std::string& text) {
  return new CInPlaceListBox(this, cellRect, align, row, col, text);
}

void CCameraListGrid::StoreToPage() {
  if (!m_pOwner) return;
  // The header row is not a camera, and the smaller count keeps the loop inside both the grid and
  // the owner's cameras.
  const int cameras = std::min(m_pOwner->CameraCount(), GetRowCount() - 1);
  for (int c = 0; c < cameras; ++c)
    for (int col = kQuality; col <= kCompression && col < GetColumnCount(); ++col)
      m_pOwner->TakeCell(c, col, GetItemText(c + 1, col));
}

void CCameraListGrid::OnRButtonUp(const QPoint& point) {
  const CellID focus = GetFocusCell();
  if (!focus.IsValid() || focus.row < 1 || focus.col < kQuality || focus.col > kCompression) return;
  // Only over the focus cell (a click on a fixed cell leaves the focus where it was).
  const CellID at = CellAt(point);
  if (at.row != focus.row || at.col != focus.col) return;
  if (GetEditorKind(focus.col) == kNoEditor) return;
  const QRect cell = GetCellRect(focus.row, focus.col);
  if (cell.isEmpty()) return;
  // A menu from an earlier click goes first; the QPointer is null if that menu has already deleted
  // itself, and deleting null does nothing.
  delete m_menu.data();
  m_menu = new QMenu(this);
  QAction* apply = m_menu->addAction(QStringLiteral("Apply to all"));
  apply->setData(kApplyToAllCommand);
  apply->setEnabled(true);
  connect(apply, &QAction::triggered, this, [this] { OnChooseValue(); });
  // deleteLater waits for the event loop, so the chosen action can still emit triggered after the
  // menu hides; the QPointer then reads null.
  connect(m_menu.data(), &QMenu::aboutToHide, m_menu.data(), &QObject::deleteLater);
  // At the cell: below its middle.
  m_menu->popup(mapToGlobal(QPoint(cell.center().x(), cell.bottom())));
}

void CCameraListGrid::OnChooseValue() {
  const CellID focus = GetFocusCell();
  if (!m_pOwner || !focus.IsValid() || focus.col < kQuality || focus.col > kCompression) return;
  const std::string text = GetItemText(focus.row, focus.col);
  const int cameras = std::min(m_pOwner->CameraCount(), GetRowCount() - 1);
  for (int r = 1; r <= cameras; ++r) SetItemText(r, focus.col, text);
  m_pOwner->OnAppliedToAll(focus.col);
  viewport()->update();
}
