// The master volume on a fake mixer: the panel's levels against the
// control's values, bounds, the mute switch and change notices.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/video/audio/AudioTestSupport.h"
#include "video/audio/AudioMgr.h"
#include "video/audio/MasterVolume.h"

namespace {

using audiotest::FakeMixer;

// Every expected value equals level x (maximum - minimum) / 10, cut to a whole number, and it is
// sent only if it lies within the bounds. For 0..65536 and level 3 that is 19660.8, so 19660 is
// set.
TEST(MasterVolume, LevelsMapToTheControlsRangeAndOutOfBoundsValuesAreIgnored) {
  struct Case {
    long min, max;
    int level;
    std::vector<long> sets;  // what reaches the control
  } cases[] = {
      {0, 100, 10, {100}},     // maximum - minimum
      {0, 100, 0, {0}},        //
      {0, 100, 7, {70}},       //
      {0, 65536, 3, {19660}},  // truncated
      {0, 87, 5, {43}},        //
      {10, 110, 0, {}},        // 0 lies below the minimum: ignored
      {10, 110, 10, {100}},    // the difference, not the maximum
      {0, 100, 11, {}},        // above the maximum
      {0, 100, -1, {}},        // below the minimum
      {0, 100, INT_MAX, {}},   // far above, no overflow
      {-100, 0, 5, {}},        // 50 lies above the maximum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " level " << c.level);
    // The mixer is handed over to the manager, so this state, which the fake shares, is the test's
    // remaining view of it.
    FakeMixer::State s;
    s.min = c.min;
    s.max = c.max;
    CAudioMgr mgr;
    ASSERT_TRUE(mgr.OpenMasterVolume(std::make_unique<FakeMixer>(s)));
    mgr.SetMasterVolume(c.level);
    EXPECT_EQ(s.sets, c.sets);
  }
}

TEST(MasterVolume, ReadsTheLevelBackAndReportsZeroWhenTheControlCannotBeRead) {
  FakeMixer::State s;
  s.max = 87;
  CAudioMgr mgr;
  ASSERT_TRUE(mgr.OpenMasterVolume(std::make_unique<FakeMixer>(s)));
  struct Case {
    long value;
    // Reading truncates as well: 43 x 10 / 87 = 4.94 gives 4, and 44 gives 5. Level 5, which is
    // written as 43 on this range, therefore reads back as 4.
    int level;
  } cases[] = {{0, 0}, {87, 10}, {43, 4}, {44, 5}, {8, 0}, {9, 1}};
  for (const Case& c : cases) {
    // Changed after opening, so the level has to come from the control at each call and not from a
    // stored copy.
    s.value = c.value;
    EXPECT_EQ(mgr.GetMasterVolume(), c.level) << c.value;
  }
  s.readable = false;
  // The control object reports failure as -1, which the manager turns into 0 for the panel.
  EXPECT_EQ(mgr.MasterVolume()->GetVolume(), -1);
  EXPECT_EQ(mgr.GetMasterVolume(), 0);
}

TEST(MasterVolume, OpeningSwitchesTheLineOnAndAMissingControlMakesItUnavailable) {
  {
    FakeMixer::State s;
    CAudioMgr mgr;
    EXPECT_TRUE(mgr.OpenMasterVolume(std::make_unique<FakeMixer>(s)));
    EXPECT_TRUE(s.switchOn);
    EXPECT_EQ(mgr.MasterVolume()->GetMinimum(), 0);
    EXPECT_EQ(mgr.MasterVolume()->GetMaximum(), 100);
    EXPECT_EQ(mgr.MasterVolume()->GetSteps(), 100);
    mgr.MasterVolume()->Disable();
    EXPECT_FALSE(s.switchOn);
  }
  // Three ways for opening to fail. In the last one minimum and maximum are equal, which leaves no
  // steps to map levels onto.
  struct Case {
    const char* name;
    bool opens, hasVolume;
    long min, max;
  } cases[] = {
      {"no mixer", false, true, 0, 100},
      {"no volume control", true, false, 0, 100},
      {"empty range", true, true, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMixer::State s;
    s.opens = c.opens;
    s.hasVolume = c.hasVolume;
    s.min = c.min;
    s.max = c.max;
    CAudioMgr mgr;
    EXPECT_FALSE(mgr.OpenMasterVolume(std::make_unique<FakeMixer>(s)));
    EXPECT_FALSE(s.switchOn);
    CMasterVolume* v = mgr.MasterVolume();
    // The object exists even after a failed opening, so callers ask IsAvailable() instead of
    // testing for null.
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->IsAvailable());
    EXPECT_EQ(v->GetMinimum(), -1);
    EXPECT_EQ(v->GetMaximum(), -1);
    EXPECT_EQ(v->GetVolume(), -1);
    mgr.SetMasterVolume(5);
    EXPECT_TRUE(s.sets.empty());
    EXPECT_EQ(mgr.GetMasterVolume(), 0);
  }
}

TEST(MasterVolume, AChangeOfTheControlCallsTheCallbackWithTheNewValue) {
  FakeMixer::State s;
  CMasterVolume v(std::make_unique<FakeMixer>(s));
  std::vector<int> seen;
  // The callback captures nothing and gets its vector through the context pointer.
  v.SetCallback([](int value, void* ctx) { static_cast<std::vector<int>*>(ctx)->push_back(value); }, &seen);
  ASSERT_TRUE(s.onChange);
  s.value = 55;
  s.onChange();
  s.readable = false;  // an unreadable value calls nothing
  s.onChange();
  // Exactly one entry: the second notice, with the value unreadable, must add neither -1 nor a
  // repeated 55.
  EXPECT_EQ(seen, std::vector<int>{55});
}

}  // namespace
