/*
 * Answers the simulator's sound requests: a select record picks the camera a player hears, and
 * each later stop record for that camera pulls one more packet. The state per player lives in
 * listeners_, and the packets are built from one shared encoder and one tone source per camera,
 * under mu_. Sending happens after the lock is released.
 */
#include "tools/dvrsim/AudioModule.h"

#include "platform/ByteIO.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/framegen/TestSound.h"

namespace dvrsim {

namespace {
constexpr int kRate = 16000;
}  // namespace

AudioModule::AudioModule(Simulator& sim, int cameras, uint32_t soundCameras)
    : sim_(sim),
      cameras_(cameras),
      soundCameras_(soundCameras),
      encoder_(std::make_unique<framegen::CGsmEncoder>(kRate)) {
  sim_.RegisterHandler(CMD_AUDIO_SELECT, [this](uint32_t p, const uint8_t* r, size_t n) { OnSelect(p, r, n); });
  sim_.RegisterHandler(CMD_AUDIO_STOP, [this](uint32_t p, const uint8_t* r, size_t n) { OnStop(p, r, n); });
}

AudioModule::~AudioModule() = default;

int AudioModule::Selected(uint32_t player) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = listeners_.find(player);
  return it == listeners_.end() ? -1 : it->second.channel;
}

void AudioModule::OnSelect(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 2)) return;
  // The camera number is byte 3 here, but byte 2 in the record OnStop reads.
  const uint8_t next = r.u8(3);
  {
    std::lock_guard<std::mutex> lock(mu_);
    Listener& l = listeners_[player];
    // An unknown camera deselects the player and gets no answer.
    l.channel = next < cameras_ ? next : -1;
    l.silentSent = false;
    if (l.channel < 0) return;
  }
  sim_.Send(player, svr::AudioReset(next, 0), 2);
}

void AudioModule::OnStop(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 1)) return;
  const int channel = r.u8(2);
  std::vector<uint8_t> packet;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = listeners_.find(player);
    // A request for a camera the player has since switched away from is ignored.
    if (it == listeners_.end() || it->second.channel != channel) return;
    Listener& l = it->second;
    // One bit per camera: soundCameras_ = 5 gives sound to cameras 0 and 2.
    if ((soundCameras_ >> channel) & 1) {
      const std::vector<uint8_t> gsm = NextSecond(channel);
      if (gsm.size() != svr::kAudioGsmBytes) return;
      packet = svr::AudioData(static_cast<uint8_t>(channel), true, gsm.data());
    } else if (!l.silentSent) {
      l.silentSent = true;
      packet = svr::AudioData(static_cast<uint8_t>(channel), false, nullptr);
    } else {
      l.channel = -1;
      return;
    }
  }
  sim_.CountAudioPacket(channel);
  sim_.Send(player, std::move(packet), 2);
}

std::vector<uint8_t> AudioModule::NextSecond(int camera) {
  // Made on first use and kept, so later seconds come from the same source. camera must be below
  // 16, the size of tones_.
  auto& tone = tones_[camera];
  if (!tone) tone = std::make_unique<framegen::CToneSource>(framegen::ToneFrequency(camera), kRate);
  std::vector<int16_t> pcm(kRate);
  tone->Next(pcm.data(), pcm.size());
  return encoder_->Encode(pcm.data(), pcm.size());
}

}  // namespace dvrsim
