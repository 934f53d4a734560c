// The administrator password page: the keypad and the keyboard, twelve
// digits at most, the check against the server's store with its three
// refusals, what an accepted password starts, and the editions' layouts.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QtTest/QTest>
#include <filesystem>
#include <sstream>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "tools/simfiles/SimFileSet.h"

using configtest::Bar;
using frametest::FrameEnv;

namespace {

// Start builds a fresh window, logs it in and opens the password page; the tests then drive that
// page with WM_COMMAND messages or key events. A test with several cases clears the factory and
// resets env before each further Start.
class PasswordPage : public testing::Test {
 protected:
  // A window logged in to a server of the type whose downloaded files
  // (simulator's demo set) lie in the data folder, in configuration mode.
  void Start(int type, int vendor = 0, int user = 0) {
    configtest::RegisterRecordingPages(factory, PageFamilyOf(type), log);
    env = std::make_unique<FrameEnv>(vendor, configtest::PartsWithPageBar(factory));
    ASSERT_TRUE(env->created);
    simfiles::FileSetOptions o;
    o.serverType = type;
    o.cameras = 4;
    for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(env->data.file(f.name), f.bytes);
    env->Connect(4, type);
    env->app->Server().SetCurrentUser(user);
    env->frame->RightPanel().MainMenu().OnConfig();
    ASSERT_NE(Bar(*env).PasswordPage(), nullptr);
    // Whatever the start showed or logged is dropped, so a test counts from zero: one box means
    // one refusal, an empty log means no page was called.
    env->boxes.Clear();
    log.Take();
  }
  // Looked up on every call because a loop replaces env, and the page with it. Valid only after
  // Start, whose last assertion is the null check.
  CFrmPassword& page() { return *Bar(*env).PasswordPage(); }
  QLineEdit& box() { return *page().Item<QLineEdit>(CFrmPassword::kPasswordBox); }
  void Press(char digit) {
    // The digit keys' ids run on from kDigitZero, so '7' sends kDigitZero + 7. Only '0' to '9' may
    // be passed.
    const UINT id = CFrmPassword::kDigitZero + static_cast<UINT>(digit - '0');
    // The keypad's skin buttons send their command to the page.
    plat::SendMessage(page().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(id, plat::BN_CLICKED));
  }
  // Sends the keys to the page itself, not to the read-only box. With keypad set, each key carries
  // the modifier Qt gives to the numeric keypad. Digits only, as with Press.
  void Type(const std::string& digits, bool keypad = false) {
    for (char c : digits)
      QTest::keyClick(&page(), static_cast<Qt::Key>(Qt::Key_0 + (c - '0')),
                      keypad ? Qt::KeypadModifier : Qt::NoModifier);
  }

  // The page bar's maker and the registered page makers hold references to factory and log.
  // Members are destroyed in reverse order, so env goes first and its recording pages can still
  // log their destruction.
  CConfigPageFactory factory;
  configtest::CallLog log;
  std::unique_ptr<FrameEnv> env;
};

TEST_F(PasswordPage, TwelveDigitsAtMostShownAsMasks) {
  Start(kModelZN);
  EXPECT_TRUE(page().isVisible());
  for (char c : std::string("1234567890123")) Press(c);
  EXPECT_EQ(page().TypedDigits(), 12);
  EXPECT_EQ(box().echoMode(), QLineEdit::Password);
  EXPECT_TRUE(box().isReadOnly());
  EXPECT_EQ(box().text().size(), 12);
  EXPECT_EQ(box().text(), QString(12, '0')) << "the digits themselves never reach the box";
  plat::SendMessage(page().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(CFrmPassword::kClear, plat::BN_CLICKED));
  EXPECT_EQ(page().TypedDigits(), 0);
  EXPECT_TRUE(box().text().isEmpty());
  // Both keyboards type; other keys do not.
  Type("12");
  Type("3", true);
  QTest::keyClick(&page(), Qt::Key_A);
  QTest::keyClick(&page(), Qt::Key_Backspace);
  // Two digits from the main keys and one from the keypad. Backspace takes no digit away, or this
  // would be 2.
  EXPECT_EQ(page().TypedDigits(), 3);
}

TEST_F(PasswordPage, RefusalsSayWhyAndLeaveThePagesLocked) {
  struct Row {
    int type;
    int user;
    const char* remove;  // a file taken away first
    std::string typed;
    const char* key;
  };
  // Wrong digits, no digits and an unknown server type share one message. User 1 is refused
  // although that user's own demo password is typed, and the missing file is reported although the
  // password is the one accepted for user 0 elsewhere.
  const std::vector<Row> rows = {
      {kModelZN, 0, nullptr, "9999", "FrmPassword_1"},
      {kModelZN, 0, nullptr, "", "FrmPassword_1"},
      {kModelZN4, 1, nullptr, simfiles::DemoPassword(1), "FrmPassword_3"},
      {kModelZN6, 0, "gamvelt20.oiz", simfiles::DemoPassword(0), "FrmPassword_2"},
      {kModelLX, 0, nullptr, "12", "FrmPassword_1"},
      {kModelUnknown, 0, nullptr, simfiles::DemoPassword(0), "FrmPassword_1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + " " + r.key);
    // Start assigns a new env; without the reset the new window would be built while the old one
    // still lived. Recording pages of the old window log their destruction here, and Start empties
    // the log again.
    factory.Clear();
    env.reset();
    // The unknown type is set only after a normal ZN start, so the pages, files and login are
    // those of a real type, and the type is unknown by the time the password is checked.
    Start(r.type == kModelUnknown ? kModelZN : r.type, 0, r.user);
    if (r.type == kModelUnknown) env->app->Server().SetType(kModelUnknown);
    if (r.remove) std::remove(env->data.file(r.remove).c_str());
    Type(r.typed);
    QTest::keyClick(&page(), Qt::Key_Return);
    ASSERT_EQ(env->boxes.shown.size(), 1u);
    EXPECT_EQ(env->boxes.shown[0].text, env->frame->Text("MESSAGE", r.key));
    EXPECT_FALSE(env->boxes.shown[0].text.empty());
    EXPECT_EQ(env->boxes.shown[0].caption, "Halvery");
    EXPECT_FALSE(page().m_bUnlocked);
    EXPECT_FALSE(Bar(*env).Modified());
    EXPECT_TRUE(page().isVisible());
    EXPECT_EQ(Bar(*env).CurrentPage(), -1);
    EXPECT_TRUE(log.Take().empty()) << "nothing loaded";
    EXPECT_EQ(page().TypedDigits(), 0);
    EXPECT_TRUE(box().text().isEmpty());
    // The next digits start a new password.
    Type("5");
    // A refused password must not stay in front of the new digit: after the "9999" row this would
    // be 5.
    EXPECT_EQ(page().TypedDigits(), 1);
  }
}

// A program folder like the real one whose language file lacks the given
// [MESSAGE] keys (as a language file of an older release would).
class LanguageFileWithout {
 public:
  explicit LanguageFileWithout(const std::vector<std::string>& keys) {
    namespace fs = std::filesystem;
    const std::string real = plat::ProgramFolder();
    for (const auto& e : fs::directory_iterator(real)) {
      const std::string name = e.path().filename().string();
      // The other entries are linked, but the language file is written anew as a real file, so the
      // program's own copy stays unchanged.
      if (name != "znclang.ini") fs::create_symlink(e.path(), dir_.file(name));
    }
    std::istringstream in(testutil::ReadText(real + "/znclang.ini"));
    std::string out;
    for (std::string line; std::getline(in, line);) {
      bool drop = false;
      // The match is at the line's start and includes the equals sign, so dropping FrmPassword_1
      // would leave FrmPassword_10 alone. Sections are not looked at: a matching key goes from
      // each of them.
      for (const std::string& k : keys) drop = drop || line.rfind(k + "=", 0) == 0;
      if (!drop) out += line + "\n";
    }
    testutil::WriteText(dir_.file("znclang.ini"), out);
    plat::SetProgramFolder(dir_.path());
  }
  ~LanguageFileWithout() { plat::SetProgramFolder(""); }
  std::string File() const { return dir_.file("znclang.ini"); }

 private:
  testutil::TempDir dir_;
};

TEST_F(PasswordPage, RefusalsMissingFromTheLanguageFileShowOurEnglishText) {
  LanguageFileWithout lang({"FrmPassword_2", "FrmPassword_3", "ProcessingMenu_7"});
  // Shows that the key is really gone; otherwise the texts expected below could have come from the
  // file.
  ASSERT_EQ(plat::ReadProfileString("MESSAGE", "FrmPassword_2", "<none>", lang.File()), "<none>");
  const struct {
    int type;
    int user;
    const char* remove;
    const char* text;
  } rows[] = {
      {kModelZN6, 0, "gamvelt20.oiz", "The server's password file is missing."},
      {kModelZN4, 1, nullptr, "Only the administrator may change the configuration."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    factory.Clear();
    env.reset();
    Start(r.type, 0, r.user);
    ASSERT_EQ(env->frame->LanguageFile(), lang.File());
    if (r.remove) std::remove(env->data.file(r.remove).c_str());
    Type(simfiles::DemoPassword(r.user));
    QTest::keyClick(&page(), Qt::Key_Return);
    ASSERT_EQ(env->boxes.shown.size(), 1u);
    EXPECT_EQ(env->boxes.shown[0].text, r.text);
  }
  EXPECT_EQ(env->frame->Text("MESSAGE", "ProcessingMenu_7"), "The file name must stay in the chosen folder.");
  // A key the file has keeps the file's text.
  EXPECT_EQ(env->frame->Text("MESSAGE", "FrmPassword_1"),
            plat::ReadProfileString("MESSAGE", "FrmPassword_1", "<none>", lang.File()));
}

TEST_F(PasswordPage, AcceptedPasswordLoadsAndShowsTheFirstPage) {
  for (int type : {kModelZN, kModelOlderZN, kModelLX, kModelKW}) {
    SCOPED_TRACE(type);
    factory.Clear();
    env.reset();
    Start(type);
    // Drops live requests left from the start, so those counted at the end of the loop come from
    // the accepted password.
    env->app->Pacer().ClearPendingLive();
    Type(simfiles::DemoPassword(0));
    // Enter on the keypad submits here, while the refusal tests use Return, so both keys are
    // covered.
    QTest::keyClick(&page(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(env->boxes.shown.empty());
    EXPECT_TRUE(page().m_bUnlocked);
    EXPECT_TRUE(Bar(*env).Modified());
    EXPECT_FALSE(page().isVisible());
    EXPECT_EQ(Bar(*env).CurrentPage(), 0);
    EXPECT_TRUE(Bar(*env).Page(0)->isVisible());
    EXPECT_EQ(Bar(*env).Button(0).m_bEnabled, 1);
    EXPECT_FALSE(log.Take().empty()) << "the pages loaded";
    EXPECT_EQ(page().TypedDigits(), 0);
    EXPECT_TRUE(box().text().isEmpty());
    // Only the LX family asks for camera 0 at once.
    EXPECT_EQ(env->app->Pacer().PendingLive(0) > 0, type == kModelLX);
  }
}

TEST_F(PasswordPage, EditionsPlaceTheLabelAndThePicture) {
  struct Row {
    int vendor;
    bool picture;
    bool wide;
  };
  for (const Row& r : {Row{0, true, false}, Row{1, false, false}, Row{3, false, true}, Row{5, true, false}}) {
    SCOPED_TRACE(r.vendor);
    factory.Clear();
    env.reset();
    Start(kModelZN, r.vendor);
    page().repaint();
    EXPECT_EQ(page().GetDlgItem(CFrmPassword::kPicture)->isVisible(), r.picture);
    const std::string caption = env->frame->Text("FORM_PASSWORD", "Password");
    EXPECT_FALSE(caption.empty());
    if (r.wide) {
      EXPECT_FALSE(page().GetDlgItem(CFrmPassword::kLabel)->isVisible());
      EXPECT_TRUE(page().GetDlgItem(CFrmPassword::kWideLabel)->isVisible());
      EXPECT_EQ(page().GetDlgItem(CFrmPassword::kWideLabel)->geometry(), QRect(374, 180, 190, 24));
      EXPECT_EQ(page().GetDlgItemText(CFrmPassword::kWideLabel), caption);
      // The wide label sits straight above the box: it ends at 180 + 24 = 204 and the box begins
      // at 210.
      EXPECT_EQ(box().geometry(), QRect(374, 210, 190, 24));
      EXPECT_EQ(page().geometry(), QRect(14, 31, 885, 663));
    } else {
      EXPECT_TRUE(page().GetDlgItem(CFrmPassword::kLabel)->isVisible());
      EXPECT_FALSE(page().GetDlgItem(CFrmPassword::kWideLabel)->isVisible());
      EXPECT_EQ(page().GetDlgItemText(CFrmPassword::kLabel), caption);
      EXPECT_EQ(box().geometry(), QRect(340, 188, 190, 24));
      EXPECT_EQ(page().geometry(), QRect(16, 24, 853, 640));
    }
    for (int k = 0; k < 12; ++k) EXPECT_TRUE(page().Key(k).isVisible()) << k;
    // The label reads light on the dark page.
    QWidget* label = page().GetDlgItem(r.wide ? CFrmPassword::kWideLabel : CFrmPassword::kLabel);
    // Only the label's rectangle is grabbed, and its pixels with a grey value above 170 are
    // counted. Dark text on the dark page would leave next to none.
    const QImage shot = page().grab(label->geometry()).toImage();
    int light = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) light += qGray(shot.pixel(x, y)) > 170 ? 1 : 0;
    EXPECT_GT(light, 20) << "the label's text is not light";
    // Typed but not submitted, so the saved picture shows the page still open with the masks in
    // its box.
    for (char c : simfiles::DemoPassword(0)) Press(c);
    env->Shot("config_password_vendor" + std::to_string(r.vendor));
  }
}

}  // namespace
