// The loader of each model family's downloaded configuration: the session's
// part of the family descriptor (protocol/ModelFamily.h). A loader reads the
// family's files in the data folder, or the TROZ record of the server's
// type, into a CServerInfo whose cameras and users were reset.
#pragma once
#include <string>

#include "session/ServerInfo.h"

class TROZConfigRecord;

using ConfigLoader = void (*)(CServerInfo& info, int serverType, const std::string& dataFolder,
                              const TROZConfigRecord* troz);

// The loader of a server model type's family; null for an unknown type.
ConfigLoader ConfigLoaderOf(int serverType);

namespace loaders {
// ZN and the older ZN: the main file, the users and the camera files.
void LoadZn(CServerInfo& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
// TROZ: the fixed users and the record of the server's type.
void LoadTroz(CServerInfo& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
// KW: the main file's users and the camera files.
void LoadKw(CServerInfo& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
// LX: profile structures; a main file without a user table gets the guest
// user written into it.
void LoadLx(CServerInfo& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
}  // namespace loaders
