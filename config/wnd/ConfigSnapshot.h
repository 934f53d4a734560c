// The local configuration as it was when configuration mode was unlocked:
// the files of the server's set (or its TROZ record), kept so that leaving
// with No, or a save that failed, puts them back. Without it, edits the
// pages had already written (ZN pages save when they are left, TROZ pages
// edit the record in place) would pass for the server's configuration and go
// out with a later upload.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TROZConfigRecord;

class ConfigSnapshot {
 public:
  // Files above this size are not kept (and cannot be put back).
  static constexpr size_t kMaxFileBytes = 4u << 20;

  // Keeps the named files of the folder as they are now (names matched
  // without regard to case); a missing file is remembered as missing. False
  // when a file could not be read or is too large (it is left out).
  bool TakeFiles(const std::string& folder, const std::vector<std::string>& names);
  void TakeRecord(const TROZConfigRecord& record);

  // Writes each kept file back whole and removes the ones that were missing;
  // false when one could not be written or removed (the others are still put
  // back).
  bool RestoreFiles() const;
  // Copies the kept record back into a record of the same type and size;
  // false when there is none to copy or it does not fit.
  bool RestoreRecord(TROZConfigRecord& record) const;

  void Clear();
  bool Empty() const { return m_files.empty() && !m_bRecord; }
  size_t FileCount() const { return m_files.size(); }

 private:
  struct File {
    std::string path;
    bool existed = false;
    unsigned mode = 0644;
    std::vector<uint8_t> bytes;
  };
  std::vector<File> m_files;
  bool m_bRecord = false;
  int m_nRecordType = 0;
  std::vector<uint8_t> m_record;
};
