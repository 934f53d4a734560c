// Writing a whole file so that readers see either the old or the new file,
// never a part of one.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Writes data to a temporary file in path's folder and renames it over path.
// False when it cannot be written; path is then unchanged and no temporary
// file is left.
bool ReplaceFileContents(const std::string& path, const void* data, size_t size);

// Copies the regular file from over to the same way, with from's permission
// bits. False when from cannot be read or to cannot be written; to is then
// unchanged (an old file is never lost to a missing source).
bool CopyFileReplacing(const std::string& from, const std::string& to);

}  // namespace plat
