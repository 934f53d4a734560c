// The live sound: the server's audio records (SVR_AUDIO_DATA, SVR_AUDIO_RESET)
// through the audio manager into its five-second ring, with the user
// selecting channels and the player taking seconds meanwhile. The input is a
// sequence of steps.
//
// Checks: the ring's offsets stay whole seconds inside the ring; every
// second the player takes is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/QuietMedia.h"
#include "fuzz/StepKinds.h"
#include "video/audio/AudioMgr.h"

namespace {

using namespace fuzz::audiostep;

class Requests : public IAudioRequests {
 public:
  void SendAudioSelect(int, int) override { ++sent; }
  void SendAudioStop(int) override { ++sent; }
  int sent = 0;
};

void CheckRing(const CLiveAudioRing& ring) {
  for (DWORD offset : {ring.WriteOffset(), ring.ReadOffset()})
    FUZZ_CHECK(offset % CLiveAudioRing::kSecondBytes == 0 && offset < CLiveAudioRing::kRingBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    fuzz::QuietMedia();
    return true;
  }();
  (void)once;
  Requests requests;
  CAudioMgr audio(&requests);
  audio.OpenCodec();
  std::vector<BYTE> second(CLiveAudioRing::kSecondBytes);

  fuzz::Input in(data, size);
  fuzz::Step step;
  while (fuzz::NextStep(in, &step)) {
    fuzz::Input s = step.Bytes();
    switch (step.kind % kKinds) {
      case kSelect: {
        const int channel = static_cast<int>(s.Byte()) - 1;  // -1: none
        audio.SendChannelRequest(audio.AudioChannel(), channel);
        audio.SetAudioChannel(channel);
        break;
      }
      case kRecord: {
        const fuzz::ExactCopy record(s.Rest(), s.RestSize());
        audio.OnAudioRecord(record.data(), record.size());
        break;
      }
      case kPacket: {
        const int channel = s.Byte();
        const bool sound = s.Byte() & 1;
        const fuzz::ExactCopy gsm(s.Rest(), s.RestSize());
        audio.OnPacket(channel, sound, gsm.data(), gsm.size());
        break;
      }
      case kReset:
        audio.ResetAudioReceive(s.Word());
        break;
      case kTake: {
        if (s.Byte() & 1) audio.Ring().OnPlayerOpen();
        const int seconds = 1 + s.Byte() % 8;
        for (int i = 0; i < seconds; ++i) {
          if (audio.Ring().TakeSecond(second.data())) audio.RequestNextSecond(audio.AudioChannel());
        }
        break;
      }
      case kClose:
        audio.ClosePlayer();
        break;
    }
    CheckRing(audio.Ring());
  }
  return 0;
}
