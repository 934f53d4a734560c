/*
 * Small helpers shared by the page stores: one writes an integer only when its value differs, two
 * read the cameras' enable flags and one filters typed names.
 */
#include "config/core/kw/KwProfileHelpers.h"

namespace kw {

bool WriteIntKept(plat::ProfileBatch& batch, const std::string& section, const std::string& key, int64_t value,
                  const std::string& file) {
  // Stored "05" and value 5 match, so nothing is written. Missing or empty text never matches, so
  // even 0 is then written out.
  const std::string now = batch.GetString(section, key, "", file);
  if (!now.empty() && static_cast<uint32_t>(plat::ParseProfileInt(now)) == static_cast<uint32_t>(value)) return true;
  return batch.WriteInt(section, key, static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(value))), file);
}

std::array<bool, kCameras> ReadCameraEnables(plat::ProfileBatch& batch, const std::string& folder) {
  std::array<bool, kCameras> on{};
  for (int c = 0; c < kCameras; ++c)
    on[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kEnable, 0, CameraFilePath(folder, c))) != 0;
  return on;
}

std::array<bool, kCameras> ReadCameraEnables(const std::string& folder) {
  plat::ProfileBatch batch;
  return ReadCameraEnables(batch, folder);
}

std::string EditableName(const std::string& text, int maxChars) {
  std::string out;
  for (unsigned char ch : text) {
    // The limit applies to characters kept, not read: dropped ones, such as a tab or bytes from
    // 0x7F up, use up no room.
    if (static_cast<int>(out.size()) >= maxChars) break;
    if (ch >= 0x20 && ch < 0x7F) out.push_back(static_cast<char>(ch));
  }
  return out;
}

}  // namespace kw
