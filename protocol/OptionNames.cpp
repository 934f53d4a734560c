/*
 * Holds the option name tables and the lookups between a name and its index. An entry's position
 * is the value it stands for, so reordering a table changes what existing values mean.
 */
#include "protocol/OptionNames.h"

const char* const OnOffNames[kOnOffNameCount] = {"OFF", "ON"};

const char* const PtzModelNames[kPtzModelNameCount] = {
    "NONE",    "VC-C50i",  "NK-97CHE", "SCC-641",   "SPD-1600",   "PELCO-D",  "H7720",
    "TC700S",  "VICON",    "COMINS",   "CNB LOGIX", "KODICOM RX", "CCR-20G",  "GRX-2000",
    "KD-1062", "CRR-1600", "PELCON",   "PTZ100",    "LXH-7000",   "HSD-251N", "WV-CS850",
};

const char* const PictureWidthNames[kPictureWidthNameCount] = {"320", "640"};

// Neighbouring codes share a name, so a name does not lead back to one code: 4 and 5 both show
// FULL.
const char* const DisplayModeNames[kDisplayModeNameCount] = {"ERROR", "ERROR", "QUAD", "QUAD",
                                                             "FULL",  "FULL",  "HALF", "HALF"};

const char* const NoValueText = "--";

// An empty or unknown text, or "on" in lower case, counts as off.
int FindOnOffIndex(const std::string& text) { return text == OnOffNames[1] ? 1 : 0; }

int FindPtzModelIndex(const std::string& text) {
  for (size_t i = 0; i < kPtzModelNameCount; ++i)
    if (text == PtzModelNames[i]) return static_cast<int>(i);
  return -1;
}

const char* PtzModelName(int index) {
  // The sign is tested before the cast, which would turn -1 into a huge number.
  if (index < 0 || static_cast<size_t>(index) >= kPtzModelNameCount) return nullptr;
  return PtzModelNames[index];
}
