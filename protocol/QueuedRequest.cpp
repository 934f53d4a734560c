/*
 * Packs a queued request into its 28-byte wire form: code to cameraMask in bytes 0 to 11, the time
 * from byte 12.
 */
#include "protocol/QueuedRequest.h"

#include <algorithm>

#include "platform/ByteIO.h"

std::array<uint8_t, QueuedRequest::kPackedSize> QueuedRequest::Pack() const {
  plat::RecordWriter w(kPackedSize);
  w.u8(0, code).u8(1, flag).u8(2, channel).u8(3, speed).u16(4, word).u16(6, searchId).u32(8, cameraMask);
  w.time(12, time);
  std::array<uint8_t, kPackedSize> out{};
  std::copy(w.data().begin(), w.data().end(), out.begin());
  return out;
}
