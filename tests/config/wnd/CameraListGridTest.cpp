// The grid stand-in and the camera list on it: fixed header cells, hidden
// rows, the in-place editors by column kind, the lists the camera list
// offers for a camera (in numeric order, up to the camera's ceiling), Escape,
// a picked value told to the owner, and "Apply to all" from the value menu
// at the cell (never on the fixed or read-only columns).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QtTest/QTest>

#include "config/wnd/CameraListGrid.h"
#include "config/wnd/InPlaceListBox.h"
#include "config/core/lx/LxSpeed.h"
#include "platform/wnd/GridCtrl.h"
#include "support/TestUtil.h"

namespace {

// Row means a grid row in the first test, but a zero-based camera number where FakePage fills it
// in.
struct Edit {
  int row, col;
  std::string text;
};

TEST(GridCtrl, FixedCellsHiddenRowsAndEditors) {
  plat::CGridCtrl grid;
  grid.resize(400, 200);
  grid.SetRowCount(4);
  grid.SetColumnCount(4);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(2);
  // Column 3 is left without a kind, which is what makes EditCell(1, 3) fail further down.
  grid.SetEditorKind(2, plat::CGridCtrl::kTextEditor);
  std::vector<Edit> edits;
  grid.SetEndEditHandler([&](int r, int c, const std::string& t) { edits.push_back({r, c, t}); });
  // The text encodes the position as row * 10 + column, so cell (3, 2) holds "32", the value
  // Escape has to leave behind.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) grid.SetItemText(r, c, std::to_string(r * 10 + c));
  // Height 0 hides the row without removing it, so row 3 keeps its number and its text.
  grid.SetRowHeight(2, 0);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  EXPECT_EQ(grid.GetRowHeight(2), 0);
  EXPECT_TRUE(grid.GetCellRect(2, 2).isEmpty()) << "a hidden row has no cell";
  EXPECT_FALSE(grid.EditCell(2, 2)) << "hidden";
  EXPECT_FALSE(grid.EditCell(0, 2)) << "header row";
  EXPECT_FALSE(grid.EditCell(1, 1)) << "fixed column";
  EXPECT_FALSE(grid.EditCell(1, 3)) << "kind 0";
  EXPECT_FALSE(grid.EditCell(1, 4)) << "outside";
  grid.SetFocusCell(0, 2);
  // The focus was never set before this, so a refused request must leave it invalid instead of
  // falling back to some nearby cell.
  EXPECT_FALSE(grid.GetFocusCell().IsValid()) << "fixed cells take no focus";

  // A click on a fixed cell selects nothing; the down key skips the hidden row.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.GetCellRect(1, 0).center() - grid.viewport()->pos());
  EXPECT_FALSE(grid.GetFocusCell().IsValid());
  grid.SetFocusCell(1, 2);
  QTest::keyClick(&grid, Qt::Key_Down);
  // One key press goes from row 1 to row 3, since row 2 between them has no height.
  EXPECT_EQ(grid.GetFocusCell().row, 3);

  // Kind 1: typed text ends with Enter; Escape keeps the cell.
  ASSERT_TRUE(grid.EditCell(1, 2));
  auto* edit = qobject_cast<QLineEdit*>(grid.Editor());
  ASSERT_NE(edit, nullptr);
  edit->setText("new");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(grid.GetItemText(1, 2), "new");
  ASSERT_TRUE(grid.EditCell(3, 2));
  edit = qobject_cast<QLineEdit*>(grid.Editor());
  ASSERT_NE(edit, nullptr);
  edit->setText("dropped");
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(grid.GetItemText(3, 2), "32");
  // Escape ends an edit too and calls the handler with the text the cell keeps, hence two entries:
  // "new" from Enter and the old "32" from Escape.
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].row, 1);
  EXPECT_EQ(edits[0].col, 2);
  EXPECT_EQ(edits[0].text, "new");
  EXPECT_EQ(edits[1].text, "32");
  EXPECT_EQ(grid.Editor(), nullptr);
}

// Camera c: the ceiling and frame size of the table below.
class FakePage : public ICameraListOwner {
 public:
  struct Cam {
    int ceiling;
    int width, height;
  };
  std::vector<Cam> cams;
  std::vector<Edit> edited;
  std::vector<int> applied;
  std::vector<Edit> taken;

  int CameraCount() const override { return static_cast<int>(cams.size()); }
  // at() throws on a number outside cams, so a grid row passed by mistake for a camera shows up
  // for the last row: 3 is no valid index among three cameras.
  int ListCeiling(int c) const override { return cams.at(static_cast<size_t>(c)).ceiling; }
  // The limit depends on the frame size as well as the ceiling: 352x232 gives 10 for ceiling 30
  // and 3 for ceiling 7, while 704x232 with ceiling 30 gives 5.
  int PreAlarmListLimit(int c) const override {
    const Cam& cam = cams.at(static_cast<size_t>(c));
    return LxPreAlarmLimit(cam.width, cam.height, cam.ceiling);
  }
  std::string NormalCompression() const override { return "Normal"; }
  std::string EnhancedCompression() const override { return "Enhanced"; }
  void OnCellEdited(int c, int col, const std::string& t) override { edited.push_back({c, col, t}); }
  void OnAppliedToAll(int col) override { applied.push_back(col); }
  void TakeCell(int c, int col, const std::string& t) override { taken.push_back({c, col, t}); }
};

// Builds a list of three cameras under one header row. The cameras differ in just one property
// from the first, ceiling or width, so a list made for the wrong camera has the wrong length.
class CameraList : public testing::Test {
 protected:
  void SetUp() override {
    page.cams = {{30, 352, 232}, {7, 352, 232}, {30, 704, 232}};
    grid.SetOwner(&page);
    grid.resize(830, 180);
    grid.SetRowCount(4);
    grid.SetColumnCount(CCameraListGrid::kColumns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(2);
    grid.SetCellColours(QColor(255, 255, 224), QColor(0, 0, 0));
    const int widths[] = {35, 115, 80, 80, 80, 80, 80, 80, 85, 85};
    for (int c = 0; c < CCameraListGrid::kColumns; ++c) {
      grid.SetColumnWidth(c, widths[c]);
      // The number and the name get no editor; columns 2 to 9 open a list.
      grid.SetEditorKind(c, c >= 2 ? plat::CGridCtrl::kListEditor : plat::CGridCtrl::kNoEditor);
    }
    grid.SetRowHeight(0, 27);
    for (int r = 1; r < 4; ++r) {
      grid.SetRowHeight(r, 20);
      grid.SetItemText(r, 0, std::to_string(r));
      grid.SetItemText(r, 1, "Camera" + std::to_string(r));
      // The starting texts have to match list entries, as the opened list preselects the entry
      // equal to the cell's text.
      grid.SetItemText(r, 2, "80 %");
      for (int c = 3; c <= 6; ++c) grid.SetItemText(r, c, "1 fps");
      grid.SetItemText(r, 7, "0 sec");
      grid.SetItemText(r, 8, "5 sec");
      grid.SetItemText(r, 9, "Enhanced");
    }
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // Cell rectangles are in the grid's coordinates, but the mouse events go to the viewport, so the
  // viewport's offset is taken off.
  QPoint At(int row, int col) { return grid.GetCellRect(row, col).center() - grid.viewport()->pos(); }
  std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  // Returns null both when the grid refuses the edit and when the editor is not a list box, so
  // callers assert on the result before using it.
  CInPlaceListBox* Open(int row, int col) {
    grid.SetFocusCell(row, col);
    if (!grid.EditCell(row, col)) return nullptr;
    return qobject_cast<CInPlaceListBox*>(grid.Editor());
  }
  // Rates(3) gives "1 fps", "2 fps", "3 fps": counted as numbers, so "10 fps" follows "9 fps" and
  // not "1 fps".
  static std::vector<std::string> Rates(int n) {
    std::vector<std::string> out;
    for (int f = 1; f <= n; ++f) out.push_back(std::to_string(f) + " fps");
    return out;
  }
  void RightClick(int row, int col) {
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, At(row, col));
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, At(row, col));
  }

  // Declared before grid and so destroyed after it: the grid holds this page's address through
  // SetOwner.
  FakePage page;
  CCameraListGrid grid;
};

// Columns 3 to 5 run up to the camera's ceiling, column 6 up to its pre-alarm limit. Rows 1 and 3
// share ceiling 30, yet the double width of row 3 halves its column 6 list from 10 to 5 entries.
TEST_F(CameraList, ListsFollowTheEditedCamera) {
  struct Case {
    int row, col;
    std::vector<std::string> items;
  } cases[] = {
      {2, 3, Rates(7)},
      {2, 4, Rates(7)},
      {2, 5, Rates(7)},
      {2, 6, Rates(3)},
      {3, 6, Rates(5)},
      {1, 6, Rates(10)},
      {1, 3, Rates(30)},
      {1, 7, {"0 sec", "1 sec", "2 sec", "3 sec", "4 sec", "5 sec"}},
      {1, 9, {"Normal", "Enhanced"}},
  };
  for (const Case& c : cases) {
    CInPlaceListBox* list = Open(c.row, c.col);
    ASSERT_NE(list, nullptr) << c.row << "," << c.col;
    EXPECT_EQ(Items(list), c.items) << c.row << "," << c.col;
    // Closes this list so that the next case starts with no editor open.
    QTest::keyClick(list, Qt::Key_Escape);
  }
  CInPlaceListBox* list = Open(1, 8);
  ASSERT_NE(list, nullptr);
  // The steps are not one second throughout: 23 entries reach 180, so the count is checked
  // together with one entry near the start and the last one.
  EXPECT_EQ(list->count(), 23);
  EXPECT_EQ(list->item(5)->text(), "10 sec");
  EXPECT_EQ(list->item(22)->text(), "180 sec");
  QTest::keyClick(list, Qt::Key_Escape);
}

TEST_F(CameraList, QualityListEscapeAndPick) {
  CInPlaceListBox* list = Open(2, 2);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 10);
  EXPECT_EQ(list->item(0)->text(), "10 %");
  EXPECT_EQ(list->item(9)->text(), "100 %");
  EXPECT_EQ(list->currentItem()->text(), "80 %");
  EXPECT_GE(list->geometry().top(), grid.GetCellRect(0, 2).bottom()) << "below the header";
  EXPECT_EQ(list->geometry().left(), grid.GetCellRect(2, 2).left());
  ASSERT_TRUE(grid.grab().save(QString::fromStdString(testutil::OutputDir() + "/camera_list_quality_open.png")));
  QTest::keyClick(list, Qt::Key_Down);  // moves in the list only
  EXPECT_EQ(grid.Editor(), list);
  QTest::keyClick(list, Qt::Key_Escape);
  // The selection had moved off "80 %" by then, so this shows that Escape drops the list's choice.
  EXPECT_EQ(grid.GetItemText(2, 2), "80 %");
  EXPECT_EQ(grid.Editor(), nullptr);
  // The owner hears of the cancelled edit as well, with the unchanged text.
  ASSERT_EQ(page.edited.size(), 1u);
  EXPECT_EQ(page.edited[0].text, "80 %");

  // A second click on the focus cell opens the list; a click on an item takes it.
  grid.SetFocusCell(1, 4);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, At(1, 4));
  list = qobject_cast<CInPlaceListBox*>(grid.Editor());
  ASSERT_NE(list, nullptr);
  // Camera 0 has ceiling 30, so its list reaches this entry; the index is the rate less one.
  QListWidgetItem* twelve = list->item(11);
  ASSERT_EQ(twelve->text(), "12 fps");
  // The entry may lie below the visible part of the list, where a click at its rectangle would
  // miss the viewport.
  list->scrollToItem(twelve);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(twelve).center());
  EXPECT_EQ(grid.GetItemText(1, 4), "12 fps");
  ASSERT_EQ(page.edited.size(), 2u);
  EXPECT_EQ(page.edited[1].row, 0) << "camera 0";
  EXPECT_EQ(page.edited[1].col, 4);
  EXPECT_EQ(page.edited[1].text, "12 fps");
}

TEST_F(CameraList, ApplyToAllFromTheValueMenu) {
  // The other rows still hold "1 fps", so a copy from this row is visible in them.
  grid.SetItemText(2, 4, "5 fps");
  grid.SetFocusCell(2, 4);
  RightClick(2, 4);
  QMenu* menu = grid.ValueMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return menu->isVisible(); }));
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Apply to all");
  // At the cell.
  const QRect cell(grid.mapToGlobal(grid.GetCellRect(2, 4).topLeft()), grid.GetCellRect(2, 4).size());
  // The menu's top edge may be up to 2 pixels from the cell's bottom edge, both in screen
  // coordinates.
  EXPECT_LE(std::abs(menu->geometry().top() - cell.bottom()), 2);
  EXPECT_TRUE(cell.left() <= menu->geometry().left() && menu->geometry().left() <= cell.right());
  ASSERT_TRUE(menu->grab().save(QString::fromStdString(testutil::OutputDir() + "/camera_list_value_menu.png")));
  menu->actions()[0]->trigger();
  // Triggering the action directly does not close the popup, and the checks below rely on it being
  // hidden.
  menu->hide();
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(grid.GetItemText(r, 4), "5 fps") << r;
  EXPECT_EQ(page.applied, std::vector<int>{4});

  // No menu on the number, the name or a read-only column.
  grid.SetEditorKind(9, plat::CGridCtrl::kNoEditor);
  for (int col : {0, 1, 9}) {
    RightClick(1, col);
    QMenu* m = grid.ValueMenu();
    // The grid may still hand out the menu from before, so a hidden one counts as no menu.
    EXPECT_TRUE(m == nullptr || !m->isVisible()) << col;
  }
  EXPECT_EQ(page.applied.size(), 1u);

  grid.StoreToPage();
  // Three cameras times columns 2 to 9 makes 24 calls; the header, number and name are not stored.
  EXPECT_EQ(page.taken.size(), 3u * 8u) << "every camera's value cells";
}

}  // namespace
