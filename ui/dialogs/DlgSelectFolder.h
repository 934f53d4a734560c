// The folder selection dialog of the remote backup: a tree of the machine's
// volumes (each mounted, writable volume's root and the user's home) and
// their folders, expanded on demand, in which the user may also make, delete
// and rename folders through a context menu. System folders and the
// product's own folders are not listed.
//
// Use: CDlgSelectFolder dlg(pathToPreselect); if (dlg.DoModal() == IDOK)
// folder = dlg.GetFolder();  (a full path ending with '/').
#pragma once
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/wnd/Wnd.h"

class QLineEdit;
class FolderTreeWidget;
class FolderNameDelegate;

class CDlgSelectFolder : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 372;
  static constexpr UINT kTreeId = 7086;
  static constexpr UINT kMenuId = 461;
  static constexpr UINT kMakeCommand = 32777;
  static constexpr UINT kDeleteCommand = 32778;
  static constexpr UINT kRenameCommand = 32779;
  static constexpr const char* kNewFolderName = "New Directory";

  // path: the folder to preselect (empty: none). roots: the tree's top
  // items; empty takes DefaultRoots().
  explicit CDlgSelectFolder(const std::string& path = std::string(), QWidget* parent = nullptr,
                            std::vector<std::string> roots = {});
  ~CDlgSelectFolder() override;

  // Every mounted volume that can be written, by its root, and the home folder.
  static std::vector<std::string> DefaultRoots();

  // The tree's top items and the walk to the preselected folder.
  BOOL OnInitDialog();
  // IDOK or IDCANCEL.
  int DoModal();
  // The folder chosen with OK, ending with '/'; empty after Cancel.
  std::string GetFolder() const;
  // The path of the item selected when the dialog closed.
  const std::string& ChosenPath() const { return m_strPath; }

  // ---- the tree ----
  QTreeWidget* Tree();
  // The item of a path shown in the tree (null when not shown).
  QTreeWidgetItem* FindItem(const std::string& path) const;
  std::string PathOf(const QTreeWidgetItem* item) const;
  bool IsRoot(const QTreeWidgetItem* item) const;
  // Lists the item's sub-folders once (its first expansion).
  void ListChildren(QTreeWidgetItem* item);
  // The item's children as shown.
  std::vector<std::string> ChildTexts(const QTreeWidgetItem* item) const;
  QPushButton* OkButton() { return m_pOk; }

  // ---- the context menu and its commands (on the given item) ----
  QMenu* ContextMenu() { return &m_Menu; }
  void OnCommand(UINT command, QTreeWidgetItem* item);
  void OnMake(QTreeWidgetItem* item);
  void OnDelete(QTreeWidgetItem* item);
  void OnRename(QTreeWidgetItem* item);

  // ---- label editing ----
  bool Editing() const { return m_pEditing != nullptr; }
  QTreeWidgetItem* EditingItem() const { return m_pEditing; }
  // The open editor of the name (null when none).
  QLineEdit* NameEditor() const;
  // The end of an edit with the typed text (cancelled: Escape). False when
  // the name is refused: editing starts again on the item.
  bool OnEndLabelEdit(QTreeWidgetItem* item, const std::string& text, bool cancelled);

  void OnOK();
  void OnCancel();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class FolderNameDelegate;
  enum class EditKind { kNone, kMake, kRename };
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const std::string& name);
  void PlaceSorted(QTreeWidgetItem* item);
  void StartEdit(QTreeWidgetItem* item);
  void RestartEdit(QTreeWidgetItem* item);
  void OnSelectionChanged();
  void OnContextMenu(const QPoint& pos);
  std::string Text(const char* key, const char* def) const;

  std::vector<std::string> m_Roots;
  std::string m_strPath;
  bool m_bConfirmed = false;
  FolderTreeWidget* m_pTree = nullptr;
  FolderNameDelegate* m_pDelegate = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  QMenu m_Menu;
  QIcon m_FolderIcon;
  QIcon m_RootIcon;
  QTreeWidgetItem* m_pEditing = nullptr;
  EditKind m_Edit = EditKind::kNone;
  bool m_bLabelEditAllowed = false;
};
