/*
 * Keeps two copies of the cameras' picture, motion and region values: the public one the page
 * edits and a private one of what the files are known to hold. Load fills both, Save writes the
 * differences between them and then brings the private copy up to date, and Apply to All changes
 * only the public copy, so it reaches the files with the next Save. Load has to come first, since
 * camNum and the private copy decide what Save writes.
 */
#include "config/core/zn/ZnMotionModel.h"

#include <algorithm>

#include "config/core/zn/ZnFiles.h"
#include "platform/DebugLog.h"
#include "platform/PrivateProfile.h"
#include "protocol/ZnConfigKeys.h"

namespace zn {

namespace {

// Keeps the low 16 bits as a signed value: a stored 65535 becomes -1, and 70000 becomes 4464.
int16_t Short(int v) { return static_cast<int16_t>(v); }

// The fallbacks equal the defaults of PictureValues, so a missing key and a fresh camera look the
// same.
void ReadPicture(plat::ProfileBatch& b, const char* section, const std::string& file, PictureValues& v) {
  v.bright = Short(GetInt(b, section, key::kBright, 128, file));
  v.contrast = Short(GetInt(b, section, key::kContrast, 128, file));
  v.hue = Short(GetInt(b, section, key::kHue, 128, file));
  v.saturation = Short(GetInt(b, section, key::kSaturation, 128, file));
  v.horDelay = Short(GetInt(b, section, key::kHorDelay, 12, file));
  v.vertDelay = Short(GetInt(b, section, key::kVertDelay, 0, file));
}

bool WritePicture(plat::ProfileBatch& b, const char* section, const std::string& file, const PictureValues& v,
                  const PictureValues& r) {
  // The write stands left of "&& ok" in the lines below, so a refused key does not keep the later
  // ones from being tried.
  bool ok = WriteChanged(b, section, key::kBright, v.bright, r.bright, file);
  ok = WriteChanged(b, section, key::kContrast, v.contrast, r.contrast, file) && ok;
  ok = WriteChanged(b, section, key::kHue, v.hue, r.hue, file) && ok;
  ok = WriteChanged(b, section, key::kSaturation, v.saturation, r.saturation, file) && ok;
  ok = WriteChanged(b, section, key::kHorDelay, v.horDelay, r.horDelay, file) && ok;
  return WriteChanged(b, section, key::kVertDelay, v.vertDelay, r.vertDelay, file) && ok;
}

}  // namespace

PictureSize MotionPictureSize(int code) {
  // The codes up to 6; any other is 704 x 464 as 6 is.
  if (code < 0 || code > 6) return {704, 464};
  return kFramePictureSizes[static_cast<size_t>(code)];
}

DelayStep StepDelay(int value, int step) {
  const int v = value + step;
  // From 35 a step of +2 reaches 37 and gives 36 unsent; from 34 it lands on 36 exactly and is
  // sent.
  if (v > 36) return {36, false};
  if (v < -12) return {-12, false};
  return {v, true};
}

int ZnMotionModel::ReadCamNum(const std::string& folder) {
  plat::ProfileBatch b;
  const int n = GetInt(b, key::kGeneral, key::kCamNum, 16, MainFile(folder));
  if (n < 1 || n > kCameras) {
    DVR_LOG("CamNum %d outside 1-16", n);
    return std::clamp(n, 1, kCameras);
  }
  return n;
}

void ZnMotionModel::Load(const std::string& folder) {
  camNum = ReadCamNum(folder);
  plat::ProfileBatch b;
  for (int c = 0; c < kCameras; ++c) {
    MotionCamera& cam = cameras[static_cast<size_t>(c)];
    // Drops what an earlier load left. A camera from camNum up keeps these defaults, with only its
    // enabled flag read.
    cam = MotionCamera{};
    const std::string file = CameraFile(folder, c);
    cam.enabled = GetInt(b, key::kGeneral, key::kEnable, 0, file) != 0;
    if (c >= camNum) continue;
    cam.sizeCode = GetInt(b, key::kFrame, key::kSize, 1, file);
    ReadPicture(b, key::kVideo, file, cam.capture);
    ReadPicture(b, key::kDisplayCard, file, cam.display);
    cam.sensitivity = Short(GetInt(b, key::kMD, key::kSensitivity, 5, file));
    const int roi = GetInt(b, key::kMD, key::kROINum, 1, file);
    const int n = std::clamp(roi, 0, kMaxStoredRegions);
    if (n != roi) DVR_LOG("ROINum %d of camera %d read as %d", roi, c, n);
    // A fresh MotionCamera already has one default region; without this, ROINum 0 would still show
    // it.
    cam.regions.clear();
    for (int j = 0; j < n; ++j) {
      const key::RegionKeyNames k = key::RegionKeys(j);
      // The order is that of MDRect's sides: left, top, right, bottom. A region with no keys reads
      // as 0, 0, 320, 240.
      cam.regions.push_back({GetInt(b, key::kMD, k.left, 0, file), GetInt(b, key::kMD, k.top, 0, file),
                             GetInt(b, key::kMD, k.right, 320, file), GetInt(b, key::kMD, k.bottom, 240, file)});
    }
  }
  read_ = cameras;
}

bool ZnMotionModel::Save(const std::string& folder) {
  plat::ProfileBatch b;
  bool ok = true;
  for (int c = 0; c < camNum; ++c) {
    const MotionCamera& cam = cameras[static_cast<size_t>(c)];
    const MotionCamera& was = read_[static_cast<size_t>(c)];
    const std::string file = CameraFile(folder, c);
    ok = WritePicture(b, key::kVideo, file, cam.capture, was.capture) && ok;
    ok = WritePicture(b, key::kDisplayCard, file, cam.display, was.display) && ok;
    ok = WriteChanged(b, key::kMD, key::kSensitivity, cam.sensitivity, was.sensitivity, file) && ok;
    // Equal lists need neither the count nor any side. Otherwise the count is written only if it
    // changed, and the keys of regions past a shorter list stay in the file.
    if (cam.regions == was.regions) continue;
    ok = WriteChanged(b, key::kMD, key::kROINum, static_cast<int>(cam.regions.size()),
                      static_cast<int>(was.regions.size()), file) &&
         ok;
    for (size_t j = 0; j < cam.regions.size(); ++j) {
      // A region the file had: its changed sides; a new one: every side.
      const MDRect& r = cam.regions[j];
      const bool had = j < was.regions.size();
      // For a new region there is no old one to index, so r stands in for it and !had forces all
      // four writes.
      const MDRect& old = had ? was.regions[j] : r;
      const key::RegionKeyNames k = key::RegionKeys(static_cast<int>(j));
      if (!had || r.left != old.left) ok = b.WriteInt(key::kMD, k.left, r.left, file) && ok;
      if (!had || r.right != old.right) ok = b.WriteInt(key::kMD, k.right, r.right, file) && ok;
      if (!had || r.top != old.top) ok = b.WriteInt(key::kMD, k.top, r.top, file) && ok;
      if (!had || r.bottom != old.bottom) ok = b.WriteInt(key::kMD, k.bottom, r.bottom, file) && ok;
    }
  }
  // Commit comes first so that it runs even after a refused write. On failure the private copy
  // stays as it was, and the next Save tries the same differences again.
  if (!b.Commit() || !ok) return false;
  for (size_t c = 0; c < static_cast<size_t>(camNum); ++c) read_[c] = cameras[c];
  return true;
}

void ZnMotionModel::ApplyToAll(int from) {
  if (from < 0 || from >= kCameras) return;
  // A copy, because the source is usually among the targets: clearing its regions below would
  // otherwise empty the list being read.
  const MotionCamera src = cameras[static_cast<size_t>(from)];
  const PictureSize fs = MotionPictureSize(src.sizeCode);
  for (int c = 0; c < camNum; ++c) {
    MotionCamera& cam = cameras[static_cast<size_t>(c)];
    // Disabled cameras keep their own regions and sensitivity.
    if (!cam.enabled) continue;
    const PictureSize ts = MotionPictureSize(cam.sizeCode);
    cam.regions.clear();
    for (const MDRect& r : src.regions)
      cam.regions.push_back(MDScaleBetween(r, fs.width, fs.height, ts.width, ts.height));
    cam.sensitivity = src.sensitivity;
  }
}

bool ZnMotionModel::IsFullRegion(const std::vector<MDRect>& regions, int width, int height) {
  return regions.size() == 1 && regions[0] == MDRect{0, 0, width, height};
}

}  // namespace zn
