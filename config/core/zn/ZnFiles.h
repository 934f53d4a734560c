// The ZN server's configuration files in the local folder, an int read from
// one of them, and the write of a value only where the page changed it.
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
// Writes "%d" of value when it differs from the value read; otherwise the
// key keeps its text (or stays missing). False when the write was refused.
bool WriteChanged(plat::ProfileBatch& b, const char* section, const std::string& key, int value, int read,
                  const std::string& file);

}  // namespace zn
