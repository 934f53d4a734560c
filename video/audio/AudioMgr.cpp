/*
 * Carries live sound packets from the receive side to the player. OnAudioRecord() checks a record
 * and passes it to OnPacket(), which decodes it into m_pcm and hands it to the ring; the ring's
 * answer decides whether the player is opened or a stop request goes to the server. Packets are
 * matched against the selected channel, an atomic shared between threads. The master volume
 * functions work apart from this path.
 */
#include "video/audio/AudioMgr.h"

#include <cstring>

#include "platform/DebugLog.h"
#include "protocol/ServerRecords.h"

CAudioMgr::CAudioMgr(IAudioRequests* requests) : m_pcm(CLiveAudioRing::kSecondBytes, 0), m_pRequests(requests) {}

CAudioMgr::~CAudioMgr() { m_player.Close(); }

BOOL CAudioMgr::OpenMasterVolume(std::unique_ptr<plat::IMixer> mixer) {
  m_pMasterVolume = std::make_unique<CMasterVolume>(std::move(mixer));
  // On failure the object stays, but MasterVolumeOpen() is false, so setting the level does
  // nothing and reading it gives 0.
  if (!m_pMasterVolume->IsAvailable()) return FALSE;
  m_pMasterVolume->Enable();
  m_nMinimum = m_pMasterVolume->GetMinimum();
  m_nMaximum = m_pMasterVolume->GetMaximum();
  return TRUE;
}

void CAudioMgr::SetMasterVolume(int level) {
  if (!MasterVolumeOpen()) return;
  m_pMasterVolume->SetVolume(mastervolume::ValueForLevel(m_nMinimum, m_nMaximum, level));
}

int CAudioMgr::GetMasterVolume() const {
  if (!MasterVolumeOpen()) return 0;
  return mastervolume::LevelForValue(m_nMinimum, m_nMaximum, m_pMasterVolume->GetVolume());
}

BOOL CAudioMgr::OpenCodec() {
  // Keeps the codec from being reopened while a packet is being decoded.
  std::lock_guard<std::mutex> g(m_packetLock);
  return m_codec.Open(kSampleRate, kBits);
}

void CAudioMgr::OnPacket(int channel, bool hasSound, const BYTE* gsm, size_t gsmBytes) {
  const int selected = m_nAudioChannel;
  if (channel != selected) {
    DVR_LOG("Audio packet of channel %d dropped: channel %d is selected", channel, selected);
    return;
  }
  if (!gsm || gsmBytes == 0 || gsmBytes % CAudGSMCodec::kBlockAlign != 0 || gsmBytes > kPacketGsmBytes) {
    DVR_LOG("Audio packet of channel %d dropped: %zu bytes of sound", channel, gsmBytes);
    return;
  }
  CLiveAudioRing::PacketResult r;
  {
    // Held for decoding and storing only; opening the player and sending requests happen after it
    // is released.
    std::lock_guard<std::mutex> g(m_packetLock);
    if (hasSound) {
      // A second the decoder cannot fill stays silent, never stale.
      std::memset(m_pcm.data(), 0, m_pcm.size());
      DWORD used = 0;
      if (!m_codec.Decode(gsm, static_cast<DWORD>(gsmBytes), m_pcm.data(), &used)) {
        std::memset(m_pcm.data(), 0, m_pcm.size());
        DVR_LOG("Audio packet of channel %d cannot be decoded: one second of silence", channel);
      }
    }
    r = m_ring.OnPacket(hasSound, m_pcm.data());
  }
  switch (r) {
    case CLiveAudioRing::PacketResult::kStartPlayer:
      if (!m_player.IsOpen() && !m_player.Open(this)) DVR_LOG("Live audio: no sound output");
      break;
    case CLiveAudioRing::PacketResult::kSendStop:
      SendStopRequest(selected);
      break;
    case CLiveAudioRing::PacketResult::kStored:
    case CLiveAudioRing::PacketResult::kDropped:
      break;
  }
}

void CAudioMgr::OnAudioRecord(const BYTE* record, size_t size) {
  if (!record || size < svr::kAudioDataLen) {
    DVR_LOG("Audio packet of %zu bytes dropped: it needs %zu", size, svr::kAudioDataLen);
    return;
  }
  // The packet is the selected channel's second; byte 2 and whatever follows
  // the GSM bytes are not read.
  const int channel = m_nAudioChannel;
  if (channel < 0) {
    DVR_LOG("Audio packet dropped: no channel is selected");
    return;
  }
  // OnPacket() reads the selection again, so the packet is dropped if another channel has been
  // selected since the read above.
  OnPacket(channel, record[3] != 0, record + svr::kAudioGsmOffset, svr::kAudioGsmBytes);
}

void CAudioMgr::ResetAudioReceive(WORD channel) {
  const bool request = channel != 0xFFFF;
  m_ring.Reset(request);
  if (request) SendStopRequest(channel);
}

void CAudioMgr::SendChannelRequest(int previous, int next) {
  // The atomic pointer is read once, so the null test and the call use the same pointer even if
  // SetRequests() runs in between.
  if (IAudioRequests* r = m_pRequests) r->SendAudioSelect(previous, next);
}

void CAudioMgr::SendStopRequest(int channel) {
  if (IAudioRequests* r = m_pRequests) r->SendAudioStop(channel);
}

void CAudioMgr::ClosePlayer() {
  m_player.Pause();
  m_player.Close();
}
