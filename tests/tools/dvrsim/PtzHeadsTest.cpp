// The simulator's pan/tilt/zoom heads on a clock of the test's own: moving
// while held and at the limits, presets, the auto-run, the preset tour and
// the SVR_PTZ_INFO records that report them; and the head drawn into the
// camera's picture.
#include <gtest/gtest.h>

#include "platform/ByteIO.h"
#include "protocol/PtzCommands.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/PtzModule.h"
#include "tools/framegen/TestPicture.h"

using dvrsim::PtzHeads;

namespace {

struct Info {
  int dwell, tour, bits;
};
// Unpacks the fields the tests compare: dwell at byte 1, the tour's preset index at byte 3 and the
// function bits as a u16 at byte 4.
Info Read(const std::vector<uint8_t>& rec) {
  EXPECT_EQ(rec.size(), svr::kPtzInfoLen);
  EXPECT_EQ(rec[0], SVR_PTZ_INFO);
  return {rec[1], rec[3], plat::GetU16(&rec[4])};
}

TEST(PtzHeads, MovesWhileHeldAtItsSpeedAndStopsAtTheLimits) {
  PtzHeads h;
  ASSERT_TRUE(h.Command(0, PTZ_PAN_RIGHT, 12, 1000));
  // Positions follow from the time passed in, with no real waiting: speed 12 for 1 s gives 12, and
  // by the stop at 2500 it is 12 x 1.5 = 18.
  EXPECT_NEAR(h.At(0, 2000).at.pan, 12, 1e-9);
  EXPECT_EQ(h.At(0, 2000).moving, PTZ_PAN_RIGHT);
  ASSERT_TRUE(h.Command(0, PTZ_STOP, 0, 2500));
  EXPECT_NEAR(h.At(0, 9000).at.pan, 18, 1e-9) << "stopped where the stop found it";
  EXPECT_EQ(h.At(0, 9000).moving, 0);
  EXPECT_EQ(h.At(1, 9000).at.pan, 0) << "other cameras stay";

  h.Command(0, PTZ_TILT_DOWN, 80, 10000);
  // Ten seconds at 80 would reach -800, so the limit of -90 holds.
  EXPECT_EQ(h.At(0, 20000).at.tilt, -90);
  h.Command(0, PTZ_ZOOM_IN, 20, 20000);  // 2.0x a second
  // Zoom starts at 1, so one second at 2.0 gives 3.0. After ten seconds it would be 21, but it
  // stops at 10.
  EXPECT_NEAR(h.At(0, 21000).at.zoom, 3.0, 1e-9);
  EXPECT_EQ(h.At(0, 30000).at.zoom, 10);
  h.Command(0, PTZ_PAN_LEFT, 0, 30000);  // speed 0 still moves, slowly
  // Pan was left at 18 and falls to 16 in two seconds, so speed 0 moves by 1 a second.
  EXPECT_NEAR(h.At(0, 32000).at.pan, 16, 1e-9);
  // An unknown command code is refused, and so are cameras on either side of 0 to 15.
  EXPECT_FALSE(h.Command(0, 99, 0, 0));
  EXPECT_FALSE(h.Command(16, PTZ_STOP, 0, 0));
  EXPECT_FALSE(h.Command(-1, PTZ_STOP, 0, 0));
}

TEST(PtzHeads, PresetsAndTheirLimits) {
  PtzHeads h;
  h.Command(2, PTZ_PAN_LEFT, 30, 0);
  h.Command(2, PTZ_STOP, 0, 1000);
  ASSERT_TRUE(h.Command(2, PTZ_SET_PRESET, 1, 1000));
  h.Command(2, PTZ_TILT_UP, 10, 1000);
  h.Command(2, PTZ_STOP, 0, 2000);
  // Preset 1 was stored at pan -30, tilt 0, and the head then tilted up to 10. The recall is read
  // at the very time of the command, so the head jumps there without travelling.
  ASSERT_TRUE(h.Command(2, PTZ_MOVE_PRESET, 1, 3000));
  EXPECT_NEAR(h.At(2, 3000).at.pan, -30, 1e-9);
  EXPECT_NEAR(h.At(2, 3000).at.tilt, 0, 1e-9);
  // Presets are numbered from 1 in commands but from 0 in the state, so preset 1 is entry 0.
  // Numbers 0 and 13 fall outside the twelve.
  EXPECT_TRUE(h.At(2, 3000).presetSet[0]);
  h.Command(2, PTZ_CLEAR_PRESET, 1, 3000);
  EXPECT_FALSE(h.At(2, 3000).presetSet[0]);
  EXPECT_FALSE(h.Command(2, PTZ_SET_PRESET, 0, 3000));
  EXPECT_FALSE(h.Command(2, PTZ_SET_PRESET, 13, 3000));
}

TEST(PtzHeads, TourVisitsTheSetPresetsAndReportsThem) {
  PtzHeads h(2);
  int64_t t = 0;
  // Each round pans right by 10 before storing, so presets 2, 5 and 9 lie at 10, 20 and 30 and the
  // pan tells which one the tour is at.
  for (int preset : {2, 5, 9}) {
    h.Command(0, PTZ_PAN_RIGHT, 10, t);
    t += 1000;
    h.Command(0, PTZ_STOP, 0, t);
    h.Command(0, PTZ_SET_PRESET, static_cast<uint8_t>(preset), t);
  }
  // INT64_MAX means that no step is due on any head.
  EXPECT_EQ(h.NextTourStepMs(), INT64_MAX);
  h.Command(0, PTZ_PRESET_TOUR, 1, 5000);
  Info i = Read(h.InfoRecord(0, 5000));
  EXPECT_EQ(i.dwell, 2);
  EXPECT_EQ(i.tour, 1) << "preset 2 is index 1";
  EXPECT_EQ(i.bits, kPtzBitTour);
  EXPECT_NEAR(h.At(0, 5000).at.pan, 10, 1e-9);
  // The tour enters its first preset at once, and the dwell of 2 s runs from there: 5000 + 2000.
  // AdvanceTours does nothing at 6999, and at 7000 returns the cameras that moved on.
  EXPECT_EQ(h.NextTourStepMs(), 7000);
  EXPECT_TRUE(h.AdvanceTours(6999).empty());
  EXPECT_EQ(h.AdvanceTours(7000), std::vector<int>{0});
  EXPECT_EQ(Read(h.InfoRecord(0, 7000)).tour, 4);
  EXPECT_NEAR(h.At(0, 7000).at.pan, 20, 1e-9);
  h.AdvanceTours(9000);
  h.AdvanceTours(11000);
  EXPECT_EQ(Read(h.InfoRecord(0, 11000)).tour, 1) << "round again";
  // A late step catches up and reports once.
  EXPECT_EQ(h.AdvanceTours(17000), std::vector<int>{0});
  // The steps due at 13000, 15000 and 17000 were all taken in that one call. The next is counted
  // from the schedule, 17000 + 2000, so a late caller does not shift the tour.
  EXPECT_EQ(h.NextTourStepMs(), 19000);
  // A move ends the tour.
  h.Command(0, PTZ_TILT_UP, 5, 17000);
  i = Read(h.InfoRecord(0, 17000));
  EXPECT_EQ(i.tour, kPtzNoTourPreset);
  EXPECT_EQ(i.bits, 0);
  EXPECT_EQ(h.NextTourStepMs(), INT64_MAX);
}

TEST(PtzHeads, TourWithoutPresetsStepsThroughAllTwelve) {
  PtzHeads h(1);
  h.Command(3, PTZ_PRESET_TOUR, 1, 0);
  EXPECT_EQ(h.At(3, 0).tourPreset, 0);
  // With a dwell of 1 s, twelve steps from index 0 pass 11 and wrap to 0; the thirteenth gives
  // index 1.
  for (int t = 1; t <= 12; ++t) h.AdvanceTours(t * 1000);
  EXPECT_EQ(h.At(3, 12000).tourPreset, 0);
  h.AdvanceTours(13000);
  EXPECT_EQ(h.At(3, 13000).tourPreset, 1);
  h.Command(3, PTZ_PRESET_TOUR, 0, 13500);
  EXPECT_FALSE(h.At(3, 13500).tour);
}

TEST(PtzHeads, FunctionsAndTheAutoRunInTheReport) {
  PtzHeads h;
  h.Command(1, PTZ_LIGHT, 1, 0);
  h.Command(1, PTZ_WIPER, 1, 0);
  h.Command(1, PTZ_EXTRA, 1, 0);
  h.Command(1, PTZ_AUTO_RUN, 1, 0);
  EXPECT_EQ(Read(h.InfoRecord(1, 0)).bits, kPtzBitExtra | kPtzBitLight | kPtzBitWiper | kPtzBitAutoRun);
  // The auto-run pans right, round and round.
  EXPECT_NEAR(h.At(1, 3000).at.pan, 30, 1e-9);
  // At 10 a second, 20 s makes 200, which wraps to 200 - 360 = -160. A held pan stops at a limit
  // instead.
  EXPECT_NEAR(h.At(1, 20000).at.pan, -160, 1e-9);
  // Switching the light off clears its bit alone, and the move then clears the auto-run's, which
  // leaves extra and wiper.
  h.Command(1, PTZ_LIGHT, 0, 20000);
  h.Command(1, PTZ_PAN_LEFT, 10, 20000);
  EXPECT_EQ(Read(h.InfoRecord(1, 20000)).bits, kPtzBitExtra | kPtzBitWiper) << "a move ends the auto-run";
}

TEST(PtzHeads, PictureShowsWhereTheHeadPoints) {
  SYSTEMTIME t{};
  t.wHour = 12;
  framegen::HeadPosition home;
  home.shown = true;
  framegen::HeadPosition right = home;
  right.pan = 12;
  const auto plain = framegen::DrawTestPicture(0, 352, 240, t, 0);
  const auto atHome = framegen::DrawTestPicture(0, 352, 240, t, 0, home);
  const auto turned = framegen::DrawTestPicture(0, 352, 240, t, 0, right);
  EXPECT_NE(plain.bgr, atHome.bgr);
  EXPECT_NE(atHome.bgr, turned.bgr);
  // The pan marker on the top scale sits right of the middle.
  auto markerX = [](const framegen::Picture& p) {
    // Finds the leftmost pixel of row 1 with the marker's colour, stored as blue 0, green 220, red
    // 255; -1 if there is none.
    for (int x = 0; x < p.width; ++x)
      if (p.Row(1)[3 * x] == 0 && p.Row(1)[3 * x + 1] == 220 && p.Row(1)[3 * x + 2] == 255) return x;
    return -1;
  };
  EXPECT_LT(markerX(atHome), markerX(turned));
  // Needed beside the comparison above, which a missing home marker (-1) would also satisfy.
  EXPECT_GT(markerX(atHome), 0);
  // Far outside the limits and in a tiny picture nothing breaks.
  framegen::HeadPosition wild = home;
  wild.pan = 100000;
  wild.tilt = -100000;
  wild.zoom = 0;
  EXPECT_EQ(framegen::DrawTestPicture(1, 8, 6, t, 0, wild).bgr.size(), 8u * 6 * 3);
}

}  // namespace
