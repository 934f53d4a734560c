// Every LX page over the simulator's files (8 camera files, CameraCount 7,
// camera 2 disabled, the 704x464 cameras at 15 fps over their ceiling, a
// sensitivity above the slider, a rectangle past the count, runs off the
// cells): shown and left untouched (every camera chosen on the camera and
// recording pages), the save gives back every file byte for byte; one edit
// per page changes exactly its own keys, and an edit undone on a later visit
// none; no file is made.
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
#include "config/wnd/InPlaceListBox.h"
#include "config/wnd/lx/FrmLXCamera.h"
#include "config/wnd/lx/FrmLXDOSchedule.h"
#include "config/wnd/lx/FrmLXSchedule.h"
#include "config/wnd/lx/LxPages.h"
#include "platform/wnd/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/LxConfigKeys.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

using Files = configtest::SaveCheckFixture::Files;

template <class T>
std::string Struct(const T& v) {
  return plat::ProfileStructText(&v, sizeof(T));
}

class LxSaveCheck : public configtest::SaveCheckFixture {
 public:
  LxSaveCheck() : SaveCheckFixture(kModelLX, RegisterLxPages, LxFileSet(), "lx") {}

  CFrmLXCamera& camera() { return *dynamic_cast<CFrmLXCamera*>(bar().Page(0)); }
  CFrmLXSchedule& recording() { return *dynamic_cast<CFrmLXSchedule*>(bar().Page(2)); }
  CFrmLXDOSchedule& outputs() { return *dynamic_cast<CFrmLXDOSchedule*>(bar().Page(3)); }
  // A value picked in the recording page's camera list (Enter on the item).
  void PickRate(int cam, int col, const std::string& text) {
    CCameraListGrid* l = recording().List();
    l->SetFocusCell(cam + 1, col);
    ASSERT_TRUE(l->EditCell(cam + 1, col));
    auto* list = qobject_cast<CInPlaceListBox*>(l->Editor());
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    list->setCurrentItem(found[0]);
    QTest::keyClick(list, Qt::Key_Return);
  }
};

TEST_F(LxSaveCheck, EveryPageUnedited) {
  for (int shown : {0, 2, 3, 2, 0}) {
    SCOPED_TRACE(shown);
    Visit(shown);
    if (shown == 0) {
      for (int c = 0; c < kCounted; ++c) {
        auto* list = camera().Item<QComboBox>(CFrmLXCamera::kCameraList);
        list->setCurrentIndex(c);
        emit list->activated(c);
      }
    } else if (shown == 2) {
      for (int c = kCounted - 1; c >= 0; --c)
        if (auto* b = recording().Item<QAbstractButton>(CFrmLXSchedule::kCameraFirst + static_cast<UINT>(c)))
          if (b->isEnabled()) b->click();
    }
    ASSERT_TRUE(bar().SaveAllPages());
    ExpectFiles(served);
  }
  // Camera 5 (704x464) records 15 fps over its ceiling: shown as the ceiling.
  const int ceiling = recording().Model().FpsCeiling(5);
  ASSERT_GT(ceiling, 0);
  ASSERT_LT(ceiling, 15);
  EXPECT_EQ(recording().List()->GetItemText(6, CCameraListGrid::kNormal), std::to_string(ceiling) + " fps");
  EXPECT_EQ(recording().Model().Speed(5, LxSpeedField::kNormal), 66u);
  EXPECT_TRUE(boxes.empty());
}

struct EditCase {
  const char* name;
  int page;
  std::function<void(LxSaveCheck&)> edit;
  std::function<void(Files&)> change;
};

class LxSaveCheckEdit : public LxSaveCheck, public testing::WithParamInterface<EditCase> {};

TEST_P(LxSaveCheckEdit, ChangesItsKeysOnly) {
  const EditCase& c = GetParam();
  Visit(c.page);
  c.edit(*this);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(bar().SaveAllPages());
  Files want = served;
  c.change(want);
  ExpectFiles(want);
}

std::string MainFile() { return LxFileSet()[0]; }
std::string CameraFile(int c) { return LxFileSet()[3 + c]; }

INSTANTIATE_TEST_SUITE_P(
    Pages, LxSaveCheckEdit,
    testing::Values(
        EditCase{
            "Camera1Renamed", 0,
            [](LxSaveCheck& t) {
              auto* box = t.camera().Item<QLineEdit>(CFrmLXCamera::kNameBox);
              box->selectAll();
              QTest::keyClicks(box, "Door");
            },
            [](Files& f) { LxSaveCheck::Set(f, CameraFile(0), lxkey::kCamName.section, lxkey::kCamName.key, "Door"); }},
        // Edit, leave, return, undo, leave: the name as served.
        EditCase{"Camera1RenamedThenBackOnALaterVisit", 0,
                 [](LxSaveCheck& t) {
                   auto* box = t.camera().Item<QLineEdit>(CFrmLXCamera::kNameBox);
                   const QString was = box->text();
                   ASSERT_NE(was, "Door");
                   box->selectAll();
                   QTest::keyClicks(box, "Door");
                   t.Visit(2);
                   t.Visit(0);
                   ASSERT_EQ(box->text(), "Door");
                   box->selectAll();
                   QTest::keyClicks(box, was);
                   t.Visit(2);
                 },
                 [](Files&) {}},
        // Camera 6 (index 5) shows its ceiling (4 fps) for the 15 fps it
        // records: picking the 4 shown changes nothing, another rate is
        // stored; compression off raises the rate shown, not the one stored.
        EditCase{"Camera6CeilingAsShown", 2,
                 [](LxSaveCheck& t) {
                   ASSERT_EQ(t.recording().Model().FpsCeiling(5), 4);
                   ASSERT_EQ(t.recording().List()->GetItemText(6, CCameraListGrid::kNormal), "4 fps");
                   t.PickRate(5, CCameraListGrid::kNormal, "4 fps");
                 },
                 [](Files&) {}},
        EditCase{"Camera6RateBelowTheCeiling", 2,
                 [](LxSaveCheck& t) { t.PickRate(5, CCameraListGrid::kNormal, "2 fps"); },
                 [](Files& f) {
                   LxSaveCheck::Set(f, CameraFile(5), lxkey::kNormalFps.section, lxkey::kNormalFps.key,
                                    Struct<uint16_t>(500));
                 }},
        EditCase{"Camera6CompressionOff", 2,
                 [](LxSaveCheck& t) {
                   t.PickRate(5, CCameraListGrid::kCompression, "Normal");
                   EXPECT_EQ(t.recording().List()->GetItemText(6, CCameraListGrid::kNormal), "5 fps");
                 },
                 [](Files& f) {
                   LxSaveCheck::Set(f, CameraFile(5), lxkey::kCompressMode.section, lxkey::kCompressMode.key,
                                    Struct<uint32_t>(0));
                 }},
        // Preset 2 on output 1: motion all day, every day.
        EditCase{"Output1Preset2", 3,
                 [](LxSaveCheck& t) {
                   qobject_cast<QAbstractButton*>(t.outputs().GetDlgItem(CFrmLXDOSchedule::kPresetFirst + 1))->click();
                 },
                 [](Files& f) {
                   LxScheduleBlock b;
                   b.mode = 4;
                   b.start = 0;
                   b.stop = 1439;
                   const auto bytes = b.Pack();
                   for (int d = 0; d < kLxScheduleDays; ++d)
                     LxSaveCheck::Set(f, MainFile(), lxkey::kOutputScheduleSection, LxOutputBlockKey(0, d, 0),
                                      plat::ProfileStructText(bytes.data(), LxScheduleBlock::kSize));
                   LxScheduleNum n;
                   n.count.fill(1);
                   const auto counts = n.Pack();
                   LxSaveCheck::Set(f, MainFile(), lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(0),
                                    plat::ProfileStructText(counts.data(), LxScheduleNum::kSize));
                 }}),
    [](const testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

}  // namespace
