// The LX week keys' values as a file holds them: one block, and a day count
// of each of the eight days.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/PrivateProfile.h"
#include "protocol/LxConfigKeys.h"

namespace lxtest {

inline std::string Block(int mode, int start, int stop) {
  LxScheduleBlock b;
  b.mode = static_cast<uint8_t>(mode);
  b.start = static_cast<uint16_t>(start);
  b.stop = static_cast<uint16_t>(stop);
  const auto bytes = b.Pack();
  return plat::ProfileStructText(bytes.data(), LxScheduleBlock::kSize);
}

inline std::string Counts(std::initializer_list<uint32_t> counts) {
  LxScheduleNum n;
  int d = 0;
  for (uint32_t c : counts) n.count[static_cast<size_t>(d++)] = c;
  const auto bytes = n.Pack();
  return plat::ProfileStructText(bytes.data(), LxScheduleNum::kSize);
}

}  // namespace lxtest
