/*
 * Drives the login dialog CDlgUserConfirm with Qt mouse and key events and checks its user list,
 * password entry, results and dragging. A test gets a LoginTarget from Server(), which prepares
 * the data for a model type and wires callbacks into the fixture, then builds the dialog from it.
 * What the dialog decides is read back from its result, from the user and rights the callbacks
 * stored, and from the message boxes the fixture intercepts. The callbacks point into the fixture,
 * so a dialog must not outlive it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/MessageBox.h"
#include "session/ConfigLoaders.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/session/DlgUserConfirm.h"

namespace {

class LoginDialog : public ::testing::Test {
 protected:
  // The message box handler answers IDOK at once, so a refused login does not stop the test to
  // wait for a click; the request is kept for the checks.
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r);
      return plat::IDOK;
    });
  }
  // The handler captures this fixture and has to go before the fixture does. The text source is
  // static and would otherwise carry over from the test that sets it into later ones.
  void TearDown() override {
    plat::SetMessageBoxHandler(nullptr);
    CDlgUserConfirm::SetTextSource(nullptr);
    unsetenv("DVR_REGISTRY_FILE");
  }

  // A server of the type whose demo files lie in the data folder.
  LoginTarget Server(int type, DWORD vendor = 0) {
    // TROZ types get their configuration as a record in memory; other types get a set of files
    // written to the temporary folder. Either way the data must exist before LoadServerConfig
    // runs.
    if (TROZConfigRecord::IsTrozType(type)) {
      record = simfiles::BuildTrozRecord(type, 4);
    } else {
      simfiles::FileSetOptions o;
      o.serverType = type;
      for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(dir.file(f.name), f.bytes);
    }
    info = LoadServerConfig(CServerInfo(), type, dir.path(), record.get());
    // Starts from "nobody logged in", so a user number seen later was set by the dialog.
    currentUser = -1;
    LoginTarget t;
    t.serverType = type;
    t.vendor = vendor;
    t.dataFolder = dir.path();
    t.serverInfo = info;
    t.setCurrentUser = [this](int user) { currentUser = user; };
    // The target gets its own copy; the fixture keeps its record.
    if (record) t.troz = std::make_shared<TROZConfigRecord>(*record);
    // Stored as 0 or 1 in an int, which leaves other values free to mean "not called".
    t.setRights = [this](bool configRight, bool searchRight) {
      config = configRight ? 1 : 0;
      search = searchRight ? 1 : 0;
    };
    t.defaults = [](uint32_t, std::vector<uint32_t>*) { return false; };
    return t;
  }

  static std::vector<std::string> Rows(const CDlgUserConfirm& dlg) {
    std::vector<std::string> rows;
    for (int i = 0; i < dlg.UserList()->count(); ++i) rows.push_back(dlg.UserList()->itemText(i).toStdString());
    return rows;
  }

  // Takes digits only: the character's distance from '0' is added to the first digit's control id,
  // so '3' clicks kFirstDigitId + 3.
  static void Type(CDlgUserConfirm& dlg, const std::string& digits) {
    for (char c : digits) QTest::mouseClick(dlg.Button(CDlgUserConfirm::kFirstDigitId + (c - '0')), Qt::LeftButton);
  }

  testutil::TempDir dir;
  std::unique_ptr<TROZConfigRecord> record;
  std::shared_ptr<const CServerInfo> info;
  std::atomic<int> currentUser{-1};  // the logged-in user the dialog set
  std::atomic<int> config{0}, search{0};
  std::vector<plat::MessageBoxRequest> boxes;
};

}  // namespace

// The last two cases differ in vendor alone: with vendor 5, type 8 loses its administrator row and
// the list begins at user 1.
TEST_F(LoginDialog, UserListByModelType) {
  struct Case {
    int type;
    DWORD vendor;
    std::vector<std::string> rows;
    int first;
  } cases[] = {
      {1, 0, {"Administrator", "Operator", "Guard", "Viewer", "USER04", "USER05", "USER06"}, 0},
      {2, 0, {"Administrator", "Search User", "Client User"}, 0},
      {0, 0, {"Administrator", "Operator", "Guard"}, 0},
      {3, 0, {"Administrator", "Administrator"}, 0},
      {7, 5, {"Administrator", "Administrator"}, 0},
      {8, 0, {"Administrator", "Search", "Display"}, 0},
      {8, 5, {"Search", "Display"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CDlgUserConfirm dlg(Server(c.type, c.vendor));
    EXPECT_EQ(Rows(dlg), c.rows);
    EXPECT_EQ(dlg.UserList()->currentIndex(), 0);
    // A row is not always the user number: for type 8 with vendor 5, row 0 stands for user 0 + 1 =
    // 1.
    EXPECT_EQ(dlg.FirstListedUser(), c.first);
    EXPECT_EQ(dlg.Result(), -1);
  }
}

TEST_F(LoginDialog, KeypadAndKeyboardDigits) {
  CDlgUserConfirm dlg(Server(1));
  dlg.show();
  // Exactly twelve digits, the most the field takes, so the next click tests the limit.
  Type(dlg, "123456789012");
  EXPECT_EQ(dlg.PasswordLength(), 12);
  QTest::mouseClick(dlg.Button(CDlgUserConfirm::kFirstDigitId + 3), Qt::LeftButton);
  EXPECT_EQ(dlg.PasswordLength(), 12) << "the thirteenth digit is ignored";
  QTest::mouseClick(dlg.Button(CDlgUserConfirm::kResetId), Qt::LeftButton);
  EXPECT_EQ(dlg.PasswordLength(), 0);

  // Keys of the top row and of the numeric keypad, whichever control has the focus.
  dlg.UserList()->setFocus();
  QTest::keyClick(dlg.UserList(), Qt::Key_1);
  QTest::keyClick(dlg.UserList(), Qt::Key_2, Qt::KeypadModifier);
  QTest::keyClick(&dlg, Qt::Key_3);
  // A letter adds nothing, so four keys leave a length of 3.
  QTest::keyClick(&dlg, Qt::Key_A);
  EXPECT_EQ(dlg.PasswordLength(), 3);
  EXPECT_EQ(dlg.UserList()->currentIndex(), 0) << "digits do not move the user list";
  // Three digits are already there; twelve more would make 15, but the length stops at 12.
  for (int i = 0; i < 12; ++i) QTest::keyClick(&dlg, Qt::Key_9, Qt::KeypadModifier);
  EXPECT_EQ(dlg.PasswordLength(), 12);
}

// BackSpace takes the last digit back, whichever control has the focus; the
// password left is the one checked.
TEST_F(LoginDialog, BackSpaceRemovesTheLastDigit) {
  CDlgUserConfirm dlg(Server(1));
  dlg.show();
  // Two BackSpaces turn 12399 into 123, and the 4 typed next completes 1234. Had the wrong digits
  // gone, the login below would fail.
  Type(dlg, "12399");
  dlg.UserList()->setFocus();
  QTest::keyClick(dlg.UserList(), Qt::Key_Backspace);
  EXPECT_EQ(dlg.PasswordLength(), 4);
  EXPECT_EQ(dlg.UserList()->currentIndex(), 0);
  QTest::keyClick(&dlg, Qt::Key_Backspace);
  EXPECT_EQ(dlg.PasswordLength(), 3);
  QTest::keyClick(&dlg, Qt::Key_4);
  QTest::keyClick(&dlg, Qt::Key_Return);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Result(), 0) << "1234 is the administrator's";
  EXPECT_TRUE(boxes.empty());

  // Nothing to take back: the field stays empty.
  CDlgUserConfirm empty(Server(1));
  empty.show();
  QTest::keyClick(&empty, Qt::Key_Backspace);
  EXPECT_EQ(empty.PasswordLength(), 0);
  EXPECT_TRUE(empty.isVisible());
}

TEST_F(LoginDialog, AcceptedLoginSetsUserAndRights) {
  struct Case {
    int type;
    DWORD vendor;
    int row;
    const char* password;
    int user;
    int config, search;
  } cases[] = {
      {1, 0, 0, "1234", 0, 1, 1},  // ZN administrator: rights 15
      {1, 0, 1, "2345", 1, 0, 1},  // operator: rights 10
      {1, 0, 2, "3456", 2, 0, 0}, {0, 0, 1, "2345", 1, 0, 1}, {9, 0, 2, "3456", 2, 0, 0},
      {2, 0, 1, "2345", 1, 0, 1}, {3, 0, 1, "1234", 1, 1, 1},                              // the extra row: both rights
      {7, 0, 0, "1234", 0, 1, 1}, {8, 0, 1, "2345", 1, 0, 1}, {8, 5, 0, "2345", 1, 0, 1},  // the first row is user 1
      {8, 0, 0, "1234", 0, 1, 0}, {8, 0, 2, "3456", 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " row " + std::to_string(c.row));
    // 7 is neither 0 nor 1, so a login that never reports its rights fails here instead of passing
    // on the values of the case before.
    config = 7;
    search = 7;
    CDlgUserConfirm dlg(Server(c.type, c.vendor));
    dlg.show();
    dlg.UserList()->setCurrentIndex(c.row);
    Type(dlg, c.password);
    QTest::mouseClick(dlg.Button(1), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result(), c.user);
    EXPECT_EQ(currentUser.load(), c.user);
    EXPECT_EQ(config.load(), c.config);
    EXPECT_EQ(search.load(), c.search);
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(LoginDialog, WrongPasswordKeepsTheDialogOpen) {
  // Answers for one section and key only, so the text found in the box also proves which entry the
  // dialog asked for.
  CDlgUserConfirm::SetTextSource([](const std::string& section, const std::string& key) {
    return section == "MESSAGE" && key == "DlgUserConfirm_1" ? std::string("Wrong password.") : std::string();
  });
  CDlgUserConfirm dlg(Server(8, 5));
  dlg.show();
  // Set to a logged-in user first: the -1 expected below can then only come from the dialog
  // clearing it on refusal.
  currentUser = 0;
  Type(dlg, "1234");  // the administrator's, but the first row is user 1
  QTest::mouseClick(dlg.Button(1), Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Wrong password.");
  EXPECT_EQ(boxes[0].caption, "DVR Client");
  EXPECT_EQ(dlg.Result(), -1);
  EXPECT_EQ(currentUser.load(), -1);
  EXPECT_EQ(dlg.PasswordLength(), 0) << "the password is emptied";
  EXPECT_TRUE(dlg.isVisible());
  // Any number of tries.
  Type(dlg, "2345");
  QTest::keyClick(&dlg, Qt::Key_Return);
  EXPECT_EQ(dlg.Result(), 1);
  EXPECT_FALSE(dlg.isVisible());
}

// No text source is set here, and the box must still say something. The single digit typed makes
// any echo of the password easy to find.
TEST_F(LoginDialog, RefusalTextComesFromTheLanguageFile) {
  CDlgUserConfirm dlg(Server(1));
  dlg.show();
  Type(dlg, "9");
  QTest::mouseClick(dlg.Button(1), Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].text.empty());
  EXPECT_EQ(boxes[0].text.find('9'), std::string::npos) << "the password is never shown";
}

// The password typed is a valid one, so it is the Escape alone that keeps the user from being
// logged in.
TEST_F(LoginDialog, CancelGivesNoUser) {
  CDlgUserConfirm dlg(Server(1));
  dlg.show();
  Type(dlg, "1234");
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(dlg.Result(), -1);
  EXPECT_EQ(currentUser.load(), -1);
}

// With the password file gone, the first login accepts the password typed and stores it. The
// second dialog uses the same target, and so the same folder, to show that the stored password is
// what counts from then on.
TEST_F(LoginDialog, FirstKwLoginStoresThePassword) {
  LoginTarget t = Server(9);
  // Done after Server(), so that nothing it writes can bring the file back, and before the dialog
  // is built. A file that does not exist is no error here.
  std::remove(dir.file("tavrosumle.pqd").c_str());
  CDlgUserConfirm dlg(t);
  dlg.show();
  dlg.UserList()->setCurrentIndex(1);
  Type(dlg, "24680");
  QTest::mouseClick(dlg.Button(1), Qt::LeftButton);
  EXPECT_EQ(dlg.Result(), 1);
  CDlgUserConfirm again(t);
  again.UserList()->setCurrentIndex(1);
  EXPECT_EQ(again.CheckPassword("2345", 1), 0) << "the demo password no longer counts";
  EXPECT_EQ(again.CheckPassword("24680", 1), 1);
}

TEST_F(LoginDialog, Screenshot) {
  CDlgUserConfirm dlg(Server(1));
  dlg.show();
  Type(dlg, "1234");
  ASSERT_TRUE(testutil::WaitFor([&] { return dlg.isVisible(); }, 1000));
  for (int id : {1, 2, CDlgUserConfirm::kFirstDigitId, CDlgUserConfirm::kFirstDigitId + 9, CDlgUserConfirm::kResetId})
    EXPECT_TRUE(dlg.Button(id)->HasBitmap() && dlg.Button(id)->isVisible()) << "skin element of control " << id;
  QImage shot = dlg.grab().toImage();
  // grab() counts device pixels, so these sizes hold at a display scale of 1.
  EXPECT_EQ(shot.width(), CDlgUserConfirm::kDefaultWidth);
  EXPECT_EQ(shot.height(), CDlgUserConfirm::kDefaultHeight);
  EXPECT_TRUE(shot.save(QString::fromStdString(testutil::OutputDir() + "/login_dialog.png")));
}

// Positions are relative to the dialog. Dragging from (40, 10) to (70, 30) is a shift of (30, 20),
// and the release must not add to it although the dialog has moved under the pointer.
TEST_F(LoginDialog, MovesWhenDraggedByTheCaptionOnly) {
  CDlgUserConfirm dlg(Server(1));
  dlg.show();
  dlg.move(100, 100);
  const QPoint start = dlg.pos();
  QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(40, 10));
  QTest::mouseMove(&dlg, QPoint(70, 30));
  QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(70, 30));
  EXPECT_EQ(dlg.pos(), start + QPoint(30, 20));

  // A press below the caption, or a move after the release, moves nothing.
  const QPoint moved = dlg.pos();
  QTest::mouseMove(&dlg, QPoint(90, 40));
  EXPECT_EQ(dlg.pos(), moved);
  // Two pixels below the caption, close to the edge of the area that can be dragged.
  QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(5, CDlgUserConfirm::kCaptionHeight + 2));
  QTest::mouseMove(&dlg, QPoint(60, CDlgUserConfirm::kCaptionHeight + 40));
  QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(60, CDlgUserConfirm::kCaptionHeight + 40));
  EXPECT_EQ(dlg.pos(), moved);
}
