/*
 * Checks the tables that tie a command-line switch to a product, its uninstall entry and its
 * removal defaults, and the journal and environment helpers used beside them. Setupaid and the
 * remover number their modes separately, so the cases follow a switch from one numbering to the
 * other and require both to land on the same uninstall key. The journal test works in a temporary
 * folder, while the environment test changes variables of the test process itself and unsets them
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "setup/common/ProductTable.h"
#include "setup/common/SetupEnv.h"
#include "setup/common/SetupJournal.h"
#include "setup/common/SetupText.h"
#include "support/TestUtil.h"

using namespace setup;

// Zero means no mode. One letter has a different number in each program: "/p" is 1 for setupaid
// but 5 for the remover, and "/s" and "/v" are known to the remover alone.
TEST(ProductTable, SwitchesOfBothPrograms) {
  struct Case {
    const char* args;
    int setupaid;
    int remover;
  } cases[] = {
      {"/p", 1, 5},
      {"/q", 2, 0},
      {"/c", 3, 2},
      {"/b", 4, 0},
      {"/t", 5, 6},
      {"/w", 6, 4},
      {"/n", 7, 0},
      {"/s", 0, 1},
      {"/v", 0, 3},
      // The first two characters decide; anything else is no switch.
      {"/pxyz", 1, 5},
      {"/c extra", 3, 2},
      {"/x", 0, 0},
      {"c", 0, 0},
      {"", 0, 0},
      {"/", 0, 0},
      {"/P", 0, 0},
      {" /p", 0, 0},
      {"-p", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetupaidModeFromArgs(c.args), c.setupaid) << c.args;
    EXPECT_EQ(RemoverModeFromArgs(c.args), c.remover) << c.args;
  }
  // One space separates the arguments, so "/p" stays in the first two characters, where the mode
  // functions look.
  EXPECT_EQ(JoinArguments({"/p", "x"}), "/p x");
  EXPECT_EQ(JoinArguments({}), "");
}

// The switch in the entry is the remover's and can differ from the one setupaid was started with:
// "/q" gives setupaid mode 2, whose entry calls the remover with "/s". Modes 1 and 7 share one
// entry.
TEST(ProductTable, UninstallEntriesStartRemoverWithTheProductsSwitch) {
  struct Case {
    int setupaidMode;
    const char* key;
    const char* uninstall;
    const char* name;
  } cases[] = {
      {1, "{27968D75-AEF6-440A-8889-8A96432A1B02}", "/p", "DVR Server Program"},
      {7, "{27968D75-AEF6-440A-8889-8A96432A1B02}", "/p", "DVR Server Program"},
      {2, "{DFCA0758-6084-464F-89F9-153A33153A10}", "/s", "DVR Server Program"},
      {3, "{46776038-5A67-42DC-868D-D86F37668EDE}", "/c", "DVR Client Program"},
      {4, "{4353818D-6CFB-4421-A90D-FF937F99DF30}", "/v", "DVR Backup View Program"},
      {5, "{5DE1A154-BB58-4B56-93FD-9982E0899B4F}", "/t", "PLOX Program"},
      {6, "{9EE454FE-94EA-4A36-AF14-65ECB7ED6EAE}", "/w", "DVR Watermark View Program"},
  };
  for (const Case& c : cases) {
    const ProductInfo* p = ProductForSetupaidMode(c.setupaidMode);
    // ASSERT ends the test here, since the pointer is dereferenced right below.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(UninstallKey(*p), std::string("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + c.key);
    EXPECT_STREQ(p->displayName, c.name);
    UninstallEntry e = MakeUninstallEntry(*p, "C:\\WINDOWS\\system32", p->displayName);
    EXPECT_EQ(e.displayIcon, "C:\\WINDOWS\\system32\\remover.exe");
    EXPECT_EQ(e.uninstallString, std::string("C:\\WINDOWS\\system32\\remover.exe ") + c.uninstall);
    // The remover mode of the switch finds the same uninstall key.
    const ProductInfo* r = ProductForRemoverMode(RemoverModeFromArgs(c.uninstall));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(UninstallKey(*r), UninstallKey(*p));
  }
}

// The limit is 79 characters, not bytes: 100 characters of three bytes each are cut to 79, which
// is 237 bytes, and no character is split. The icon path and command keep the whole 300-character
// folder, because a cut there would name another file.
TEST(ProductTable, DisplayNameIsCutAtACharacterBoundaryOthersNever) {
  const ProductInfo* client = ProductForSetupaidMode(3);
  const std::string hangul = "\xED\x95\x9C";  // one character, three bytes
  std::string longName;
  for (int i = 0; i < 100; ++i) longName += hangul;
  UninstallEntry e = MakeUninstallEntry(*client, std::string(300, 'S'), longName);
  EXPECT_EQ(CountCharacters(e.displayName), 79u);
  EXPECT_EQ(e.displayName.size(), 79u * 3);
  EXPECT_EQ(e.displayIcon, std::string(300, 'S') + "\\remover.exe");
  EXPECT_EQ(e.uninstallString, e.displayIcon + " /c");

  EXPECT_EQ(CutCharacters(std::string(79, 'a'), 79), std::string(79, 'a'));
  EXPECT_EQ(CutCharacters(std::string(80, 'a'), 79), std::string(79, 'a'));
  // Two characters are four bytes here, one for the "a" and three for the next.
  EXPECT_EQ(CutCharacters("a" + hangul + "b", 2), "a" + hangul);
  EXPECT_EQ(CutCharacters("", 5), "");
}

TEST(ProductTable, RemovalDefaultsOfEachProduct) {
  EXPECT_EQ(RemovalForRemoverMode(1)->windowTitles, std::vector<std::string>{"ZNShell"});
  EXPECT_EQ(RemovalForRemoverMode(5)->windowTitles, (std::vector<std::string>{"DVR Shell", "SendEmail"}));
  EXPECT_EQ(RemovalForRemoverMode(5)->programFolder, "C:\\LxDVR");
  EXPECT_EQ(RemovalForRemoverMode(2)->defaultShortcut, "\\DVR Client.lnk");
  // The backup viewer has names of its own, never the client's.
  EXPECT_EQ(RemovalForRemoverMode(3)->defaultShortcut, "\\DVR Backup Viewer.lnk");
  EXPECT_EQ(RemovalForRemoverMode(3)->defaultMenuFolder, "\\DVR Backup Viewer");
  EXPECT_EQ(RemovalForRemoverMode(4)->appPathsKey,
            "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Markscope.exe");
  // Mode 7 exists for setupaid only, so callers must expect null for a number the remover does not
  // have.
  EXPECT_EQ(RemovalForRemoverMode(7), nullptr);
}

// Building a journal creates no file; the first Note does. A second journal on the same root
// appends under its own prefix, so both programs can share one file.
TEST(SetupJournal, WritesOnlyWhenThereIsSomethingToNote) {
  testutil::TempDir dir;
  const std::string root = dir.file("root");
  SetupJournal journal(root, "remover /s");
  EXPECT_FALSE(std::filesystem::exists(SetupJournal::PathIn(root)));
  journal.Note("one");
  SetupJournal(root, "setupaid /q").Note("two");
  EXPECT_EQ(testutil::ReadText(SetupJournal::PathIn(root)), "remover /s: one\nsetupaid /q: two\n");
}

TEST(SetupEnv, FromTheProcessEnvironment) {
  setenv("DVR_SETUP_ROOT", "/r", 1);
  setenv("DVR_SETUP_PLATFORM", "9x", 1);
  SetupEnv env = SetupEnv::FromEnvironment();
  EXPECT_EQ(env.root, "/r");
  EXPECT_FALSE(env.IsNt());
  // With the platform variable gone the answer falls back to NT, so "9x" has to be asked for.
  unsetenv("DVR_SETUP_PLATFORM");
  EXPECT_TRUE(SetupEnv::FromEnvironment().IsNt());
  unsetenv("DVR_SETUP_ROOT");
  env.localeId = "100C";
  EXPECT_EQ(env.LocaleId(), "100c");
}
