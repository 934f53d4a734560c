// The editable list: in-place editing by keyboard and drop-down list, the two
// messages to the parent, and the cells that never open an editor; and the
// skinned message dialog.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KitTestUtil.h"
#include "support/TestUtil.h"
#include "ui/kit/EditListCtrl.h"
#include "ui/kit/SkinDialog.h"

namespace {

using kittest::RecordingWnd;

// Four columns: the camera (no editor), its name (edit box), its size
// (drop-down list) and a fixed note (no editor); 20 rows.
class EditList : public ::testing::Test {
 protected:
  // The framework runs this before each test of the fixture, so edits, sorting or removed rows in
  // one test don't reach the next.
  void SetUp() override {
    parent.resize(560, 420);
    list = new CEditListCtrl();
    // The rectangle is left, top, right, bottom: 540 by 400 pixels, which leaves a margin of 10
    // inside the 560 by 420 parent.
    list->Create(SkinRect{10, 10, 550, 410}, &parent, 3001);
    list->InsertColumn(0, "Camera", LVCFMT_LEFT, 80);
    list->InsertColumn(1, "Name", LVCFMT_LEFT, 150);
    list->InsertColumn(2, "Size", LVCFMT_CENTER, 150);
    list->InsertColumn(3, "Note", LVCFMT_RIGHT, 120);
    // Labels count from 1 and rows from 0, so row 2 holds "Camera3". The expected texts below
    // depend on this shift.
    for (int r = 0; r < 20; ++r) {
      list->InsertItem(r, "CH " + std::to_string(r + 1));
      list->SetItemText(r, 1, "Camera" + std::to_string(r + 1));
      // Row 4 alone shows "--" in the drop-down column; the test of cells that open no editor
      // needs it.
      list->SetItemText(r, 2, r == 4 ? "--" : "CIF");
      list->SetItemText(r, 3, "fixed");
    }
    // The position in this list is the column number. A column past its end has no kind and opens
    // no editor.
    list->m_lstColumnKinds = {kListNoEditor, kListEditBox, kListDropDown, kListNoEditor};
    // Column 2 offers at most three of these four texts, so "4CIF" stays out until a test raises
    // maxCount.
    list->m_lstChoices.push_back({2, 3, {"CIF", "HALF-VGA", "VGA", "4CIF"}});
    parent.show();
    // A failed assertion here also skips the test body, so no test types into a window that never
    // appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.activateWindow();
    // Qt gives keyboard focus only to widgets of the active window, and several tests end an edit
    // by moving the focus.
    QApplication::setActiveWindow(&parent);
  }

  // visualRect() is in viewport coordinates, which is why the clicks go to list->viewport() and
  // not to the list. A row scrolled out of view gives a point outside the viewport.
  QPoint CellCenter(int row, int column) { return list->visualRect(list->model()->index(row, column)).center(); }

  // The plain click comes first, as with a real mouse. It can post its own message to the parent,
  // so tests that count messages clear parent.got after calling this.
  void DoubleClick(int row, int column) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(row, column));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCenter(row, column));
  }

  RecordingWnd parent;
  CEditListCtrl* list = nullptr;
};

TEST_F(EditList, KeyboardEditStoresOnEnterAndKeepsTheCellOnEscape) {
  DoubleClick(2, 1);
  auto* edit = qobject_cast<QLineEdit*>(list->Editor());
  ASSERT_NE(edit, nullptr);
  // The first cast shows only that the editor is some line edit; this one shows that it is the
  // kit's own class.
  EXPECT_NE(dynamic_cast<CInPlaceEdit*>(edit), nullptr);
  EXPECT_EQ(edit->text(), "Camera3");
  EXPECT_EQ(edit->selectedText(), "Camera3");
  EXPECT_EQ(list->EditRow(), 2);
  EXPECT_EQ(list->EditColumn(), 1);
  // Typing replaces the selection; a ninth character is refused.
  QTest::keyClicks(edit, "Gate12345X");
  // Ten keys were typed over the selected text: the first eight stand, and both "5" and "X" are
  // dropped.
  EXPECT_EQ(edit->text(), "Gate1234");
  QTest::keyClick(edit, Qt::Key_Return);
  // Delivers what is still queued before the cell and the editor pointer are read.
  QApplication::processEvents();
  EXPECT_EQ(list->GetItemText(2, 1), "Gate1234");
  EXPECT_EQ(list->Editor(), nullptr);

  DoubleClick(3, 1);
  edit = qobject_cast<QLineEdit*>(list->Editor());
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "Other");
  QTest::keyClick(edit, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(list->GetItemText(3, 1), "Camera4");

  // Losing the focus stores the text too.
  DoubleClick(5, 1);
  edit = qobject_cast<QLineEdit*>(list->Editor());
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "Yard");
  // No key confirms this edit: taking the focus away from the edit box is what stores "Yard".
  list->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(list->GetItemText(5, 1), "Yard");
}

TEST_F(EditList, ALongCellOpensWholeAndOnlyTypingIsLimited) {
  // Seventeen and sixteen characters, both over the limit of eight that holds for typing.
  list->SetItemText(6, 1, "Parking Lot North");
  list->SetItemText(7, 1, "Loading Bay West");
  // Opened and left untouched, the text comes back whole.
  DoubleClick(7, 1);
  auto* edit = qobject_cast<QLineEdit*>(list->Editor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "Loading Bay West");
  list->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(list->GetItemText(7, 1), "Loading Bay West");

  DoubleClick(6, 1);
  edit = qobject_cast<QLineEdit*>(list->Editor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "Parking Lot North");
  EXPECT_EQ(edit->selectedText(), "Parking Lot North");
  // Past the limit already: nothing more is typed, removing works.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, "X");
  EXPECT_EQ(edit->text(), "Parking Lot North");
  // Ten removals take 17 characters down to 7. The first ones leave a text still over eight, and
  // they must be accepted all the same.
  for (int i = 0; i < 10; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "Parking");
  // Seven characters leave room for one: "A" fits as the eighth and "B" is refused.
  QTest::keyClicks(edit, "AB");
  EXPECT_EQ(edit->text(), "ParkingA");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(list->GetItemText(6, 1), "ParkingA");
}

TEST(InPlaceEdit, AnEditKeepsOnlyWhatFitsTheLimit) {
  // The cursor is reported just when the new text is longer than the limit, even if that text is
  // then kept, as in the removal from 17 to 16. For the paste, "Gate" leaves room for four, so
  // "ABCDEF" is cut to "ABCD" and the cursor lands at 2 + 4 = 6.
  struct Case {
    const char* what;
    QString before, after;
    QString kept;
    int cursor;  // -1: not set
  } cases[] = {
      {"typing within the limit", "Gate", "Gate1", "Gate1", -1},
      {"a ninth character", "Gate1234", "Gate12345", "Gate1234", 8},
      {"a paste cut to the room left", "Gate", "GaABCDEFte", "GaABCDte", 6},
      {"a selection replaced", "Gate1234", "GXYZ1234", "GXYZ1234", -1},
      {"a long text: a removal stands", "Parking Lot North", "Parking Lot Nort", "Parking Lot Nort", 16},
      {"a long text: typing is refused", "Parking Lot North", "Parking XLot North", "Parking Lot North", 8},
      {"a long selection replaced down to the limit", "Parking Lot North", "Park1", "Park1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at the value that stands for "not set", so a call that leaves the cursor alone can be
    // told from one that writes it.
    int cursor = -1;
    EXPECT_EQ(CInPlaceEdit::LimitEdit(c.before, c.after, 8, &cursor), c.kept);
    EXPECT_EQ(cursor, c.cursor);
  }
}

TEST_F(EditList, DropDownOffersItsChoicesAndPostsEachChangeToTheParent) {
  DoubleClick(1, 2);
  auto* combo = qobject_cast<QComboBox*>(list->Editor());
  ASSERT_NE(combo, nullptr);
  EXPECT_NE(dynamic_cast<CInPlaceCombo*>(combo), nullptr);
  // At most three of the four choices, the cell's text chosen.
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(2), "VGA");
  EXPECT_EQ(combo->currentText(), "CIF");
  // Drops the messages caused by opening the editor, so the count below covers the key press
  // alone.
  parent.got.clear();

  // Moves the choice from "CIF" to the next one, "HALF-VGA", without opening the popup.
  QTest::keyClick(combo, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(parent.Count(WM_LIST_CELL_EDITED), 1);
  const auto& m = parent.got.back();
  // The cell is in row 1 and column 2, so the value here matches the column and not the row.
  EXPECT_EQ(m.w, 2u);
  // The second parameter carries a pointer to a character array. Whoever receives the message owns
  // it and must free it with delete[], as done below.
  char* text = reinterpret_cast<char*>(m.l);
  EXPECT_STREQ(text, "HALF-VGA");
  delete[] text;

  // The cell takes the choice when the list gets the focus back.
  list->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(list->GetItemText(1, 2), "HALF-VGA");
}

TEST_F(EditList, ALongChoiceReachesTheParentCutToNineCharacters) {
  list->m_lstChoices[0].texts.push_back("ABCDEFGHIJKL");
  // Without the higher maximum only three texts would be offered, and index 4 chosen below would
  // not exist.
  list->m_lstChoices[0].maxCount = 5;
  // The cell starts on index 3, so choosing index 4 is a real change and sends a message.
  list->SetItemText(0, 2, "4CIF");
  DoubleClick(0, 2);
  auto* combo = qobject_cast<QComboBox*>(list->Editor());
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 5);
  EXPECT_EQ(combo->currentText(), "4CIF");
  parent.got.clear();
  combo->setCurrentIndex(4);
  QApplication::processEvents();
  ASSERT_EQ(parent.Count(WM_LIST_CELL_EDITED), 1);
  char* text = reinterpret_cast<char*>(parent.got.back().l);
  // Nine of the twelve characters arrive; "JKL" is cut off.
  EXPECT_STREQ(text, "ABCDEFGHI");
  delete[] text;
  list->setFocus();
  QApplication::processEvents();
}

TEST_F(EditList, ClicksOnTheFirstSixteenRowsReachTheParentWithRowAndColumn) {
  struct Case {
    int row, column;
    bool posted;
  };
  for (const Case& c :
       {Case{0, 0, true}, Case{3, 2, true}, Case{15, 3, true}, Case{16, 1, false}, Case{19, 0, false}}) {
    parent.got.clear();
    // The later rows may lie below the visible part, where a click at the cell's centre would miss
    // the viewport.
    list->scrollToItem(list->item(c.row, c.column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(c.row, c.column));
    QApplication::processEvents();
    ASSERT_EQ(parent.Count(WM_LIST_CELL_CLICKED), c.posted ? 1 : 0) << c.row;
    if (c.posted) {
      // Here the first parameter is the row and the second the column, unlike the message for an
      // edited cell.
      EXPECT_EQ(parent.got.back().w, static_cast<WPARAM>(c.row));
      EXPECT_EQ(parent.got.back().l, static_cast<LPARAM>(c.column));
    }
  }
  // The empty area below the rows.
  list->setRowCount(3);
  parent.got.clear();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 5));
  QApplication::processEvents();
  EXPECT_EQ(parent.Count(WM_LIST_CELL_CLICKED), 0);
  // Starts at a value other than 0, so the check below proves that a miss also writes the column.
  int column = 7;
  EXPECT_EQ(list->HitTestEx(QPoint(20, list->viewport()->height() - 5), &column), -1);
  EXPECT_EQ(column, 0);
}

TEST_F(EditList, CellsThatAreNotEditableNeverOpenAnEditor) {
  struct Case {
    const char* what;
    int row, column;
  };
  for (const Case& c : {Case{"column 0", 1, 0}, Case{"a column of kind 0", 1, 3}, Case{"a cell showing --", 4, 2}}) {
    // Each cell is tried twice, by mouse and by a direct EditSubLabel() call, since both ways must
    // refuse.
    DoubleClick(c.row, c.column);
    EXPECT_EQ(list->Editor(), nullptr) << c.what;
    EXPECT_EQ(list->EditSubLabel(c.row, c.column), nullptr) << c.what;
  }
  // A column beyond the kinds list, and one narrower than five pixels.
  list->m_lstColumnKinds.resize(2);
  EXPECT_EQ(list->EditSubLabel(1, 2), nullptr);
  list->m_lstColumnKinds = {kListNoEditor, kListEditBox, kListDropDown, kListNoEditor};
  // One pixel under the smallest width that opens an editor; at its usual 150 pixels this column
  // does open one.
  list->setColumnWidth(1, 4);
  EXPECT_EQ(list->EditSubLabel(1, 1), nullptr);
  EXPECT_EQ(list->EditSubLabel(99, 1), nullptr);
  EXPECT_EQ(list->EditSubLabel(1, 9), nullptr);
}

TEST_F(EditList, SortsByItemDataAndShowsAnOpenDropDown) {
  // The data falls as the row rises: row 0 gets 100 and row 19 gets 81, so an ascending sort turns
  // the list upside down.
  for (int r = 0; r < 20; ++r) list->SetItemData(r, static_cast<uintptr_t>(100 - r));
  // The values are compared and not subtracted, because the difference of two unsigned numbers
  // wraps round when the first is smaller.
  list->SortItems([](uintptr_t a, uintptr_t b, uintptr_t) { return a < b ? -1 : (a > b ? 1 : 0); }, 0);
  EXPECT_EQ(list->GetItemText(0, 0), "CH 20");
  EXPECT_EQ(list->GetItemData(0), 81u);
  // Looks at another column in the last row, to show that whole rows moved and not just the first
  // column.
  EXPECT_EQ(list->GetItemText(19, 1), "Camera1");

  // The list with an open drop-down list, for the eye.
  DoubleClick(2, 2);
  auto* combo = qobject_cast<QComboBox*>(list->Editor());
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  QApplication::processEvents();
  QImage shot = parent.grab().toImage();
  // The popup is a window of its own and is missing from the parent's picture, so it is grabbed
  // separately and drawn in at its place on screen.
  QWidget* popup = combo->view()->window();
  ASSERT_TRUE(popup->isVisible());
  QPainter p(&shot);
  p.drawImage(parent.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
  // The painter has to let go of the image before it is saved.
  p.end();
  shot.save(QString::fromStdString(testutil::OutputDir() + "/edit-list-dropdown.png"));
  combo->hidePopup();
  list->setFocus();
  QApplication::processEvents();
}

// ---- the skinned message dialog ------------------------------------------------------

int CountColour(const QImage& img, const QRect& r, QRgb colour) {
  int n = 0;
  // QRect::right() and bottom() name the last pixel inside, hence "<=". The mask leaves the alpha
  // byte out of the comparison.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// The panel's grey (51, 51, 51) fails on its green value, and white fails on its red, so neither
// counts as text.
bool Greenish(QRgb c) { return qGreen(c) > 150 && qRed(c) < 200 && qBlue(c) < 100 && qGreen(c) > qRed(c); }

TEST(SkinDialog, FaceDarkPanelAndOneLineOfTextCutAtThePanel) {
  CSkinDialog dlg;
  dlg.Create(nullptr);
  EXPECT_FALSE(dlg.isVisible());
  ASSERT_NE(dlg.OkButton(), nullptr);
  EXPECT_EQ(dlg.OkButton()->geometry(), QRect(174, 213, 102, 27));
  EXPECT_EQ(dlg.geometry(), QRect(287, 259, 450, 250));
  // Longer than the panel is wide, so that the cut at the right edge has something to cut.
  dlg.ShowText("Camera 3: motion detected at the rear gate of the warehouse and the loading bay");
  const QImage img = dlg.Render();
  // The panel is dark grey where no text lies; the text is green and stops
  // at the right edge of its clip.
  EXPECT_EQ(img.pixel(20, 33) & 0xFFFFFF, qRgb(51, 51, 51) & 0xFFFFFF);
  EXPECT_EQ(img.pixel(420, 190) & 0xFFFFFF, qRgb(51, 51, 51) & 0xFFFFFF);
  int inside = 0, beyond = 0;
  for (int y = 30; y < 197; ++y)
    for (int x = 17; x < 432; ++x) {
      if (!Greenish(img.pixel(x, y))) continue;
      if (x < 392 && y >= 50 && y < 157)
        ++inside;
      else
        ++beyond;
    }
  // Without this check, a dialog that drew no text at all would pass the next one.
  EXPECT_GT(inside, 200);
  EXPECT_EQ(beyond, 0);
  // The panel has 415 * 167 = 69305 pixels, so a little under half of them must be plain
  // background.
  EXPECT_GT(CountColour(img, QRect(17, 30, 415, 167), qRgb(51, 51, 51)), 30000);
  dlg.ShowText("Server message: recording resumed");
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.grab().save(QString::fromStdString(testutil::OutputDir() + "/skin-dialog.png"));
}

TEST(SkinDialog, OnlyTheTitleStripDragsAndOkHidesAsConfirmed) {
  CSkinDialog dlg;
  dlg.Create(nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  const QPoint start = dlg.pos();
  // A press below the strip starts nothing.
  QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(100, 60));
  EXPECT_FALSE(dlg.Dragging());
  QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(100, 60));
  // A press in the strip drags the window along.
  QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_TRUE(dlg.Dragging());
  // Built by hand so that the event reports the left button as held, which marks it as part of a
  // drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 45), dlg.mapToGlobal(QPointF(130, 45)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&dlg, &move);
  // The pointer went from (100, 20) to (130, 45), and the window must follow by the same 30 and 25
  // pixels.
  EXPECT_EQ(dlg.pos(), start + QPoint(30, 25));
  EXPECT_EQ(dlg.size(), QSize(450, 252));
  QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(130, 45));
  EXPECT_FALSE(dlg.Dragging());

  QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

}  // namespace
