/*
 * Reads and changes folders on disk through POSIX calls, keeping no state between calls, so each
 * result reflects the disk at that moment. Paths are built with Join from a parent and an entry
 * name, and names for new or renamed folders pass ValidFolderName before the disk is touched.
 * Deletion runs from DeleteTree into the recursive ClearFolder, which empties a folder through its
 * open descriptor before the folder itself is removed. Failures come back as false with strerror
 * text, except in the listing, which simply leaves out what it cannot read.
 */
#include "ui/dialogs/FolderOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace folderops {
namespace {

// Further failures are dropped from the list, but the false result still reports them.
constexpr size_t kMaxReportedFailures = 8;

// Only a-z change, independent of the locale, so the bytes of UTF-8 letters pass through
// untouched.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// Names equal but for case fall back to byte order, so "Data" comes before "data" on every
// listing.
bool LessNoCase(const std::string& a, const std::string& b) {
  const int c = strcasecmp(a.c_str(), b.c_str());
  return c != 0 ? c < 0 : a < b;
}

// A path that cannot be resolved is returned as given and then compares by its plain text.
std::string Canonical(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

void NoteFailure(std::vector<std::string>* failed, const std::string& path, int err) {
  if (failed && failed->size() < kMaxReportedFailures) failed->push_back(path + " (" + std::strerror(err) + ")");
}

// Removes what lies below the open folder fd, then nothing else; returns
// false when something stayed.
bool ClearFolder(int fd, const std::string& path, std::vector<std::string>* failed) {
  // From here the stream owns fd and closedir closes it; only when fdopendir fails must fd be
  // closed by hand.
  DIR* dir = fdopendir(fd);
  if (!dir) {
    NoteFailure(failed, path, errno);
    close(fd);
    return false;
  }
  bool ok = true;
  // Entries are collected before any is removed, because what readdir returns is unspecified for
  // entries changed during the scan.
  std::vector<std::pair<std::string, bool>> entries;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Without following links, a link to a folder is recorded as no directory and is later
    // unlinked, leaving its target alone.
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      NoteFailure(failed, Join(path, name), errno);
      ok = false;
      continue;
    }
    entries.emplace_back(name, S_ISDIR(st.st_mode));
  }
  for (const auto& [name, isDir] : entries) {
    const std::string child = Join(path, name);
    if (isDir) {
      // Opening relative to the parent's descriptor keeps the walk inside this folder; if the
      // entry has become a link since the scan, O_NOFOLLOW makes the open fail instead of
      // descending into the target.
      const int sub = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        NoteFailure(failed, child, errno);
        ok = false;
        continue;
      }
      // The call closes sub in every case. Its failures are already noted, so removing the
      // non-empty folder is not tried, which would only add a second entry.
      if (!ClearFolder(sub, child, failed)) {
        ok = false;
        continue;
      }
    }
    if (unlinkat(dirfd(dir), name.c_str(), isDir ? AT_REMOVEDIR : 0) != 0) {
      NoteFailure(failed, child, errno);
      ok = false;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

bool IsHiddenName(const std::string& name) {
  static const char* const kHidden[] = {
      "WINDOWS", "PROGRAM FILES", "DOCUMENTS AND SETTINGS", "RECYCLED", "__DVR_DATA", "__MDFILES", "VIDEOCLIP"};
  const std::string u = Upper(name);
  for (const char* h : kHidden)
    if (u == h) return true;
  return false;
}

// The result is for display: "2024_CAM" gives "2024_cam", which may not exist on a case-sensitive
// disk, so paths need the original name.
std::string DisplayName(const std::string& name) {
  if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return name;
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::vector<std::string> ListSubfolders(const std::string& folder, const ListOptions& options) {
  std::vector<std::string> hidden;
  for (const std::string& p : options.hiddenPaths) hidden.push_back(Canonical(p));
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || IsHiddenName(name)) continue;
    const std::string path = Join(folder, name);
    struct stat st {};
    // Here stat follows links, so a link to a folder is listed and a dangling one is skipped.
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // Making or removing entries in a folder takes both write and search permission.
    if (access(path.c_str(), W_OK | X_OK) != 0) continue;
    // Comparing resolved paths also hides a link that leads to a hidden folder.
    if (!hidden.empty() && std::find(hidden.begin(), hidden.end(), Canonical(path)) != hidden.end()) continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), LessNoCase);
  return names;
}

bool ValidFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count as
  // control characters.
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string Join(const std::string& parent, const std::string& name) {
  if (parent.empty()) return "/" + name;
  return parent.back() == '/' ? parent + name : parent + "/" + name;
}

bool MakeFolder(const std::string& parent, const std::string& name, std::string* error) {
  if (!ValidFolderName(name)) {
    if (error) *error = std::strerror(EINVAL);
    return false;
  }
  // The umask narrows this mode, and an existing entry of the name fails with EEXIST.
  if (mkdir(Join(parent, name).c_str(), 0777) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool RenameFolder(const std::string& parent, const std::string& from, const std::string& to, std::string* error) {
  if (!ValidFolderName(from) || !ValidFolderName(to)) {
    if (error) *error = std::strerror(EINVAL);
    return false;
  }
  // An unchanged name succeeds here; further on it would be refused because the target exists.
  if (from == to) return true;
  const std::string a = Join(parent, from);
  const std::string b = Join(parent, to);
  // renameat2 with RENAME_NOREPLACE: an existing folder of the new name is
  // never replaced (a plain rename would replace an empty one).
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // A file system without the flag: look first, then rename.
    struct stat st {};
    // With lstat even a dangling link under the new name counts as taken.
    if (lstat(b.c_str(), &st) == 0)
      err = EEXIST;
    else if (std::rename(a.c_str(), b.c_str()) == 0)
      return true;
    else
      err = errno;
  }
  if (error) *error = std::strerror(err);
  return false;
}

bool DeleteTree(const std::string& path, std::vector<std::string>* failed) {
  struct stat st {};
  // A path that does not exist is reported as a failure, not as already deleted.
  if (lstat(path.c_str(), &st) != 0) {
    NoteFailure(failed, path, errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    // A link (or a file) in the folder's place goes as it is.
    if (unlink(path.c_str()) != 0) {
      NoteFailure(failed, path, errno);
      return false;
    }
    return true;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    NoteFailure(failed, path, errno);
    return false;
  }
  // ClearFolder closes fd and has noted its own failures; rmdir needs the folder empty, so it
  // comes last.
  if (!ClearFolder(fd, path, failed)) return false;
  if (rmdir(path.c_str()) != 0) {
    NoteFailure(failed, path, errno);
    return false;
  }
  return true;
}

}  // namespace folderops
