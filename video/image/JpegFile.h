// Reads a JPEG file into an attached CImageBuf and writes one out, with the
// coefficient watermark: checked while reading, embedded while writing.
#pragma once
#include <cstdint>
#include <string>

#include "video/image/ImageBuf.h"

// What the mark check of a read found.
enum class JpegMarkCheck {
  NotChecked,       // no check was asked for, or the picture was not read
  Checked,          // the percentage says how much of the picture lies in altered areas
  CannotVerify,     // progressive or multi-scan file, or damaged coded data
  NothingToVerify,  // no coefficient of the picture can carry the mark (flat or tiny)
};

// The text shown for a check that gives no percentage ("cannot be verified",
// "nothing to verify"); nullptr for the others.
const char* JpegMarkCheckText(JpegMarkCheck check);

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

  // The percentage given for a check that could not measure one.
  static constexpr int kPercentUnknown = -1;

  // Largest file read, in bytes.
  static constexpr size_t kMaxFileBytes = size_t(256) << 20;

  CJpegFile() = default;
  ~CJpegFile() { DetachImage(); }
  CJpegFile(const CJpegFile&) = delete;
  CJpegFile& operator=(const CJpegFile&) = delete;

  // 1 if an image is attached already, else attaches it (not owned) and returns 0.
  int AttachImage(CImageBuf* image);
  void DetachImage();

  // Reads path into the attached image (freed and allocated afresh). Library
  // warnings do not fail the read (see LastWarning); only fatal errors do.
  // With check 1 the mark is checked: when LastCheck() is Checked, the
  // percentage of the picture lying in altered areas is added to
  // *tamperedPercent as described for the mark; when the check could not
  // measure one, *tamperedPercent becomes kPercentUnknown.
  int Read(const std::string& path, uint8_t check, uint8_t key, int* tamperedPercent);

  // Writes the attached image to path; quality -1 keeps the library default.
  // With mark 1 the coefficient mark is embedded. The image is unchanged
  // when the call returns.
  int Write(const std::string& path, uint8_t mark, int quality, uint8_t key);

  // Why the last call failed (empty after success).
  const std::string& LastError() const { return m_error; }
  // The first library warning of the last Read (empty when none).
  const std::string& LastWarning() const { return m_warning; }
  // What the mark check of the last Read found.
  JpegMarkCheck LastCheck() const { return m_check; }

 private:
  CImageBuf* m_image = nullptr;
  uint8_t m_flags = 0;  // bit 0: an image is attached
  std::string m_error;
  std::string m_warning;
  JpegMarkCheck m_check = JpegMarkCheck::NotChecked;
};
