// Moving test pictures for the simulator's cameras, with the camera number
// and the time drawn in.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

namespace framegen {

// A 24-bit picture, top row first, bytes blue, green, red per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgr;

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), bgr(static_cast<size_t>(w) * h * 3, 0) {}
  uint8_t* Row(int y) { return bgr.data() + static_cast<size_t>(y) * width * 3; }
  const uint8_t* Row(int y) const { return bgr.data() + static_cast<size_t>(y) * width * 3; }
  // The same picture with the last row first (as a decoder delivers it).
  std::vector<uint8_t> BottomUp() const;
};

// Where a camera's pan/tilt/zoom head points.
struct HeadPosition {
  bool shown = false;  // the camera has a head: its position is drawn in
  int pan = 0;         // degrees, -180..180, right positive
  int tilt = 0;        // degrees, -90..90, up positive
  int zoom = 10;       // tenths, 10..100 (1.0x to 10.0x)
};

// A camera's picture adjustment as CMD_LIVE_COLOR sets it: brightness,
// contrast and saturation 0-255 (128 leaves the picture as drawn), hue
// (not drawn) and the capture delays (12 and 0 leave it in place).
struct PictureAdjust {
  int bright = 128;
  int contrast = 128;
  int hue = 128;
  int saturation = 128;
  int horDelay = 12;
  int vertDelay = 0;
  bool operator==(const PictureAdjust& o) const {
    return bright == o.bright && contrast == o.contrast && hue == o.hue && saturation == o.saturation &&
           horDelay == o.horDelay && vertDelay == o.vertDelay;
  }
};

// Brightness adds (bright - 128), contrast scales round the middle,
// saturation mixes with the grey of each pixel; a delay moves the picture
// by its distance from its neutral value (pixels), the edge repeated.
void AdjustPicture(Picture* picture, const PictureAdjust& adjust);

// The picture of a camera (0..15) at a time: a gradient of the camera's
// colour, a square that moves with the frame number, a bar that moves with
// the seconds, "CAM nn" and the time "hh:mm:ss" in block letters. A camera
// with a head also shows where it points: a pan scale along the top and a
// tilt scale along the right edge with their markers, a landmark that moves
// the other way as the head turns and grows as it zooms, and the text
// "P+nnn T+nn Zn.n".
Picture DrawTestPicture(int camera, int width, int height, const SYSTEMTIME& time, uint32_t frameNumber,
                        const HeadPosition& head = HeadPosition());

// Draws text of digits, ':', ' ', '+', '-', '.', 'A', 'C', 'M', 'P', 'T', 'Z'
// with a 5 x 7 font, each dot scale x scale pixels, top-left at (x, y); other
// characters are skipped.
void DrawText(Picture* picture, int x, int y, const char* text, int scale, uint8_t b, uint8_t g, uint8_t r);

}  // namespace framegen
