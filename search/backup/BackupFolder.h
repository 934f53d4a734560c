// The local side of a remote backup: the dated folder each backup creates
// under the target folder, its numbered .ddf files and its Backup.ini.
//
//   <target>/20260314-101500/0001.ddf, 0003.ddf, ..., Backup.ini
//
// Nothing here overwrites: a dated folder that exists already gets "-2",
// "-3", ... and a .ddf file is created only when no file has its name.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "search/backup/BackupStream.h"

namespace backup {

// Target and name joined by exactly one separator.
std::string JoinFolder(const std::string& folder, const std::string& name);
// "%d%.2d%.2d-%.2d%.2d%.2d" of a local time.
std::string DatedName(const std::tm& local);
// Creates a new folder target/DatedName(local), or with "-2", "-3", ... when
// that exists; returns its path, empty when none can be created.
std::string CreateBackupFolder(const std::string& target, const std::tm& local);
// "%.4d.ddf" of an entry number.
std::string EntryFileName(uint32_t index);
// Free bytes of the file system that holds path; -1 when unknown.
int64_t FreeBytes(const std::string& path);

// A camera name as Backup.ini stores it: control characters removed.
std::string CleanCameraName(const std::string& name);
// Writes folder/Backup.ini whole (replaced atomically): [Camera] Number and
// [CamName] Cam00.. with the cleaned names. False when it cannot be written.
bool WriteBackupIni(const std::string& folder, const std::vector<std::string>& cameraNames);

// The entries of a stream as .ddf files in one folder. Each file is created
// exclusively; a payload larger than the free space fails before its file
// exists; an incomplete file is deleted by DiscardEntry only.
class FileBackupSink : public IBackupSink {
 public:
  explicit FileBackupSink(std::string folder) : m_strFolder(std::move(folder)) {}
  ~FileBackupSink() override;
  FileBackupSink(const FileBackupSink&) = delete;
  FileBackupSink& operator=(const FileBackupSink&) = delete;

  bool OpenEntry(uint32_t index, uint32_t size) override;
  bool WriteEntry(const uint8_t* data, size_t n) override;
  bool CloseEntry() override;
  void DiscardEntry() override;

  const std::string& Folder() const { return m_strFolder; }
  // The path of the last entry's file, and why the last file operation failed.
  const std::string& CurrentPath() const { return m_strPath; }
  int LastError() const { return m_nError; }
  // Free space the check uses (tests): the file system's when unset.
  void SetFreeBytesForTest(int64_t bytes) { m_nFreeForTest = bytes; }

 private:
  std::string m_strFolder;
  std::string m_strPath;
  int m_fd = -1;
  int m_nError = 0;
  int64_t m_nFreeForTest = -1;
};

}  // namespace backup
