/*
 * Filters typed text and parses numbers for the TROZ pages, with no state and no failure result:
 * unsuitable characters are dropped or end the number.
 */
#include "config/core/troz/TrozText.h"

#include <cstdint>

#include "protocol/ModelTraits.h"

namespace troz {

bool UpperCaseTexts(int serverType) { return ModelTraitsOf(serverType).troz.upperCaseTexts; }

bool IsTypable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

std::string UpperAscii(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

std::string TypedText(const std::string& text, bool upper, size_t maxChars) {
  std::string out;
  for (char ch : text) {
    // The limit counts kept characters only, so dropped ones use up no room.
    if (out.size() >= maxChars) break;
    if (IsTypable(static_cast<unsigned char>(ch))) out.push_back(ch);
  }
  return upper ? UpperAscii(out) : out;
}

uint32_t ParseUnsigned(const std::string& text) {
  uint64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') break;
    v = v * 10 + static_cast<uint64_t>(ch - '0');
    // Checking after each digit keeps v small enough that the next multiplication by ten cannot
    // overflow 64 bits.
    if (v > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(v);
}

}  // namespace troz
