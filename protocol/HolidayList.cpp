/*
 * Turns a server's holiday list from file bytes into checked entries and back, and edits it in
 * memory. Load gathers the bytes and passes them to FromBytes, which keeps the first copy of each
 * valid entry; Save writes the bytes that ToBytes lays out. Add applies the same validity,
 * duplicate and size rules as a read, so the vector keeps them however it is filled. Entries stay
 * in file or insertion order, and callers address them by that position.
 */
#include "protocol/HolidayList.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unordered_set>

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"
#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"

namespace {

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A month outside 1 to 12 has 0 days, so the day test in Valid fails for it without a month check
// of its own.
int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

// One value per list line: kind, year, month and day as read (yearly and
// monthly entries carry their fixed year and month).
uint64_t KeyOf(const HolidayEntry& e) {
  // Each field has 16 bits of its own (day at 0, month at 16, year at 32, kind at 48), so
  // different entries cannot share a key.
  return (uint64_t{static_cast<uint8_t>(e.kind)} << 48) | (uint64_t{e.year} << 32) | (uint64_t{e.month} << 16) | e.day;
}

const char* KindName(int kind) {
  switch (kind) {
    case 0:
      return "date";
    case 1:
      return "yearly";
    case 2:
      return "monthly";
    default:
      return "unknown";
  }
}

}  // namespace

// Nothing is checked here: month 13 is stored as given and refused only by Valid, which Add calls.
HolidayEntry HolidayEntry::Date(int year, int month, int day) {
  return {HolidayKind::kDate, static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)};
}

// The year matches the one FromBytes forces on yearly entries, so built and read entries have the
// same fields.
HolidayEntry HolidayEntry::Yearly(int month, int day) {
  return {HolidayKind::kYearly, 2000, static_cast<uint16_t>(month), static_cast<uint16_t>(day)};
}

HolidayEntry HolidayEntry::Monthly(int day) { return {HolidayKind::kMonthly, 2000, 1, static_cast<uint16_t>(day)}; }

// The text is also the entry's identity: operator== compares it, so a change of format changes
// what Add takes for a duplicate.
std::string HolidayEntry::Text() const {
  char buf[48];
  switch (kind) {
    case HolidayKind::kYearly:
      std::snprintf(buf, sizeof buf, "Yearly %.2d-%.2d", month, day);
      break;
    case HolidayKind::kMonthly:
      std::snprintf(buf, sizeof buf, "Monthly %.2d", day);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2d", year, month, day);
      break;
  }
  return buf;
}

bool HolidayEntry::Valid() const {
  switch (kind) {
    case HolidayKind::kDate:
      return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
    case HolidayKind::kYearly:
      return day >= 1 && day <= DaysInMonth(2000, month);  // 2000 is a leap year: 02-29 exists
    case HolidayKind::kMonthly:
      return day >= 1 && day <= 31;
  }
  return false;
}

const char* HolidayList::FileName(int serverType) { return ModelFamilyOf(serverType).holidayList; }

HolidayList HolidayList::FromBytes(const uint8_t* data, size_t size, HolidayReadReport* report) {
  HolidayReadReport local;
  HolidayReadReport& rep = report ? *report : local;
  rep = HolidayReadReport();
  rep.found = true;
  HolidayList list;
  plat::RecordReader r(data, size);
  // An empty input is an empty list, not a truncated one; 1 to 3 bytes count as truncated.
  if (!r.Has(0, 4)) {
    if (size) DVR_LOG("holiday list: %zu bytes, no count", size);
    rep.truncated = size != 0;
    return list;
  }
  rep.announced = r.u32(0);
  // Whole entries only: 30 bytes give (30 - 4) / 8 = 3, and the 2 bytes left over are ignored.
  const size_t present = (size - 4) / kEntrySize;
  if (present < rep.announced) {
    rep.truncated = true;
    DVR_LOG("holiday list: %u entries announced, %zu present", rep.announced, present);
  }
  // The smaller number wins, so a count field that is too large cannot lead the loop past the
  // data.
  const size_t n = std::min<size_t>(rep.announced, present);
  std::unordered_set<uint64_t> seen;
  for (size_t i = 0; i < n; ++i) {
    const size_t off = 4 + i * kEntrySize;
    const int kind = r.u8(off);
    HolidayEntry e;
    e.year = r.u16(off + 2);
    e.month = r.u16(off + 4);
    e.day = r.u16(off + 6);
    // Tested as a number before the cast, so the enum holds only its three named values.
    if (kind > 2) {
      DVR_LOG("holiday list: entry %zu has kind %d", i, kind);
      ++rep.skipped;
      continue;
    }
    e.kind = static_cast<HolidayKind>(kind);
    // Yearly and monthly entries carry a fixed year (and month) in the file.
    if (e.kind != HolidayKind::kDate) e.year = 2000;
    // Must come before Valid and KeyOf: monthly entries for day 15 stored with months 7 and 0 both
    // become month 1, and the second is found to be a duplicate.
    if (e.kind == HolidayKind::kMonthly) e.month = 1;
    if (!e.Valid()) {
      DVR_LOG("holiday list: entry %zu (%s %d-%d-%d) is no real day", i, KindName(kind), r.u16(off + 2), r.u16(off + 4),
              e.day);
      ++rep.skipped;
      continue;
    }
    // Reached only when a further valid entry turns up, so a file of exactly kMaxEntries good
    // entries is not over the limit. The entry at i and all after it count as skipped, unread: n -
    // i of them.
    if (list.entries_.size() >= kMaxEntries) {
      DVR_LOG("holiday list: entries beyond %zu are left out", kMaxEntries);
      rep.skipped += n - i;
      rep.overLimit = true;
      break;
    }
    if (!seen.insert(KeyOf(e)).second) {
      DVR_LOG("holiday list: entry %zu (%s) is listed twice", i, e.Text().c_str());
      ++rep.skipped;
      continue;
    }
    list.entries_.push_back(e);
  }
  rep.read = list.entries_.size();
  return list;
}

std::vector<uint8_t> HolidayList::ToBytes() const {
  plat::RecordWriter w(4 + entries_.size() * kEntrySize);
  w.u32(0, static_cast<uint32_t>(entries_.size()));
  for (size_t i = 0; i < entries_.size(); ++i) {
    const size_t off = 4 + i * kEntrySize;
    const HolidayEntry& e = entries_[i];
    w.u8(off, static_cast<uint8_t>(e.kind))
        .u8(off + 1, 0)
        .u16(off + 2, e.year)
        .u16(off + 4, e.month)
        .u16(off + 6, e.day);
  }
  return w.take();
}

// The list and the report are reset first, so a failed load leaves no old entries and found stays
// false.
bool HolidayList::Load(const std::string& path, HolidayReadReport* report) {
  entries_.clear();
  HolidayReadReport local;
  HolidayReadReport& rep = report ? *report : local;
  rep = HolidayReadReport();
  std::ifstream in(plat::ResolveCaseInsensitive(path), std::ios::binary);
  if (!in) return false;
  // Room for twice the entries the list takes, so that duplicates and bad
  // entries among them do not hide good ones; a file longer still is cut.
  // Read in pieces: a list of a few entries costs a few bytes.
  const size_t limit = 4 + 2 * kMaxEntries * kEntrySize;
  std::vector<uint8_t> bytes;
  char piece[16384];
  // The loop tests gcount, not the stream, because the last short read sets the fail state yet
  // still delivers bytes; the read after it delivers none and ends the loop.
  while (bytes.size() < limit &&
         in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, limit - bytes.size()))).gcount() > 0)
    bytes.insert(bytes.end(), piece, piece + in.gcount());
  if (in.bad()) return false;
  const bool more = bytes.size() == limit && in.peek() != std::char_traits<char>::eof();
  *this = FromBytes(bytes.data(), bytes.size(), &rep);
  // FromBytes saw only the cut buffer. With 200000 entries announced and 131072 within the limit
  // it reports truncation, but here the limit made the cut, so the report changes to overLimit.
  if (more && rep.truncated) {
    DVR_LOG("holiday list %s: entries beyond %zu are left out", path.c_str(), 2 * kMaxEntries);
    rep.truncated = false;
    rep.overLimit = true;
  }
  return true;
}

bool HolidayList::Save(const std::string& path) const {
  const std::vector<uint8_t> bytes = ToBytes();
  return plat::ReplaceFileContents(plat::ResolveCaseInsensitive(path), bytes.data(), bytes.size());
}

bool HolidayList::Add(const HolidayEntry& entry) {
  if (!entry.Valid() || entries_.size() >= kMaxEntries) return false;
  if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) return false;
  entries_.push_back(entry);
  return true;
}

// Erases from the highest index down, so the lower ones still point at their entries. Without the
// unique step, {3, 3} would also remove the entry that moved into place 3.
void HolidayList::Remove(std::vector<size_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    if (*it < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
}

// Walks backwards so that an erase shifts only entries already looked at. Yearly and monthly
// entries recur and are kept.
size_t HolidayList::DropPast(std::time_t now) {
  size_t dropped = 0;
  for (size_t i = entries_.size(); i-- > 0;) {
    const HolidayEntry& e = entries_[i];
    if (e.kind != HolidayKind::kDate) continue;
    std::tm end{};
    // std::tm counts years from 1900 and months from 0: 2024-03-07 becomes 124, 2, 7.
    end.tm_year = e.year - 1900;
    end.tm_mon = e.month - 1;
    end.tm_mday = e.day;
    end.tm_hour = 23;
    end.tm_min = 59;
    end.tm_sec = 59;
    // Lets mktime work out whether daylight saving applies on that day.
    end.tm_isdst = -1;
    const std::time_t t = std::mktime(&end);
    // A date mktime cannot represent is kept, as is one whose last second is now.
    if (t != static_cast<std::time_t>(-1) && t < now) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      ++dropped;
    }
  }
  return dropped;
}

// Line i describes entry i, so a line's position can be passed to Remove.
std::vector<std::string> HolidayList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const HolidayEntry& e : entries_) lines.push_back(e.Text());
  return lines;
}
