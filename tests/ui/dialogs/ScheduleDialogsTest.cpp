// The dialogs of the schedule and speed pages: hour groups and holidays.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "protocol/DvrTypes.h"
#include "protocol/HolidayList.h"
#include "support/TestUtil.h"
#include "ui/dialogs/DlgConfigGroup.h"
#include "ui/dialogs/DlgHoliday.h"

namespace {

// Drives the hour group and holiday dialogs both directly and modally, and saves pictures of them
// on the way. For a modal run the actions are queued with WhenModal first, since DoModal blocks
// until the dialog closes. The holiday tests compare three views of one list: the lines on screen,
// the entries loaded back and the raw bytes of the file. Clock, message box handler, program
// folder and registry file are shared by the process, so what a test replaces is put back at its
// end or sooner.
void Shot(QWidget& w, const std::string& name) {
  w.grab().save(QString::fromStdString(testutil::OutputDir() + "/" + name + ".png"));
}

// Runs f on the dialog once it runs modally.
void WhenModal(std::function<void(QWidget*)> f) {
  // Looks for a modal widget every 10 ms. It must be started before DoModal, whose event loop then
  // drives it.
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, f] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      // Stopped before f runs, because f may process events itself and would otherwise be called
      // again. The timer is deleted later and not here: its own lambda, which holds f, is still
      // running.
      timer->stop();
      timer->deleteLater();
      f(w);
    }
  });
  timer->start();
}

// ---- hour groups ------------------------------------------------------------------

TEST(ConfigGroup, AClickCyclesTheGroupAndTheResultMapsBackToTheHours) {
  CDlgConfigGroup dlg;
  CDlgConfigGroup::Groups groups{};
  // Groups are stored from 0 and shown from 1: hour 6 holds 6 % 4 = 2 and reads Group 3.
  for (int h = 0; h < 24; ++h) groups[static_cast<size_t>(h)] = static_cast<int16_t>(h % 4);
  groups[23] = 9;  // no group: taken as group 1
  dlg.SetHourGroups(groups);
  dlg.OnInitDialog();
  EXPECT_TRUE(dlg.Initialised());
  EXPECT_EQ(dlg.GroupWord(), "Group");
  EXPECT_EQ(dlg.HourButton(0)->text(), "Group 1");
  EXPECT_EQ(dlg.HourButton(6)->text(), "Group 3");
  EXPECT_EQ(dlg.HourButton(23)->text(), "Group 1");
  EXPECT_EQ(dlg.HourGroups()[23], 0);
  for (int h = 0; h < 24; ++h) EXPECT_TRUE(dlg.HourButton(h)->isChecked()) << h;

  // Hour 5 starts in group 2: four clicks go 3, 4, 1 and back to 2.
  const char* seen[] = {"Group 3", "Group 4", "Group 1", "Group 2"};
  // The stored values behind those texts; after 3 the count goes back to 0.
  const int16_t values[] = {2, 3, 0, 1};
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(dlg.HourButton(5), Qt::LeftButton);
    EXPECT_EQ(dlg.HourButton(5)->text(), seen[i]);
    EXPECT_EQ(dlg.HourGroups()[5], values[i]);
    // The checked look is the normal one for these buttons, so a click must not leave the button
    // toggled off.
    EXPECT_TRUE(dlg.HourButton(5)->isChecked());
  }
  // Hour 17 holds 17 % 4 = 1, so one step gives 2; the other hours must stay as they were.
  dlg.OnHourButton(17);
  CDlgConfigGroup::Groups expected = groups;
  expected[23] = 0;
  expected[17] = 2;
  EXPECT_EQ(dlg.HourGroups(), expected);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  Shot(dlg, "dlg-config-group");
}

TEST(ConfigGroup, OkAndCancelAsTheCallerSeesThem) {
  for (bool ok : {true, false}) {
    CDlgConfigGroup dlg;
    WhenModal([ok](QWidget* w) {
      auto* d = dynamic_cast<CDlgConfigGroup*>(w);
      ASSERT_NE(d, nullptr);
      d->OnHourButton(0);
      if (ok)
        d->OnOK();
      else
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), ok ? plat::IDOK : plat::IDCANCEL);
    // The changed group is still in the dialog object after Cancel as well. The caller has to go
    // by DoModal's result before taking the groups over.
    EXPECT_EQ(dlg.HourGroups()[0], 1);
  }
}

TEST(ConfigGroup, WithoutALanguageFileEachButtonShowsABlankAndItsNumber) {
  testutil::TempDir empty;
  // An empty program folder means no language file. The folder is set back right after
  // OnInitDialog, as the texts have been read by then.
  plat::SetProgramFolder(empty.path());
  CDlgConfigGroup dlg;
  dlg.OnInitDialog();
  plat::SetProgramFolder("");
  // The word for the group is empty here, while the blank and the number that follow it remain.
  EXPECT_EQ(dlg.HourButton(0)->text(), " 1");
  EXPECT_EQ(dlg.CancelButton()->text(), "Cancel");
  EXPECT_EQ(hourgroups::HourText(23), "23:00 - 24:00");
}

// ---- holidays -------------------------------------------------------------------

class Holiday : public ::testing::Test {
 protected:
  // The clock belongs to the class and not to one dialog, so a fixed time would carry over into
  // later tests.
  void TearDown() override { CDlgHoliday::SetClock(nullptr); }
  testutil::TempDir data;
};

// Message boxes: recorded and answered with OK.
struct HolidayBoxes {
  // The handler keeps a pointer to this object, which is why the destructor takes it away again;
  // the object has to live as long as boxes may appear.
  HolidayBoxes() {
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      texts.push_back(r.text);
      return plat::IDOK;
    });
  }
  ~HolidayBoxes() { plat::SetMessageBoxHandler(nullptr); }
  std::vector<std::string> texts;
};

// The edition of a settings store of the test's own.
class EditionScope {
 public:
  explicit EditionScope(DWORD vendor) {
    // The value is copied at once, since the pointer from getenv need not survive the setenv
    // below. The variable is set before the edition is written, so that the write lands in the
    // test's own file.
    const char* old = std::getenv("DVR_REGISTRY_FILE");
    if (old) old_ = old, had_ = true;
    setenv("DVR_REGISTRY_FILE", dir_.file("registry.ini").c_str(), 1);
    plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", vendor);
  }
  ~EditionScope() {
    // A variable that was not set before is removed and not set to an empty text, which would be a
    // different state.
    if (had_)
      setenv("DVR_REGISTRY_FILE", old_.c_str(), 1);
    else
      unsetenv("DVR_REGISTRY_FILE");
  }

 private:
  testutil::TempDir dir_;
  std::string old_;
  bool had_ = false;
};

TEST_F(Holiday, AddsEachKindOnceRemovesAndWritesTheFileOnOk) {
  HolidayList start;
  start.Add(HolidayEntry::Yearly(12, 25));
  start.Add(HolidayEntry::Date(2031, 1, 26));
  ASSERT_TRUE(start.Save(data.file("znholiday.lst")));

  CDlgHoliday dlg(data.path(), 1);
  // The edition decides the file's name: 1 and 4 use znholiday.lst, 9 uses kwdvrholiday.lst.
  EXPECT_EQ(dlg.FilePath(), data.file("znholiday.lst"));
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Lines(), (std::vector<std::string>{"Yearly 12-25", "2031-01-26"}));
  EXPECT_EQ(dlg.Button(CDlgHoliday::kAddDateId)->text(), "Add");
  EXPECT_EQ(dlg.Button(CDlgHoliday::kAddMonthlyId)->text(), "Monthly Add");

  dlg.SelectDay(QDate(2031, 10, 10));
  QTest::mouseClick(dlg.Button(CDlgHoliday::kAddDateId), Qt::LeftButton);
  EXPECT_FALSE(dlg.OnAddDate());  // the same date twice: one line
  EXPECT_TRUE(dlg.OnAddYearly());
  EXPECT_TRUE(dlg.OnAddMonthly());
  EXPECT_FALSE(dlg.OnAddMonthly());
  EXPECT_EQ(dlg.Lines(),
            (std::vector<std::string>{"Yearly 12-25", "2031-01-26", "2031-10-10", "Yearly 10-10", "Monthly 10"}));

  // "<" removes the selected lines.
  dlg.ListBox()->item(0)->setSelected(true);
  dlg.ListBox()->item(3)->setSelected(true);
  QTest::mouseClick(dlg.Button(CDlgHoliday::kRemoveId), Qt::LeftButton);
  EXPECT_EQ(dlg.Lines(), (std::vector<std::string>{"2031-01-26", "2031-10-10", "Monthly 10"}));
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  Shot(dlg, "dlg-holiday");

  // OK drops single dates that are past. The fixed time keeps the dates of 2031 in the future
  // whatever the real day is.
  CDlgHoliday::SetClock([] { return std::time_t(1900000000); });  // March 2030
  QTest::mouseClick(dlg.Button(plat::IDOK), Qt::LeftButton);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  HolidayList written;
  ASSERT_TRUE(written.Load(data.file("znholiday.lst")));
  EXPECT_EQ(written.Lines(), dlg.Lines());
  const std::vector<uint8_t> bytes = testutil::ReadBytes(data.file("znholiday.lst"));
  // Four bytes of count and 8 for each of the 3 entries make 28.
  ASSERT_EQ(bytes.size(), 28u);
  EXPECT_EQ(bytes[0], 3);
  // The second entry starts at byte 12, after the count and one entry, and its day is at offset 6
  // in it, hence byte 18.
  EXPECT_EQ(bytes[4 + 8 + 6], 0x0A);  // day 10 of the second entry
}

TEST_F(Holiday, TodaySurvivesOkYesterdayGoesAndCancelLeavesTheFile) {
  CDlgHoliday::SetClock(nullptr);
  const QDate today = QDate::currentDate();
  {
    CDlgHoliday dlg(data.path(), 9);
    EXPECT_EQ(dlg.FilePath(), data.file("kwdvrholiday.lst"));
    dlg.OnInitDialog();  // no file yet: an empty list
    EXPECT_TRUE(dlg.Lines().empty());
    // Yesterday goes in both as a single date and as a yearly day: OK must drop the first and keep
    // the second, which comes round again.
    dlg.SelectDay(today.addDays(-1));
    dlg.OnAddDate();
    dlg.OnAddYearly();
    dlg.SelectDay(today);
    dlg.OnAddDate();
    dlg.OnOK();
  }
  HolidayList written;
  ASSERT_TRUE(written.Load(data.file("kwdvrholiday.lst")));
  const QDate y = today.addDays(-1);
  char yearly[32];
  std::snprintf(yearly, sizeof yearly, "Yearly %.2d-%.2d", y.month(), y.day());
  EXPECT_EQ(written.Lines(), (std::vector<std::string>{yearly, today.toString("yyyy-MM-dd").toStdString()}));

  // Cancel after clearing the list must leave these bytes exactly as they are.
  const std::vector<uint8_t> before = testutil::ReadBytes(data.file("kwdvrholiday.lst"));
  CDlgHoliday dlg(data.path(), 9);
  dlg.OnInitDialog();
  dlg.OnRemoveAll();
  EXPECT_TRUE(dlg.Lines().empty());
  dlg.OnCancel();
  EXPECT_EQ(testutil::ReadBytes(data.file("kwdvrholiday.lst")), before);

  // "<<" and OK: a file of four zero bytes.
  CDlgHoliday again(data.path(), 9);
  again.OnInitDialog();
  QTest::mouseClick(again.Button(CDlgHoliday::kRemoveAllId), Qt::LeftButton);
  again.OnOK();
  EXPECT_EQ(testutil::ReadBytes(data.file("kwdvrholiday.lst")), std::vector<uint8_t>(4, 0));
}

TEST_F(Holiday, ABadFileShowsItsGoodLines) {
  // Count 5: February 30, a good date, the same date again, kind 9, month 13.
  std::vector<uint8_t> bytes = {5, 0, 0, 0};
  // Builds one entry of the file: the kind, a zero byte, then year, month and day as two bytes
  // each, low byte first.
  auto entry = [&](uint8_t kind, uint16_t y, uint16_t m, uint16_t d) {
    const uint8_t e[8] = {kind,           0, uint8_t(y), uint8_t(y >> 8), uint8_t(m), uint8_t(m >> 8), uint8_t(d),
                          uint8_t(d >> 8)};
    bytes.insert(bytes.end(), e, e + 8);
  };
  entry(0, 2031, 2, 30);
  entry(0, 2031, 3, 1);
  entry(0, 2031, 3, 1);
  entry(9, 2031, 3, 2);
  entry(0, 2031, 13, 2);
  testutil::WriteBytes(data.file("znholiday.lst"), bytes);
  CDlgHoliday dlg(data.path(), 4);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Lines(), std::vector<std::string>{"2031-03-01"});
  CDlgHoliday::SetClock([] { return std::time_t(1900000000); });
  dlg.OnOK();
  // The one good entry is written back without the bad ones: 4 bytes of count and 8 of entry.
  EXPECT_EQ(testutil::ReadBytes(data.file("znholiday.lst")).size(), 12u);
}

TEST_F(Holiday, AFailedWriteSaysSoAndTheListStaysOpen) {
  const std::string folder = data.file("gone");  // never made: the file cannot be written
  CDlgHoliday dlg(folder, 1);
  HolidayBoxes boxes;
  CDlgHoliday::SetClock([] { return std::time_t(1900000000); });  // March 2030
  WhenModal([&](QWidget* w) {
    auto* d = dynamic_cast<CDlgHoliday*>(w);
    ASSERT_NE(d, nullptr);
    d->SelectDay(QDate(2031, 5, 1));
    d->OnAddDate();
    QTest::mouseClick(d->Button(plat::IDOK), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible()) << "still open after the failed write";
    EXPECT_EQ(d->Lines(), std::vector<std::string>{"2031-05-01"});
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "The holiday list could not be written:\n" + d->FilePath());
    // Closes the dialog by hand: it stayed open after the failed write, and DoModal would never
    // return otherwise.
    QTest::mouseClick(d->Button(plat::IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists(dlg.FilePath()));
}

TEST_F(Holiday, AListAtItsBoundSaysSo) {
  // One entry more than the list takes, every one a different day.
  std::vector<uint8_t> bytes(4);
  QDate day(2031, 1, 1);
  // The bound itself is included, which gives one entry too many; a new day each time keeps the
  // duplicate check from thinning them out.
  for (size_t i = 0; i <= HolidayList::kMaxEntries; ++i, day = day.addDays(1)) {
    const uint16_t y = static_cast<uint16_t>(day.year()), m = static_cast<uint16_t>(day.month()),
                   d = static_cast<uint16_t>(day.day());
    const uint8_t e[8] = {0, 0, uint8_t(y), uint8_t(y >> 8), uint8_t(m), uint8_t(m >> 8), uint8_t(d), uint8_t(d >> 8)};
    bytes.insert(bytes.end(), e, e + 8);
  }
  const uint32_t count = HolidayList::kMaxEntries + 1;
  // Fills the four bytes kept free at the start, low byte first: 65537 becomes 1, 0, 1, 0.
  for (int b = 0; b < 4; ++b) bytes[static_cast<size_t>(b)] = static_cast<uint8_t>(count >> (8 * b));
  testutil::WriteBytes(data.file("znholiday.lst"), bytes);

  // Made before OnInitDialog, because the message about the left out entries already comes while
  // the file is loaded.
  HolidayBoxes boxes;
  CDlgHoliday dlg(data.path(), 1);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Lines().size(), HolidayList::kMaxEntries);
  const std::vector<std::string> said = {"The holiday list takes at most 65536 entries; the others are left out."};
  EXPECT_EQ(boxes.texts, said);
  // Full: another day is refused, and the user is told.
  dlg.SelectDay(QDate(2030, 1, 1));
  // This day lies before the first one in the file, so it is refused for lack of room and not as a
  // duplicate.
  EXPECT_FALSE(dlg.OnAddDate());
  EXPECT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(dlg.Lines().size(), HolidayList::kMaxEntries);
}

TEST_F(Holiday, TheBackupEditionPlacesTheCalendarAndButtonsItsOwnWay) {
  // Has to come before the dialog, whose layout depends on the edition stored at that time.
  EditionScope edition(kEditionBackup);
  CDlgHoliday dlg(data.path(), 1);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Calendar()->geometry(), QRect(15, 14, 211, 183));
  const struct {
    UINT id;
    QPoint at;
  } buttons[] = {{CDlgHoliday::kAddDateId, {228, 14}},
                 {CDlgHoliday::kAddMonthlyId, {228, 42}},
                 {CDlgHoliday::kAddYearlyId, {228, 70}},
                 {CDlgHoliday::kRemoveId, {228, 132}},
                 {CDlgHoliday::kRemoveAllId, {228, 160}}};
  // The tops 14, 42 and 70 are exactly one height of 28 apart, so these buttons touch without
  // sharing a pixel, which the overlap check below accepts.
  for (const auto& b : buttons) EXPECT_EQ(dlg.Button(b.id)->geometry(), QRect(b.at, QSize(163, 28))) << b.id;
  // Nothing covers anything else, and everything lies inside the dialog.
  std::vector<QWidget*> all = {dlg.Calendar(), dlg.ListBox(), dlg.Button(plat::IDOK), dlg.Button(plat::IDCANCEL)};
  for (const auto& b : buttons) all.push_back(dlg.Button(b.id));
  for (QWidget* a : all) {
    EXPECT_TRUE(dlg.rect().contains(a->geometry())) << a->objectName().toStdString();
    for (QWidget* b : all)
      EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry())) << a->objectName().toStdString();
  }
  dlg.SelectDay(QDate(2031, 10, 10));
  dlg.OnAddDate();
  dlg.OnAddMonthly();
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  Shot(dlg, "dlg-holiday-edition3");

  // Other editions keep the larger calendar.
  EditionScope standard(kEditionStandard);
  // The calendar's place is set on construction, so OnInitDialog is not needed here. The inner
  // edition scope ends first and gives the outer one its registry file back.
  CDlgHoliday other(data.path(), 1);
  EXPECT_EQ(other.Calendar()->geometry(), QRect(15, 14, 260, 200));
}

}  // namespace
