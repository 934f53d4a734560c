#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "support/TestUtil.h"

using namespace plat;

namespace {

class IniTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "a.ini") { return dir.file(name); }
  void Write(const std::string& text, const std::string& name = "a.ini") { testutil::WriteText(Path(name), text); }
  std::string Get(const char* sec, const char* key, const char* def = "DEF", DWORD size = 256, DWORD* ret = nullptr) {
    std::vector<char> buf(size ? size : 1, 'X');
    DWORD n = GetPrivateProfileString(sec, key, def, buf.data(), size, Path());
    if (ret) *ret = n;
    return std::string(buf.data(), n);
  }
  testutil::TempDir dir;
};

TEST_F(IniTest, ReadsValuesWithWindowsRules) {
  Write(
      "top=ignored\r\n"
      "[General]\r\n"
      "  Name  =  Front Door  \r\n"
      "Quoted=\"  spaced  \"\n"
      "Single='x'\n"
      "Half=\"open\n"
      "Empty=\n"
      "; Comment=1\n"
      "NoEquals\n"
      "dup=first\n"
      "DUP=second\n"
      "Inline=a ; b\n"
      "[ Other ]\n"
      "Name=other\n"
      "[general]\n"
      "Late=1\n");
  struct Case {
    const char* section;
    const char* key;
    std::string want;
  } cases[] = {
      {"General", "Name", "Front Door"},    // names and values trimmed
      {"GENERAL", "name", "Front Door"},    // no regard to case
      {"General", "Quoted", "  spaced  "},  // matching quotes stripped, inside kept
      {"General", "Single", "x"},
      {"General", "Half", "\"open"},    // unmatched quote stays
      {"General", "Empty", ""},         // present but empty: not the default
      {"General", "; Comment", "DEF"},  // comments are no keys
      {"General", "NoEquals", "DEF"},   // neither are lines without '='
      {"General", "dup", "first"},      // first duplicate wins
      {"General", "Inline", "a ; b"},   // no inline comments
      {"Other", "Name", "other"},       // section name trimmed
      {"General", "Late", "DEF"},       // the first of duplicate sections wins
      {"General", "top", "DEF"},        // lines before any section belong nowhere
      {"Missing", "Name", "DEF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(IniTest, BufferLimitsAndDefaults) {
  Write("[s]\nk=abcdef\n");
  DWORD n = 0;
  EXPECT_EQ(Get("s", "k", "", 4, &n), "abc");  // at most size-1 characters
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(Get("s", "missing", "dflt   ", 256, &n), "dflt");  // trailing blanks of the default go
  EXPECT_EQ(Get("s", "missing", nullptr, 256, &n), "");
  char buf[4] = {'X', 'X', 'X', 'X'};
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, 0, Path()), 0u);
  EXPECT_EQ(buf[0], 'X');  // a zero-size buffer is not written
  EXPECT_EQ(Get("s", "k", "d", 256, &n), "abcdef");
  // A missing file gives the default.
  char b2[16];
  EXPECT_EQ(GetPrivateProfileString("s", "k", "none", b2, sizeof(b2), Path("nofile.ini")), 4u);
  EXPECT_STREQ(b2, "none");
}

TEST_F(IniTest, SectionAndKeyListings) {
  Write("[one]\na=1\nb=2\n[two]\n[three]\nc=3\n");
  char buf[64];
  DWORD n = GetPrivateProfileSectionNames(buf, sizeof(buf), Path());
  EXPECT_EQ(std::string(buf, n), std::string("one\0two\0three\0", 14));
  EXPECT_EQ(buf[n], '\0');
  n = GetPrivateProfileString("one", nullptr, "", buf, sizeof(buf), Path());
  EXPECT_EQ(std::string(buf, n), std::string("a\0b\0", 4));
  n = GetPrivateProfileSection("three", buf, sizeof(buf), Path());
  EXPECT_EQ(std::string(buf, n), std::string("c=3\0", 4));
  // Too small: the list is cut, ends in two zeros and size-2 is returned.
  char small[6];
  n = GetPrivateProfileSectionNames(small, sizeof(small), Path());
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(small[4], '\0');
  EXPECT_EQ(small[5], '\0');
}

// Every list form in buffers of exactly the size given, so that a write past
// the end is caught. want: the bytes the call must leave at the front.
TEST_F(IniTest, ListsFillBuffersTheWindowsWay) {
  Write(
      "[S]\r\nabcdef=1\r\nxyz=2\r\n"
      "[T]\r\nname1=val1\r\nname2=\r\nname3\r\n; note\r\n\r\nname4 = val4\r\n"
      "[U]\r\n");
  enum Form { kNames, kKeys, kSection };
  struct Case {
    const char* what;
    Form form;
    const char* section;
    DWORD size;
    std::string want;
    DWORD ret;
  } cases[] = {
      {"keys: earlier names fill the buffer to size-1", kKeys, "S", 8, std::string("abcdef\0\0", 8), 6},
      {"keys: room to spare", kKeys, "S", 256, std::string("abcdef\0xyz\0\0", 12), 11},
      {"keys: exact fit counts as too small", kKeys, "S", 12, std::string("abcdef\0xyz\0\0", 12), 10},
      {"keys: one more than an exact fit", kKeys, "S", 13, std::string("abcdef\0xyz\0\0", 12), 11},
      {"keys: lines without '=' are no keys", kKeys, "T", 256, std::string("name1\0name2\0name4\0\0", 19), 18},
      {"keys: cut inside a name", kKeys, "S", 5, std::string("abc\0\0", 5), 3},
      {"section: lines without '=' as they stand", kSection, "T", 256,
       std::string("name1=val1\0name2=\0name3\0name4=val4\0\0", 36), 35},
      {"section: exact fit counts as too small", kSection, "T", 36,
       std::string("name1=val1\0name2=\0name3\0name4=val4\0\0", 36), 34},
      {"section: cut inside the last line", kSection, "T", 34,
       std::string("name1=val1\0name2=\0name3\0name4=va\0\0", 34), 32},
      {"section: one more than an exact fit", kSection, "T", 37,
       std::string("name1=val1\0name2=\0name3\0name4=val4\0\0", 36), 35},
      {"section: earlier lines fill the buffer to size-1", kSection, "S", 10, std::string("abcdef=1\0\0", 10), 8},
      {"section: empty", kSection, "U", 2, std::string("\0", 1), 0},
      {"section: missing", kSection, "none", 8, std::string("\0", 1), 0},
      {"names: room to spare", kNames, nullptr, 8, std::string("S\0T\0U\0\0", 7), 6},
      {"names: exact fit counts as too small", kNames, nullptr, 7, std::string("S\0T\0U\0\0", 7), 5},
      {"names: two characters", kNames, nullptr, 2, std::string("\0\0", 2), 0},
      {"names: one character", kNames, nullptr, 1, std::string("\0", 1), 0},
  };
  for (const Case& c : cases) {
    std::vector<char> buf(c.size, 'X');
    DWORD n = 0;
    switch (c.form) {
      case kNames:
        n = GetPrivateProfileSectionNames(buf.data(), c.size, Path());
        break;
      case kKeys:
        n = GetPrivateProfileString(c.section, nullptr, "", buf.data(), c.size, Path());
        break;
      case kSection:
        n = GetPrivateProfileSection(c.section, buf.data(), c.size, Path());
        break;
    }
    EXPECT_EQ(n, c.ret) << c.what;
    EXPECT_EQ(std::string(buf.data(), c.want.size()), c.want) << c.what;
  }
}

TEST_F(IniTest, LineEndingsCrLfAndLoneCrAlike) {
  Write("[A]\rk1=v1\rk2=v2\r\n[B]\nk3=v3\n\rk4=v4\r\r\nk5=v5");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"A", "k1", "v1"}, {"A", "k2", "v2"}, {"B", "k3", "v3"}, {"B", "k4", "v4"}, {"B", "k5", "v5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.want) << c.key;
  char buf[64];
  DWORD n = GetPrivateProfileSection("A", buf, sizeof(buf), Path());
  EXPECT_EQ(std::string(buf, n), std::string("k1=v1\0k2=v2\0", 12));
  // A write changes its own line only; every line keeps its own ending.
  ASSERT_TRUE(WritePrivateProfileString("A", "k2", "new", Path()));
  EXPECT_EQ(testutil::ReadText(Path()), "[A]\rk1=v1\rk2=new\r\n[B]\nk3=v3\n\rk4=v4\r\r\nk5=v5");
}

TEST_F(IniTest, IntegersParseLikeWindows) {
  Write("[n]\na=42\nb= -7 \nc=0x1F\nd=12abc\ne=abc\nf=\ng=+5\nh=0b101\ni=4294967295\n");
  struct Case {
    const char* key;
    int def;
    UINT want;
  } cases[] = {
      {"a", 0, 42u},         {"b", 0, static_cast<UINT>(-7)},
      {"c", 0, 31u},         {"d", 0, 12u},
      {"e", 9, 0u},  // present but no digits: 0
      {"f", 9, 9u},  // empty value: the default
      {"g", 0, 5u},          {"h", 0, 5u},
      {"i", 0, 0xFFFFFFFFu}, {"missing", 77, 77u},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("n", c.key, c.def, Path()), c.want) << c.key;
}

TEST_F(IniTest, WritesKeepOtherLinesInOrder) {
  Write("; header comment\n[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", Path()));     // replace in place, keep key spelling
  ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", Path()));      // append after the last line of A
  ASSERT_TRUE(WritePrivateProfileString("C", "w", "4", Path()));      // new section at the end
  ASSERT_TRUE(WritePrivateProfileString("B", "y", nullptr, Path()));  // delete a key
  EXPECT_EQ(testutil::ReadText(Path()), "; header comment\n[A]\nx=10\nz=3\n\n[B]\n[C]\nw=4\n");
  ASSERT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, Path()));  // delete a section
  EXPECT_EQ(testutil::ReadText(Path()), "; header comment\n[A]\nx=10\nz=3\n\n[C]\nw=4\n");
}

TEST_F(IniTest, WriteCreatesFileAndFindsItWithoutRegardToCase) {
  std::string mixed = Path("KWDVRConfig.ini");
  ASSERT_TRUE(WritePrivateProfileString("General", "DVRType", "9", mixed));
  // Read back through the lower-case name, then write through it: one file.
  EXPECT_EQ(GetPrivateProfileInt("general", "dvrtype", 0, Path("kwdvrconfig.ini")), 9u);
  ASSERT_TRUE(WritePrivateProfileString("General", "Extra", "1", Path("kwdvrconfig.ini")));
  EXPECT_EQ(testutil::ReadText(mixed), "[General]\r\nDVRType=9\r\nExtra=1\r\n");
  EXPECT_FALSE(testutil::ReadText(mixed).empty());
}

TEST_F(IniTest, StructRoundTripAndChecksum) {
  const uint8_t data[5] = {0x01, 0xAB, 0xFF, 0x00, 0x10};
  ASSERT_TRUE(WritePrivateProfileStruct("S", "blob", data, sizeof(data), Path()));
  // Upper-case hex pairs and the low 8 bits of the byte sum (0x01+0xAB+0xFF+0x10 = 0x1BB).
  EXPECT_EQ(testutil::ReadText(Path()), "[S]\r\nblob=01ABFF0010BB\r\n");
  uint8_t out[5] = {};
  ASSERT_TRUE(GetPrivateProfileStruct("s", "BLOB", out, sizeof(out), Path()));
  EXPECT_EQ(0, std::memcmp(out, data, sizeof(data)));

  struct Case {
    const char* value;
    UINT size;
    bool ok;
  } cases[] = {
      {"01abff0010bb", 5, true},     // lower-case digits are read
      {"01ABFF0010BC", 5, false},    // checksum off by one
      {"01ABFF0010", 5, false},      // too short
      {"01ABFF0010BB00", 5, false},  // too long
      {"01ABFG0010BB", 5, false},    // not hex
      {"00", 0, true},               // empty structure
  };
  for (const Case& c : cases) {
    Write(std::string("[S]\nv=") + c.value + "\n");
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof(buf));
    EXPECT_EQ(GetPrivateProfileStruct("S", "v", buf, c.size, Path()) != FALSE, c.ok) << c.value;
    if (!c.ok) {
      EXPECT_EQ(buf[0], 0xEE) << "a failed read leaves the buffer alone";
    }
  }
}

TEST_F(IniTest, FileNameWithoutFolderLiesInWindowsFolder) {
  setenv("DVR_WINDOWS_DIR", dir.path().c_str(), 1);
  ASSERT_TRUE(WritePrivateProfileString("DOBeep", "Enable", "1", "ClientConfig.ini"));
  unsetenv("DVR_WINDOWS_DIR");
  EXPECT_EQ(testutil::ReadText(Path("ClientConfig.ini")), "[DOBeep]\r\nEnable=1\r\n");
}

// Windows reads a profile up to its first NUL byte, so nothing after it is a
// line or a name (a file written with its closing zero lists no extra entry);
// a write keeps those bytes as they stand. A line without '=' is listed as it
// stands wherever it lies.
TEST_F(IniTest, TextEndsAtItsFirstNulByte) {
  using namespace std::string_literals;
  const std::string wine =
      "[section1]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n[section2]\r\n[section3]\r\n=val5\r\n\0"s;
  struct Case {
    const char* what;
    std::string file;
    const char* section;  // null: the section names
    std::string want;
    DWORD ret;
  } cases[] = {
      {"closing zero after the last line", wine, "section3", "=val5\0\0"s, 6},
      {"names with the closing zero", wine, nullptr, "section1\0section2\0section3\0\0"s, 27},
      {"bare name before the closing zero", "[T]\r\nname1=val1\r\nname3\0"s, "T", "name1=val1\0name3\0\0"s, 17},
      {"bare name closing the file", "[T]\r\nname1=val1\r\nname3", "T", "name1=val1\0name3\0\0"s, 17},
      {"zero inside a section", "[a]\r\nk=1\0\r\nm=2\r\n[b]\r\n"s, "a", "k=1\0\0"s, 4},
      {"zero inside a section: no later section", "[a]\r\nk=1\0\r\nm=2\r\n[b]\r\n"s, nullptr, "a\0\0"s, 2},
      {"zero at the start", "\0[a]\r\nk=1\r\n"s, nullptr, "\0"s, 0},
  };
  for (const Case& c : cases) {
    Write(c.file);
    std::vector<char> buf(64, 'X');
    const DWORD n = c.section ? GetPrivateProfileSection(c.section, buf.data(), 64, Path())
                              : GetPrivateProfileSectionNames(buf.data(), 64, Path());
    EXPECT_EQ(n, c.ret) << c.what;
    EXPECT_EQ(std::string(buf.data(), c.want.size()), c.want) << c.what;
  }

  Write("[a]\r\nk=1\0\r\nm=2\r\n"s);
  EXPECT_EQ(Get("a", "k"), "1");
  EXPECT_EQ(Get("a", "m"), "DEF");
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "2", Path()));
  ASSERT_TRUE(WritePrivateProfileString("a", "n", "3", Path()));
  EXPECT_EQ(testutil::ReadText(Path()), "[a]\r\nk=2\r\nn=3\r\n\0\r\nm=2\r\n"s);
  // A value handed over with a zero inside is written up to it.
  ProfileBatch batch;
  ASSERT_TRUE(batch.WriteString("b", "k\0x"s, "v\0w"s, Path()));
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(Get("b", "k"), "v");
  EXPECT_EQ(testutil::ReadText(Path()).find("w"), std::string::npos);
}

TEST_F(IniTest, MalformedInputNeverBreaksReading) {
  std::string junk = "[unterminated\nk=v\n[]\n=novalue\n[x]\n\x01\x02=\xff\n";
  junk.push_back('\0');
  junk += "z=1\n";
  Write(junk);
  EXPECT_EQ(Get("unterminated", "k"), "v");  // a header without ']' still opens a section
  EXPECT_EQ(Get("x", "\x01\x02"), "\xff");
  char buf[8];
  EXPECT_LE(GetPrivateProfileSectionNames(buf, sizeof(buf), Path()), 6u);
}

}  // namespace

namespace {

class IniWriteTest : public IniTest {};

// What a write does to a file that other programs wrote: the changed line
// becomes "key=value", everything else stays byte for byte.
TEST_F(IniWriteTest, WritesTouchOnlyLinesWhoseValueChanges) {
  struct Case {
    const char* what;
    std::string before;
    std::function<bool(const std::string&)> write;
    std::string after;
  } cases[] = {
      {"same value, spaces around '='", "[S]\r\n  Name  =  Front Door  \r\nx=1\r\n",
       [](const std::string& f) { return WritePrivateProfileString("s", "NAME", "Front Door", f); },
       "[S]\r\n  Name  =  Front Door  \r\nx=1\r\n"},
      {"same value in quotes", "[S]\nq=\"v\"\n",
       [](const std::string& f) { return WritePrivateProfileString("S", "q", "v", f); }, "[S]\nq=\"v\"\n"},
      {"new value: key spelling kept, line rewritten", "[S]\r\n  Name  =  Front Door  \r\nx=1\r\n",
       [](const std::string& f) { return WritePrivateProfileString("S", "name", "Back", f); },
       "[S]\r\nName=Back\r\nx=1\r\n"},
      {"structure with the same bytes in lower case", "[S]\nblob=01abff0010bb\n",
       [](const std::string& f) {
         const uint8_t d[5] = {0x01, 0xAB, 0xFF, 0x00, 0x10};
         return WritePrivateProfileStruct("S", "blob", d, 5, f);
       },
       "[S]\nblob=01abff0010bb\n"},
      {"structure with other bytes", "[S]\nblob=01abff0010bb\n",
       [](const std::string& f) {
         const uint8_t d[5] = {0x02, 0xAB, 0xFF, 0x00, 0x10};
         return WritePrivateProfileStruct("S", "blob", d, 5, f);
       },
       "[S]\nblob=02ABFF0010BC\n"},
      {"new key in an LF file", "[S]\nx=1\n\n[T]\n",
       [](const std::string& f) { return WritePrivateProfileString("S", "y", "2", f); }, "[S]\nx=1\ny=2\n\n[T]\n"},
      {"new section after a last line without ending", "[S]\nx=1",
       [](const std::string& f) { return WritePrivateProfileString("T", "y", "2", f); }, "[S]\nx=1\n[T]\ny=2\n"},
      {"the first ending decides for new lines", "[S]\r\nx=1\ny=2\n",
       [](const std::string& f) { return WritePrivateProfileString("S", "z", "3", f); }, "[S]\r\nx=1\ny=2\nz=3\r\n"},
      {"deleting a missing key changes nothing", "[S]\n x = 1 \n",
       [](const std::string& f) { return WritePrivateProfileString("S", "nokey", nullptr, f); }, "[S]\n x = 1 \n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    EXPECT_TRUE(c.write(Path())) << c.what;
    EXPECT_EQ(testutil::ReadText(Path()), c.after) << c.what;
  }
}

TEST_F(IniWriteTest, FileThatCannotBeReadIsNeverWritten) {
  // A folder in the file's place: it exists, but is no file to read.
  ASSERT_EQ(::mkdir(Path("dir.ini").c_str(), 0755), 0);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", Path("dir.ini")));
  const uint8_t b = 1;
  EXPECT_FALSE(WritePrivateProfileStruct("S", "k", &b, 1, Path("dir.ini")));
  ProfileBatch batch;
  EXPECT_FALSE(batch.WriteInt("S", "k", 1, Path("dir.ini")));
  EXPECT_TRUE(batch.WriteInt("S", "k", 1, Path()));
  EXPECT_FALSE(batch.Commit());                             // a refused write fails the commit ...
  EXPECT_EQ(testutil::ReadText(Path()), "[S]\r\nk=1\r\n");  // ... the other files are still written
  EXPECT_TRUE(std::filesystem::is_directory(Path("dir.ini")));
  EXPECT_TRUE(batch.Commit());  // nothing pending any more
}

// The batch against the per-key functions: the same writes give the same
// files, byte for byte; reads see the batch's own writes before Commit, the
// files only after it.
TEST_F(IniWriteTest, BatchGivesTheFilesOfThePerKeyWrites) {
  const std::string start =
      "; kept\n[General]\nEnable = 1\nName=\"Lobby\"\n\n[Mon]\nBlockNum=1\nType000=16\nblob=0102AAAB\n[Extra]\nk=v";
  std::filesystem::create_directories(dir.file("one"));
  std::filesystem::create_directories(dir.file("two"));
  testutil::WriteText(dir.file("one/CAM.ini"), start);
  testutil::WriteText(dir.file("two/CAM.ini"), start);
  const uint8_t bytes[3] = {1, 2, 0xAA};
  const uint8_t other[3] = {1, 2, 0xAB};
  struct Op {
    int kind;  // 0 string, 1 int, 2 struct
    const char* section;
    const char* key;
    const char* text;
    long number;
    const uint8_t* data;
  } ops[] = {
      {1, "general", "ENABLE", nullptr, 1, nullptr},  // unchanged
      {0, "General", "Name", "Lobby", 0, nullptr},    // unchanged (quotes)
      {1, "Mon", "BlockNum", nullptr, 2, nullptr},    // changed
      {1, "Mon", "Type001", nullptr, 4, nullptr},     // new key
      {2, "Mon", "blob", nullptr, 0, bytes},          // same bytes
      {2, "Mon", "blob2", nullptr, 0, other},         // new structure
      {1, "Tue", "BlockNum", nullptr, -1, nullptr},   // new section
      {0, "Extra", "k", "w", 0, nullptr},             // last line had no ending
      {1, "Mon", "BlockNum", nullptr, 3, nullptr},    // twice
  };
  ProfileBatch batch;
  const std::string viaBatch = dir.file("one/cam.ini");  // found without regard to case
  for (const Op& op : ops) {
    const std::string perKey = dir.file("two/CAM.ini");
    switch (op.kind) {
      case 0:
        ASSERT_TRUE(batch.WriteString(op.section, op.key, op.text, viaBatch));
        ASSERT_TRUE(WriteProfileString(op.section, op.key, op.text, perKey));
        break;
      case 1:
        ASSERT_TRUE(batch.WriteInt(op.section, op.key, op.number, viaBatch));
        ASSERT_TRUE(WriteProfileInt(op.section, op.key, op.number, perKey));
        break;
      default:
        ASSERT_TRUE(batch.WriteStruct(op.section, op.key, op.data, 3, viaBatch));
        ASSERT_TRUE(WritePrivateProfileStruct(op.section, op.key, op.data, 3, perKey));
    }
  }
  EXPECT_EQ(batch.GetInt("MON", "blocknum", 0, dir.file("one/Cam.INI")), 3u);
  EXPECT_EQ(static_cast<int>(batch.GetInt("Tue", "BlockNum", 0, viaBatch)), -1);
  EXPECT_EQ(batch.GetString("Extra", "k", "", viaBatch), "w");
  EXPECT_EQ(batch.GetString("Extra", "missing", "def  ", viaBatch), "def");
  uint8_t got[3] = {};
  EXPECT_TRUE(batch.GetStruct("Mon", "blob2", got, 3, viaBatch));
  EXPECT_EQ(got[2], 0xAB);
  EXPECT_FALSE(batch.GetStruct("Mon", "blob2", got, 2, viaBatch));  // wrong size
  EXPECT_EQ(testutil::ReadText(dir.file("one/CAM.ini")), start);    // nothing written yet

  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(testutil::ReadText(dir.file("one/CAM.ini")), testutil::ReadText(dir.file("two/CAM.ini")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("one/cam.ini")));  // no second file under another case
  EXPECT_NE(testutil::ReadText(dir.file("one/CAM.ini")), start);
}

TEST_F(IniWriteTest, BatchReplacesOnlyChangedFilesAndDropsWhatIsNotCommitted) {
  Write("[S]\r\nk=1\r\n", "same.ini");
  Write("[S]\r\nk=1\r\n", "changed.ini");
  auto inode = [&](const std::string& name) {
    struct stat st {};
    ::stat(Path(name).c_str(), &st);
    return st.st_ino;
  };
  const auto sameIno = inode("same.ini"), changedIno = inode("changed.ini");
  {
    ProfileBatch batch;
    EXPECT_TRUE(batch.FileExists(Path("SAME.ini")));
    EXPECT_FALSE(batch.FileExists(Path("missing.ini")));
    ASSERT_TRUE(batch.WriteInt("S", "k", 1, Path("same.ini")));
    ASSERT_TRUE(batch.WriteInt("S", "k", 2, Path("changed.ini")));
    ASSERT_TRUE(batch.Commit());
    ASSERT_TRUE(batch.WriteInt("S", "k", 3, Path("changed.ini")));
    ASSERT_TRUE(batch.WriteInt("S", "k", 1, Path("new.ini")));
  }                                       // the last two writes are dropped
  EXPECT_EQ(inode("same.ini"), sameIno);  // never replaced
  EXPECT_NE(inode("changed.ini"), changedIno);
  EXPECT_EQ(testutil::ReadText(Path("changed.ini")), "[S]\r\nk=2\r\n");
  EXPECT_FALSE(std::filesystem::exists(Path("new.ini")));

  // A folder that is missing: Commit fails and keeps the change for a retry.
  ProfileBatch batch;
  ASSERT_TRUE(batch.WriteInt("S", "k", 1, dir.file("gone/x.ini")));
  EXPECT_FALSE(batch.Commit());
  ASSERT_EQ(::mkdir(dir.file("gone").c_str(), 0755), 0);
  EXPECT_TRUE(batch.Commit());
  EXPECT_EQ(testutil::ReadText(dir.file("gone/x.ini")), "[S]\r\nk=1\r\n");
}

}  // namespace
