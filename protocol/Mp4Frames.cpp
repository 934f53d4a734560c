/*
 * Converts MPEG-4 frame descriptors between their 32 stored bytes and a struct, and works out
 * where a frame's bytes lie in its group's data. Values are put together byte by byte, so the
 * result does not depend on the machine's byte order or alignment. VideoSpan and AudioSpan check a
 * frame's own sizes first, then leave the bounds to Span.
 */
#include "protocol/Mp4Frames.h"

namespace mp4 {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return U16(p) | (static_cast<uint32_t>(U16(p + 2)) << 16); }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v));
  Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Turns an offset counted from base into a position in the data. Offset 1000, base 900, skip 8 and
// length 50 give start 108 and need at least 158 bytes of data. start is written on success alone.
bool Span(uint32_t offset, uint32_t skip, uint32_t length, uint32_t base, uint32_t dataSize, uint32_t* start) {
  if (offset < base) return false;
  // Summed in 64 bits so that a huge offset cannot wrap: 0xFFFFFFFC plus 8 stays above dataSize
  // instead of becoming 4.
  const uint64_t first = static_cast<uint64_t>(offset - base) + skip;
  if (first + length > dataSize) return false;
  *start = static_cast<uint32_t>(first);
  return true;
}

}  // namespace

MP4FrameDesc ReadDesc(const uint8_t* p) {
  MP4FrameDesc d;
  d.type = p[0];
  d.channel = p[1];
  d.mark = p[2];
  d.status = p[3];
  d.offset = U32(p + 4);
  d.size = U32(p + 8);
  d.milliseconds = U16(p + 12);
  // The cast restores the sign: 0xFFC4 is read as -60 minutes.
  d.timeZone = static_cast<int16_t>(U16(p + 14));
  d.width = U16(p + 20);
  d.height = U16(p + 22);
  d.seconds = U32(p + 24) | (static_cast<uint64_t>(U32(p + 28)) << 32);
  return d;
}

void WriteDesc(const MP4FrameDesc& d, uint8_t* p) {
  // Bytes 16-19 belong to no field, so clearing first makes them go out as 0.
  for (size_t i = 0; i < kDescSize; ++i) p[i] = 0;
  p[0] = d.type;
  p[1] = d.channel;
  p[2] = d.mark;
  p[3] = d.status;
  Put32(p + 4, d.offset);
  Put32(p + 8, d.size);
  Put16(p + 12, d.milliseconds);
  Put16(p + 14, static_cast<uint16_t>(d.timeZone));
  Put16(p + 20, d.width);
  Put16(p + 22, d.height);
  Put32(p + 24, static_cast<uint32_t>(d.seconds));
  Put32(p + 28, static_cast<uint32_t>(d.seconds >> 32));
}

bool VideoSpan(const MP4FrameDesc& d, uint32_t base, uint32_t dataSize, uint32_t* start, uint32_t* length) {
  // Must come before the subtraction below, where a size of 5 would wrap to nearly 4 GB. length is
  // set before the bounds are known, so it counts only when the result is true.
  if (d.size < kVideoPrefix) return false;
  if (d.width == 0 || d.height == 0 || d.width > kMaxWidth || d.height > kMaxHeight) return false;
  *length = d.size - kVideoPrefix;
  return Span(d.offset, kVideoPrefix, *length, base, dataSize, start);
}

bool AudioSpan(const MP4FrameDesc& d, uint32_t base, uint32_t dataSize, uint32_t* start, uint32_t* length) {
  if (d.size > kAudioBytes) return false;
  *length = d.size;
  return Span(d.offset, 0, d.size, base, dataSize, start);
}

}  // namespace mp4
