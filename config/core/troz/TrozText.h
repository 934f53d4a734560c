// Texts of the TROZ record: single bytes of the server's code page, shown as
// Latin-1. What a user types is printable ASCII only; type 8 stores its
// names and mail texts in upper case, so its pages upper-case a-z as typed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace troz {

constexpr size_t kNameChars = 8;   // camera name, DVR name
constexpr size_t kMailChars = 40;  // SMTP server, mail addresses

// Whether a type stores its texts in upper case (type 8).
bool UpperCaseTexts(int serverType);
// 0x20..0x7E.
bool IsTypable(unsigned char c);
// a-z turned to A-Z; every other byte as it is.
std::string UpperAscii(std::string text);
// What an edit box keeps of typed text: printable ASCII only, upper case
// when asked, at most maxChars characters.
std::string TypedText(const std::string& text, bool upper, size_t maxChars);

// The value of a digits-only box: its leading digits as an unsigned number,
// saturated at 0xFFFFFFFF; empty (or no digit) is 0.
uint32_t ParseUnsigned(const std::string& text);

}  // namespace troz
