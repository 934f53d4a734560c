// FFmpeg's decoders and scaler, loaded when first used instead of with the
// program: the libraries and the many they bring cost more start-up time than
// the main window itself. Preload() starts the load on a thread of its own
// at the start of the program, so that it runs while the windows are built;
// Get() waits for it (or loads at once where nothing started it).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace ffmpeg {

// The functions this program calls, by their own names.
struct Lib {
#define DVR_FFMPEG_FUNCTION(name) decltype(&::name) name = nullptr;
#include "video/ffmpeg/FfmpegFunctions.inc"
#undef DVR_FFMPEG_FUNCTION
};

// The loaded functions, or null when a library or a function is missing (or
// the environment variable DVR_NO_FFMPEG says to go without them). Logging is
// set quiet once loaded: errors come back as results.
const Lib* Get();

// Starts loading on a thread; a second call does nothing.
void Preload();

}  // namespace ffmpeg
