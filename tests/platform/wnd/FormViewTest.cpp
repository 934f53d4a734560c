// The form view stand-in: controls from a template in dialog units, data
// exchange both ways with its checks, commands and notifications by id, keys
// seen by the view before its controls, and destruction from its own handler.
#include "platform/wnd/FormView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/MessageBox.h"

namespace {

using plat::DlgItem;

// Ids inside a range must stay consecutive: CheckRadioButton is given kModeA to kModeC, and the
// key handler logs id - kKey0 for kKey0 to kKey0 + 2.
enum : UINT {
  kName = 100,
  kCount = 101,
  kEnable = 102,
  kModeA = 103,
  kModeB = 104,
  kModeC = 105,
  kSpeedA = 106,
  kSpeedB = 107,
  kList = 108,
  kLevel = 109,
  kApply = 110,
  kHidden = 111,
  kGrid = 112,
  kKey0 = 120,  // 120-122: a range of buttons
};

// Order and styles both matter here. WS_GROUP on a control starts a new group, so kModeA to kModeC
// form one, kSpeedA and kSpeedB the next, and the flag on kList closes the second. kHidden has
// style 0 and so lacks WS_VISIBLE, and kGrid starts disabled.
plat::DlgTemplate TestTemplate() {
  plat::DlgTemplate t;
  t.cx = 300;
  t.cy = 200;
  t.pointSize = 9;
  const DWORD v = plat::WS_VISIBLE;
  t.controls = {
      {kName, DlgItem::kEdit, "", 10, 10, 80, 12, v},
      {kCount, DlgItem::kEdit, "", 10, 30, 40, 12, v},
      {kEnable, DlgItem::kCheckBox, "Enable", 10, 50, 60, 10, v},
      {kModeA, DlgItem::kRadio, "A", 10, 70, 30, 10, v | plat::WS_GROUP},
      {kModeB, DlgItem::kRadio, "B", 50, 70, 30, 10, v},
      {kModeC, DlgItem::kRadio, "C", 90, 70, 30, 10, v},
      {kSpeedA, DlgItem::kRadio, "Slow", 10, 90, 30, 10, v | plat::WS_GROUP},
      {kSpeedB, DlgItem::kRadio, "Fast", 50, 90, 30, 10, v},
      {kList, DlgItem::kComboBox, "", 10, 110, 80, 100, v | plat::WS_GROUP},
      {kLevel, DlgItem::kSlider, "", 100, 110, 80, 14, v},
      {kApply, DlgItem::kButton, "Apply", 200, 10, 50, 14, v},
      {kHidden, DlgItem::kStatic, "secret", 200, 40, 50, 10, 0},
      {kGrid, DlgItem::kCustom, "", 150, 130, 100, 50, v | plat::WS_DISABLED},
      {kKey0, DlgItem::kButton, "0", 200, 70, 20, 14, v},
      {kKey0 + 1, DlgItem::kButton, "1", 225, 70, 20, 14, v},
      {kKey0 + 2, DlgItem::kButton, "2", 250, 70, 20, 14, v},
  };
  return t;
}

// A view with members exchanged with its controls and a log of what its
// handlers and its key translation saw.
class TestView : public plat::CFormView {
 public:
  // The handlers are registered before Create makes the controls, which works because they are
  // keyed by id and not by widget. They capture this, and the view itself holds them.
  TestView() : plat::CFormView(TestTemplate()) {
    OnCommand(kApply, [this] { log.push_back("apply"); });
    OnCommandRange(kKey0, kKey0 + 2, [this](UINT id) { log.push_back("key " + std::to_string(id - kKey0)); });
    OnNotify(kName, plat::EN_CHANGE, [this] { log.push_back("name changed"); });
    OnNotify(kList, plat::CBN_SELCHANGE, [this] { log.push_back("list picked"); });
    // The high word of the first parameter carries the slider position and the second parameter
    // carries the control id, so moving kLevel to 4 logs "slider 109 at 4".
    OnMessageNumber(plat::WM_HSCROLL, [this](WPARAM w, LPARAM l) {
      log.push_back("slider " + std::to_string(l) + " at " + std::to_string(w >> 16));
      return 0;
    });
  }
  // One function serves both directions, with pDX deciding whether members go to controls or come
  // back. Each check directly follows the exchange of the member it tests, and a failed check ends
  // the run, so the order of these lines decides which members are still updated.
  void DoDataExchange(plat::CDataExchange* pDX) override {
    plat::DDX_Text(pDX, kName, name);
    plat::DDV_MaxChars(pDX, name, 8);
    plat::DDX_Text(pDX, kCount, count);
    plat::DDV_MinMaxInt(pDX, count, 0, 16);
    plat::DDX_Check(pDX, kEnable, enable);
    plat::DDX_Radio(pDX, kModeA, mode);
    plat::DDX_Radio(pDX, kSpeedA, speed);
    plat::DDX_CBIndex(pDX, kList, list);
    plat::DDX_Slider(pDX, kLevel, level);
  }
  // Notes every key-down before a control gets it. TRUE swallows the key, which is why Enter never
  // reaches the edit box; other keys go to the base class, which lets them continue.
  BOOL PreTranslateMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == plat::WM_KEYDOWN) {
      keys.push_back(static_cast<UINT>(wParam));
      if (wParam == plat::VK_RETURN) return TRUE;  // Enter is the view's
    }
    return plat::CFormView::PreTranslateMessage(msg, wParam, lParam);
  }

  std::string name;
  // mode and speed are zero-based positions within their radio groups and list is a position in
  // the combo box; -1 means nothing is chosen. With mode at 2 the checked button is kModeC.
  int count = 0, enable = 0, mode = -1, speed = -1, list = -1, level = 0;
  std::vector<std::string> log;
  std::vector<UINT> keys;
};

// Builds a shown parent holding one created view, with message boxes answered by a handler that
// records their text, so a failed check never waits for a user.
class FormView : public testing::Test {
 protected:
  void SetUp() override {
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
    parent.resize(800, 600);
    // Allocated with new because the parent widget deletes its children, and DestroyWindow can
    // also delete the view earlier.
    view = new TestView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, plat::WS_CHILD | plat::WS_VISIBLE, QRect(10, 20, 600, 400), &parent, 7));
    // The list needs its entries before a test selects index 1 or 2, and the slider needs its
    // range before it is given a value.
    view->ResetItems(kList);
    for (const char* s : {"none", "low", "high"}) view->AddItemString(kList, s);
    auto* slider = view->Item<QSlider>(kLevel);
    slider->setRange(0, 10);
    // Qt reports children of an unshown parent as not visible, so without this the check on
    // kHidden would pass whatever its style.
    parent.show();
  }
  // The handler captures the fixture and writes to boxes, so it must be gone before the fixture is
  // destroyed.
  void TearDown() override { plat::SetMessageBoxHandler(nullptr); }

  QWidget parent;
  TestView* view = nullptr;  // a child of parent
  std::vector<std::string> boxes;
};

// At this template's font one dialog unit comes out as two pixels each way: the name field at 10,
// 10 sized 80 by 12 becomes 20, 20 sized 160 by 24.
TEST_F(FormView, TemplatePlacesTheControlsInDialogUnits) {
  EXPECT_EQ(view->geometry(), QRect(10, 20, 600, 400));
  EXPECT_EQ(view->GetDlgCtrlID(), 7u);
  EXPECT_EQ(view->GetDlgItem(kName)->geometry(), QRect(20, 20, 160, 24));
  EXPECT_EQ(view->GetDlgItem(kApply)->geometry(), QRect(400, 20, 100, 28));
  // A combo box's template height holds its list; the box itself is one line.
  EXPECT_EQ(view->GetDlgItem(kList)->geometry().topLeft(), QPoint(20, 220));
  // The template gives the combo box 100 units, which would be 200 pixels if it were taken as the
  // height of the box.
  EXPECT_LE(view->GetDlgItem(kList)->height(), 26);
  EXPECT_NE(view->Item<QLineEdit>(kName), nullptr);
  EXPECT_NE(view->Item<QCheckBox>(kEnable), nullptr);
  EXPECT_NE(view->Item<QRadioButton>(kModeB), nullptr);
  EXPECT_NE(view->Item<QSlider>(kLevel), nullptr);
  EXPECT_FALSE(view->GetDlgItem(kHidden)->isVisible());
  EXPECT_FALSE(view->GetDlgItem(kGrid)->isEnabled());
  EXPECT_EQ(view->GetDlgItem(999), nullptr);
  EXPECT_EQ(view->GetDlgItemText(kHidden), "secret");

  // A window of the view's own takes a custom place with its state and id.
  auto* grid = new QLabel("grid");
  // The new widget has no parent, place or id of its own; it takes them from the control it
  // replaces. The template's 150, 130, 100, 50 becomes 300, 260, 200, 100, and WS_DISABLED carries
  // over too.
  ASSERT_EQ(view->ReplaceDlgItem(kGrid, grid), grid);
  EXPECT_EQ(view->GetDlgItem(kGrid), grid);
  EXPECT_EQ(grid->geometry(), QRect(300, 260, 200, 100));
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_EQ(grid->parentWidget(), view);
}

TEST_F(FormView, DataExchangeBothWaysAndItsChecks) {
  view->name = "gate";
  view->count = 9;
  view->enable = 1;
  view->mode = 2;
  view->speed = 0;
  view->list = 1;
  view->level = 7;
  // This first update copies the members into the controls, so they must be set before it.
  view->OnInitialUpdate();
  EXPECT_EQ(view->GetDlgItemText(kName), "gate");
  EXPECT_EQ(view->GetDlgItemInt(kCount), 9);
  EXPECT_EQ(view->IsDlgButtonChecked(kEnable), 1u);
  EXPECT_EQ(view->IsDlgButtonChecked(kModeC), 1u);
  EXPECT_EQ(view->IsDlgButtonChecked(kSpeedA), 1u) << "the second group is a group of its own";
  EXPECT_EQ(view->GetCurSel(kList), 1);
  EXPECT_EQ(view->Item<QSlider>(kLevel)->value(), 7);

  // The user's values come back.
  view->SetDlgItemText(kName, "door");
  // Blanks around a number are accepted, so this reads back as 12.
  view->SetDlgItemText(kCount, " 12 ");
  view->CheckDlgButton(kEnable, 0);
  view->CheckRadioButton(kModeA, kModeC, kModeA);
  // Clearing the checked button leaves the group with no choice, which must come back as -1 and
  // not as the old 0.
  view->CheckDlgButton(kSpeedA, 0);  // nothing checked in the group
  view->SetCurSel(kList, 2);
  view->Item<QSlider>(kLevel)->setValue(3);
  ASSERT_TRUE(view->UpdateData(TRUE));
  EXPECT_EQ(view->name, "door");
  EXPECT_EQ(view->count, 12);
  EXPECT_EQ(view->enable, 0);
  EXPECT_EQ(view->mode, 0);
  EXPECT_EQ(view->speed, -1);
  EXPECT_EQ(view->list, 2);
  EXPECT_EQ(view->level, 3);
  EXPECT_TRUE(boxes.empty());

  // A failed check stops the run: one message, the later members keep their values.
  struct Case {
    const char* name;
    const char* count;
    const char* message;
  };
  // Each row breaks one rule: 11 characters against a limit of 8, text that is not a number, a
  // number too large for an int, and 17 against a top of 16. The name is valid in the last three,
  // so the run gets as far as the count.
  for (const Case& c :
       {Case{"toolongname", "3", "Please enter no more than 8 characters."},
        Case{"ok", "x3", "Please enter an integer."}, Case{"ok", "99999999999", "Please enter an integer."},
        Case{"ok", "17", "Please enter an integer between 0 and 16."}}) {
    boxes.clear();
    // 5 is a value the check box cannot produce. The box is checked below, so an exchange that ran
    // on past the failure would overwrite it with 1.
    view->enable = 5;
    view->SetDlgItemText(kName, c.name);
    view->SetDlgItemText(kCount, c.count);
    view->CheckDlgButton(kEnable, 1);
    EXPECT_FALSE(view->UpdateData(TRUE)) << c.count;
    ASSERT_EQ(boxes.size(), 1u) << c.count;
    EXPECT_EQ(boxes[0], c.message);
    EXPECT_EQ(view->enable, 5) << "members after the failed one are left alone";
  }
}

// Clicks, a WM_COMMAND sent by hand and SendCommand all end in the same handlers, and the log
// shows both that each ran and in what order.
TEST_F(FormView, CommandsAndNotificationsByControlId) {
  QTest::mouseClick(view->Item<QPushButton>(kApply), Qt::LeftButton);
  QTest::mouseClick(view->Item<QPushButton>(kKey0 + 2), Qt::LeftButton);
  // WM_COMMAND from another window (a skinned button sends it this way).
  plat::SendMessage(view->Hwnd(), plat::WM_COMMAND, plat::MakeCommand(kKey0, plat::BN_CLICKED), 0);
  // The result tells whether a handler was found for the id, not whether the control exists:
  // kHidden is in the template but has no handler.
  EXPECT_TRUE(view->SendCommand(kApply));
  EXPECT_FALSE(view->SendCommand(kHidden)) << "no handler";
  EXPECT_EQ(view->log, (std::vector<std::string>{"apply", "key 2", "key 0", "apply"}));

  view->log.clear();
  view->SetCurSel(kList, 2);  // the program's own choice is not the user's
  // Each typed character is a change of its own, so two keys give two log entries.
  QTest::keyClicks(view->Item<QLineEdit>(kName), "ab");
  // Unlike SetCurSel, setting the slider from code is reported to the view.
  view->Item<QSlider>(kLevel)->setValue(4);
  auto* combo = view->Item<QComboBox>(kList);
  // Qt emits activated for a user's pick and not for a change made by code, so emitting it stands
  // for the user choosing an entry.
  emit combo->activated(1);
  EXPECT_EQ(view->log, (std::vector<std::string>{"name changed", "name changed",
                                                 "slider " + std::to_string(kLevel) + " at 4", "list picked"}));
}

// Keys arrive as Windows key codes: 7 on the main row is 0x37, while 3 on the keypad is 0x63,
// distinct from the 0x33 of the main row. Enter is logged but leaves no trace in the edit box.
TEST_F(FormView, KeysReachTheViewBeforeTheFocusedControlOnce) {
  QLineEdit* edit = view->Item<QLineEdit>(kName);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_7);
  QTest::keyClick(edit, Qt::Key_3, Qt::KeypadModifier);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(view->keys, (std::vector<UINT>{0x37, 0x63, plat::VK_RETURN}));
  EXPECT_EQ(edit->text(), "73") << "keys the view leaves go on to the control";
  // A key the control does not use goes on to the view: it is not translated again.
  view->keys.clear();
  // Qt passes a key that a button ignores up to its parent, here the view. A second translation
  // there would log 0x35 twice.
  QTest::keyClick(view->Item<QPushButton>(kApply), Qt::Key_5);
  EXPECT_EQ(view->keys, std::vector<UINT>{0x35});
  // Keys straight to the view.
  view->keys.clear();
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(view->keys, std::vector<UINT>{plat::VK_ESCAPE});
}

TEST_F(FormView, DestroyWindowFreesTheViewAfterItsOwnHandler) {
  // A QPointer turns null when its object is deleted, so it can be tested after the view is gone
  // where a plain pointer could not.
  QPointer<TestView> p(view);
  // The handler touches the view after destroying it, so deletion has to wait until the handler
  // has returned; until then the view is only hidden.
  view->OnCommand(kApply, [this] {
    view->DestroyWindow();
    view->log.push_back("still here");
  });
  QTest::mouseClick(view->Item<QPushButton>(kApply), Qt::LeftButton);
  ASSERT_FALSE(p.isNull());
  EXPECT_EQ(p->log.back(), "still here");
  EXPECT_FALSE(p->isVisible());
  // Qt holds a deferred delete until control is back in an event loop. No loop runs here, so the
  // event is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(p.isNull());

  // Outside its handlers the view goes at once, and so do messages to it.
  auto* other = new TestView;
  ASSERT_TRUE(other->Create(nullptr, nullptr, plat::WS_CHILD, QRect(0, 0, 100, 100), &parent, 0));
  QPointer<TestView> q(other);
  // The handle is copied first because other is deleted by the next call and must not be used
  // after it.
  const plat::HWND h = other->Hwnd();
  other->DestroyWindow();
  EXPECT_TRUE(q.isNull());
  EXPECT_FALSE(plat::IsWindow(h));
  EXPECT_FALSE(plat::PostMessage(h, plat::WM_COMMAND, plat::MakeCommand(kApply, plat::BN_CLICKED)));
}

TEST_F(FormView, CreateNeedsAParentAndHappensOnce) {
  // This view can live on the stack because Create refuses it without a parent, so no parent ever
  // tries to delete it.
  TestView orphan;
  EXPECT_FALSE(orphan.Create(nullptr, nullptr, plat::WS_CHILD, QRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_FALSE(view->Create(nullptr, nullptr, plat::WS_CHILD, QRect(0, 0, 10, 10), &parent, 0));
  EXPECT_EQ(view->GetDlgItem(kName)->parentWidget(), view) << "the first controls stay";
}

}  // namespace
