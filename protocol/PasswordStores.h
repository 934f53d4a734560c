// The password stores of every server family and the checks made against
// them at login and before the configuration pages open.
//
//   LX (0), KW (9)   tavrosumle.pqd   PasswordRecord sequence, any order
//   ZN (1, 4, 5, 6)  gamvelt20.oiz    8 counted-word entries in user order
//   ZN (2)           gamvelt.oiz      3 counted-word entries in user order
//   TROZ (3, 7, 8)   the password fields of the server's configuration record
//
// All files lie in the data folder and are written readable by their owner
// only. Digits are stored only in the scrambled form of PasswordScramble.h.
// Default passwords (for users without a stored password, and for the ZN
// files the client writes itself) are settings with no built-in value: while
// a user's default is unset, that user is refused. Passwords are never logged.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "protocol/DvrTypes.h"
#include "protocol/PasswordScramble.h"

class TROZConfigRecord;

constexpr const char* kUserPasswordFile = "tavrosumle.pqd";
constexpr const char* kZnPasswordFile = "gamvelt20.oiz";
constexpr const char* kOlderZnPasswordFile = "gamvelt.oiz";
constexpr int kZnPasswordEntries = 8;
constexpr int kOlderZnPasswordEntries = 3;
// Entries the download writes when a ZN server sends an empty password file.
constexpr int kZnDownloadDefaultEntries = 7;
constexpr int kOlderZnDownloadDefaultEntries = 3;

// One record of tavrosumle.pqd: u32 user number, 20 scrambled words (84 bytes).
struct PasswordRecord {
  static constexpr size_t kSize = 4 + 4 * kPasswordWords;
  uint32_t user = 0;
  ScrambledPassword words{};

  static PasswordRecord Make(uint32_t user, const std::string& password);  // digits only
};
using PasswordRecordMap = std::map<uint32_t, PasswordRecord>;

// Reads every whole record (file size / 84; a later record of the same user
// replaces an earlier one). False when the file cannot be read.
bool ReadPasswordRecords(const std::string& path, PasswordRecordMap* records);
std::vector<uint8_t> EncodePasswordRecords(const PasswordRecordMap& records);

// One entry of the ZN files: u32 digit count N (at most 12), N words.
struct ZnPasswordEntry {
  std::vector<uint32_t> words;
};
// Reads at most maxEntries entries. An entry whose count is above 12 or that
// runs past the end of the file ends the list (logged). False when the file
// cannot be read.
bool ReadZnPasswordFile(const std::string& path, int maxEntries, std::vector<ZnPasswordEntry>* entries);
std::vector<uint8_t> EncodeZnPasswordEntries(const std::vector<ZnPasswordEntry>& entries);

// ---- default passwords (settings) ----
// Key of the settings store; one string value per user, "User00" ...,
// holding the scrambled words of that user's default (docs/password-scramble.md).
constexpr const char* kDefaultPasswordKey = "HKLM\\SOFTWARE\\Morrow\\Client\\DefaultPasswords";
// The words of a user's default password; false while unset or unreadable.
using DefaultPasswordSource = std::function<bool(uint32_t user, std::vector<uint32_t>* words)>;
bool ReadDefaultPasswordSetting(uint32_t user, std::vector<uint32_t>* words);
bool WriteDefaultPasswordSetting(uint32_t user, const std::string& digits);
bool ClearDefaultPasswordSetting(uint32_t user);
std::string FormatDefaultPasswordValue(const std::vector<uint32_t>& words);
bool ParseDefaultPasswordValue(const std::string& value, std::vector<uint32_t>* words);

// The entry a ZN file gets for a user from the defaults: the default's words,
// or, while unset, a locked entry (one filler word) that no typed password
// matches.
ZnPasswordEntry DefaultZnEntry(uint32_t user, const DefaultPasswordSource& defaults);
bool WriteDefaultZnPasswordFile(const std::string& path, int entries, const DefaultPasswordSource& defaults);

// ---- files ----
// Readable and writable by the owner only (0600), replaced whole.
bool WriteOwnerOnlyFile(const std::string& path, const std::vector<uint8_t>& data);

// ---- checks ----
struct PasswordContext {
  int serverType = kModelUnknown;
  std::string dataFolder;
  const TROZConfigRecord* troz = nullptr;  // the record of the server's type
  DefaultPasswordSource defaults;          // empty: the settings
};

// What a type-8 check grants (the other types take the rights from the user list).
struct LoginGrant {
  bool rightsSet = false;
  bool configRight = false;
  bool searchRight = false;
};

// The login check for a listed user (types 0, 9: the user number; ZN: the
// entry index; types 3, 7: any; type 8: user 0, 1 or 2). On a KW server
// without a password file the file is created with the typed password.
bool CheckLoginPassword(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant = nullptr);

// Stores a user's password in the data folder's tavrosumle.pqd, keeping the
// other users' records.
bool StoreUserPassword(const std::string& dataFolder, uint32_t user, const std::string& password);

enum class AdminCheck {
  Accepted,
  Refused,
  ZnFileMissing,     // gamvelt20.oiz is missing
  NotAdministrator,  // a ZN server (types 1, 4, 5, 6) and a user other than 0
};
// The check before the configuration pages open, for the logged-in user.
AdminCheck VerifyAdminPassword(const PasswordContext& ctx, const std::string& password, int user);

// The families' checks, which the family descriptors (protocol/ModelFamily.h)
// hold; the two checks above ask the descriptor of ctx.serverType.
namespace passwords {
bool RecordLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant);   // LX
bool KwLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant);       // KW
bool ZnLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant);       // ZN
bool OlderZnLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant);  // older ZN
bool TrozLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant);     // TROZ
bool NoLogin(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant);
AdminCheck RecordAdmin(const PasswordContext& ctx, const std::string& password, int user);  // LX, KW
AdminCheck ZnAdmin(const PasswordContext& ctx, const std::string& password, int user);
AdminCheck OlderZnAdmin(const PasswordContext& ctx, const std::string& password, int user);
AdminCheck TrozAdmin(const PasswordContext& ctx, const std::string& password, int user);
AdminCheck NoAdmin(const PasswordContext& ctx, const std::string& password, int user);
}  // namespace passwords
