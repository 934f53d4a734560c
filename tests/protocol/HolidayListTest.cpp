// The holiday list file: layout, edits, the end of past dates and bad files.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "protocol/HolidayList.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

// One entry as the file holds it.
std::vector<uint8_t> Entry(uint8_t kind, uint16_t year, uint16_t month, uint16_t day) {
  // Eight bytes: the kind, a zero, then year, month and day as 16-bit values with the low byte
  // first, so 2031 (0x07EF) becomes EF 07. Nothing is checked, which lets the tests build
  // impossible days.
  return {kind,
          0,
          static_cast<uint8_t>(year & 0xFF),
          static_cast<uint8_t>(year >> 8),
          static_cast<uint8_t>(month & 0xFF),
          static_cast<uint8_t>(month >> 8),
          static_cast<uint8_t>(day & 0xFF),
          static_cast<uint8_t>(day >> 8)};
}

// The count is passed apart from the entries, so a test can announce more than the file holds.
std::vector<uint8_t> File(uint32_t count, const std::vector<std::vector<uint8_t>>& entries) {
  // The low byte comes first, and each cast keeps eight bits: 1000000 (0x000F4240) becomes 40 42
  // 0F 00.
  std::vector<uint8_t> f = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                            static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  for (const auto& e : entries) f.insert(f.end(), e.begin(), e.end());
  return f;
}

std::time_t LocalTime(int y, int m, int d, int h, int min, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = min;
  t.tm_sec = s;
  // -1 lets mktime find out whether daylight saving applies. A fixed value could shift the result
  // by an hour, enough to carry a time close to midnight into the next or previous day.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(HolidayList, RoundTripOfEditsMatchesTheFixtureByteForByte) {
  testutil::TempDir dir;
  const std::string path = dir.file("znholiday.lst");
  // A server's file: a date, a yearly and a monthly day.
  testutil::WriteBytes(path, File(3, {Entry(0, 2031, 12, 24), Entry(1, 2000, 5, 1), Entry(2, 2000, 1, 15)}));
  HolidayList list;
  HolidayReadReport rep;
  ASSERT_TRUE(list.Load(path, &rep));
  EXPECT_EQ(rep.read, 3u);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"2031-12-24", "Yearly 05-01", "Monthly 15"}));

  EXPECT_TRUE(list.Add(HolidayEntry::Date(2032, 1, 10)));
  EXPECT_TRUE(list.Add(HolidayEntry::Monthly(26)));
  EXPECT_TRUE(list.Add(HolidayEntry::Yearly(10, 26)));
  // Both indexes refer to the list as it stands before the call. If 1 were removed first and 2
  // looked up afterwards, 2032-01-10 would go instead of the monthly day. The three additions went
  // to the end, so they did not move these two.
  list.Remove({1, 2});  // the yearly and the monthly day of the file
  ASSERT_TRUE(list.Save(path));

  // Days 10 and 26 are the bytes 0x0A and 0x1A.
  const std::vector<uint8_t> fixture = {
      0x04, 0x00, 0x00, 0x00,                          // count 4
      0x00, 0x00, 0xEF, 0x07, 0x0C, 0x00, 0x18, 0x00,  // 2031-12-24
      0x00, 0x00, 0xF0, 0x07, 0x01, 0x00, 0x0A, 0x00,  // 2032-01-10
      0x02, 0x00, 0xD0, 0x07, 0x01, 0x00, 0x1A, 0x00,  // Monthly 26
      0x01, 0x00, 0xD0, 0x07, 0x0A, 0x00, 0x1A, 0x00,  // Yearly 10-26
  };
  // The file must be handled as binary: on Windows a text stream would write 0x0A as 0D 0A and
  // could take 0x1A for the end of the file. The fixture also fixes the unused fields: yearly days
  // carry the year 2000 (D0 07), monthly days the year 2000 and month 1.
  EXPECT_EQ(testutil::ReadBytes(path), fixture);
  HolidayList again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.Lines(), (std::vector<std::string>{"2031-12-24", "2032-01-10", "Monthly 26", "Yearly 10-26"}));

  // An empty list is four zero bytes.
  again.Clear();
  ASSERT_TRUE(again.Save(path));
  EXPECT_EQ(testutil::ReadBytes(path), std::vector<uint8_t>(4, 0));
}

TEST(HolidayList, SameDayTwiceGivesOneLineButADateAndAYearlyDayAreTwo) {
  HolidayList list;
  EXPECT_TRUE(list.Add(HolidayEntry::Date(2030, 3, 1)));
  EXPECT_FALSE(list.Add(HolidayEntry::Date(2030, 3, 1)));
  EXPECT_TRUE(list.Add(HolidayEntry::Yearly(3, 1)));
  EXPECT_FALSE(list.Add(HolidayEntry::Yearly(3, 1)));
  EXPECT_EQ(list.Count(), 2u);
  // Impossible days are refused.
  EXPECT_FALSE(list.Add(HolidayEntry::Date(2030, 2, 29)));
  // 2032 is a leap year and 2030 is not, so the same day is taken here and refused above. A yearly
  // February 29 is accepted because it exists in some years, while April 31 exists in none.
  EXPECT_TRUE(list.Add(HolidayEntry::Date(2032, 2, 29)));
  EXPECT_TRUE(list.Add(HolidayEntry::Yearly(2, 29)));
  EXPECT_FALSE(list.Add(HolidayEntry::Yearly(4, 31)));
  EXPECT_FALSE(list.Add(HolidayEntry::Monthly(32)));
}

TEST(HolidayList, PastDatesGoAtTheEndOfTheirDayOnly) {
  HolidayList list;
  list.Add(HolidayEntry::Date(2030, 6, 9));   // yesterday
  list.Add(HolidayEntry::Date(2030, 6, 10));  // today
  list.Add(HolidayEntry::Date(2030, 6, 11));
  list.Add(HolidayEntry::Yearly(1, 1));
  list.Add(HolidayEntry::Monthly(1));
  list.Add(HolidayEntry::Date(1999, 1, 1));
  // The two dropped are 2030-06-09 and 1999-01-01. One second before its last, June 10 still
  // counts as today and stays.
  EXPECT_EQ(list.DropPast(LocalTime(2030, 6, 10, 23, 59, 58)), 2u);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"2030-06-10", "2030-06-11", "Yearly 01-01", "Monthly 01"}));
  // Once today ended it goes too; yearly and monthly days never do.
  EXPECT_EQ(list.DropPast(LocalTime(2030, 6, 11, 0, 0, 1)), 1u);
  // Only 2030-06-11 is left to drop, even sixty years on.
  EXPECT_EQ(list.DropPast(LocalTime(2090, 1, 1, 0, 0, 0)), 1u);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"Yearly 01-01", "Monthly 01"}));
}

TEST(HolidayList, BadFilesKeepTheGoodEntriesAndSaveWellFormed) {
  std::vector<LogEntry> logged;
  SetDebugLogSink([&](const LogEntry& e) { logged.push_back(e); });
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::string> lines;
    // Counts entries that were read but not kept, duplicates included. truncated is for data that
    // ends too early, be it in the count or in an entry.
    size_t skipped;
    bool truncated;
  };
  // In the case with February 30, three of four entries are impossible (February 30, month 13, day
  // 0), so skipped is 3 and April 30 is kept. A monthly entry uses only its day, so a stray year
  // and month do not make it bad.
  const Case cases[] = {
      {"empty file", {}, {}, 0, false},
      {"half a count", {1, 0}, {}, 0, true},
      {"count only", File(0, {}), {}, 0, false},
      {"February 30 and month 13",
       File(4, {Entry(0, 2030, 2, 30), Entry(0, 2030, 13, 1), Entry(0, 2030, 4, 0), Entry(0, 2030, 4, 30)}),
       {"2030-04-30"},
       3,
       false},
      {"unknown kind", File(2, {Entry(7, 2030, 1, 1), Entry(2, 2000, 1, 31)}), {"Monthly 31"}, 1, false},
      {"yearly day that never exists",
       File(2, {Entry(1, 2000, 2, 30), Entry(1, 2000, 2, 29)}),
       {"Yearly 02-29"},
       1,
       false},
      {"duplicates",
       File(3, {Entry(0, 2030, 1, 1), Entry(0, 2030, 1, 1), Entry(1, 2000, 1, 1)}),
       {"2030-01-01", "Yearly 01-01"},
       1,
       false},
      {"monthly with a stray year and month", File(1, {Entry(2, 1234, 9, 5)}), {"Monthly 05"}, 0, false},
      {"count beyond the data", File(1000000, {Entry(0, 2030, 1, 2)}), {"2030-01-02"}, 0, true},
      {"count of 2^32-1", File(0xFFFFFFFF, {}), {}, 0, true},
      {"a trailing half entry",
       [] {
         // The count says 2, but after the first entry there are only three of the eight bytes a
         // second one needs.
         auto f = File(2, {Entry(0, 2030, 1, 3)});
         f.insert(f.end(), {0, 0, 0xEE});
         return f;
       }(),
       {"2030-01-03"},
       0,
       true},
  };
  testutil::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("znholiday.lst");
    testutil::WriteBytes(path, c.bytes);
    HolidayList list;
    HolidayReadReport rep;
    ASSERT_TRUE(list.Load(path, &rep));
    EXPECT_EQ(list.Lines(), c.lines);
    EXPECT_EQ(rep.skipped, c.skipped);
    EXPECT_EQ(rep.truncated, c.truncated);
    ASSERT_TRUE(list.Save(path));
    const auto saved = testutil::ReadBytes(path);
    // What is saved is rebuilt from the kept entries: four bytes of count and eight for each
    // entry, whatever the bad file announced.
    ASSERT_EQ(saved.size(), 4 + 8 * c.lines.size());
    // Comparing the low byte of the count is enough, as each case keeps fewer than 256 entries.
    EXPECT_EQ(saved[0], c.lines.size());
  }
  EXPECT_FALSE(logged.empty());
  SetDebugLogSink(nullptr);
}

TEST(HolidayList, MoreEntriesThanTheListAllowsAreCutAtTheLimit) {
  std::vector<std::vector<uint8_t>> entries;
  // Each i gives a different valid date: days run from 1 to 28, which every month has, and a year
  // holds 12 * 28 = 336 of them. For i = 400 that is 2031, month 1 + 14 % 12 = 3 and day 1 + 8 =
  // 9. Without duplicates, only the limit can cut the list.
  for (int i = 0; i < static_cast<int>(HolidayList::kMaxEntries) + 40; ++i)
    entries.push_back(Entry(0, static_cast<uint16_t>(2030 + i / 336), 1 + (i / 28) % 12, 1 + i % 28));
  testutil::TempDir dir;
  testutil::WriteBytes(dir.file("h.lst"), File(static_cast<uint32_t>(entries.size()), entries));
  HolidayList list;
  HolidayReadReport rep;
  ASSERT_TRUE(list.Load(dir.file("h.lst"), &rep));
  EXPECT_EQ(list.Count(), HolidayList::kMaxEntries);
  EXPECT_GT(rep.skipped, 0u);
  EXPECT_TRUE(rep.overLimit);
  // Entries left out because of the limit are reported by overLimit alone; the file itself held
  // all it announced.
  EXPECT_FALSE(rep.truncated);
  EXPECT_TRUE(list.Full());
  // The list holds only dates, so this day is valid and new, and the refusal comes from the limit
  // alone.
  EXPECT_FALSE(list.Add(HolidayEntry::Monthly(1)));
}

TEST(HolidayList, ALongFileIsKeptWhole) {
  // Two thousand different days, every one of them kept and written back.
  std::vector<std::vector<uint8_t>> entries;
  for (int i = 0; i < 2000; ++i)
    entries.push_back(Entry(0, static_cast<uint16_t>(2030 + i / 336), 1 + (i / 28) % 12, 1 + i % 28));
  const std::vector<uint8_t> file = File(static_cast<uint32_t>(entries.size()), entries);
  testutil::TempDir dir;
  testutil::WriteBytes(dir.file("h.lst"), file);
  HolidayList list;
  HolidayReadReport rep;
  ASSERT_TRUE(list.Load(dir.file("h.lst"), &rep));
  EXPECT_EQ(list.Count(), 2000u);
  EXPECT_EQ(rep.skipped, 0u);
  EXPECT_FALSE(rep.overLimit);
  // Equal bytes show that the order is kept too, not only the set of days.
  EXPECT_EQ(list.ToBytes(), file);

  // Many copies of one day ahead of the others hide none of them.
  std::vector<std::vector<uint8_t>> padded(70000, Entry(1, 2000, 12, 25));
  padded.insert(padded.end(), entries.begin(), entries.end());
  testutil::WriteBytes(dir.file("p.lst"), File(static_cast<uint32_t>(padded.size()), padded));
  ASSERT_TRUE(list.Load(dir.file("p.lst"), &rep));
  // One yearly day and the 2000 dates. The other 69999 copies are skipped and take no room in the
  // list, so the limit is not reached.
  EXPECT_EQ(list.Count(), 2001u);
  EXPECT_EQ(rep.skipped, 69999u);
  EXPECT_FALSE(rep.truncated);
  EXPECT_FALSE(rep.overLimit);
}

// The file is read up to twice the list's limit: entries beyond that are
// reported as left out, a file that ends right there is read whole.
TEST(HolidayList, FileReadUpToTwiceTheLimit) {
  const size_t room = 2 * HolidayList::kMaxEntries;
  testutil::TempDir dir;
  for (const size_t count : {room, room + 1}) {
    SCOPED_TRACE(count);
    // All entries are the same day, so the list keeps one and never fills up. overLimit can then
    // come only from the length of the file.
    std::vector<std::vector<uint8_t>> entries(count, Entry(1, 2000, 12, 25));
    testutil::WriteBytes(dir.file("h.lst"), File(static_cast<uint32_t>(count), entries));
    HolidayList list;
    HolidayReadReport rep;
    ASSERT_TRUE(list.Load(dir.file("h.lst"), &rep));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(rep.overLimit, count > room);
    EXPECT_FALSE(rep.truncated);
  }
}

TEST(HolidayList, MissingFileIsAnEmptyListAndTheNameFollowsTheServerType) {
  testutil::TempDir dir;
  HolidayList list;
  // Added first, so the count of 0 below shows that a failed Load empties the list.
  list.Add(HolidayEntry::Monthly(3));
  EXPECT_FALSE(list.Load(dir.file("znholiday.lst")));
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_STREQ(HolidayList::FileName(9), "kwdvrholiday.lst");
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 255}) EXPECT_STREQ(HolidayList::FileName(type), "znholiday.lst");
  // A save into a folder that does not exist fails and leaves nothing.
  EXPECT_FALSE(list.Save(dir.file("none/znholiday.lst")));
}

TEST(HolidayList, TheSimulatorsFilesReadCleanly) {
  for (int type : {0, 1, 9}) {
    simfiles::FileSetOptions o;
    o.serverType = type;
    const auto files = simfiles::BuildFileSet(o);
    // files[1], read below as the holiday list, exists only if there are at least two files.
    ASSERT_GT(files.size(), 1u);
    HolidayReadReport rep;
    const HolidayList list = HolidayList::FromBytes(files[1].bytes.data(), files[1].bytes.size(), &rep);
    EXPECT_EQ(rep.skipped, 0u) << type;
    EXPECT_FALSE(rep.truncated) << type;
    EXPECT_EQ(rep.read, rep.announced) << type;
    // Equal bytes also need the simulator to fill the unused fields of yearly and monthly days
    // just as the list writes them.
    EXPECT_EQ(list.ToBytes(), files[1].bytes) << type;
  }
}

}  // namespace
