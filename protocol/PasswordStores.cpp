/*
 * Checks typed passwords against what each server family keeps and maintains the files and default
 * settings behind those checks. CheckLoginPassword and VerifyAdminPassword look up the family of
 * ctx.serverType and call its function in namespace passwords, which reads its store afresh on
 * each call. For the file stores and defaults, the typed digits are scrambled with the user number
 * and compared in that form; the TROZ checks compare text with a field of the configuration
 * record. A user without a record falls back to the default, while a missing ZN file is first
 * filled from the defaults, except in ZnAdmin.
 */
#include "protocol/PasswordStores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"
#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "protocol/TrozConfigRecord.h"

namespace {

std::string InFolder(const std::string& folder, const char* name) {
  return plat::ResolveCaseInsensitive(plat::JoinPath(folder, name));
}

// An empty file counts as read and gives no bytes; false means the file did not open or the stream
// broke. When it does not open, *out is left as it was.
bool ReadAll(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Regular files only: a directory of that name counts as missing.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A source in the context replaces the settings altogether: when it returns false, the settings
// are not asked as well.
bool DefaultWords(const PasswordContext& ctx, uint32_t user, std::vector<uint32_t>* words) {
  if (ctx.defaults) return ctx.defaults(user, words);
  return ReadDefaultPasswordSetting(user, words);
}

// Digit count and words of a typed password against stored ones, without
// stopping at the first difference.
bool CountedWordsMatch(const std::vector<uint32_t>& typed, const std::vector<uint32_t>& stored) {
  // The length difference must go into diff because the shorter list is padded with zeros below.
  // Typed {5} against stored {5, 0} gives no differing word, so only this 1 refuses it. Two empty
  // lists match.
  uint32_t diff = typed.size() == stored.size() ? 0u : 1u;
  size_t n = typed.size() > stored.size() ? typed.size() : stored.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t a = i < typed.size() ? typed[i] : 0u;
    uint32_t b = i < stored.size() ? stored[i] : 0u;
    diff |= a ^ b;
  }
  return diff == 0;
}

// The PasswordRecord check of the LX and KW families: the user's record, or
// without one the user's default password.
bool CheckRecordStore(const PasswordContext& ctx, const std::string& password, int user) {
  // Must come before the cast to unsigned, which would turn -1 into user 4294967295.
  if (user < 0) return false;
  std::string path = InFolder(ctx.dataFolder, kUserPasswordFile);
  if (!FileExists(path)) {
    // A missing store is created empty; the defaults decide.
    if (!WriteOwnerOnlyFile(path, {})) DVR_LOG("cannot create the password file %s", path.c_str());
  }
  PasswordRecordMap records;
  ReadPasswordRecords(path, &records);
  uint32_t number = static_cast<uint32_t>(user);
  auto it = records.find(number);
  // A record decides alone: a wrong password for a user who has one is refused without trying the
  // default.
  if (it != records.end()) {
    ScrambledPassword typed;
    if (!ScramblePassword(password, number, &typed)) return false;
    return WordsEqual(typed.data(), it->second.words.data(), kPasswordWords);
  }
  std::vector<uint32_t> def, typed;
  if (!DefaultWords(ctx, number, &def)) return false;  // no default: refused
  // Defaults hold a counted list of words instead of the record's fixed kPasswordWords, hence the
  // other scramble call and the comparison that includes the length.
  if (!ScrambleDigits(password, number, &typed)) return false;
  return CountedWordsMatch(typed, def);
}

bool CheckZnEntry(const std::vector<ZnPasswordEntry>& entries, const std::string& password, int user) {
  if (user < 0 || static_cast<size_t>(user) >= entries.size()) return false;  // no entry: refused
  std::vector<uint32_t> typed;
  if (!ScrambleDigits(password, static_cast<uint32_t>(user), &typed)) return false;
  return CountedWordsMatch(typed, entries[static_cast<size_t>(user)].words);
}

// The record must exist and be of the expected type before a slot is read from it. The stored
// field is compared as text, without scrambling.
bool CheckTrozField(const TROZConfigRecord* rec, int type, const std::string& password, int slot) {
  if (!rec || rec->Type() != type) {
    DVR_LOG("no configuration record of type %d for the password check", type);
    return false;
  }
  std::string stored;
  if (!rec->Password(slot, &stored)) return false;
  return TextEqual(password, stored);
}

}  // namespace

// ---- records -----------------------------------------------------------------

PasswordRecord PasswordRecord::Make(uint32_t user, const std::string& password) {
  PasswordRecord r;
  r.user = user;
  // The result of the scramble is not passed on, so the caller has to make sure of the digits
  // first, as StoreUserPassword does.
  ScramblePassword(password, user, &r.words);
  return r;
}

// Merges into *records without clearing it: users absent from the file keep what the map already
// held, and an unreadable file changes nothing.
bool ReadPasswordRecords(const std::string& path, PasswordRecordMap* records) {
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, &bytes)) return false;
  // Only whole records are used: a file of 200 bytes gives two records (168 bytes) and 32 ignored
  // bytes.
  if (bytes.size() % PasswordRecord::kSize != 0)
    DVR_LOG("password file %s: %zu trailing bytes ignored", path.c_str(), bytes.size() % PasswordRecord::kSize);
  plat::RecordReader rd(bytes.data(), bytes.size());
  for (size_t off = 0; rd.Has(off, PasswordRecord::kSize); off += PasswordRecord::kSize) {
    PasswordRecord r;
    r.user = rd.u32(off);
    // The words follow the user number: word 0 lies at offset 4 of the record and word 19 at 80,
    // which ends it at 84.
    for (int i = 0; i < kPasswordWords; ++i)
      r.words[static_cast<size_t>(i)] = rd.u32(off + 4 + 4 * static_cast<size_t>(i));
    (*records)[r.user] = r;
  }
  return true;
}

// Records come out in ascending user number, the map's order, whatever order the file had before.
std::vector<uint8_t> EncodePasswordRecords(const PasswordRecordMap& records) {
  plat::RecordWriter w(records.size() * PasswordRecord::kSize);
  size_t off = 0;
  for (const auto& kv : records) {
    w.u32(off, kv.second.user);
    for (int i = 0; i < kPasswordWords; ++i)
      w.u32(off + 4 + 4 * static_cast<size_t>(i), kv.second.words[static_cast<size_t>(i)]);
    off += PasswordRecord::kSize;
  }
  return w.take();
}

// Entries vary in length, so each offset depends on the count before it and nothing after a
// damaged entry can be located. The entries read up to there are kept and the result is still
// true.
bool ReadZnPasswordFile(const std::string& path, int maxEntries, std::vector<ZnPasswordEntry>* entries) {
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, &bytes)) return false;
  entries->clear();
  plat::RecordReader rd(bytes.data(), bytes.size());
  size_t off = 0;
  for (int e = 0; e < maxEntries; ++e) {
    if (!rd.Has(off, 4)) break;  // fewer entries than users
    uint32_t count = rd.u32(off);
    // The count is bounded before it is used as a length. A count of 4 needs 16 bytes after the
    // count word, and the next entry then starts 20 bytes on.
    if (count > static_cast<uint32_t>(kMaxPasswordDigits) || !rd.Has(off + 4, 4 * static_cast<size_t>(count))) {
      DVR_LOG("password file %s: entry %d is damaged; it and the entries after it are ignored", path.c_str(), e);
      break;
    }
    ZnPasswordEntry entry;
    for (uint32_t i = 0; i < count; ++i) entry.words.push_back(rd.u32(off + 4 + 4 * static_cast<size_t>(i)));
    entries->push_back(std::move(entry));
    off += 4 + 4 * static_cast<size_t>(count);
  }
  return true;
}

std::vector<uint8_t> EncodeZnPasswordEntries(const std::vector<ZnPasswordEntry>& entries) {
  // The writer gets its full size up front; entries of 4 and 1 words make 20 + 8 = 28 bytes.
  size_t size = 0;
  for (const ZnPasswordEntry& e : entries) size += 4 + 4 * e.words.size();
  plat::RecordWriter w(size);
  size_t off = 0;
  for (const ZnPasswordEntry& e : entries) {
    w.u32(off, static_cast<uint32_t>(e.words.size()));
    off += 4;
    for (uint32_t word : e.words) {
      w.u32(off, word);
      off += 4;
    }
  }
  return w.take();
}

// ---- default passwords -----------------------------------------------------------

namespace {
// Pads to at least two digits: user 7 gives "User07", user 100 "User100".
std::string DefaultValueName(uint32_t user) {
  char name[32];
  std::snprintf(name, sizeof(name), "User%02u", user);
  return name;
}
}  // namespace

// Eight digits per word, zeros included, because the parser refuses shorter groups: {0x1A, 0xFF}
// becomes "0000001A 000000FF".
std::string FormatDefaultPasswordValue(const std::vector<uint32_t>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08X", words[i]);
    if (i) out += ' ';
    out += hex;
  }
  return out;
}

// Blanks may be repeated or stand at either end. *words is assigned only when the whole value is
// valid.
bool ParseDefaultPasswordValue(const std::string& value, std::vector<uint32_t>* words) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == ' ') {
      ++i;
      continue;
    }
    size_t start = i;
    uint32_t w = 0;
    while (i < value.size() && value[i] != ' ') {
      char c = value[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                       : -1;
      // Stops at a ninth digit before the shift could push the first one out of the 32-bit word.
      if (d < 0 || i - start >= 8) return false;
      w = (w << 4) | static_cast<uint32_t>(d);
      ++i;
    }
    if (i - start != 8 || out.size() >= static_cast<size_t>(kMaxPasswordDigits)) return false;
    out.push_back(w);
  }
  *words = std::move(out);
  return true;
}

bool ReadDefaultPasswordSetting(uint32_t user, std::vector<uint32_t>* words) {
  std::string value;
  if (!plat::Registry::ReadString(kDefaultPasswordKey, DefaultValueName(user), &value)) return false;
  std::vector<uint32_t> parsed;
  if (!ParseDefaultPasswordValue(value, &parsed)) {
    DVR_LOG("default password setting of user %u is not in the stored form; ignored", user);
    return false;
  }
  // With a null words the call only tells whether a valid default is set.
  if (words) *words = std::move(parsed);
  return true;
}

bool WriteDefaultPasswordSetting(uint32_t user, const std::string& digits) {
  std::vector<uint32_t> words;
  if (digits.size() > static_cast<size_t>(kMaxPasswordDigits) || !ScrambleDigits(digits, user, &words)) return false;
  return plat::Registry::WriteString(kDefaultPasswordKey, DefaultValueName(user), FormatDefaultPasswordValue(words));
}

bool ClearDefaultPasswordSetting(uint32_t user) {
  return plat::Registry::DeleteValue(kDefaultPasswordKey, DefaultValueName(user));
}

ZnPasswordEntry DefaultZnEntry(uint32_t user, const DefaultPasswordSource& defaults) {
  ZnPasswordEntry entry;
  std::vector<uint32_t> words;
  bool set = defaults ? defaults(user, &words) : ReadDefaultPasswordSetting(user, &words);
  // A longer list must not reach the file: ReadZnPasswordFile would take its count for damage and
  // drop this entry and all after it.
  if (set && words.size() <= static_cast<size_t>(kMaxPasswordDigits)) {
    entry.words = std::move(words);
  } else {
    // Locked: a filler word never equals a digit's word at the same position,
    // and a one-word entry never matches the empty password.
    entry.words.push_back(ScrambleFiller(user, 0));
  }
  return entry;
}

bool WriteDefaultZnPasswordFile(const std::string& path, int entries, const DefaultPasswordSource& defaults) {
  std::vector<ZnPasswordEntry> list;
  // The position in the file is the user number, so an unset user still needs an entry; leaving it
  // out would shift the later users.
  for (int u = 0; u < entries; ++u) list.push_back(DefaultZnEntry(static_cast<uint32_t>(u), defaults));
  return WriteOwnerOnlyFile(path, EncodeZnPasswordEntries(list));
}

// ---- files -------------------------------------------------------------------

bool WriteOwnerOnlyFile(const std::string& path, const std::vector<uint8_t>& data) {
  return plat::ReplaceFileContents(path, data.data(), data.size(), 0600);
}

// ---- checks ------------------------------------------------------------------

bool StoreUserPassword(const std::string& dataFolder, uint32_t user, const std::string& password) {
  // Tested before anything is read or written, so a refused password leaves the file as it was.
  if (!IsDigitPassword(password)) return false;
  std::string path = InFolder(dataFolder, kUserPasswordFile);
  PasswordRecordMap records;
  // The whole file is rewritten below, so the other users' records have to be loaded first.
  ReadPasswordRecords(path, &records);  // a missing file starts empty
  records[user] = PasswordRecord::Make(user, password);
  if (!WriteOwnerOnlyFile(path, EncodePasswordRecords(records))) {
    DVR_LOG("cannot write the password file %s", path.c_str());
    return false;
  }
  return true;
}

// ---- the families' checks ------------------------------------------------------

namespace passwords {

bool RecordLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant*) {
  return CheckRecordStore(ctx, password, user);
}

bool KwLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant*) {
  // The first login on a server without a password file sets the password.
  std::string path = InFolder(ctx.dataFolder, kUserPasswordFile);
  // Has to run before CheckRecordStore, which would create an empty file and so end the
  // first-login case. A password that is not all digits fails before a file is made, so the next
  // login still counts as the first.
  if (!FileExists(path) && user >= 0 && !StoreUserPassword(ctx.dataFolder, static_cast<uint32_t>(user), password))
    return false;
  return CheckRecordStore(ctx, password, user);
}

namespace {

// The defaults are copied only while the file is missing; a default changed later does not alter
// an existing file here. If the file cannot be written, the read below fails and the login is
// refused.
bool ZnFileLogin(const PasswordContext& ctx, const char* name, int count, const std::string& password, int user) {
  std::string path = InFolder(ctx.dataFolder, name);
  if (!FileExists(path) && !WriteDefaultZnPasswordFile(path, count, ctx.defaults))
    DVR_LOG("cannot write the default password file %s", path.c_str());
  std::vector<ZnPasswordEntry> entries;
  if (!ReadZnPasswordFile(path, count, &entries)) return false;
  return CheckZnEntry(entries, password, user);
}

}  // namespace

bool ZnLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant*) {
  return ZnFileLogin(ctx, kZnPasswordFile, kZnPasswordEntries, password, user);
}

bool OlderZnLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant*) {
  return ZnFileLogin(ctx, kOlderZnPasswordFile, kOlderZnPasswordEntries, password, user);
}

bool TrozLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant) {
  // Types other than 8 use slot 0 whatever the user number.
  if (!IsTroz8(ctx.serverType)) return CheckTrozField(ctx.troz, ctx.serverType, password, 0);
  if (user < 0 || user > 2) return false;
  if (!CheckTrozField(ctx.troz, kModelTroz8, password, user)) return false;
  // Filled only after the password matched. User 0 gets the configuration right, user 1 the search
  // right and user 2 neither, with rightsSet true for all three.
  if (grant) {
    grant->rightsSet = true;
    grant->configRight = user == 0;
    grant->searchRight = user == 1;
  }
  return true;
}

// CheckLoginPassword calls the descriptor's function without testing it, so a family without a
// check needs one that refuses.
bool NoLogin(const PasswordContext&, const std::string&, int, LoginGrant*) { return false; }

AdminCheck RecordAdmin(const PasswordContext& ctx, const std::string& password, int user) {
  return CheckRecordStore(ctx, password, user) ? AdminCheck::Accepted : AdminCheck::Refused;
}

// Unlike the login, this does not create a missing file but reports it, and does so before looking
// at the user: user 1 without a file gets ZnFileMissing, not NotAdministrator.
AdminCheck ZnAdmin(const PasswordContext& ctx, const std::string& password, int user) {
  std::string path = InFolder(ctx.dataFolder, kZnPasswordFile);
  std::vector<ZnPasswordEntry> entries;
  if (!FileExists(path) || !ReadZnPasswordFile(path, 3, &entries)) return AdminCheck::ZnFileMissing;
  if (user != 0) return AdminCheck::NotAdministrator;
  return CheckZnEntry(entries, password, 0) ? AdminCheck::Accepted : AdminCheck::Refused;
}

// Creates a missing file from the defaults as the login does, so ZnFileMissing is never returned,
// and any of the three users can be accepted with their own password.
AdminCheck OlderZnAdmin(const PasswordContext& ctx, const std::string& password, int user) {
  std::string path = InFolder(ctx.dataFolder, kOlderZnPasswordFile);
  if (!FileExists(path) && !WriteDefaultZnPasswordFile(path, kOlderZnPasswordEntries, ctx.defaults))
    DVR_LOG("cannot write the default password file %s", path.c_str());
  std::vector<ZnPasswordEntry> entries;
  if (!ReadZnPasswordFile(path, kOlderZnPasswordEntries, &entries)) return AdminCheck::Refused;
  return user >= 0 && user < kOlderZnPasswordEntries && CheckZnEntry(entries, password, user) ? AdminCheck::Accepted
                                                                                              : AdminCheck::Refused;
}

// Ignores the user and checks slot 0, the one whose type 8 login grants the configuration right.
AdminCheck TrozAdmin(const PasswordContext& ctx, const std::string& password, int) {
  return CheckTrozField(ctx.troz, ctx.serverType, password, 0) ? AdminCheck::Accepted : AdminCheck::Refused;
}

AdminCheck NoAdmin(const PasswordContext&, const std::string&, int) { return AdminCheck::Refused; }

}  // namespace passwords

bool CheckLoginPassword(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant) {
  // Cleared first, so a refused login or a family that sets no rights leaves none from an earlier
  // call.
  if (grant) *grant = LoginGrant();
  return ModelFamilyOf(ctx.serverType).checkLogin(ctx, password, user, grant);
}

AdminCheck VerifyAdminPassword(const PasswordContext& ctx, const std::string& password, int user) {
  return ModelFamilyOf(ctx.serverType).verifyAdmin(ctx, password, user);
}
