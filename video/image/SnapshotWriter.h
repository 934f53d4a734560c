// Saves one picture as a snapshot file: the picture is prepared (field
// pictures line-doubled), the camera name and time are drawn in, and the file
// is written with its watermark: a BMP marked by the watermark library, or a
// JPEG marked in its DCT coefficients.
//
// The display window owns one writer and calls it on its GUI thread with the
// thumbnail's picture and the names it holds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "video/image/ImageBuf.h"
#include "video/image/SnapshotFiles.h"

namespace snapshot {

// The picture to save: 24-bit blue-green-red, bottom-up rows of width x 3
// bytes without padding, with its time.
struct SnapshotPicture {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int64_t time = 0;  // seconds since 1970
  int milliseconds = 0;
};

struct SnapshotNames {
  std::string serverName;     // the connected server's name (file name)
  std::string overlayCamera;  // the display's selected camera's name (drawn)
  std::string fileCamera;     // the thumbnail view's camera's name (file name)
  int fileCameraNumber = 0;   // the thumbnail view's camera, 0 to 15 (".jpeg" names)
};

enum class SnapshotError {
  None,
  BadPicture,         // no pixels or impossible size; no message
  CannotCreate,       // [MESSAGE] ProcessingMenu_3
  CannotWrite,        // [MESSAGE] ProcessingMenu_4
  CannotClose,        // [MESSAGE] ProcessingMenu_5
  PropertiesRefused,  // no message
  JpegWriteFailed,    // "Cannot write JPG File"
};

// The language file key of the message to show for an error ([MESSAGE]
// section), or nullptr when the error has a fixed text or none.
const char* SnapshotMessageKey(SnapshotError e);
// The fixed text shown for a JPEG that cannot be written.
extern const char kCannotWriteJpg[];

class CSnapshotWriter {
 public:
  // The one-byte key the JPEG mark is made and checked with.
  static constexpr uint8_t kJpegMarkKey = 0x5A;

  // write 1: draws the texts, writes the BMP to target (a file name, or a
  // folder followed by the placeholder "DvrName_CamName_Date_Time") and marks
  // it. write 0: only prepares the picture. keepHeight 1 keeps a field picture
  // at its height. Returns the working image's pixels (bottom-up rows,
  // Stride() bytes apart), or nullptr when the file could not be written.
  const uint8_t* SaveBmpSnapshot(const SnapshotPicture& picture, const SnapshotNames& names, int write,
                                 const std::string& target, int keepHeight);

  // flip 1 (what the image panel passes) turns the prepared picture upright
  // before the texts are drawn. Writes a quality-90 JPEG to target (a file
  // name, or a folder followed by "DvrName_CamName_Date_Time.jpg" or
  // "...jpeg"), reads it back with the mark checked and writes it again with
  // the mark. Returns the working image's pixels, or nullptr when the first
  // JPEG could not be written.
  const uint8_t* SaveJpegSnapshot(const SnapshotPicture& picture, const SnapshotNames& names, int flip,
                                  const std::string& target);

  // The working image.
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  size_t Stride() const { return m_stride; }
  const uint8_t* Pixels() const { return m_rgb.data(); }

  SnapshotError LastError() const { return m_error; }
  const std::string& LastPath() const { return m_path; }
  // JPEG: whether the read-back and the marked write succeeded; when not, the
  // file keeps the unmarked first JPEG. BMP: whether the file carries the
  // mark; a picture too small to carry one is written without it.
  bool LastMarkWritten() const { return m_markWritten; }
  // What the JPEG read-back found: its mark check, the share of the picture
  // in altered areas, the library's first warning.
  const JpegReadBack& LastReadBack() const { return m_readBack; }
  int LastTamperedPercent() const { return m_readBack.tamperedPercent; }

 private:
  bool Prepare(const SnapshotPicture& picture, bool doubleLines);
  void FlipRows();
  void DrawTexts(const std::string& camera, const std::string& time);

  std::vector<uint8_t> m_rgb;  // working image: rows 4-byte aligned
  int m_width = 0, m_height = 0;
  size_t m_stride = 0;
  CImageBuf m_jpegImage;  // the picture read back from the JPEG file
  SnapshotError m_error = SnapshotError::None;
  std::string m_path;
  bool m_markWritten = false;
  JpegReadBack m_readBack;
};

}  // namespace snapshot
