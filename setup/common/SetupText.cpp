/*
 * Counts and cuts UTF-8 text by its lead bytes, checks single names, and reads INI values with
 * both the value and its default cut to the limit.
 */
#include "setup/common/SetupText.h"

#include "platform/PrivateProfile.h"

namespace setup {
namespace {

bool StartsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }

}  // namespace

size_t CountCharacters(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += StartsCharacter(c);
  return n;
}

std::string CutCharacters(const std::string& text, size_t max) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cut falls at the lead byte of the first character too many: "aéb" with max 2 stops at
    // byte 3 and gives "aé".
    if (StartsCharacter(static_cast<unsigned char>(text[i])) && n++ == max) return text.substr(0, i);
  }
  return text;
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/") == std::string::npos;
}

std::string ReadIniText(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& def, size_t max) {
  if (file.empty()) return CutCharacters(def, max);
  return CutCharacters(plat::ReadProfileString(section, key, def, file), max);
}

}  // namespace setup
