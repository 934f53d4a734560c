// Snapshot files without any window: the picture's time texts, the file
// names built from the server and camera names, the BMP file marked by the
// watermark library, and the plain JPEG writer that takes a picture
// description and writes a baseline file.
#pragma once
#include <cstdint>
#include <string>

#include "video/image/JpegFile.h"

class CDib;

namespace snapshot {

// The picture time as the texts and names use it.
struct SnapshotTime {
  int year = 0, month = 0, day = 0;
  int hour = -1, minute = -1, second = -1;  // -1 when the time could not be converted
  char hundredths[2] = {'0', '0'};
};

// Local time of seconds since 1970 with the hundredths of the milliseconds
// (0 to 99, two digits).
SnapshotTime MakeSnapshotTime(int64_t seconds, int milliseconds);

// "2004/07/20, 07:27:19.05 " (BMP, ends with a space) and
// "2004/07/20, 07:27:19.05" (JPEG, year right-aligned in four characters).
std::string BmpTimeText(const SnapshotTime& t);
std::string JpegTimeText(const SnapshotTime& t);

// The placeholder names that ask the writer to build the file name.
extern const char kBmpPlaceholder[];   // "DvrName_CamName_Date_Time"
extern const char kJpgPlaceholder[];   // "DvrName_CamName_Date_Time.jpg"
extern const char kJpegPlaceholder[];  // "DvrName_CamName_Date_Time.jpeg"

// Removes from the end of target every character that occurs in placeholder;
// a folder separator ends the removal.
std::string TrimPlaceholder(const std::string& target, const std::string& placeholder);

// A name made safe as one file-name component (unsafe characters become
// '_', never ".."); an empty name stays empty.
std::string SafeNamePart(const std::string& name);

// The file a BMP snapshot goes to: target itself, or with the placeholder
// "<folder><server>_<camera>_<y>-<mm>-<dd>_<hh>-<mm>-<ss>.<hh>.bmp".
std::string BmpSnapshotPath(const std::string& target, const std::string& server, const std::string& camera,
                            const SnapshotTime& t);
// The same for JPEG: ".jpg" placeholder as the BMP name with ".jpg";
// ".jpeg" placeholder "<folder>CAM_<n>_<camera>_<date>_<time>.<hh>.jpeg".
std::string JpegSnapshotPath(const std::string& target, const std::string& server, const std::string& camera,
                             int cameraNumber, const SnapshotTime& t);

// Results of the BMP writer. Unmarked: the file is written, without a mark
// (the picture is too small to carry one).
enum class BmpResult { Ok, CannotCreate, CannotWrite, CannotClose, MarkFailed, Unmarked };

// MarkDib's result for a picture narrower or lower than one block of the
// library's mark (40 pixels): the library would find no block, change the
// pixels anyway and call them marked.
constexpr int kDibTooSmallToMark = 2;

// Marks a DIB's picture with the watermark library. Palette pictures and
// top-down rows are first made plain 24-bit rows (CDib::ConvertTo24Bit), so
// the library never sees palette indices as grey levels; a compressed
// bitmap is refused. Returns the library's result: INKSEAL_MARKED,
// INKSEAL_ALREADY_MARKED, or INKSEAL_REFUSED with the DIB unchanged; or
// kDibTooSmallToMark with the DIB unchanged.
int MarkDib(CDib& dib);

// Writes a 24-bit BMP (pixel offset 58, one zero colour entry, rows padded
// to 4 bytes), reads it back into a CDib, has the watermark library mark the
// pixels and writes the DIB over the file (pixel offset 54). pixels: height
// rows of width x 3 bytes, bottom row first, stride bytes apart. On any
// failure the file is removed. A picture too small to carry a mark is
// written the same way without one (Unmarked).
BmpResult WriteMarkedBmp(const std::string& path, const uint8_t* pixels, size_t stride, int width, int height);

// What reading a JPEG file back found.
struct JpegReadBack {
  JpegMarkCheck check = JpegMarkCheck::NotChecked;
  int tamperedPercent = 0;  // CJpegFile::kPercentUnknown unless check is Checked
  std::string warning;      // the library's first warning
  std::string error;        // why the file could not be read or written again
};

// Reads a JPEG file back into image with the mark checked and, only when
// that succeeded, writes it again over the same file at quality 90 with the
// mark. Returns true when the marked file was written.
bool MarkJpegFile(const std::string& path, CImageBuf& image, uint8_t key, JpegReadBack* readBack);

// The JPEG library's property record: what the plain writer needs to know
// of a picture and of the file to write.
struct JpegProperties {
  // Colour codes.
  static constexpr int kRgb = 1, kBgr = 2, kYCbCr = 3, kGray = 4, kOther = 255;
  const uint8_t* dibBytes = nullptr;
  int dibWidth = 0;
  int dibHeight = 0;  // positive: bottom-up rows
  int dibPadBytes = 0;
  int dibChannels = 3;
  int dibColor = kRgb;
  std::string jpgFile;
  int jpgWidth = 0, jpgHeight = 0;
  int jpgChannels = 3;
  int jpgColor = kYCbCr;
  int jpgSubsampling = 0;  // 0: none
  int quality = 75;
};

// Description of an in-memory picture handed to FillJpegProperties.
struct ImageDescription {
  int depth = 8;           // bits per channel
  bool pixelOrder = true;  // channels interleaved per pixel
  std::string colorModel;  // "RGB" or "GRAY"
  std::string channelSeq;  // "RGB", "BGR", ...
  int channels = 3;
  bool bottomLeftOrigin = false;
  int align = 4;  // row alignment in bytes
  int width = 0, height = 0;
  const uint8_t* pixels = nullptr;
};

// 1 filled, 0 refused (not 8 bits per channel in pixel order, colour model
// neither RGB nor GRAY, or neither 1 nor 3 channels).
int FillJpegProperties(JpegProperties& props, const ImageDescription& image);

// Writes a baseline JPEG file from the record (no subsampling when the
// subsampling code is 0). 0 done, negative on failure.
int WriteJpegFromProperties(const JpegProperties& props);

}  // namespace snapshot
