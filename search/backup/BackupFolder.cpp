/*
 * Creates the dated folder of a backup and writes its entry files and Backup.ini. FileBackupSink
 * handles one entry at a time: OpenEntry sets m_fd, WriteEntry appends, and CloseEntry or
 * DiscardEntry sets it back to -1, which marks that no file is open. Failures to open, write or
 * close leave an error code in m_nError.
 */
#include "search/backup/BackupFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/PrivateProfile.h"

namespace backup {

std::string JoinFolder(const std::string& folder, const std::string& name) {
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.empty()) return name;
  if (base == "/") return "/" + name;
  return base + "/" + name;
}

std::string DatedName(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d%.2d%.2d-%.2d%.2d%.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return buf;
}

std::string CreateBackupFolder(const std::string& target, const std::tm& local) {
  const std::string base = JoinFolder(target, DatedName(local));
  for (int n = 1; n < 1000; ++n) {
    const std::string path = n == 1 ? base : base + "-" + std::to_string(n);
    // mkdir itself is the test for existence, so two backups in the same second cannot take one
    // folder. Any error but EEXIST, such as a missing target, ends the search.
    if (::mkdir(path.c_str(), 0755) == 0) return path;
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

std::string EntryFileName(uint32_t index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4u.ddf", index);
  return buf;
}

int64_t FreeBytes(const std::string& path) {
  struct statvfs s {};
  if (::statvfs(path.c_str(), &s) != 0) return -1;
  return static_cast<int64_t>(s.f_bavail) * static_cast<int64_t>(s.f_frsize);
}

std::string CleanCameraName(const std::string& name) {
  std::string out;
  // unsigned char keeps bytes from 0x80 up, so multibyte names survive; as negative chars they
  // would fail the comparison with 0x20.
  for (unsigned char c : name)
    if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
  return out;
}

bool WriteBackupIni(const std::string& folder, const std::vector<std::string>& cameraNames) {
  plat::IniDocument doc;
  doc.Set("Camera", "Number", std::to_string(cameraNames.size()));
  for (size_t i = 0; i < cameraNames.size(); ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Cam%.2u", static_cast<unsigned>(i));
    doc.Set("CamName", key, CleanCameraName(cameraNames[i]));
  }
  return doc.Save(JoinFolder(folder, "Backup.ini"));
}

FileBackupSink::~FileBackupSink() {
  if (m_fd >= 0) DiscardEntry();
}

bool FileBackupSink::OpenEntry(uint32_t index, uint32_t size) {
  m_strPath = JoinFolder(m_strFolder, EntryFileName(index));
  const int64_t free = m_nFreeForTest >= 0 ? m_nFreeForTest : FreeBytes(m_strFolder);
  // Unknown free space (-1) skips the check, and a full disk then shows up in the write.
  if (free >= 0 && static_cast<int64_t>(size) > free) {
    m_nError = ENOSPC;
    return false;
  }
  // O_EXCL leaves m_fd at -1 when the name is taken, so DiscardEntry cannot delete a file this
  // sink did not create.
  m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    m_nError = errno;
    return false;
  }
  return true;
}

bool FileBackupSink::WriteEntry(const uint8_t* data, size_t n) {
  if (m_fd < 0) return false;
  while (n > 0) {
    const ssize_t w = ::write(m_fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of 0 bytes counts as a full disk, which also keeps the loop from spinning.
      m_nError = w < 0 ? errno : ENOSPC;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool FileBackupSink::CloseEntry() {
  if (m_fd < 0) return false;
  const int r = ::close(m_fd);
  // Cleared before the result is checked, so a DiscardEntry after a failed close does not close
  // the descriptor again.
  m_fd = -1;
  if (r != 0) {
    m_nError = errno;
    ::unlink(m_strPath.c_str());
    return false;
  }
  return true;
}

void FileBackupSink::DiscardEntry() {
  if (m_fd < 0) return;  // nothing of ours is open (a failed close deleted its file)
  ::close(m_fd);
  m_fd = -1;
  ::unlink(m_strPath.c_str());
}

}  // namespace backup
