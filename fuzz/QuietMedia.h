// For the targets that reach the codecs and the sound: FFmpeg prints nothing
// and no sound device is opened.
#pragma once
#include <memory>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/audio/AudioOutput.h"

namespace fuzz {

inline void QuietMedia() {
  av_log_set_level(AV_LOG_QUIET);
  plat::SetAudioOutputFactory([] { return std::unique_ptr<plat::IAudioOutput>(); });
}

}  // namespace fuzz
