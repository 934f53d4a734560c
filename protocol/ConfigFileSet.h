// Per model family, the ordered names of the configuration files exchanged
// with the server: 0 the main file, 1 the holiday list, 2 the user and
// password file, 3..18 the camera files 00..15.
#pragma once
#include <array>
#include <string>

struct ConfigFileSet {
  static constexpr int kSlots = 20;  // 0..18 used, 19 stays empty
  static constexpr int kUsed = 19;
  std::array<std::string, kSlots> names;

  const std::string& operator[](int i) const { return names[static_cast<size_t>(i)]; }
};

const ConfigFileSet& LxFileSet();       // type 0
const ConfigFileSet& ZnFileSet();       // types 1, 4, 5, 6
const ConfigFileSet& OlderZnFileSet();  // type 2
const ConfigFileSet& KwFileSet();       // type 9

// The set of a server model type (its family's, protocol/ModelFamily.h), or
// null for TROZ (3, 7, 8) and unknown types.
const ConfigFileSet* FileSetForServerType(int serverType);

// Directory-server settings in ClientConfig.ini.
struct IpServerKeys {
  static constexpr const char* kSection = "IPSERVER";
  static constexpr const char* kEnable = "Enable";
  static constexpr const char* kAddress = "Ipaddress";
  static constexpr const char* kPort = "Port";
};
