/*
 * Runs CSetupaidApp with one command-line switch at a time and checks what it leaves behind:
 * uninstall entries in the registry, values in ini files, copied files and journal lines. A run
 * lays out files in a SetupFixture, calls InitInstance, which does the work, and reads the results
 * back through the fixture. RunSetupaid arms the answer to the model dialog before that call. The
 * server files' contents name their source, so a copy shows where it came from. The ModelList
 * tests read Install.ini without the app, and the last test drives CModelDlg directly.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "setup/SetupTestUtil.h"
#include "setup/common/ProductTable.h"
#include "setup/setupaid/ModelDlg.h"
#include "setup/setupaid/SetupaidApp.h"
#include "setup/setupaid/SetupaidTables.h"

using setuptest::SetupFixture;

namespace {

// Each folder gets a znlang.ini holding the folder's own name, so the installed copy tells which
// language was taken.
const char* const kLanguageFolders[] = {"Korean",  "Chinese_S", "English_US", "Japanese",
                                        "Russian", "french",    "Portugal"};

// The files a server product's setup leaves in its folder.
void PutServerFiles(const SetupFixture& f, const std::string& folder) {
  for (const char* name : {"ZNVideo.inf", "ZNAudio.inf", "BRODIN.inf", "LXDVRWV.inf", "LXDVRWA.inf"})
    f.Put(folder + "\\" + name, std::string("inf ") + name);
  // Both folders hold drivers of the same names, so the text carries the folder: "Device2
  // ZNVideo.sys" in the drivers folder can only come from Device2.
  for (const char* device : {"Device", "Device2"})
    for (const char* sys : {"ZNVideo.sys", "ZNAudio.sys", "BRODIN.sys"})
      f.Put(folder + "\\" + device + "\\" + sys, std::string(device) + " " + sys);
  for (const char* bmp : {"Logo.bmp", "QuadLogo.bmp", "ZNNetWall.bmp"}) f.Put(folder + "\\" + bmp, bmp);
  for (const char* lang : kLanguageFolders) f.Put(folder + "\\lang\\" + lang + "\\znlang.ini", lang);
}

// Install.ini offering models by number, with Privacy.
void PutInstallIni(const SetupFixture& f, const std::string& folder, const std::vector<long>& numbers,
                   int privacy = 0) {
  // The count always equals the number of products written; the ModelList cases write their own
  // text to test counts that disagree.
  std::string text = "[Install]\r\nProductCount=" + std::to_string(numbers.size()) + "\r\n";
  for (size_t i = 0; i < numbers.size(); ++i) {
    char key[32];
    // Keys count from 1 with two digits: index 0 gives Product01 and Product01Name.
    std::snprintf(key, sizeof key, "Product%02zu", i + 1);
    text += std::string(key) + "=" + std::to_string(numbers[i]) + "\r\n";
    text += std::string(key) + "Name=Model " + std::to_string(numbers[i]) + "\r\n";
  }
  // Privacy sits in [General], apart from the product list, so it can be set whatever the list
  // holds.
  text += "[General]\r\nPrivacy=" + std::to_string(privacy) + "\r\n";
  f.Put(folder + "\\Install.ini", text);
}

// Runs setupaid; a model dialog gets the entry index picked and OK.
std::unique_ptr<CSetupaidApp> RunSetupaid(const SetupFixture& f, const std::string& args, int modelIndex = 0) {
  auto app = std::make_unique<CSetupaidApp>(f.env);
  // The answer must be armed before InitInstance, as the dialog opens and ends inside that call.
  // Holding it in a variable keeps it until the function returns.
  auto answer = setuptest::OnNextDialog<CModelDlg>([modelIndex](CModelDlg& dlg) {
    dlg.ModelList()->setCurrentIndex(modelIndex);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
  });
  // FALSE is the normal result here, also after a run that did its work, so it doesn't tell
  // success from failure. The app is returned so that a test can read the mode and the model it
  // ended with.
  EXPECT_EQ(app->InitInstance(args), FALSE);
  return app;
}

// The line said before the pause between the two drivers (1 ms in tests).
const std::string kWaitLine =
    "waiting 1 ms before the audio driver (the time the driver library takes for the video driver)";

std::string Uninstall(const char* guid) { return std::string(setup::kUninstallRoot) + "\\" + guid; }

// The marker keeps an absent value apart from one that is present but empty.
std::string RegString(const std::string& key, const std::string& name) {
  std::string v;
  return plat::Registry::ReadString(key, name, &v) ? v : "<missing>";
}

}  // namespace

// The remover's switch isn't always the letter setupaid was given: /q registers "/s" and /b
// registers "/v". Modes 1 and 7 stay distinct although /p and /n write the same key, name and
// remover switch.
TEST(Setupaid, EveryLetterWritesItsProductsUninstallEntry) {
  struct Case {
    const char* args;
    int mode;
    const char* guid;
    const char* name;
    const char* removerSwitch;
  } cases[] = {
      {"/p", 1, "{27968D75-AEF6-440A-8889-8A96432A1B02}", "DVR Server Program", "/p"},
      {"/q", 2, "{DFCA0758-6084-464F-89F9-153A33153A10}", "DVR Server Program", "/s"},
      {"/c", 3, "{46776038-5A67-42DC-868D-D86F37668EDE}", "Our Client", "/c"},
      {"/b", 4, "{4353818D-6CFB-4421-A90D-FF937F99DF30}", "DVR Backup View Program", "/v"},
      {"/t", 5, "{5DE1A154-BB58-4B56-93FD-9982E0899B4F}", "Central Station", "/t"},
      {"/w", 6, "{9EE454FE-94EA-4A36-AF14-65ECB7ED6EAE}", "DVR Watermark View Program", "/w"},
      {"/n", 7, "{27968D75-AEF6-440A-8889-8A96432A1B02}", "DVR Server Program", "/p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The fixture belongs inside the loop: the check for exactly one uninstall key needs a start
    // without the previous letter's entry.
    SetupFixture f;
    // The display names expected for /c and /t are the DispAppName values put into these two
    // files.
    f.Put("C:\\WINDOWS\\DelClient.ini", "[Install]\r\nDispAppName=Our Client\r\n");
    f.Put("C:\\WINDOWS\\DelCMS.ini", "[Install]\r\nDispAppName=Central Station\r\n");
    auto app = RunSetupaid(f, c.args);
    EXPECT_EQ(app->Mode(), c.mode);
    const std::string key = Uninstall(c.guid);
    EXPECT_EQ(plat::Registry::SubKeys(setup::kUninstallRoot).size(), 1u);
    EXPECT_EQ(RegString(key, "DisplayName"), c.name);
    EXPECT_EQ(RegString(key, "DisplayIcon"), "C:\\WINDOWS\\system32\\remover.exe");
    EXPECT_EQ(RegString(key, "UnInstallString"), std::string("C:\\WINDOWS\\system32\\remover.exe ") + c.removerSwitch);
    // The two video codecs are registered for servers and viewers alike, so this check isn't tied
    // to a mode.
    EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "vidc.mjpg"), "pvmjpg21.dll");
    EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "vidc.mp42"), "Quvid4.dll");
  }
}

TEST(Setupaid, LxServerAndItsCaptureVariantShareOneEntry) {
  SetupFixture f;
  // The two runs share one fixture on purpose: the second must write over the first one's key
  // instead of adding another.
  RunSetupaid(f, "/n");
  RunSetupaid(f, "/p");
  const auto keys = plat::Registry::SubKeys(setup::kUninstallRoot);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], "{27968D75-AEF6-440A-8889-8A96432A1B02}");
  EXPECT_EQ(RegString(Uninstall(keys[0].c_str()), "UnInstallString"), "C:\\WINDOWS\\system32\\remover.exe /p");
}

TEST(Setupaid, NoSwitchChangesNothing) {
  // The switch needs a slash and a known lower-case letter: "/Q", "-q" and a bare "c" are refused
  // just like an unknown letter.
  for (const char* args : {"/x", "c", "", "/", "/Q", "-q"}) {
    SCOPED_TRACE(args);
    SetupFixture f;
    PutServerFiles(f, "C:\\DVR");
    // Taken after the server files are put, so the comparison covers them as well as anything a
    // run might add.
    const auto before = f.Snapshot();
    // Built without RunSetupaid, since no model dialog is expected when the switch is refused.
    CSetupaidApp app(f.env);
    EXPECT_EQ(app.InitInstance(args), FALSE);
    EXPECT_EQ(app.Mode(), 0);
    EXPECT_EQ(f.Snapshot(), before);
    EXPECT_FALSE(f.HasJournal());
  }
}

// Each model number decides the server type, the camera count and the folder of each driver. Video
// and audio are chosen separately: 101 takes video from Device2 but audio from Device. The
// unlisted number 555 ends as type 12 with 16 cameras and the Device drivers.
TEST(Setupaid, ZnServerTakesTheDriverFilesOfTheChosenModel) {
  struct Case {
    long model;
    int type;
    int cameras;
    const char* videoSys;
    const char* audioSys;
  } cases[] = {
      {102, 1, 16, "Device ZNVideo.sys", "Device ZNAudio.sys"},
      {103, 2, 16, "Device2 ZNVideo.sys", "Device2 ZNAudio.sys"},
      {107, 6, 16, "Device2 ZNVideo.sys", "Device2 ZNAudio.sys"},
      {101, 0, 9, "Device2 ZNVideo.sys", "Device ZNAudio.sys"},
      {106, 5, 8, "Device ZNVideo.sys", "Device ZNAudio.sys"},
      {104, 3, 4, "Device ZNVideo.sys", "Device ZNAudio.sys"},
      {555, 12, 16, "Device ZNVideo.sys", "Device ZNAudio.sys"},
  };
  // One fixture serves all the models, so each run must replace what the last one installed: going
  // from 102 to 103 turns "Device ZNVideo.sys" into "Device2 ZNVideo.sys".
  SetupFixture f;
  PutServerFiles(f, "C:\\DVR");
  std::vector<long> numbers;
  // The products are listed in case order, which lets the loop index double as the dialog's entry
  // index: i = 3 picks Product04=101 and so type 0 with 9 cameras.
  for (const Case& c : cases) numbers.push_back(c.model);
  PutInstallIni(f, "C:\\DVR", numbers, 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.model);
    auto app = RunSetupaid(f, "/q", static_cast<int>(i));
    EXPECT_EQ(app->ServerType(), c.type);
    EXPECT_EQ(app->CameraCount(), c.cameras);
    EXPECT_EQ(f.Text("C:\\WINDOWS\\inf\\ZNVideo.inf"), "inf ZNVideo.inf");
    EXPECT_EQ(f.Text("C:\\WINDOWS\\inf\\ZNAudio.inf"), "inf ZNAudio.inf");
    EXPECT_EQ(f.Text("C:\\WINDOWS\\System32\\Drivers\\ZNVideo.sys"), c.videoSys);
    EXPECT_EQ(f.Text("C:\\WINDOWS\\System32\\Drivers\\ZNAudio.sys"), c.audioSys);
    const std::string conf = "C:\\WINDOWS\\zndvrconf.ini";
    EXPECT_EQ(f.Ini(conf, "General", "DVRType"), std::to_string(c.type));
    EXPECT_EQ(f.Ini(conf, "General", "CamNum"), std::to_string(c.cameras));
    // CamType stays 1 for all these models, while Privacy is carried over from the Install.ini
    // written above.
    EXPECT_EQ(f.Ini(conf, "General", "CamType"), "1");
    EXPECT_EQ(f.Ini(conf, "General", "Privacy"), "1");
  }
}

TEST(Setupaid, ZnServerPreparesTheSystemAndJournalsTheDriverLibrary) {
  SetupFixture f;
  PutServerFiles(f, "C:\\DVR");
  // The file exists beforehand with a shell and an audio codec, to show that the shell is replaced
  // while an unrelated entry of [drivers32] stays. Its name is in capitals here and in small
  // letters below, so the lookup must ignore case.
  f.Put("C:\\WINDOWS\\SYSTEM.INI", "[boot]\r\nshell=Explorer.exe\r\n[drivers32]\r\nmsacm.imaadpcm=imaadp32.acm\r\n");
  f.Put("C:\\Logo.bmp", "old logo");
  // A read-only target must not stop the copy, and the new file must not inherit the attribute.
  f.MakeReadOnly("C:\\Logo.bmp");
  RunSetupaid(f, "/q");

  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "boot", "shell"), "c:\\dvr\\znshell.exe");
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "msacm.imaadpcm"), "imaadp32.acm");
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "drivers32", "vidc.mjpg"), "pvmjpg21.dll");
  EXPECT_EQ(f.Text("C:\\Logo.bmp"), "Logo.bmp");
  EXPECT_FALSE(f.drive.IsReadOnly("C:\\Logo.bmp"));
  EXPECT_EQ(f.Text("C:\\QuadLogo.bmp"), "QuadLogo.bmp");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\ZNNetWall.bmp"), "ZNNetWall.bmp");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\znlang.ini"), "English_US");
  // The driver library isn't really called: each call is journaled as "not run:" with its rundll32
  // command.
  const std::string dll = "not run: rundll32 C:\\WINDOWS\\system32\\Riglet.dll,";
  // The order matters as much as the lines. Each driver is uninstalled before it is installed, and
  // the pause stands between the video pair and the audio pair.
  EXPECT_EQ(f.JournalLines(),
            (std::vector<std::string>{"setupaid /q: " + dll + "dUninstall", "setupaid /q: " + dll + "dInstall",
                                      "setupaid /q: " + kWaitLine, "setupaid /q: " + dll + "dUninstallMirel",
                                      "setupaid /q: " + dll + "dInstallMirel"}));
}

// Letter case in the locale doesn't matter: 100c and 180C both give french. The last two digits
// alone don't always decide: 0804 gives Chinese_S, but 0c04 falls back to English_US, as 0407
// does.
TEST(Setupaid, LanguageFileByLocale) {
  struct Case {
    const char* id;
    const char* folder;
  } cases[] = {{"0412", "Korean"},     {"100c", "french"},    {"180C", "french"},   {"0819", "Russian"},
               {"0c04", "English_US"}, {"0804", "Chinese_S"}, {"0416", "Portugal"}, {"0407", "English_US"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetupFixture f;
    // Has to be set before the run, which picks the language file while InitInstance is working.
    f.env.localeId = c.id;
    PutServerFiles(f, "C:\\DVR");
    RunSetupaid(f, "/q");
    EXPECT_EQ(f.Text("C:\\WINDOWS\\znlang.ini"), c.folder);
  }
}

TEST(Setupaid, OnWindows9xNoDriverLibraryButTheFilesAreCopied) {
  SetupFixture f;
  f.env.platformId = setup::kPlatformWindows9x;
  PutServerFiles(f, "C:\\DVR");
  RunSetupaid(f, "/q");
  // Only the library calls are dropped on this platform; the pause between the drivers is still
  // made and journaled.
  EXPECT_EQ(f.JournalLines(), std::vector<std::string>{"setupaid /q: " + kWaitLine});
  EXPECT_EQ(f.Text("C:\\WINDOWS\\inf\\ZNVideo.inf"), "inf ZNVideo.inf");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\System32\\Drivers\\ZNAudio.sys"), "Device ZNAudio.sys");

  // A client on Windows 95/98 also registers the MJPEG codec under its own name.
  SetupFixture g;
  g.env.platformId = setup::kPlatformWindows9x;
  RunSetupaid(g, "/c");
  EXPECT_EQ(g.Ini("C:\\WINDOWS\\SYSTEM.INI", "drivers32", "VIDC.MJPG"), "pvmjpg21.dll");
  // A client leaves the shell alone, so the key is not even created.
  EXPECT_EQ(g.Ini("C:\\WINDOWS\\SYSTEM.INI", "boot", "shell"), "<missing>");
}

// One source of each kind is taken away: a bitmap, the language file, an inf and a sys. In each
// case the file already installed must survive unchanged.
TEST(Setupaid, AMissingSourceKeepsTheOldFile) {
  SetupFixture f;
  PutServerFiles(f, "C:\\DVR");
  std::filesystem::remove(f.Local("C:\\DVR\\QuadLogo.bmp"));
  std::filesystem::remove(f.Local("C:\\DVR\\lang\\English_US\\znlang.ini"));
  std::filesystem::remove(f.Local("C:\\DVR\\ZNAudio.inf"));
  // Without an Install.ini the first built-in model is picked. It takes its video driver from
  // Device, so the copy in Device2 does not matter here.
  std::filesystem::remove(f.Local("C:\\DVR\\Device\\ZNVideo.sys"));
  f.Put("C:\\QuadLogo.bmp", "old quad");
  // Read-only as well, to cover a target that is prepared for replacing although nothing arrives
  // to replace it.
  f.MakeReadOnly("C:\\QuadLogo.bmp");
  f.Put("C:\\WINDOWS\\znlang.ini", "old lang");
  f.Put("C:\\WINDOWS\\inf\\ZNAudio.inf", "old audio inf");
  f.Put("C:\\WINDOWS\\system32\\drivers\\ZNVideo.sys", "old video sys");
  RunSetupaid(f, "/q");
  EXPECT_EQ(f.Text("C:\\QuadLogo.bmp"), "old quad");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\znlang.ini"), "old lang");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\inf\\ZNAudio.inf"), "old audio inf");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\system32\\drivers\\ZNVideo.sys"), "old video sys");
  // The missing files don't end the run: a bitmap whose source is present is still copied.
  EXPECT_EQ(f.Text("C:\\Logo.bmp"), "Logo.bmp");
}

// The /n run installs the BRODIN video driver and follows the model, so 103 takes the sys file
// from Device2. The /p run installs only its two inf files.
TEST(Setupaid, CaptureVariantAndLxServerDrivers) {
  SetupFixture f;
  PutServerFiles(f, "C:\\LXDVR");
  PutInstallIni(f, "C:\\LXDVR", {103});
  RunSetupaid(f, "/n");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\inf\\BRODIN.inf"), "inf BRODIN.inf");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\system32\\drivers\\BRODIN.sys"), "Device2 BRODIN.sys");
  EXPECT_EQ(f.Text("C:\\WINDOWS\\inf\\ZNAudio.inf"), "inf ZNAudio.inf");
  // For /n the audio driver comes as an inf alone, without its sys file, and the settings file
  // that /q writes isn't created.
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\system32\\drivers\\ZNAudio.sys"));
  EXPECT_FALSE(f.Exists("C:\\WINDOWS\\zndvrconf.ini"));
  EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "boot", "shell"), "c:\\lxdvr\\lxshell.exe");

  // A second fixture is needed, as the files left by /n would spoil the check for an empty drivers
  // folder.
  SetupFixture g;
  PutServerFiles(g, "C:\\LXDVR");
  RunSetupaid(g, "/p");
  EXPECT_EQ(g.Text("C:\\WINDOWS\\inf\\LXDVRWV.inf"), "inf LXDVRWV.inf");
  EXPECT_EQ(g.Text("C:\\WINDOWS\\inf\\LXDVRWA.inf"), "inf LXDVRWA.inf");
  EXPECT_TRUE(g.drive.List("C:\\WINDOWS\\system32\\drivers").empty());
  // Five lines again: uninstall and install for video, the pause, then uninstall and install for
  // audio.
  EXPECT_EQ(g.JournalLines().size(), 5u);
}

TEST(Setupaid, ThePauseBetweenTheDriversIsJournaledWhileItLasts) {
  SetupFixture f;
  // A wait of 1000 ms is journaled as "1 s", whereas the 1 ms of the other tests is written as "1
  // ms".
  f.env.driverWaitMs = 1000;
  PutServerFiles(f, "C:\\LXDVR");
  std::vector<std::string> during;
  // The timer can fire only if the pause keeps the event loop running. At 300 ms it falls inside
  // the 1000 ms wait, so it sees the journal as it stands then.
  QTimer::singleShot(300, [&] { during = f.JournalLines(); });
  RunSetupaid(f, "/p");
  // Stops the test before back() is called on an empty vector, which would be undefined.
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(
      during.back(),
      "setupaid /p: waiting 1 s before the audio driver (the time the driver library takes for the video driver)");
  EXPECT_EQ(f.JournalLines().size(), during.size() + 2) << "the audio driver's two lines come after the pause";
}

TEST(Setupaid, OnlyServersReplaceTheShell) {
  for (const char* args : {"/c", "/b", "/t", "/w"}) {
    SCOPED_TRACE(args);
    SetupFixture f;
    f.Put("C:\\WINDOWS\\system.ini", "[boot]\r\nshell=Explorer.exe\r\n");
    RunSetupaid(f, args);
    EXPECT_EQ(f.Ini("C:\\WINDOWS\\system.ini", "boot", "shell"), "Explorer.exe");
    // These four products install no drivers, so there is nothing to journal.
    EXPECT_FALSE(f.HasJournal());
  }
}

TEST(Setupaid, InstallShieldInformationGoesFilesOnly) {
  // The folder is named by the same GUID as the client's uninstall entry, which is why the runs
  // below use /c.
  const std::string folder =
      "C:\\Program Files\\InstallShield Installation Information\\{46776038-5A67-42DC-868D-D86F37668EDE}";
  SetupFixture f;
  f.Put(folder + "\\setup.ilg", "log");
  f.Put(folder + "\\data1.hdr", "hdr");
  // A read-only file must not keep the folder from being emptied.
  f.MakeReadOnly(folder + "\\data1.hdr");
  RunSetupaid(f, "/c");
  // Once its files are gone the product's folder goes too, but its parent, which other products
  // may share, stays.
  EXPECT_FALSE(f.Exists(folder));
  EXPECT_TRUE(f.Exists("C:\\Program Files\\InstallShield Installation Information"));

  SetupFixture g;
  g.Put(folder + "\\setup.ilg", "log");
  // A subfolder is neither entered nor deleted, so its file survives and keeps the outer folder in
  // place.
  g.Put(folder + "\\Sub\\keep.txt", "keep");
  RunSetupaid(g, "/c");
  EXPECT_FALSE(g.Exists(folder + "\\setup.ilg"));
  EXPECT_EQ(g.Text(folder + "\\Sub\\keep.txt"), "keep");
}

TEST(Setupaid, InstallShieldEntriesAreNamesNeverPaths) {
  const std::string folder =
      "C:\\Program Files\\InstallShield Installation Information\\{46776038-5A67-42DC-868D-D86F37668EDE}";
  // Linux allows a backslash in a file name; read as a Windows path it would
  // climb to C:\victim\precious.txt.
  for (const char* hostile : {"..\\..\\..\\victim\\precious.txt", "..\\..\\..\\victim", "\\victim\\precious.txt"}) {
    // From the product's folder, three steps up lead past InstallShield Installation Information
    // and Program Files to C:\. The first two names would thus reach the victim file or its
    // folder; the third starts at the root of the drive.
    SCOPED_TRACE(hostile);
    SetupFixture f;
    f.Put("C:\\victim\\precious.txt", "precious");
    f.Put(folder + "\\setup.ilg", "log");
    // Joined with a slash on the local path, so the backslashes stay part of one file name. Put
    // would read them as folder separators.
    const std::string odd = f.Local(folder) + "/" + hostile;
    testutil::WriteText(odd, "odd");
    RunSetupaid(f, "/c");
    EXPECT_EQ(f.Text("C:\\victim\\precious.txt"), "precious");
    EXPECT_EQ(testutil::ReadText(odd), "odd") << "refused, not deleted";
    EXPECT_FALSE(f.Exists(folder + "\\setup.ilg")) << "the plain names go";
    const auto lines = f.JournalLines();
    // Exactly one line: the refused name is reported, while the ordinary deletion of setup.ilg is
    // not.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "setupaid /c: not deleted: \"" + std::string(hostile) + "\" in " + folder +
                            " (a name holding a path separator)");
  }
}

TEST(ModelList, FromInstallIni) {
  struct Case {
    std::string ini;  // empty: no file
    std::vector<std::pair<std::string, int>> entries;
    int privacy;
  };
  // The expected fallback is read from the program's own table, so a changed model name needs no
  // edit here, but a changed number of models does.
  std::vector<std::pair<std::string, int>> builtIn;
  for (const auto& m : setup::BuiltInModels()) builtIn.push_back({m.name, m.serverType});
  ASSERT_EQ(builtIn.size(), 8u);
  // Longer than the reader keeps: the last case expects the first 255 characters.
  const std::string long300(300, 'L');
  // A count of 0 or -1 gives the built-in list, yet Privacy is still read. Counts of 10 and 1000
  // both act as 1, even with Product02 present. A product without a number gets type 1, and one
  // without a name gets an empty name. Types don't simply follow the numbers: 110 gives 9, but 111
  // gives 11.
  const std::vector<Case> cases = {
      {"", builtIn, 0},
      {"[Install]\nProductCount=0\n[General]\nPrivacy=1\n", builtIn, 1},
      {"[Install]\nProductCount=-1\nProduct01=101\nProduct01Name=A\n", builtIn, 0},
      {"[Install]\nProductCount=1\nProduct01=110\nProduct01Name=A\nProduct02=101\nProduct02Name=B\n", {{"A", 9}}, 0},
      {"[Install]\nProductCount=3\nProduct01=101\nProduct01Name=A\nProduct02=111\nProduct02Name=B\n"
       "Product03=999\nProduct03Name=C\n",
       {{"A", 0}, {"B", 11}, {"C", 12}},
       0},
      {"[Install]\nProductCount=10\nProduct01=104\nProduct01Name=A\nProduct02=101\nProduct02Name=B\n", {{"A", 3}}, 0},
      {"[Install]\nProductCount=1000\nProduct01=108\nProduct01Name=A\n", {{"A", 7}}, 0},
      {"[Install]\nProductCount=2\nProduct01Name=A\n", {{"A", 1}, {"", 1}}, 0},
      {"[Install]\nProductCount=1\nProduct01=109\nProduct01Name=" + long300 + "\n", {{std::string(255, 'L'), 8}}, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // A fresh folder for each case keeps an earlier Install.ini from being read by the case that
    // has none.
    testutil::TempDir dir;
    if (!cases[i].ini.empty()) testutil::WriteText(dir.file("Install.ini"), cases[i].ini);
    setup::ModelChoice choice = setup::ReadModelChoice(dir.file("Install.ini"));
    std::vector<std::pair<std::string, int>> got;
    for (const auto& e : choice.entries) got.push_back({e.name, e.serverType});
    EXPECT_EQ(got, cases[i].entries);
    EXPECT_EQ(choice.privacy, cases[i].privacy);
  }
  EXPECT_EQ(setup::ReadModelChoice("").entries.size(), 8u);
}

TEST(ModelList, NineProductsFillTheList) {
  SetupFixture f;
  PutInstallIni(f, "C:\\DVR", {101, 102, 103, 104, 105, 106, 107, 108, 109});
  auto choice = setup::ReadModelChoice(f.Local("C:\\DVR\\Install.ini"));
  // Nine is the largest count of one digit, and all its products are read; entry 8 is Product09,
  // whose number 109 gives type 8.
  ASSERT_EQ(choice.entries.size(), 9u);
  EXPECT_EQ(choice.entries[8].name, "Model 109");
  EXPECT_EQ(choice.entries[8].serverType, 8);
}

TEST(ModelDlg, OnlyOkEndsItAndScreenshots) {
  SetupFixture f;
  CSetupaidApp app(f.env);
  CModelDlg dlg(app);
  dlg.show();
  // The visibility checks and the pictures below need the window to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(dlg.windowTitle(), "DVR");
  // Controls are found by object name, which here is the number written as text.
  EXPECT_EQ(dlg.findChild<QWidget*>("1001")->property("text").toString(), "DVR MODEL");
  ASSERT_EQ(dlg.ModelList()->count(), 8);
  EXPECT_EQ(dlg.ModelList()->currentIndex(), 0);
  EXPECT_EQ(dlg.findChildren<QPushButton*>().size(), 1);

  // Neither Escape nor closing the window may end the dialog, so a model is always confirmed with
  // the one button it has.
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  dlg.close();
  EXPECT_TRUE(dlg.isVisible());

  // The About entry of the window menu.
  setuptest::MessageBoxLog boxes;
  QAction* about = dlg.findChild<QAction*>("about");
  ASSERT_NE(about, nullptr);
  about->trigger();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "About setupaid");

  // Set before the pictures and before OK, because this sixth entry is the one that the type and
  // camera checks at the end expect.
  dlg.ModelList()->setCurrentIndex(5);
  const std::string out = testutil::OutputDir();
  EXPECT_TRUE(dlg.grab().save(QString::fromStdString(out + "/setupaid_model_dialog.png")));
  dlg.ModelList()->showPopup();
  // The open list is a top-level window of its own, so a picture of the dialog would not contain
  // it.
  QWidget* popup = dlg.ModelList()->view()->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  EXPECT_TRUE(popup->grab().save(QString::fromStdString(out + "/setupaid_model_list.png")));
  dlg.ModelList()->hidePopup();

  // Confirming hands the chosen model to the app, which is where its type and camera count are
  // read from afterwards.
  dlg.OnOK();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(app.ServerType(), 0);  // LX-900
  EXPECT_EQ(app.CameraCount(), 9);
}
