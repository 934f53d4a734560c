// Texts of the setup programs: UTF-8, limits counted in characters.
#pragma once
#include <string>

namespace setup {

// The number of characters of a UTF-8 text (bytes that start a character).
size_t CountCharacters(const std::string& text);
// The first max characters, never ending inside a character.
std::string CutCharacters(const std::string& text, size_t max);

// A name read from a directory, a description file or the registry names one
// entry and never a path: false when it is empty, "." or "..", or holds "\"
// or "/".
bool IsPlainName(const std::string& name);

// A value of an INI file (a local path) cut to max characters; def when the
// key is missing or file is empty.
std::string ReadIniText(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& def, size_t max);

}  // namespace setup
