// The KW sensor, schedule and alarm pages and the check-box pop-ups: the
// pop-ups on their own, then configuration mode of a KW server in the
// simulator on 127.0.0.1 with the program's pages: unlock, edit the three
// pages, leave with Yes; the uploaded files carry the edits and every line
// nobody changed as the server wrote it. Screenshots in editions 0, 3 and 1.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <sstream>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/kw/CheckPopups.h"
#include "config/wnd/kw/FrmKWAlarm.h"
#include "config/wnd/kw/FrmKWCamera.h"
#include "config/wnd/kw/FrmKWSchedule.h"
#include "config/wnd/kw/FrmKWSensor.h"
#include "config/wnd/kw/FrmKWSpeed.h"
#include "config/wnd/kw/KwPages.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/KwConfigFiles.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/DisplayWnd.h"

namespace {

std::string Shot(const std::string& name) { return testutil::OutputDir() + "/" + name + ".png"; }

// Answers every pop-up with `answer` after running `act` on it.
struct PopupScript {
  // The handler takes the place of the modal loop and keeps a pointer to this object, so the
  // script must stay alive and in place while pop-ups open. OnOK is called here because it builds
  // the result text; with any other answer the result stays as it was.
  explicit PopupScript(std::function<void(CPopChoice&)> act, int answer = plat::IDOK) {
    CPopChoice::SetModalHandler([act, answer, this](CPopChoice& dlg) {
      ++runs;
      act(dlg);
      if (answer == plat::IDOK) dlg.OnOK();
      return answer;
    });
  }
  // The handler is cleared, not set back to an earlier one. When two scripts overlap the newer one
  // answers, and the end of either leaves none.
  ~PopupScript() { CPopChoice::SetModalHandler(nullptr); }
  int runs = 0;
};

void SaveShown(QWidget& w, const std::string& name) {
  w.show();
  // The window has to be on screen before it is grabbed, or its layout and painting may not be
  // finished.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(w.grab().save(QString::fromStdString(Shot(name)), "PNG"));
}

// ---- the pop-ups --------------------------------------------------------------

TEST(KwPopups, AlarmChoiceFromTheMaskToTheText) {
  struct Case {
    uint32_t mask;
    std::vector<int> clicks;
    UINT button;  // pressed after the clicks (0: none)
    std::string result;
  } cases[] = {
      {0x15, {}, 0, "1,3,5"},
      {0x15, {0, 2, 4}, 0, ""},
      {0, {7}, 0, "8"},
      {0x300, {}, 0, ""},  // bits past the eight boxes
      {0, {}, CPopChoice::kAll, "1,2,3,4,5,6,7,8"},
      {0xFF, {}, CPopChoice::kReset, ""},
  };
  // A click toggles a box. 0x15 has bits 0, 2 and 4, which reads as "1,3,5", and clicking those
  // three boxes leaves an empty text. Bits 8 and 9 of 0x300 have no box and vanish.
  for (const Case& c : cases) {
    CPopAlarm pop;
    pop.m_nMask = c.mask;
    PopupScript script([&](CPopChoice& dlg) {
      // The clicks run inside the handler, when the boxes have already been set from the mask.
      for (int b : c.clicks) QTest::mouseClick(dlg.Box(b), Qt::LeftButton);
      if (c.button) QTest::mouseClick(dlg.Button(c.button), Qt::LeftButton);
    });
    EXPECT_EQ(pop.DoModal(), plat::IDOK);
    EXPECT_EQ(pop.m_strResult, c.result) << std::hex << c.mask;
  }
  // Cancel leaves the result as it was.
  CPopAlarm pop;
  pop.m_strResult = "2";
  pop.m_nMask = 1;
  // Every box gets checked here, yet the result must not follow, since it is built in OnOK and a
  // cancelled pop-up does not get there.
  PopupScript cancel([](CPopChoice& dlg) { dlg.OnAll(); }, plat::IDCANCEL);
  EXPECT_EQ(pop.DoModal(), plat::IDCANCEL);
  EXPECT_EQ(pop.m_strResult, "2");
}

TEST(KwPopups, DisabledCamerasAreGreyedYetAllChecksThem) {
  testutil::TempDir dir;
  // Only cameras 1 to 4 get a file. The pop-up takes the others as not enabled, like the third,
  // whose file says so.
  for (int c = 0; c < 4; ++c)
    testutil::WriteText(kw::CameraFilePath(dir.path(), c), c == 2 ? "[General]\nEnable=0\n" : "[General]\nEnable=1\n");
  CPopCamera pop(dir.path());
  pop.m_nMask = 0x8005;  // cameras 1, 3 and 16; 3 is disabled, 16 has no file
  PopupScript script([&](CPopChoice& dlg) {
    EXPECT_TRUE(dlg.Box(0)->isChecked());
    // The bit is set in the mask, but the box starts unchecked, so a disabled camera drops out of
    // the result on a plain OK.
    EXPECT_FALSE(dlg.Box(2)->isChecked()) << "a disabled camera's bit is not taken";
    EXPECT_FALSE(dlg.Box(2)->isEnabled());
    EXPECT_FALSE(dlg.Box(15)->isEnabled());
    QTest::mouseClick(dlg.Box(2), Qt::LeftButton);
    EXPECT_FALSE(dlg.Box(2)->isChecked()) << "cannot be toggled by hand";
    QTest::mouseClick(dlg.Box(1), Qt::LeftButton);
  });
  ASSERT_EQ(pop.DoModal(), plat::IDOK);
  // Camera 1 comes from the mask and camera 2 from the click. Cameras 3 and 16 were in the mask
  // and are gone.
  EXPECT_EQ(pop.m_strResult, "1,2");

  CPopCamera all(dir.path());
  PopupScript everything([](CPopChoice& dlg) { QTest::mouseClick(dlg.Button(CPopChoice::kAll), Qt::LeftButton); });
  ASSERT_EQ(all.DoModal(), plat::IDOK);
  // The All button sets the boxes directly and does not look at whether they are enabled, so
  // cameras without a file are in the text too.
  EXPECT_EQ(all.m_strResult, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
}

// ---- configuration mode against the simulator ----------------------------------

class KwConfigMode : public testing::TestWithParam<int>, protected configtest::ConfigEndToEnd {
 protected:
  void Start(int vendor) {
    StartAll(
        kModelKW, kCameras, "KW DVR",
        [&] {
          // The files are copied before the client can upload, because the simulator replaces its
          // own with what it receives. Served would otherwise compare the uploads with themselves.
          served = sim->Config().Files();
          RegisterKwPages(factory);
        },
        vendor);
  }
  void TearDown() override {
    CPopChoice::SetModalHandler(nullptr);
    TearDownAll();
  }
  // Hides the harness method of the same name and adds the check, so a page that refuses to open
  // is reported at once.
  void ShowPage(int page) {
    ConfigEndToEnd::ShowPage(page);
    ASSERT_EQ(bar().CurrentPage(), page);
  }
  void Screen(const std::string& name) { Screenshot(name + ".png"); }
  // Picks an item of a list as the user does.
  static void Pick(plat::CFormView& page, UINT list, int index) {
    auto* combo = page.Item<QComboBox>(list);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    // Setting the index alone does not emit activated in Qt, and the page would not notice the
    // choice.
    emit combo->activated(index);
  }
  static std::string ComboText(plat::CFormView& page, UINT list) {
    // The text is empty when nothing is selected, so a blank list can be compared like any other.
    return page.Item<QComboBox>(list)->currentText().toStdString();
  }
  static std::string ButtonText(plat::CFormView& page, UINT id) {
    return page.Item<QAbstractButton>(id)->text().toStdString();
  }
  std::string Served(int index) const {
    const std::vector<uint8_t>& b = served[static_cast<size_t>(index)].bytes;
    return std::string(b.begin(), b.end());
  }

  static constexpr int kCameras = 4;
  std::vector<simfiles::ConfigFile> served;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Files with CR LF and with LF line ends give the same lines this way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The tests that run once per edition belong to this class. KwConfigMode itself carries the test
// with a fixed edition, which must not call GetParam.
class KwEditions : public KwConfigMode {};

TEST_P(KwEditions, EditTheThreePagesAndUpload) {
  const int vendor = GetParam();
  const std::string ed = "_vendor" + std::to_string(vendor);
  Start(vendor);
  Unlock();
  auto* sensor = dynamic_cast<CFrmKWSensor*>(bar().Page(1));
  auto* schedule = dynamic_cast<CFrmKWSchedule*>(bar().Page(2));
  auto* alarm = dynamic_cast<CFrmKWAlarm*>(bar().Page(3));
  ASSERT_TRUE(sensor && schedule && alarm) << "the program's pages replace the placeholders";

  // ---- alarm page: the simulator's values, then a name, a duration and the type.
  ShowPage(3);
  EXPECT_EQ(alarm->GetDlgItemText(CFrmKWAlarm::kFirstNameEdit), "Output 1");
  EXPECT_EQ(ComboText(*alarm, CFrmKWAlarm::kFirstDurationList), "5 SEC");
  EXPECT_EQ(ComboText(*alarm, CFrmKWAlarm::kFirstDurationList + 1), "1 TIME") << "7 s is no item";
  EXPECT_EQ(ComboText(*alarm, CFrmKWAlarm::kFirstDurationList + 3), "CONTINUE");
  // All eight lists show the type of the first output, so the type acts as one setting for the
  // whole server.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(alarm->GetCurSel(CFrmKWAlarm::kFirstTypeList + i), 1) << "Alarm00's type";
  // -1 means no item is selected. The list for all outputs is a command and has no state of its
  // own to show.
  EXPECT_EQ(alarm->GetCurSel(CFrmKWAlarm::kAllDurations), -1);
  alarm->OnDefault();
  // Filling runs again on DEFAULT, so the list has to be emptied first. Otherwise the 13 items
  // would double and the indexes picked below would still work, hiding the mistake.
  EXPECT_EQ(alarm->GetItemCount(CFrmKWAlarm::kFirstDurationList), 13) << "DEFAULT refills, never adds";
  EXPECT_EQ(alarm->GetItemCount(CFrmKWAlarm::kAllDurations), 13);
  auto* name = alarm->Item<QLineEdit>(CFrmKWAlarm::kFirstNameEdit);
  // With the old name selected, the typed text replaces it.
  name->selectAll();
  QTest::keyClicks(name, "Siren");
  Pick(*alarm, CFrmKWAlarm::kFirstDurationList + 2, 12);  // output 3: CONTINUE
  // One list is changed and all eight follow, as the loop below checks.
  Pick(*alarm, CFrmKWAlarm::kFirstTypeList + 5, 0);       // all outputs normally open
  for (int i = 0; i < 8; ++i) EXPECT_EQ(alarm->GetCurSel(CFrmKWAlarm::kFirstTypeList + i), 0);
  Screen("kw_alarm" + ed);

  // ---- sensor page: captions of the simulator's masks, two pop-ups, the type.
  ShowPage(1);
  EXPECT_EQ(ButtonText(*sensor, CFrmKWSensor::kCameraButtons[1]), "1,3");
  EXPECT_EQ(ButtonText(*sensor, CFrmKWSensor::kCameraButtons[2]), "ALL");
  EXPECT_EQ(ButtonText(*sensor, CFrmKWSensor::kAlarmButtons[1]), "1,3,5");
  // 256 is bit 8, past the eight outputs, so the caption has nothing to name. The value itself has
  // to survive until the upload.
  EXPECT_EQ(ButtonText(*sensor, CFrmKWSensor::kAlarmButtons[3]), "NONE") << "256";
  EXPECT_EQ(sensor->GetItemCount(CFrmKWSensor::kTypeLists[0]), 2) << "refilled, not added to";
  EXPECT_EQ(sensor->GetCurSel(CFrmKWSensor::kTypeLists[9]), 1) << "Sensor00's type";
  {
    // The script lives in a block of its own, so its handler is gone before the next pop-up gets
    // another one.
    PopupScript pick([&](CPopChoice& dlg) {
      EXPECT_FALSE(dlg.Box(2)->isEnabled()) << "the simulator's disabled camera";
      QTest::mouseClick(dlg.Box(3), Qt::LeftButton);  // camera 4
      SaveShown(dlg, "kw_pop_camera" + ed);
      // Taking the picture has put the dialog on screen, and no modal loop runs that would close
      // it.
      dlg.hide();
    });
    // Opens the pop-up, which the script answers before this call returns; the caption can be read
    // right after it.
    sensor->OnLinkedCamera(0);
  }
  EXPECT_EQ(ButtonText(*sensor, CFrmKWSensor::kCameraButtons[0]), "1,4");
  {
    PopupScript pick([&](CPopChoice& dlg) {
      QTest::mouseClick(dlg.Box(7), Qt::LeftButton);  // output 8
      SaveShown(dlg, "kw_pop_alarm" + ed);
      dlg.hide();
    });
    sensor->OnLinkedAlarm(0);
  }
  // Output 1 was set already. With output 8 the mask is 1 + 128 = 129, the value expected in the
  // upload.
  EXPECT_EQ(ButtonText(*sensor, CFrmKWSensor::kAlarmButtons[0]), "1,8");
  Pick(*sensor, CFrmKWSensor::kTypeLists[4], 0);
  // The type chosen for the fifth sensor shows at the sixteenth too, so it is shared by all the
  // sensors.
  EXPECT_EQ(sensor->GetCurSel(CFrmKWSensor::kTypeLists[15]), 0);
  Screen("kw_sensor" + ed);

  // ---- schedule page: camera 1's WEEKDAY row is its Monday, painted over; a rename.
  ShowPage(2);
  EXPECT_EQ(schedule->CurrentCamera(), 0);
  EXPECT_FALSE(schedule->Item<QWidget>(CFrmKWSchedule::kFirstCamera + 2)->isEnabled());
  QTest::mouseClick(schedule->Item<QPushButton>(CFrmKWSchedule::kFirstCamera + 1), Qt::LeftButton);
  ASSERT_EQ(schedule->CurrentCamera(), 1);
  CGroupScheduleGrid& grid = *schedule->Grid();
  int s[13], e[13], t[13];
  // The grid draws whole cells of 120. A block from 30 to 100 fills none of them and stays out of
  // the row.
  ASSERT_EQ(grid.GetRow(0, s, e, t, 12), 3) << "the sensor block 30-100 shows as no cell";
  EXPECT_EQ(e[1], 1080);
  EXPECT_EQ(t[1], 4);
  EXPECT_EQ(schedule->GetDlgItemText(CFrmKWSchedule::kRowLabels[1]), "SAT+SUN");
  // The row is copied before the drag, to compare it with the same row afterwards.
  const kw::KwRow weekend = schedule->Form().Row(1, 1);
  ASSERT_EQ(weekend.count, 1);
  // The mode has to be chosen before the drag, which paints with the mode that is set at that
  // time.
  schedule->Item<QAbstractButton>(CFrmKWSchedule::kModeRadios[2])->click();  // SENSOR
  QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(0, 0).center());
  // The move is needed to take in the second cell; press and release alone would not describe a
  // drag through it. Cells 0 and 1 together cover 0 to 240.
  QTest::mouseMove(&grid, grid.CellRect(0, 1).center());
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(0, 1).center());
  EXPECT_TRUE(schedule->Form().Edited(1));
  // The new block ends at 240, so the next one in the row begins there.
  EXPECT_EQ(schedule->Form().Row(1, 0).starts[1], 240);
  EXPECT_TRUE(schedule->Form().Row(1, 1) == weekend) << "a row the drag did not write keeps its blocks";

  QTest::mouseClick(schedule->Item<QPushButton>(CFrmKWSchedule::kGroupButtons[1]), Qt::LeftButton);
  ASSERT_TRUE(schedule->RenamePanelShown());
  EXPECT_EQ(schedule->GetDlgItemText(CFrmKWSchedule::kNameEdit), "SAT+SUN");
  // Button 0 is Sunday and button 6 Saturday, the day numbers also used for the sections read from
  // the upload.
  EXPECT_TRUE(schedule->IsDlgButtonChecked(CFrmKWSchedule::kDayButtons[0])) << "Sunday";
  EXPECT_TRUE(schedule->IsDlgButtonChecked(CFrmKWSchedule::kDayButtons[6])) << "Saturday";
  auto* groupName = schedule->Item<QLineEdit>(CFrmKWSchedule::kNameEdit);
  groupName->selectAll();
  QTest::keyClicks(groupName, "WEEKENDS");
  Screen("kw_schedule_rename" + ed);
  QTest::mouseClick(schedule->Item<QPushButton>(CFrmKWSchedule::kSetGroup), Qt::LeftButton);
  EXPECT_FALSE(schedule->RenamePanelShown());
  EXPECT_EQ(schedule->GetDlgItemText(CFrmKWSchedule::kRowLabels[1]), "WEEKENDS");
  Screen("kw_schedule" + ed);

  // ---- Yes: the pages save, the set goes out.
  ASSERT_TRUE(LeaveAndWaitForUploads());
  const auto uploads = sim->Config().Uploads();
  // Three files stand before the four camera files, which makes 7.
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  const ConfigFileSet& set = KwFileSet();
  for (size_t i = 0; i < uploads.size(); ++i)
    testutil::WriteBytes(dir.file("up_" + set[static_cast<int>(i)]), uploads[i].data);
  const std::string mainFile = dir.file("up_" + set[0]);
  plat::ProfileBatch up;
  EXPECT_EQ(up.GetString(kw::AlarmSection(0), kw::key::kName, "", mainFile), "Siren");
  // CONTINUE, the last item of the list, is stored as 3600.
  EXPECT_EQ(up.GetString(kw::AlarmSection(2), kw::key::kDuration, "", mainFile), "3600");
  // The list showed "1 TIME" for this value. Saving from the list instead of the kept number would
  // have written 1.
  EXPECT_EQ(up.GetString(kw::AlarmSection(1), kw::key::kDuration, "", mainFile), "7") << "kept while unedited";
  for (int a = 0; a < 8; ++a) EXPECT_EQ(up.GetString(kw::AlarmSection(a), "Type", "", mainFile), "0");
  // Cameras 1 and 4 are bits 0 and 3, hence 1 + 8 = 9.
  EXPECT_EQ(up.GetString(kw::SensorSection(0), kw::key::kRecordCam, "", mainFile), "9");
  EXPECT_EQ(up.GetString(kw::SensorSection(0), kw::key::kRelatedAlarm, "", mainFile), "129");
  EXPECT_EQ(up.GetString(kw::SensorSection(3), kw::key::kRelatedAlarm, "", mainFile), "256") << "kept while unedited";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(up.GetString(kw::SensorSection(i), "Type", "", mainFile), "0");
  EXPECT_EQ(up.GetString(kw::key::kSchedule, kw::GroupNameKey(1), "", mainFile), "WEEKENDS");

  // Camera 1: Monday's blocks with the drag, under every WEEKDAY day.
  const std::string cam1 = dir.file("up_" + set[4]);
  kw::ScheduleNum counts;
  std::array<uint8_t, kw::ScheduleNum::kSize> countBytes{};
  ASSERT_TRUE(up.GetStruct(kw::key::kSchedule, kw::ScheduleNumKey(1), countBytes.data(), kw::ScheduleNum::kSize, cam1));
  counts = kw::ScheduleNum::Unpack(countBytes);
  // Days 1 to 5 are Monday to Friday. The grid has a single row for them, so a save has to write
  // the same blocks under each of the five.
  for (int d = 1; d <= 5; ++d) {
    EXPECT_EQ(counts.count[d], 4u) << d;
    std::array<uint8_t, kw::ScheduleBlock::kSize> b{};
    ASSERT_TRUE(up.GetStruct(kw::DaySection(d), kw::ScheduleBlockKey(1, d, 0), b.data(), 6, cam1));
    // The first block has the mode 2 from the third radio button and runs from 0 to 240, the two
    // cells of the drag.
    EXPECT_EQ(kw::ScheduleBlock::Unpack(b), (kw::ScheduleBlock{2, 0, 240})) << d;
  }

  // Every other file as served, the disabled camera's too (its name and
  // counts kept).
  for (int i : {1, 2, 3, 5, 6}) {
    // Files 0 and 4 are missing from this loop because the main file and camera 1 were edited. The
    // rest must match byte for byte, so an unedited page may not tidy up a file.
    const std::vector<uint8_t>& got = uploads[static_cast<size_t>(i)].data;
    EXPECT_EQ(std::string(got.begin(), got.end()), Served(i)) << set[i];
  }
  // The simulator serves what it took: a reconnect downloads the edits.
  const auto now = sim->Config().Files();
  EXPECT_EQ(now[0].bytes, uploads[0].data);
  EXPECT_EQ(now[4].bytes, uploads[4].data);
  EXPECT_TRUE(boxes.size() == 1u) << "only the question to leave";
}

// The camera and speed pages with the simulator's values: camera 1 (no name
// on the server) renamed, 5 minutes after an alarm for all cameras, Yes. The
// camera files go back with exactly those changes (the disabled camera keeps
// its name and its times); started again, the client shows the new name.
TEST_P(KwEditions, RenameAndPostAlarmForAllThenReconnect) {
  const int vendor = GetParam();
  const std::string ed = "_vendor" + std::to_string(vendor);
  Start(vendor);
  Unlock();
  auto* camera = dynamic_cast<CFrmKWCamera*>(bar().Page(0));
  auto* speed = dynamic_cast<CFrmKWSpeed*>(bar().Page(4));
  ASSERT_TRUE(camera && speed) << "the program's pages replace the placeholders";

  // ---- camera page: shown first.
  EXPECT_TRUE(camera->isVisible());
  EXPECT_EQ(camera->GetDlgItemText(CFrmKWCamera::kCameraTypeText), "NTSC");
  EXPECT_EQ(camera->GetDlgItemText(CFrmKWCamera::kNameEdits[0]), "Entrance");
  // An empty name is replaced by a text made from the camera number counted from 1. It is a
  // display value until the user types one.
  EXPECT_EQ(camera->GetDlgItemText(CFrmKWCamera::kNameEdits[1]), "Camera #2") << "no name on the server";
  EXPECT_EQ(ButtonText(*camera, CFrmKWCamera::kPtzButtons[0]), "PELCO-D");
  EXPECT_EQ(ButtonText(*camera, CFrmKWCamera::kPtzButtons[1]), "") << "no Model key";
  EXPECT_EQ(ButtonText(*camera, CFrmKWCamera::kPtzButtons[3]), "SCC-641");
  EXPECT_EQ(ButtonText(*camera, CFrmKWCamera::kResolutionButtons[3]), "HALF-VGA") << "Chip1";
  EXPECT_EQ(ButtonText(*camera, CFrmKWCamera::kEnableButtons[2]), "Disabled");
  // The server has 4 cameras, so the row with index 4 has no camera behind it.
  EXPECT_EQ(ButtonText(*camera, CFrmKWCamera::kEnableButtons[4]), "NONE");
  EXPECT_EQ(ComboText(*camera, CFrmKWCamera::kAudioLists[0]), "ON");
  EXPECT_FALSE(camera->GetDlgItem(CFrmKWCamera::kNameEdits[2])->isEnabled());
  auto* name = camera->Item<QLineEdit>(CFrmKWCamera::kNameEdits[1]);
  name->selectAll();
  QTest::keyClicks(name, "Back door");
  Screen("kw_camera" + ed);

  // ---- speed page: the simulator's values, then 5 minutes for all.
  ShowPage(4);
  EXPECT_EQ(ButtonText(*speed, CFrmKWSpeed::kQualityButtons[0]), "BEST");
  // 80 matches none of the named qualities, and the button stays blank instead of showing the
  // nearest one.
  EXPECT_EQ(ButtonText(*speed, CFrmKWSpeed::kQualityButtons[1]), "") << "quality 80";
  EXPECT_EQ(ButtonText(*speed, CFrmKWSpeed::kFirstStepButton + 3), "STEP3");
  EXPECT_EQ(ComboText(*speed, CFrmKWSpeed::kPreLists[0]), "SHORT TERM");
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kPreLists[1]), -1) << "term 5";
  // 12 is no item of the list and shows as 10 SEC, unlike the pre-alarm term above, which leaves
  // its list without a selection.
  EXPECT_EQ(ComboText(*speed, CFrmKWSpeed::kFirstPostList + 1), "10 SEC") << "12 s";
  EXPECT_EQ(ComboText(*speed, CFrmKWSpeed::kFirstPostList + 3), "1 MIN");
  EXPECT_FALSE(speed->GetDlgItem(CFrmKWSpeed::kPreLists[2])->isEnabled()) << "disabled camera";
  Pick(*speed, CFrmKWSpeed::kAllPost, 6);
  // The list of the disabled camera shows 5 MIN as well, though its file keeps the old time, as
  // the comparison below requires.
  for (int c = 0; c < kCameras; ++c) EXPECT_EQ(ComboText(*speed, CFrmKWSpeed::kFirstPostList + c), "5 MIN") << c;
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kAllPost), -1);
  Screen("kw_speed" + ed);
  // The open post-alarm list of camera 1.
  auto* list = speed->Item<QComboBox>(CFrmKWSpeed::kFirstPostList);
  list->showPopup();
  // The items are shown in a top-level window of their own, so a grab of the page would not
  // contain them.
  QWidget* popup = list->view()->window();
  ASSERT_TRUE(testutil::WaitFor([&] { return popup->isVisible(); }, 5000));
  ASSERT_TRUE(popup->grab().save(QString::fromStdString(Shot("kw_speed_list" + ed)), "PNG"));
  // The list is closed before leaving, so that it does not take the clicks meant for the rest of
  // the program.
  list->hidePopup();

  // ---- Yes: the camera files carry the name and the times, nothing else.
  ASSERT_TRUE(LeaveAndWaitForUploads());
  const auto uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  // Only the second name is new. "Parking" belongs to the disabled camera and must come back as it
  // was.
  const std::string names[kCameras] = {"Entrance", "Back door", "Parking", "Warehouse"};
  // The lines of [General], [PTZ] and [Motion] (the schedule page rewrites
  // the schedule sections of its own).
  auto cameraLines = [](const std::string& text) {
    std::vector<std::string> out;
    bool keep = false;
    for (const std::string& line : Lines(text)) {
      // A section header decides whether the lines after it are kept, up to the next header. The
      // header of a kept section is kept too.
      if (!line.empty() && line[0] == '[') keep = line == "[General]" || line == "[PTZ]" || line == "[Motion]";
      if (keep) out.push_back(line);
    }
    return out;
  };
  for (int c = 0; c < kCameras; ++c) {
    const std::vector<std::string> before = cameraLines(Served(3 + c));
    const std::vector<uint8_t>& got = uploads[static_cast<size_t>(3 + c)].data;
    const std::vector<std::string> after = cameraLines(std::string(got.begin(), got.end()));
    // Equal counts mean that no line was added or dropped, so the lines can be compared pair by
    // pair at the same index.
    ASSERT_EQ(after.size(), before.size()) << c;
    for (size_t i = 0; i < before.size(); ++i) {
      // rfind with position 0 looks at the start of the line only, which makes it a prefix test.
      if (before[i].rfind("Name=", 0) == 0)
        EXPECT_EQ(after[i], "Name=" + names[c]) << c;
      else if (before[i].rfind("PostAlarm=", 0) == 0 && c != 2)
        EXPECT_EQ(after[i], "PostAlarm=300") << c;
      else
        EXPECT_EQ(after[i], before[i]) << c;
    }
  }
  EXPECT_TRUE(boxes.size() == 1u) << "only the question to leave";

  // ---- started again: the server's files carry the name.
  Reconnect();
  EXPECT_EQ(app->Server().Info()->Camera(1).Name(), "Back door");
  Unlock();
  // The reconnect builds new pages, so both pointers are fetched again before they are used.
  camera = dynamic_cast<CFrmKWCamera*>(bar().Page(0));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetDlgItemText(CFrmKWCamera::kNameEdits[1]), "Back door");
  speed = dynamic_cast<CFrmKWSpeed*>(bar().Page(4));
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(ComboText(*speed, CFrmKWSpeed::kFirstPostList + 0), "5 MIN");
}

INSTANTIATE_TEST_SUITE_P(Vendors, KwEditions, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int>& p) { return "Vendor" + std::to_string(p.param); });

TEST_F(KwConfigMode, ScheduleScreenOfTheLampEdition) {
  // The edition is fixed here, because a plain TEST_F has no parameter to read.
  Start(kEditionLamps);
  Unlock();
  ShowPage(2);
  auto* schedule = dynamic_cast<CFrmKWSchedule*>(bar().Page(2));
  ASSERT_NE(schedule, nullptr);
  EXPECT_FALSE(schedule->GetDlgItem(CFrmKWSchedule::kTitlePicture)->isVisible()) << "no form pictures";
  Screen("kw_schedule_vendor1");

  // The list for all outputs sets every row and shows nothing afterwards.
  ShowPage(3);
  auto* alarm = dynamic_cast<CFrmKWAlarm*>(bar().Page(3));
  ASSERT_NE(alarm, nullptr);
  // DEFAULT runs twice so that the item counts below would show any list that is added to instead
  // of refilled.
  alarm->OnDefault();
  alarm->OnDefault();
  Pick(*alarm, CFrmKWAlarm::kAllDurations, 3);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(alarm->GetCurSel(CFrmKWAlarm::kFirstDurationList + i), 3);
    EXPECT_EQ(alarm->GetItemCount(CFrmKWAlarm::kFirstDurationList + i), 13);
    // Item 3 stands for 15. The form has to follow for each output, not just the lists on screen.
    EXPECT_EQ(alarm->Form().Duration(i), 15);
  }
  EXPECT_EQ(alarm->GetCurSel(CFrmKWAlarm::kAllDurations), -1);
  // RESET: "1 TIME" everywhere, normally open; DEFAULT brings the file's values back.
  alarm->OnReset();
  // The fourth output showed CONTINUE at first; RESET gives it 1 like the others.
  EXPECT_EQ(alarm->Form().Duration(3), 1);
  EXPECT_EQ(alarm->GetCurSel(CFrmKWAlarm::kFirstTypeList + 7), 0);
  alarm->OnDefault();
  // Nothing has been saved since the edits, so DEFAULT still finds 3600 and the old type. Both the
  // choice for all outputs and the RESET are undone.
  EXPECT_EQ(alarm->Form().Duration(3), 3600);
  EXPECT_EQ(alarm->GetCurSel(CFrmKWAlarm::kFirstTypeList + 7), 1);
}

}  // namespace
