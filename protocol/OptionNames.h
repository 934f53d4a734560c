// Constant name tables under which option values are shown and looked up:
// off/on, the pan/tilt receiver protocols, the two picture widths of the older
// TROZ records and the display modes of the newest. The index of an entry is
// its value; lookups by text compare whole strings, case-sensitively.
#pragma once
#include <cstddef>
#include <string>

constexpr size_t kOnOffNameCount = 2;
constexpr size_t kPtzModelNameCount = 21;
constexpr size_t kPictureWidthNameCount = 2;
constexpr size_t kDisplayModeNameCount = 8;

extern const char* const OnOffNames[kOnOffNameCount];
extern const char* const PtzModelNames[kPtzModelNameCount];
extern const char* const PictureWidthNames[kPictureWidthNameCount];
extern const char* const DisplayModeNames[kDisplayModeNameCount];
extern const char* const NoValueText;  // "--": a cell without a value

// "ON" gives 1, any other text 0.
int FindOnOffIndex(const std::string& text);
// Index of the equal entry of PtzModelNames, -1 when none is equal.
int FindPtzModelIndex(const std::string& text);
// The name of a pan/tilt index, or null when the index is outside the table.
const char* PtzModelName(int index);
