/*
 * Turns a decoded picture into a finished snapshot in one reused buffer, m_rgb. Both save calls
 * reset the error, path and mark state, let Prepare copy the picture in, bring the rows upright,
 * draw the texts, which leaves the rows bottom-up, then build the path and hand the buffer to the
 * BMP or JPEG writer. On success they return a pointer into m_rgb, whose contents last until the
 * next save. On failure they return null and m_error tells why.
 */
#include "video/image/SnapshotWriter.h"

#include <algorithm>
#include <cstring>

#include "video/image/SnapshotFiles.h"
#include "video/image/SnapshotOverlay.h"

namespace snapshot {

const char kCannotWriteJpg[] = "Cannot write JPG File";

namespace {
// Largest picture accepted (the still store holds at most 720 x 576).
constexpr int kMaxSide = 4096;
}  // namespace

// Only the three file errors have a message key. Others, such as BadPicture or JpegWriteFailed,
// give null, which the caller must test for.
const char* SnapshotMessageKey(SnapshotError e) {
  switch (e) {
    case SnapshotError::CannotCreate:
      return "ProcessingMenu_3";
    case SnapshotError::CannotWrite:
      return "ProcessingMenu_4";
    case SnapshotError::CannotClose:
      return "ProcessingMenu_5";
    default:
      return nullptr;
  }
}

bool CSnapshotWriter::Prepare(const SnapshotPicture& picture, bool doubleLines) {
  const int w = picture.width, h = picture.height;
  if (!picture.pixels || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    m_error = SnapshotError::BadPicture;
    return false;
  }
  const int H = doubleLines ? 2 * h : h;
  // Rounds the row up to 4 bytes: width 5 gives 15 + 3 = 18, masked to 16. The source rows are
  // packed without padding, so the two strides differ.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
  // The buffer is rebuilt only when the size changes. The padding bytes are zeroed here and the
  // copies below write only pixel bytes, so they stay zero when the buffer is reused.
  if (w != m_width || H != m_height) {
    m_rgb.assign(stride * static_cast<size_t>(H), 0);
    m_width = w;
    m_height = H;
    m_stride = stride;
  }
  const size_t row = static_cast<size_t>(w) * 3;
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = picture.pixels + row * static_cast<size_t>(r);
    // Source row r fills rows 2r and 2r + 1, so the order of the rows is kept.
    if (doubleLines) {
      std::memcpy(&m_rgb[m_stride * (2 * static_cast<size_t>(r))], src, row);
      std::memcpy(&m_rgb[m_stride * (2 * static_cast<size_t>(r) + 1)], src, row);
    } else {
      std::memcpy(&m_rgb[m_stride * static_cast<size_t>(r)], src, row);
    }
  }
  return true;
}

// Swaps rows in place from both ends, padding included; the middle row of an odd height stays
// where it is.
void CSnapshotWriter::FlipRows() {
  std::vector<uint8_t> tmp(m_stride);
  for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = &m_rgb[m_stride * static_cast<size_t>(top)];
    uint8_t* b = &m_rgb[m_stride * static_cast<size_t>(bottom)];
    std::memcpy(tmp.data(), a, m_stride);
    std::memcpy(a, b, m_stride);
    std::memcpy(b, tmp.data(), m_stride);
  }
}

// Needs the top row first in memory and leaves it last. A caller must not flip again before
// writing, since both writers read the rows bottom-up.
void CSnapshotWriter::DrawTexts(const std::string& camera, const std::string& time) {
  // The texts go onto the rows as they lie now (first row on top); the rows
  // are reversed afterwards, so an upright picture ends bottom-up again.
  DrawSnapshotTexts(m_rgb.data(), m_stride, m_width, m_height, camera, time);
  FlipRows();
}

const uint8_t* CSnapshotWriter::SaveBmpSnapshot(const SnapshotPicture& picture, const SnapshotNames& names, int write,
                                                const std::string& target, int keepHeight) {
  m_error = SnapshotError::None;
  m_path.clear();
  m_markWritten = false;
  // Catches pictures with half the lines: 720 x 288 is doubled to 576 rows because 720 > 576,
  // while 720 x 576 is left alone. A keepHeight other than 0 turns this off.
  const bool doubleLines = picture.width > 2 * picture.height && keepHeight == 0;
  if (!Prepare(picture, doubleLines)) return nullptr;
  // Without write set to 1 the caller gets the copied pixels in the order they came, with no
  // texts, no path and no file.
  if (write != 1) return m_rgb.data();

  FlipRows();  // upright for the texts
  const SnapshotTime t = MakeSnapshotTime(picture.time, picture.milliseconds);
  DrawTexts(names.overlayCamera, BmpTimeText(t));
  m_path = BmpSnapshotPath(target, names.serverName, names.fileCamera, t);
  switch (WriteMarkedBmp(m_path, m_rgb.data(), m_stride, m_width, m_height)) {
    case BmpResult::Ok:
      m_markWritten = true;
      return m_rgb.data();
    // The file exists but carries no mark, so this is a success with m_markWritten left false.
    case BmpResult::Unmarked:
      return m_rgb.data();
    case BmpResult::CannotCreate:
      m_error = SnapshotError::CannotCreate;
      break;
    case BmpResult::CannotClose:
      m_error = SnapshotError::CannotClose;
      break;
    // A refused mark is reported like a failed write, as WriteMarkedBmp removes the file in both
    // cases.
    case BmpResult::CannotWrite:
    case BmpResult::MarkFailed:
      m_error = SnapshotError::CannotWrite;
      break;
  }
  return nullptr;
}

const uint8_t* CSnapshotWriter::SaveJpegSnapshot(const SnapshotPicture& picture, const SnapshotNames& names, int flip,
                                                 const std::string& target) {
  m_error = SnapshotError::None;
  m_path.clear();
  m_markWritten = false;
  m_readBack = JpegReadBack();
  if (!Prepare(picture, picture.width > 2 * picture.height)) return nullptr;
  // flip is 1 for a picture that arrives bottom-up; DrawTexts needs the top row first.
  if (flip == 1) FlipRows();
  const SnapshotTime t = MakeSnapshotTime(picture.time, picture.milliseconds);
  DrawTexts(names.overlayCamera, JpegTimeText(t));
  m_path = JpegSnapshotPath(target, names.serverName, names.fileCamera, names.fileCameraNumber, t);

  // The working image: three channels in blue-green-red order, 4-byte rows.
  ImageDescription image;
  image.colorModel = "RGB";
  image.channelSeq = "BGR";
  image.channels = 3;
  image.align = 4;
  image.width = m_width;
  image.height = m_height;
  // DrawTexts has left the rows bottom-up. The image's origin flag stays false, so the record's
  // height is positive and the encoder reads from the last row to the first.
  image.pixels = m_rgb.data();
  JpegProperties props;
  props.quality = 90;
  if (!FillJpegProperties(props, image)) {
    m_error = SnapshotError::PropertiesRefused;
    return nullptr;
  }
  props.jpgFile = m_path;
  if (WriteJpegFromProperties(props) < 0) {
    m_error = SnapshotError::JpegWriteFailed;
    return nullptr;
  }

  // Read the file back and write it again with the mark. A failed read-back
  // leaves the first file as it is rather than writing an older picture.
  m_markWritten = MarkJpegFile(m_path, m_jpegImage, kJpegMarkKey, &m_readBack);
  // The picture is returned even when marking failed, with m_error still None. Only m_markWritten
  // and m_readBack show that the file has no mark.
  return m_rgb.data();
}

}  // namespace snapshot
