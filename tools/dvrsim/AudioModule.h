// The simulator's live sound: CMD_AUDIO_SELECT switches a client to a
// camera and is answered with SVR_AUDIO_RESET for it; each CMD_AUDIO_STOP
// for the selected camera asks for its next second, sent as one
// SVR_AUDIO_DATA packet of 50 GSM 6.10 blocks (16000 samples) of the
// camera's test tone, so the client paces the stream. A camera without sound
// gets one packet without sound, and the next CMD_AUDIO_STOP ends its stream.
//
// Threads: the record handlers run on the simulator's transport threads,
// Selected on the caller's (a test's); the mutex guards the listeners, the
// encoder and the tones.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace framegen {
class CGsmEncoder;
class CToneSource;
}  // namespace framegen

namespace dvrsim {

class Simulator;

class AudioModule {
 public:
  // Cameras 0..cameras-1 answer; bit c of soundCameras: camera c has sound.
  AudioModule(Simulator& sim, int cameras, uint32_t soundCameras);
  ~AudioModule();

  // The camera a player listens to (-1: none).
  int Selected(uint32_t player) const;

 private:
  struct Listener {
    int channel = -1;
    bool silentSent = false;
  };
  void OnSelect(uint32_t player, const uint8_t* rec, size_t n);
  void OnStop(uint32_t player, const uint8_t* rec, size_t n);
  // Under the lock: one second of the camera's tone in GSM.
  std::vector<uint8_t> NextSecond(int camera);

  Simulator& sim_;
  const int cameras_;
  const uint32_t soundCameras_;
  mutable std::mutex mu_;
  std::map<uint32_t, Listener> listeners_;
  std::unique_ptr<framegen::CGsmEncoder> encoder_;
  std::array<std::unique_ptr<framegen::CToneSource>, 16> tones_;
};

}  // namespace dvrsim
