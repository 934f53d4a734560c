// The ZN motion and colour page's values without a window: per camera the
// capture and display-board picture values, the motion sensitivity and the
// motion regions, read from and written to zncam%.2d.ini ([Video],
// [DisplayCard], [MD]); the delay steps and Apply to All. Saving writes only
// the values that differ from those read, so a key the file lacks stays
// missing until its value changes. The page is saved each time it is left:
// after a save, what it wrote counts as read.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "config/core/MDRegionModel.h"
#include "config/core/zn/ZnSpeedModel.h"

namespace zn {

// The picture size Apply to All scales between, by [Frame] Size code.
PictureSize MotionPictureSize(int code);

// Items of CMD_LIVE_COLOR.
enum LiveColorItem : int {
  kItemBrightness = 1,
  kItemContrast = 2,
  kItemSaturation = 3,
  kItemHue = 4,
  kItemHorDelay = 5,
  kItemVertDelay = 6,
};

// A delay step of +2 or -2 within -12..36: the new value, and whether it is
// sent (a step that reaches past an end stops there and sends nothing).
struct DelayStep {
  int value = 0;
  bool send = false;
};
DelayStep StepDelay(int value, int step);

struct PictureValues {
  int bright = 128, contrast = 128, hue = 128, saturation = 128, horDelay = 12, vertDelay = 0;
};

struct MotionCamera {
  PictureValues capture;
  PictureValues display;
  int sensitivity = 5;
  std::vector<MDRect> regions{MDRect{0, 0, 320, 240}};
  bool enabled = false;  // [General] Enable
  int sizeCode = 1;      // [Frame] Size
};

class ZnMotionModel {
 public:
  static constexpr int kCameras = 16;
  // Regions read from a file at most; the window takes the first 50.
  static constexpr int kMaxStoredRegions = 1000;

  // CamNum of zndvrconf.ini, clamped to 1-16 (logged when outside).
  static int ReadCamNum(const std::string& folder);

  // Cameras 0 to CamNum - 1 from their files.
  void Load(const std::string& folder);
  // The values of the same cameras that changed since the load or the last
  // save; false when a file could not be written.
  bool Save(const std::string& folder);

  // Apply to All: the camera's regions, scaled by the picture sizes of the
  // [Frame] Size codes, and its sensitivity to every enabled camera.
  void ApplyToAll(int from);
  // Exactly one region covering the picture.
  static bool IsFullRegion(const std::vector<MDRect>& regions, int width, int height);

  int camNum = 16;
  std::array<MotionCamera, kCameras> cameras{};

 private:
  std::array<MotionCamera, kCameras> read_{};  // as loaded or last saved
};

}  // namespace zn
