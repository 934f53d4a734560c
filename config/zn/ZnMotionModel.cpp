/*
 * Reads each camera's picture values, motion sensitivity and motion regions from its file, and
 * writes them back. Load fills cameras and keeps a copy in read_; Save compares the two, so Load
 * has to come first. ApplyToAll changes only the cameras in memory, and its result reaches the
 * files with the next Save. Cameras from camNum upwards are neither read in full nor saved.
 */
#include "config/zn/ZnMotionModel.h"

#include <algorithm>
#include <cstdio>

#include "config/zn/ZnFiles.h"
#include "platform/DebugLog.h"
#include "platform/PrivateProfile.h"

namespace zn {

namespace {

// The number has at least two digits: "L" and 3 give L03.
std::string Key(const char* letter, int j) {
  char key[16];
  std::snprintf(key, sizeof key, "%s%02d", letter, j);
  return key;
}

int16_t Short(int v) { return static_cast<int16_t>(v); }

void ReadPicture(plat::ProfileBatch& b, const char* section, const std::string& file, PictureValues& v) {
  v.bright = Short(GetInt(b, section, "Bright", 128, file));
  v.contrast = Short(GetInt(b, section, "Contrast", 128, file));
  v.hue = Short(GetInt(b, section, "Hue", 128, file));
  v.saturation = Short(GetInt(b, section, "Saturation", 128, file));
  v.horDelay = Short(GetInt(b, section, "HorDelay", 12, file));
  v.vertDelay = Short(GetInt(b, section, "VertDelay", 0, file));
}

bool WritePicture(plat::ProfileBatch& b, const char* section, const std::string& file, const PictureValues& v,
                  const PictureValues& r) {
  // Here and in Save the write stands to the left of && ok, so one failure is remembered but does
  // not keep the later values from being written.
  bool ok = WriteChanged(b, section, "Bright", v.bright, r.bright, file);
  ok = WriteChanged(b, section, "Contrast", v.contrast, r.contrast, file) && ok;
  ok = WriteChanged(b, section, "Hue", v.hue, r.hue, file) && ok;
  ok = WriteChanged(b, section, "Saturation", v.saturation, r.saturation, file) && ok;
  ok = WriteChanged(b, section, "HorDelay", v.horDelay, r.horDelay, file) && ok;
  return WriteChanged(b, section, "VertDelay", v.vertDelay, r.vertDelay, file) && ok;
}

}  // namespace

PictureSize MotionPictureSize(int code) {
  // The codes up to 6; any other is 704 x 464 as 6 is.
  if (code < 0 || code > 6) return {704, 464};
  return kFramePictureSizes[static_cast<size_t>(code)];
}

// The flag is false only when the step would pass a limit: 35 + 1 gives 36 and true, 36 + 1 gives
// 36 and false.
DelayStep StepDelay(int value, int step) {
  const int v = value + step;
  if (v > 36) return {36, false};
  if (v < -12) return {-12, false};
  return {v, true};
}

// A missing CamNum counts as 16. A number out of range is logged and moved to the nearest limit,
// so 0 becomes 1, and callers can use the result as a loop bound over the cameras.
int ZnMotionModel::ReadCamNum(const std::string& folder) {
  plat::ProfileBatch b;
  const int n = GetInt(b, "General", "CamNum", 16, MainFile(folder));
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
    // Start from defaults, so that nothing from an earlier Load stays, not even in cameras that
    // are skipped below.
    cam = MotionCamera{};
    const std::string file = CameraFile(folder, c);
    // Enable is read before the camNum check, so this flag is set for every camera, including
    // those past the count.
    cam.enabled = GetInt(b, "General", "Enable", 0, file) != 0;
    if (c >= camNum) continue;
    cam.sizeCode = GetInt(b, "Frame", "Size", 1, file);
    ReadPicture(b, "Video", file, cam.capture);
    ReadPicture(b, "DisplayCard", file, cam.display);
    cam.sensitivity = Short(GetInt(b, "MD", "Sensitivity", 5, file));
    const int roi = GetInt(b, "MD", "ROINum", 1, file);
    const int n = std::clamp(roi, 0, kMaxStoredRegions);
    if (n != roi) DVR_LOG("ROINum %d of camera %d read as %d", roi, c, n);
    cam.regions.clear();
    // A region with none of its keys in the file becomes 0, 0, 320, 240. A ROINum of 0 or less
    // leaves the camera without regions.
    for (int j = 0; j < n; ++j)
      cam.regions.push_back({GetInt(b, "MD", Key("L", j), 0, file), GetInt(b, "MD", Key("T", j), 0, file),
                             GetInt(b, "MD", Key("R", j), 320, file), GetInt(b, "MD", Key("B", j), 240, file)});
  }
  // The copy is taken after clamping and defaults, so Save compares with the values as loaded, not
  // with the file's text.
  read_ = cameras;
}

bool ZnMotionModel::Save(const std::string& folder) const {
  plat::ProfileBatch b;
  bool ok = true;
  for (int c = 0; c < camNum; ++c) {
    const MotionCamera& cam = cameras[static_cast<size_t>(c)];
    const MotionCamera& was = read_[static_cast<size_t>(c)];
    const std::string file = CameraFile(folder, c);
    ok = WritePicture(b, "Video", file, cam.capture, was.capture) && ok;
    ok = WritePicture(b, "DisplayCard", file, cam.display, was.display) && ok;
    ok = WriteChanged(b, "MD", "Sensitivity", cam.sensitivity, was.sensitivity, file) && ok;
    // Equal lists need neither a count nor sides written.
    if (cam.regions == was.regions) continue;
    // When regions were removed, the keys of the dropped ones are not touched; Load ignores them
    // because it stops at ROINum.
    ok = WriteChanged(b, "MD", "ROINum", static_cast<int>(cam.regions.size()), static_cast<int>(was.regions.size()),
                      file) &&
         ok;
    for (size_t j = 0; j < cam.regions.size(); ++j) {
      // A region the file had: its changed sides; a new one: every side.
      const MDRect& r = cam.regions[j];
      const bool had = j < was.regions.size();
      const MDRect& old = had ? was.regions[j] : r;
      const int i = static_cast<int>(j);
      if (!had || r.left != old.left) ok = b.WriteInt("MD", Key("L", i), r.left, file) && ok;
      if (!had || r.right != old.right) ok = b.WriteInt("MD", Key("R", i), r.right, file) && ok;
      if (!had || r.top != old.top) ok = b.WriteInt("MD", Key("T", i), r.top, file) && ok;
      if (!had || r.bottom != old.bottom) ok = b.WriteInt("MD", Key("B", i), r.bottom, file) && ok;
    }
  }
  // Commit comes first so that it runs even after a failed write; the result is true only if
  // everything succeeded.
  return b.Commit() && ok;
}

void ZnMotionModel::ApplyToAll(int from) {
  if (from < 0 || from >= kCameras) return;
  // This must be a copy: the loop also reaches the source camera, and clearing its regions through
  // a reference would empty the list being copied.
  const MotionCamera src = cameras[static_cast<size_t>(from)];
  const PictureSize fs = MotionPictureSize(src.sizeCode);
  for (int c = 0; c < camNum; ++c) {
    MotionCamera& cam = cameras[static_cast<size_t>(c)];
    // Disabled cameras keep their own regions and sensitivity.
    if (!cam.enabled) continue;
    const PictureSize ts = MotionPictureSize(cam.sizeCode);
    cam.regions.clear();
    // Regions are in pixels of the source's picture size, so each is rescaled to the target's.
    // Picture values are not copied.
    for (const MDRect& r : src.regions)
      cam.regions.push_back(MDScaleBetween(r, fs.width, fs.height, ts.width, ts.height));
    cam.sensitivity = src.sensitivity;
  }
}

bool ZnMotionModel::IsFullRegion(const std::vector<MDRect>& regions, int width, int height) {
  // Several regions that together cover the picture do not count as full, nor does an empty list.
  return regions.size() == 1 && regions[0] == MDRect{0, 0, width, height};
}

}  // namespace zn
