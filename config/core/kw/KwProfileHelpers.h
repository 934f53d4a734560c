// What every KW page's store does with the KW files (protocol/KwConfigFiles.h)
// over one plat::ProfileBatch per load or save.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/PrivateProfile.h"
#include "protocol/KwConfigFiles.h"

namespace kw {

// Writes an integer as "%d" unless the key already holds that value (its low
// 32 bits), so an unchanged value keeps its own text ("05", "0x10"). False
// when the write was refused.
bool WriteIntKept(plat::ProfileBatch& batch, const std::string& section, const std::string& key, int64_t value,
                  const std::string& file);

// [General] Enable of every camera file (default 0; a missing file is off).
std::array<bool, kCameras> ReadCameraEnables(plat::ProfileBatch& batch, const std::string& folder);
std::array<bool, kCameras> ReadCameraEnables(const std::string& folder);

// A name as the pages' edit boxes take it: printable ASCII only, at most
// maxChars characters.
constexpr int kMaxNameChars = 19;
std::string EditableName(const std::string& text, int maxChars = kMaxNameChars);

}  // namespace kw
