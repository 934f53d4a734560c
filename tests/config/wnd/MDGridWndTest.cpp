/*
 * Drives the motion grid window with mouse and key events and checks the results in up to three
 * places: the window's own blocks, the entries it stores through its owner, and the pixels on
 * screen. One page serves as parent, owner and painted background, and each test gets a fresh one
 * that is already exposed. The window numbers its blocks down the columns, nine to a column, while
 * the owner's entries run along the rows, twelve to a row, so the same cell usually has two
 * different indices.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <map>
#include <string>

#include "config/wnd/MDGridWnd.h"
#include "support/TestUtil.h"

namespace {

// One flat colour, so a pixel exactly equal to it means that the window drew nothing there.
constexpr QColor kPicture(40, 90, 160);

// A page stand-in: paints a picture under the window and keeps the entries
// the window stores.
class Page : public QWidget, public IMDGridOwner {
 public:
  Page() {
    resize(440, 330);
    wnd = new CMDGridWnd(this);
    wnd->setGeometry(30, 20, 374, 281);
    wnd->SetOwner(this);
  }
  void StoreMotionCell(int entry, uint32_t value) override {
    // The map keeps the last value, and the counter also tells a stored 0 from no store at all.
    entries[entry] = value;
    ++stores;
  }

  CMDGridWnd* wnd;
  std::map<int, uint32_t> entries;
  int stores = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(30, 30, 30));
    // The same rectangle as the window's geometry in the constructor; change both together, or the
    // pixel checks compare with the wrong background.
    p.fillRect(QRect(30, 20, 374, 281), kPicture);
  }
};

QPoint Centre(const CMDGridWnd& w, int column, int row) { return w.BlockRect(column, row).center(); }

void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(w, button, {}, at); }

struct Shown : testing::Test {
  void SetUp() override {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  }
  Page page;
};

using MDGridWnd = Shown;

TEST_F(MDGridWnd, AClickTogglesTheCellAndTheOwnersEntry) {
  CMDGridWnd& w = *page.wnd;
  EXPECT_EQ(w.EditState(), CMDGridWnd::kStateUser);
  Click(&w, Centre(w, 3, 2));
  EXPECT_EQ(w.CurrentColumn(), 3);
  EXPECT_EQ(w.CurrentRow(), 2);
  // Column 3, row 2 is block 9 * 3 + 2 = 29 here, and entry 12 * 2 + 3 = 27 for the owner.
  for (int i = 0; i < CMDGridWnd::kBlocks; ++i) EXPECT_EQ(w.Blocks()[static_cast<size_t>(i)], i == 29 ? 1 : 0) << i;
  EXPECT_EQ(page.entries, (std::map<int, uint32_t>{{27, 1}}));

  // Drawn over the picture: the cell's diagonal, the next cell untouched.
  const QImage shot = page.grab().toImage();
  const QPoint origin = w.geometry().topLeft();
  const QRect cell = w.BlockRect(3, 2).translated(origin);
  EXPECT_NE(shot.pixelColor(cell.left() + 8, cell.top() + 8), kPicture) << "the diagonal";
  EXPECT_EQ(shot.pixelColor(w.BlockRect(5, 5).translated(origin).center()), kPicture);
  Click(&w, Centre(w, 7, 6));
  Click(&w, Centre(w, 8, 6));
  ASSERT_TRUE(page.grab().save(QString::fromStdString(testutil::OutputDir() + "/md_grid_cells.png")));

  // A second click clears it again, in both places.
  Click(&w, Centre(w, 3, 2));
  EXPECT_EQ(w.Block(3, 2), 0);
  EXPECT_EQ(page.entries[27], 0u);
  const QImage cleared = page.grab().toImage();
  EXPECT_EQ(cleared.pixelColor(cell.left() + 8, cell.top() + 8), kPicture) << "nothing left of the mark";
}

TEST_F(MDGridWnd, TheRemainderPastTheWholeCellsTogglesNothing) {
  CMDGridWnd& w = *page.wnd;
  // 374 x 281: cells of 31 x 31, a remainder of 2 columns and 2 rows of pixels.
  Click(&w, QPoint(373, 280));
  // 373 / 31 = 12 and 280 / 31 = 9, each one past the last valid index (11 and 8). The position is
  // kept all the same, so Return must check it again before it toggles.
  EXPECT_EQ(w.CurrentColumn(), 12);
  EXPECT_EQ(w.CurrentRow(), 9);
  QTest::keyClick(&w, Qt::Key_Return);
  EXPECT_EQ(page.stores, 0);
  for (uint8_t b : w.Blocks()) EXPECT_EQ(b, 0);
}

TEST_F(MDGridWnd, KeysMoveWithinTheGridAndEnterToggles) {
  CMDGridWnd& w = *page.wnd;
  Click(&w, Centre(w, 10, 7));  // gives the window the keys (and toggles the cell)
  ASSERT_TRUE(w.hasFocus());
  QTest::keyClick(&w, Qt::Key_Right);
  QTest::keyClick(&w, Qt::Key_Right);
  EXPECT_EQ(w.CurrentColumn(), 11) << "Right at column 11 stays";
  for (int i = 0; i < 3; ++i) QTest::keyClick(&w, Qt::Key_Down);
  EXPECT_EQ(w.CurrentRow(), 8);
  QTest::keyClick(&w, Qt::Key_Return);
  // The last cell is 107 in both orders: 9 * 11 + 8 and 12 * 8 + 11.
  EXPECT_EQ(w.Blocks()[9 * 11 + 8], 1);
  EXPECT_EQ(page.entries[12 * 8 + 11], 1u);
  for (int i = 0; i < 14; ++i) QTest::keyClick(&w, Qt::Key_Left);
  for (int i = 0; i < 10; ++i) QTest::keyClick(&w, Qt::Key_Up);
  EXPECT_EQ(w.CurrentColumn(), 0);
  EXPECT_EQ(w.CurrentRow(), 0);
  QTest::keyClick(&w, Qt::Key_Enter);
  EXPECT_EQ(w.Block(0, 0), 1);
  EXPECT_EQ(page.entries[0], 1u);
}

TEST_F(MDGridWnd, NoneAndFullAreaRefuseEditing) {
  CMDGridWnd& w = *page.wnd;
  // Set directly, without telling the owner, so the store count stays 0 throughout the loop.
  w.SetBlock(1, 1, 1);
  for (int state : {CMDGridWnd::kStateNone, CMDGridWnd::kStateFull}) {
    w.SetEditState(state);
    Click(&w, Centre(w, 1, 1));
    Click(&w, Centre(w, 4, 4));
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(w.Block(1, 1), 1) << state;
    EXPECT_EQ(w.Block(4, 4), 0) << state;
    EXPECT_EQ(page.stores, 0) << state;
  }
  // The full area is marked as a whole; no detection draws nothing.
  const QPoint origin = w.geometry().topLeft();
  w.SetEditState(CMDGridWnd::kStateFull);
  QImage shot = page.grab().toImage();
  ASSERT_TRUE(shot.save(QString::fromStdString(testutil::OutputDir() + "/md_grid_full.png")));
  EXPECT_NE(shot.pixelColor(origin + QPoint(187, 140)), kPicture) << "the diagonals cross in the middle";
  w.SetEditState(CMDGridWnd::kStateNone);
  shot = page.grab().toImage();
  EXPECT_EQ(shot.pixelColor(origin + QPoint(187, 140)), kPicture);
  // Cell (1, 1) is still set, yet its diagonal must not be drawn in this state.
  EXPECT_EQ(shot.pixelColor(w.BlockRect(1, 1).translated(origin).topLeft() + QPoint(8, 8)), kPicture);
}

TEST_F(MDGridWnd, EscapeAndRightClickLeaveTheWindowAsItIs) {
  // A QPointer turns null if the window is deleted, so the test can notice that instead of using a
  // dangling pointer.
  QPointer<CMDGridWnd> w = page.wnd;
  Click(w, Centre(*w, 2, 2));
  QTest::keyClick(w, Qt::Key_Escape);
  Click(w, Centre(*w, 5, 5), Qt::RightButton);
  QApplication::processEvents();
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->CurrentColumn(), 2) << "a right click chooses nothing";
  EXPECT_EQ(page.stores, 1);
  Click(w, Centre(*w, 6, 6));
  EXPECT_EQ(w->Block(6, 6), 1) << "still at work";
}

TEST_F(MDGridWnd, ANarrowWindowHasNoCells) {
  CMDGridWnd& w = *page.wnd;
  // Twelve columns in 11 pixels, or nine rows in 8, give a cell size of 0 in whole pixels, which
  // must not be used as a divisor.
  for (QSize size : {QSize(0, 0), QSize(11, 100), QSize(100, 8)}) {
    w.resize(size);
    w.repaint();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::NoButton, {});
    // Sent straight to the window, since at 0 x 0 there is no point inside it to click.
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(page.stores, 0) << size.width() << "x" << size.height();
  }
}

}  // namespace
