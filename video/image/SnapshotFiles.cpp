/*
 * Builds the texts and names of a snapshot and puts its picture on disk as a marked BMP or a JPEG.
 * A SnapshotTime is made first and feeds the time texts and both path builders, which replace a
 * placeholder target with a dated name. The BMP route writes a plain file, reads it back into a
 * CDib, marks that and renames the result over the first file. The JPEG route is three calls in
 * order: FillJpegProperties describes the pixels, WriteJpegFromProperties encodes them, and
 * MarkJpegFile rereads the file and writes it again with the mark.
 */
#include "video/image/SnapshotFiles.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "inkseal/Inkseal.h"
#include "platform/Paths.h"
#include "platform/BitmapTypes.h"
#include "platform/FileReplace.h"
#include "video/image/Dib.h"
#include "video/image/JpegFile.h"
#include "video/image/JpegGlue.h"

namespace snapshot {

const char kBmpPlaceholder[] = "DvrName_CamName_Date_Time";
const char kJpgPlaceholder[] = "DvrName_CamName_Date_Time.jpg";
const char kJpegPlaceholder[] = "DvrName_CamName_Date_Time.jpeg";

namespace {

// Output longer than 511 characters is cut. The path builders add the extension outside this call,
// so a long name cannot push it off.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Used on failure paths: the error_code form reports a missing or locked file through ec instead
// of throwing, and the result is dropped so the caller's own error stands.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

SnapshotTime MakeSnapshotTime(int64_t seconds, int milliseconds) {
  SnapshotTime t;
  const std::time_t tt = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // The cast is compared back to catch a time_t too narrow for the value. When either test fails
  // the date stays 0 and the clock fields stay -1, while the hundredths are still filled in.
  if (static_cast<int64_t>(tt) == seconds && localtime_r(&tt, &tm)) {
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
  }
  // Cuts rather than rounds: 57 ms gives 5 and the digits "05", and 1234 is clamped to 999 and
  // gives "99".
  const int h = std::clamp(milliseconds, 0, 999) / 10;
  t.hundredths[0] = static_cast<char>('0' + h / 10);
  t.hundredths[1] = static_cast<char>('0' + h % 10);
  return t;
}

std::string BmpTimeText(const SnapshotTime& t) {
  // With %.2d an unconverted field of -1 prints as "-01", so a failed time is still visible in the
  // text.
  return Format("%d/%.2d/%.2d, %.2d:%.2d:%.2d.%c%c ", t.year, t.month, t.day, t.hour, t.minute, t.second,
                t.hundredths[0], t.hundredths[1]);
}

std::string JpegTimeText(const SnapshotTime& t) {
  return Format("%4d/%.2d/%.2d, %.2d:%.2d:%.2d.%c%c", t.year, t.month, t.day, t.hour, t.minute, t.second,
                t.hundredths[0], t.hundredths[1]);
}

// Works on a set of characters, not on the placeholder as a whole.
// "/snap/DvrName_CamName_Date_Time" becomes "/snap/", but "/snap/cam_DvrName_CamName_Date_Time"
// becomes "/snap/c", because '_', 'm' and 'a' also occur in the placeholder.
std::string TrimPlaceholder(const std::string& target, const std::string& placeholder) {
  size_t end = target.size();
  while (end > 0) {
    const char c = target[end - 1];
    if (c == '/' || c == '\\' || placeholder.find(c) == std::string::npos) break;
    --end;
  }
  return target.substr(0, end);
}

std::string SafeNamePart(const std::string& name) { return name.empty() ? name : plat::SanitizeFileName(name); }

namespace {
// Joins date and time with hyphens, since the slashes of the time texts would split the name into
// folders. Server A and camera B give "A_B_2004-07-20_07-27-19.05"; the caller adds folder and
// extension.
std::string DatedName(const std::string& server, const std::string& camera, const SnapshotTime& t) {
  return Format("%s_%s_%d-%.2d-%.2d_%.2d-%.2d-%02d.%c%c", SafeNamePart(server).c_str(), SafeNamePart(camera).c_str(),
                t.year, t.month, t.day, t.hour, t.minute, t.second, t.hundredths[0], t.hundredths[1]);
}
}  // namespace

std::string BmpSnapshotPath(const std::string& target, const std::string& server, const std::string& camera,
                            const SnapshotTime& t) {
  // A target without the placeholder is used exactly as given, and the server, camera and time are
  // then ignored.
  if (target.find(kBmpPlaceholder) == std::string::npos) return target;
  return TrimPlaceholder(target, kBmpPlaceholder) + DatedName(server, camera, t) + ".bmp";
}

std::string JpegSnapshotPath(const std::string& target, const std::string& server, const std::string& camera,
                             int cameraNumber, const SnapshotTime& t) {
  // The two tests cannot be confused: the ".jpeg" placeholder does not contain the ".jpg" one. The
  // ".jpeg" name carries the camera number and leaves the server name out.
  if (target.find(kJpgPlaceholder) != std::string::npos)
    return TrimPlaceholder(target, kJpgPlaceholder) + DatedName(server, camera, t) + ".jpg";
  if (target.find(kJpegPlaceholder) != std::string::npos)
    return TrimPlaceholder(target, kJpegPlaceholder) +
           Format("CAM_%d_%s_%d-%.2d-%.2d_%.2d-%.2d-%.2d.%c%c", cameraNumber, SafeNamePart(camera).c_str(), t.year,
                  t.month, t.day, t.hour, t.minute, t.second, t.hundredths[0], t.hundredths[1]) +
           ".jpeg";
  return target;
}

namespace {
// The edge of the library's square blocks that carry the mark.
constexpr int kMarkBlock = 40;
}  // namespace

int MarkDib(CDib& dib) {
  // The height may be negative for top-down rows, hence std::abs. The test comes before the
  // conversion so that a small picture is left as it was.
  if (dib.GetWidth() < kMarkBlock || std::abs(dib.GetHeight()) < kMarkBlock) return kDibTooSmallToMark;
  // The library takes 8 bits as grey levels and otherwise red, green, blue
  // without padding: palette pictures, top-down and compressed rows are not that.
  if (!dib.ConvertTo24Bit()) return INKSEAL_REFUSED;
  const int width = dib.GetWidth(), height = dib.GetHeight();
  const size_t row = static_cast<size_t>(width) * 3, stride = dib.Stride();
  // Rows without padding can be marked in place, as at width 640, where 1920 bytes already divide
  // by 4. Width 42 has 126 bytes in a stride of 128 and needs the packed copy below. The library
  // call takes height before width.
  if (stride == row) return DVRWMEmbedChecked(dib.Bits(), dib.BitsSize(), height, width, 24);
  std::vector<uint8_t> tight(row * static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) std::memcpy(&tight[row * r], dib.Bits() + stride * r, row);
  const int result = DVRWMEmbedChecked(tight.data(), tight.size(), height, width, 24);
  // Copied back only after a fresh mark; for other results the padded rows keep their bytes.
  if (result == INKSEAL_MARKED)
    for (int r = 0; r < height; ++r) std::memcpy(dib.Bits() + stride * r, &tight[row * r], row);
  return result;
}

BmpResult WriteMarkedBmp(const std::string& path, const uint8_t* pixels, size_t stride, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 3;
  if (!pixels || width <= 0 || height <= 0 || stride < row) return BmpResult::CannotWrite;
  const size_t padded = static_cast<size_t>(BmpStride(width, 24));
  const uint64_t imageSize = static_cast<uint64_t>(padded) * height;
  // The BMP header keeps the file size in 32 bits. The 58 is the size of head below (14 + 40 + 4),
  // so this test keeps the DWORD casts from cutting the value.
  if (imageSize + 58 > 0xFFFFFFFFu) return BmpResult::CannotWrite;

  // The first file: headers, one zero colour entry, padded rows.
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  // Nothing is removed here: the open failed, so a file already at this path is not ours to
  // delete.
  if (!f) return BmpResult::CannotCreate;
  uint8_t head[kBitmapFileHeaderSize + BITMAPINFOHEADER::kSize + 4] = {};
  StoreBitmapFileHeader(head, static_cast<DWORD>(imageSize + sizeof head), static_cast<DWORD>(sizeof head));
  BITMAPINFOHEADER info;
  info.biWidth = width;
  info.biHeight = height;
  info.biBitCount = 24;
  info.biSizeImage = static_cast<DWORD>(imageSize);
  info.Write(head + kBitmapFileHeaderSize);
  bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
  const uint8_t zeros[4] = {};
  // Pads each row from zeros: width 5 has 15 bytes and gets one more to reach 16. The source
  // stride may differ from the file's, so rows are written one by one.
  for (int r = 0; ok && r < height; ++r) {
    ok = std::fwrite(pixels + stride * static_cast<size_t>(r), 1, row, f) == row &&
         (padded == row || std::fwrite(zeros, 1, padded - row, f) == padded - row);
  }
  if (!ok) {
    std::fclose(f);
    RemoveQuietly(path);
    return BmpResult::CannotWrite;
  }
  // fclose flushes the buffered bytes, so a full disk may show up only here.
  if (std::fclose(f) != 0) {
    RemoveQuietly(path);
    return BmpResult::CannotClose;
  }

  // Read it back, mark the pixels and write the DIB over the file.
  CDib dib;
  f = std::fopen(path.c_str(), "rb");
  const size_t taken = f ? dib.Read(f) : 0;
  if (f) std::fclose(f);
  // A failed read or a size other than the one just written counts as a refusal, so a wrong
  // picture is never marked in place of the right one.
  const int mark = taken == 0 || dib.GetWidth() != width || dib.GetHeight() != height ? INKSEAL_REFUSED : MarkDib(dib);
  if (mark == INKSEAL_REFUSED) {
    RemoveQuietly(path);
    return BmpResult::MarkFailed;
  }
  // The DIB goes to a second file in the same folder and is renamed over the first, so path does
  // not hold a half-written DIB. A picture too small to mark takes this way too.
  const std::string temp = path + ".part";
  f = std::fopen(temp.c_str(), "wb");
  ok = f && dib.Write(f) != 0;
  if (f && std::fclose(f) != 0) ok = false;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  // Both files go, since the one at path is still the first, unmarked version.
  if (!ok || ec) {
    RemoveQuietly(temp);
    RemoveQuietly(path);
    return BmpResult::MarkFailed;
  }
  // A picture the library found already marked also ends as Ok.
  return mark == kDibTooSmallToMark ? BmpResult::Unmarked : BmpResult::Ok;
}

bool MarkJpegFile(const std::string& path, CImageBuf& image, uint8_t key, JpegReadBack* readBack) {
  CJpegFile file;
  // The image is only lent to the local CJpegFile: it must be attached before Read fills it and is
  // detached before the return, on failure as well.
  file.AttachImage(&image);
  JpegReadBack back;
  bool written = false;
  if (file.Read(path, 1, key, &back.tamperedPercent) == CJpegFile::kReadOk) {
    // Fetched between Read and Write so that they describe the reading. If Read fails they keep
    // their defaults and the file is not rewritten.
    back.check = file.LastCheck();
    back.warning = file.LastWarning();
    written = file.Write(path, 1, 90, key) == CJpegFile::kWriteOk;
  }
  back.error = file.LastError();
  file.DetachImage();
  if (readBack) *readBack = back;
  return written;
}

// Fills the pixel side of the record and leaves jpgFile and quality to the caller. A refusal
// returns before the record is touched.
int FillJpegProperties(JpegProperties& props, const ImageDescription& image) {
  if (image.depth != 8 || !image.pixelOrder) return 0;
  if (image.colorModel != "RGB" && image.colorModel != "GRAY") return 0;
  if (image.channels != 1 && image.channels != 3) return 0;
  props.dibChannels = image.channels;
  if (image.channels == 1) {
    props.jpgChannels = 1;
    props.dibColor = JpegProperties::kGray;
    props.jpgColor = JpegProperties::kGray;
  } else {
    props.jpgChannels = 3;
    if (image.channelSeq == "RGB") {
      props.dibColor = JpegProperties::kRgb;
      props.jpgColor = JpegProperties::kYCbCr;
    } else if (image.channelSeq == "BGR") {
      props.dibColor = JpegProperties::kBgr;
      props.jpgColor = JpegProperties::kYCbCr;
    } else {
      // An unknown channel order is still reported as filled; WriteJpegFromProperties then turns
      // the record down with -1.
      props.dibColor = JpegProperties::kOther;
      props.jpgColor = JpegProperties::kOther;
    }
  }
  props.dibWidth = props.jpgWidth = image.width;
  props.dibHeight = props.jpgHeight = image.height;
  props.jpgSubsampling = 0;
  if (image.bottomLeftOrigin) props.dibHeight = -props.dibHeight;
  // Padding is the distance to the next multiple of align: 5 pixels of 3 channels are 15 bytes,
  // rounded to 16, so 1 byte. For an align not listed, dibPadBytes keeps its earlier value.
  const int rowBytes = image.width * image.channels;
  if (image.align == 4 || image.align == 8 || image.align == 16 || image.align == 32)
    props.dibPadBytes = (rowBytes + image.align - 1) / image.align * image.align - rowBytes;
  props.dibBytes = image.pixels;
  return 1;
}

namespace {

// Holds what the encoder needs in the caller's frame. A jump out of libjpeg skips destructors in
// the frames it leaves, so the vectors must live here and not inside EncodeFromProperties.
struct PlainJob {
  jpeg_compress_struct cinfo;
  jpegglue::ErrorManager err;
  const JpegProperties* props = nullptr;
  std::vector<uint8_t> row;
  std::vector<uint8_t> out;
};

bool EncodeFromProperties(PlainJob* job) {
  // Zeroed first so that jpeg_destroy_compress finds no memory manager if creation fails; err is
  // set afterwards, or the memset would wipe it.
  std::memset(&job->cinfo, 0, sizeof job->cinfo);
  job->cinfo.err = jpegglue::InitErrors(&job->err);
  if (setjmp(job->err.jump)) {
    jpeg_destroy_compress(&job->cinfo);
    return false;
  }
  const JpegProperties& p = *job->props;
  jpeg_create_compress(&job->cinfo);
  jpegglue::VectorDest(&job->cinfo, &job->out);
  const bool grey = p.dibChannels == 1;
  job->cinfo.image_width = static_cast<JDIMENSION>(p.jpgWidth);
  job->cinfo.image_height = static_cast<JDIMENSION>(p.jpgHeight);
  job->cinfo.input_components = grey ? 1 : 3;
  job->cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set before, and they overwrite colour space,
  // sampling and quality, so those are set after.
  jpeg_set_defaults(&job->cinfo);
  jpeg_set_colorspace(&job->cinfo, p.jpgColor == JpegProperties::kGray ? JCS_GRAYSCALE : JCS_YCbCr);
  // The defaults halve the colour planes of a YCbCr picture in both directions; factors of 1 keep
  // them at full size.
  if (p.jpgSubsampling == 0)
    for (int c = 0; c < job->cinfo.num_components; ++c)
      job->cinfo.comp_info[c].h_samp_factor = job->cinfo.comp_info[c].v_samp_factor = 1;
  jpeg_set_quality(&job->cinfo, p.quality, TRUE);
  jpeg_start_compress(&job->cinfo, TRUE);
  const int height = p.dibHeight < 0 ? -p.dibHeight : p.dibHeight;
  const size_t rowBytes = static_cast<size_t>(p.dibWidth) * p.dibChannels;
  const size_t stride = rowBytes + static_cast<size_t>(p.dibPadBytes);
  while (job->cinfo.next_scanline < job->cinfo.image_height) {
    const int r = static_cast<int>(job->cinfo.next_scanline);
    // A positive height means bottom-up rows.
    const int memRow = p.dibHeight > 0 ? height - 1 - r : r;
    const uint8_t* src = p.dibBytes + stride * static_cast<size_t>(memRow);
    uint8_t* dst = job->row.data();
    // The encoder was told JCS_RGB, so blue and red change places on the way into the row buffer.
    // The source pixels are not altered.
    if (p.dibColor == JpegProperties::kBgr) {
      for (int x = 0; x < p.dibWidth; ++x) {
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
    } else {
      std::memcpy(dst, src, rowBytes);
    }
    JSAMPROW rows[1] = {dst};
    jpeg_write_scanlines(&job->cinfo, rows, 1);
  }
  jpeg_finish_compress(&job->cinfo);
  jpeg_destroy_compress(&job->cinfo);
  return true;
}

}  // namespace

// Returns -1 for a record it cannot use, -2 when encoding fails and -3 when the file cannot be
// replaced. Encoding goes to memory first, so the first two leave an existing file alone.
int WriteJpegFromProperties(const JpegProperties& props) {
  const bool grey = props.dibChannels == 1;
  if (!props.dibBytes || props.dibWidth <= 0 || props.dibHeight == 0 || props.jpgFile.empty()) return -1;
  if (props.jpgWidth != props.dibWidth || props.jpgHeight != (props.dibHeight < 0 ? -props.dibHeight : props.dibHeight))
    return -1;
  // 31 is the most that the largest alignment, 32, can add.
  if (props.dibPadBytes < 0 || props.dibPadBytes > 31) return -1;
  if (grey ? (props.dibColor != JpegProperties::kGray || props.jpgColor != JpegProperties::kGray)
           : (props.dibChannels != 3 ||
              (props.dibColor != JpegProperties::kRgb && props.dibColor != JpegProperties::kBgr) ||
              props.jpgColor != JpegProperties::kYCbCr))
    return -1;
  // Multiplied in 64 bits because the product may overflow an int. The limit is 67,108,864 pixels,
  // so 8192 x 8192 just passes.
  if (static_cast<int64_t>(props.jpgWidth) * props.jpgHeight > (int64_t(1) << 26)) return -1;
  PlainJob job;
  job.props = &props;
  job.row.resize(static_cast<size_t>(props.dibWidth) * props.dibChannels);
  if (!EncodeFromProperties(&job)) return -2;
  return plat::ReplaceFileContents(props.jpgFile, job.out.data(), job.out.size()) ? 0 : -3;
}

}  // namespace snapshot
