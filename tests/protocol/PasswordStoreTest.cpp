/*
 * Exercises password scrambling, the password stores on disk and the login and administrator
 * checks built on them. The lower tests fix the scrambled words; the later ones fill a temporary
 * data folder, set up a PasswordContext with server type, folder, default source and, for TROZ
 * types, a record, and compare the verdict of CheckLoginPassword or VerifyAdminPassword. The
 * server type selects which store or record is consulted. Checks can themselves create a store
 * file, so the tables use a new folder per case where files matter, and the order of calls matters
 * in tests that share one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "protocol/PasswordScramble.h"
#include "protocol/PasswordStores.h"
#include "protocol/TrozConfigRecord.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

// Returns the permission bits only. A file that cannot be examined gives 0, which can't be
// mistaken for the expected 0600.
unsigned Mode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Builds a default source from plain digits. The lambda holds its own copy of the table, so the
// source outlives the argument. A user missing from the table yields false, meaning that no
// default is set, which differs from an empty default.
DefaultPasswordSource Defaults(std::map<uint32_t, std::string> table) {
  return [table](uint32_t user, std::vector<uint32_t>* words) {
    auto it = table.find(user);
    if (it == table.end()) return false;
    return ScrambleDigits(it->second, user, words);
  };
}

// What lies in the data folder before a check.
enum class Store { Demo, Missing, Damaged };

// Writes only the password stores out of the demo file set for the given type. For Damaged, the
// demo files are written first and gamvelt20.oiz is then replaced, so that case only means
// something for types that read this file.
void Prepare(const testutil::TempDir& dir, int type, Store store) {
  if (store == Store::Missing) return;
  simfiles::FileSetOptions o;
  o.serverType = type;
  for (const auto& f : simfiles::BuildFileSet(o))
    if (f.name == "tavrosumle.pqd" || f.name == "gamvelt20.oiz" || f.name == "gamvelt.oiz")
      testutil::WriteBytes(dir.file(f.name), f.bytes);
  if (store == Store::Damaged) {
    // ZN: entry 0 is sound, entry 1 claims 13 digits.
    std::vector<ZnPasswordEntry> entries(1);
    ScrambleDigits("1234", 0, &entries[0].words);
    std::vector<uint8_t> bytes = EncodeZnPasswordEntries(entries);
    // An entry is a 4-byte count, low byte first, followed by that many 4-byte words. All 13 words
    // are present as zeros, so the entry is wrong in its count and not cut short.
    std::vector<uint8_t> bad(4 + 13 * 4, 0);
    bad[0] = 13;
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    testutil::WriteBytes(dir.file("gamvelt20.oiz"), bytes);
  }
}

class Passwords : public ::testing::Test {
 protected:
  // Points the registry at a file in this test's own folder, so settings written by one test can't
  // reach another or the user's real ones. It must be set before the first registry call.
  void SetUp() override { setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1); }
  void TearDown() override { unsetenv("DVR_REGISTRY_FILE"); }
  testutil::TempDir dir;
};

}  // namespace

// The expected words are literals because comparing the function with itself would still pass
// after a change to the scramble.
TEST(PasswordScramble, FixedWords) {
  // Stored files depend on these values: they never change.
  EXPECT_EQ(ScrambleDigit(0, 0, 1), 0xBBB5DB80u);
  EXPECT_EQ(ScrambleDigit(0, 1, 2), 0x9CE1FAACu);
  EXPECT_EQ(ScrambleDigit(7, 11, 9), 0xB2B60FA3u);
  EXPECT_EQ(ScrambleFiller(0, 4), 0xF51B6178u);
  EXPECT_EQ(ScrambleFiller(3, 19), 0xC01AD6FDu);
}

// For each position, the ten digits and the filler must give 11 different words. If two of them
// coincided, a wrong digit, or a password of another length, could match a stored one.
TEST(PasswordScramble, WordsAreDistinctPerPosition) {
  for (uint32_t user = 0; user < 255; ++user)
    for (int pos = 0; pos < kPasswordWords; ++pos) {
      std::set<uint32_t> seen;
      for (int d = 0; d < 10; ++d) seen.insert(ScrambleDigit(user, pos, d));
      seen.insert(ScrambleFiller(user, pos));
      ASSERT_EQ(seen.size(), 11u) << "user " << user << " position " << pos;
    }
  // Position and user both change the word.
  EXPECT_NE(ScrambleDigit(0, 0, 5), ScrambleDigit(0, 1, 5));
  EXPECT_NE(ScrambleDigit(0, 0, 5), ScrambleDigit(1, 0, 5));
}

TEST(PasswordScramble, PasswordForms) {
  ScrambledPassword a, b;
  // The same two digits in swapped order must give different words, because the position goes into
  // each word.
  ASSERT_TRUE(ScramblePassword("12", 0, &a));
  ASSERT_TRUE(ScramblePassword("21", 0, &b));
  EXPECT_FALSE(WordsEqual(a.data(), b.data(), kPasswordWords));
  // Positions after the last digit hold filler words, so a two-digit password already has filler
  // at position 2 and an empty one consists of filler alone.
  EXPECT_EQ(a[2], ScrambleFiller(0, 2));
  ASSERT_TRUE(ScramblePassword("", 4, &a));
  for (int i = 0; i < kPasswordWords; ++i) EXPECT_EQ(a[static_cast<size_t>(i)], ScrambleFiller(4, i));
  std::vector<uint32_t> words;
  EXPECT_FALSE(ScrambleDigits("12a4", 0, &words));
  // Twenty digits is the longest accepted input; this one is a single digit over.
  EXPECT_FALSE(ScrambleDigits(std::string(21, '1'), 0, &words));
  EXPECT_TRUE(ScrambleDigits(std::string(20, '1'), 0, &words));
  EXPECT_TRUE(TextEqual("1234", "1234"));
  EXPECT_FALSE(TextEqual("1234", "12345"));
  EXPECT_FALSE(TextEqual("", "0"));
}

TEST_F(Passwords, DefaultPasswordSettingsHoldNoDigits) {
  std::vector<uint32_t> words;
  EXPECT_FALSE(ReadDefaultPasswordSetting(0, &words)) << "no built-in default";
  ASSERT_TRUE(WriteDefaultPasswordSetting(3, "13579"));
  // Reads the stored text directly, past the decoding function, to show that the digits don't
  // appear in it.
  std::string raw;
  ASSERT_TRUE(plat::Registry::ReadString(kDefaultPasswordKey, "User03", &raw));
  EXPECT_EQ(raw.find("13579"), std::string::npos);
  ASSERT_TRUE(ReadDefaultPasswordSetting(3, &words));
  std::vector<uint32_t> expect;
  ScrambleDigits("13579", 3, &expect);
  EXPECT_EQ(words, expect);
  EXPECT_FALSE(WriteDefaultPasswordSetting(3, "1234567890123")) << "more than 12 digits";
  EXPECT_FALSE(WriteDefaultPasswordSetting(3, "12x"));
  ASSERT_TRUE(WriteDefaultPasswordSetting(4, ""));
  ASSERT_TRUE(ReadDefaultPasswordSetting(4, &words));
  // The read succeeds with no words here, while an unset default makes it return false. Callers
  // must look at the return value and not at the size of the vector.
  EXPECT_TRUE(words.empty()) << "an empty default is set, not unset";
  // A valid word is eight hex digits. These values are one character short, one too long, not hex,
  // and a good word followed by stray text; each must make the whole setting unreadable.
  for (const char* bad : {"1234567", "123456789", "GGGGGGGG", "12345678 x"}) {
    plat::Registry::WriteString(kDefaultPasswordKey, "User05", bad);
    EXPECT_FALSE(ReadDefaultPasswordSetting(5, &words)) << bad;
  }
  ClearDefaultPasswordSetting(3);
  EXPECT_FALSE(ReadDefaultPasswordSetting(3, &words));
}

TEST_F(Passwords, LoginChecks) {
  // The cases vary who is asked and what is stored. A default counts when the user has no record
  // or the store is missing, and an unset default refuses even the empty password. The prefix case
  // checks that 456 doesn't pass for 4567, and the damaged store that entry 0 still works while
  // entry 1 behind it is refused.
  struct Case {
    const char* what;
    int type;
    Store store;
    std::map<uint32_t, std::string> defaults;
    int user;
    const char* password;
    bool accepted;
  } cases[] = {
      {"LX right", 0, Store::Demo, {}, 0, "1234", true},
      {"LX other user's password", 0, Store::Demo, {}, 0, "2345", false},
      {"LX user 1", 0, Store::Demo, {}, 1, "2345", true},
      {"LX empty against a record", 0, Store::Demo, {}, 2, "", false},
      {"LX no record, default unset", 0, Store::Demo, {}, 3, "", false},
      {"LX no record, default", 0, Store::Demo, {{3, "9999"}}, 3, "9999", true},
      {"LX no record, wrong default", 0, Store::Demo, {{3, "9999"}}, 3, "999", false},
      {"LX missing store, default unset", 0, Store::Missing, {}, 0, "1234", false},
      {"LX missing store, default", 0, Store::Missing, {{0, "42"}}, 0, "42", true},
      {"KW right", 9, Store::Demo, {}, 2, "3456", true},
      {"KW wrong", 9, Store::Demo, {}, 2, "3457", false},
      {"ZN right", 1, Store::Demo, {}, 0, "1234", true},
      {"ZN type 4 user 7", 4, Store::Demo, {}, 7, "8901", true},
      {"ZN type 6 wrong", 6, Store::Demo, {}, 3, "4568", false},
      {"ZN prefix", 5, Store::Demo, {}, 3, "456", false},
      {"ZN user without entry", 1, Store::Demo, {}, 8, "9012", false},
      {"ZN missing store, default", 1, Store::Missing, {{0, "5"}}, 0, "5", true},
      {"ZN missing store, unset default", 1, Store::Missing, {{0, "5"}}, 1, "", false},
      {"ZN missing store, unset default 2", 1, Store::Missing, {}, 1, "0", false},
      {"ZN damaged entry", 1, Store::Damaged, {}, 1, "2345", false},
      {"ZN entry before the damage", 1, Store::Damaged, {}, 0, "1234", true},
      {"older ZN right", 2, Store::Demo, {}, 2, "3456", true},
      {"older ZN fourth user", 2, Store::Demo, {}, 3, "4567", false},
      {"other type", 10, Store::Demo, {}, 0, "1234", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, because a check on a missing store may create the file and
    // would change the outcome of the next case.
    testutil::TempDir d;
    Prepare(d, c.type, c.store);
    PasswordContext ctx;
    ctx.serverType = c.type;
    ctx.dataFolder = d.path();
    ctx.defaults = Defaults(c.defaults);
    EXPECT_EQ(CheckLoginPassword(ctx, c.password, c.user), c.accepted);
  }
}

TEST_F(Passwords, MissingStoresAreCreatedOwnerOnly) {
  PasswordContext ctx;
  ctx.dataFolder = dir.path();
  ctx.defaults = Defaults({{0, "5"}, {2, "77"}});

  ctx.serverType = 0;
  // The verdict is ignored on purpose; the call is made for its side effect of creating the store.
  CheckLoginPassword(ctx, "1", 0);
  ASSERT_TRUE(Exists(dir.file("tavrosumle.pqd")));
  EXPECT_EQ(testutil::ReadBytes(dir.file("tavrosumle.pqd")).size(), 0u) << "created empty";
  EXPECT_EQ(Mode(dir.file("tavrosumle.pqd")), 0600u);

  // The same context is reused with another type. Each of the three types here writes a
  // differently named file, so the earlier stores don't interfere.
  ctx.serverType = 1;
  CheckLoginPassword(ctx, "5", 0);
  std::vector<ZnPasswordEntry> entries;
  ASSERT_TRUE(ReadZnPasswordFile(dir.file("gamvelt20.oiz"), 100, &entries));
  // The new file holds an entry for each of 8 users, whether or not they have a default; the type
  // 2 file below gets 3.
  ASSERT_EQ(entries.size(), 8u);
  std::vector<uint32_t> w;
  ScrambleDigits("77", 2, &w);
  EXPECT_EQ(entries[2].words, w);
  // A user without a default gets a single filler word. No digit scrambles to that word at
  // position 0, so no typed password can match the entry.
  EXPECT_EQ(entries[1].words, std::vector<uint32_t>{ScrambleFiller(1, 0)}) << "unset: locked";
  EXPECT_EQ(Mode(dir.file("gamvelt20.oiz")), 0600u);

  ctx.serverType = 2;
  CheckLoginPassword(ctx, "5", 0);
  ASSERT_TRUE(ReadZnPasswordFile(dir.file("gamvelt.oiz"), 100, &entries));
  EXPECT_EQ(entries.size(), 3u);
}

TEST_F(Passwords, FirstKwLoginCreatesTheStore) {
  PasswordContext ctx;
  ctx.serverType = 9;
  ctx.dataFolder = dir.path();
  ctx.defaults = Defaults({});
  // This must be the first call, while the folder is still empty. With no store and no default,
  // type 9 records the typed password for the user and accepts it; the wrong password after it is
  // then refused.
  EXPECT_TRUE(CheckLoginPassword(ctx, "777", 1)) << "the first login sets the password";
  const std::string path = dir.file("tavrosumle.pqd");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(testutil::ReadBytes(path).size(), PasswordRecord::kSize);
  EXPECT_FALSE(CheckLoginPassword(ctx, "778", 1));
  EXPECT_TRUE(CheckLoginPassword(ctx, "777", 1));
  // The file exists now, so the first-login rule no longer applies to other users either.
  EXPECT_FALSE(CheckLoginPassword(ctx, "777", 0)) << "user 0 has no record and no default";
  // Storing another user's password keeps the first.
  ASSERT_TRUE(StoreUserPassword(dir.path(), 0, "1"));
  EXPECT_TRUE(CheckLoginPassword(ctx, "777", 1));
  EXPECT_TRUE(CheckLoginPassword(ctx, "1", 0));
  ASSERT_TRUE(StoreUserPassword(dir.path(), 1, "12"));
  EXPECT_FALSE(CheckLoginPassword(ctx, "777", 1)) << "a stored record is replaced";
  // User 1 was stored twice and user 0 once, yet the file holds two records: storing replaces a
  // user's record instead of appending another.
  EXPECT_EQ(testutil::ReadBytes(path).size(), 2 * PasswordRecord::kSize);
  EXPECT_FALSE(StoreUserPassword(dir.path(), 1, "12a"));
}

TEST_F(Passwords, TrozLoginChecksAndType8Rights) {
  // These objects own the records; the table and the context only borrow pointers, so they must
  // live until the loop is done.
  auto r3 = simfiles::BuildTrozRecord(3, 4);
  auto r7 = simfiles::BuildTrozRecord(7, 4);
  auto r8 = simfiles::BuildTrozRecord(8, 4);
  // Types 3 and 7 have one password, so the user row doesn't matter, and they report no rights.
  // Type 8 has a password per user: user 0 gains the configuration right, user 1 the search right
  // and user 2 neither. A record of another type is refused even when its password would match.
  struct Case {
    const char* what;
    int type;
    const TROZConfigRecord* rec;
    int user;
    const char* password;
    bool accepted;
    bool config, search;
  } cases[] = {
      {"3 right", 3, r3.get(), 0, "1234", true, false, false},
      {"3 any row", 3, r3.get(), 1, "1234", true, false, false},
      {"3 longer", 3, r3.get(), 0, "12345", false, false, false},
      {"7 right", 7, r7.get(), 0, "1234", true, false, false},
      {"7 with the type-3 record", 7, r3.get(), 0, "1234", false, false, false},
      {"7 without a record", 7, nullptr, 0, "1234", false, false, false},
      {"8 administrator", 8, r8.get(), 0, "1234", true, true, false},
      {"8 search user", 8, r8.get(), 1, "2345", true, false, true},
      {"8 display user", 8, r8.get(), 2, "3456", true, false, false},
      {"8 search user, admin password", 8, r8.get(), 1, "1234", false, false, false},
      {"8 user 3", 8, r8.get(), 3, "1234", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PasswordContext ctx;
    ctx.serverType = c.type;
    ctx.dataFolder = dir.path();
    ctx.troz = c.rec;
    LoginGrant grant;
    EXPECT_EQ(CheckLoginPassword(ctx, c.password, c.user, &grant), c.accepted);
    // Rights are reported only for an accepted type 8 login, so a refused login must leave the
    // grant untouched.
    EXPECT_EQ(grant.rightsSet, c.accepted && c.type == 8);
    EXPECT_EQ(grant.configRight, c.config);
    EXPECT_EQ(grant.searchRight, c.search);
  }
  // An empty field matches the empty password; a length beyond the field matches nothing.
  TROZConfigRecord empty(3);
  PasswordContext ctx;
  ctx.serverType = 3;
  ctx.troz = &empty;
  EXPECT_TRUE(CheckLoginPassword(ctx, "", 0));
  // Byte 280 is the length byte of the type 3 password. Nine is one more than the eight characters
  // that the field can hold.
  empty.Data()[280] = 9;
  EXPECT_FALSE(CheckLoginPassword(ctx, "", 0));
  // Nine zero characters are what a comparison trusting the length byte could find in the record,
  // so this input would match if the length were not checked.
  EXPECT_FALSE(CheckLoginPassword(ctx, std::string(9, '\0'), 0));
}

TEST_F(Passwords, AdministratorChecks) {
  auto r3 = simfiles::BuildTrozRecord(3, 4);
  auto r8 = simfiles::BuildTrozRecord(8, 4);
  // Unlike a login, this check on a type 9 server without a store doesn't adopt the typed
  // password. Types 1 and 4 to 6 tell a user who is not the administrator, or a missing file,
  // apart from a wrong password. For type 8 the administrator's field decides, whoever is logged
  // in.
  struct Case {
    const char* what;
    int type;
    Store store;
    std::map<uint32_t, std::string> defaults;
    const TROZConfigRecord* rec;
    int user;
    const char* password;
    AdminCheck result;
  } cases[] = {
      {"LX administrator", 0, Store::Demo, {}, nullptr, 0, "1234", AdminCheck::Accepted},
      {"LX any user, own password", 0, Store::Demo, {}, nullptr, 1, "2345", AdminCheck::Accepted},
      {"LX wrong", 0, Store::Demo, {}, nullptr, 1, "1234", AdminCheck::Refused},
      {"LX no user logged in", 0, Store::Demo, {}, nullptr, -1, "1234", AdminCheck::Refused},
      {"KW own password", 9, Store::Demo, {}, nullptr, 2, "3456", AdminCheck::Accepted},
      {"KW missing store takes no typed password", 9, Store::Missing, {}, nullptr, 0, "1", AdminCheck::Refused},
      {"ZN administrator", 1, Store::Demo, {}, nullptr, 0, "1234", AdminCheck::Accepted},
      {"ZN administrator wrong", 5, Store::Demo, {}, nullptr, 0, "1235", AdminCheck::Refused},
      {"ZN user 1 with own password", 4, Store::Demo, {}, nullptr, 1, "2345", AdminCheck::NotAdministrator},
      {"ZN missing file", 6, Store::Missing, {{0, "1234"}}, nullptr, 0, "1234", AdminCheck::ZnFileMissing},
      {"older ZN user 1", 2, Store::Demo, {}, nullptr, 1, "2345", AdminCheck::Accepted},
      {"older ZN user 3", 2, Store::Demo, {}, nullptr, 3, "4567", AdminCheck::Refused},
      {"older ZN missing, default", 2, Store::Missing, {{0, "9"}}, nullptr, 0, "9", AdminCheck::Accepted},
      {"older ZN missing, unset", 2, Store::Missing, {{0, "9"}}, nullptr, 1, "9", AdminCheck::Refused},
      {"TROZ 3", 3, Store::Missing, {}, r3.get(), 0, "1234", AdminCheck::Accepted},
      {"TROZ 8 admin field for every user", 8, Store::Missing, {}, r8.get(), 2, "1234", AdminCheck::Accepted},
      {"TROZ 8 own field is not enough", 8, Store::Missing, {}, r8.get(), 2, "3456", AdminCheck::Refused},
      {"unknown type", 255, Store::Demo, {}, nullptr, 0, "1234", AdminCheck::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::TempDir d;
    // Stores are laid out per case, so that Missing really starts from an empty folder.
    Prepare(d, c.type, c.store);
    PasswordContext ctx;
    ctx.serverType = c.type;
    ctx.dataFolder = d.path();
    ctx.troz = c.rec;
    ctx.defaults = Defaults(c.defaults);
    EXPECT_EQ(VerifyAdminPassword(ctx, c.password, c.user), c.result);
  }
}

TEST_F(Passwords, StoreFilesRejectDamage) {
  // A record file with a partial record: whole records count, the rest is ignored.
  PasswordRecordMap in;
  in[5] = PasswordRecord::Make(5, "55");
  std::vector<uint8_t> bytes = EncodePasswordRecords(in);
  bytes.push_back(1);
  bytes.push_back(2);
  testutil::WriteBytes(dir.file("p.pqd"), bytes);
  PasswordRecordMap out;
  // Damage at the end is not an error: the call succeeds and delivers the whole records. Only a
  // file that can't be opened, as below, makes it return false.
  ASSERT_TRUE(ReadPasswordRecords(dir.file("p.pqd"), &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[5].words, in[5].words);
  EXPECT_FALSE(ReadPasswordRecords(dir.file("none.pqd"), &out));

  // A ZN entry whose words run past the end of the file.
  std::vector<ZnPasswordEntry> entries(1);
  ScrambleDigits("123", 0, &entries[0].words);
  bytes = EncodeZnPasswordEntries(entries);
  // Three digits take a 4-byte count and three 4-byte words, 16 bytes in all. Cutting two leaves
  // the last word incomplete, and the whole entry is dropped.
  bytes.resize(bytes.size() - 2);
  testutil::WriteBytes(dir.file("z.oiz"), bytes);
  std::vector<ZnPasswordEntry> read;
  ASSERT_TRUE(ReadZnPasswordFile(dir.file("z.oiz"), 8, &read));
  EXPECT_TRUE(read.empty());
  // A huge count is refused before anything is read.
  testutil::WriteBytes(dir.file("h.oiz"), {0xFF, 0xFF, 0xFF, 0xFF});
  ASSERT_TRUE(ReadZnPasswordFile(dir.file("h.oiz"), 8, &read));
  EXPECT_TRUE(read.empty());
}
