// One descriptor per model family: what the protocol knows of the LX, ZN,
// older ZN, TROZ and KW families (and of an unknown type). The family's key
// (ServerFamily, protocol/DvrTypes.h) joins it to the parts the higher
// layers keep of the same family: the session's loader of the downloaded
// configuration (session/ConfigLoaders.h), the configuration pages
// (config/wnd/PageFamilies.h) and the simulator's demo configuration
// (tools/simfiles/SimFileSet.cpp). Code asks the descriptor instead of
// switching over the family.
#pragma once
#include <cstdint>
#include <string>

#include "protocol/DvrTypes.h"

struct ConfigFileSet;
class TROZConfigRecord;
struct PasswordContext;
struct LoginGrant;
enum class AdminCheck;

// What a configuration's alarm-output links are read from: the family's
// files in the data folder, or the TROZ record.
struct OutputLinkSource {
  int modelType = kModelUnknown;
  std::string dataFolder;
  int cameras = 0;  // the configuration's cameras, 0-16
  const TROZConfigRecord* record = nullptr;
};

// Bits 0-7: every alarm output.
inline constexpr uint32_t kAllOutputs = 0xFFu;

struct ModelFamily {
  ServerFamily key = ServerFamily::kNone;
  const char* name = "";
  // The configuration is one packed record of the server's type (TROZ), not
  // a set of files.
  bool record = false;
  // The files exchanged with the server, in their order; null for the
  // record family and for unknown types.
  const ConfigFileSet* files = nullptr;
  // The holiday list's file name in the data folder (file 1 of the set).
  const char* holidayList = "znholiday.lst";
  // The search of a user with the search grade opens with the KW record
  // (search open with a value) instead of the plain one.
  bool searchOpenWithValue = false;
  // An empty password file in the download is replaced by this many default
  // entries (ZN); 0: the file is stored as it came.
  int downloadDefaultPasswords = 0;
  // The login check of a listed user and the check before the configuration
  // pages open (protocol/PasswordStores.h).
  // The alarm outputs (bits 0-7) the configuration links to an event: LX
  // and ZN by camera, KW by camera motion and by sensor, TROZ type 8 by its
  // cameras' motion and sensor alarms. A configuration that links events to
  // no output in particular (TROZ types 3 and 7: alarms on or off) links
  // them all; an unknown type none.
  uint32_t (*linkedOutputs)(const OutputLinkSource& source) = nullptr;
  bool (*checkLogin)(const PasswordContext& ctx, const std::string& password, int user, LoginGrant* grant) = nullptr;
  AdminCheck (*verifyAdmin)(const PasswordContext& ctx, const std::string& password, int user) = nullptr;
};

// The descriptor of a family, or of a model type's family (the kNone
// descriptor for an unknown type: no files, no record, every check refused).
const ModelFamily& ModelFamilyOf(ServerFamily key);
const ModelFamily& ModelFamilyOf(int modelType);
