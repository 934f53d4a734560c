// The simulator's recordings: a deterministic plan of what each camera
// recorded, minute by minute, on the last seven days before a given "today",
// and the frames inside each recorded minute. The same seed and today always
// give the same plan, so tests can name what they expect; the demo uses the
// real date. docs/simulator-files.md describes the plan.
//
//   recplan::RecordingPlan plan({.seed = 1, .today = {2026, 3, 15}, .cameras = 16});
//   uint8_t s = plan.Status({2026, 3, 14}, 0, 13 * 60 + 5);   // why camera 0 recorded 13:05
//
// Every enabled camera records without a gap from 12:00 to 14:00 (the "core
// hours") on every planned day; elsewhere the plan varies by day and camera.
// Thread-safe once built (read only).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace recplan {

struct Date {
  int year = 2000, month = 1, day = 1;
  bool operator==(const Date& o) const { return year == o.year && month == o.month && day == o.day; }
  bool operator!=(const Date& o) const { return !(*this == o); }
};
// The day before / after (proleptic Gregorian).
Date PreviousDay(Date d);
Date NextDay(Date d);
// The local date of the machine's clock.
Date Today();

// Status bits of a recorded minute (a record status).
enum StatusBits : uint8_t { kAudio = 1, kSensor = 2, kMotion = 4, kPreAlarm = 8, kNormal = 16 };

struct PlanOptions {
  uint32_t seed = 1;
  Date today;                   // the plan covers the kDays days up to and including this one
  int cameras = 4;              // cameras 0 .. cameras - 1 record
  int disabledCamera = -1;      // this camera records nothing (-1: none)
  uint32_t audioCameras = 0x3;  // bit c: camera c records sound with some of its minutes
};

class RecordingPlan {
 public:
  static constexpr int kDays = 7;
  static constexpr int kCameras = 16;
  static constexpr int kMinutes = 1440;
  // A recorded minute holds a frame every kFrameMs of every camera that
  // recorded it, the first at second 0.
  static constexpr int kFrameMs = 500;
  static constexpr int64_t kDayMs = 86400000;
  static constexpr int kCoreStart = 12 * 60, kCoreEnd = 14 * 60;  // minutes, end excluded

  explicit RecordingPlan(const PlanOptions& options);

  const PlanOptions& Options() const { return m_options; }
  // The planned days, oldest first (today last).
  std::vector<Date> Days() const;
  bool Covers(Date d) const;
  // Bit d - 1 for each day d of the month with any recording.
  uint32_t MonthMask(int year, int month) const;
  // Why a camera recorded a minute (StatusBits), 0 for nothing, and 0 for a
  // day, camera or minute outside the plan.
  uint8_t Status(Date d, int camera, int minute) const;
  // The cameras a day map carries: every planned camera but the disabled one.
  uint32_t CameraMask() const;

  // ---- frames, in milliseconds of the day ----
  // The first frame time at or after ms (the last at or before ms) of any
  // camera of the mask on that day; -1 when there is none.
  int64_t FrameAtOrAfter(Date d, uint32_t mask, int64_t ms) const;
  int64_t FrameAtOrBefore(Date d, uint32_t mask, int64_t ms) const;
  // The cameras of the mask that have a frame at ms.
  uint32_t CamerasAt(Date d, uint32_t mask, int64_t ms) const;

 private:
  int DayIndex(Date d) const;  // 0 oldest .. kDays - 1 today; -1 outside
  void PlanCamera(int day, int camera);
  uint8_t& At(int day, int camera, int minute) {
    return m_status[(static_cast<size_t>(day) * kCameras + camera) * kMinutes + minute];
  }
  uint8_t AtConst(int day, int camera, int minute) const {
    return m_status[(static_cast<size_t>(day) * kCameras + camera) * kMinutes + minute];
  }

  PlanOptions m_options;
  std::array<Date, kDays> m_days;
  std::vector<uint8_t> m_status;  // day-major, then camera, then minute
};

}  // namespace recplan
