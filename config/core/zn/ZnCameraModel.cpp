/*
 * Reads the camera page's values from the main and per-camera ini files and writes edited names
 * back. Load fills cameras, and Save compares the page's names with it, then takes over the
 * written ones as the new basis for comparison.
 */
#include "config/core/zn/ZnCameraModel.h"

#include "config/core/zn/ZnFiles.h"
#include "config/core/zn/ZnMotionModel.h"
#include "platform/PrivateProfile.h"
#include "protocol/ZnConfigKeys.h"

namespace zn {

const char* ResolutionText(int standard, int item) {
  static const char* const kNtsc[5] = {"320X240", "640X480", "352X240", "704X240", "704X480"};
  static const char* const kPal[5] = {"320X240", "640X480", "336X280", "672X280", "672X560"};
  if (item < 0 || item > 4) return "";
  return standard == 1 ? kPal[item] : kNtsc[item];
}

// Sizes 1-9 fold onto five items, with three sizes sharing each of the last three: 3, 4 and 7 all
// give item 2.
int ResolutionItemOfSize(int size) {
  int code = size - 1;
  if (code == 3 || code == 6)
    code = 2;
  else if (code == 4 || code == 7)
    code = 3;
  else if (code == 5 || code == 8)
    code = 4;
  return code >= 0 && code <= 4 ? code : -1;
}

void ZnCameraModel::Load(const std::string& folder) {
  plat::ProfileBatch b;
  const std::string main = MainFile(folder);
  standard = static_cast<int32_t>(b.GetInt(key::kGeneral, key::kCamType, 1, main)) == 1 ? 0 : 1;
  camNum = ZnMotionModel::ReadCamNum(folder);
  for (int c = 0; c < kCameras; ++c) {
    Camera& cam = cameras[static_cast<size_t>(c)];
    // Resetting first means that cameras beyond camNum stay absent and disabled ones keep the
    // default name, model and size instead of values from an earlier Load.
    cam = Camera{};
    if (c >= camNum) continue;
    const std::string file = CameraFile(folder, c);
    cam.absent = false;
    cam.enabled = static_cast<int32_t>(b.GetInt(key::kGeneral, key::kEnable, 0, file)) != 0;
    if (!cam.enabled) continue;
    cam.sizeItem = ResolutionItemOfSize(static_cast<int32_t>(b.GetInt(key::kFrame, key::kSize, 1, file)));
    cam.model = b.GetString(key::kRx, key::kModel, "", file);
    cam.name = b.GetString(key::kGeneral, key::kName, "", file);
    cam.defaultName = cam.name.empty();
    if (cam.defaultName) cam.name = "Camera #" + std::to_string(c + 1);
  }
}

bool ZnCameraModel::Save(const std::string& folder, const std::array<std::string, kCameras>& names) {
  plat::ProfileBatch b;
  bool ok = true;
  std::array<bool, kCameras> written{};
  for (int c = 0; c < kCameras; ++c) {
    const Camera& cam = cameras[static_cast<size_t>(c)];
    const std::string& name = names[static_cast<size_t>(c)];
    if (cam.absent || !cam.enabled || (!cam.defaultName && name == cam.name)) continue;
    // The write stands before "&& ok" so that one failure does not skip the remaining cameras.
    ok = b.WriteString(key::kGeneral, key::kName, name, CameraFile(folder, c)) && ok;
    written[static_cast<size_t>(c)] = true;
  }
  // Names are taken over only after a successful commit; after a failure the old ones stay, so the
  // next Save tries the same changes again.
  if (!b.Commit() || !ok) return false;
  for (size_t c = 0; c < written.size(); ++c) {
    if (!written[c]) continue;
    cameras[c].name = names[c];
    cameras[c].defaultName = false;
  }
  return true;
}

}  // namespace zn
