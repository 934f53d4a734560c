// The ZN camera page's values without a window: the video standard, the
// camera count and per camera its enabled flag, name, pan/tilt receiver
// model and picture-size item, from zndvrconf.ini and zncam%.2d.ini. Saving
// writes the names only, and only those of enabled cameras that changed.
//
// Names are kept as the file's bytes: a name shown and not edited is not
// written, however long. An enabled camera without a stored name shows
// "Camera #n" and is saved with the name shown. The page is saved each time
// it is left: after a save the names written count as read, so a name
// changed back on a later visit is written again.
#pragma once
#include <array>
#include <string>

namespace zn {

// The five resolution texts of a video standard (0 NTSC, 1 PAL).
const char* ResolutionText(int standard, int item);
// The resolution item a [Frame] Size shows; -1 for none.
int ResolutionItemOfSize(int size);

class ZnCameraModel {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kNameChars = 19;  // what the name edit takes by typing

  struct Camera {
    bool absent = true;
    bool enabled = false;
    std::string name;          // as the page shows it (the file's bytes)
    bool defaultName = false;  // name stands for an empty or missing one
    std::string model = "NONE";
    int sizeItem = 0;  // -1: no selection
  };

  void Load(const std::string& folder);
  // The names of enabled cameras that differ from the name last read or
  // saved, and the shown default names; nothing of disabled or absent
  // cameras. Once written, the names are what later saves compare with.
  bool Save(const std::string& folder, const std::array<std::string, kCameras>& names);

  int standard = 0;  // 0 NTSC (CamType 1), 1 PAL
  int camNum = 16;
  std::array<Camera, kCameras> cameras{};
};

}  // namespace zn
