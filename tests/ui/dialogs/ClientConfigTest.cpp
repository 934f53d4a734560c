// ClientConfig.ini and the client configuration dialog: defaults, ranges, the
// write-back that keeps the file's other lines, and the running values that
// change at once.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/wnd/FileDialog.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "support/TestUtil.h"
#include "ui/dialogs/DlgClientConfig.h"
#include "ui/frame/ClientConfig.h"
#include "ui/frame/FrameTestUtil.h"

using frametest::FrameEnv;

namespace {

// Checks the settings file by itself first, through clientconfig's read and write functions, and
// then the dialog inside a main window built by FrameEnv. In the dialog tests a starting file goes
// into the environment's data folder, the dialog is filled by OnInitDialog and operated through
// its controls, and OnOK carries the values both to the file and to the running settings. The
// tests compare the two sides separately, because one can be right while the other is stale. The
// environment has to exist before a dialog is made, since the dialog works on its frame.
constexpr const char* kViewer = "C:\\Program Files\\DVR\\BackupViewer\\LXBackupView.exe";

// The fallback text tells a key that was never written from one written with an empty value;
// several tests rely on this to show that a step did not run.
std::string Ini(const std::string& file, const char* section, const char* key) {
  return plat::ReadProfileString(section, key, "<missing>", file);
}

// ---- the file -----------------------------------------------------------------------

TEST(ClientConfigFile, AMissingFileGivesTheDefaults) {
  testutil::TempDir dir;
  // The two values in braces are defaults handed in by the caller: with no file they come back as
  // the third program's path and as the directory server's address.
  const ClientSettings s = clientconfig::Read(dir.file("ClientConfig.ini"), {kViewer, "dir.example"});
  EXPECT_EQ(s.doBeepEnable, 1);
  EXPECT_EQ(s.doBeepMotion, 0);
  EXPECT_EQ(s.wavePath, "");
  EXPECT_EQ(s.timerInterval, 100);
  EXPECT_EQ(s.liveScale, 0);
  EXPECT_EQ(s.liveQuality, 12);
  EXPECT_EQ(s.extAppName[0], "App 1");
  EXPECT_EQ(s.extAppName[1], "App 2");
  EXPECT_EQ(s.extAppName[2], "Viewer");
  EXPECT_EQ(s.extAppPath[0], "");
  EXPECT_EQ(s.extAppPath[2], kViewer);
  EXPECT_EQ(s.ipServerEnable, 0);
  EXPECT_EQ(s.ipServerAddress, "dir.example");
  EXPECT_EQ(s.ipServerPort, 3111);
}

TEST(ClientConfigFile, ValuesOutOfRangeAreClampedOnRead) {
  struct Case {
    const char* section;
    const char* key;
    std::string value;
    std::function<bool(const ClientSettings&)> check;
  };
  // Each row gives one raw value and the result expected for it. Numbers go to the nearer bound,
  // so 29 becomes 30 and 250000 becomes 10000. Text without a number ends at the lower bound, 30,
  // and not at the default of 100 that a missing key gives. The flags turn 5 and -2 alike into 1.
  // The port of twenty digits must end at 65535 and not wrap round to some small number. Long
  // texts are cut, to 255 characters for the address and 499 for the path.
  const Case cases[] = {
      {"Search", "TimerInterval", "-5", [](const ClientSettings& s) { return s.timerInterval == 30; }},
      {"Search", "TimerInterval", "29", [](const ClientSettings& s) { return s.timerInterval == 30; }},
      {"Search", "TimerInterval", "250000", [](const ClientSettings& s) { return s.timerInterval == 10000; }},
      {"Search", "TimerInterval", "abc", [](const ClientSettings& s) { return s.timerInterval == 30; }},
      {"Search", "LiveScale", "7", [](const ClientSettings& s) { return s.liveScale == 2; }},
      {"Search", "LiveScale", "-1", [](const ClientSettings& s) { return s.liveScale == 0; }},
      {"Search", "LiveQuality", "16", [](const ClientSettings& s) { return s.liveQuality == 15; }},
      {"Search", "LiveQuality", "0", [](const ClientSettings& s) { return s.liveQuality == 1; }},
      {"DOBeep", "Enable", "5", [](const ClientSettings& s) { return s.doBeepEnable == 1; }},
      {"DOBeep", "Motion", "-2", [](const ClientSettings& s) { return s.doBeepMotion == 1; }},
      {"IPSERVER", "Port", "70000", [](const ClientSettings& s) { return s.ipServerPort == 65535; }},
      {"IPSERVER", "Port", "0", [](const ClientSettings& s) { return s.ipServerPort == 1; }},
      {"IPSERVER", "Port", "99999999999999999999", [](const ClientSettings& s) { return s.ipServerPort == 65535; }},
      {"IPSERVER", "Ipaddress", std::string(300, 'a'),
       [](const ClientSettings& s) { return s.ipServerAddress == std::string(255, 'a'); }},
      {"EXTApp", "ExtAppPath1", std::string(600, 'p'),
       [](const ClientSettings& s) { return s.extAppPath[0].size() == 499; }},
  };
  // A new folder for each row keeps a key of an earlier row from being read again; the failure
  // message shows at most 30 characters of the long values.
  for (const Case& c : cases) {
    testutil::TempDir dir;
    const std::string file = dir.file("ClientConfig.ini");
    testutil::WriteText(file, std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
    EXPECT_TRUE(c.check(clientconfig::Read(file, {}))) << c.section << " " << c.key << "=" << c.value.substr(0, 30);
  }
}

TEST(ClientConfigFile, WritesClampAndKeepEveryOtherLine) {
  testutil::TempDir dir;
  const std::string file = dir.file("ClientConfig.ini");
  // The file starts with a comment, an unknown key in a known section and an unknown section, so
  // that a writer which rebuilds the file from its own settings would be noticed.
  testutil::WriteText(file,
                      "; settings of this client\r\n[DOBeep]\r\nEnable=0\r\nExtra=keep\r\n[Own]\r\nA=1\r\n"
                      "[IPSERVER]\r\nPort=3111\r\n");
  ClientSettings s;
  s.doBeepEnable = 1;
  // A line break inside the value would split the line of the file in two and leave the rest as a
  // line of its own; the writer drops it, so al, break, arm.wav is stored as alarm.wav.
  s.wavePath = "/sounds/al\narm.wav";
  s.ipServerPort = 123456;
  s.ipServerAddress = std::string(300, 'x');
  clientconfig::WriteDoBeep(file, s);
  // This writer and the one for the quality take the bare number, while the other two take the
  // whole settings; the limits hold on either way in, -40 giving 30 and 99 giving 15.
  clientconfig::WriteTimerInterval(file, -40);
  clientconfig::WriteLiveQuality(file, 99);
  clientconfig::WriteIpServer(file, s);
  EXPECT_EQ(Ini(file, "DOBeep", "Enable"), "1");
  EXPECT_EQ(Ini(file, "DOBeep", "WavePath"), "/sounds/alarm.wav");
  EXPECT_EQ(Ini(file, "Search", "TimerInterval"), "30");
  EXPECT_EQ(Ini(file, "Search", "LiveQuality"), "15");
  EXPECT_EQ(Ini(file, "IPSERVER", "Port"), "65535");
  EXPECT_EQ(Ini(file, "IPSERVER", "Ipaddress").size(), 255u);
  const std::string text = testutil::ReadText(file);
  // Searching backwards from position 0 can match at the very start only, so this proves that the
  // comment and the section after it are still the head of the file.
  EXPECT_EQ(text.rfind("; settings of this client\r\n[DOBeep]\r\n", 0), 0u);
  EXPECT_NE(text.find("Extra=keep\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Own]\r\nA=1\r\n"), std::string::npos);
}

// ---- the dialog ---------------------------------------------------------------------

class ClientConfigDialog : public ::testing::Test {
 protected:
  // Builds the main window for an edition, with config as its ClientConfig.ini; an empty config
  // puts no such file there, which leaves the settings at their defaults. The factory hands the
  // fake sound over to its caller and keeps a plain pointer to it for counting the stops. The file
  // has to be in place before the window is created, because the running settings are checked
  // against it without any further reading.
  void Start(int vendor, const std::string& config = "") {
    FrameParts parts;
    parts.alarmSound = [this](IFrameServices&) {
      auto s = std::make_unique<frametest::FakeAlarmSound>();
      sound = s.get();
      return s;
    };
    std::vector<std::pair<std::string, std::string>> files;
    if (!config.empty()) files.push_back({"ClientConfig.ini", config});
    env = std::make_unique<FrameEnv>(vendor, std::move(parts), "", files);
    ASSERT_TRUE(env->created);
    file = env->data.file("ClientConfig.ini");
  }
  // The handler is set for the whole process, so one left behind would answer the file dialogs of
  // later tests.
  void TearDown() override { plat::SetOpenFileHandler(nullptr); }

  CMainFrame& frame() { return *env->frame; }
  CClientSettings& settings() { return env->app->Settings(); }

  std::unique_ptr<FrameEnv> env;
  // Not owned: it is set when the window asks for its alarm sound and must not be used after env
  // is reset.
  frametest::FakeAlarmSound* sound = nullptr;
  std::string file;
};

TEST_F(ClientConfigDialog, ShowsTheRunningValuesAndTheFilesDirectoryServer) {
  Start(0,
        "[Search]\r\nTimerInterval=250\r\nLiveScale=1\r\nLiveQuality=7\r\n[DOBeep]\r\nMotion=1\r\n"
        "[IPSERVER]\r\nEnable=1\r\nIpaddress=dir.example.net\r\nPort=4000\r\n");
  // The version has to be in the registry before OnInitDialog, after which the label is expected
  // to show it.
  plat::Registry::WriteString("HKLM\\SOFTWARE\\Morrow\\Client", "Version", "2.4.1");
  CDlgClientConfig dlg(frame());
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kIntervalEdit)->text(), "250");
  EXPECT_TRUE(dlg.Get<QRadioButton>(CDlgClientConfig::kScaleMedium)->isChecked());
  EXPECT_EQ(dlg.Get<QSlider>(CDlgClientConfig::kQualitySlider)->value(), 7);
  EXPECT_TRUE(dlg.Get<QCheckBox>(CDlgClientConfig::kBeepCheck)->isChecked());
  EXPECT_TRUE(dlg.Get<QCheckBox>(CDlgClientConfig::kMotionCheck)->isChecked());
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kSoundEdit)->text(), "Default Sound");
  EXPECT_TRUE(dlg.Get<QCheckBox>(CDlgClientConfig::kIpServerCheck)->isChecked());
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kIpAddressEdit)->text(), "dir.example.net");
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kIpPortEdit)->text(), "4000");
  EXPECT_TRUE(dlg.Control(CDlgClientConfig::kIpAddressEdit)->isEnabled());
  EXPECT_EQ(dlg.Get<QLabel>(CDlgClientConfig::kVersionText)->text(), "[Client Version : 2.4.1]");
  // Captions from the language file.
  EXPECT_EQ(dlg.Get<QCheckBox>(CDlgClientConfig::kBeepCheck)->text(), "Alarm sound");
  EXPECT_EQ(dlg.Get<QRadioButton>(CDlgClientConfig::kScaleSmall)->text(), "Small");
  // This edition shows live scale and quality, not the programs.
  EXPECT_FALSE(dlg.Control(CDlgClientConfig::kProgramGroup)->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.Control(CDlgClientConfig::kQualitySlider)->isVisibleTo(&dlg));

  // Beep off hides the sound file, and its group's frame closes under the
  // check box: no empty framed space is left; the directory check enables
  // its fields.
  QWidget* group = dlg.Control(CDlgClientConfig::kDigitalOutGroup);
  // Taken while the sound row is still visible; the checks after the click measure the shrunken
  // frame against this position.
  const QRect check = dlg.Control(CDlgClientConfig::kBeepCheck)->geometry();
  EXPECT_TRUE(group->geometry().contains(dlg.Control(CDlgClientConfig::kSoundBrowse)->geometry()));
  dlg.Get<QCheckBox>(CDlgClientConfig::kBeepCheck)->click();
  // The dialog itself is never shown in this test, so isVisible would be false for any control.
  // isVisibleTo asks whether the control would appear if the dialog did.
  EXPECT_FALSE(dlg.Control(CDlgClientConfig::kSoundEdit)->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.Control(CDlgClientConfig::kSoundBrowse)->isVisibleTo(&dlg));
  EXPECT_TRUE(group->geometry().contains(check));
  EXPECT_LE(group->geometry().bottom() - check.bottom(), 16) << "empty room under the check box";
  dlg.grab().save(QString::fromStdString(testutil::OutputDir() + "/dlg-client-config-no-beep.png"));
  dlg.Get<QCheckBox>(CDlgClientConfig::kBeepCheck)->click();
  EXPECT_TRUE(group->geometry().contains(dlg.Control(CDlgClientConfig::kSoundBrowse)->geometry()));
  // Three clicks in all: off, on again to see the frame grow back round the browse button, and off
  // once more.
  dlg.Get<QCheckBox>(CDlgClientConfig::kBeepCheck)->click();
  dlg.Get<QCheckBox>(CDlgClientConfig::kIpServerCheck)->click();
  EXPECT_FALSE(dlg.Control(CDlgClientConfig::kIpPortEdit)->isEnabled());

  // A type-8 server adds its version.
  env->Connect(4, 8);
  // The two numbers become the parts of the server's version, 3 and 12 giving 3.12. A second
  // dialog is made because the first was filled before the connection.
  env->app->Server().SetInfoBytes(0, 3, 12);
  CDlgClientConfig typed(frame());
  typed.OnInitDialog();
  EXPECT_EQ(typed.Get<QLabel>(CDlgClientConfig::kVersionText)->text(),
            "[Server Version : 3.12]  [Client Version : 2.4.1]");
}

TEST_F(ClientConfigDialog, LeavingTheIntervalClampsItAndUsesItAtOnce) {
  Start(0);
  CDlgClientConfig dlg(frame());
  dlg.OnInitDialog();
  dlg.show();
  // The field is checked when it loses the focus, and focus events need a window that is exposed
  // and active; without these steps the loop below would test nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.activateWindow();
  QApplication::setActiveWindow(&dlg);
  struct Case {
    const char* typed;
    const char* shown;
  };
  // The dialog's lower limit is 100, stricter than the 30 accepted from the file: 50 and abc both
  // become 100, 20000 becomes 10000, and 750 stays as typed.
  for (const Case& c : {Case{"50", "100"}, Case{"20000", "10000"}, Case{"abc", "100"}, Case{"750", "750"}}) {
    auto* edit = dlg.Get<QLineEdit>(CDlgClientConfig::kIntervalEdit);
    edit->setFocus();
    edit->setText(c.typed);
    // Giving the focus to the slider is what makes the interval field lose it; the corrected
    // number must then stand in the field and in the running settings, before any OK.
    dlg.Control(CDlgClientConfig::kQualitySlider)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), c.shown) << c.typed;
    EXPECT_EQ(settings().SearchTimerInterval(), std::stoi(c.shown)) << c.typed;
  }
  // A value typed and confirmed without leaving the field is checked on OK.
  dlg.Get<QLineEdit>(CDlgClientConfig::kIntervalEdit)->blockSignals(true);
  // With the signals blocked and the filter gone, nothing corrects the 20 beforehand, so OnOK
  // meets it as typed.
  dlg.Control(CDlgClientConfig::kIntervalEdit)->removeEventFilter(&dlg);
  dlg.Get<QLineEdit>(CDlgClientConfig::kIntervalEdit)->setText("20");
  env->boxes.Clear();
  dlg.OnOK();
  // OnOK stops at the bad interval: one message, the dialog still open and no interval in the
  // file. The alarm sound comes earlier in its order and is therefore already written.
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(env->boxes.Texts().size(), 1u);
  EXPECT_EQ(Ini(file, "Search", "TimerInterval"), "<missing>");
  EXPECT_EQ(Ini(file, "DOBeep", "Enable"), "1");  // the step before it was done
}

TEST_F(ClientConfigDialog, OkWritesTheFileAndChangesTheRunningValuesWithoutARestart) {
  Start(0, "; own comment\r\n[Mine]\r\nKeep=yes\r\n");
  // Pretends that an alarm is sounding, so that the stop caused by OK can be seen.
  frame().AlarmBeep().playing = 1;
  // Without this the choice of Small would be written as 0 and not as 2, as the next test shows.
  env->app->Server().SetScaleSupport(true);
  // Stands in for the user's choice of a file: it checks what the dialog asks for and answers at
  // once, so no real file dialog opens.
  plat::SetOpenFileHandler([](const plat::OpenFileRequest& r) {
    EXPECT_EQ(r.filter, "WAV Files (*.wav)|");
    EXPECT_EQ(r.defaultExt, "wav");
    EXPECT_EQ(r.initialName, "*.wav");
    return std::string("/media/sounds/siren.wav");
  });
  {
    CDlgClientConfig dlg(frame());
    dlg.OnInitDialog();
    dlg.Get<QPushButton>(CDlgClientConfig::kSoundBrowse)->click();
    EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kSoundEdit)->text(), "/media/sounds/siren.wav");
    dlg.Get<QLineEdit>(CDlgClientConfig::kIntervalEdit)->setText("400");
    dlg.Get<QRadioButton>(CDlgClientConfig::kScaleSmall)->setChecked(true);
    dlg.Get<QSlider>(CDlgClientConfig::kQualitySlider)->setValue(4);
    dlg.Get<QCheckBox>(CDlgClientConfig::kIpServerCheck)->setChecked(true);
    dlg.Get<QLineEdit>(CDlgClientConfig::kIpAddressEdit)->setText("list.example.org");
    // Typed above the range on purpose: the port is not refused like a bad interval but stored as
    // 65535.
    dlg.Get<QLineEdit>(CDlgClientConfig::kIpPortEdit)->setText("99999");
    const uint8_t before = settings().LiveSettings();
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    EXPECT_EQ(Ini(file, "DOBeep", "Enable"), "1");
    EXPECT_EQ(Ini(file, "DOBeep", "Motion"), "0");
    EXPECT_EQ(Ini(file, "DOBeep", "WavePath"), "/media/sounds/siren.wav");
    EXPECT_EQ(Ini(file, "Search", "TimerInterval"), "400");
    EXPECT_EQ(Ini(file, "Search", "LiveScale"), "2");
    EXPECT_EQ(Ini(file, "Search", "LiveQuality"), "4");
    EXPECT_EQ(Ini(file, "IPSERVER", "Enable"), "1");
    EXPECT_EQ(Ini(file, "IPSERVER", "Ipaddress"), "list.example.org");
    EXPECT_EQ(Ini(file, "IPSERVER", "Port"), "65535");
    EXPECT_EQ(Ini(file, "EXTApp", "ExtAppName1"), "<missing>");  // only editions 5 and 6
    EXPECT_NE(testutil::ReadText(file).find("; own comment\r\n[Mine]\r\nKeep=yes\r\n"), std::string::npos);

    // The running values, at once.
    EXPECT_EQ(frame().AlarmBeep().WavePath(), "/media/sounds/siren.wav");
    EXPECT_EQ(settings().SearchTimerInterval(), 400);
    // One byte holds both live values, the quality in the upper four bits and the scale in the
    // lower four: quality 4 and scale 2 give 0x42.
    EXPECT_EQ(settings().LiveSettings(), 0x42);
    EXPECT_NE(settings().LiveSettings(), before);
    // Motion is off, so the playing alarm sound stops.
    EXPECT_EQ(sound->stops, 1);
    EXPECT_EQ(frame().AlarmBeep().playing, 0);
  }
  // A new main window reads the same values back.
  const std::string text = testutil::ReadText(file);
  env.reset();
  FrameEnv again(0, FrameParts(), "", {{"ClientConfig.ini", text}});
  ASSERT_TRUE(again.created);
  EXPECT_EQ(again.frame->AlarmBeep().WavePath(), "/media/sounds/siren.wav");
  EXPECT_EQ(again.frame->AlarmBeep().onMotion, 0);
  EXPECT_EQ(again.app->Settings().SearchTimerInterval(), 400);
  EXPECT_EQ(again.app->Settings().LiveSettings(), 0x42);
}

TEST_F(ClientConfigDialog, SmallAgainstAServerWithoutScaleSupportWritesZeroAndSaysSo) {
  Start(0);
  env->app->Server().SetScaleSupport(false);
  // Starts the running scale at 0, so that the check after OK shows Small, otherwise 2, did not
  // get through.
  settings().SetLiveScale(0);
  CDlgClientConfig dlg(frame());
  dlg.OnInitDialog();
  dlg.Get<QRadioButton>(CDlgClientConfig::kScaleSmall)->setChecked(true);
  // Drops messages from the start of the window, so that the count below covers OnOK alone.
  env->boxes.Clear();
  dlg.OnOK();
  EXPECT_EQ(Ini(file, "Search", "LiveScale"), "0");
  EXPECT_EQ(settings().LiveScale(), 0);
  ASSERT_EQ(env->boxes.Texts().size(), 1u);
  EXPECT_EQ(env->boxes.Texts()[0], "Can't control live scale this server or version");
  // No alarm sound plays: nothing to stop.
  EXPECT_EQ(sound->stops, 0);
}

TEST_F(ClientConfigDialog, TheProgramEditionsEditTheThreeExternalPrograms) {
  // Edition 5 shows the programs in place of scale and quality. Only the first program is in the
  // file, so the third still has its default name, Viewer.
  Start(5, "[EXTApp]\r\nExtAppName1=Maps\r\nExtAppPath1=/opt/maps/run\r\n");
  plat::SetOpenFileHandler([](const plat::OpenFileRequest& r) {
    EXPECT_EQ(r.filter, "EXE Files (*.exe)|");
    return std::string("/opt/tools/door-control.exe");
  });
  CDlgClientConfig dlg(frame());
  dlg.OnInitDialog();
  EXPECT_TRUE(dlg.Control(CDlgClientConfig::kProgramGroup)->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.Control(CDlgClientConfig::kScaleGroup)->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.Control(CDlgClientConfig::kQualitySlider)->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kProgramName[0])->text(), "Maps");
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kProgramPath[0])->text(), "/opt/maps/run");
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kProgramName[2])->text(), "Viewer");
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.grab().save(QString::fromStdString(testutil::OutputDir() + "/dlg-client-config-programs.png"));

  // The controls count from 0 and the keys of the file from 1: button 1 fills the path stored as
  // ExtAppPath2.
  dlg.Get<QPushButton>(CDlgClientConfig::kProgramBrowse[1])->click();
  EXPECT_EQ(dlg.Get<QLineEdit>(CDlgClientConfig::kProgramPath[1])->text(), "/opt/tools/door-control.exe");
  dlg.Get<QLineEdit>(CDlgClientConfig::kProgramName[1])->setText("Door");
  dlg.OnOK();
  EXPECT_EQ(Ini(file, "EXTApp", "ExtAppName1"), "Maps");
  EXPECT_EQ(Ini(file, "EXTApp", "ExtAppName2"), "Door");
  EXPECT_EQ(Ini(file, "EXTApp", "ExtAppPath2"), "/opt/tools/door-control.exe");
  EXPECT_EQ(settings().ProgramName(1), "Door");
  EXPECT_EQ(settings().ProgramPath(1), "/opt/tools/door-control.exe");
}

TEST_F(ClientConfigDialog, TheBottomBarsSetupButtonRunsTheDialog) {
  FrameParts parts;
  int runs = 0;
  // Takes the place of the window's own way of opening the dialog, which lets the test count the
  // calls and operate the dialog while it is modal.
  parts.clientConfigDialog = [&runs](IFrameServices& f) {
    ++runs;
    CDlgClientConfig dlg(f);
    // DoModal does not return until the dialog is closed, so the clicks are queued beforehand and
    // run from its event loop. Naming the dialog as context cancels them should it be destroyed
    // first.
    QTimer::singleShot(0, &dlg, [&dlg] {
      dlg.grab().save(QString::fromStdString(testutil::OutputDir() + "/dlg-client-config.png"));
      dlg.Get<QCheckBox>(CDlgClientConfig::kBeepCheck)->setChecked(false);
      dlg.OnOK();
    });
    EXPECT_EQ(dlg.DoModal(), plat::IDOK);
  };
  env = std::make_unique<FrameEnv>(0, std::move(parts));
  ASSERT_TRUE(env->created);
  env->Connect(4);
  // The message is handled to the end before this call returns, modal dialog included, so the
  // results can be checked straight after it.
  env->frame->BottomBar().OnMessage(plat::WM_COMMAND, CBottomBar::kSetupCommand, 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(env->frame->AlarmBeep().enabled, 0);
  // This test does not go through Start, which leaves the fixture's file name empty; the path is
  // taken from the environment instead.
  EXPECT_EQ(Ini(env->data.file("ClientConfig.ini"), "DOBeep", "Enable"), "0");
}

}  // namespace
