// Windows-form paths below a folder that stands for the drives, for the setup
// programs: "C:\a\b" names <root>/C/a/b and nothing outside <root> is ever
// reached.
//
// - Components match existing names without regard to case ("C:\LxDVR" finds
//   LXDVR); names that do not exist yet keep the case given.
// - "." and ".." are resolved in the Windows path and never climb above the
//   drive ("C:\..\x" is "C:\x").
// - A link whose target lies outside its drive's folder makes the path
//   unmappable; deleting a link removes the link, never what it names.
// - Relative paths, "C:name", UNC and Linux paths are not mappable.
// - Read-only is a file without its owner write bit. As on Windows, a
//   read-only file can be neither deleted nor overwritten until its
//   attributes are set to normal.
#pragma once
#include <string>
#include <vector>

namespace plat {

class DriveMap {
 public:
  explicit DriveMap(std::string root);

  // DVR_SETUP_ROOT, else dvrclient/drive in the user's data folder.
  static std::string DefaultRoot();
  static std::string WindowsFolder() { return "C:\\WINDOWS"; }
  static std::string SystemFolder() { return "C:\\WINDOWS\\system32"; }

  // "c:/a/./b\..\c\" gives "C:\a\c", a drive alone "C:\"; false when path is
  // not an absolute drive path.
  static bool Normalize(const std::string& path, std::string* out);
  static bool IsDriveRoot(const std::string& path);

  const std::string& Root() const { return root_; }

  // The local path of a Windows path; false when it is not mappable.
  bool ToLocal(const std::string& path, std::string* local) const;
  // Empty when not mappable.
  std::string Local(const std::string& path) const;

  // True when path names folder or a place inside it, links resolved and
  // names compared without regard to case. False when either is unmappable.
  bool IsSameOrInside(const std::string& path, const std::string& folder) const;

  bool Exists(const std::string& path) const;
  bool IsFolder(const std::string& path) const;
  bool IsReadOnly(const std::string& path) const;
  bool SetNormalAttributes(const std::string& path) const;
  // A file or link; fails on a folder and on a read-only file.
  bool DeleteFile(const std::string& path) const;
  // Replaces to whole or leaves it as it was; fails when from is no file, to
  // is read-only or a folder, or to's folder is missing.
  bool CopyFile(const std::string& from, const std::string& to) const;
  // An empty folder.
  bool RemoveFolder(const std::string& path) const;
  // A folder with everything in it.
  bool DeleteTree(const std::string& path) const;
  // Names of the entries of a folder.
  std::vector<std::string> List(const std::string& path) const;

 private:
  std::string root_;
};

}  // namespace plat
