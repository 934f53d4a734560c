// What the folder selection dialog does on disk, as plain functions: which
// sub-folders it lists, how it shows their names, and making, renaming and
// deleting folders. Paths use '/'; nothing here follows a symbolic link when
// it deletes.
#pragma once
#include <string>
#include <vector>

namespace folderops {

// Names never listed (compared upper-cased): system and program folders of
// the machine and the product's own data folders.
bool IsHiddenName(const std::string& name);

// A name with a lower-case letter a-z as it is; a name without one with its
// first character upper-case and the rest lower-case (RECORDS: Records).
std::string DisplayName(const std::string& name);

struct ListOptions {
  std::vector<std::string> hiddenPaths;  // folders never listed (the program's own)
};

// The sub-folders of a folder that the tree lists, sorted without regard to
// case: directories (or links to one) only, without hidden ('.') names, the
// hidden names above, the given paths and folders the user may not write.
std::vector<std::string> ListSubfolders(const std::string& folder, const ListOptions& options = ListOptions());

// A name a new or renamed folder may take: not empty, not "." or "..", no
// '/' and no control character, at most 255 bytes.
bool ValidFolderName(const std::string& name);

// "<parent>/<name>" without a doubled separator.
std::string Join(const std::string& parent, const std::string& name);

// Each returns false with a reason (strerror) in *error when it fails.
bool MakeFolder(const std::string& parent, const std::string& name, std::string* error);
// Renames in place; never replaces an existing entry of the new name.
bool RenameFolder(const std::string& parent, const std::string& from, const std::string& to, std::string* error);
// Removes a folder with everything in it. A symbolic link is removed as a
// link, never followed. What could not be removed is listed in *failed (the
// first failures, with their reasons); the rest is removed all the same.
bool DeleteTree(const std::string& path, std::vector<std::string>* failed);

}  // namespace folderops
