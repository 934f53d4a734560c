/*
 * Decides where a save goes before anything is written. PlanSave splits the chosen path, takes the
 * format from the extension, and either hands on a placeholder target or looks for a numbered name
 * that is free. The number starts from a count of similar files in the folder and moves up while
 * the name is taken. FreePath does a simpler search from 00 for a complete path. Nothing is
 * created or reserved here, and no state is kept between calls.
 */
#include "video/image/SnapshotNaming.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "video/image/SnapshotFiles.h"

namespace fs = std::filesystem;

namespace snapshot {

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  // exists follows links and reports false for one whose target is gone, so the link itself is
  // tested too and its name counts as taken.
  return fs::exists(fs::path(path), ec) || fs::is_symlink(fs::symlink_status(fs::path(path), ec));
}

// Compares whole parts between slashes: "a/../b" is caught, "a..b" is not.
bool HasParentStep(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// Regular files of folder whose name up to its first underscore is stem.
int CountNumbered(const std::string& folder, const std::string& stem) {
  std::error_code ec;
  int n = 0;
  // An unreadable folder sets ec and ends the loop, which gives a count of 0 or of what was seen
  // so far.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code e2;
    if (it->is_directory(e2)) continue;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden files stand for the system files
    // The extension plays no part: snap_00.bmp and snap_01.jpg both count for "snap". Plain
    // "snap.bmp" has no underscore and is compared whole, so it does not count.
    if (name.substr(0, name.find('_')) == stem) ++n;
  }
  return n;
}

}  // namespace

std::string FreePath(const std::string& path) {
  if (!Exists(path)) return path;
  const size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/snap" has no extension and becomes
  // "/a.b/snap_00".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  const std::string base = path.substr(0, dot), ext = path.substr(dot);
  for (int n = 0; n < 100000; ++n) {
    char num[16];
    std::snprintf(num, sizeof num, "_%.2d", n);
    const std::string candidate = base + num + ext;
    if (!Exists(candidate)) return candidate;
  }
  // An empty result means that no number up to 99999 was free.
  return std::string();
}

SavePlan PlanSave(const std::string& chosenPath) {
  SavePlan plan;
  const size_t slash = chosenPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : chosenPath.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? chosenPath : chosenPath.substr(slash + 1);

  const size_t dot = file.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
  // The comparison is case-sensitive, so "BMP" is refused.
  if (ext == "bmp")
    plan.format = SaveFormat::Bmp;
  else if (ext == "jpg")
    plan.format = SaveFormat::Jpg;
  else if (ext == "jpeg")
    plan.format = SaveFormat::Jpeg;
  else {
    plan.refusal = SaveRefusal::Extension;
    return plan;
  }
  if (HasParentStep(chosenPath)) {
    plan.refusal = SaveRefusal::Name;
    return plan;
  }

  const std::string placeholderFile = std::string(kBmpPlaceholder) + "." + ext;
  // Only the untouched name matches. The BMP target loses its extension here because
  // BmpSnapshotPath adds ".bmp" itself.
  if (file == placeholderFile) {
    plan.placeholder = true;
    plan.target = folder + (plan.format == SaveFormat::Bmp   ? std::string(kBmpPlaceholder)
                            : plan.format == SaveFormat::Jpg ? std::string(kJpgPlaceholder)
                                                             : std::string(kJpegPlaceholder));
    return plan;
  }

  std::string name = file;
  for (char& c : name)
    if (c == '\\' || c == ':' || c == '/' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
      c = '_';
  // Cuts the extension and its dot, "snap.bmp" to "snap". One of the three extensions matched, so
  // the size cannot go below zero. A file called just ".bmp" leaves nothing and is refused.
  name.resize(name.size() - ext.size() - 1);
  if (name.empty() || name == "." || name == "..") {
    plan.refusal = SaveRefusal::Name;
    return plan;
  }
  // The count names the next file; where that one exists (gaps in earlier
  // numbering), the next free number.
  const int first = CountNumbered(folder, file.substr(0, file.find('.')));
  // With snap_00.bmp and snap_02.bmp present the count is 2; snap_02 is taken, so the plan is
  // snap_03.bmp.
  for (int number = first; number < first + 100000; ++number) {
    char num[16];
    std::snprintf(num, sizeof num, "_%.2d.", number);
    std::string target = folder + name + num + ext;
    for (char& c : target)
      if (c == '*') c = '.';
    if (!Exists(target)) {
      plan.target = target;
      return plan;
    }
  }
  plan.refusal = SaveRefusal::Name;
  return plan;
}

}  // namespace snapshot
