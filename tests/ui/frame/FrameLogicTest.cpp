// The main window's rules without windows: layouts and their buttons, the
// layouts a camera count allows, rotation pages, channel pages, the audio
// cool-down, the live watchdog, grades and texts.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ui/frame/FrameLogic.h"

using namespace framelogic;

namespace {

// Fills the panes from 0 upward and leaves the rest at -1, no camera. Numbers beyond the last pane
// are dropped.
PaneCameras Panes(std::vector<int> cams) {
  PaneCameras p;
  p.fill(-1);
  for (size_t i = 0; i < cams.size() && i < p.size(); ++i) p[i] = cams[i];
  return p;
}

// Cuts off the panes a layout does not use, so that a page compares with a short list. n must not
// exceed the size of the array.
std::vector<int> First(const PaneCameras& p, int n) { return std::vector<int>(p.begin(), p.begin() + n); }

// Cameras count from 0, so Upto(6) accepts 0 to 5. The count is captured by value, which lets the
// predicate outlive this call.
auto Upto(int count) {
  return [count](int c) { return c >= 0 && c < count; };
}

TEST(Layouts, PaneCountsButtonsAndNames) {
  struct Row {
    int layout, panes, button;
    bool mainView;
    const char* name;
  };
  // The number of panes does not identify a layout: 3X3 and 1P9 both have 9, 4X4 and 1P16 both
  // have 16. Button and layout must map to each other in both directions.
  const Row rows[] = {{1, 1, kBtn1X1, false, "1X1"},  {2, 4, kBtn2X2, false, "2X2"},   {3, 9, kBtn3X3, false, "3X3"},
                      {4, 16, kBtn4X4, false, "4X4"}, {5, 5, kBtn1P5, true, "1P5"},    {6, 7, kBtn1P7, true, "1P7"},
                      {7, 9, kBtn1P9, true, "1P9"},   {8, 12, kBtn1P12, true, "1P12"}, {9, 16, kBtn1P16, true, "1P16"}};
  for (const Row& r : rows) {
    EXPECT_EQ(PaneCount(r.layout), r.panes) << r.layout;
    EXPECT_EQ(ButtonOfLayout(r.layout), r.button) << r.layout;
    EXPECT_EQ(LayoutOfButton(r.button), r.layout) << r.layout;
    EXPECT_EQ(HasMainView(r.layout), r.mainView) << r.layout;
    EXPECT_STREQ(LayoutName(r.layout), r.name);
    EXPECT_EQ(ClampLayout(r.layout), r.layout);
  }
  // Numbers outside 1 to 9 name no layout and no button.
  for (int bad : {0, 10, -1, 255, 1 << 30}) {
    // With 0 panes a loop over the panes of a bad layout does nothing.
    EXPECT_EQ(PaneCount(bad), 0) << bad;
    EXPECT_EQ(ButtonOfLayout(bad), -1) << bad;
    EXPECT_FALSE(IsValidLayout(bad)) << bad;
    // A bad number becomes layout 2, not the nearest valid one: 10 gives 2 and not 9.
    EXPECT_EQ(ClampLayout(bad), 2) << bad;
  }
  // 0 is the answer for a button that picks no layout, and it is itself no valid layout.
  for (int b : std::vector<int>{kBtnPopup, kBtnRotation, kBtnFullScreen, kBtn2X2A, kBtn3X3A + 1, -1, 18})
    EXPECT_EQ(LayoutOfButton(b), 0) << b;
}

TEST(Layouts, PageButtonsOfThePagedEdition) {
  struct Row {
    int layout, first, button;
  };
  // A page has a button when its first camera is a multiple of the pane count: in 2X2 camera 8
  // begins the third page, 12 + 8 / 4 = 14, and in 3X3 camera 9 gives 16 + 9 / 9 = 17. A start
  // inside a page, a negative one or another layout gives -1.
  const Row rows[] = {{2, 0, 12}, {2, 4, 13},  {2, 8, 14}, {2, 12, 15}, {3, 0, 16}, {3, 9, 17},
                      {2, 2, -1}, {2, -1, -1}, {3, 4, -1}, {4, 0, -1},  {1, 0, -1}, {5, 0, -1}};
  for (const Row& r : rows) EXPECT_EQ(PageButton(r.layout, r.first), r.button) << r.layout << "/" << r.first;
}

TEST(Layouts, DisabledLayoutsByCameraCount) {
  // Up to four cameras fit into 2X2, so every larger layout is disabled.
  const uint32_t small = (1u << kBtn1P5) | (1u << kBtn1P7) | (1u << kBtn3X3) | (1u << kBtn1P9) | (1u << kBtn4X4) |
                         (1u << kBtn1P12) | (1u << kBtn1P16);
  // Five to nine cameras leave the layouts with up to 9 panes enabled and disable those with 12 or
  // 16.
  const uint32_t medium = (1u << kBtn4X4) | (1u << kBtn1P12) | (1u << kBtn1P16);
  struct Row {
    int cameras;
    uint32_t disabled;
  };
  // The pairs 4 and 5, and 9 and 10, sit on the two limits. Counts below 0 act like 0 and counts
  // above 16 like 16.
  const Row rows[] = {{-5, small}, {0, small}, {1, small}, {4, small}, {5, medium}, {8, medium},
                      {9, medium}, {10, 0},    {16, 0},    {17, 0},    {200, 0},    {1 << 30, 0}};
  for (const Row& r : rows) EXPECT_EQ(DisabledLayoutButtons(r.cameras), r.disabled) << r.cameras;
  // 1X1, 2X2 and the buttons that choose no layout are never disabled.
  for (int n = -1; n <= 17; ++n)
    EXPECT_EQ(DisabledLayoutButtons(n) & ((1u << kBtn1X1) | (1u << kBtn2X2) | (1u << kBtnPopup) | (1u << kBtnRotation) |
                                          (1u << kBtnFullScreen)),
              0u);
  EXPECT_EQ(ClampCameraCount(40), 16);
  EXPECT_EQ(ClampCameraCount(-3), 0);
}

// Runs rotation ticks from the given panes and returns pane 0 of every page.
std::vector<int> RotationPages(int layout, PaneCameras panes, int cameras, const std::function<bool(int)>& exists,
                               int ticks) {
  std::vector<int> firsts;
  for (int t = 0; t < ticks; ++t) {
    RotationResult r = RotateLayout(layout, panes, cameras, exists);
    // No page starts at -100, so the marker cannot be taken for a camera. After it the list ends,
    // even when ticks are left.
    if (!r.changed) {
      firsts.push_back(-100);  // rotation stops
      break;
    }
    for (int i = 0; i < PaneCount(layout); ++i) {
      // A page is a run of consecutive cameras from r.first on, with numbers past 15 turned into
      // none. In 3X3 from camera 9, pane 6 holds 15 and pane 7 would hold 16, so it is -1.
      EXPECT_EQ(r.panes[static_cast<size_t>(i)], CameraOrNone(r.first + i));
      EXPECT_LT(r.panes[static_cast<size_t>(i)], 16);
    }
    firsts.push_back(r.first);
    // The next tick starts from the page just shown, as the rotation keeps no position of its own.
    panes = r.panes;
  }
  return firsts;
}

TEST(Rotation, PagesOfSixteenAndOfSixCameras) {
  // After 12 the next page would start at 16, past the last camera, so the walk returns to 0.
  EXPECT_EQ(RotationPages(2, Panes({0, 1, 2, 3}), 16, Upto(16), 5), (std::vector<int>{4, 8, 12, 0, 4}));
  // Six cameras: 4-7 shows 4 and 5, then back to 0-3.
  EXPECT_EQ(RotationPages(2, Panes({0, 1, 2, 3}), 6, Upto(6), 3), (std::vector<int>{4, 0, 4}));
  RotationResult r = RotateLayout(2, Panes({0, 1, 2, 3}), 6, Upto(6));
  // The panes hold 6 and 7 although these cameras do not exist: a page is not trimmed to the
  // camera count, just to the limit of 16.
  EXPECT_EQ(First(r.panes, 4), (std::vector<int>{4, 5, 6, 7}));
  // 3X3 of 16: 9-15 then nothing beyond 15 (none), then 0-8.
  r = RotateLayout(3, Panes({0, 1, 2, 3, 4, 5, 6, 7, 8}), 16, Upto(16));
  EXPECT_EQ(First(r.panes, 9), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, -1, -1}));
  // Started from the second page, the next tick wraps to the first.
  EXPECT_EQ(RotationPages(3, r.panes, 16, Upto(16), 1), (std::vector<int>{0}));
  // 1P5 pages of five: 15 and four empty panes.
  EXPECT_EQ(RotationPages(5, Panes({0, 1, 2, 3, 4}), 16, Upto(16), 4), (std::vector<int>{5, 10, 15, 0}));
}

// With a single page the wrap leads back to the panes already shown. That is reported as not
// changed, the signal on which RotationPages stops.
TEST(Rotation, StopsWhenThePageWouldNotChange) {
  // Sixteen panes of sixteen cameras: one page.
  EXPECT_FALSE(RotateLayout(4, Panes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 16, Upto(16)).changed);
  // Four cameras in 2X2.
  EXPECT_FALSE(RotateLayout(2, Panes({0, 1, 2, 3}), 4, Upto(4)).changed);
}

TEST(Rotation, SkipsMissingCamerasInTheSingleView) {
  const std::set<int> have = {0, 2, 5};
  auto exists = [&](int c) { return have.count(c) != 0; };
  // From 0 the walk passes over 1 to reach 2, passes over 3 and 4 to reach 5, and then wraps to 0.
  EXPECT_EQ(RotationPages(1, Panes({0}), 6, exists, 4), (std::vector<int>{2, 5, 0, 2}));
}

TEST(Rotation, BadPanesAndCountsStayInRange) {
  // Empty panes, counts beyond 16 and no camera at all end the walk and never
  // name a camera of 16 or more.
  const PaneCameras empty = Panes({});
  // 16 is the largest count in range; 17 and 1000 would lead past the last camera if they were
  // used as they are.
  for (int count : {0, 1, 16, 17, 1000}) {
    for (int layout = 1; layout <= 9; ++layout) {
      RotationResult r = RotateLayout(layout, empty, count, [](int) { return false; });
      // All 16 panes are checked, not just those of the layout, because the whole array is handed
      // on. The check is an upper bound, so -1 passes.
      for (int i = 0; i < 16; ++i) EXPECT_LT(r.panes[static_cast<size_t>(i)], 16);
      // Camera 15 in every pane puts the next step right at the limit, where a plain increment
      // would give 16.
      r = RotateLayout(layout, Panes({15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}), count,
                       [](int c) { return c < 16; });
      for (int i = 0; i < 16; ++i) EXPECT_LT(r.panes[static_cast<size_t>(i)], 16);
    }
  }
  // Neither 0 nor 12 is a layout, so there is no page to turn.
  EXPECT_FALSE(RotateLayout(0, empty, 16, Upto(16)).changed);
  EXPECT_FALSE(RotateLayout(12, empty, 16, Upto(16)).changed);
}

TEST(ChannelPages, SixCamerasInTwoByTwo) {
  const auto usable = Upto(6);
  PaneCameras panes = Panes({0, 1, 2, 3});
  ChannelButtons s = ChannelButtonState(2, panes, 6, 0, usable);
  EXPECT_FALSE(s.previous);
  EXPECT_TRUE(s.next);
  // Bit n stands for camera n, so cameras 0 to 3 give 0x000F.
  EXPECT_EQ(s.lit, 0x000F);
  // Bits 6 to 15 are set, the buttons beyond the six cameras.
  EXPECT_EQ(s.disabled, 0xFFC0);
  EXPECT_FALSE(PreviousPage(2, panes, 6, usable).found);

  PageResult next = NextPage(2, panes, 6, usable);
  ASSERT_TRUE(next.found);
  EXPECT_EQ(First(next.panes, 4), (std::vector<int>{4, 5, 6, 7}));
  s = ChannelButtonState(2, next.panes, 6, 4, usable);
  EXPECT_TRUE(s.previous);
  EXPECT_FALSE(s.next);
  EXPECT_EQ(s.lit, 0x0030);  // 6 and 7 do not exist
  // Paging by hand stops at the last page, where the rotation would wrap to the first.
  EXPECT_FALSE(NextPage(2, next.panes, 6, usable).found);

  PageResult back = PreviousPage(2, next.panes, 6, usable);
  ASSERT_TRUE(back.found);
  EXPECT_EQ(First(back.panes, 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ChannelPages, Table) {
  // One row describes a page, the state of its two arrows and the pages they lead to. An arrow
  // must be enabled exactly when its page function finds a page.
  struct Row {
    const char* what;
    int layout;
    std::vector<int> panes;
    int count;
    bool prev, next;
    std::vector<int> afterNext;  // empty: no next page
    std::vector<int> afterPrev;  // empty: no previous page
  };
  const Row rows[] = {
      {"16 in 3X3, first page",
       3,
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       16,
       false,
       true,
       {9, 10, 11, 12, 13, 14, 15, -1, -1},
       {}},
      {"16 in 3X3, second page",
       3,
       {9, 10, 11, 12, 13, 14, 15, -1, -1},
       16,
       true,
       false,
       {},
       {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"one page of four", 2, {0, 1, 2, 3}, 4, false, false, {}, {}},
      {"16 in 1P5 middle", 5, {5, 6, 7, 8, 9}, 16, true, true, {10, 11, 12, 13, 14}, {0, 1, 2, 3, 4}},
      {"previous page below zero is empty", 2, {2, 3, 4, 5}, 16, true, true, {6, 7, 8, 9}, {-2, -1, 0, 1}},
      {"16 in 4X4", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16, false, false, {}, {}},
  };
  for (const Row& r : rows) {
    const PaneCameras panes = Panes(r.panes);
    // The selected camera is 0 in every row, since the arrows are what is checked here.
    const ChannelButtons s = ChannelButtonState(r.layout, panes, r.count, 0, Upto(r.count));
    EXPECT_EQ(s.previous, r.prev) << r.what;
    EXPECT_EQ(s.next, r.next) << r.what;
    const PageResult n = NextPage(r.layout, panes, r.count, Upto(r.count));
    EXPECT_EQ(n.found, !r.afterNext.empty()) << r.what;
    if (n.found) {
      EXPECT_EQ(First(n.panes, PaneCount(r.layout)), r.afterNext) << r.what;
    }
    const PageResult p = PreviousPage(r.layout, panes, r.count, Upto(r.count));
    EXPECT_EQ(p.found, !r.afterPrev.empty()) << r.what;
    if (p.found) {
      std::vector<int> want;
      // The table gives the plain numbers of the previous page, and CameraOrNone turns negative
      // ones into none: {2, 3, 4, 5} minus four is {-2, -1, 0, 1}, which shows as {-1, -1, 0, 1}.
      for (int c : r.afterPrev) want.push_back(CameraOrNone(c));
      EXPECT_EQ(First(p.panes, PaneCount(r.layout)), want) << r.what;
    }
  }
}

// From camera 5 the steps pass over unusable numbers, down to 2 and up to 9. At either end there
// is no further page and no wrap.
TEST(ChannelPages, SingleViewStepsToTheNearestUsableCamera) {
  const std::set<int> usable = {2, 5, 9};
  auto u = [&](int c) { return usable.count(c) != 0; };
  PageResult p = PreviousPage(1, Panes({5}), 10, u);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.panes[0], 2);
  p = NextPage(1, Panes({5}), 10, u);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.panes[0], 9);
  EXPECT_FALSE(NextPage(1, Panes({9}), 10, u).found);
  EXPECT_FALSE(PreviousPage(1, Panes({2}), 10, u).found);
}

TEST(ChannelPages, ButtonsOfMissingCamerasAndTheMainView) {
  // Camera 1 is not permitted; in 1P5 the selected camera is lit too.
  auto usable = [](int c) { return c != 1 && c < 8; };
  const ChannelButtons s = ChannelButtonState(5, Panes({0, 1, 2, 3, 4}), 8, 6, usable);
  // Bit 1 is missing although camera 1 is in a pane, because it is not usable. Bit 6 comes from
  // the selected camera, which is in none of the listed panes.
  EXPECT_EQ(s.lit, (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 6));
  // Bits 8 to 15 lie outside the usable range, and bit 1 is the camera that is not permitted.
  EXPECT_EQ(s.disabled, 0xFF02);
  // The count is the highest usable camera plus one, so the gap at camera 1 does not lower it: the
  // highest is 7, the count 8.
  EXPECT_EQ(ChannelCount(0, usable), 8);
  EXPECT_EQ(ChannelCount(5, [](int) { return false; }), 5);  // none: unchanged
  // A single usable camera 15 still gives 16, since the count has to cover its number.
  EXPECT_EQ(ChannelCount(0, [](int c) { return c == 15; }), 16);
}

// Opening the pan/tilt panels takes a camera the display shows: the one they
// steered while still shown, else the selected one, else the main view's,
// else pane 0's.
TEST(PanTilt, CameraOnOpeningIsAShownOne) {
  // The order of choice shows in the 1P5 rows: with 12 steered and 9 selected, neither on display,
  // the main view's camera 0 is taken; with 3 selected, a small pane's camera, 3 wins over the
  // main view.
  struct Case {
    // The main view's camera is passed apart from the panes and counts as shown: in the row with 7
    // it is kept although no pane lists it. With nothing shown the result is 0 and not -1, so the
    // caller gets a camera number in range.
    int layout;
    std::vector<int> panes;
    int mainView, selected, panTilt, expected;
  } cases[] = {
      {1, {3}, kNoCamera, 3, 0, 3},           // camera 4 alone
      {1, {1}, kNoCamera, 1, 0, 1},           // camera 2 alone
      {2, {0, 1, 2, 3}, kNoCamera, 0, 2, 2},  // still shown: kept
      {2, {4, 5, 6, 7}, kNoCamera, 0, 0, 4},  // second page: pane 0
      {2, {4, 5, 6, 7}, kNoCamera, 6, 0, 6},  // the selected one
      {5, {1, 2, 3, 4, 5}, 0, 9, 12, 0},      // main view
      {5, {1, 2, 3, 4, 5}, 0, 3, 12, 3},      // a small pane's camera selected
      {5, {1, 2, 3, 4, 5}, 7, 9, 7, 7},       // main view camera is shown
      {1, {-1}, kNoCamera, -1, 20, 0},        // nothing shown, bad values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layout " << c.layout << " panTilt " << c.panTilt);
    EXPECT_EQ(PanTiltCameraOnOpen(c.layout, Panes(c.panes), c.mainView, c.selected, c.panTilt), c.expected);
  }
}

TEST(AudioPanel, CoolDownAndChannelChoice) {
  // One selection and one channel run through all steps, so a row depends on those before it and
  // the order must be kept. channel is the camera now heard, -1 for none.
  AudioSelection sel;
  int channel = -1;
  using A = AudioSelection::Action;
  // coolDownOverFirst ends the waiting time before the click, in place of a timer. The expected
  // previous channel matters just for a start or a stop.
  struct Step {
    const char* what;
    int button, screen, type;
    bool coolDownOverFirst;
    A action;
    int previous, channelAfter;
  };
  // Starting 3 begins the cool-down, so the click on 5 is ignored until it is over; then 5 starts
  // and reports 3 as the channel to close. Clicking 5 again stops it. The release rows take effect
  // during a cool-down but do not end it, which is why the click on 1 after them is still ignored.
  const Step steps[] = {
      {"start 3", 3, 0, 1, false, A::kStart, -1, 3},
      {"second click within 2 s", 5, 0, 1, false, A::kIgnored, -1, 3},
      {"switch to 5", 5, 0, 1, true, A::kStart, 3, 5},
      {"the lit button stops", 5, 0, 1, true, A::kStop, 5, -1},
      {"start 7", 7, 4, 1, true, A::kStart, -1, 7},
      {"search mode only releases", 2, 2, 1, false, A::kReleaseOnly, -1, -1},
      {"detail search only releases", 2, 3, 1, false, A::kReleaseOnly, -1, -1},
      {"MPEG-4 server only releases", 2, 0, 9, false, A::kReleaseOnly, -1, -1},
      {"cool-down still running", 1, 0, 1, false, A::kIgnored, -1, -1},
      {"after the cool-down", 1, 0, 1, true, A::kStart, -1, 1},
  };
  for (const Step& s : steps) {
    if (s.coolDownOverFirst) sel.CoolDownOver();
    const auto r = sel.Click(s.button, s.screen, s.type, &channel);
    EXPECT_EQ(r.action, s.action) << s.what;
    // For an ignored click or a mere release the previous channel is not part of what is checked.
    if (r.action == A::kStart || r.action == A::kStop) {
      EXPECT_EQ(r.previous, s.previous) << s.what;
    }
    EXPECT_EQ(channel, s.channelAfter) << s.what;
  }
}

TEST(Watchdog, RetriesOnlyASilentShownCamera) {
  // Every condition for a retry is met in this base, so a row that changes one field shows that
  // this field alone prevents the retry.
  WatchdogInput base;
  base.displayMode = 1;
  base.sessionUp = true;
  base.userGrade = 0;
  base.modem = false;
  base.cameraExists = true;
  base.shown = true;
  base.permitted = true;
  // The first whole second past the limit: 61 retries, 60 does not.
  base.secondsSinceFrame = 61;
  base.mp4LiveCamera = false;
  // Without this check the refusals below would prove nothing, as the base itself might be
  // refused.
  EXPECT_TRUE(WatchdogRetries(base));
  struct Row {
    const char* what;
    std::function<void(WatchdogInput&)> change;
  };
  const Row rows[] = {
      {"60 s is not yet silent", [](WatchdogInput& i) { i.secondsSinceFrame = 60; }},
      {"search display", [](WatchdogInput& i) { i.displayMode = 3; }},
      {"configuration display", [](WatchdogInput& i) { i.displayMode = 2; }},
      {"no session", [](WatchdogInput& i) { i.sessionUp = false; }},
      {"no user", [](WatchdogInput& i) { i.userGrade = 238; }},
      {"modem", [](WatchdogInput& i) { i.modem = true; }},
      {"camera missing", [](WatchdogInput& i) { i.cameraExists = false; }},
      {"hidden by the layout", [](WatchdogInput& i) { i.shown = false; }},
      {"not permitted", [](WatchdogInput& i) { i.permitted = false; }},
      {"the MPEG-4 live camera", [](WatchdogInput& i) { i.mp4LiveCamera = true; }},
  };
  for (const Row& r : rows) {
    // A fresh copy for each row keeps one change from leaking into the next.
    WatchdogInput in = base;
    r.change(in);
    EXPECT_FALSE(WatchdogRetries(in)) << r.what;
  }
  // A long silence has no upper limit after which the retries end.
  WatchdogInput old = base;
  old.secondsSinceFrame = 100000;
  EXPECT_TRUE(WatchdogRetries(old));
}

TEST(Grades, SearchGradesByServerAndRights) {
  // enter and leave are the values expected when the last argument of SearchGrade is false and
  // true.
  struct Row {
    int type;
    bool config, search;
    uint32_t enter, leave;
  };
  // For types other than 8 the rights make no difference and the grade is 1. For type 8, the
  // configuration right alone gives 2, the search right alone gives 1, and both or neither give 0.
  // Leaving adds 0xF000 to a grade, so 2 becomes 0xF002, but 0 stays 0.
  const Row rows[] = {{1, false, false, 1, 0xF001}, {9, true, true, 1, 0xF001},  {0, true, false, 1, 0xF001},
                      {8, true, false, 2, 0xF002},  {8, false, true, 1, 0xF001}, {8, true, true, 0, 0},
                      {8, false, false, 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(SearchGrade(r.type, r.config, r.search, false), r.enter) << r.type << r.config << r.search;
    EXPECT_EQ(SearchGrade(r.type, r.config, r.search, true), r.leave) << r.type << r.config << r.search;
  }
}

TEST(Texts, ServerResultsLanguageFilesAndClock) {
  EXPECT_STREQ(ServerResultText(0).key, "zndvr_2");
  EXPECT_STREQ(ServerResultText(1).key, "zndvr_10");
  EXPECT_STREQ(ServerResultText(2).key, "zndvr_11");
  EXPECT_STREQ(ServerResultText(3).text, "Configuration was not applied to server. please retry again");
  EXPECT_STREQ(ServerResultText(4).text, "PLOX is Search now. please retry again");
  EXPECT_STREQ(ServerResultText(5).text, "Server is PTZ mode.");
  // The largest value is included because a narrowing to a signed number would turn it into -1 and
  // slip under a check for the upper end alone. Unknown results have a null key but an empty text,
  // so the text can be used without a null check.
  for (uintptr_t n : {uintptr_t{6}, uintptr_t{1000}, ~uintptr_t{0}}) {
    EXPECT_EQ(ServerResultText(n).key, nullptr);
    EXPECT_STREQ(ServerResultText(n).text, "");
  }

  // Two numbers each lead to the Portuguese and the Italian file, and a number without a file of
  // its own, or none at all, falls back to znclang.ini. The capital in "znclang_It.ini" matters
  // where file names are case-sensitive.
  const std::pair<const char*, const char*> langs[] = {
      {"0412", "znclang_kr.ini"}, {"0411", "znclang_jp.ini"}, {"0816", "znclang_pt.ini"},
      {"0416", "znclang_pt.ini"}, {"0810", "znclang_It.ini"}, {"0410", "znclang_It.ini"},
      {"0409", "znclang.ini"},    {"0804", "znclang.ini"},    {"", "znclang.ini"}};
  for (const auto& [id, file] : langs) EXPECT_EQ(LanguageFileName(id), file) << id;

  // The first argument decides before the second: QT58HN has its own viewer even with 5. For the
  // other name 5 and 6 choose one viewer, 0 and 3 the other.
  EXPECT_EQ(DefaultViewerPath("QT58HN", 5), "C:\\Program Files\\DVR\\QT58PV\\qt58pv.exe");
  EXPECT_EQ(DefaultViewerPath("DVR Client", 5), "C:\\Program Files\\DVR\\Backup Viewer\\Backup Viewer.exe");
  EXPECT_EQ(DefaultViewerPath("DVR Client", 6), "C:\\Program Files\\DVR\\Backup Viewer\\Backup Viewer.exe");
  EXPECT_EQ(DefaultViewerPath("DVR Client", 0), "C:\\Program Files\\DVR\\BackupViewer\\LXBackupView.exe");
  EXPECT_EQ(DefaultViewerPath("DVR Client", 3), "C:\\Program Files\\DVR\\BackupViewer\\LXBackupView.exe");

  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 0 must come out as 1999 and 01.
  t.tm_year = 99;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  // One-digit values show the padding with zeros, and the date has a space after each dot.
  EXPECT_EQ(DateText(t), "1999. 01. 05");
  EXPECT_EQ(TimeText(t), "07:03:09");
}

}  // namespace
