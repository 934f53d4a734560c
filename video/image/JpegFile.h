// Reads a JPEG file into an attached CImageBuf and writes one out, with the
// coefficient watermark: checked while reading, embedded while writing.
#pragma once
#include <cstdint>
#include <string>

#include "video/image/ImageBuf.h"

class CJpegFile {
 public:
  // Results of Read.
  static constexpr int kReadOk = 0;
  static constexpr int kReadNoImage = 1;
  static constexpr int kReadBadComponents = 2;  // neither 1 nor 3 components
  static constexpr int kReadCannotOpen = 3;
  static constexpr int kReadDamaged = 4;   // not a JPEG file, or damaged or truncated data
  static constexpr int kReadTooLarge = 5;  // the picture cannot be held
  // Results of Write.
  static constexpr int kWriteOk = 0;
  static constexpr int kWriteNoImage = 1;
  static constexpr int kWriteBadBitCount = 2;
  static constexpr int kWriteFailed = 3;  // the library refused the picture
  static constexpr int kWriteCannotCreate = 4;

  // Largest file read, in bytes.
  static constexpr size_t kMaxFileBytes = size_t(256) << 20;

  CJpegFile() = default;
  ~CJpegFile() { DetachImage(); }
  CJpegFile(const CJpegFile&) = delete;
  CJpegFile& operator=(const CJpegFile&) = delete;

  // 1 if an image is attached already, else attaches it (not owned) and returns 0.
  int AttachImage(CImageBuf* image);
  void DetachImage();

  // Reads path into the attached image (freed and allocated afresh). With
  // check 1 the mark is checked and the percentage of the picture lying in
  // altered areas is added to *tamperedPercent as described for the mark.
  int Read(const std::string& path, uint8_t check, uint8_t key, int* tamperedPercent);

  // Writes the attached image to path; quality -1 keeps the library default.
  // With mark 1 the coefficient mark is embedded. The image is unchanged
  // when the call returns.
  int Write(const std::string& path, uint8_t mark, int quality, uint8_t key);

  // Message of the last library failure (empty when none).
  const std::string& LastError() const { return m_error; }

 private:
  CImageBuf* m_image = nullptr;
  uint8_t m_flags = 0;  // bit 0: an image is attached
  std::string m_error;
};
