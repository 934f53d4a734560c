/*
 * Lets the user pick a folder from a tree that is read from disk one level at a time, and make,
 * rename or delete folders in it. Each item keeps its name on disk in kNameRole, and PathOf joins
 * these names from the root down, so no item stores a full path. A name edit runs from StartEdit
 * through the delegate to OnEndLabelEdit, with m_pEditing marking the item for as long as it
 * lasts; other commands and OK are refused meanwhile. GetFolder gives a result only after OK.
 */
#include "ui/dialogs/DlgSelectFolder.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTimer>
#include <sys/stat.h>

#include <algorithm>
#include <strings.h>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "ui/dialogs/DialogText.h"
#include "ui/dialogs/FolderOps.h"
#include "ui/frame/DlgStyle.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr int kNameRole = Qt::UserRole;        // the name on disk (a root: its path)
constexpr int kListedRole = Qt::UserRole + 1;  // the sub-folders were listed
constexpr UINT kImageBitmap = 203;
constexpr int kImageWidth = 17;

// Empty components are dropped, so doubled and trailing separators do not matter: "/mnt//a/" gives
// "mnt" and "a", and "/" gives no component at all.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The components of path below root, or false when path does not lie there.
bool Below(const std::string& root, const std::string& path, std::vector<std::string>* rest) {
  // Whole components are compared, not characters, so "/mnt/ab" does not lie below "/mnt/a". The
  // root "/" has no components and therefore matches any path; a path equal to the root succeeds
  // with an empty rest.
  const std::vector<std::string> r = SplitPath(root);
  const std::vector<std::string> p = SplitPath(path);
  if (p.size() < r.size() || !std::equal(r.begin(), r.end(), p.begin())) return false;
  rest->assign(p.begin() + static_cast<std::ptrdiff_t>(r.size()), p.end());
  return true;
}

// Cuts one 17-pixel picture out of the strip and makes its white pixels transparent. Index 1 needs
// a strip at least 34 pixels wide; a narrower one, or an image that failed to load, gives an empty
// icon.
QIcon IconAt(const QImage& strip, int index) {
  if (strip.width() < (index + 1) * kImageWidth) return QIcon();
  QPixmap pm = QPixmap::fromImage(strip.copy(index * kImageWidth, 0, kImageWidth, strip.height()));
  pm.setMask(pm.createMaskFromColor(Qt::white));
  return QIcon(pm);
}

}  // namespace

// The tree, with its items reachable from model indices.
class FolderTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  QTreeWidgetItem* Item(const QModelIndex& index) const { return itemFromIndex(index); }
};

// The name editor: it starts with the name on disk and hands the typed text
// to the dialog once the editor has closed.
class FolderNameDelegate : public QStyledItemDelegate {
 public:
  explicit FolderNameDelegate(CDlgSelectFolder* dlg) : QStyledItemDelegate(dlg), m_dlg(dlg) {
    // Qt commits the text through setModelData before it closes the editor, and on Escape it
    // closes without a commit. An unset m_bCommitted therefore means cancelled. Both fields are
    // copied and reset here so that nothing carries over into the next edit.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, EndEditHint) {
      const bool cancelled = !m_bCommitted;
      const std::string text = m_strText;
      m_bCommitted = false;
      m_strText.clear();
      QPointer<CDlgSelectFolder> dlg(m_dlg);
      QTreeWidgetItem* item = m_dlg->m_pEditing;
      // After Qt has finished with the editor.
      QTimer::singleShot(0, m_dlg, [dlg, item, text, cancelled] {
        // By now the edit may have ended in another way and the item may be deleted. The pointer
        // is only compared with m_pEditing until that match shows that it is still the item being
        // edited.
        if (dlg && item && dlg->m_pEditing == item) dlg->OnEndLabelEdit(item, text, cancelled);
      });
    });
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    m_pEditor = qobject_cast<QLineEdit*>(w);
    m_bCommitted = false;
    return w;
  }
  // The shown text comes from DisplayName and may differ from the real name, so the editor takes
  // kNameRole. All of it is selected, so typing replaces it.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      e->setText(index.data(kNameRole).toString());
      e->selectAll();
    }
  }
  // The model is left alone on purpose: the item may take the new name only after OnEndLabelEdit
  // has checked it and changed the folder on disk.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      m_strText = e->text().toStdString();
      m_bCommitted = true;
    }
  }
  QLineEdit* Editor() const { return m_pEditor; }

 private:
  CDlgSelectFolder* m_dlg;
  mutable QPointer<QLineEdit> m_pEditor;
  mutable bool m_bCommitted = false;
  mutable std::string m_strText;
};

CDlgSelectFolder::CDlgSelectFolder(const std::string& path, QWidget* parent, std::vector<std::string> roots)
    : plat::CDialogWnd(parent), m_Roots(std::move(roots)), m_strPath(path) {
  setWindowTitle("Select directory");
  framestyle::ApplyDialogLook(this);
  m_pTree = new FolderTreeWidget(this);
  m_pTree->setObjectName("tree");
  m_pTree->setHeaderHidden(true);
  m_pTree->setColumnCount(1);
  // With no triggers, a click or key in the tree cannot open an editor. Edits start through
  // StartEdit, which sets m_pEditing first.
  m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
  m_pTree->setUniformRowHeights(true);
  m_pDelegate = new FolderNameDelegate(this);
  m_pTree->setItemDelegate(m_pDelegate);
  m_pOk = new QPushButton("OK", this);
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton("Cancel", this);
  m_pCancel->setAutoDefault(false);
  m_pTree->setGeometry(12, 12, 376, 330);
  m_pOk->setGeometry(178, 352, 100, 30);
  m_pCancel->setGeometry(288, 352, 100, 30);
  setFixedSize(400, 394);

  const QImage strip = LoadResourceBitmap(kImageBitmap);
  m_FolderIcon = IconAt(strip, 0);
  m_RootIcon = IconAt(strip, 1);

  m_Menu.setObjectName("DlgDirectory");
  m_Menu.addAction("Make")->setData(kMakeCommand);
  m_Menu.addAction("Delete")->setData(kDeleteCommand);
  m_Menu.addAction("Rename")->setData(kRenameCommand);

  // A folder is read when it is first expanded; kListedRole keeps later expansions from reading it
  // again and adding its children twice.
  connect(m_pTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (!item->data(0, kListedRole).toBool()) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      ListChildren(item);
      QApplication::restoreOverrideCursor();
    }
    // The expanded folder becomes the current one, except during a name edit, where the current
    // item must stay on the row being edited.
    if (m_pTree->currentItem() != item && !m_pEditing) m_pTree->setCurrentItem(item);
  });
  connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
  connect(m_pTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { OnContextMenu(pos); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Emptying the tree can change the current item and so call OnSelectionChanged. Done here, that
// still finds the dialog's members alive, which it would not once the base class deletes the child
// widgets.
CDlgSelectFolder::~CDlgSelectFolder() { m_pTree->clear(); }

// Offers the writable mounted volumes, sorted and without duplicates, then the home folder. Home
// is added after the sort and so stands last, unless it is a mount point itself and already in the
// list.
std::vector<std::string> CDlgSelectFolder::DefaultRoots() {
  std::vector<std::string> roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || v.isReadOnly()) continue;
    const QString root = v.rootPath();
    if (!QFileInfo(root).isDir()) continue;  // a single file mounted in place
    const std::string r = root.toStdString();
    if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
  }
  std::sort(roots.begin(), roots.end());
  const std::string home = QDir::homePath().toStdString();
  if (!home.empty() && std::find(roots.begin(), roots.end(), home) == roots.end()) roots.push_back(home);
  return roots;
}

std::string CDlgSelectFolder::Text(const char* key, const char* def) const { return DialogText("MESSAGE", key, def); }

QTreeWidget* CDlgSelectFolder::Tree() { return m_pTree; }

bool CDlgSelectFolder::IsRoot(const QTreeWidgetItem* item) const { return item && !item->parent(); }

// Climbs to the root by recursion and joins the names on the way back. A renamed folder thus
// changes the paths of its whole subtree without any of those items being touched. A null item
// gives an empty string.
std::string CDlgSelectFolder::PathOf(const QTreeWidgetItem* item) const {
  if (!item) return std::string();
  const std::string name = item->data(0, kNameRole).toString().toStdString();
  if (!item->parent()) return name;
  return folderops::Join(PathOf(item->parent()), name);
}

// Searches only the items already in the tree and reads nothing from disk, so a folder whose
// parent was not listed yet is not found.
QTreeWidgetItem* CDlgSelectFolder::FindItem(const std::string& path) const {
  std::vector<QTreeWidgetItem*> stack;
  for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) stack.push_back(m_pTree->topLevelItem(i));
  while (!stack.empty()) {
    QTreeWidgetItem* it = stack.back();
    stack.pop_back();
    if (PathOf(it) == path) return it;
    for (int i = 0; i < it->childCount(); ++i) stack.push_back(it->child(i));
  }
  return nullptr;
}

std::vector<std::string> CDlgSelectFolder::ChildTexts(const QTreeWidgetItem* item) const {
  std::vector<std::string> out;
  if (!item) return out;
  for (int i = 0; i < item->childCount(); ++i) out.push_back(item->child(i)->text(0).toStdString());
  return out;
}

// A null parent makes a root, which shows its full path. The expander is shown before anyone knows
// whether there are sub-folders, which saves reading each folder in advance. The item is not
// editable; StartEdit grants that for the length of one edit.
QTreeWidgetItem* CDlgSelectFolder::AddItem(QTreeWidgetItem* parent, const std::string& name) {
  auto* item = new QTreeWidgetItem();
  item->setData(0, kNameRole, QString::fromStdString(name));
  item->setText(0, QString::fromStdString(parent ? folderops::DisplayName(name) : name));
  item->setIcon(0, parent ? m_FolderIcon : m_RootIcon);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (parent) {
    parent->addChild(item);
    PlaceSorted(item);
  } else {
    m_pTree->addTopLevelItem(item);
  }
  return item;
}

// Takes the item out and puts it back in its place by shown name, ignoring case: "Music" among
// "alpha", "beta" and "video" goes to index 2. Equal names are passed over, so the item lands
// behind them. Taking it out loses its expanded and current state, hence both are saved and set
// again. Roots keep the order they were given in.
void CDlgSelectFolder::PlaceSorted(QTreeWidgetItem* item) {
  QTreeWidgetItem* parent = item->parent();
  if (!parent) return;
  const bool current = m_pTree->currentItem() == item;
  const bool expanded = item->isExpanded();
  parent->removeChild(item);
  const std::string text = item->text(0).toStdString();
  int at = 0;
  while (at < parent->childCount() && strcasecmp(parent->child(at)->text(0).toStdString().c_str(), text.c_str()) <= 0)
    ++at;
  parent->insertChild(at, item);
  item->setExpanded(expanded);
  if (current) m_pTree->setCurrentItem(item);
}

// The listed mark is set before the read, so a folder without sub-folders is not read again at
// each expansion. Such a folder also loses its expander.
void CDlgSelectFolder::ListChildren(QTreeWidgetItem* item) {
  if (!item || item->data(0, kListedRole).toBool()) return;
  item->setData(0, kListedRole, true);
  folderops::ListOptions options;
  options.hiddenPaths.push_back(plat::ProgramFolder());
  for (const std::string& name : folderops::ListSubfolders(PathOf(item), options)) AddItem(item, name);
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

BOOL CDlgSelectFolder::OnInitDialog() {
  m_pTree->clear();
  if (m_Roots.empty()) m_Roots = DefaultRoots();
  for (const std::string& root : m_Roots) AddItem(nullptr, root);
  // The walk to the preselected folder, from the root it lies under.
  QTreeWidgetItem* best = nullptr;
  std::vector<std::string> rest;
  size_t bestDepth = 0;
  for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* root = m_pTree->topLevelItem(i);
    std::vector<std::string> below;
    const size_t depth = SplitPath(PathOf(root)).size();
    // The deepest matching root wins. For "/home/u/docs" with the roots "/" (depth 0) and
    // "/home/u" (depth 2), the second is taken and only "docs" is left to walk. The test for no
    // root yet is needed because "/" has depth 0 and could not pass the comparison with bestDepth.
    if (!m_strPath.empty() && Below(PathOf(root), m_strPath, &below) && (!best || depth > bestDepth)) {
      best = root;
      bestDepth = depth;
      rest = below;
    }
  }
  QTreeWidgetItem* cur = best;
  // Each level is listed before it is searched. An exact name is preferred and one that differs
  // only in case is the fallback, so with both "Data" and "data" present the right one is found.
  // When a component is missing, the walk stops and the last folder found is selected. Without a
  // matching root, rest is empty and cur is not used.
  for (const std::string& part : rest) {
    ListChildren(cur);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < cur->childCount() && !next; ++i)
      if (cur->child(i)->data(0, kNameRole).toString().toStdString() == part) next = cur->child(i);
    for (int i = 0; i < cur->childCount() && !next; ++i)
      if (strcasecmp(cur->child(i)->data(0, kNameRole).toString().toStdString().c_str(), part.c_str()) == 0)
        next = cur->child(i);
    if (!next) break;
    cur->setExpanded(true);
    cur = next;
  }
  if (cur) {
    m_pTree->setCurrentItem(cur);
    m_pTree->scrollToItem(cur);
  }
  OnSelectionChanged();
  return TRUE;
}

int CDlgSelectFolder::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

// Adds the closing slash only where it is missing: "/mnt/a" becomes "/mnt/a/". After Cancel the
// result is empty, although m_strPath still holds a folder.
std::string CDlgSelectFolder::GetFolder() const {
  if (!m_bConfirmed || m_strPath.empty()) return std::string();
  return m_strPath.back() == '/' ? m_strPath : m_strPath + "/";
}

// OK needs a sub-folder that exists: a root cannot be chosen, nor can the new item of a running
// Make, which has no folder on disk until its name is accepted.
void CDlgSelectFolder::OnSelectionChanged() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  m_pOk->setEnabled(item && !IsRoot(item) && item != (m_Edit == EditKind::kMake ? m_pEditing : nullptr));
}

void CDlgSelectFolder::OnContextMenu(const QPoint& pos) {
  QTreeWidgetItem* item = m_pTree->itemAt(pos);
  if (!item || m_pEditing) return;
  m_pTree->setCurrentItem(item);
  // The menu runs its own event loop, in which the dialog may be destroyed; self tells whether it
  // is still there afterwards.
  QPointer<CDlgSelectFolder> self(this);
  QAction* chosen = m_Menu.exec(m_pTree->viewport()->mapToGlobal(pos));
  if (self && chosen) OnCommand(chosen->data().toUInt(), item);
}

void CDlgSelectFolder::OnCommand(UINT command, QTreeWidgetItem* item) {
  if (!item || m_pEditing) return;
  switch (command) {
    case kMakeCommand:
      OnMake(item);
      break;
    case kDeleteCommand:
      OnDelete(item);
      break;
    case kRenameCommand:
      OnRename(item);
      break;
    default:
      break;
  }
}

void CDlgSelectFolder::OnMake(QTreeWidgetItem* item) {
  if (!item || m_pEditing) return;
  // The sub-folders are listed first, so the new name is checked against them.
  ListChildren(item);
  QTreeWidgetItem* added = AddItem(item, kNewFolderName);
  // The folder does not exist yet, so its item counts as listed and shows no expander; otherwise
  // expanding it would try to read it.
  added->setData(0, kListedRole, true);
  added->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  item->setExpanded(true);
  // Set before StartEdit, because making the item current there calls OnSelectionChanged, which
  // reads m_Edit to keep OK disabled.
  m_Edit = EditKind::kMake;
  StartEdit(added);
}

void CDlgSelectFolder::OnRename(QTreeWidgetItem* item) {
  if (!item || IsRoot(item) || m_pEditing) return;
  m_Edit = EditKind::kRename;
  StartEdit(item);
}

// The order matters: m_pEditing must be set before the item becomes current, for
// OnSelectionChanged and the expand handler, and Qt opens no editor on an item that lacks the
// editable flag.
void CDlgSelectFolder::StartEdit(QTreeWidgetItem* item) {
  m_bLabelEditAllowed = true;
  m_pEditing = item;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  m_pTree->setCurrentItem(item);
  m_pTree->scrollToItem(item);
  m_pTree->editItem(item, 0);
}

// Opens the editor again from the event loop, not from inside the handling of the refused name.
// m_pEditing and m_bLabelEditAllowed stay set, so the same edit goes on; the editor starts again
// with the name on disk, not with the refused text.
void CDlgSelectFolder::RestartEdit(QTreeWidgetItem* item) {
  QPointer<CDlgSelectFolder> self(this);
  QTimer::singleShot(0, this, [self, item] {
    if (self && self->m_pEditing == item) self->m_pTree->editItem(item, 0);
  });
}

QLineEdit* CDlgSelectFolder::NameEditor() const { return m_pEditing ? m_pDelegate->Editor() : nullptr; }

// Ends or continues the running edit. True means that it is over, be it by success, by cancelling
// or by a failure that was reported; false means that the call did not belong to the running edit,
// or that the name was refused and the editor opens again.
bool CDlgSelectFolder::OnEndLabelEdit(QTreeWidgetItem* item, const std::string& text, bool cancelled) {
  if (!item || item != m_pEditing || !m_bLabelEditAllowed) return false;
  const bool make = m_Edit == EditKind::kMake;
  QTreeWidgetItem* parent = item->parent();
  auto finish = [this, item] {
    m_pEditing = nullptr;
    m_Edit = EditKind::kNone;
    m_bLabelEditAllowed = false;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    OnSelectionChanged();
  };
  // Takes back the item of a Make that came to nothing. The parent becomes current before the item
  // is deleted, so the selection does not jump to some neighbour, and a parent left without
  // children loses its expander.
  auto dropNew = [this, item, parent] {
    m_pEditing = nullptr;
    m_Edit = EditKind::kNone;
    m_bLabelEditAllowed = false;
    if (parent) m_pTree->setCurrentItem(parent);
    delete item;
    if (parent && parent->childCount() == 0)
      parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    OnSelectionChanged();
  };
  if (cancelled) {
    if (make)
      dropNew();
    else
      finish();
    return true;
  }
  const std::string oldName = item->data(0, kNameRole).toString().toStdString();
  // An empty or impossible name, or one that a sibling (shown or not) has
  // already: the name is typed again.
  bool refused = !parent || !folderops::ValidFolderName(text);
  if (!refused) {
    for (int i = 0; i < parent->childCount() && !refused; ++i) {
      QTreeWidgetItem* sibling = parent->child(i);
      if (sibling != item && sibling->data(0, kNameRole).toString().toStdString() == text) refused = true;
    }
    struct stat st {};
    // The disk is asked as well, since files and folders left out of the tree also occupy names;
    // lstat even finds a link whose target is gone. A rename that keeps its name skips this, or it
    // would collide with itself. A Make is checked even when the offered name was left unchanged.
    if (!refused && (make || text != oldName) && lstat(folderops::Join(PathOf(parent), text).c_str(), &st) == 0)
      refused = true;
  }
  if (refused) {
    RestartEdit(item);
    return false;
  }
  const std::string parentPath = PathOf(parent);
  std::string error;
  // The disk is changed first and the item afterwards. A failed Make therefore removes its item,
  // while a failed rename only has to end the edit, because the item still carries the old name.
  if (make) {
    if (!folderops::MakeFolder(parentPath, text, &error)) {
      plat::MessageBox(this,
                       Text("FolderNotMade", "The folder could not be made:") + "\n" +
                           folderops::Join(parentPath, text) + "\n" + error,
                       "Client", plat::MB_OK | plat::MB_ICONEXCLAMATION);
      dropNew();
      return true;
    }
  } else if (text != oldName && !folderops::RenameFolder(parentPath, oldName, text, &error)) {
    plat::MessageBox(this,
                     Text("FolderNotRenamed", "The folder could not be renamed:") + "\n" +
                         folderops::Join(parentPath, oldName) + "\n" + error,
                     "Client", plat::MB_OK | plat::MB_ICONEXCLAMATION);
    finish();
    return true;
  }
  item->setData(0, kNameRole, QString::fromStdString(text));
  // The shown text must be set before PlaceSorted, which sorts by it. OK becomes available through
  // finish, the step that clears m_pEditing.
  item->setText(0, QString::fromStdString(folderops::DisplayName(text)));
  PlaceSorted(item);
  m_pTree->setCurrentItem(item);
  finish();
  return true;
}

void CDlgSelectFolder::OnDelete(QTreeWidgetItem* item) {
  if (!item || IsRoot(item) || m_pEditing) return;
  const std::string path = PathOf(item);
  const std::string question = Text("ExistFolder", "Do you want to delete this folder, ") + "\n" + path + "?";
  if (plat::MessageBox(this, question, "Client", plat::MB_OKCANCEL) != plat::IDOK) return;
  std::vector<std::string> failed;
  if (folderops::DeleteTree(path, &failed)) {
    QTreeWidgetItem* parent = item->parent();
    // The parent is made current while the item still exists, so that no deleted item is left as
    // the current one. The parent cannot be null, as roots were turned away above.
    m_pTree->setCurrentItem(parent);
    delete item;
    if (parent->childCount() == 0) parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    OnSelectionChanged();
    return;
  }
  std::string text = Text("FolderNotDeleted", "These could not be removed:");
  for (const std::string& f : failed) text += "\n" + f;
  plat::MessageBox(this, text, "Client", plat::MB_OK | plat::MB_ICONEXCLAMATION);
  // What is left is listed again.
  qDeleteAll(item->takeChildren());
  // Part of the tree may be gone, so the old children were dropped and the mark is cleared to have
  // the folder read afresh: at once when it is expanded, else at its next expansion.
  item->setData(0, kListedRole, false);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  if (item->isExpanded()) ListChildren(item);
}

// Checks for itself and does not rely on the button's state: during a rename the button can stay
// enabled, and this test is what holds OK back. The path is taken before clear(), which deletes
// the items it is built from.
void CDlgSelectFolder::OnOK() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  if (!item || IsRoot(item) || m_pEditing) return;
  m_strPath = PathOf(item);
  m_bConfirmed = true;
  m_pTree->clear();
  done(QDialog::Accepted);
}

// Keeps the current folder in m_strPath, so another DoModal would start there, while m_bConfirmed
// makes GetFolder return nothing. With m_pEditing cleared, an end of edit that is still queued
// finds no match and does nothing.
void CDlgSelectFolder::OnCancel() {
  m_strPath = PathOf(m_pTree->currentItem());
  m_bConfirmed = false;
  m_pEditing = nullptr;
  m_pTree->clear();
  done(QDialog::Rejected);
}

void CDlgSelectFolder::keyPressEvent(QKeyEvent* e) {
  // Escape never closes the dialog.
  if (e->key() == Qt::Key_Escape) {
    // Accepted and not handed to the base class, since QDialog answers Escape by rejecting the
    // dialog.
    e->accept();
    return;
  }
  plat::CDialogWnd::keyPressEvent(e);
}
