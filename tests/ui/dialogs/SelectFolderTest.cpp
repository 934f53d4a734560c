// The folder choice of the remote backup and the folder operations below it.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "support/TestUtil.h"
#include "ui/dialogs/DlgSelectFolder.h"
#include "ui/dialogs/FolderOps.h"

namespace fs = std::filesystem;

namespace {

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder) {
  // A directory iterator gives its entries in no fixed order, so the sort is what lets two
  // listings be compared with ==. Files, links and hidden names all count here, unlike in the
  // dialog's tree.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Message boxes answered with `answer` and recorded.
struct Boxes {
  // The handler holds a pointer to this object, so a Boxes must stay where it was built while its
  // handler is installed.
  explicit Boxes(int a = plat::IDOK) : answer(a) {
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      shown.push_back(r);
      return answer;
    });
  }
  // The handler goes first, since it would otherwise write to members that no longer exist.
  ~Boxes() { plat::SetMessageBoxHandler(nullptr); }
  // Read anew for each box, so a test can change the answer between two commands.
  int answer;
  std::vector<plat::MessageBoxRequest> shown;
};

// ---- folder operations ------------------------------------------------------------

TEST(FolderOps, NamesShownAndHidden) {
  // For a hidden name the shown text is left empty and not compared.
  struct Case {
    const char* name;
    const char* shown;
    bool hidden;
  };
  // A name all in capitals is shown with just its first letter large, "DAY 1" as "Day 1", while
  // "Backup" and "x" stay as they are. Hidden names match as a whole and without regard to case:
  // "PROGRAM FILES" is hidden, "Program Files Data" is not.
  for (const Case& c : {Case{"RECORDS", "Records", false}, Case{"Backup", "Backup", false},
                        Case{"DAY 1", "Day 1", false}, Case{"x", "x", false}, Case{"Program Files", "", true},
                        Case{"PROGRAM FILES", "", true}, Case{"Program Files Data", "Program Files Data", false},
                        Case{"windows", "", true}, Case{"__dvr_data", "", true}, Case{"__MDFiles", "", true},
                        Case{"VideoClip", "", true}, Case{"Recycled", "", true}}) {
    EXPECT_EQ(folderops::IsHiddenName(c.name), c.hidden) << c.name;
    if (!c.hidden) {
      EXPECT_EQ(folderops::DisplayName(c.name), c.shown) << c.name;
    }
  }
  // One or two dots name the folder itself and its parent, so they are refused, while three dots
  // are an ordinary name. A slash would reach into another folder.
  for (const char* bad : {"", ".", "..", "a/b", "/", "tab\tname"}) EXPECT_FALSE(folderops::ValidFolderName(bad)) << bad;
  for (const char* good : {"Day 2", "...", ".x", "Ärger"}) EXPECT_TRUE(folderops::ValidFolderName(good)) << good;
  // One byte more than the 255 that common file systems allow for a name.
  EXPECT_FALSE(folderops::ValidFolderName(std::string(256, 'a')));
}

// The doomed tree holds a link to a folder, a link to a file and a link to nothing. A delete that
// walked through the first would take precious.txt with it.
TEST(FolderOps, DeleteRemovesLinksNeverWhatTheyPointTo) {
  testutil::TempDir tmp;
  const fs::path root = tmp.path();
  fs::create_directories(root / "outside/keep");
  testutil::WriteText((root / "outside/keep/precious.txt").string(), "keep me");
  fs::create_directories(root / "doomed/a/b");
  testutil::WriteText((root / "doomed/a/b/f.txt").string(), "x");
  fs::create_symlink(root / "outside", root / "doomed/a/link-to-dir");
  fs::create_symlink(root / "outside/keep/precious.txt", root / "doomed/link-to-file");
  // An existence check follows links and reports this one as missing. A delete relying on such a
  // check would leave the link behind, and the folder around it could not be removed.
  fs::create_symlink(root / "nowhere", root / "doomed/dangling");
  std::vector<std::string> failed;
  EXPECT_TRUE(folderops::DeleteTree((root / "doomed").string(), &failed));
  EXPECT_TRUE(failed.empty());
  EXPECT_FALSE(fs::exists(root / "doomed"));
  EXPECT_EQ(testutil::ReadText((root / "outside/keep/precious.txt").string()), "keep me");
  // A link in the folder's own place goes as a link.
  fs::create_symlink(root / "outside", root / "alias");
  EXPECT_TRUE(folderops::DeleteTree((root / "alias").string(), &failed));
  EXPECT_TRUE(fs::exists(root / "outside/keep/precious.txt"));
  // Nothing there: a failure with its reason.
  EXPECT_FALSE(folderops::DeleteTree((root / "gone").string(), &failed));
  // The same vector went through all three calls, and its single entry belongs to the failed one.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("gone"), std::string::npos);
}

// The target "empty" has no contents on purpose: a plain POSIX rename replaces an empty folder
// without an error, so only a check beforehand makes this call fail.
TEST(FolderOps, RenameNeverReplacesAnExistingFolder) {
  testutil::TempDir tmp;
  fs::create_directories(fs::path(tmp.path()) / "old/inner");
  fs::create_directories(fs::path(tmp.path()) / "empty");
  std::string error;
  EXPECT_FALSE(folderops::RenameFolder(tmp.path(), "old", "empty", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::exists(fs::path(tmp.path()) / "old/inner"));
  EXPECT_TRUE(folderops::RenameFolder(tmp.path(), "old", "new", &error));
  EXPECT_FALSE(fs::exists(fs::path(tmp.path()) / "old"));
  EXPECT_TRUE(fs::exists(fs::path(tmp.path()) / "new/inner"));
  // Creating a folder that already exists is no error for the standard library, so MakeFolder has
  // to report this case itself.
  EXPECT_FALSE(folderops::MakeFolder(tmp.path(), "new", &error));
  EXPECT_FALSE(folderops::MakeFolder(tmp.path(), "..", &error));
}

// ---- the folder dialog ----------------------------------------------------------

class SelectFolder : public ::testing::Test {
 protected:
  // The names cover the listing's cases: hidden by list, hidden by a leading dot, all in capitals,
  // and one that merely begins like a hidden name.
  void SetUp() override {
    root = tmp.path();
    for (const char* d : {"Backup/Day1/Cam01", "Backup/Day3", "RECORDS", "Program Files", "Program Files Data",
                          ".hidden", "windows", "__DVR_DATA", "Archive 2031"})
      fs::create_directories(fs::path(root) / d);
    testutil::WriteText(root + "/notes.txt", "not a folder");
    // A link to a folder is expected in the tree like a folder, under its own name.
    fs::create_symlink(fs::path(root) / "Backup", fs::path(root) / "linked");
  }

  // The test's root is passed as the single root, which keeps the machine's real volumes out of
  // the tree. OnInitDialog is called by hand before the dialog is shown, and the caller owns the
  // result.
  std::unique_ptr<CDlgSelectFolder> Open(const std::string& path = "") {
    auto dlg = std::make_unique<CDlgSelectFolder>(path, nullptr, std::vector<std::string>{root});
    dlg->OnInitDialog();
    dlg->show();
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->activateWindow();
    QApplication::setActiveWindow(dlg.get());
    return dlg;
  }

  // The path is relative to the root, and an empty one gives the root's own item. Tests look items
  // up again after a delete instead of keeping old pointers.
  QTreeWidgetItem* Item(CDlgSelectFolder& dlg, const std::string& rel) {
    return dlg.FindItem(rel.empty() ? root : root + "/" + rel);
  }

  // Types a name into the open editor and presses a key.
  static void Type(CDlgSelectFolder& dlg, const std::string& text, Qt::Key key = Qt::Key_Return) {
    // The editor may open only after some events have run, also when a refused name starts the
    // editing again. A failure here leaves this helper but not the test that called it.
    ASSERT_TRUE(testutil::WaitFor([&] { return dlg.NameEditor() != nullptr && dlg.NameEditor()->isVisible(); }));
    QLineEdit* e = dlg.NameEditor();
    // With everything selected the typed text replaces the offered name. An empty text needs
    // Backspace, since typing no keys would leave the old name in place.
    e->selectAll();
    if (text.empty())
      QTest::keyClick(e, Qt::Key_Backspace);
    else
      QTest::keyClicks(e, QString::fromStdString(text));
    QTest::keyClick(e, key);
    // The second pass gives events queued during the first one their turn.
    QApplication::processEvents();
    QApplication::processEvents();
  }

  testutil::TempDir tmp;
  std::string root;
};

TEST_F(SelectFolder, ListsFoldersOnlyWithoutHiddenOnesAndPreselectsThePath) {
  auto dlg = Open(root + "/backup/Day1");  // found without regard to case
  QTreeWidgetItem* top = Item(*dlg, "");
  ASSERT_NE(top, nullptr);
  // The order ignores case, or "linked" would come last. The file, the dot folder and the three
  // names on the hidden list are missing, and RECORDS appears as "Records".
  EXPECT_EQ(dlg->ChildTexts(top),
            (std::vector<std::string>{"Archive 2031", "Backup", "linked", "Program Files Data", "Records"}));
  QTreeWidgetItem* day1 = Item(*dlg, "Backup/Day1");
  ASSERT_NE(day1, nullptr);
  EXPECT_EQ(dlg->Tree()->currentItem(), day1);
  EXPECT_TRUE(dlg->OkButton()->isEnabled());
  // Sub-folders are listed on the first expansion.
  EXPECT_EQ(day1->childCount(), 0);
  // Before this the item has no children although Cam01 is on disk; expanding it makes the dialog
  // read the folder.
  day1->setExpanded(true);
  EXPECT_EQ(dlg->ChildTexts(day1), std::vector<std::string>{"Cam01"});
  // The root (a volume) cannot be confirmed.
  dlg->Tree()->setCurrentItem(top);
  EXPECT_FALSE(dlg->OkButton()->isEnabled());
  // OnOK at the end takes the current item, so the selection must leave the root again.
  dlg->Tree()->setCurrentItem(day1);
  // Escape never closes the dialog.
  QTest::keyClick(dlg->Tree(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(dlg->isVisible());
  // A shown name differs from the one on disk; the path keeps the real one.
  EXPECT_EQ(dlg->PathOf(Item(*dlg, "RECORDS")), root + "/RECORDS");

  // The context menu, open, for the eye.
  QRect r = dlg->Tree()->visualItemRect(day1);
  QMenu* menu = dlg->ContextMenu();
  // popup returns at once, where exec would wait for a choice and block the test.
  menu->popup(dlg->Tree()->viewport()->mapToGlobal(r.center()));
  QApplication::processEvents();
  QImage shot = dlg->grab().toImage();
  QPainter p(&shot);
  // The menu is a window of its own and is missing from the dialog's picture, so it is painted in
  // at its place, converted from screen to dialog coordinates.
  p.drawImage(dlg->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab().toImage());
  p.end();
  shot.save(QString::fromStdString(testutil::OutputDir() + "/dlg-select-folder.png"));
  menu->hide();

  dlg->OnOK();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  // The result ends in a slash and has the spelling on disk, although the dialog was opened with
  // "backup".
  EXPECT_EQ(dlg->GetFolder(), root + "/Backup/Day1/");
}

TEST_F(SelectFolder, MakeAndRenameOnDiskWithBadNamesTypedAgain) {
  Boxes boxes;
  auto dlg = Open(root + "/Backup");
  QTreeWidgetItem* backup = Item(*dlg, "Backup");
  ASSERT_NE(backup, nullptr);

  // Make: bad names and a sibling's name start the editing again.
  dlg->OnCommand(CDlgSelectFolder::kMakeCommand, backup);
  ASSERT_TRUE(dlg->Editing());
  EXPECT_EQ(dlg->EditingItem()->text(0), CDlgSelectFolder::kNewFolderName);
  // Taken while the new item is already being edited, so it also serves to show that nothing
  // reaches the disk before a name is accepted.
  const std::vector<std::string> before = Entries(root + "/Backup");
  // The first four break the rules for names; "Day1" is valid but taken by a sibling.
  for (const char* bad : {"", ".", "..", "a/b", "Day1"}) {
    Type(*dlg, bad);
    EXPECT_TRUE(dlg->Editing()) << bad;
    EXPECT_EQ(Entries(root + "/Backup"), before) << bad;
  }
  // No new command is needed, because the last refusal left the editor open.
  Type(*dlg, "Day2");
  EXPECT_FALSE(dlg->Editing());
  EXPECT_TRUE(fs::is_directory(fs::path(root) / "Backup/Day2"));
  EXPECT_EQ(dlg->ChildTexts(backup), (std::vector<std::string>{"Day1", "Day2", "Day3"}));
  EXPECT_EQ(dlg->PathOf(dlg->Tree()->currentItem()), root + "/Backup/Day2");

  // Escape during a make: no folder, no item.
  dlg->OnCommand(CDlgSelectFolder::kMakeCommand, backup);
  Type(*dlg, "Unwanted", Qt::Key_Escape);
  EXPECT_FALSE(dlg->Editing());
  EXPECT_FALSE(fs::exists(fs::path(root) / "Backup/Unwanted"));
  EXPECT_EQ(dlg->ChildTexts(backup), (std::vector<std::string>{"Day1", "Day2", "Day3"}));

  // Rename: a sibling's name is typed again, then the folder moves.
  QTreeWidgetItem* day2 = Item(*dlg, "Backup/Day2");
  dlg->OnCommand(CDlgSelectFolder::kRenameCommand, day2);
  Type(*dlg, "Day3");
  EXPECT_TRUE(dlg->Editing());
  Type(*dlg, "Week 1");
  EXPECT_FALSE(dlg->Editing());
  EXPECT_FALSE(fs::exists(fs::path(root) / "Backup/Day2"));
  EXPECT_TRUE(fs::is_directory(fs::path(root) / "Backup/Week 1"));
  EXPECT_EQ(dlg->ChildTexts(backup), (std::vector<std::string>{"Day1", "Day3", "Week 1"}));
  // Folders below a renamed one follow it.
  QTreeWidgetItem* day1 = Item(*dlg, "Backup/Day1");
  // Expanding first puts Cam01 into the tree under the old path, so finding it below Monday shows
  // that its path followed the rename.
  day1->setExpanded(true);
  dlg->OnCommand(CDlgSelectFolder::kRenameCommand, day1);
  Type(*dlg, "Monday");
  ASSERT_NE(Item(*dlg, "Backup/Monday/Cam01"), nullptr);
  EXPECT_TRUE(fs::is_directory(fs::path(root) / "Backup/Monday/Cam01"));
  // Refused names lead back to the editor without a message box.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SelectFolder, AFailedMakeOrRenameSaysSoAndLeavesTheTree) {
  Boxes boxes;
  auto dlg = Open(root + "/Backup/Day3");
  QTreeWidgetItem* day3 = Item(*dlg, "Backup/Day3");
  ASSERT_NE(day3, nullptr);
  // The folder goes behind the dialog's back.
  fs::remove_all(fs::path(root) / "Backup/Day3");
  // The item outlives its folder, so the command still opens the editor and the failure comes when
  // the name is put on disk.
  dlg->OnCommand(CDlgSelectFolder::kMakeCommand, day3);
  Type(*dlg, "Inside");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Client");
  EXPECT_NE(boxes.shown[0].text.find("The folder could not be made:"), std::string::npos);
  EXPECT_NE(boxes.shown[0].text.find("Day3/Inside"), std::string::npos);
  // A failure on disk ends the editing, unlike a bad name, and the provisional item is gone again.
  EXPECT_FALSE(dlg->Editing());
  EXPECT_EQ(day3->childCount(), 0);

  dlg->OnCommand(CDlgSelectFolder::kRenameCommand, day3);
  Type(*dlg, "Day4");
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[1].text.find("The folder could not be renamed:"), std::string::npos);
  EXPECT_EQ(day3->text(0), "Day3");
  EXPECT_EQ(dlg->PathOf(day3), root + "/Backup/Day3");
}

TEST_F(SelectFolder, DeleteAsksThenRemovesTheFolderWithItsContentsButNotLinkTargets) {
  fs::create_directories(fs::path(root) / "Backup/Day1/Cam01/clips");
  testutil::WriteText(root + "/Backup/Day1/Cam01/clips/0001.ddf", "data");
  fs::create_symlink(fs::path(root) / "RECORDS", fs::path(root) / "Backup/Day1/records-link");
  testutil::WriteText(root + "/RECORDS/keep.ddf", "keep");
  // The first delete is cancelled, which must leave both the disk and the item as they were.
  Boxes boxes(plat::IDCANCEL);
  auto dlg = Open(root + "/Backup/Day1");
  QTreeWidgetItem* day1 = Item(*dlg, "Backup/Day1");
  ASSERT_NE(day1, nullptr);
  dlg->OnCommand(CDlgSelectFolder::kDeleteCommand, day1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Do you want to delete this folder, \n" + root + "/Backup/Day1?");
  EXPECT_EQ(boxes.shown[0].caption, "Client");
  // The low four bits of the flags hold the set of buttons; icon and default button lie above
  // them.
  EXPECT_EQ(boxes.shown[0].flags & 0xF, plat::MB_OKCANCEL);
  EXPECT_TRUE(fs::exists(fs::path(root) / "Backup/Day1/Cam01/clips/0001.ddf"));

  boxes.answer = plat::IDOK;
  dlg->OnCommand(CDlgSelectFolder::kDeleteCommand, day1);
  EXPECT_FALSE(fs::exists(fs::path(root) / "Backup/Day1"));
  EXPECT_EQ(testutil::ReadText(root + "/RECORDS/keep.ddf"), "keep");
  QTreeWidgetItem* backup = Item(*dlg, "Backup");
  // The selection moves to the parent of the deleted folder.
  EXPECT_EQ(dlg->Tree()->currentItem(), backup);
  EXPECT_EQ(dlg->ChildTexts(backup), std::vector<std::string>{"Day3"});
  EXPECT_EQ(boxes.shown.size(), 2u);
  // The root itself is never deleted.
  dlg->OnCommand(CDlgSelectFolder::kDeleteCommand, Item(*dlg, ""));
  // The count stays at two: the command on the root does not even ask.
  EXPECT_EQ(boxes.shown.size(), 2u);

  dlg->OnCancel();
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_EQ(dlg->GetFolder(), "");
}

TEST_F(SelectFolder, TheMachinesVolumesAndHomeAreTheDefaultRoots) {
  const std::vector<std::string> roots = CDlgSelectFolder::DefaultRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_NE(std::find(roots.begin(), roots.end(), QDir::homePath().toStdString()), roots.end());
  for (const std::string& r : roots) EXPECT_TRUE(fs::is_directory(r)) << r;
  // The program's own folder is never listed.
  testutil::TempDir prog;
  fs::create_directories(fs::path(prog.path()) / "bin");
  fs::create_directories(fs::path(prog.path()) / "data");
  plat::SetProgramFolder(prog.path() + "/bin");
  CDlgSelectFolder dlg(prog.path(), nullptr, {prog.path()});
  dlg.OnInitDialog();
  dlg.ListChildren(dlg.FindItem(prog.path()));
  // The program folder is a global setting, so it is reset before the check and does not reach
  // later tests.
  plat::SetProgramFolder("");
  EXPECT_EQ(dlg.ChildTexts(dlg.FindItem(prog.path())), std::vector<std::string>{"data"});
}

}  // namespace
