// The loader of each model family's downloaded configuration: the session's
// part of the family descriptor (protocol/ModelFamily.h). A loader reads the
// family's files in the data folder, or the TROZ record of the server's
// type, into a builder whose cameras and users were reset; LoadServerConfig
// runs the family's loader and builds the one loaded configuration.
#pragma once
#include <memory>
#include <string>

#include "session/ServerInfo.h"

class TROZConfigRecord;

// Reads the downloaded configuration of a server of the given model type:
// the family's files in the data folder, or the TROZ record of that type,
// and the alarm outputs linked to its cameras. It starts from previous (the
// published configuration: the download's camera count, and what a family
// does not read) with every camera, user and audio flag reset, so nothing of
// a previous server remains; missing files and keys take their defaults.
std::shared_ptr<const CServerInfo> LoadServerConfig(const CServerInfo& previous, int serverType,
                                                    const std::string& dataFolder, const TROZConfigRecord* troz);

using ConfigLoader = void (*)(CServerInfoBuilder& info, int serverType, const std::string& dataFolder,
                              const TROZConfigRecord* troz);

// The loader of a server model type's family; null for an unknown type.
ConfigLoader ConfigLoaderOf(int serverType);

// The alarm outputs (bits 0-7) the configuration links (ModelFamily's
// linkedOutputs): from the family's files in the data folder for the cameras
// below its count (at most 16), or from the TROZ record.
uint32_t LinkedOutputsOf(const CServerInfo& info, int serverType, const std::string& dataFolder,
                         const TROZConfigRecord* troz = nullptr);

namespace loaders {
// ZN and the older ZN: the main file, the users and the camera files.
void LoadZn(CServerInfoBuilder& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
// TROZ: the fixed users and the record of the server's type.
void LoadTroz(CServerInfoBuilder& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
// KW: the main file's users and the camera files.
void LoadKw(CServerInfoBuilder& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
// LX: profile structures; a main file without a user table gets the guest
// user written into it.
void LoadLx(CServerInfoBuilder& info, int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
}  // namespace loaders
