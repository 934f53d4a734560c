// The ZN server's configuration files in the local folder, and an int read
// from one of them.
#pragma once
#include <string>

#include "platform/PrivateProfile.h"

namespace zn {

// The camera's file: zncam%.2d.ini.
std::string CameraFile(const std::string& folder, int camera);
// The main file: zndvrconf.ini.
std::string MainFile(const std::string& folder);
// A key's value as a 32-bit int.
int GetInt(plat::ProfileBatch& b, const char* section, const std::string& key, int def, const std::string& file);

}  // namespace zn
