// The TROZ record page in the page bar, offscreen, over simulator records:
// which details clicks and list choices enable, the hour boxes under the
// mouse, cells toggled over a picture, what a save writes, and that showing
// another page and coming back keeps an edit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/troz/FrmTROZRecord.h"
#include "config/wnd/troz/TrozListTestUtil.h"
#include "config/wnd/troz/TrozPagesFixture.h"
#include "config/wnd/troz/TrozPages.h"
#include "protocol/OptionNames.h"
#include "session/ConfigTransfer.h"
#include "session/DvrClientApp.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

using namespace trozrec;
using frametest::FrameEnv;

void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

class TrozRecordPage : public troztest::TrozPagesFixture {
 protected:
  void Start(int t, simfiles::TrozRecordOptions o = {}, const std::function<void(TROZConfigRecord&)>& tweak = {}) {
    StartUnlocked(t, o, tweak);
    if (HasFatalFailure()) return;
    bar().ShowPage(1);
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(page()->isVisible());
  }
  int ResolutionErrors() {
    const std::vector<std::string> texts = env->boxes.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), "Resolution Error"));
  }
  CFrmTROZRecord* page() { return dynamic_cast<CFrmTROZRecord*>(bar().Page(1)); }
  CEditListCtrl& list() { return *page()->List(); }

  void ClickRow(int camera) {
    const int row = page()->RowOf(camera);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, troztest::CellCentre(list(), row, 0));
    Settle();
  }
  // Opens a drop-down cell of the camera's row and picks a text; Escape
  // instead of Enter when escape is set.
  bool Choose(int camera, int column, const std::string& text, bool escape = false) {
    const int row = page()->RowOf(camera);
    const QPoint p = troztest::CellCentre(list(), row, column);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, p);
    Settle();
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, p);
    auto* combo = qobject_cast<QComboBox*>(list().Editor());
    if (!combo) return false;
    const int index = combo->findText(QString::fromStdString(text));
    if (index < 0) return false;
    combo->setCurrentIndex(index);
    Settle();
    QTest::keyClick(combo, escape ? Qt::Key_Escape : Qt::Key_Return);
    Settle();
    return true;
  }
  // A detail's choice as the user makes it.
  void Pick(UINT id, int index) {
    auto* combo = page()->Item<QComboBox>(id);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  std::vector<int> EnabledDetails() {
    std::vector<int> out;
    for (int id : page()->Enables().SwitchedIds())
      if (page()->GetDlgItem(static_cast<UINT>(id))->isEnabled()) out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
  }
  QImage TestPicture(QColor colour) {
    QImage img(352, 240, QImage::Format_RGB888);
    img.fill(colour);
    QPainter p(&img);
    p.fillRect(60, 40, 120, 80, QColor(230, 200, 40));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 180, 352, 40), Qt::AlignCenter, "CAMERA 1");
    return img;
  }
};

// Clicks and choices in the list enable what the camera has; what the page
// shows matches the rules' table.
TEST_F(TrozRecordPage, ClicksAndChoicesEnableTheDetails) {
  simfiles::TrozRecordOptions o;
  o.cameras = 16;
  Start(7, o);
  EXPECT_TRUE(EnabledDetails().empty()) << "nothing before a click";

  ClickRow(0);
  EXPECT_EQ(page()->CurrentCamera(), 0);
  RecordEnables expected(7, true);
  expected.Click(0, true, list().GetItemText(page()->RowOf(0), 5) == "ON", true, page()->Camera(0).regionMode);
  EXPECT_EQ(EnabledDetails(), expected.EnabledIds());
  EXPECT_TRUE(page()->GetDlgItem(kIdEmail)->isEnabled()) << "motion on: e-mail usable";
  EXPECT_TRUE(page()->LivePictureOn());
  EXPECT_EQ(page()->LiveCamera(), 0);

  // Camera 9: motion controls but no alarm settings, clicked or chosen.
  ClickRow(8);
  EXPECT_EQ(page()->CurrentCamera(), 8);
  EXPECT_FALSE(page()->GetDlgItem(kIdPreAlarm)->isEnabled());
  EXPECT_FALSE(page()->GetDlgItem(kIdMotionAlarm)->isEnabled());
  EXPECT_TRUE(page()->GetDlgItem(kIdRegion)->isEnabled());
  ASSERT_TRUE(Choose(8, 4, "OFF"));
  ASSERT_TRUE(Choose(8, 4, "ON"));
  EXPECT_FALSE(page()->GetDlgItem(kIdPreAlarm)->isEnabled());
  EXPECT_TRUE(page()->GetDlgItem(kIdRegion)->isEnabled());

  // Motion chosen OFF, then Escape: the cell keeps ON and the page follows it.
  ClickRow(1);
  ASSERT_TRUE(Choose(1, 4, "OFF", true));
  EXPECT_EQ(list().GetItemText(page()->RowOf(1), 4), "ON");
  EXPECT_TRUE(page()->GetDlgItem(kIdRegion)->isEnabled());
  EXPECT_TRUE(page()->LivePictureOn());
  ASSERT_TRUE(Choose(1, 4, "OFF"));
  EXPECT_EQ(list().GetItemText(page()->RowOf(1), 4), "OFF");
  EXPECT_FALSE(page()->GetDlgItem(kIdRegion)->isEnabled());
  EXPECT_FALSE(page()->LivePictureOn());

  // The inactive camera's row changes nothing.
  const std::vector<int> before = EnabledDetails();
  ClickRow(2);
  EXPECT_EQ(page()->CurrentCamera(), 1);
  EXPECT_EQ(EnabledDetails(), before);
  // The Fps drop-down offers the clicked camera's ceiling.
  EXPECT_EQ(list().m_lstChoices[0].maxCount, page()->Form().Ceiling(2));
}

// Type 8 without the e-mail function: E-MAIL stays disabled.
TEST_F(TrozRecordPage, NoEmailFunction) {
  simfiles::TrozRecordOptions o;
  o.email = false;
  Start(8, o);
  ClickRow(0);
  EXPECT_TRUE(page()->GetDlgItem(kIdRegion)->isEnabled());
  EXPECT_FALSE(page()->GetDlgItem(kIdEmail)->isEnabled());
  EXPECT_FALSE(page()->GetDlgItem(kIdScheduleGroup)->isEnabled()) << "type 8 has no schedule";
}

// The hour boxes: a press toggles, a drag switches on each new box it
// enters, never off; the mouse acts only inside the strip.
TEST_F(TrozRecordPage, HourBoxesByMouse) {
  Start(3);
  ClickRow(0);
  ASSERT_TRUE(page()->Enables().Schedule());
  const std::array<uint8_t, kHours> start = page()->Camera(0).hours;
  ASSERT_EQ(start[5], 1);
  auto centre = [](int k) {
    const CellRect r = HourBoxRect(k);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  QTest::mouseClick(page(), Qt::LeftButton, {}, centre(5));
  EXPECT_EQ(page()->Camera(0).hours[5], 0) << "a click on an ON hour switches it off";
  // Pressed on ON hour 6 (off now), moved inside that box: it stays off.
  QTest::mousePress(page(), Qt::LeftButton, {}, centre(6));
  QMouseEvent inBox(QEvent::MouseMove, centre(6) + QPoint(5, 0), page()->mapToGlobal(centre(6) + QPoint(5, 0)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(page(), &inBox);
  QTest::mouseRelease(page(), Qt::LeftButton, {}, centre(6));
  EXPECT_EQ(page()->Camera(0).hours[6], 0);
  // A drag from hour 5 across 6 and 7: all on.
  QTest::mousePress(page(), Qt::LeftButton, {}, centre(5));
  for (int k : {6, 7}) {
    QMouseEvent move(QEvent::MouseMove, centre(k), page()->mapToGlobal(centre(k)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(page(), &move);
  }
  QTest::mouseRelease(page(), Qt::LeftButton, {}, centre(7));
  EXPECT_EQ(page()->Camera(0).hours[5], 1);
  EXPECT_EQ(page()->Camera(0).hours[6], 1);
  EXPECT_EQ(page()->Camera(0).hours[7], 1);
  // Outside the strip (below it, right of it): nothing.
  const std::array<uint8_t, kHours> now = page()->Camera(0).hours;
  for (QPoint p : {QPoint(60, 608), QPoint(775, 590), QPoint(52, 590), QPoint(60, 578)})
    QTest::mouseClick(page(), Qt::LeftButton, {}, p);
  EXPECT_EQ(page()->Camera(0).hours, now);
  // Hour 9 off, saved as the schedule word.
  QTest::mouseClick(page(), Qt::LeftButton, {}, centre(9));
  env->Shot("config_troz3_record_hours");
  ASSERT_TRUE(bar().SaveAllPages());
  std::array<uint8_t, kHours> expected = start;
  expected[9] = 0;
  EXPECT_EQ(Stored()->Get(TrozField::RecordSchedule, 0), WordFromHours(expected));

  // Camera 4's schedule reads OFF: its boxes do not react, nothing is written.
  ClickRow(3);
  ASSERT_EQ(page()->CurrentCamera(), 3);
  EXPECT_FALSE(page()->Enables().Schedule());
  EXPECT_FALSE(page()->GetDlgItem(kIdScheduleGroup)->isEnabled());
  const std::array<uint8_t, kHours> off = page()->Camera(3).hours;
  QTest::mouseClick(page(), Qt::LeftButton, {}, centre(2));
  EXPECT_EQ(page()->Camera(3).hours, off);
  ASSERT_TRUE(bar().SaveAllPages());
  EXPECT_EQ(Stored()->Get(TrozField::RecordSchedule, 3), 0u);
}

// Per type: Area chosen, a picture of the current camera drawn, a cell
// toggled over it and an Fps chosen; the save writes both, and the page
// shown again (page 0 and back) keeps them.
TEST_F(TrozRecordPage, CellOverThePictureAndFps) {
  for (int t : {3, 7, 8}) {
    SCOPED_TRACE(t);
    Start(t);
    ClickRow(0);
    EXPECT_EQ(page()->AreaWnd()->geometry(), QRect(15, 257, 290, 230));
    // The simulator's camera 0 records motion by area: Full, then Area again.
    ASSERT_FALSE(page()->AreaWnd()->FullMode());
    const size_t cells = page()->Camera(0).regions.size();
    ASSERT_GT(cells, 0u);
    Pick(kIdRegion, 0);
    EXPECT_TRUE(page()->AreaWnd()->FullMode());
    EXPECT_FALSE(page()->GetDlgItem(kIdReset)->isEnabled());
    Pick(kIdRegion, 1);
    ASSERT_FALSE(page()->AreaWnd()->FullMode());
    EXPECT_EQ(page()->AreaWnd()->Regions().size(), cells);
    // Another camera's picture is not drawn; the current one's is.
    page()->SetLiveCamera(1);
    page()->DrawLiveImage(TestPicture(Qt::darkBlue));
    EXPECT_TRUE(page()->Picture().isNull());
    page()->SetLiveCamera(0);
    page()->DrawLiveImage(TestPicture(Qt::darkBlue));
    ASSERT_FALSE(page()->Picture().isNull());
    EXPECT_TRUE(page()->AreaWnd()->isEnabled());
    QTest::mouseClick(page()->AreaWnd(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_EQ(page()->Camera(0).regions.size(), cells + 1);
    ASSERT_TRUE(Choose(0, 1, "3"));
    EXPECT_EQ(list().GetItemText(page()->RowOf(0), 1), "3");
    env->Shot("config_troz" + std::to_string(t) + "_record");

    bar().ShowPage(0);
    bar().ShowPage(1);
    EXPECT_EQ(list().GetItemText(page()->RowOf(0), 1), "3") << "kept over page 0";
    EXPECT_EQ(page()->Camera(0).regions.size(), cells + 1);
    ASSERT_TRUE(bar().SaveAllPages());
    const std::unique_ptr<TROZConfigRecord> r = Stored();
    EXPECT_EQ(r->Get(TrozField::RecordRate, 0), 3u);
    EXPECT_EQ(r->Get(TrozField::MotionRegionMode, 0), 1u);
    const int bit = t == 8 ? 2 + 8 * 1 : 3 + 10 * 2;
    const uint8_t* area = r->Element(TrozField::MotionArea, 0);
    ASSERT_NE(area, nullptr);
    uint64_t word = 0;
    for (int b = 7; b >= 0; --b) word = (word << 8) | area[b];
    const uint8_t* was = served->Element(TrozField::MotionArea, 0);
    uint64_t before = 0;
    for (int b = 7; b >= 0; --b) before = (before << 8) | was[b];
    EXPECT_EQ(word, before | uint64_t{1} << bit);
    env.reset();
  }
}

// Camera 0 by area with its cells stored, motion recording OFF: choosing ON
// shows those cells, and the save keeps them; a cell toggled then joins them.
TEST_F(TrozRecordPage, MotionTurnedOnInAreaModeShowsTheStoredCells) {
  auto word = [](const TROZConfigRecord& r) {
    const uint8_t* p = r.Element(TrozField::MotionArea, 0);
    uint64_t w = 0;
    for (int b = 7; p && b >= 0; --b) w = (w << 8) | p[b];
    return w;
  };
  for (int t : {3, 7, 8}) {
    SCOPED_TRACE(t);
    Start(t, {}, [](TROZConfigRecord& r) { r.Set(TrozField::MotionRecording, 0, 0); });
    ASSERT_EQ(served->Get(TrozField::MotionRegionMode, 0), 1u);
    const uint64_t stored = word(*served);
    const size_t cells = AreaToRects(t, stored).size();
    ASSERT_GT(cells, 0u);
    ClickRow(0);
    ASSERT_EQ(list().GetItemText(page()->RowOf(0), 4), "OFF");
    EXPECT_FALSE(page()->LivePictureOn());

    ASSERT_TRUE(Choose(0, 4, "ON"));
    EXPECT_TRUE(page()->LivePictureOn());
    EXPECT_EQ(page()->GetCurSel(kIdRegion), 1);
    ASSERT_FALSE(page()->AreaWnd()->FullMode());
    EXPECT_EQ(page()->AreaWnd()->Regions().size(), cells) << "the cells the record keeps";
    ASSERT_TRUE(bar().SaveAllPages());
    EXPECT_EQ(Stored()->Get(TrozField::MotionRecording, 0), 1u);
    EXPECT_EQ(word(*Stored()), stored);

    page()->DrawLiveImage(TestPicture(Qt::darkBlue));
    ASSERT_TRUE(page()->AreaWnd()->isEnabled());
    QTest::mouseClick(page()->AreaWnd(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(bar().SaveAllPages());
    const int bit = t == 8 ? 2 + 8 * 1 : 3 + 10 * 2;
    ASSERT_EQ(stored & uint64_t{1} << bit, 0u);
    EXPECT_EQ(word(*Stored()), stored | uint64_t{1} << bit);
    env.reset();
  }
}

// Detail choices and an Audio cell per type: the save writes those fields
// only (type 8's output "5" as the bit 16), shown again they stay, and a
// second save changes nothing more.
TEST_F(TrozRecordPage, DetailChoicesRoundTrip) {
  struct Case {
    int type;
    UINT id;
    int index;
    TrozField field;
    uint32_t stored;
  };
  for (const Case& c :
       {Case{3, kIdAlarm, 0, TrozField::AlarmOutput, 0}, Case{7, kIdMotionAlarm, 0, TrozField::MotionAlarmOutput, 0},
        Case{8, kIdMotionAlarm, 5, TrozField::MotionAlarmOutput, 16}}) {
    SCOPED_TRACE(c.type);
    Start(c.type);
    ASSERT_TRUE(bar().SaveAllPages());
    const std::vector<uint8_t> before = Stored()->Bytes();
    ClickRow(0);
    ASSERT_TRUE(page()->GetDlgItem(c.id)->isEnabled());
    Pick(c.id, c.index);
    Pick(kIdPreAlarm, 7);
    ASSERT_TRUE(Choose(0, 3, "OFF"));
    // A repaint of the page leaves the region window as it was.
    page()->DrawLiveImage(TestPicture(Qt::darkGreen));
    page()->repaint();
    EXPECT_TRUE(page()->AreaWnd()->isEnabled());

    bar().ShowPage(0);
    bar().ShowPage(1);
    EXPECT_EQ(list().GetItemText(page()->RowOf(0), 3), "OFF");
    EXPECT_TRUE(page()->LivePictureOn()) << "camera 0 again live";
    EXPECT_EQ(page()->LiveCamera(), 0);
    EXPECT_EQ(page()->GetCurSel(c.id), c.index) << "the current camera's details shown again";
    ASSERT_TRUE(bar().SaveAllPages());
    const std::unique_ptr<TROZConfigRecord> r = Stored();
    EXPECT_EQ(r->Get(c.field, 0), c.stored);
    EXPECT_EQ(r->Get(TrozField::PreAlarm, 0), 7u);
    EXPECT_EQ(r->Get(TrozField::AudioRecording, 0), 0u);
    std::vector<int> allowed;
    for (TrozField f : {c.field, TrozField::PreAlarm, TrozField::AudioRecording}) {
      const TrozFieldSpec sp = TROZConfigRecord::Spec(c.type, f);
      for (int i = 0; i < sp.width; ++i) allowed.push_back(sp.offset + i);
    }
    const std::vector<uint8_t> after = r->Bytes();
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] != before[i]) {
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), static_cast<int>(i)), allowed.end()) << "offset " << i;
      }
    }
    ASSERT_TRUE(bar().SaveAllPages());
    EXPECT_EQ(Stored()->Bytes(), after) << "saving again changes nothing";
    env.reset();
  }
}

// A type-8 resolution code 0 or 1: one message per camera in a visit.
TEST_F(TrozRecordPage, ResolutionErrorOncePerVisit) {
  simfiles::TrozRecordOptions o;
  o.resolutionErrorCamera = 1;
  Start(8, o, [](TROZConfigRecord& r) { r.Set(TrozField::Resolution, 3, 1); });
  EXPECT_EQ(ResolutionErrors(), 2);
  bar().ShowPage(0);
  bar().ShowPage(1);
  EXPECT_EQ(ResolutionErrors(), 2);
  EXPECT_EQ(list().GetItemText(page()->RowOf(1), 2), "ERROR");
  ASSERT_TRUE(bar().SaveAllPages());
  EXPECT_EQ(Stored()->Get(TrozField::Resolution, 3), 1u) << "the column is never written";
}

}  // namespace
