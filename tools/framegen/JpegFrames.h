// Motion JPEG frames for the simulator, compressed with libjpeg-turbo:
// plain key frames (bitmap header + JPEG) and the packed-field form, whose
// planar picture travels inside a YUY2 carrier, with its delta frames.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"
#include "tools/framegen/TestPicture.h"

namespace framegen {

// Baseline JPEG of a picture. hSamp x vSamp: luma sampling factors
// (2 x 2: colour at half width and height; 2 x 1: half width). With
// quantTables (luma, chroma, natural order) those tables are used as they
// are; otherwise libjpeg's tables for the quality. Empty on failure.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality, int hSamp, int vSamp,
                                const uint16_t* lumaQuant = nullptr, const uint16_t* chromaQuant = nullptr);

// Bitmap header of the Video for Windows frame kinds: 40 bytes with the
// size and compression, then `extra` zero bytes (4 for Motion JPEG).
std::vector<uint8_t> FrameHeader(int width, int height, DWORD compression, WORD bitCount, uint32_t imageSize,
                                 size_t extra);

// A Motion JPEG key frame: 44-byte header ("MJPG", or "BULJ" for the tiled
// form) and the JPEG.
std::vector<uint8_t> MjpegKeyFrame(const Picture& picture, int quality, bool tiled = false);

// True for picture sizes with a packed-field form: 320 x 240, 640 x 240, 640 x 480.
bool HasPackedField(int width, int height);
// A packed-field key frame: the picture's planar form (luma, two colour
// planes at a quarter of the width and height) packed into a YUY2 carrier of
// 320 x 136, 640 x 136 or 640 x 272 and compressed as 4:2:2 Motion JPEG.
std::vector<uint8_t> PackedFieldKeyFrame(const Picture& picture, int quality);
// Changed-block mask of a delta frame: one bit per 8 x 8 luma block, first
// block in the top bit of byte 0; set where the picture differs from the key
// (width x height / 512 bytes).
std::vector<uint8_t> PackedFieldMask(const Picture& key, const Picture& picture, int threshold = 4);
// A delta frame (stream kind 2): the mask, then a key-frame-shaped frame.
std::vector<uint8_t> PackedFieldDeltaFrame(const Picture& key, const Picture& picture, int quality);

}  // namespace framegen
