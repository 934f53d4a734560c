/*
 * Runs the remover against a made-up Windows tree and registry and checks what is gone, what
 * stays, what the dialog showed and what the journal says. The removal tests fill a SetupFixture
 * with PutZnServer, PutClient or single files and call RunRemover, which drives InitInstance to
 * its closing message box and records the dialog at that moment. Files, registry and journal are
 * read after it returns. Other tests build the dialog directly with its first timer killed, so
 * that the chain of removal steps does not run. The last two bring in setupaid, one in the same
 * process and one by starting both programs for real.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "platform/wnd/Wnd.h"
#include "setup/SetupTestUtil.h"
#include "setup/common/ProductTable.h"
#include "setup/remover/RemoverApp.h"
#include "setup/remover/RemoverDlg.h"
#include "setup/setupaid/SetupaidApp.h"

using setuptest::SetupFixture;
namespace fs = std::filesystem;

namespace {

const std::string kWinlogon = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const std::string kShellFolders = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const std::string kAppPaths = setup::kAppPathsRoot;
const std::string kDesktop = "C:\\Documents and Settings\\All Users\\Desktop";
const std::string kPrograms = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs";

std::string Uninstall(const std::string& guid) { return std::string(setup::kUninstallRoot) + "\\" + guid; }

// Returns "<missing>" for an absent value, so a comparison can tell it from a value that is there
// but empty.
std::string RegString(const std::string& key, const std::string& name) {
  std::string v;
  return plat::Registry::ReadString(key, name, &v) ? v : "<missing>";
}

// What a remover run showed.
struct RemoverRun {
  std::vector<plat::MessageBoxRequest> boxes;
  // Entry i belongs to line i of the dialog, so a finished client run reads true, false, true,
  // false, true. Both vectors stay empty if no remover dialog was active when a box came up.
  std::vector<bool> checksAtBox;
  std::vector<std::string> linesAtBox;  // empty for a hidden line
  std::string caption;
};

// Runs remover; at its final message box the dialog is looked at (and saved
// as a screenshot when shot is given).
RemoverRun RunRemover(const SetupFixture& f, const std::string& args, const std::string& shot = "") {
  RemoverRun run;
  // The log has to exist before the app starts, as it receives the message boxes. Its callback
  // writes into run by reference while InitInstance is still on the stack; after that call the
  // dialog can no longer be looked at.
  setuptest::MessageBoxLog log([&run, shot] {
    auto* dlg = dynamic_cast<CRemoverDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    run.caption = dlg->windowTitle().toStdString();
    for (int i = 0; i < 5; ++i) {
      run.checksAtBox.push_back(dlg->CheckMark(i)->isVisible());
      run.linesAtBox.push_back(dlg->Line(i)->isVisible() ? dlg->Line(i)->text().toStdString() : "");
    }
    if (!shot.empty()) dlg->grab().save(QString::fromStdString(testutil::OutputDir() + "/" + shot));
  });
  CRemoverApp app(f.env);
  // FALSE is expected for a refused switch as well as for a finished removal, so this result says
  // nothing about success. Callers judge by the boxes, the files and the registry.
  EXPECT_EQ(app.InitInstance(args), FALSE);
  run.boxes = log.boxes;
  return run;
}

// A ZN server as its setup and setupaid left it.
void PutZnServer(const SetupFixture& f) {
  // The last two names are bystanders: removing the ZN server must leave win.ini and DVRConfig.ini
  // alone. DVRConfig.ini does go with "/p", which is how a mix-up of the two server file lists
  // would show.
  for (const char* name : {"zndvrconf.ini", "znshell.ini", "znlang.ini", "gamvelt.oiz", "gamvelt20.oiz",
                           "DVRPtzStatus.ini", "win.ini", "DVRConfig.ini"})
    f.Put(std::string("C:\\WINDOWS\\") + name, name);
  // Numbers are padded to two digits, so c = 9 gives zncam09.ini and c = 10 gives zncam10.ini.
  for (int c = 0; c < 16; ++c)
    f.Put("C:\\WINDOWS\\zncam" + std::string(c < 10 ? "0" : "") + std::to_string(c) + ".ini", "cam");
  // This file and ZNDVR.exe below are read-only, so the test also shows that the attribute does
  // not stop a removal, either of a single file or inside a tree.
  f.MakeReadOnly("C:\\WINDOWS\\znshell.ini");
  f.Put("C:\\DVR\\ZNDVR.exe", "exe");
  f.Put("C:\\DVR\\lang\\Korean\\znlang.ini", "ko");
  f.MakeReadOnly("C:\\DVR\\ZNDVR.exe");
  for (const char* key : {"HKLM\\SOFTWARE\\Tarvex\\ZNNet\\Settings", "HKLM\\SOFTWARE\\DVR\\DVR",
                          "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZNNet",
                          "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DVR",
                          "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZNDVR.exe"})
    plat::Registry::WriteString(key, "x", "1");
  plat::Registry::WriteString(Uninstall("{DFCA0758-6084-464F-89F9-153A33153A10}"), "DisplayName", "DVR Server Program");
  // A sibling of the DVR key that is to be removed. It must survive, which shows that the parent
  // key is not deleted as a whole.
  plat::Registry::WriteString("HKLM\\SOFTWARE\\DVR\\Client", "x", "keep");
  // The three Winlogon values have three different fates: shell is set back to explorer.exe,
  // GinaDLL is deleted and Userinit is left as it is.
  plat::Registry::WriteString(kWinlogon, "shell", "c:\\dvr\\znshell.exe");
  plat::Registry::WriteString(kWinlogon, "GinaDLL", "zngina.dll");
  plat::Registry::WriteString(kWinlogon, "Userinit", "userinit.exe");
}

// A client installed with its description file, App Paths entry and shell folders.
void PutClient(const SetupFixture& f, const std::string& description) {
  f.Put("C:\\WINDOWS\\DelClient.ini", description);
  f.Put("C:\\WINDOWS\\znclang.ini", "lang");
  f.Put("C:\\Program Files\\Our Client\\client.exe", "exe");
  f.Put("C:\\Program Files\\Our Client\\rsc\\Data01.chk", "skin");
  f.Put(kDesktop + "\\Our Client.lnk", "lnk");
  f.Put(kDesktop + "\\DVR Client.lnk", "lnk");
  f.Put(kPrograms + "\\Our Client\\Our Client.lnk", "lnk");
  f.Put(kPrograms + "\\DVR Client\\DVR Client.lnk", "lnk");
  // The value sits in a subkey, so removing OurClient has to take a key that still has children.
  plat::Registry::WriteString("HKLM\\SOFTWARE\\DVR\\OurClient\\Search", "x", "1");
  // The program folder is found through this Path value, under the name the description gives in
  // DelRegApp. Without that name the folder stays on the disk.
  plat::Registry::WriteString(kAppPaths + "\\OurClient.exe", "Path", "C:\\Program Files\\Our Client");
  plat::Registry::WriteString(kShellFolders, "Common Desktop", kDesktop);
  plat::Registry::WriteString(kShellFolders, "Common Programs", kPrograms);
  plat::Registry::WriteString(Uninstall("{46776038-5A67-42DC-868D-D86F37668EDE}"), "DisplayName", "Our Client");
}

// DispAppName feeds the caption, the step lines and the closing text. DelRegSoft names a key below
// HKLM\SOFTWARE\DVR and DelRegApp one below App Paths, while DelIcon and DelStart carry a leading
// backslash and name entries of the desktop and Programs folders.
const char* const kOurClientIni =
    "[Install]\r\nDispAppName=Our Client\r\n[Delete]\r\nDelRegSoft=OurClient\r\nDelRegApp=OurClient.exe\r\n"
    "DelIcon=\\Our Client.lnk\r\nDelStart=\\Our Client\r\n";

// A window of another program that closes on its closes-th WM_CLOSE (never
// when 0), noting what the chain had done by each.
class FakeProgramWindow : public plat::CWnd {
 public:
  // The title has to be exactly the one the remover searches for, and the window must be shown
  // before the run starts, or the journal would say "none found" instead.
  FakeProgramWindow(const std::string& title, int closes, std::string watchedKey)
      : closes_(closes), watchedKey_(std::move(watchedKey)) {
    setWindowTitle(QString::fromStdString(title));
    resize(120, 40);
    show();
  }
  // The count goes up before it is compared, so closes = 3 hides the window on the third WM_CLOSE,
  // and 0 never matches because posts is at least 1 by then. Hiding instead of destroying keeps
  // the counters readable after the run.
  LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override {
    if (msg != plat::WM_CLOSE) return 0;
    ++posts;
    // Recorded while the window is still open. A false here means that the chain had already
    // removed the key before this WM_CLOSE arrived.
    keyThereAtPost.push_back(plat::Registry::KeyExists(watchedKey_));
    if (posts == closes_) hide();
    return 0;
  }
  int posts = 0;
  std::vector<bool> keyThereAtPost;

 private:
  int closes_;
  std::string watchedKey_;
};

}  // namespace

TEST(RemoverTexts, CaptionsAndLinesByMode) {
  struct Case {
    int mode;
    const char* name;
    const char* caption;
    std::vector<std::string> lines;
    int firstTimer;
    const char* done;
    const char* doneCaption;
  } cases[] = {
      {1,
       "",
       "DVR Uninstall",
       {"1. DVR Program Shutdown", "2. Remove DVR System File", "3. Remove DVR Registry Data", "4. Remove DVR Program",
        ""},
       1,
       "DVR Program Uninstalled!!",
       "DVR Uninstall"},
      {5,
       "Ignored",
       "DVR Uninstall",
       {"1. DVR Program Shutdown", "2. Remove DVR System File", "3. Remove DVR Registry Data", "4. Remove DVR Program",
        ""},
       1,
       "DVR Program Uninstalled!!",
       "DVR Uninstall"},
      {2,
       "",
       "DVR Client Uninstall",
       {"1. DVR Client Program Shutdown", "", "2. Remove DVR Client Registry Data", "", "3. Remove DVR Client Program"},
       11,
       "DVR Client Program Uninstalled!!",
       "DVR Client Uninstall"},
      {2,
       "Our Client",
       "Our Client Uninstall",
       {"1. Our Client Program Shutdown", "", "2. Remove Our Client Registry Data", "", "3. Remove Our Client Program"},
       11,
       "Our Client Program Uninstalled!!",
       "Uninstall"},
      {3,
       "",
       "DVR Backup Viewer Uninstall",
       {"1. Backup Viewer Program Shutdown", "", "2. Remove Backup Viewer Registry Data", "",
        "3. Remove Backup Viewer Program"},
       11,
       "DVR Backup Viewer Program Uninstalled!!",
       "DVR Backup Viewer Uninstall"},
      {4,
       "Ignored",
       "DVR Watermark Viewer Uninstall",
       {"1. Watermark Viewer Program Shutdown", "", "2. Remove Watermark Viewer Registry Data", "",
        "3. Remove Watermark Viewer Program"},
       11,
       "DVR Watermark Viewer Program Uninstalled!!",
       "DVR Watermark Viewer Uninstall"},
      {6,
       "",
       "PLOX Uninstall",
       {"1. PLOX Program Shutdown", "", "2. Remove PLOX Registry Data", "", "3. Remove PLOX Program"},
       11,
       "PLOX Program Uninstalled!!",
       "PLOX Uninstall"},
      {6,
       "Central",
       "Central Uninstall",
       {"1. Central Program Shutdown", "", "2. Remove Central Registry Data", "", "3. Remove Central Program"},
       11,
       "Central Program Uninstalled!!",
       "Uninstall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.name);
    setup::RemoverTexts t = setup::RemoverTextsOf(c.mode, c.name);
    EXPECT_EQ(t.caption, c.caption);
    EXPECT_EQ(std::vector<std::string>(t.lines, t.lines + 5), c.lines);
    EXPECT_EQ(t.firstTimer, c.firstTimer);
    EXPECT_EQ(t.doneText, c.done);
    EXPECT_EQ(t.doneCaption, c.doneCaption);
  }
}

// Each run starts with the uninstall entries of all six products and may remove just the one of
// its own switch. For "/s", "/w" and "/p" DescriptionFile gives the bare Windows folder, with no
// file name after it.
TEST(Remover, EveryLetterRemovesItsProductsEntry) {
  struct Case {
    const char* args;
    int mode;
    const char* guid;
    const char* description;
  } cases[] = {
      {"/s", 1, "{DFCA0758-6084-464F-89F9-153A33153A10}", "C:\\WINDOWS"},
      {"/c", 2, "{46776038-5A67-42DC-868D-D86F37668EDE}", "C:\\WINDOWS\\DelClient.ini"},
      {"/v", 3, "{4353818D-6CFB-4421-A90D-FF937F99DF30}", "C:\\WINDOWS\\DelBackupViewer.ini"},
      {"/w", 4, "{9EE454FE-94EA-4A36-AF14-65ECB7ED6EAE}", "C:\\WINDOWS"},
      {"/p", 5, "{27968D75-AEF6-440A-8889-8A96432A1B02}", "C:\\WINDOWS"},
      {"/t", 6, "{5DE1A154-BB58-4B56-93FD-9982E0899B4F}", "C:\\WINDOWS\\DelCMS.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    SetupFixture f;
    for (const Case& other : cases) plat::Registry::WriteString(Uninstall(other.guid), "DisplayName", "x");
    // A separate app object, used only to read the mode and the description path. RunRemover
    // builds its own, so nothing the probe holds carries over into the run.
    CRemoverApp probe(f.env);
    ASSERT_TRUE(probe.ReadSwitch(c.args));
    EXPECT_EQ(probe.Mode(), c.mode);
    EXPECT_EQ(probe.DescriptionFile(), c.description);
    RemoverRun run = RunRemover(f, c.args);
    EXPECT_EQ(run.boxes.size(), 1u);
    for (const Case& other : cases)
      EXPECT_EQ(plat::Registry::KeyExists(Uninstall(other.guid)), other.guid != std::string(c.guid)) << other.args;
  }
}

// A refused switch must have no effect even with a complete ZN server in place: no message box, no
// changed snapshot and no journal file. "/S" is among them because the letters are case-sensitive.
TEST(Remover, NoSwitchChangesNothing) {
  for (const char* args : {"/x", "c", "", "/", "/S"}) {
    SCOPED_TRACE(args);
    SetupFixture f;
    PutZnServer(f);
    // Taken after the server is laid out, so any difference later comes from the run itself.
    const auto before = f.Snapshot();
    RemoverRun run = RunRemover(f, args);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(f.Snapshot(), before);
    EXPECT_FALSE(f.HasJournal());
  }
}

TEST(Remover, ZnServerGoesAndTheShellIsExplorerAgain) {
  SetupFixture f;
  PutZnServer(f);
  RemoverRun run = RunRemover(f, "/s", "remover_dialog_server.png");

  for (const char* gone : {"zndvrconf.ini", "znshell.ini", "znlang.ini", "zncam00.ini", "zncam09.ini", "zncam15.ini",
                           "gamvelt.oiz", "gamvelt20.oiz", "DVRPtzStatus.ini"})
    EXPECT_FALSE(f.Exists(std::string("C:\\WINDOWS\\") + gone)) << gone;
  EXPECT_TRUE(f.Exists("C:\\WINDOWS\\win.ini"));
  EXPECT_TRUE(f.Exists("C:\\WINDOWS\\DVRConfig.ini"));
  EXPECT_FALSE(f.Exists("C:\\DVR"));
  EXPECT_FALSE(plat::Registry::KeyExists("HKLM\\SOFTWARE\\Tarvex\\ZNNet"));
  EXPECT_FALSE(plat::Registry::KeyExists("HKLM\\SOFTWARE\\DVR\\DVR"));
  EXPECT_FALSE(plat::Registry::KeyExists(kAppPaths + "\\ZNDVR.exe"));
  // This entry has a plain name instead of a GUID. PutZnServer writes both kinds, and both have to
  // go.
  EXPECT_FALSE(plat::Registry::KeyExists(Uninstall("ZNNet")));
  EXPECT_FALSE(plat::Registry::KeyExists(Uninstall("{DFCA0758-6084-464F-89F9-153A33153A10}")));
  EXPECT_TRUE(plat::Registry::KeyExists("HKLM\\SOFTWARE\\DVR\\Client"));
  EXPECT_EQ(RegString(kWinlogon, "shell"), "explorer.exe");
  EXPECT_EQ(RegString(kWinlogon, "GinaDLL"), "<missing>");
  EXPECT_EQ(RegString(kWinlogon, "Userinit"), "userinit.exe");

  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, "DVR Program Uninstalled!!");
  EXPECT_EQ(run.boxes[0].caption, "DVR Uninstall");
  EXPECT_EQ(run.boxes[0].flags, plat::MB_OK | plat::MB_ICONINFORMATION);
  EXPECT_EQ(run.caption, "DVR Uninstall");
  // The server chain has four steps, so the fifth mark never shows and its line is hidden, which
  // RunRemover records as an empty string.
  EXPECT_EQ(run.checksAtBox, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(run.linesAtBox[3], "4. Remove DVR Program");
  EXPECT_EQ(run.linesAtBox[4], "");
  // The window is searched for twice during the chain, hence the repeated line. In the test
  // environment the privilege and the restart are noted as "not done" instead of being carried
  // out, so the order of these last two lines is checked as well.
  EXPECT_EQ(f.JournalLines(),
            (std::vector<std::string>{"remover /s: window \"ZNShell\": none found",
                                      "remover /s: window \"ZNShell\": none found",
                                      "remover /s: not done: enable the shutdown privilege (SeShutdownPrivilege)",
                                      "remover /s: not done: restart Windows (reboot, force if hung)"}));
}

// On Windows 9x the shell is the shell= line in the [boot] section of system.ini, not a Winlogon
// value. Only that line may change: the codec under [drivers32] in the same file has to come
// through the rewrite.
TEST(Remover, LxServerOnWindows9xRestoresTheShellInSystemIni) {
  SetupFixture f;
  f.env.platformId = setup::kPlatformWindows9x;
  f.Put("C:\\LXDVR\\LXDVR.exe", "exe");  // installed in upper case, removed as C:\LxDVR
  f.Put("C:\\WINDOWS\\DVRConfig.ini", "x");
  f.Put("C:\\WINDOWS\\DVRCam07.ini", "x");
  f.Put("C:\\WINDOWS\\tavrosumle.pqd", "x");
  // Belongs to the ZN server's list, so a "/p" run must leave it.
  f.Put("C:\\WINDOWS\\zndvrconf.ini", "x");
  f.Put("C:\\WINDOWS\\system.ini",
        "[boot]\r\nshell=c:\\lxdvr\\lxshell.exe\r\n[drivers32]\r\nvidc.mjpg=pvmjpg21.dll\r\n");
  plat::Registry::WriteString(kAppPaths + "\\LXDVR.exe", "Path", "C:\\LXDVR");
  RunRemover(f, "/p");
  EXPECT_FALSE(f.Exists("C:\\LXDVR"));
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\DVRConfig.ini"));
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\DVRCam07.ini"));
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\tavrosumle.pqd"));
  EXPECT_TRUE(f.Exists("C:\\WINDOWS\\zndvrconf.ini"));
  EXPECT_FALSE(plat::Registry::KeyExists(kAppPaths + "\\LXDVR.exe"));
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "boot", "shell"), "explorer.exe");
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "vidc.mjpg"), "pvmjpg21.dll");
  // The first search looks for both window titles, the second for "DVR Shell" alone. There is no
  // privilege line before the restart here, unlike in the run on NT.
  EXPECT_EQ(f.JournalLines(),
            (std::vector<std::string>{"remover /p: window \"DVR Shell\": none found",
                                      "remover /p: window \"SendEmail\": none found",
                                      "remover /p: window \"DVR Shell\": none found",
                                      "remover /p: not done: restart Windows (reboot, force if hung)"}));
}

// With a description every name comes from it, so the shortcut and menu folder with the default
// names stay even though they lie right beside the removed ones.
TEST(Remover, ClientByItsDescriptionFile) {
  SetupFixture f;
  PutClient(f, kOurClientIni);
  RemoverRun run = RunRemover(f, "/c", "remover_dialog_client.png");
  EXPECT_FALSE(f.Exists("C:\\Program Files\\Our Client"));
  // Just the client's own folder goes; its parent stays although the fixture put nothing else into
  // it.
  EXPECT_TRUE(f.Exists("C:\\Program Files"));
  EXPECT_FALSE(f.Exists(kDesktop + "\\Our Client.lnk"));
  EXPECT_TRUE(f.Exists(kDesktop + "\\DVR Client.lnk"));
  EXPECT_FALSE(f.Exists(kPrograms + "\\Our Client"));
  EXPECT_TRUE(f.Exists(kPrograms + "\\DVR Client"));
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\znclang.ini"));
  // The description file is removed along with the product, yet the caption and the closing text
  // still carry its name. The names therefore have to be read before the files are deleted.
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\DelClient.ini"));
  EXPECT_FALSE(plat::Registry::KeyExists("HKLM\\SOFTWARE\\DVR\\OurClient"));
  EXPECT_FALSE(plat::Registry::KeyExists(kAppPaths + "\\OurClient.exe"));
  EXPECT_FALSE(plat::Registry::KeyExists(Uninstall("{46776038-5A67-42DC-868D-D86F37668EDE}")));
  EXPECT_EQ(RegString(kShellFolders, "Common Desktop"), kDesktop);

  EXPECT_EQ(run.caption, "Our Client Uninstall");
  EXPECT_EQ(run.checksAtBox, (std::vector<bool>{true, false, true, false, true}));
  EXPECT_EQ(run.linesAtBox[4], "3. Remove Our Client Program");
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, "Our Client Program Uninstalled!!");
  EXPECT_EQ(run.boxes[0].caption, "Uninstall");
  // The client chain searches for its window once and asks for no restart.
  EXPECT_EQ(f.JournalLines(), std::vector<std::string>{"remover /c: window \"DVR Client\": none found"});
}

// The description file exists but is empty. Shortcut, menu folder and texts have defaults; the
// software key and the App Paths name have none, so these keys and the program folder stay. The
// uninstall entry still goes, because it follows from the switch and not from the description.
TEST(Remover, ClientWithoutDescriptionUsesTheDefaults) {
  SetupFixture f;
  PutClient(f, "");
  RemoverRun run = RunRemover(f, "/c");
  EXPECT_FALSE(f.Exists(kDesktop + "\\DVR Client.lnk"));
  EXPECT_FALSE(f.Exists(kPrograms + "\\DVR Client"));
  EXPECT_TRUE(f.Exists(kDesktop + "\\Our Client.lnk"));
  // No App Paths name: the program folder is unknown and stays.
  EXPECT_TRUE(f.Exists("C:\\Program Files\\Our Client\\client.exe"));
  EXPECT_TRUE(plat::Registry::KeyExists("HKLM\\SOFTWARE\\DVR\\OurClient"));
  EXPECT_TRUE(plat::Registry::KeyExists(kAppPaths + "\\OurClient.exe"));
  EXPECT_FALSE(plat::Registry::KeyExists(Uninstall("{46776038-5A67-42DC-868D-D86F37668EDE}")));
  EXPECT_EQ(run.caption, "DVR Client Uninstall");
  EXPECT_EQ(run.linesAtBox[0], "1. DVR Client Program Shutdown");
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, "DVR Client Program Uninstalled!!");
  EXPECT_EQ(run.boxes[0].caption, "DVR Client Uninstall");
}

// PutClient supplies the client's default names as bystanders. The two products differ in their
// shortcut, menu folder and language file, znblang.ini against znclang.ini, and a "/v" run must
// touch only the first of each pair.
TEST(Remover, BackupViewerKeepsTheClientsShortcut) {
  SetupFixture f;
  PutClient(f, "");
  f.Put(kDesktop + "\\DVR Backup Viewer.lnk", "lnk");
  f.Put(kPrograms + "\\DVR Backup Viewer\\x.lnk", "lnk");
  f.Put("C:\\WINDOWS\\znblang.ini", "lang");
  RunRemover(f, "/v");
  EXPECT_FALSE(f.Exists(kDesktop + "\\DVR Backup Viewer.lnk"));
  EXPECT_FALSE(f.Exists(kPrograms + "\\DVR Backup Viewer"));
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\znblang.ini"));
  EXPECT_TRUE(f.Exists(kDesktop + "\\DVR Client.lnk"));
  EXPECT_TRUE(f.Exists(kPrograms + "\\DVR Client"));
  EXPECT_TRUE(f.Exists("C:\\WINDOWS\\znclang.ini"));
}

// Covers the folder lookup on Windows 9x too, where the values "Desktop" and "Programs" are read
// from the .DEFAULT user instead of the "Common" values in HKLM.
TEST(Remover, WatermarkViewerByItsFixedNames) {
  SetupFixture f;
  f.env.platformId = setup::kPlatformWindows9x;
  const std::string desktop = "C:\\WINDOWS\\Desktop";
  const std::string programs = "C:\\WINDOWS\\Start Menu\\Programs";
  const std::string shell9x = "HKU\\.DEFAULT\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  plat::Registry::WriteString(shell9x, "Desktop", desktop);
  plat::Registry::WriteString(shell9x, "Programs", programs);
  // The shortcut is called Markscopeer.lnk while the program and its menu entry are Markscope. The
  // remover looks for exactly this spelling, so the names must not be made alike on one side only.
  f.Put(desktop + "\\Markscopeer.lnk", "lnk");
  f.MakeReadOnly(desktop + "\\Markscopeer.lnk");
  f.Put(desktop + "\\Other.lnk", "lnk");
  f.Put(programs + "\\Water Mark Viewer\\Markscope.lnk", "lnk");
  f.Put("C:\\Markscope\\Markscope.exe", "exe");
  plat::Registry::WriteString(kAppPaths + "\\Markscope.exe", "Path", "C:\\Markscope");
  for (const char* key : {"HKLM\\SOFTWARE\\Tarvex\\Markscope", "HKLM\\SOFTWARE\\DVR\\Markscope",
                          "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Markscope"})
    plat::Registry::WriteString(key, "x", "1");
  RemoverRun run = RunRemover(f, "/w");
  EXPECT_FALSE(f.Exists(desktop + "\\Markscopeer.lnk"));
  EXPECT_TRUE(f.Exists(desktop + "\\Other.lnk"));
  EXPECT_FALSE(f.Exists(programs + "\\Water Mark Viewer"));
  EXPECT_FALSE(f.Exists("C:\\Markscope"));
  for (const char* key : {"HKLM\\SOFTWARE\\Tarvex\\Markscope", "HKLM\\SOFTWARE\\DVR\\Markscope",
                          "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Markscope",
                          "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Markscope.exe"})
    EXPECT_FALSE(plat::Registry::KeyExists(key)) << key;
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "DVR Watermark Viewer Uninstall");
}

// Feeds the remover names and folders that lead somewhere other than the product's own entries. A
// refused item must be left alone and noted, while the rest of the chain carries on and still
// removes the uninstall entry.
TEST(Remover, HostileNamesAndFoldersDeleteNothingMore) {
  testutil::TempDir outside;
  testutil::WriteText(outside.file("keep.txt"), "keep");
  struct Case {
    const char* what;
    std::string delRegSoft, delRegApp, delIcon, delStart;
    std::string path;  // App Paths "Path"
    // Cases that stop after path keep these two defaults, so only the last few have to name their
    // own shell folders.
    std::string desktop = kDesktop;
    std::string programs = kPrograms;
  };
  // Each value resolves to a place that is not the client's. Programs lies four levels deep, so a
  // menu name of four ".." ends at C:\. The desktop lies three levels deep, so four ".." reach the
  // root with one to spare and the icon then points at C:\WINDOWS\win.ini. The long path has 274
  // characters and, once its ".." are worked out, names C:\Program Files.
  const std::vector<Case> cases = {
      {"empty names", "", "", "", "", ""},
      {"backslash keys", "\\", "\\", "", "", ""},
      {"dot-dot keys", "..", "..\\..", "", "", ""},
      {"trailing backslash key", "OurClient\\", "", "", "", ""},
      {"icon leaves the desktop", "", "OurClient.exe", "\\..\\..\\..\\..\\WINDOWS\\win.ini", "", "C:\\Nowhere"},
      {"icon names the desktop", "", "OurClient.exe", "\\.", "", "C:\\Nowhere"},
      {"menu leaves Programs", "", "OurClient.exe", "", "\\..\\..\\..\\..", "C:\\Nowhere"},
      {"menu names Programs", "", "OurClient.exe", "", "\\", "C:\\Nowhere"},
      {"path drive root", "", "OurClient.exe", "", "", "C:\\"},
      {"path climbs to the root", "", "OurClient.exe", "", "", "C:\\Program Files\\..\\.."},
      {"path Windows folder", "", "OurClient.exe", "", "", "c:\\windows"},
      {"path system folder", "", "OurClient.exe", "", "", "C:\\WINDOWS\\System32\\"},
      {"path Program Files", "", "OurClient.exe", "", "", "C:\\PROGRAM FILES"},
      {"path other drive root", "", "OurClient.exe", "", "", "D:\\"},
      {"path UNC", "", "OurClient.exe", "", "", "\\\\server\\share"},
      {"path relative", "", "OurClient.exe", "", "", "Our Client"},
      {"path outside the root", "", "OurClient.exe", "", "", outside.path()},
      {"path link out", "", "OurClient.exe", "", "", "C:\\LinkOut"},
      {"path link to Windows", "", "OurClient.exe", "", "", "C:\\LinkWin"},
      {"path too long", "", "OurClient.exe", "", "",
       "C:\\Program Files\\Our Client\\" + std::string(240, 'x') + "\\..\\.."},
      {"desktop drive root", "", "OurClient.exe", "", "", "C:\\Nowhere", "C:\\", kPrograms},
      {"programs is Windows", "", "OurClient.exe", "", "\\system32", "C:\\Nowhere", kDesktop, "C:\\WINDOWS"},
      {"programs holds Program Files", "", "OurClient.exe", "", "\\Program Files", "C:\\Nowhere", kDesktop, "C:\\"},
      // Names are names: a separator inside one never reaches a deeper entry.
      {"key path below another product's key", "Other\\Sub", "Other.exe\\Sub", "", "", ""},
      {"icon in another folder", "", "OurClient.exe", "\\Other\\keep.lnk", "", "C:\\Nowhere"},
      {"icon by a slash", "", "OurClient.exe", "/Other/keep.lnk", "", "C:\\Nowhere"},
      {"menu below another menu", "", "OurClient.exe", "", "\\Other\\Inner", "C:\\Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupFixture f;
    PutClient(f, "[Delete]\r\nDelRegSoft=" + c.delRegSoft + "\r\nDelRegApp=" + c.delRegApp +
                     "\r\nDelIcon=" + c.delIcon + "\r\nDelStart=" + c.delStart + "\r\n");
    // Must come after PutClient, whose own values for the Path and the two shell folders are
    // overwritten here.
    plat::Registry::WriteString(kAppPaths + "\\OurClient.exe", "Path", c.path);
    plat::Registry::WriteString(kShellFolders, "Common Desktop", c.desktop);
    plat::Registry::WriteString(kShellFolders, "Common Programs", c.programs);
    plat::Registry::WriteString("HKLM\\SOFTWARE\\DVR\\Other\\Sub", "x", "keep");
    plat::Registry::WriteString(kAppPaths + "\\Other.exe\\Sub", "Path", "C:\\Other");
    const std::vector<std::string> sentinels = {"C:\\keep.txt",
                                                "C:\\DVR Client.lnk",
                                                "C:\\WINDOWS\\win.ini",
                                                "C:\\WINDOWS\\system32\\keep.dll",
                                                "C:\\Program Files\\Other\\keep.txt",
                                                "C:\\Documents and Settings\\keep.txt",
                                                "D:\\keep.txt",
                                                kDesktop + "\\Other.lnk",
                                                kDesktop + "\\Other\\keep.lnk",
                                                kPrograms + "\\Other\\keep.lnk",
                                                kPrograms + "\\Other\\Inner\\keep.lnk",
                                                "C:\\Other\\keep.txt"};
    for (const std::string& s : sentinels) f.Put(s, "keep");
    // Neither link shows in the text of its path where it leads: LinkOut points to a real folder
    // outside the fixture and LinkWin to the Windows folder. Comparing path strings alone would
    // not catch them.
    fs::create_directory_symlink(outside.path(), f.Local("C:\\LinkOut"));
    fs::create_directory_symlink(f.Local("C:\\WINDOWS"), f.Local("C:\\LinkWin"));

    RunRemover(f, "/c");
    for (const std::string& s : sentinels) EXPECT_TRUE(f.Exists(s)) << s;
    EXPECT_EQ(testutil::ReadText(outside.file("keep.txt")), "keep");
    EXPECT_TRUE(plat::Registry::KeyExists("HKLM\\SOFTWARE\\DVR\\Other\\Sub"));
    EXPECT_TRUE(plat::Registry::KeyExists(kAppPaths + "\\Other.exe\\Sub"));
    EXPECT_FALSE(plat::Registry::KeyExists(Uninstall("{46776038-5A67-42DC-868D-D86F37668EDE}")));
    // Empty names leave nothing to refuse. Every other case must have a journal line containing
    // "not "; the usual "none found" line for the window does not match that.
    if (std::string(c.what) != "empty names") {
      bool refused = false;
      for (const std::string& line : f.JournalLines()) refused = refused || line.find("not ") != std::string::npos;
      EXPECT_TRUE(refused);
    }
  }
}

// The limit applies to the path of the tree itself. Its file x.txt lies at 264 characters and is
// still deleted along with the 258-character folder.
TEST(Remover, DeleteTreeRefusesPathsLongerThan258Characters) {
  SetupFixture f;
  CRemoverApp app(f.env);
  ASSERT_TRUE(app.ReadSwitch("/c"));
  CRemoverDlg dlg(app);
  // Timer 11 starts the client chain. It is stopped so that DeleteTree is the only thing that acts
  // on the tree and writes to the journal.
  dlg.KillTimer(11);
  // The base is 3 + 120 + 1 + 120 + 1 = 245 characters, so 13 more make 258 and 14 more make 259.
  // Splitting the length over several folders keeps each name within what common file systems
  // accept.
  const std::string base = "C:\\" + std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\";
  const std::string at258 = base + std::string(258 - base.size(), 'c');
  const std::string at259 = base + std::string(259 - base.size(), 'd');
  ASSERT_EQ(at258.size(), 258u);
  f.Put(at258 + "\\x.txt", "x");
  f.Put(at259 + "\\x.txt", "x");
  EXPECT_TRUE(dlg.DeleteTree(at258));
  EXPECT_FALSE(f.Exists(at258));
  EXPECT_FALSE(dlg.DeleteTree(at259));
  EXPECT_TRUE(f.Exists(at259 + "\\x.txt"));
  // One line in all: the refusal is noted, the successful deletion is not.
  ASSERT_EQ(f.JournalLines().size(), 1u);
  EXPECT_NE(f.JournalLines()[0].find("longer than 258 characters"), std::string::npos);
}

// The window hides on the third WM_CLOSE, and the uninstall key is still there at each of the
// three, so the chain waits for the window before it removes that key. A window that closes in the
// end leaves no journal.
TEST(Remover, AWindowClosingSlowlyDelaysTheChain) {
  SetupFixture f;
  PutClient(f, kOurClientIni);
  const std::string key = Uninstall("{46776038-5A67-42DC-868D-D86F37668EDE}");
  FakeProgramWindow client("DVR Client", 3, key);
  RemoverRun run = RunRemover(f, "/c");
  EXPECT_EQ(client.posts, 3);
  EXPECT_EQ(client.keyThereAtPost, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(plat::Registry::KeyExists(key));
  EXPECT_EQ(run.checksAtBox, (std::vector<bool>{true, false, true, false, true}));
  EXPECT_FALSE(f.HasJournal());
}

TEST(Remover, AWindowThatNeverClosesIsGivenUp) {
  SetupFixture f;
  // A short limit keeps the test quick; the same figure appears in the journal text checked below.
  f.env.closeGiveUpMs = 150;
  PutZnServer(f);
  FakeProgramWindow shell("ZNShell", 0, "HKLM\\SOFTWARE\\Tarvex\\ZNNet");
  RemoverRun run = RunRemover(f, "/s");
  // How many times WM_CLOSE is sent within the limit depends on timing, so only a lower bound is
  // checked. Likewise only the first record of the key is certain, as the second search for the
  // window comes later in the chain.
  EXPECT_GE(shell.posts, 2);
  EXPECT_TRUE(shell.keyThereAtPost.front());
  EXPECT_FALSE(f.Exists("C:\\DVR"));
  EXPECT_EQ(run.checksAtBox, (std::vector<bool>{true, true, true, true, false}));
  const auto lines = f.JournalLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "remover /s: window \"ZNShell\": still open after 150 ms, given up");
  // Both searches run into the limit, and each writes its own line. The other two of the four
  // lines are not compared here.
  EXPECT_EQ(lines[1], lines[0]);
}

TEST(RemoverDlg, HasNoWayOutButTheChain) {
  SetupFixture f;
  CRemoverApp app(f.env);
  ASSERT_TRUE(app.ReadSwitch("/s"));
  CRemoverDlg dlg(app);
  // Timer 1 starts the server chain. Without this call the removal could run while the dialog is
  // being examined.
  dlg.KillTimer(1);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  // Escape closes an ordinary QDialog, so the key is sent to make sure that this dialog stays
  // open.
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(dlg.CheckMark(i)->isVisible());
  // Created only now, so the box it logs is the one from the about action.
  setuptest::MessageBoxLog boxes;
  dlg.findChild<QAction*>("about")->trigger();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "About remover");
  EXPECT_TRUE(dlg.grab().save(QString::fromStdString(testutil::OutputDir() + "/remover_dialog_start.png")));
}

// The closing message stands clear of the steps and their check marks.
TEST(RemoverDlg, TheLastMessageLeavesTheStepsInSight) {
  SetupFixture f;
  plat::SetMessageBoxHandler(nullptr);  // the real box
  bool seen = false;
  QRect box;
  std::vector<QRect> steps;
  QTimer poll;
  // InitInstance does not return until the box is answered, so the look at it has to come from a
  // timer inside that event loop. The callback measures the first visible box and then clicks OK;
  // without the click the test would hang.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* mb = qobject_cast<QMessageBox*>(w);
      if (!mb || !mb->isVisible() || seen) continue;
      seen = true;
      // The frame geometry is in screen coordinates, and the lines and marks are mapped to the
      // same system, since otherwise the rectangles could not be compared.
      box = mb->frameGeometry();
      if (auto* dlg = dynamic_cast<CRemoverDlg*>(mb->parentWidget())) {
        for (int i = 0; i < 5; ++i)
          for (QWidget* part : {static_cast<QWidget*>(dlg->Line(i)), static_cast<QWidget*>(dlg->CheckMark(i))})
            if (part->isVisible()) steps.push_back(QRect(part->mapToGlobal(QPoint(0, 0)), part->size()));
      }
      mb->button(QMessageBox::Ok)->click();
    }
  });
  poll.start(20);
  CRemoverApp app(f.env);
  EXPECT_EQ(app.InitInstance("/c"), FALSE);
  ASSERT_TRUE(seen);
  // Without a lower bound the loop below would pass on an empty list. A finished client run shows
  // three lines and three marks, six rectangles in all.
  ASSERT_GE(steps.size(), 4u);
  for (const QRect& r : steps) EXPECT_FALSE(box.intersects(r)) << r.x() << "," << r.y();
}

TEST(SetupPrograms, SetupaidThenRemoverLeavesNoEntryAndKeepsTheCodecs) {
  SetupFixture f;
  PutClient(f, kOurClientIni);
  // PutClient has already written this entry. It is deleted so that the command read below can
  // only come from setupaid.
  plat::Registry::DeleteKey(Uninstall("{46776038-5A67-42DC-868D-D86F37668EDE}"));
  CSetupaidApp setupaid(f.env);
  setupaid.InitInstance("/c");
  EXPECT_EQ(RegString(Uninstall("{46776038-5A67-42DC-868D-D86F37668EDE}"), "UnInstallString"),
            "C:\\WINDOWS\\system32\\remover.exe /c");
  RunRemover(f, "/c");
  // The tree held no other product, so the whole uninstall branch must be empty. The codec lines
  // in system.ini are checked after it because they are to outlive the product.
  EXPECT_TRUE(plat::Registry::SubKeys(setup::kUninstallRoot).empty());
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "vidc.mjpg"), "pvmjpg21.dll");
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "vidc.mp42"), "Quvid4.dll");
}

// Needs DVR_PROGRAM_DIR to name the folder with the built programs and fails at once without it.
// Each child process gets the fixture's root and registry file through its environment, so the
// test can inspect what the child changed.
TEST(SetupPrograms, TheProgramsAsStarted) {
  const char* bin = std::getenv("DVR_PROGRAM_DIR");
  ASSERT_NE(bin, nullptr);
  // An unknown switch: one usage line on standard error and a failing exit.
  // Without a display the switch is still read before Qt looks for one.
  auto start = [&](const SetupFixture& f, const char* program, const QStringList& args, int exitCode = 0,
                   bool display = true) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DVR_SETUP_ROOT", QString::fromStdString(f.root));
    env.insert("DVR_REGISTRY_FILE", QString::fromStdString(f.RegistryFile()));
    env.insert("QT_QPA_PLATFORM", display ? "offscreen" : "xcb");
    if (!display) {
      env.remove("DISPLAY");
      env.remove("WAYLAND_DISPLAY");
    }
    p.setProcessEnvironment(env);
    p.start(QString(bin) + "/" + program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program;
    const std::string err = p.readAllStandardError().toStdString();
    // Tells a crash from a deliberate failing exit, which the exit code alone could not do.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(p.exitCode(), exitCode) << err;
    // Only lines that begin with "usage" are collected, so other output on standard error, such as
    // Qt's own warnings, does not matter. A failing start must give exactly one such line, and a
    // successful one none.
    std::vector<std::string> usage;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("usage", 0) == 0) usage.push_back(line);
    if (exitCode == 0)
      EXPECT_TRUE(usage.empty()) << err;
    else
      EXPECT_EQ(usage, std::vector<std::string>{std::string(program) == "setupaid" ? setup::kSetupaidUsage
                                                                                   : setup::kRemoverUsage});
  };
  // "/" and "c" as two arguments make "/ c" once joined by a space, so they must not be taken for
  // "/c".
  for (const QStringList& args :
       {QStringList{"/x"}, QStringList{"c"}, QStringList{}, QStringList{"/", "c"}, QStringList{"--bogus"}})
    for (bool display : {true, false}) {
      SCOPED_TRACE(args.join(' ').toStdString() + (display ? "" : " (no display)"));
      SetupFixture f;
      PutZnServer(f);
      const auto before = f.Snapshot();
      start(f, "setupaid", args, setup::kUsageExitCode, display);
      start(f, "remover", args, setup::kUsageExitCode, display);
      EXPECT_EQ(f.Snapshot(), before);
      EXPECT_FALSE(f.HasJournal());
    }
  // A fresh tree for a start that succeeds. The display name is read here but was written by the
  // child process, which shows that the real program reached the fixture's registry file.
  SetupFixture f;
  start(f, "setupaid", {"/t"});
  EXPECT_EQ(RegString(Uninstall("{5DE1A154-BB58-4B56-93FD-9982E0899B4F}"), "DisplayName"), "PLOX Program");
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "vidc.mp42"), "Quvid4.dll");
}
