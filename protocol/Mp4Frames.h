// The server's 32-byte MPEG-4 frame descriptor (little-endian, packed) that
// heads each frame of a group of pictures, with its reader and writer, and
// the checks that place a frame inside its group's data.
#pragma once
#include <cstddef>
#include <cstdint>

namespace mp4 {

constexpr size_t kDescSize = 32;
constexpr uint8_t kFrameVideo = 1;
constexpr uint8_t kFrameAudio = 2;
// The frames that fast and backward play show.
constexpr uint8_t kMarkKey = 48;
// Video data starts this far after the frame's offset.
constexpr uint32_t kVideoPrefix = 8;
// The largest picture a frame may announce (the decoder takes up to 4096 in
// either direction); larger frames are refused.
constexpr int kMaxWidth = 4096;
constexpr int kMaxHeight = 2160;
// IMA ADPCM bytes of one audio frame (eight 508-byte blocks).
constexpr uint32_t kAudioBytes = 4064;
// The latest frame time taken: 9999-12-31 23:59:59 UTC. A later one is
// refused before it is turned into milliseconds.
constexpr uint64_t kMaxSeconds = 253402300799ull;

struct MP4FrameDesc {
  uint8_t type = 0;
  uint8_t channel = 0;
  uint8_t mark = 0;
  uint8_t status = 0;  // RecordStatus
  uint32_t offset = 0;
  uint32_t size = 0;
  uint16_t milliseconds = 0;
  int16_t timeZone = 0;  // bias in minutes
  uint16_t width = 0;
  uint16_t height = 0;
  uint64_t seconds = 0;  // since 1970-01-01 00:00 UTC

  // The time lies within the years up to 9999.
  bool TimeValid() const { return seconds <= kMaxSeconds; }
  // Milliseconds since 1970; 0 for a time TimeValid refuses.
  uint64_t TimeMs() const { return TimeValid() ? seconds * 1000 + milliseconds : 0; }
  bool IsVideo() const { return type == kFrameVideo; }
  bool IsAudio() const { return type == kFrameAudio; }
};

// p: 32 bytes.
MP4FrameDesc ReadDesc(const uint8_t* p);
void WriteDesc(const MP4FrameDesc& d, uint8_t* p);

// Where a frame's bytes lie in a group's data of dataSize bytes whose first
// byte has the offset base: start (from the data's first byte) and length.
// Video: the compressed picture after the 8-byte prefix; false for a size
// below 8, a picture size of zero or beyond kMaxWidth x kMaxHeight, or bytes
// outside the data. Audio: the whole frame; false beyond 4064 bytes or outside the data.
bool VideoSpan(const MP4FrameDesc& d, uint32_t base, uint32_t dataSize, uint32_t* start, uint32_t* length);
bool AudioSpan(const MP4FrameDesc& d, uint32_t base, uint32_t dataSize, uint32_t* start, uint32_t* length);

}  // namespace mp4
