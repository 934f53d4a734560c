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

}  // namespace plat
