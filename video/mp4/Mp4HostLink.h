// The host the MPEG-4 managers are built with for the whole run: it hands
// every call to the host the window layer plugs in, and answers quietly
// while none is plugged in (nothing sent, nothing shown; the play time is
// the one given here, the live channel its own).
//
// Threads: the managers call it from the receive threads and the GUI thread
// alike (Mp4Host.h). The target is set and cleared on the GUI thread (by the
// window layer's MPEG-4 control as it is made and destroyed) and read on
// every call from either thread, so it is atomic; so is the live channel
// kept while no target is plugged in. The play-time base is the decoder's
// atomic clock.
#pragma once
#include <atomic>
#include <ctime>

#include "platform/SystemTime.h"
#include "video/mp4/Mp4Host.h"

class CMp4HostLink : public IMp4Host {
 public:
  explicit CMp4HostLink(std::atomic<int64_t>& playTimeBase) : m_base(playTimeBase) {}
  void SetTarget(IMp4Host* host) { m_pTarget = host; }
  IMp4Host* Target() const { return m_pTarget; }

  void RequestMp4Live(int channel) override {
    if (IMp4Host* h = m_pTarget) h->RequestMp4Live(channel);
  }
  void SelectMp4LiveChannel(int channel) override {
    if (IMp4Host* h = m_pTarget) h->SelectMp4LiveChannel(channel);
  }
  void RequestMp4Gop(uint8_t direction, uint16_t channel, uint8_t speed, uint8_t flag) override {
    if (IMp4Host* h = m_pTarget) h->RequestMp4Gop(direction, channel, speed, flag);
  }
  void SendMp4SearchStart(uint16_t channel, uint8_t flag, int year, int month, int day, int hour, int minute) override {
    if (IMp4Host* h = m_pTarget) h->SendMp4SearchStart(channel, flag, year, month, day, hour, minute);
  }
  int LiveChannel() const override {
    IMp4Host* h = m_pTarget;
    return h ? h->LiveChannel() : m_nChannel.load();
  }
  void SetLiveChannel(int channel) override {
    if (IMp4Host* h = m_pTarget)
      h->SetLiveChannel(channel);
    else
      m_nChannel = channel;
  }
  void SetTimer(int id, int ms) override {
    if (IMp4Host* h = m_pTarget) h->SetTimer(id, ms);
  }
  void KillTimer(int id) override {
    if (IMp4Host* h = m_pTarget) h->KillTimer(id);
  }
  void ShowBuffering(const char* caption, int mode, int range) override {
    if (IMp4Host* h = m_pTarget) h->ShowBuffering(caption, mode, range);
  }
  void StepBuffering() override {
    if (IMp4Host* h = m_pTarget) h->StepBuffering();
  }
  void HideBuffering() override {
    if (IMp4Host* h = m_pTarget) h->HideBuffering();
  }
  void InvalidateBufferingText() override {
    if (IMp4Host* h = m_pTarget) h->InvalidateBufferingText();
  }
  int ServerType() const override {
    IMp4Host* h = m_pTarget;
    return h ? h->ServerType() : 255;
  }
  int Layout() const override {
    IMp4Host* h = m_pTarget;
    return h ? h->Layout() : 2;
  }
  int PaneCamera(int pane) const override {
    IMp4Host* h = m_pTarget;
    return h ? h->PaneCamera(pane) : -1;
  }
  int MainViewCamera() const override {
    IMp4Host* h = m_pTarget;
    return h ? h->MainViewCamera() : -1;
  }
  IVideoOutput* Output() override {
    IMp4Host* h = m_pTarget;
    return h ? h->Output() : nullptr;
  }
  int PlaybackSpeed() const override {
    IMp4Host* h = m_pTarget;
    return h ? h->PlaybackSpeed() : 1;
  }
  int PlayDirection() const override {
    IMp4Host* h = m_pTarget;
    return h ? h->PlayDirection() : 0;
  }
  std::atomic<int64_t>& PlayTimeBase() override { return m_base; }
  void UpdatePlayTime() override {
    if (IMp4Host* h = m_pTarget) h->UpdatePlayTime();
  }
  void LocalTimeZone(int* minutes, int* daylight) const override {
    if (IMp4Host* h = m_pTarget) return h->LocalTimeZone(minutes, daylight);
    plat::StandardTimeZone(std::time(nullptr), minutes, daylight);
  }
  void CountFrame(uint32_t bytes) override {
    if (IMp4Host* h = m_pTarget) h->CountFrame(bytes);
  }

 private:
  std::atomic<int64_t>& m_base;
  std::atomic<IMp4Host*> m_pTarget{nullptr};
  std::atomic<int> m_nChannel{-1};
};
