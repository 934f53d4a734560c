// Reading skin files: the index (".dsc") and the bitmap container (".chk").
//
// Index: u32 count N, then N + 1 records of 48 bytes. A record that the file
// does not hold in full is not taken (the skin simply lacks that element).
// Container: whole BMP files one after another; an element names the offset of
// its file. Only true-colour bitmaps without a colour table are accepted, and
// only when every byte they claim lies inside the container.
#pragma once
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/kit/SkinTypes.h"

using SkinElementMap = std::unordered_map<uint32_t, SkinElement>;

// Parses index bytes; a later record with the same id replaces the earlier.
// Returns false when not even the count is there.
bool ParseSkinIndex(const uint8_t* data, size_t size, SkinElementMap* out);
bool ReadSkinIndexFile(const std::string& path, SkinElementMap* out);

// Serialises elements as an index file (count = elements - 1).
std::vector<uint8_t> BuildSkinIndex(const std::vector<SkinElement>& elements);

// Decodes the BMP at offset inside container bytes; false (image null) when it
// does not fit or is not a bitmap this reader takes.
bool DecodeSkinBitmap(const uint8_t* data, size_t size, uint64_t offset, QImage* out);
// The same, reading only the needed bytes from a container file.
bool ReadSkinBitmapFile(const std::string& path, uint64_t offset, QImage* out);
// Whether ReadSkinBitmapFile would take the bitmap there, from its headers
// alone, and its size.
bool CheckSkinBitmapFile(const std::string& path, uint64_t offset, int* width, int* height);

// A complete 24-bit bottom-up BMP file of an image (what the generator stores).
std::vector<uint8_t> EncodeSkinBitmap(const QImage& image);

// Walks the point chain of an element whose extra field gives P points: each
// of P / 2 + P % 2 rounds takes the next linked record (a point record whose
// link is missing is taken again) and its one or two points. The chain only
// decides the window's region, never whether the window is made.
enum class PolygonChain {
  kOk,        // points hold the chain's points (3 to P of them)
  kNoRegion,  // P below 3 or beyond any outline, a link missing where the
              // format gives up, or fewer than 3 points: no region
};
// strictLinks: every link must exist (the volume slider's rule).
PolygonChain BuildPolygonPoints(const SkinElementMap& map, const SkinElement& e, bool strictLinks,
                                std::vector<QPoint>* points);
