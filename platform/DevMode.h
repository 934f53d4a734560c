// A program's printer settings for its print jobs (in place of the device
// mode block Windows keeps for a printer): which printer, which paper, which
// way round, how many copies. Paper and orientation use the Windows codes.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr int16_t DMORIENT_PORTRAIT = 1;
constexpr int16_t DMORIENT_LANDSCAPE = 2;

constexpr int16_t DMPAPER_LETTER = 1;
constexpr int16_t DMPAPER_LEGAL = 5;
constexpr int16_t DMPAPER_A3 = 8;
constexpr int16_t DMPAPER_A4 = 9;
constexpr int16_t DMPAPER_A5 = 11;

struct DevMode {
  std::string deviceName;  // the printer; empty: the system's default printer
  int16_t paperSize = DMPAPER_A4;
  int16_t orientation = DMORIENT_PORTRAIT;
  int16_t copies = 1;
  bool collate = false;
};

}  // namespace plat
