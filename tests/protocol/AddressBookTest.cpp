// The server address books: exact file bytes, round trips, entry 0 kept out
// of the files, and bad book files (values out of range, counts beyond the
// lines present, unreadable values, long lines) read without losing the
// following entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/ServerAddressBook.h"
#include "support/TestUtil.h"

namespace {

// The fields stand in the order of a braced list, so a test can write a whole entry in one line:
// name, four octets, port.
struct Ip {
  std::string name;
  uint32_t a, b, c, d, port;
};

IpServerEntry MakeIp(const Ip& v) {
  IpServerEntry e;
  e.name = v.name;
  e.octet[0] = v.a, e.octet[1] = v.b, e.octet[2] = v.c, e.octet[3] = v.d;
  e.port = v.port;
  return e;
}

std::vector<std::string> Names(const CIpServerBook& book) {
  std::vector<std::string> out;
  for (const auto& e : book.Entries()) out.push_back(e.name + "=" + e.DottedAddress() + ":" + std::to_string(e.port));
  return out;
}

TEST(AddressBook, IpBookFileBytesAndRoundTrip) {
  testutil::TempDir dir;
  const std::string path = dir.file(CIpServerBook::kFileName);

  CIpServerBook empty;
  ASSERT_EQ(empty.Count(), 1u);
  EXPECT_EQ(empty.Entry(0).name, "ALL (LAN)");
  EXPECT_EQ(empty.Entry(0).DottedAddress(), "0.0.0.0");
  ASSERT_TRUE(empty.Write(path));
  // Entry 0 alone: "0" and a line end.
  EXPECT_EQ(testutil::ReadText(path), "0\r\n");

  CIpServerBook book;
  book.Append(MakeIp({"Front door", 127, 0, 0, 1, 6073}));
  book.Append(MakeIp({"Yard", 10, 1, 2, 254, 0}));
  ASSERT_TRUE(book.Write(path));
  // The count line leaves out entry 0: the book holds three entries and the file says 2. Each
  // entry is an empty line, the name, the four octets and the port, one value to a line.
  EXPECT_EQ(testutil::ReadText(path),
            "2\r\n"
            "\r\nFront door\r\n127\r\n0\r\n0\r\n1\r\n6073\r\n"
            "\r\nYard\r\n10\r\n1\r\n2\r\n254\r\n0\r\n");

  CIpServerBook back;
  BookReadReport rep;
  ASSERT_TRUE(back.Read(path, &rep));
  EXPECT_EQ(Names(back),
            (std::vector<std::string>{"ALL (LAN)=0.0.0.0:0", "Front door=127.0.0.1:6073", "Yard=10.1.2.254:0"}));
  // announced is the number on the file's count line and read the entries taken from it. They
  // differ when a file promises more than it holds.
  EXPECT_EQ(rep.announced, 2);
  EXPECT_EQ(rep.read, 2);
  EXPECT_FALSE(rep.truncated);

  // Reading twice does not add a second entry 0 or repeat entries.
  ASSERT_TRUE(back.Read(path));
  // The book already held three entries, so a Read that appended instead of replacing would give 5
  // here.
  EXPECT_EQ(back.Count(), 3u);
}

TEST(AddressBook, EntryZeroCanNeitherChangeNorGo) {
  CIpServerBook book;
  book.Append(MakeIp({"One", 1, 2, 3, 4, 5}));
  EXPECT_FALSE(book.Update(0, MakeIp({"Changed", 9, 9, 9, 9, 9})));
  EXPECT_FALSE(book.Remove(0));
  // With one entry appended Count() is 2, so index 2 is the first one past the end. Update and
  // Remove must refuse it just as they refuse index 0.
  EXPECT_FALSE(book.Update(2, MakeIp({"Past", 9, 9, 9, 9, 9})));
  EXPECT_FALSE(book.Remove(2));
  EXPECT_EQ(book.Entry(0).name, "ALL (LAN)");
  EXPECT_TRUE(book.Update(1, MakeIp({"Two", 2, 2, 2, 2, 2})));
  EXPECT_EQ(book.Entry(1).name, "Two");
  EXPECT_TRUE(book.Remove(1));
  EXPECT_EQ(book.Count(), 1u);

  CPhoneServerBook phones;
  EXPECT_FALSE(phones.Update(0, {"x", "1"}));
  EXPECT_FALSE(phones.Remove(0));
  // The phone book has an entry 0 too, but with both fields empty, where the IP book's carries a
  // name.
  EXPECT_EQ(phones.Entry(0).name, "");
  EXPECT_EQ(phones.Entry(0).number, "");
}

TEST(AddressBook, MissingFileGivesEntryZeroOnly) {
  testutil::TempDir dir;
  CIpServerBook book;
  // The entry is added first to show that a failed Read still empties the book down to entry 0, so
  // no old entries stay behind when the file is missing.
  book.Append(MakeIp({"Stale", 1, 1, 1, 1, 1}));
  BookReadReport rep;
  EXPECT_FALSE(book.Read(dir.file("none.lst"), &rep));
  EXPECT_FALSE(rep.fileFound);
  EXPECT_EQ(book.Count(), 1u);
  CPhoneServerBook phones;
  EXPECT_FALSE(phones.Read(dir.file("none.lst")));
  EXPECT_EQ(phones.Count(), 1u);
}

// A book is read in pieces up to 4 MB: a short book reads whole, and one
// that goes on past the limit keeps its entries before it.
TEST(AddressBook, BooksAreReadUpToTheLimit) {
  testutil::TempDir dir;
  // The text stops right after the second entry's name, so the blanks added later fall between
  // "South" and its first octet, where they are skipped as space before a number.
  const std::string first = "2\r\n\r\nNorth\r\n10\r\n0\r\n0\r\n1\r\n6073\r\n\r\nSouth\r\n";
  const std::string values = "10\r\n0\r\n0\r\n2\r\n6073\r\n";
  // 4u << 20 is 4194304 bytes. The second case fills the file to exactly this size and must still
  // read whole.
  const size_t limit = 4u << 20;
  // Blanks before the second entry's first value, as many as the case needs.
  auto book = [&](size_t blanks) { return first + std::string(blanks, ' ') + values; };
  struct Case {
    const char* what;
    std::string file;
    size_t entries;  // entry 0 included
    bool truncated;
  } cases[] = {
      {"short", book(0), 3, false},
      {"ending at the limit", book(limit - first.size() - values.size()), 3, false},
      {"going on past the limit", book(limit), 2, true},
  };
  for (const Case& c : cases) {
    testutil::WriteText(dir.file("ip.lst"), c.file);
    CIpServerBook ip;
    BookReadReport rep;
    ASSERT_TRUE(ip.Read(dir.file("ip.lst"), &rep)) << c.what;
    // In the last case the blanks alone fill 4 MB, so the limit is reached before any value of
    // "South". That entry is dropped and the count is 2: entry 0 and "North".
    EXPECT_EQ(ip.Count(), c.entries) << c.what;
    EXPECT_EQ(rep.truncated, c.truncated) << c.what;
    EXPECT_EQ(ip.Entry(1).name, "North") << c.what;
  }
}

// Book files as a user or another program may leave them. Every case keeps
// its good entries; bad ones are skipped or clamped, never read past.
TEST(AddressBook, BadIpBookFiles) {
  // 300 characters exceed both the line limit of 255 and the name limit of 30. The rest of the
  // long line must not be taken for the first octet, and the entry still counts as clamped only
  // once.
  const std::string longName(300, 'N');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> entries;  // after entry 0
    // skipped counts entries dropped whole for a bad value, clamped those kept with a shortened
    // field. truncated below tells that the file ended before the announced entries were complete.
    int skipped, clamped;
    bool truncated;
  };
  const std::vector<Case> cases = {
      {"count 0", "0\r\n", {}, 0, 0, false},
      {"empty file", "", {}, 0, 0, false},
      {"count unreadable", "many\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", {}, 0, 0, false},
      {"negative count", "-4\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", {}, 0, 0, false},
      {"count beyond the lines present", "3\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", {"A=1.2.3.4:5"}, 0, 0, true},
      {"huge count", "99999999999\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", {"A=1.2.3.4:5"}, 0, 0, true},
      {"entry cut in its values",
       "2\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n\r\nB\r\n9\r\n9\r\n",
       {"A=1.2.3.4:5"},
       0,
       0,
       true},
      {"octet above 255",
       "2\r\n\r\nA\r\n1\r\n256\r\n3\r\n4\r\n5\r\n\r\nB\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       {"B=6.7.8.9:10"},
       1,
       0,
       false},
      {"negative octet",
       "2\r\n\r\nA\r\n-1\r\n2\r\n3\r\n4\r\n5\r\n\r\nB\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       {"B=6.7.8.9:10"},
       1,
       0,
       false},
      {"port above 65535",
       "2\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n65536\r\n\r\nB\r\n6\r\n7\r\n8\r\n9\r\n65535\r\n",
       {"B=6.7.8.9:65535"},
       1,
       0,
       false},
      {"value far beyond 32 bits", "1\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n4294967296000\r\n", {}, 1, 0, false},
      {"unreadable octet",
       "2\r\n\r\nA\r\n1\r\nxyz\r\n3\r\n4\r\n5\r\n\r\nB\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       {"B=6.7.8.9:10"},
       1,
       0,
       false},
      {"unreadable last value of the file", "1\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\nport\r\n", {}, 1, 0, true},
      {"name longer than 30",
       "1\r\n\r\n" + std::string(40, 'x') + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
       {std::string(30, 'x') + "=1.2.3.4:5"},
       0,
       1,
       false},
      {"line longer than 255",
       "2\r\n\r\n" + longName + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n\r\nB\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       {std::string(30, 'N') + "=1.2.3.4:5", "B=6.7.8.9:10"},
       0,
       1,
       false},
      {"line feeds only", "1\n\nA\n1\n2\n3\n4\n5\n", {"A=1.2.3.4:5"}, 0, 0, false},
      {"values on one line", "1\r\n\r\nA\r\n10 0 0 1 6073\r\n", {"A=10.0.0.1:6073"}, 0, 0, false},
      {"empty name", "1\r\n\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", {"=1.2.3.4:5"}, 0, 0, false},
      {"no final line end", "1\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5", {"A=1.2.3.4:5"}, 0, 0, false},
  };
  testutil::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("ipserver.lst");
    testutil::WriteText(path, c.text);
    CIpServerBook book;
    BookReadReport rep;
    // Read returns true even for an empty file or an unreadable count. What went wrong inside a
    // file that exists is told by the report, not by the return value.
    ASSERT_TRUE(book.Read(path, &rep));
    std::vector<std::string> got = Names(book);
    // front() and erase(begin()) are undefined on an empty vector, so the test has to stop here if
    // entry 0 is gone.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "ALL (LAN)=0.0.0.0:0");
    // The table lists only what comes from the file, so entry 0 is taken off before comparing.
    got.erase(got.begin());
    EXPECT_EQ(got, c.entries);
    EXPECT_EQ(rep.skipped, c.skipped);
    EXPECT_EQ(rep.clamped, c.clamped);
    EXPECT_EQ(rep.truncated, c.truncated);
  }
}

TEST(AddressBook, PhoneBookFileAndNumbers) {
  testutil::TempDir dir;
  const std::string path = dir.file(CPhoneServerBook::kFileName);
  CPhoneServerBook book;
  ASSERT_TRUE(book.Write(path));
  EXPECT_EQ(testutil::ReadText(path), "0\r\n");

  book.Append({"Office", "0301234567"});
  book.Append({"Blank inside", "030 999"});
  book.Append({"No number", ""});
  book.Append({"Last", "12"});
  ASSERT_TRUE(book.Write(path));
  // A phone entry takes three lines: an empty one, the name and the number. The empty number gives
  // two empty lines in a row before "Last", and a reader that skipped empty lines would take
  // "Last" for the number.
  EXPECT_EQ(testutil::ReadText(path),
            "4\r\n\r\nOffice\r\n0301234567\r\n\r\nBlank inside\r\n030 999\r\n\r\nNo number\r\n\r\n\r\nLast\r\n12\r\n");

  CPhoneServerBook back;
  ASSERT_TRUE(back.Read(path));
  ASSERT_EQ(back.Count(), 5u);
  EXPECT_EQ(back.Entry(1).number, "0301234567");
  // A number with a blank inside is read back only up to the blank.
  EXPECT_EQ(back.Entry(2).name, "Blank inside");
  EXPECT_EQ(back.Entry(2).number, "030");
  // An empty number stays empty and the next entry keeps its place.
  EXPECT_EQ(back.Entry(3).name, "No number");
  EXPECT_EQ(back.Entry(3).number, "");
  EXPECT_EQ(back.Entry(4).name, "Last");
  EXPECT_EQ(back.Entry(4).number, "12");

  // Long fields are clamped; a count beyond the lines stops at the end.
  testutil::WriteText(path, "5\r\n\r\n" + std::string(45, 'p') + "\r\n" + std::string(50, '7') + "\r\n");
  BookReadReport rep;
  ASSERT_TRUE(back.Read(path, &rep));
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(back.Entry(1).name, std::string(30, 'p'));
  EXPECT_EQ(back.Entry(1).number, std::string(30, '7'));
  EXPECT_TRUE(rep.truncated);
  // Both the name (45) and the number (50) were cut to 30, but clamped is 1, because it counts
  // entries and not fields.
  EXPECT_EQ(rep.clamped, 1);
}

TEST(AddressBook, ValuesThatWouldBreakTheLayoutAreWrittenOnOneLine) {
  testutil::TempDir dir;
  const std::string path = dir.file("ipserver.lst");
  CIpServerBook book;
  // Written as it stands, this name would put "lines" where the first octet belongs, and the entry
  // would be lost on reading.
  book.Append(MakeIp({"Two\r\nlines", 1, 2, 3, 4, 5}));
  book.Append(MakeIp({"After", 6, 7, 8, 9, 10}));
  ASSERT_TRUE(book.Write(path));
  CIpServerBook back;
  ASSERT_TRUE(back.Read(path));
  // The carriage return and the line feed each become one blank, hence the two blanks in "Two
  // lines".
  EXPECT_EQ(Names(back), (std::vector<std::string>{"ALL (LAN)=0.0.0.0:0", "Two  lines=1.2.3.4:5", "After=6.7.8.9:10"}));
}

// A bare carriage return inside a name is kept on reading and on writing:
// a book read and saved again is the same file.
TEST(AddressBook, BareCarriageReturnInANameSurvivesASave) {
  testutil::TempDir dir;
  // A line ends at a line feed, and just one carriage return directly before it belongs to the
  // line end. So "A\r\r\n" holds the name "A\r", and "\r\r\n" holds a name that is a single
  // carriage return.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"inside the name", "1\r\n\r\nA\rB\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"},
      {"at the name's end", "1\r\n\r\nA\r\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"},
      {"the whole name", "2\r\n\r\n\r\r\n1\r\n2\r\n3\r\n4\r\n5\r\n\r\nB\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file(CIpServerBook::kFileName);
    testutil::WriteText(path, c.file);
    CIpServerBook book;
    BookReadReport rep;
    ASSERT_TRUE(book.Read(path, &rep));
    // If the bare carriage return ended the line, the rest of the name would stand in the place of
    // the first octet and the entry would be skipped.
    EXPECT_EQ(rep.skipped, 0);
    ASSERT_TRUE(book.Write(path));
    EXPECT_EQ(testutil::ReadText(path), c.file);
  }
  const std::string phones = dir.file(CPhoneServerBook::kFileName);
  const std::string file = "1\r\n\r\nDesk\r2\r\n0301234567\r\n";
  testutil::WriteText(phones, file);
  CPhoneServerBook book;
  ASSERT_TRUE(book.Read(phones));
  ASSERT_EQ(book.Count(), 2u);
  EXPECT_EQ(book.Entry(1).name, "Desk\r2");
  ASSERT_TRUE(book.Write(phones));
  EXPECT_EQ(testutil::ReadText(phones), file);
}

TEST(AddressBook, UnwritableFileIsReported) {
  testutil::TempDir dir;
  CIpServerBook book;
  book.Append(MakeIp({"A", 1, 2, 3, 4, 5}));
  // Write does not create the missing folder; it returns false.
  EXPECT_FALSE(book.Write(dir.file("no-such-folder/ipserver.lst")));
  // An existing file is replaced whole.
  const std::string path = dir.file("ipserver.lst");
  // The old file is 503 bytes long, far longer than the new one, so anything left over from it
  // would show after the last port.
  testutil::WriteText(path, "0\r\n" + std::string(500, ' '));
  ASSERT_TRUE(book.Write(path));
  EXPECT_EQ(testutil::ReadText(path), "1\r\n\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
}

// The limit is in characters, not bytes: three two-byte characters clamped to 2 leave four bytes,
// and a string already within the limit comes back unchanged.
TEST(AddressBook, ClampCharactersKeepsWholeCharacters) {
  EXPECT_EQ(ClampCharacters("abc", 2), "ab");
  EXPECT_EQ(ClampCharacters("abc", 5), "abc");
  // Two-byte and three-byte characters count as one each.
  EXPECT_EQ(ClampCharacters("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(ClampCharacters("a\xE6\x9D\xB1z", 2), "a\xE6\x9D\xB1");
  EXPECT_EQ(ClampCharacters("", 0), "");
}

}  // namespace
