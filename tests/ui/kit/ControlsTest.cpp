// The control kit: button frames, clicks, toggles and repeat cadence on a fake
// clock; slider maths and volume levels; the tooltip's text, size, placement
// and timers; the progress bar's rules; labels, pictures and clips.
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "KitTestUtil.h"
#include "platform/wnd/MessageBox.h"
#include "ui/kit/AnimWnd.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/PictureWnd.h"
#include "ui/kit/RepeatButton.h"
#include "ui/kit/SkinButton.h"
#include "ui/kit/SkinLabel.h"
#include "ui/kit/TextProgressCtrl.h"
#include "ui/kit/ToolTipWnd.h"
#include "ui/kit/TrackSlider.h"
#include "ui/kit/VolumeSlider.h"

using kittest::Solid;

namespace {

// ---------------------------------------------------------------- buttons

TEST(SkinButtonFrames, FrameTable) {
  struct Case {
    int enabled, pressed, frame;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{0, 1, 1}, Case{0, 0, 2}})
    EXPECT_EQ(SkinButtonLogic::FrameFor(c.enabled, c.pressed), c.frame) << c.enabled << c.pressed;
}

// A strip whose three frames have three colours, so the shown frame can be read.
QImage ThreeFrames(int w, int h) {
  QImage s(3 * w, h, QImage::Format_RGB32);
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        s.setPixel(f * w + x, y, f == 0 ? qRgb(10, 0, 0) : f == 1 ? qRgb(0, 20, 0) : qRgb(0, 0, 30));
  return s;
}

int ShownFrame(CSkinButton& b) {
  const QRgb p = b.CurrentFace().pixel(1, 1);
  return p == qRgb(10, 0, 0) ? 0 : p == qRgb(0, 20, 0) ? 1 : p == qRgb(0, 0, 30) ? 2 : -1;
}

struct ButtonFixture : ::testing::Test {
  kittest::RecordingWnd parent;
  CSkinButton button;
  void SetUp() override {
    parent.resize(200, 100);
    button.SetStrip(ThreeFrames(40, 20));
    button.Create("OK", true, SkinRect{10, 10, 50, 30}, &parent, 8002);
    parent.show();
  }
  int Clicks() const { return parent.Count(plat::WM_COMMAND); }
};

TEST_F(ButtonFixture, ClickSendsCommandWithControlId) {
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(Clicks(), 1);
  EXPECT_EQ(parent.got[0].w, 8002u);  // BN_CLICKED (0) in the high word
  EXPECT_EQ(static_cast<plat::HWND>(parent.got[0].l), button.Hwnd());
  EXPECT_EQ(ShownFrame(button), 0);
}

TEST_F(ButtonFixture, LogicallyDisabledButtonShowsFrameTwoAndGivesNoClick) {
  button.m_bEnabled = 0;
  button.Redraw();
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(ShownFrame(button), 2);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Clicks(), 0);
  button.m_bPressed = 1;  // a lit lamp shows frame 1 even when disabled
  EXPECT_EQ(ShownFrame(button), 1);
}

TEST_F(ButtonFixture, EnableMessageSetsTheFlag) {
  button.EnableWindow(false);
  EXPECT_EQ(button.m_bEnabled, 0);
  EXPECT_EQ(ShownFrame(button), 2);
  button.EnableWindow(true);
  EXPECT_EQ(button.m_bEnabled, 1);
  EXPECT_EQ(ShownFrame(button), 0);
}

// The skin's enabled flag is the owner's: the parent window disabled and
// enabled again (a modal upload, the panels' round trip) leaves it as set,
// and a press held when the parent goes ends without a click.
TEST_F(ButtonFixture, AParentDisabledAndEnabledAgainLeavesTheFlagAsItsOwnerSetIt) {
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    button.m_bEnabled = flag;
    if (flag) QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    parent.setEnabled(false);
    EXPECT_EQ(ShownFrame(button), 2) << "a disabled window looks it";
    parent.setEnabled(true);
    EXPECT_EQ(button.m_bEnabled, flag);
    EXPECT_EQ(ShownFrame(button), flag ? 0 : 2);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Clicks(), 0);
  }
}

TEST_F(ButtonFixture, PressedLookWhileHeldAndReleaseOutsideGivesNoClick) {
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(ShownFrame(button), 1);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(ShownFrame(button), 0);
}

TEST_F(ButtonFixture, ToggleFlipsAndFlipsBackWhenReleasedOutside) {
  button.SetToggle(1);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button.m_bPressed, 1);
  EXPECT_EQ(Clicks(), 1);
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button.m_bPressed, 0);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-30, 5));
  EXPECT_EQ(button.m_bPressed, 1);  // unchanged overall
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonFixture, EnterKeyClicksOnce) {
  button.setFocus();
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(Clicks(), 1);
  button.m_bEnabled = 0;
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(Clicks(), 1);
}

TEST(SkinButtonPlain, CaptionOnGreyFaceWithoutStrip) {
  CSkinButton b;
  b.Create("Play", true, SkinRect{0, 0, 60, 24}, nullptr, 1);
  const QImage face = b.CurrentFace();
  EXPECT_EQ(face.pixel(30, 2), qRgb(212, 208, 200));
  EXPECT_EQ(face.pixel(0, 0), qRgb(0, 0, 0));  // the outline
  bool text = false;
  for (int x = 10; x < 50; ++x)
    for (int y = 5; y < 19; ++y) text |= face.pixel(x, y) != qRgb(212, 208, 200);
  EXPECT_TRUE(text);
}

// A face without words gets its caption from the owner, in the colour of
// the frame shown; a strip alone shows no text.
TEST_F(ButtonFixture, CaptionOverTheStripOnRequest) {
  auto textPixels = [this](QRgb colour) {
    const QImage face = button.CurrentFace();
    int n = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) n += face.pixel(x, y) == colour;
    return n;
  };
  const QRgb normal = qRgb(0xE3, 0xE8, 0xEE), lit = qRgb(0xFF, 0xFF, 0xFF), disabled = qRgb(0x5C, 0x66, 0x72);
  EXPECT_EQ(textPixels(normal), 0) << "the strip alone";
  button.SetCaptionOverStrip(true);
  EXPECT_GT(textPixels(normal), 5);
  EXPECT_EQ(ShownFrame(button), 0) << "the strip stays behind the text";
  button.m_bPressed = 1;
  EXPECT_GT(textPixels(lit), 5);
  EXPECT_EQ(textPixels(normal), 0);
  button.m_bPressed = 0;
  button.m_bEnabled = 0;
  EXPECT_GT(textPixels(disabled), 5);
}

// Timers driven by a fake clock: each start restarts the period.
class FakeClock : public IButtonTimers {
 public:
  void Start(UINT id, UINT ms) override { timers_[id] = {ms, now_ + ms}; }
  void Stop(UINT id) override { timers_.erase(id); }
  bool Running(UINT id) const { return timers_.count(id) != 0; }
  // Runs until t, firing due timers in time order; returns the click times.
  std::vector<long> RunUntil(long t, SkinButtonLogic& logic) {
    std::vector<long> clicks;
    for (;;) {
      UINT id = 0;
      long next = t + 1;
      for (auto& [tid, tm] : timers_)
        if (tm.second < next) {
          next = tm.second;
          id = tid;
        }
      if (next > t) break;
      now_ = next;
      timers_[id].second = now_ + timers_[id].first;
      for (int i = logic.OnTimer(id); i > 0; --i) clicks.push_back(now_);
    }
    now_ = t;
    return clicks;
  }
  long now() const { return now_; }

 private:
  long now_ = 0;
  std::map<UINT, std::pair<UINT, long>> timers_;
};

TEST(RepeatCadence, SkinButtonRepeatsEvery200msAfterThePress) {
  FakeClock clock;
  SkinButtonLogic logic(&clock, 100, true);
  logic.autoRepeat = 1;
  ASSERT_TRUE(logic.Press());
  EXPECT_TRUE(clock.Running(SkinButtonLogic::kRepeatTimer));
  EXPECT_TRUE(clock.Running(SkinButtonLogic::kWatchdogTimer));
  const auto clicks = clock.RunUntil(1000, logic);
  EXPECT_EQ(clicks, (std::vector<long>{200, 400, 600, 800, 1000}));
  EXPECT_TRUE(logic.Release(true));  // the release itself clicks too
  EXPECT_FALSE(clock.Running(SkinButtonLogic::kRepeatTimer));
  EXPECT_FALSE(clock.Running(SkinButtonLogic::kWatchdogTimer));
  EXPECT_TRUE(clock.RunUntil(3000, logic).empty());
}

TEST(RepeatCadence, RepeatButtonRepeatsEvery80msWithoutWatchdog) {
  FakeClock clock;
  SkinButtonLogic logic(&clock, 40, false);
  logic.autoRepeat = 1;
  ASSERT_TRUE(logic.Press());
  EXPECT_FALSE(clock.Running(SkinButtonLogic::kWatchdogTimer));
  const auto clicks = clock.RunUntil(400, logic);
  EXPECT_EQ(clicks, (std::vector<long>{80, 160, 240, 320, 400}));
}

TEST(RepeatCadence, WatchdogReleasesWhenRepeatTicksStop) {
  FakeClock clock;
  SkinButtonLogic logic(&clock, 100, true);
  logic.autoRepeat = 1;
  logic.Press();
  clock.Stop(SkinButtonLogic::kRepeatTimer);  // the repeat timer is lost
  int clicks = 0;
  for (int i = 0; i < 5; ++i) clicks += logic.OnTimer(SkinButtonLogic::kWatchdogTimer);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(logic.armed, 1);
  clicks += logic.OnTimer(SkinButtonLogic::kWatchdogTimer);  // sixth tick: release
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(logic.armed, 0);
}

TEST(RepeatCadence, DisabledOrPlainButtonDoesNotRepeat) {
  FakeClock clock;
  SkinButtonLogic plain(&clock, 100, true);
  plain.Press();
  EXPECT_TRUE(clock.RunUntil(1000, plain).empty());
  SkinButtonLogic off(&clock, 100, true);
  off.autoRepeat = 1;
  off.enabled = 0;
  EXPECT_FALSE(off.Press());
  EXPECT_FALSE(clock.Running(SkinButtonLogic::kRepeatTimer));
}

TEST(RepeatButtonWidget, IgnoresKeysAndPaintsOnlyFromItsStrip) {
  kittest::RecordingWnd parent;
  CRepeatButton b;
  b.Create("", true, SkinRect{0, 0, 30, 20}, &parent, 6002);
  EXPECT_FALSE(b.LoadBitmap(999999));  // no such resource
  b.SetStrip(ThreeFrames(30, 20));
  parent.show();
  b.setFocus();
  QTest::keyClick(&b, Qt::Key_Return);
  EXPECT_EQ(parent.Count(plat::WM_COMMAND), 0);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(parent.Count(plat::WM_COMMAND), 1);
  b.m_bEnabled = 0;
  EXPECT_EQ(b.CurrentFace().pixel(1, 1), qRgb(0, 0, 30));
}

// ---------------------------------------------------------------- sliders

TrackSliderModel Track(int clientW, int steps, bool stepping) {
  TrackSliderModel m;
  m.trackW = clientW;
  m.clientW = clientW;
  m.thumbW = 10;
  m.thumbH = 12;
  m.steps = steps;
  m.stepping = stepping ? 1 : 0;
  return m;
}

TEST(TrackSliderMaths, SetRangeAndSetPos) {
  TrackSliderModel m = Track(200, 0, true);
  m.SetRange(10, 0);
  EXPECT_EQ(m.minimum, 0);
  EXPECT_EQ(m.maximum, 10);
  EXPECT_EQ(m.steps, 10);
  m.SetRange(5, 5);  // equal values change nothing
  EXPECT_EQ(m.maximum, 10);
  m.SetPos(10);
  EXPECT_EQ(m.GetPos(), 200);
  EXPECT_EQ(m.PaintThumbX(), 190);  // painting clamps to track - thumb
  m.SetPos(3);
  EXPECT_EQ(m.GetPos(), 60);
  m.SetPos(0);
  EXPECT_EQ(m.GetPos(), 0);
  TrackSliderModel none = Track(200, 0, true);  // no steps: no division by zero
  none.SetPos(4);
  none.Snap(50);
}

TEST(TrackSliderMaths, MappedValue) {
  TrackSliderModel m = Track(200, 0, true);
  m.minimum = 0;
  m.maximum = 1440;
  struct Case {
    int x, value;
  };
  for (const Case& c : {Case{0, 36}, Case{-5, 0}, Case{95, 720}, Case{195, 1440}, Case{400, 1440}})
    EXPECT_EQ(m.Mapped(c.x), c.value) << c.x;
}

TEST(TrackSliderMaths, SteppingClickAwayFromThumbSnapsAndReleaseThereIsSilent) {
  TrackSliderModel m = Track(200, 10, true);
  bool grab = true;
  auto n = m.ButtonDown(135, 5, &grab);
  EXPECT_FALSE(grab);
  EXPECT_EQ(m.thumbX, 120);  // start of the step under the mouse
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0], (TrackSliderModel::Notice{WM_TRACK_PRESSED, 120}));
  EXPECT_TRUE(m.ButtonUp(30, 5).empty());  // not over the thumb
  EXPECT_EQ(m.dragging, 0);
}

TEST(TrackSliderMaths, SteppingDragPostsOnlyOnRelease) {
  TrackSliderModel m = Track(200, 10, true);
  bool grab = false;
  m.ButtonDown(3, 5, &grab);  // on the thumb at 0
  EXPECT_TRUE(grab);
  EXPECT_TRUE(m.MouseMove(30, 5, true).empty());
  EXPECT_TRUE(m.MouseMove(65, 5, true).empty());
  EXPECT_EQ(m.thumbX, 60);
  auto n = m.ButtonUp(66, 5);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].msg, static_cast<UINT>(WM_TRACK_RELEASED));
}

TEST(TrackSliderMaths, FreeDragFollowsTheMouseAndPostsMoves) {
  TrackSliderModel m = Track(200, 0, false);
  bool grab = false;
  auto down = m.ButtonDown(4, 5, &grab);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].msg, static_cast<UINT>(WM_TRACK_PRESSED));
  auto mv = m.MouseMove(54, 5, true);
  ASSERT_EQ(mv.size(), 1u);
  EXPECT_EQ(mv[0], (TrackSliderModel::Notice{WM_TRACK_MOVED, 50}));
  EXPECT_TRUE(m.MouseMove(80, 5, false).empty());  // not exactly the left button
  auto up = m.ButtonUp(57, 5);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0], (TrackSliderModel::Notice{WM_TRACK_RELEASED, 53}));
  // Dragging far left stops at -thumb/2 and reports 0.
  m.ButtonDown(56, 5, &grab);
  auto left = m.MouseMove(-300, 5, true);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].pos, 0);
}

TEST(TrackSliderWidget, NotificationsReachTheParent) {
  kittest::RecordingWnd parent;
  CTrackSlider s;
  s.m_track = Solid(200, 12, qRgb(1, 1, 1));
  s.m_thumb = Solid(10, 12, qRgb(200, 200, 200));
  s.Model().trackW = 200;
  s.Model().steps = 10;
  s.Create(true, SkinRect{0, 0, 200, 12}, &parent);
  parent.show();
  QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(135, 5));
  ASSERT_TRUE(testutil::WaitFor([&] { return parent.Count(WM_TRACK_PRESSED) == 1; }, 2000));
  EXPECT_EQ(s.GetPos(), 120);
  const QImage img = s.Render();
  EXPECT_EQ(img.pixel(125, 5), qRgb(200, 200, 200));  // thumb drawn at 120
  EXPECT_EQ(img.pixel(5, 5), qRgb(1, 1, 1));
}

class FakeMaster : public IMasterVolume {
 public:
  bool open = true;
  std::vector<int> set;
  bool IsOpen() const override { return open; }
  void SetVolume(int v) override { set.push_back(v); }
};

TEST(VolumeSliderLevels, ClickLevelsRaiseToTheNextTen) {
  struct Case {
    int mode, x, y, level;
  };
  // A 40 x 100 bar (modes 1, 3) or 100 x 40 (modes 2, 4).
  const Case cases[] = {{1, 5, 0, 100}, {1, 5, 46, 60},  {1, 5, 99, 10}, {1, 5, 50, 60}, {2, 99, 5, 100},
                        {2, 0, 5, 10},  {3, 5, 99, 100}, {3, 5, 0, 10},  {4, 0, 5, 100}, {4, 99, 5, 10}};
  for (const Case& c : cases) {
    VolumeSliderModel m;
    m.mode = c.mode;
    const bool tall = c.mode == 1 || c.mode == 3;
    m.Press(c.x, c.y, tall ? 40 : 100, tall ? 100 : 40);
    EXPECT_EQ(m.level, c.level) << "mode " << c.mode << " at " << c.x << "," << c.y;
  }
}

TEST(VolumeSliderLevels, MovesApplyOnlyWholeTens) {
  VolumeSliderModel m;
  EXPECT_FALSE(m.Move(5, 45, 40, 100));  // 55: not a multiple of ten
  EXPECT_EQ(m.lastLevel, 50);
  EXPECT_TRUE(m.Move(5, 30, 40, 100));  // 70
  EXPECT_EQ(m.lastLevel, 70);
  EXPECT_FALSE(m.Move(5, 30, 40, 100));  // unchanged
  m.enabled = 0;
  EXPECT_FALSE(m.Press(5, 0, 40, 100));
}

TEST(VolumeSliderLevels, PaintSplitsAtTheSteppedLevel) {
  VolumeSliderModel m;
  m.level = 47;  // step 10: drawn as 40
  auto parts = m.Paint(40, 100);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_FALSE(parts[0].full);
  EXPECT_EQ(parts[0].rect, QRect(0, 0, 40, 60));
  EXPECT_TRUE(parts[1].full);
  EXPECT_EQ(parts[1].rect, QRect(0, 60, 40, 40));
  m.mode = 4;
  parts = m.Paint(100, 40);
  EXPECT_EQ(parts[1].rect, QRect(60, 0, 40, 40));
  m.step = 0;  // a skin without a step draws without dividing by zero
  m.Paint(100, 40);
  m.enabled = 0;
  parts = m.Paint(100, 40);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_FALSE(parts[0].full);
  m.mode = 9;
  m.enabled = 1;
  EXPECT_TRUE(m.Paint(100, 40).empty());
}

TEST(VolumeSliderWidget, MasterVolumeOnlyWhenOpen) {
  CVolumeSlider v;
  v.m_full = Solid(40, 100, qRgb(0, 200, 0));
  v.m_empty = Solid(40, 100, qRgb(40, 40, 40));
  v.Create("", true, SkinRect{0, 0, 40, 100}, nullptr, 8100);
  FakeMaster master;
  v.SetMasterVolume(&master);
  v.show();
  QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(5, 0));
  EXPECT_EQ(master.set, (std::vector<int>{10}));
  master.open = false;
  QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(5, 99));
  EXPECT_EQ(v.m_nLevel, 10);  // still moves
  EXPECT_EQ(master.set.size(), 1u);
  const QImage img = v.Render();
  EXPECT_EQ(img.pixel(5, 95), qRgb(0, 200, 0));
  EXPECT_EQ(img.pixel(5, 50), qRgb(40, 40, 40));
}

// ---------------------------------------------------------------- tooltip

TEST(ToolTipText, PartsAndLines) {
  EXPECT_FALSE(tiptext::IsTwoPart("one\ntwo"));
  EXPECT_TRUE(tiptext::IsTwoPart("A\rB"));
  EXPECT_EQ(tiptext::GetLine("A\rB\rC", 0), "A");
  EXPECT_EQ(tiptext::GetLine("A\rB\rC", 2), "C");
  EXPECT_EQ(tiptext::GetLine("A\rB", 3), "");
  EXPECT_EQ(tiptext::Shown("A\rB", false), "A  ");
  EXPECT_EQ(tiptext::Shown("A\rB", true), "  B");
  EXPECT_EQ(tiptext::Shown("plain", false), "plain");
}

TEST(ToolTipText, SizeFromTheWidestLine) {
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  const QFontMetrics fm(f);
  const QSize one = tiptext::CalcTipSize(fm, "short\na much longer line\nmid", 0);
  EXPECT_EQ(one.width(), fm.horizontalAdvance("a much longer line  ") + 5);
  EXPECT_EQ(one.height(), 3 * fm.lineSpacing() + 5);
  const QSize capped = tiptext::CalcTipSize(fm, "word word word word word word", 60);
  EXPECT_GE(capped.height(), 2 * fm.lineSpacing() + 5);  // wrapped at the maximum width
}

TEST(ToolTipText, FitToScreen) {
  const QRect screen(0, 0, 1024, 768);
  const QRect tool(900, 700, 100, 30);
  struct Case {
    QRect tip, want;
  };
  const Case cases[] = {
      {QRect(100, 100, 80, 20), QRect(100, 100, 80, 20)},
      {QRect(1000, 100, 80, 20), QRect(944, 100, 80, 20)},  // moved left to the edge
      {QRect(-30, 100, 80, 20), QRect(0, 100, 80, 20)},
      {QRect(950, 760, 80, 30), QRect(944, 670, 80, 30)},  // above the tool window
  };
  for (const Case& c : cases) EXPECT_EQ(tiptext::FitToScreen(c.tip, screen, tool), c.want) << c.tip.x();
}

struct TipFixture : ::testing::Test {
  kittest::RecordingWnd owner;
  QWidget* a = nullptr;
  QWidget* b = nullptr;
  CToolTipWnd tip;
  QPoint cursor;
  void SetUp() override {
    owner.setGeometry(0, 0, 300, 200);
    a = new QWidget(&owner);
    a->setGeometry(10, 10, 50, 20);
    b = new QWidget(&owner);
    b->setGeometry(100, 10, 50, 20);
    owner.show();
    tip.Create(&owner);
    tip.SetCursorSource([this] { return cursor; });
    tip.SetScreenSource([] { return QRect(0, 0, 1024, 768); });
    tip.SetHitTest([this](const QPoint& p) -> QWidget* {
      QWidget* w = owner.childAt(owner.mapFromGlobal(p));
      return w ? w : &owner;
    });
  }
  QPoint At(QWidget* w, int x = 5, int y = 5) { return w->mapToGlobal(QPoint(x, y)); }
  void Move(const QPoint& p) {
    cursor = p;
    tip.RelayEvent(0x200, p);
  }
};

TEST_F(TipFixture, ShowsAfterDelayBelowTheCursorAndSwitchesParts) {
  tip.AddTool(a, "Layout\rFour cameras");
  Move(At(a));
  EXPECT_FALSE(tip.IsTipShown());
  ASSERT_NE(tip.CurrentTool(), nullptr);
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  ASSERT_TRUE(tip.IsTipShown());
  EXPECT_EQ(tip.geometry().topLeft(), At(a) + QPoint(0, 20));
  EXPECT_EQ(tip.ShownText(), "Layout  ");
  QTest::mouseClick(&tip, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(tip.ShownText(), "  Four cameras");
  EXPECT_TRUE(tip.IsSecondPartShown());
  QTest::mouseClick(&tip, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(tip.ShownText(), "Layout  ");
}

TEST_F(TipFixture, HidesAfterThreeSecondsUnlessOverTheTip) {
  tip.AddTool(a, "Zoom");
  Move(At(a));
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  for (int i = 0; i < 5; ++i) tip.OnTimer(CToolTipWnd::kCheckTimer);  // 2500 ms
  EXPECT_TRUE(tip.IsTipShown());
  tip.OnTimer(CToolTipWnd::kCheckTimer);  // 3000 ms
  EXPECT_FALSE(tip.IsTipShown());

  Move(At(b));  // no tool there, nothing starts
  EXPECT_FALSE(tip.IsTipShown());
}

TEST_F(TipFixture, MovingToAnotherToolRestartsTheDelay) {
  tip.AddTool(a, "First");
  tip.AddTool(b, "Second");
  Move(At(a));
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  ASSERT_TRUE(tip.IsTipShown());
  Move(At(b));
  EXPECT_FALSE(tip.IsTipShown());
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  EXPECT_TRUE(tip.IsTipShown());
  EXPECT_EQ(tip.ShownText(), "Second");
}

TEST_F(TipFixture, ClicksAndKeysHideAndMarkHidden) {
  tip.AddTool(a, "Tip");
  Move(At(a));
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  tip.RelayEvent(0x100, cursor);  // a key
  EXPECT_FALSE(tip.IsTipShown());
  EXPECT_TRUE(tip.IsMarkedHidden());
  tip.OnTimer(CToolTipWnd::kCheckTimer);  // timers while hidden only hide
  EXPECT_FALSE(tip.IsTipShown());
}

TEST_F(TipFixture, DeleteToolRemovesOnlyThatTool) {
  tip.AddTool(a, "A", nullptr, 1);
  tip.AddTool(a, "A2", nullptr, 2);
  tip.AddTool(b, "B", nullptr, 1);
  EXPECT_FALSE(tip.AddTool(nullptr, "none"));
  Move(At(a));
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  tip.DelTool(a, 1);
  EXPECT_EQ(tip.ToolCount(), 2u);
  EXPECT_EQ(tip.CurrentTool(), nullptr);
  EXPECT_FALSE(tip.IsTipShown());
  Move(At(b));
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  EXPECT_EQ(tip.ShownText(), "B");
}

TEST_F(TipFixture, CallbackToolsAskTheOwner) {
  struct Owner : kittest::RecordingWnd {
    LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
      if (msg == kit::WM_NOTIFY) {
        auto* req = reinterpret_cast<ToolTipTextRequest*>(l);
        snprintf(req->szText, sizeof req->szText, "Camera %u", static_cast<unsigned>(w));
      }
      return 0;
    }
  };
  Owner o;
  o.setGeometry(0, 0, 100, 50);
  QWidget child(&o);
  child.setGeometry(0, 0, 40, 20);
  o.show();
  CToolTipWnd t;
  t.Create(&o);
  QPoint cur = child.mapToGlobal(QPoint(3, 3));
  t.SetCursorSource([&] { return cur; });
  t.SetHitTest([&](const QPoint&) -> QWidget* { return &child; });
  t.AddTool(&child, LPSTR_TEXTCALLBACK, nullptr, 7);
  t.RelayEvent(0x200, cur);
  t.OnTimer(CToolTipWnd::kDelayTimer);
  EXPECT_EQ(t.ShownText(), "Camera 7");
}

TEST_F(TipFixture, TipNearTheScreenEdgeStaysOnScreen) {
  tip.SetScreenSource([] { return QRect(0, 0, 320, 60); });
  tip.AddTool(b, "A rather long tooltip text");
  Move(At(b, 40, 15));
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  const QRect g = tip.geometry();
  EXPECT_LE(g.left() + g.width(), 320);
  EXPECT_LE(g.top() + g.height(), b->mapToGlobal(QPoint(0, 0)).y());
}

// ---------------------------------------------------------------- progress

TEST(TextProgress, Rules) {
  CTextProgressCtrl p;
  EXPECT_EQ(p.SetPos(10), -1);  // before the window exists
  p.Create(true, SkinRect{0, 0, 200, 20}, nullptr, 1);
  p.show();
  EXPECT_EQ(p.SetPos(40), 0);
  EXPECT_EQ(p.Model().barWidth, 80);
  EXPECT_EQ(p.SetPos(150), 40);  // above the upper bound: the lower bound
  EXPECT_EQ(p.GetPos(), 0);
  EXPECT_EQ(p.Model().ShownText(), "0%");

  p.SetRange(0, 1000);
  p.SetPos(100);
  const int repaints = p.RepaintCount();
  p.SetPos(102);  // less than a pixel
  EXPECT_EQ(p.RepaintCount(), repaints);
  p.SetPos(110);
  EXPECT_EQ(p.RepaintCount(), repaints + 1);

  p.SetRange(0, 100);
  p.SetWindowText("Sending");
  p.SetPos(37);
  EXPECT_EQ(p.Model().ShownText(), "Sending  37%");
  char buf[5];
  EXPECT_EQ(p.GetWindowText(buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "Send");
}

TEST(TextProgress, EmptyRangePaintsNothingAndTextInvertsOverTheBar) {
  CTextProgressCtrl p;
  p.Create(true, SkinRect{0, 0, 200, 24}, nullptr, 1);
  p.m_crBar = MakeColorRef(0, 0, 255);
  p.m_crBack = MakeColorRef(255, 255, 255);
  p.SetPos(50);
  QImage img = p.Render();
  EXPECT_EQ(img.pixel(10, 2), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(190, 2), qRgb(255, 255, 255));
  p.SetRange(5, 5);
  img = p.Render();
  EXPECT_EQ(img.pixel(10, 2), qRgb(0, 0, 0));
  EXPECT_FALSE(p.Model().Paints());
}

// ---------------------------------------------------------------- labels, pictures, clips

TEST(SkinLabelPaint, ShorterTextLeavesNoRemnant) {
  CSkinLabel l;
  l.m_background = Solid(120, 20, qRgb(12, 15, 19));
  l.m_nFontHeight = 14;
  l.m_crText = MakeColorRef(240, 240, 240);
  l.Create("", true, SkinRect{0, 0, 120, 20}, nullptr, 0);
  l.SetText("2024.12.31 23:59");
  l.SetText("1");
  CSkinLabel fresh;
  fresh.m_background = l.m_background;
  fresh.m_nFontHeight = 14;
  fresh.m_crText = l.m_crText;
  fresh.Create("", true, SkinRect{0, 0, 120, 20}, nullptr, 0);
  fresh.SetText("1");
  EXPECT_EQ(l.Render(), fresh.Render());
  // A window larger than the background stretches it.
  l.resize(240, 40);
  EXPECT_EQ(l.Render().size(), QSize(240, 40));
  EXPECT_EQ(l.Render().pixel(2, 38), qRgb(12, 15, 19));
}

TEST(PictureWindow, MissingFileSaysSoAndVersionBoxOnlyWithFlag) {
  std::vector<plat::MessageBoxRequest> boxes;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r);
    return plat::IDOK;
  });
  CPictureWnd pic;
  pic.Create(true, SkinRect{0, 0, 120, 60}, nullptr);
  EXPECT_FALSE(pic.LoadPicture("/nonexistent/logo.bmp"));
  const QImage back = pic.BackBuffer();
  EXPECT_EQ(back.pixel(110, 50), qRgb(128, 128, 128));
  bool text = false;
  for (int x = 0; x < 60; ++x) text |= back.pixel(x, 8) != qRgb(128, 128, 128);
  EXPECT_TRUE(text);
  pic.show();
  QTest::mouseClick(&pic, Qt::LeftButton);
  EXPECT_TRUE(boxes.empty());
  pic.m_bVersionBox = 1;
  QTest::mouseClick(&pic, Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Version Info");
  EXPECT_EQ(boxes[0].text.rfind(" Backup Viewer Version ", 0), 0u);
  plat::SetMessageBoxHandler(nullptr);
}

TEST(PictureWindow, ShowsABitmapFile) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir.file("logo.bmp"), EncodeSkinBitmap(Solid(40, 30, qRgb(9, 99, 199))));
  CPictureWnd pic;
  pic.Create(true, SkinRect{0, 0, 40, 30}, nullptr);
  EXPECT_TRUE(pic.LoadPicture(dir.file("logo.bmp")));
  EXPECT_EQ(pic.BackBuffer().pixel(20, 15), qRgb(9, 99, 199));
}

TEST(AnimationWindow, PlayTwiceStartsOnceAndStopShowsTheFirstFrame) {
  testutil::TempDir dir;
  testutil::WriteBytes(
      dir.file("clip.avi"),
      EncodeAviClip({Solid(8, 8, qRgb(1, 0, 0)), Solid(8, 8, qRgb(2, 0, 0)), Solid(8, 8, qRgb(3, 0, 0))}, 50));
  CAnimWnd anim;
  anim.m_strPath = dir.file("clip.avi");
  anim.m_rcAnim = SkinRect{0, 0, 8, 8};
  anim.Create(true, anim.m_rcAnim, nullptr);
  ASSERT_EQ(anim.FrameCount(), 3);
  anim.Play();
  anim.OnTimer(CAnimWnd::kFrameTimer);
  anim.OnTimer(CAnimWnd::kFrameTimer);
  EXPECT_EQ(anim.CurrentFrame(), 2);
  anim.Play();  // already playing: not restarted
  EXPECT_EQ(anim.CurrentFrame(), 2);
  anim.OnTimer(CAnimWnd::kFrameTimer);
  EXPECT_EQ(anim.CurrentFrame(), 0);  // repeats without end
  anim.Stop();
  EXPECT_FALSE(anim.IsPlaying());
  anim.OnTimer(CAnimWnd::kFrameTimer);
  EXPECT_EQ(anim.CurrentFrame(), 0);
}

}  // namespace
