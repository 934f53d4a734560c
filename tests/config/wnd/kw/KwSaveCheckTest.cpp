// Every KW page over the simulator's files (8 camera files, CamNum 7, camera
// 2 disabled with its name and old schedule, camera 1 without a name,
// Tuesday unlike Monday, types the lists cannot show, keys left out): shown
// and left untouched, the save gives back every file byte for byte but for
// the one name the camera page shows by default; one edit per page changes
// exactly its own value, and an edit undone on a later visit none; no file is
// made.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/wnd/SaveCheckFixture.h"
#include "config/wnd/kw/FrmKWAlarm.h"
#include "config/wnd/kw/FrmKWCamera.h"
#include "config/wnd/kw/FrmKWMotionColor.h"
#include "config/wnd/kw/FrmKWSchedule.h"
#include "config/wnd/kw/FrmKWSensor.h"
#include "config/wnd/kw/FrmKWSpeed.h"
#include "config/wnd/kw/KwPages.h"
#include "platform/wnd/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/KwConfigFiles.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

using Files = configtest::SaveCheckFixture::Files;

class KwSaveCheck : public configtest::SaveCheckFixture {
 public:
  KwSaveCheck() : SaveCheckFixture(kModelKW, RegisterKwPages, KwFileSet(), "kw") {}

  template <class Page>
  Page& page(int index) {
    auto* p = dynamic_cast<Page*>(bar().Page(index));
    EXPECT_NE(p, nullptr) << index;
    return *p;
  }
  // The served files with the value an unedited save writes: camera 1
  // (enabled, empty Name) gets the "Camera #2" it was shown with.
  Files Unedited() const {
    Files want = served;
    Set(want, KwFileSet()[4], kw::key::kGeneral, kw::key::kName, "Camera #2");
    return want;
  }
  static void Pick(plat::CFormView& p, UINT list, int index) {
    auto* combo = p.Item<QComboBox>(list);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static void Type(plat::CFormView& p, UINT box, const std::string& text) {
    auto* e = p.Item<QLineEdit>(box);
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, QString::fromStdString(text));
  }
};

// Each page shown and left as it is: nothing but camera 1's name changes.
TEST_F(KwSaveCheck, EveryPageUnedited) {
  for (int shown : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(shown);
    Visit(shown);
    ASSERT_TRUE(bar().SaveAllPages());
    ExpectFiles(Unedited());
  }
  // What the pages show of the cases the files carry.
  EXPECT_EQ(page<CFrmKWCamera>(0).GetDlgItemText(CFrmKWCamera::kNameEdits[1]), "Camera #2");
  EXPECT_EQ(page<CFrmKWCamera>(0).GetDlgItemText(CFrmKWCamera::kNameEdits[2]), "") << "disabled";
  EXPECT_EQ(page<CFrmKWCamera>(0).GetDlgItemText(CFrmKWCamera::kNameEdits[7]), "") << "past CamNum";
  EXPECT_EQ(page<CFrmKWSensor>(1).GetDlgItemText(CFrmKWSensor::kNameEdits[15]), "Sensor15") << "no Name key";
  EXPECT_EQ(page<CFrmKWSensor>(1).GetCurSel(CFrmKWSensor::kTypeLists[15]), 1) << "Sensor00's type";
  EXPECT_EQ(page<CFrmKWSpeed>(4).GetCurSel(CFrmKWSpeed::kFirstPostList + 5), 0) << "no PostAlarm key: 10 s";
  EXPECT_TRUE(boxes.empty());
}

struct EditCase {
  const char* name;
  int page;
  std::function<void(KwSaveCheck&)> edit;
  std::function<void(Files&)> change;
};

class KwSaveCheckEdit : public KwSaveCheck, public testing::WithParamInterface<EditCase> {};

TEST_P(KwSaveCheckEdit, ChangesItsValueOnly) {
  const EditCase& c = GetParam();
  Visit(c.page);
  c.edit(*this);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(bar().SaveAllPages());
  Files want = Unedited();
  c.change(want);
  ExpectFiles(want);
}

std::string MainFile() { return KwFileSet()[0]; }
std::string Camera0File() { return KwFileSet()[3]; }

INSTANTIATE_TEST_SUITE_P(
    Pages, KwSaveCheckEdit,
    testing::Values(
        EditCase{"Camera0Renamed", 0,
                 [](KwSaveCheck& t) { t.Type(t.page<CFrmKWCamera>(0), CFrmKWCamera::kNameEdits[0], "Door"); },
                 [](Files& f) { KwSaveCheck::Set(f, Camera0File(), kw::key::kGeneral, kw::key::kName, "Door"); }},
        // Edit, leave, return, undo, leave: the name as served.
        EditCase{"Camera0RenamedThenBackOnALaterVisit", 0,
                 [](KwSaveCheck& t) {
                   CFrmKWCamera& page = t.page<CFrmKWCamera>(0);
                   const std::string was = page.GetDlgItemText(CFrmKWCamera::kNameEdits[0]);
                   ASSERT_NE(was, "Door");
                   t.Type(page, CFrmKWCamera::kNameEdits[0], "Door");
                   t.Visit(1);
                   t.Visit(0);
                   ASSERT_EQ(page.GetDlgItemText(CFrmKWCamera::kNameEdits[0]), "Door");
                   t.Type(page, CFrmKWCamera::kNameEdits[0], was);
                   t.Visit(1);
                 },
                 [](Files&) {}},
        EditCase{"Sensor5Renamed", 1,
                 [](KwSaveCheck& t) { t.Type(t.page<CFrmKWSensor>(1), CFrmKWSensor::kNameEdits[4], "Dock"); },
                 [](Files& f) { KwSaveCheck::Set(f, MainFile(), kw::SensorSection(4), kw::key::kName, "Dock"); }},
        // Camera 0's WEEKDAY row painted with sensor from 00:00 to 04:00:
        // Monday to Friday get the row, the other days keep theirs.
        EditCase{"Camera0WeekdayPainted", 2,
                 [](KwSaveCheck& t) {
                   CFrmKWSchedule& s = t.page<CFrmKWSchedule>(2);
                   ASSERT_EQ(s.CurrentCamera(), 0);
                   s.Item<QAbstractButton>(CFrmKWSchedule::kModeRadios[2])->click();
                   CGroupScheduleGrid& grid = *s.Grid();
                   QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(0, 0).center());
                   QTest::mouseMove(&grid, grid.CellRect(0, 1).center());
                   QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(0, 1).center());
                 },
                 [](Files& f) {
                   kw::ScheduleNum counts;
                   counts.count = {1, 2, 2, 2, 2, 2, 1, 1};
                   const kw::ScheduleBlock blocks[2] = {{2, 0, 240}, {16, 240, 1440}};
                   for (int d = 1; d <= 5; ++d)
                     for (int k = 0; k < 2; ++k)
                       KwSaveCheck::Set(f, Camera0File(), kw::DaySection(d), kw::ScheduleBlockKey(0, d, k),
                                        plat::ProfileStructText(blocks[k].Pack().data(), kw::ScheduleBlock::kSize));
                   KwSaveCheck::Set(f, Camera0File(), kw::key::kSchedule, kw::ScheduleNumKey(0),
                                    plat::ProfileStructText(counts.Pack().data(), kw::ScheduleNum::kSize));
                 }},
        EditCase{"Output3Continue", 3,
                 [](KwSaveCheck& t) { t.Pick(t.page<CFrmKWAlarm>(3), CFrmKWAlarm::kFirstDurationList + 2, 12); },
                 [](Files& f) { KwSaveCheck::Set(f, MainFile(), kw::AlarmSection(2), kw::key::kDuration, "3600"); }},
        EditCase{"Camera0FiveMinutesAfterAnAlarm", 4,
                 [](KwSaveCheck& t) { t.Pick(t.page<CFrmKWSpeed>(4), CFrmKWSpeed::kFirstPostList + 0, 6); },
                 [](Files& f) { KwSaveCheck::Set(f, Camera0File(), kw::key::kGeneral, kw::key::kPostAlarm, "300"); }},
        EditCase{"Camera0SensitivityHigh", 5,
                 [](KwSaveCheck& t) {
                   CFrmKWMotionColor& m = t.page<CFrmKWMotionColor>(5);
                   ASSERT_EQ(m.CurrentCamera(), 0);
                   t.Pick(m, CFrmKWMotionColor::kSensitivityList, 2);
                 },
                 [](Files& f) { KwSaveCheck::Set(f, Camera0File(), kw::key::kMotion, kw::key::kSensitivity, "10"); }}),
    [](const testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

}  // namespace
