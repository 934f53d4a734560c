// The KW camera page's values without its window: per camera whether it is
// there (below [General] CamNum) and enabled, its name, pan/tilt model,
// picture size and sound, and the recorder's video standard. Only the names
// are written back ([General] Name of the camera files).
//
// A name is kept whole as read until the user edits it. An enabled camera
// without one shows "Camera #n", which is written as its name; a camera
// that is off or past CamNum keeps its stored name. Only camera files that
// exist are written: none is ever made.
#pragma once
#include <array>
#include <string>

#include "platform/PrivateProfile.h"
#include "protocol/KwConfigFiles.h"

namespace kw {

// [General] CamNum of KWDVRConfig.ini (default 16), held to 0..16.
int ReadCameraCount(plat::ProfileBatch& batch, const std::string& folder);

enum class KwRowState { kAbsent, kEnabled, kDisabled };

// What a camera row shows.
struct KwCameraRow {
  KwRowState state = KwRowState::kAbsent;
  std::string enableCaption;  // "NONE", "Enabled", "Disabled"
  std::string name;           // the name box; empty and disabled unless enabled
  std::string model;          // the pan/tilt caption
  std::string resolution;     // the resolution caption
  bool audioItems = false;    // the audio list holds its two items
  int audio = -1;             // its selection (-1 none)
  bool nameEditable = false;
};

class KwCameraForm {
 public:
  struct Texts {
    std::array<std::string, 3> sizes{"CIF", "HALF-VGA", "VGA"};
    std::array<std::string, 2> audio{"OFF", "ON"};
  };

  // The size caption of an "Image Size" value (1..3); empty for any other.
  static std::string SizeCaption(int64_t imageSize, const Texts& texts);
  void Load(const std::string& folder);
  // Writes [General] Name of the enabled cameras whose name differs from
  // the stored one (an edit, or "Camera #n" for a camera without a name);
  // nothing else. False when a write failed.
  bool Save(const std::string& folder);

  int CameraCount() const { return count_; }
  int64_t CameraType() const { return type_; }
  std::string CameraTypeText() const { return type_ != 0 ? "PAL" : "NTSC"; }
  bool Enabled(int camera) const { return enabled_[camera]; }
  const std::string& Name(int camera) const { return names_[camera]; }
  // A name the user typed (printable, at most 19 characters); for enabled
  // cameras only, the others are never written with a name of their own.
  void SetName(int camera, const std::string& text);
  KwCameraRow Row(int camera, const Texts& texts) const;

 private:
  int count_ = kCameras;
  int64_t type_ = 0;
  std::array<bool, kCameras> present_{};
  std::array<bool, kCameras> enabled_{};
  std::array<int64_t, kCameras> sizes_{};  // "Image Size" of the camera's chip
  std::array<int64_t, kCameras> audio_{};
  std::array<std::string, kCameras> names_{};
  std::array<std::string, kCameras> stored_{};  // [General] Name as read
  std::array<std::string, kCameras> models_{};
};

}  // namespace kw
