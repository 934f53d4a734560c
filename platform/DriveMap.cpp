/*
 * Serves drive-letter paths such as C:\Docs\a.txt from a directory tree under root_, with one
 * subdirectory per drive letter. Normalize cleans the text of a path, ToLocal turns it into a real
 * path by walking the disk, and the file operations run on that result. ToLocal also matches names
 * without regard to case and refuses links that resolve outside the drive's directory, so a new
 * operation has to start there too. Refusals come back as false or an empty result.
 */
#include "platform/DriveMap.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/FileReplace.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

std::vector<std::string> SplitComponents(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// a equals b or lies below it; both canonical.
bool Within(const fs::path& a, const fs::path& b, bool ignoreCase) {
  const std::string sa = a.string();
  const std::string sb = b.string();
  if (sa.size() < sb.size()) return false;
  const bool prefix =
      ignoreCase ? strncasecmp(sa.c_str(), sb.c_str(), sb.size()) == 0 : sa.compare(0, sb.size(), sb) == 0;
  if (!prefix) return false;
  // The character after the prefix must be a separator, or /r/CD would count as inside /r/C. A b
  // of "/" already ends in one.
  return sa.size() == sb.size() || sb == "/" || sa[sb.size()] == '/';
}

// Resolves links in the part of the path that exists and keeps a missing tail, so paths about to
// be created can be compared too.
fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : c;
}

// An existing entry of dir whose name matches without regard to case.
bool FindIgnoringCase(const fs::path& dir, const std::string& name, std::string* found) {
  std::error_code ec;
  bool any = false;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    // With several matches the bytewise smallest wins, so the result doesn't depend on directory
    // order: "readme" finds "README" before "ReadMe".
    if (n.size() == name.size() && strcasecmp(n.c_str(), name.c_str()) == 0 && (!any || n < *found)) {
      *found = n;
      any = true;
    }
  }
  return any;
}

bool IsLink(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(p, ec));
}

// Looks at the entry itself, so a link whose target is gone still exists here.
bool EntryExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

DriveMap::DriveMap(std::string root) : root_(std::move(root)) {}

// DVR_SETUP_ROOT is taken as it stands; the other choices get the suffix, so HOME=/home/u gives
// /home/u/.local/share/dvrclient/drive.
std::string DriveMap::DefaultRoot() {
  const char* env = std::getenv("DVR_SETUP_ROOT");
  if (env && *env) return env;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : ".") + "/.local/share";
  }
  return base + "/dvrclient/drive";
}

bool DriveMap::Normalize(const std::string& path, std::string* out) {
  if (path.size() < 3 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':' ||
      (path[2] != '\\' && path[2] != '/'))
    return false;
  std::vector<std::string> parts;
  for (const std::string& c : SplitComponents(path.substr(3))) {
    if (c == ".") continue;
    if (c == "..") {
      // A ".." at the drive root is dropped: c:/a/../../b becomes C:\b.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(c);
  }
  std::string s(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
  s += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? "\\" : "") + parts[i];
  if (out) *out = s;
  return true;
}

bool DriveMap::IsDriveRoot(const std::string& path) {
  std::string n;
  // A normalized root is just the letter, colon and backslash, so c:/a/.. counts as a root as
  // well.
  return Normalize(path, &n) && n.size() == 3;
}

bool DriveMap::ToLocal(const std::string& path, std::string* local) const {
  std::string norm;
  if (root_.empty() || !Normalize(path, &norm)) return false;
  const fs::path rootReal = Canonical(root_);
  const fs::path drive = fs::path(root_) / norm.substr(0, 1);
  const fs::path driveReal = Canonical(drive);
  // The drive's directory may itself be a link, so it is checked against the root before the walk.
  if (!Within(driveReal, rootReal, false)) return false;
  fs::path cur = drive;
  bool exists = true;
  for (const std::string& part : SplitComponents(norm.substr(3))) {
    fs::path next = cur / part;
    // An exact name wins over a case-insensitive match. After the first missing component the rest
    // is appended as given, with no more lookups, which lets callers map a path they are about to
    // create.
    if (exists && !EntryExists(next)) {
      std::string found;
      if (FindIgnoringCase(cur, part, &found))
        next = cur / found;
      else
        exists = false;
    }
    cur = next;
    if (exists && IsLink(cur) && !Within(Canonical(cur), driveReal, false)) return false;
  }
  if (local) *local = cur.string();
  return true;
}

std::string DriveMap::Local(const std::string& path) const {
  std::string local;
  return ToLocal(path, &local) ? local : std::string();
}

bool DriveMap::IsSameOrInside(const std::string& path, const std::string& folder) const {
  std::string a, b;
  if (!ToLocal(path, &a) || !ToLocal(folder, &b)) return false;
  // Case is ignored because components not yet on disk keep the caller's spelling.
  return Within(Canonical(a), Canonical(b), true);
}

bool DriveMap::Exists(const std::string& path) const {
  std::string local;
  return ToLocal(path, &local) && EntryExists(local);
}

bool DriveMap::IsFolder(const std::string& path) const {
  std::string local;
  std::error_code ec;
  return ToLocal(path, &local) && fs::is_directory(local, ec);
}

bool DriveMap::IsReadOnly(const std::string& path) const {
  std::string local;
  std::error_code ec;
  if (!ToLocal(path, &local)) return false;
  fs::file_status st = fs::status(local, ec);
  return !ec && fs::exists(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool DriveMap::SetNormalAttributes(const std::string& path) const {
  std::string local;
  std::error_code ec;
  if (!ToLocal(path, &local) || !fs::exists(local, ec)) return false;
  fs::permissions(local, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  return !ec;
}

bool DriveMap::DeleteFile(const std::string& path) const {
  std::string local;
  std::error_code ec;
  if (!ToLocal(path, &local)) return false;
  fs::file_status st = fs::symlink_status(local, ec);
  if (ec || !fs::exists(st) || fs::is_directory(st)) return false;
  // IsReadOnly follows links, so a link is exempt: removing it leaves its target, whose
  // permissions don't matter.
  if (!fs::is_symlink(st) && IsReadOnly(path)) return false;
  return fs::remove(local, ec) && !ec;
}

bool DriveMap::CopyFile(const std::string& from, const std::string& to) const {
  std::string src, dst;
  std::error_code ec;
  if (!ToLocal(from, &src) || !ToLocal(to, &dst)) return false;
  if (!fs::is_regular_file(src, ec)) return false;
  fs::file_status st = fs::status(dst, ec);
  // A missing destination passes; an existing one must be a writable regular file.
  if (fs::exists(st) && (!fs::is_regular_file(st) || IsReadOnly(to))) return false;
  return CopyFileReplacing(src, dst);
}

bool DriveMap::RemoveFolder(const std::string& path) const {
  std::string local;
  std::error_code ec;
  // is_directory follows links, hence the separate link test first.
  if (!ToLocal(path, &local) || IsLink(local) || !fs::is_directory(local, ec) || !fs::is_empty(local, ec)) return false;
  return fs::remove(local, ec) && !ec;
}

bool DriveMap::DeleteTree(const std::string& path) const {
  std::string local;
  std::error_code ec;
  if (!ToLocal(path, &local) || !EntryExists(local)) return false;
  // remove_all deletes a link inside the tree without entering it. There is no read-only test
  // here, unlike in DeleteFile.
  fs::remove_all(local, ec);
  return !ec;
}

std::vector<std::string> DriveMap::List(const std::string& path) const {
  std::vector<std::string> out;
  std::string local;
  if (!ToLocal(path, &local)) return out;
  std::error_code ec;
  // Names come in directory order, unsorted, files and folders alike.
  for (fs::directory_iterator it(local, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().filename().string());
  return out;
}

}  // namespace plat
