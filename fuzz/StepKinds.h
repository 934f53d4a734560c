// The steps of the fuzz targets that play sequences (fuzz::Step), shared by
// the targets and the seed writer.
#pragma once
#include <cstdint>

namespace fuzz {

// fuzz_mp4_groups
namespace mp4step {
enum : uint8_t {
  kSearchStart,  // mask (2), flag, layout
  kGopFirst,     // channel, daylight, descriptors
  kGopNext,      // channel, data
  kBuffering,    // channel
  kPlay,         // what, mask (2)
  kSettings,     // speed, direction, local zone (2), local daylight, display mode
  kLiveStart,    // channel, layout, pane camera
  kLiveHeader,   // channel, daylight, descriptors
  kLiveData,     // channel, data
  kLiveEnd,      // channel, end/check/stop
  kLiveTimer,    // which, ticks
  kSound,        // seconds taken, reset
  kKinds
};
}  // namespace mp4step

// fuzz_live_audio
namespace audiostep {
enum : uint8_t {
  kSelect,  // channel + 1 (0: none)
  kRecord,  // a whole SVR_AUDIO_DATA record
  kPacket,  // channel, sound flag, GSM bytes
  kReset,   // channel (2)
  kTake,    // player opened, seconds the player takes
  kClose,
  kKinds
};
}  // namespace audiostep

// fuzz_server_records
namespace recordstep {
enum : uint8_t {
  kRecord,   // the record
  kWindows,  // display mode, layout, busy flags, link down
  kUser,     // what, channel: a channel of sound, an MPEG-4 search or live stream, the MPEG-4 timers
  kKinds
};
}  // namespace recordstep

// fuzz_config_files: the step's kind is the file's index in the family's set;
// this one and above carry the TROZ record.
constexpr uint8_t kConfigTrozRecord = 19;

}  // namespace fuzz
