#include "video/ffmpeg/FfmpegLib.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>

namespace ffmpeg {
namespace {

#define DVR_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)

std::once_flag g_once;
Lib g_lib;
bool g_loaded = false;

// Each library by the name of the major version the program was built with;
// the handles stay open for the life of the process. DVR_NO_FFMPEG set to
// anything but "" or "0" loads nothing, as on a machine without them.
void Load() {
  const char* off = std::getenv("DVR_NO_FFMPEG");
  if (off && *off && std::string_view(off) != "0") return;
  const char* const names[] = {DVR_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR),
                               DVR_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                               DVR_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)};
  void* handles[3] = {};
  for (int i = 0; i < 3; ++i)
    if (!(handles[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL))) return;
  Lib lib;
  bool complete = true;
  auto find = [&](auto& fn, const char* name) {
    void* p = nullptr;
    for (void* h : handles)
      if ((p = dlsym(h, name))) break;
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
    if (!p) complete = false;
  };
#define DVR_FFMPEG_FUNCTION(name) find(lib.name, #name);
#include "video/ffmpeg/FfmpegFunctions.inc"
#undef DVR_FFMPEG_FUNCTION
  if (!complete) return;
  lib.av_log_set_level(AV_LOG_QUIET);
  g_lib = lib;
  g_loaded = true;
}

// The preloading thread; joined at exit so that it never outlives the
// process's tear-down.
struct Preloader {
  std::thread thread;
  ~Preloader() {
    if (thread.joinable()) thread.join();
  }
};

}  // namespace

const Lib* Get() {
  std::call_once(g_once, Load);
  return g_loaded ? &g_lib : nullptr;
}

void Preload() {
  static Preloader preloader;
  static std::once_flag started;
  std::call_once(started, [] { preloader.thread = std::thread([] { Get(); }); });
}

}  // namespace ffmpeg
