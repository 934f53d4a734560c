// Picture operations of the detail search's still: brightness and contrast
// (with the hue and saturation of the colour routine left neutral), and the
// linear zoom that enlarges a picture to 720 x 576. Pictures are 24-bit
// blue-green-red rows without padding, width x 3 bytes each.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture {

constexpr int kFilterWidth = 720;
constexpr int kFilterHeight = 576;

// The bytes a width x height picture takes; 0 for an impossible size.
size_t PictureBytes(int width, int height);

// Copies the picture (srcBytes long, which must be width x height x 3) into
// out and changes its first pixelCount pixels: brightness moves every channel
// by bright - 128, saturation and contrast spread it about the grey level,
// and hue turns it about the grey axis, all in integer arithmetic; each
// result is clamped to 0..255. With 128 everywhere each channel still rises
// by 10 (9 when the three channels' mean is odd). False, out unchanged, for a
// size that does not match the buffer or a pixel count past the picture.
bool AdjustColours(const uint8_t* src, size_t srcBytes, int width, int height, size_t pixelCount, uint8_t hue,
                   uint8_t bright, uint8_t sat, uint8_t con, std::vector<uint8_t>& out);

// Zooms the picture (srcBytes long, width x height x 3) to dstWidth x
// dstHeight with linear interpolation between the four nearest pixels. False,
// out unchanged, for a size that does not match the buffer.
bool ScaleImage(const uint8_t* src, size_t srcBytes, int width, int height, int dstWidth, int dstHeight,
                std::vector<uint8_t>& out);

// The image panel's value steps: brightness by 1 and contrast by 8, each
// wrapping as a byte does on the way up (past 255 is 0) and jumping to 255
// on the way down past 0.
int BrightnessUp(int value);
int BrightnessDown(int value);
int ContrastUp(int value);
int ContrastDown(int value);

}  // namespace picture
