/*
 * Builds the paths of the ZN ini files and passes ints to and from a batch as signed 32-bit
 * values, leaving a key alone when its value has not changed.
 */
#include "config/core/zn/ZnFiles.h"

#include <cstdint>
#include <cstdio>

#include "platform/Paths.h"

namespace zn {

std::string CameraFile(const std::string& folder, int camera) {
  char name[32];
  // Pads to two digits: camera 3 gives zncam03.ini.
  std::snprintf(name, sizeof name, "zncam%.2d.ini", camera);
  return plat::JoinPath(folder, name);
}

std::string MainFile(const std::string& folder) { return plat::JoinPath(folder, "zndvrconf.ini"); }

int GetInt(plat::ProfileBatch& b, const char* section, const std::string& key, int def, const std::string& file) {
  return static_cast<int32_t>(b.GetInt(section, key, def, file));
}

bool WriteChanged(plat::ProfileBatch& b, const char* section, const std::string& key, int value, int read,
                  const std::string& file) {
  return value == read || b.WriteInt(section, key, value, file);
}

}  // namespace zn
