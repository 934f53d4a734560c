// The TROZ record page without its window: frame-rate ceilings, motion cells,
// hour boxes and alarm bits, and what the page shows of simulator records and
// writes back after an edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/core/troz/TrozRecordEnables.h"
#include "config/core/troz/TrozRecordForm.h"
#include "config/core/troz/TrozRecordRules.h"
#include "protocol/OptionNames.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

using trozrec::CellRect;

// Two independent limits are checked here: one from how many cameras of a group are active, one
// from picture size and camera count. TrozRecordForm.Ceiling is compared against the same numbers
// further down, such as 7 for three active cameras in one group.
TEST(TrozRecordRules, FrameRateCeilings) {
  struct GroupCase {
    int active;
    int base;
    int ceiling;
  };
  // The ceiling is not an equal share of the base rate: two active cameras get 10 each rather than
  // 15, and three get 7. The base 25 case gives 6, so the result follows the base rate instead of
  // coming from a table for 30. A group with no active camera keeps the full base rate.
  for (const GroupCase& c : {GroupCase{0, 30, 30}, GroupCase{1, 30, 30}, GroupCase{2, 30, 10}, GroupCase{3, 30, 7},
                             GroupCase{4, 30, 5}, GroupCase{3, 25, 6}}) {
    SCOPED_TRACE(std::to_string(c.active) + " active, base " + std::to_string(c.base));
    // Two groups of four: cameras 0, 2, 4, 6 share group 0.
    std::array<uint8_t, 16> active{};
    // Group membership alternates with the camera index, so stepping by two fills group 0. With
    // three active cameras this sets 0, 2 and 4 and leaves 6 inactive, which is what the check on
    // ceiling[6] relies on.
    for (int k = 0; k < c.active; ++k) active[static_cast<size_t>(2 * k)] = 1;
    // Camera 1 is the lone active member of group 1. Its ceiling must stay at the base rate
    // however full group 0 is, which shows that the groups are counted separately.
    active[1] = 1;
    const std::array<int, 16> ceiling = trozrec::GroupCeilings(2, 8, active, c.base);
    EXPECT_EQ(ceiling[0], c.ceiling);
    EXPECT_EQ(ceiling[6], c.ceiling) << "an inactive camera of the group too";
    EXPECT_EQ(ceiling[1], c.base) << "group 1 has one active camera";
  }
  // With a group count of zero there is no group to place a camera in, so the base rate has to
  // come back unchanged.
  EXPECT_EQ(trozrec::GroupCeilings(0, 0, {}, 30)[0], 30) << "no groups";

  struct SizeCase {
    int width, height;
    uint64_t cameras;
    int ceiling;
  };
  // At 16 cameras, halving the area doubles the ceiling: 704x464 gives 2, 704x232 gives 4, 352x232
  // gives 8. A size of 0x0 gets the same 8 as 352x232, and zero cameras get 30. The count of 2 to
  // the power 32 must give 1 or 0; cut to 32 bits it would become zero cameras and wrongly give
  // 30.
  for (const SizeCase& c :
       {SizeCase{704, 464, 16, 2}, SizeCase{704, 232, 16, 4}, SizeCase{352, 232, 16, 8}, SizeCase{352, 288, 16, 7},
        SizeCase{704, 288, 16, 3}, SizeCase{704, 576, 16, 1}, SizeCase{0, 0, 16, 8}, SizeCase{352, 232, 1, 30},
        SizeCase{704, 576, 1, 6}, SizeCase{352, 232, 0, 30}, SizeCase{352, 232, uint64_t{1} << 32, 1},
        SizeCase{704, 464, uint64_t{1} << 32, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " of " + std::to_string(c.cameras));
    // Height comes before width in this call, the reverse of the order in SizeCase. Both are
    // integers, so a swap would compile without complaint.
    EXPECT_EQ(trozrec::GetFpsCeiling(c.height, c.width, trozrec::kBudgetMode, c.cameras), c.ceiling);
  }
  // As the first argument goes 1, 2, 3 the budget goes 30, 15, 8. The last value is not 30 / 3, so
  // the argument is not a plain divisor.
  EXPECT_EQ(trozrec::GetFrameBudget(1, 30, 16), 30);
  EXPECT_EQ(trozrec::GetFrameBudget(2, 30, 16), 15);
  EXPECT_EQ(trozrec::GetFrameBudget(3, 30, 16), 8);
}

TEST(TrozRecordRules, MotionCells) {
  // Type 7 uses cells 29 wide and 46 high, ten to a row. Point (100, 100) is in column 100 / 29 =
  // 3 and row 100 / 46 = 2, so the cell is 2 * 10 + 3 = 23, and its rectangle starts at 87, 92.
  EXPECT_EQ(trozrec::CellAt(7, 100, 100), 23);
  EXPECT_EQ(trozrec::CellRectOf(7, 23), (CellRect{87, 92, 116, 138}));
  // Type 8 uses cells 36 wide and 76 high, eight to a row. Point (260, 200) is in column 7 and row
  // 2, giving 2 * 8 + 7 = 23, the last of its 24 cells.
  EXPECT_EQ(trozrec::CellAt(8, 260, 200), 23);
  EXPECT_EQ(trozrec::CellRectOf(8, 23), (CellRect{252, 152, 288, 228}));
  // The type 8 grid ends at 288 by 228, so 289 and 229 lie outside it. The negative x needs its
  // own check, because integer division of -1 by 36 gives 0 and would land in cell 0.
  for (auto [x, y] : {std::pair{289, 10}, std::pair{10, 229}, std::pair{-1, 0}})
    EXPECT_EQ(trozrec::CellAt(8, x, y), -1);
  // Type 3 covers 290 by 230 with an exclusive right edge: x = 290 is outside, while (289, 229) is
  // still the last cell, 49.
  EXPECT_EQ(trozrec::CellAt(3, 290, 0), -1);
  EXPECT_EQ(trozrec::CellAt(3, 289, 229), 49);

  struct Case {
    int type, cells;
  };
  for (const Case& c : {Case{3, 50}, Case{7, 50}, Case{8, 24}}) {
    SCOPED_TRACE(c.type);
    // The shift must be done in 64 bits, since 50 cells do not fit in a 32-bit integer.
    const uint64_t all = (uint64_t{1} << c.cells) - 1;
    // All 64 bits are set on purpose, more than any of these grids has cells. The list must stop
    // at the cell count, and turning it back into bits must give only the low ones.
    const std::vector<CellRect> rects = trozrec::AreaToRects(c.type, ~uint64_t{0});
    ASSERT_EQ(rects.size(), static_cast<size_t>(c.cells)) << "bits beyond the grid are no cells";
    EXPECT_EQ(rects[1], trozrec::CellRectOf(c.type, 1)) << "rising bit order";
    EXPECT_EQ(trozrec::RectsToArea(c.type, rects), all);
    EXPECT_EQ(trozrec::AreaToRects(c.type, 0).size(), 0u);
    // The cell that holds the top-left corner; a corner in no cell sets nothing.
    EXPECT_EQ(trozrec::RectsToArea(c.type, {CellRect{100, 100, 101, 101}}),
              uint64_t{1} << trozrec::CellAt(c.type, 100, 100));
    // x = 295 is past the right edge of both grid widths, 288 and 290, and x = -5 is before the
    // left edge. The second rectangle does overlap cell 0, yet sets nothing, because overlap does
    // not count.
    EXPECT_EQ(trozrec::RectsToArea(c.type, {CellRect{295, 10, 300, 20}, CellRect{-5, 0, 10, 10}}), 0u);
  }
}

TEST(TrozRecordRules, HourBoxes) {
  // Bit h of the word stands for hour h. The first value survives the round trip, while the second
  // loses its top byte because just 24 hours are kept.
  EXPECT_EQ(trozrec::WordFromHours(trozrec::HoursFromWord(0x00A5F00F)), 0x00A5F00Fu);
  EXPECT_EQ(trozrec::WordFromHours(trozrec::HoursFromWord(0xFF000001)), 1u) << "hours 0-23 only";
  // Box 2 starts at 53 + 2 * 30 = 113. It is drawn 31 wide, one more than the step of 30, so its
  // right edge of 144 runs one pixel into box 3.
  EXPECT_EQ(trozrec::HourBoxRect(2), (CellRect{113, 580, 144, 606}));
  // Hit testing uses the step of 30, not the drawn width, so neighbours do not compete for a
  // pixel: 82 is still box 0 and 83 is box 1. The strip ends before x = 53 + 24 * 30 = 773, and
  // rows 580 to 605 count as inside.
  for (auto [x, y, box] :
       {std::tuple{53, 580, 0}, std::tuple{82, 590, 0}, std::tuple{83, 590, 1}, std::tuple{772, 605, 23},
        std::tuple{773, 590, -1}, std::tuple{52, 590, -1}, std::tuple{60, 579, -1}, std::tuple{60, 606, -1}})
    EXPECT_EQ(trozrec::HourBoxAt(x, y), box) << x << "," << y;

  // Gives an x five pixels inside the hour's box, clear of its edges, so small moves such as +2 or
  // +3 stay in the same box.
  auto at = [](int hour) { return 53 + 30 * hour + 5; };
  std::array<uint8_t, 24> hours = trozrec::HoursFromWord(0x000010);  // hour 4 on
  // The same drag object serves every gesture below, so Release must clear its state before the
  // next Press. The last two arguments of Press and Move are whether the right button is down and
  // whether the strip is enabled.
  trozrec::HourDrag drag;
  // A drag from hour 2 to hour 6 switches each passed hour on, none off.
  EXPECT_EQ(drag.Press(hours, at(2), 590, true, true), 2);
  // Starts at the hour already pressed, so a move that has not left the first box is covered too.
  // Hour 4 was on beforehand and must stay on, since the drag sets hours instead of flipping them.
  for (int h = 2; h <= 6; ++h) drag.Move(hours, at(h), 590, true, true);
  drag.Move(hours, at(6) + 3, 590, true, true);
  drag.Release();
  // 0x7C is bits 2 to 6, the five hours the drag touched.
  EXPECT_EQ(trozrec::WordFromHours(hours), 0x00007Cu);
  // A click on an ON hour switches it off; a move inside the same box does not switch it back.
  EXPECT_EQ(drag.Press(hours, at(4), 590, true, true), 4);
  // -1 means the move changed no hour. Without that rule the slightest hand movement during a
  // click would undo the click.
  EXPECT_EQ(drag.Move(hours, at(4) + 2, 592, true, true), -1);
  drag.Release();
  EXPECT_EQ(hours[4], 0);
  // Disabled, outside the strip, or another button: nothing.
  EXPECT_EQ(drag.Press(hours, at(10), 590, true, false), -1);
  EXPECT_EQ(drag.Press(hours, at(10), 620, true, true), -1);
  EXPECT_EQ(drag.Press(hours, at(10), 590, false, true), -1);
  EXPECT_EQ(drag.Move(hours, at(11), 590, false, true), -1);
  EXPECT_FALSE(drag.Dragging());
  // 0x7C without bit 4 (0x10) is 0x6C, so none of the refused presses and moves after the click
  // altered an hour.
  EXPECT_EQ(trozrec::WordFromHours(hours), 0x00006Cu);
}

TEST(TrozRecordRules, AlarmBits) {
  // Choice n stands for the single bit n - 1, so 16 (bit 4) is choice 5. Bytes with several bits,
  // and 128, which lies past choice 7, give 0. The mapping therefore loses information: byte 3
  // becomes choice 0 and would be written back as 0.
  for (auto [byte, choice] : {std::pair{0u, 0}, std::pair{1u, 1}, std::pair{16u, 5}, std::pair{64u, 7},
                              std::pair{3u, 0}, std::pair{128u, 0}, std::pair{255u, 0}})
    EXPECT_EQ(trozrec::AlarmChoiceFromByte(byte), choice) << byte;
  for (auto [choice, byte] :
       {std::pair{0, 0}, std::pair{1, 1}, std::pair{5, 16}, std::pair{7, 64}, std::pair{8, 0}, std::pair{-1, 0}})
    EXPECT_EQ(trozrec::AlarmByteFromChoice(choice), byte) << choice;
}

// ---- the page's values over records ----

std::unique_ptr<TROZConfigRecord> SimRecord(int type, int cameras = 8, int disabled = 5) {
  // The defaults give eight cameras with camera 5 switched off. Tests that need every camera
  // active pass -1 as the disabled camera.
  simfiles::TrozRecordOptions o;
  o.cameras = cameras;
  o.disabledCamera = disabled;
  return simfiles::BuildTrozRecord(type, o);
}

// Save writes into the record it is handed, so the tests give it a copy and keep the original to
// compare against.
std::unique_ptr<TROZConfigRecord> Copy(const TROZConfigRecord& r) {
  return TROZConfigRecord::FromBytes(r.Type(), r.Data(), r.Size());
}

std::function<int(int)> ActiveOf(const TROZConfigRecord& r) {
  // The record is captured by reference, so it must outlive the returned function.
  return [&r](int i) { return r.Get(TrozField::CameraActive, i) != 0 ? 1 : 0; };
}

// Offsets at which two records of one type differ.
std::vector<int> Diff(const TROZConfigRecord& a, const TROZConfigRecord& b) {
  std::vector<int> out;
  // Stops at the shorter record, so a difference in length alone would not be reported.
  for (size_t i = 0; i < a.Size() && i < b.Size(); ++i)
    if (a.Data()[i] != b.Data()[i]) out.push_back(static_cast<int>(i));
  return out;
}

// Lists the bytes of one camera's entry in a field. Entries lie back to back, so for a width of 4
// and index 2 these are offset + 8 to offset + 11.
std::vector<int> Offsets(int type, TrozField field, int index) {
  const TrozFieldSpec s = TROZConfigRecord::Spec(type, field);
  std::vector<int> out;
  for (int i = 0; i < s.width; ++i) out.push_back(s.offset + index * s.width + i);
  return out;
}

// Load, save without an edit (nothing changes, rates above their ceilings
// and values the lists cannot show included), then each edit alone: only its
// bytes differ, and saving the result again changes nothing.
TEST(TrozRecordForm, AnEditChangesOnlyItsBytes) {
  // The field and camera name the bytes that the edit is allowed to change.
  struct Edit {
    const char* what;
    std::function<void(TrozRecordValues&)> edit;
    TrozField field;
    int camera;
  };
  for (int type : {3, 7, 8}) {
    SCOPED_TRACE(type);
    const std::unique_ptr<TROZConfigRecord> served = SimRecord(type);
    TrozRecordForm form;
    ASSERT_TRUE(form.Load(served.get(), type, ActiveOf(*served)));
    const std::unique_ptr<TROZConfigRecord> base = Copy(*served);
    // Values goes back exactly as Load produced it. From here on base stands in for the served
    // record, which the next check shows to be identical.
    ASSERT_TRUE(form.Save(form.Values(), base.get(), type));
    EXPECT_EQ(Diff(*served, *base), std::vector<int>{}) << "a save without an edit";

    std::vector<Edit> edits = {
        {"fps", [](TrozRecordValues& v) { v.rows[1].fps = "1"; }, TrozField::RecordRate, 1},
        {"audio", [](TrozRecordValues& v) { v.rows[0].audio = "OFF"; }, TrozField::AudioRecording, 0},
        {"sensor", [](TrozRecordValues& v) { v.rows[2].sensor = "ON"; }, TrozField::SensorRecording, 2},
        {"pre-alarm", [](TrozRecordValues& v) { v.cameras[3].preAlarm = 9; }, TrozField::PreAlarm, 3},
        {"a cell on",
         [](TrozRecordValues& v) {
           v.cameras[1].regionMode = 1;
           // The rectangle always comes from type 8's grid: cell 5 there starts at (180, 0). Only
           // that corner counts on saving, so in type 7's grid of 29-wide columns it selects cell
           // 180 / 29 = 6. The test needs some area change, not a particular cell.
           v.cameras[1].regions.push_back(trozrec::CellRectOf(8, 5));
         },
         TrozField::MotionArea, 1},
    };
    // Type 8 has no schedule to edit, so an alarm output choice takes its place.
    if (type == 8)
      edits.push_back(
          {"alarm 5", [](TrozRecordValues& v) { v.cameras[2].motionAlarm = 5; }, TrozField::MotionAlarmOutput, 2});
    else
      edits.push_back(
          {"an hour off", [](TrozRecordValues& v) { v.cameras[2].hours[13] = 0; }, TrozField::RecordSchedule, 2});
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.what);
      // A new copy of the loaded values for each edit, so edits do not pile up and every
      // difference belongs to one of them.
      TrozRecordValues shown = form.Values();
      e.edit(shown);
      const std::unique_ptr<TROZConfigRecord> saved = Copy(*base);
      ASSERT_TRUE(form.Save(shown, saved.get(), type));
      std::vector<int> diff = Diff(*base, *saved);
      const std::vector<int> field = Offsets(type, e.field, e.camera);
      // The area edit also switches the region mode, so for that edit alone the mode's bytes may
      // differ as well.
      const std::vector<int> mode = Offsets(type, TrozField::MotionRegionMode, e.camera);
      for (int d : diff)
        EXPECT_TRUE(std::count(field.begin(), field.end(), d) ||
                    (e.field == TrozField::MotionArea && std::count(mode.begin(), mode.end(), d)))
            << "offset " << d;
      // Without this check an edit that Save ignored would pass, since an empty difference has no
      // stray offsets.
      EXPECT_FALSE(diff.empty());
      const std::unique_ptr<TROZConfigRecord> again = Copy(*saved);
      ASSERT_TRUE(form.Save(shown, again.get(), type));
      EXPECT_TRUE(Diff(*saved, *again).empty());
    }
    // The values those edits wrote.
    TrozRecordValues shown = form.Values();
    shown.cameras[2].motionAlarm = 5;
    shown.cameras[2].hours[13] = 0;
    shown.cameras[1].regionMode = 1;
    // Replaces the list instead of adding to it, so cell 23 must be the sole region after the
    // reload. It is a valid cell in both the 50-cell and the 24-cell grid.
    shown.cameras[1].regions = {trozrec::CellRectOf(type, 23)};
    const std::unique_ptr<TROZConfigRecord> saved = Copy(*base);
    ASSERT_TRUE(form.Save(shown, saved.get(), type));
    if (type == 8) {
      // Choice 5 is stored as bit 4, which is 16.
      EXPECT_EQ(saved->Get(TrozField::MotionAlarmOutput, 2), 16u);
    } else {
      // Expects every hour but 13 to be on, that is 0x00FFDFFF, so it relies on the simulator's
      // record starting with a full schedule for this camera.
      EXPECT_EQ(saved->Get(TrozField::RecordSchedule, 2), 0x00FFFFFFu & ~(1u << 13));
    }
    EXPECT_EQ(saved->Get(TrozField::MotionRegionMode, 1), 1u);
    // A second form reads the saved bytes, so the regions it shows come from the stored bits and
    // not from values the first form still holds.
    TrozRecordForm reloaded;
    ASSERT_TRUE(reloaded.Load(saved.get(), type, ActiveOf(*saved)));
    EXPECT_EQ(reloaded.Values().cameras[1].regions, std::vector<CellRect>{trozrec::CellRectOf(type, 23)});
  }
}

TEST(TrozRecordForm, RowsOfTheList) {
  for (int type : {3, 7, 8}) {
    SCOPED_TRACE(type);
    const std::unique_ptr<TROZConfigRecord> r = SimRecord(type);
    TrozRecordForm form;
    ASSERT_TRUE(form.Load(r.get(), type, ActiveOf(*r)));
    const TrozRecordValues& v = form.Values();
    ASSERT_EQ(v.rows.size(), 8u);
    // The inactive camera shows no value anywhere.
    const TrozRecordRow& off = v.rows[5];
    for (const std::string& cell : {off.fps, off.resolution, off.audio, off.motion, off.sensor})
      EXPECT_EQ(cell, NoValueText);
    // For type 8 the schedule cell is an empty string, not the no-value text, even on an inactive
    // camera.
    EXPECT_EQ(off.schedule, type == 8 ? "" : NoValueText);
    // Audio only on cameras below the group count.
    const uint32_t groups = r->Get(TrozField::GroupCount);
    for (int i = 0; i < 8; ++i) {
      // Camera 5 is inactive and shows no value whatever the group count, so it would blur the
      // rule.
      if (i != 5) {
        EXPECT_EQ(v.rows[static_cast<size_t>(i)].audio == NoValueText, static_cast<uint32_t>(i) >= groups) << i;
      }
    }
    EXPECT_EQ(v.rows[0].channel, "1");
    EXPECT_EQ(v.rows[1].resolution, type == 8 ? "QUAD" : "640");
    // The row shows the stored rate of 15 cut to the camera's ceiling, so the expectation follows
    // the ceiling of each type.
    EXPECT_EQ(std::stoi(v.rows[0].fps), std::min(15, form.Ceiling(0)));
    if (type != 8) {
      EXPECT_EQ(v.rows[0].schedule, "ON");
    }
    EXPECT_EQ(v.quality, 1);
  }
}

TEST(TrozRecordForm, ValuesOutsideTheirListsAndBadCounts) {
  // Three active cameras in one NTSC group: a stored 15 shows as 7 and is
  // saved as read; so are the values the lists cannot show.
  std::unique_ptr<TROZConfigRecord> r = SimRecord(7, 3, -1);
  // One group of three puts all active cameras together, which gives the ceiling of 7 from the
  // group cases above.
  r->Set(TrozField::GroupCount, 0, 1);
  r->Set(TrozField::CamerasPerGroup, 0, 3);
  r->Set(TrozField::Resolution, 0, 4);
  r->Set(TrozField::AudioRecording, 0, 2);
  r->Set(TrozField::MotionRegionMode, 0, 5);
  r->Set(TrozField::SensorType, 0, 9);
  r->Set(TrozField::ImageQuality, 0, 7);
  r->Set(TrozField::MotionSensitivity, 0, 3);
  TrozRecordForm form;
  ASSERT_TRUE(form.Load(r.get(), 7, ActiveOf(*r)));
  const TrozRecordValues& v = form.Values();
  // Unlisted values surface in different ways: the rate is cut, list cells show the raw number as
  // text, the region mode falls back to 0, and the remaining choices become -1 for no selection.
  EXPECT_EQ(v.rows[0].fps, "7");
  EXPECT_EQ(v.rows[0].resolution, "4");
  EXPECT_EQ(v.rows[0].audio, "2");
  EXPECT_EQ(v.cameras[0].regionMode, 0);
  EXPECT_EQ(v.cameras[0].sensorType, -1);
  EXPECT_EQ(v.quality, -1);
  EXPECT_EQ(v.sensitivity, -1);
  const std::unique_ptr<TROZConfigRecord> saved = Copy(*r);
  ASSERT_TRUE(form.Save(v, saved.get(), 7));
  // The values were saved untouched, so Save must not take the displayed 7 for a user's choice and
  // overwrite the stored 15.
  EXPECT_EQ(saved->Get(TrozField::RecordRate, 0), 15u);
  EXPECT_EQ(saved->Get(TrozField::Resolution, 0), 4u);
  EXPECT_EQ(saved->Get(TrozField::AudioRecording, 0), 2u);
  EXPECT_EQ(saved->Get(TrozField::MotionRegionMode, 0), 5u) << "shown as Full";
  EXPECT_EQ(saved->Get(TrozField::SensorType, 0), 9u);
  EXPECT_EQ(saved->Get(TrozField::ImageQuality), 7u);
  EXPECT_EQ(saved->Get(TrozField::MotionSensitivity), 3u);

  // Type 8: codes 0 and 1 are resolution errors; a code past 7 has no size.
  std::unique_ptr<TROZConfigRecord> t8 = SimRecord(8, 16, -1);
  t8->Set(TrozField::Resolution, 2, 0);
  t8->Set(TrozField::Resolution, 3, 1);
  t8->Set(TrozField::Resolution, 4, 200);
  t8->Set(TrozField::MotionAlarmOutput, 1, 3);
  ASSERT_TRUE(form.Load(t8.get(), 8, ActiveOf(*t8)));
  EXPECT_EQ(form.ResolutionErrors(), (std::vector<int>{2, 3}));
  EXPECT_EQ(form.Values().cameras[4].width, 0);
  EXPECT_EQ(form.Values().rows[4].resolution, "200");
  // The form gives -1 for stored byte 3, although AlarmChoiceFromByte gives 0. That keeps an
  // unlisted combination apart from a stored 0.
  EXPECT_EQ(form.Values().cameras[1].motionAlarm, -1);
  EXPECT_EQ(form.Ceiling(0), 30);
  EXPECT_EQ(form.Ceiling(1), 8) << "352 x 232 of 16";
  // Index 16 is one past the last camera and gives 0 instead of reading beyond the list.
  EXPECT_EQ(form.Ceiling(16), 0);

  // A × B of 0 and past 32 bits.
  t8->Set(TrozField::GroupCount, 0, 0);
  // An empty camera list is still a valid load: it succeeds and clears the rows left from the
  // previous one.
  ASSERT_TRUE(form.Load(t8.get(), 8, ActiveOf(*t8)));
  EXPECT_TRUE(form.Values().rows.empty());
  // The product of the two counts needs 64 bits. Cut to 32 bits it would be 1 and the page would
  // show one row; the correct huge count is limited to 16 rows.
  t8->Set(TrozField::GroupCount, 0, 0xFFFFFFFF);
  t8->Set(TrozField::CamerasPerGroup, 0, 0xFFFFFFFF);
  ASSERT_TRUE(form.Load(t8.get(), 8, ActiveOf(*t8)));
  EXPECT_EQ(form.Values().rows.size(), 16u);
  EXPECT_EQ(form.Ceiling(0), 30);
  EXPECT_GE(form.Ceiling(1), 0);

  // No record of the server's type: nothing shown, nothing written.
  EXPECT_FALSE(form.Load(r.get(), 3, ActiveOf(*r)));
  EXPECT_FALSE(form.Save(form.Values(), saved.get(), 3));
}

namespace enables {

using namespace trozrec;

// Controls that are switched together are kept as one group, so a scenario can name its expected
// groups instead of single ids.
const std::vector<int> kMotion = {kIdMotionGroup, kIdRegionLabel,         kIdRegion,        kIdSensitivityLabel,
                                  kIdSensitivity, kIdMotionDurationLabel, kIdMotionDuration};
const std::vector<int> kSensor = {kIdSensorTypeLabel, kIdSensorType, kIdSensorDurationLabel, kIdSensorDuration,
                                  kIdSensorGroup};
const std::vector<int> kAlarm3 = {kIdAlarmLabel, kIdAlarm};
const std::vector<int> kPre = {kIdPreAlarm, kIdPreAlarmLabel};
const std::vector<int> kMotionOut = {kIdMotionAlarmLabel, kIdMotionAlarm};
const std::vector<int> kSensorOut = {kIdSensorAlarmLabel, kIdSensorAlarm};
const std::vector<int> kEmail = {kIdEmail, kIdEmailLabel};
const std::vector<int> kSchedule = {kIdScheduleGroup, kIdRuler};
const std::vector<int> kReset = {kIdReset};

// Sorts the merged ids because the result is compared with EnabledIds element by element, so order
// matters.
std::vector<int> Ids(std::initializer_list<std::vector<int>> groups) {
  std::vector<int> out;
  for (const auto& g : groups) out.insert(out.end(), g.begin(), g.end());
  std::sort(out.begin(), out.end());
  return out;
}

// One step: a click on a row, or a choice in its Motion or Sensor cell.
struct Step {
  // The kind decides which fields count: a click uses all of them, a motion or sensor choice
  // ignores the schedule, and a region choice reads the region mode alone.
  enum Kind { kClick, kMotion, kSensor, kRegion } kind;
  int camera;
  bool motion, sensor, schedule;
  int regionMode;
};

// The email flag goes to the constructor, while enabled and schedule are the state expected after
// the last step.
struct Scenario {
  const char* name;
  int type;
  bool email;
  std::vector<Step> steps;
  std::vector<int> enabled;
  bool schedule;
};

TEST(TrozRecordRules, EnabledControls) {
  using S = Step;
  // Some rules show only by comparing entries: type 7 gives camera index 8 no pre-alarm or alarm
  // outputs, though indexes 0 and 2 get them. Reset appears in Area mode, and type 8 keeps the
  // schedule off even when the click passes true.
  const std::vector<Scenario> scenarios = {
      {"created", 7, true, {}, {}, false},
      {"type 3 motion",
       3,
       true,
       {{S::kClick, 0, true, false, true, 0}},
       Ids({kMotion, kAlarm3, kPre, kSchedule}),
       true},
      {"type 3 sensor, schedule off",
       3,
       true,
       {{S::kClick, 1, false, true, false, 0}},
       Ids({kSensor, kAlarm3, kPre}),
       false},
      {"type 3 Area", 3, true, {{S::kClick, 0, true, false, false, 1}}, Ids({kMotion, kReset, kAlarm3, kPre}), false},
      {"type 3 motion chosen off",
       3,
       true,
       {{S::kClick, 0, true, false, true, 0}, {S::kMotion, 0, false, false, false, 0}},
       Ids({kSchedule}),
       true},
      // Motion ON, Sensor OFF: e-mail follows motion or sensor.
      {"type 7 motion only",
       7,
       true,
       {{S::kClick, 0, true, false, true, 0}},
       Ids({kMotion, kPre, kMotionOut, kEmail, kSchedule}),
       true},
      {"type 7 camera 9", 7, true, {{S::kClick, 8, true, true, false, 0}}, Ids({kMotion, kSensor, kEmail}), false},
      {"type 7 camera 9, motion chosen again",
       7,
       true,
       {{S::kClick, 8, true, false, false, 0}, {S::kMotion, 8, true, false, false, 0}},
       Ids({kMotion, kEmail}),
       false},
      {"type 7 sensor chosen on",
       7,
       true,
       {{S::kClick, 2, false, false, true, 0}, {S::kSensor, 2, false, true, false, 0}},
       Ids({kSensor, kPre, kSensorOut, kEmail, kSchedule}),
       true},
      {"type 7 sensor chosen off",
       7,
       true,
       {{S::kClick, 2, true, true, false, 0}, {S::kSensor, 2, true, false, false, 0}},
       Ids({kMotion, kPre, kMotionOut, kEmail}),
       false},
      {"type 7 both off",
       7,
       true,
       {{S::kClick, 2, true, true, false, 0},
        {S::kSensor, 2, true, false, false, 0},
        {S::kMotion, 2, false, false, false, 0}},
       {},
       false},
      {"type 8 no schedule",
       8,
       true,
       {{S::kClick, 0, true, false, true, 0}},
       Ids({kMotion, kPre, kMotionOut, kEmail}),
       false},
      {"type 8 without e-mail",
       8,
       false,
       {{S::kClick, 0, true, true, true, 0}},
       Ids({kMotion, kSensor, kPre, kMotionOut, kSensorOut}),
       false},
      {"Area then Full",
       7,
       true,
       {{S::kClick, 0, true, false, false, 1}, {S::kRegion, 0, true, false, false, 0}},
       Ids({kMotion, kPre, kMotionOut, kEmail}),
       false},
      {"Full then Area",
       7,
       true,
       {{S::kClick, 0, true, false, false, 0}, {S::kRegion, 0, true, false, false, 1}},
       Ids({kMotion, kReset, kPre, kMotionOut, kEmail}),
       false},
  };
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    // Each scenario starts from a new object, while its steps build on one another, as a choice
    // after a click does on the page.
    RecordEnables e(sc.type, sc.email);
    for (const Step& s : sc.steps) {
      switch (s.kind) {
        case Step::kClick:
          e.Click(s.camera, s.motion, s.sensor, s.schedule, s.regionMode);
          break;
        case Step::kMotion:
          e.ChooseMotion(s.camera, s.motion, s.sensor, s.regionMode);
          break;
        case Step::kSensor:
          // The sensor flag comes before the motion flag here, the reverse of ChooseMotion. Both
          // are bool, so the compiler would not catch a swap.
          e.ChooseSensor(s.camera, s.sensor, s.motion);
          break;
        case Step::kRegion:
          // Takes no camera or motion flag, so the other controls must stay as the earlier click
          // left them.
          e.ChooseRegionMode(s.regionMode);
          break;
      }
    }
    EXPECT_EQ(e.EnabledIds(), sc.enabled);
    EXPECT_EQ(e.Schedule(), sc.schedule);
    // Only controls the type has are ever switched.
    const std::vector<int> switched = e.SwitchedIds();
    // An enabled id missing from the switched list would be one the page does not control for this
    // type.
    for (int id : e.EnabledIds()) EXPECT_NE(std::find(switched.begin(), switched.end(), id), switched.end()) << id;
    EXPECT_EQ(std::count(switched.begin(), switched.end(), kIdAlarm), sc.type == 3 ? 1 : 0);
    // E-mail counts as switched for types 7 and 8 even when the flag is false, so the control is
    // actively turned off instead of being left as it was. Comparing with exactly 1 also rules out
    // duplicates.
    EXPECT_EQ(std::count(switched.begin(), switched.end(), kIdEmail), sc.type == 3 ? 0 : 1);
  }
}

}  // namespace enables
}  // namespace
