// The window-free rules of a video pane: where the picture goes, the
// rubber-band zoom, the overlay texts and the pane menu.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "protocol/DvrTypes.h"

namespace pane {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Where the whole picture is stretched to in a client area of width x height
// with zoom factor z and pan (panX, panY): zoomed about the centre, moved by
// the pan, kept inside vertically, and inset 2 pixels for the frame.
// fixed640: the picture is drawn at exactly 640 x 480 in the middle instead.
Rect PicturePlacement(int width, int height, float zoom, int panX, int panY, bool fixed640);

struct Zoom {
  float factor = 1.0f;
  int panX = 0;
  int panY = 0;
};

// The zoom after a rubber band from (startX, startY) to the button's release
// at (x, y): a band wider than 10 pixels on an unzoomed picture zooms in on it
// (at most ten times); anything else shows the whole picture again.
Zoom ZoomAfterBand(int width, int height, const Zoom& current, int startX, int startY, int x, int y);

// The rubber band drawn while dragging: from the start point to the end x,
// with the client's aspect ratio.
Rect RubberBand(int width, int height, int startX, int startY, int endX);

// Text of a record status (1 "AUDIO" ... 16 "NORMAL") and its colour
// (0xRRGGBB); empty for 0, 9 to 15 and above 16.
std::string RecordStatusText(int status, uint32_t* rgb);

// "%d/%02d/%02d, %02d:%02d:%02d.%c%c" of the local time of seconds with the
// hundredths of the milliseconds.
std::string TimeStampText(int64_t seconds, int milliseconds);
// "%02d:%02d:%02d" of a date and time read as local time; a year before 1900
// counts as time 0.
std::string LiveTimeText(const SYSTEMTIME& time);

enum class Anchor { kTopLeft, kTopRight, kBottomLeft, kBottomRight };
enum class FontKind { kTitle, kPane };

struct OverlayText {
  std::string text;
  int x = 0;
  int y = 0;
  Anchor anchor = Anchor::kTopLeft;
  uint32_t rgb = 0;
  FontKind font = FontKind::kTitle;
};

// Everything the overlay texts depend on.
struct OverlayState {
  int width = 0;
  int height = 0;
  int overlayMode = 1;  // 1 with time stamp, 2 picture and frame only, 3 without time stamp
  bool shown = false;
  bool hasPicture = false;
  int camera = -1;
  std::string title;
  int status = 0;
  float zoom = 1.0f;
  int64_t seconds = 0;
  int milliseconds = 0;
  int serverType = kModelUnknown;
  int ownerDisplayMode = 1;
  // Live-streaming marks (server type 9, live view).
  bool isMp4LiveChannel = false;
  std::string mp4ClockText;
  bool cameraEnabled = false;
  std::string liveTimeText;
};

// The overlay texts in drawing order (title, live marks, status, zoom, time stamp).
std::vector<OverlayText> OverlayTexts(const OverlayState& s);

// Pane menu command ids.
constexpr UINT ID_PANE_LAYOUT = 32774;
constexpr UINT ID_PANE_FULLSCREEN = 32775;
constexpr UINT ID_PANE_LIVESTREAM = 32776;

struct MenuItem {
  UINT id = 0;
  std::string text;
  bool enabled = true;
};

struct MenuState {
  int layout = 4;
  int previousLayout = 4;
  bool fullScreen = false;
  // Live streaming may be offered: live view, server type 9, a camera that is
  // shown and that the user may see.
  bool liveStreamAllowed = false;
  bool isMp4LiveChannel = false;
};

std::vector<MenuItem> PaneMenuItems(const MenuState& s);

// A picture of bottom-up blue-green-red rows (width x 3 bytes each) as 32-bit
// pixels 0xFFRRGGBB, top row first, rows dstStride bytes apart. Uses SSSE3
// where the processor has it; ConvertToRgb32Plain is the reference.
void ConvertToRgb32(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride);
void ConvertToRgb32Plain(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride);

}  // namespace pane
