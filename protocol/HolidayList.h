// The holiday list of a server's configuration (file index 1 of its
// ConfigFileSet): the days on which the schedules' holiday row applies.
//
// File layout (little-endian): u32 count, then per entry 8 bytes
//   +0 u8 kind (0 one-time date, 1 yearly, 2 monthly), +1 u8 0,
//   +2 u16 year (2000 for yearly and monthly), +4 u16 month (1 for monthly),
//   +6 u16 day.
// A read keeps every good entry and skips, with a log line, entries of an
// unknown kind, impossible dates, duplicates and what lies beyond the end of
// the file. The list takes at most kMaxEntries entries, far more than a real
// file holds; a file with more is cut there and the read report says so. A
// write always gives a well-formed file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

enum class HolidayKind : uint8_t { kDate = 0, kYearly = 1, kMonthly = 2 };

struct HolidayEntry {
  HolidayKind kind = HolidayKind::kDate;
  uint16_t year = 2000;
  uint16_t month = 1;
  uint16_t day = 1;

  static HolidayEntry Date(int year, int month, int day);
  static HolidayEntry Yearly(int month, int day);
  static HolidayEntry Monthly(int day);

  // The list line: "%.4d-%.2d-%.2d", "Yearly %.2d-%.2d" or "Monthly %.2d".
  std::string Text() const;
  // A real day: a date of the years 1 to 9999, a yearly day that exists in a
  // leap year (02-29 is one), a monthly day 1 to 31.
  bool Valid() const;
  bool operator==(const HolidayEntry& o) const { return Text() == o.Text(); }
};

// What a read met on the way.
struct HolidayReadReport {
  bool found = false;      // the file could be read
  uint32_t announced = 0;  // the count field
  size_t read = 0;         // entries kept
  size_t skipped = 0;      // bad kinds, impossible dates, duplicates, beyond the limit
  bool truncated = false;  // the file ended before the announced count
  bool overLimit = false;  // the file holds more than the list takes: the rest was left out
};

class HolidayList {
 public:
  static constexpr size_t kEntrySize = 8;
  // Every day of 179 years: no list made by hand comes near it.
  static constexpr size_t kMaxEntries = 65536;

  // "kwdvrholiday.lst" for server type 9, "znholiday.lst" for every other.
  static const char* FileName(int serverType);

  static HolidayList FromBytes(const uint8_t* data, size_t size, HolidayReadReport* report = nullptr);
  std::vector<uint8_t> ToBytes() const;
  // A missing or unreadable file gives an empty list and false.
  bool Load(const std::string& path, HolidayReadReport* report = nullptr);
  // Writes the whole file at once (atomic replace); false when it cannot.
  bool Save(const std::string& path) const;

  // Appends an entry; false when it is not valid, an identical line exists
  // already, or the list is full.
  bool Add(const HolidayEntry& entry);
  bool Full() const { return entries_.size() >= kMaxEntries; }
  // Removes the entries at the given indices (any order; out of range ones
  // are ignored).
  void Remove(std::vector<size_t> indices);
  void Clear() { entries_.clear(); }
  // Drops every one-time date whose day ended (23:59:59 local time) before
  // now; returns how many.
  size_t DropPast(std::time_t now);

  size_t Count() const { return entries_.size(); }
  const std::vector<HolidayEntry>& Entries() const { return entries_; }
  std::vector<std::string> Lines() const;

 private:
  std::vector<HolidayEntry> entries_;
};
