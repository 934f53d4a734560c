// Writing a whole file so that readers see either the old or the new file,
// never a part of one. Every whole-file write of the program goes through it.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Mode that leaves the permission bits to the process's file mode mask
// (0666 less the mask), as a plain new file gets them.
constexpr unsigned kDefaultFileMode = ~0u;

// Writes data to a temporary file in path's folder and renames it over path.
// With a mode, the file gets exactly these permission bits (0600: the
// owner's only) and is never readable more widely on the way. False when it
// cannot be written; path is then unchanged and no temporary file is left.
bool ReplaceFileContents(const std::string& path, const void* data, size_t size, unsigned mode = kDefaultFileMode);

// Copies the regular file from over to the same way, with from's permission
// bits. False when from cannot be read or to cannot be written; to is then
// unchanged (an old file is never lost to a missing source).
bool CopyFileReplacing(const std::string& from, const std::string& to);

}  // namespace plat
