// A stand-in for what the MPEG-4 stream managers ask of the windows and the
// session (IMp4Host): nothing is sent, timers are noted, pictures go to a
// PictureSink; the fuzz target sets the playback bar's and the display's state.
#pragma once
#include <atomic>
#include <map>

#include "fuzz/PictureSink.h"
#include "protocol/DvrTypes.h"
#include "video/mp4/Mp4Host.h"

namespace fuzz {

class Mp4HostStandIn : public IMp4Host {
 public:
  void RequestMp4Live(int) override {}
  void SelectMp4LiveChannel(int) override {}
  void RequestMp4Gop(uint8_t, uint16_t, uint8_t, uint8_t) override {}
  void SendMp4SearchStart(uint16_t, uint8_t, int, int, int, int, int) override {}
  int LiveChannel() const override { return liveChannel; }
  void SetLiveChannel(int channel) override { liveChannel = channel; }
  void SetTimer(int id, int ms) override { timers[id] = ms; }
  void KillTimer(int id) override { timers.erase(id); }
  void ShowBuffering(const char*, int, int) override {}
  void StepBuffering() override {}
  void HideBuffering() override {}
  int ServerType() const override { return kModelKW; }
  int Layout() const override { return layout; }
  int PaneCamera(int pane) const override { return pane == 0 ? paneCamera : -1; }
  int MainViewCamera() const override { return -1; }
  IVideoOutput* Output() override { return &output; }
  int PlaybackSpeed() const override { return speed; }
  int PlayDirection() const override { return direction; }
  std::atomic<int64_t>& PlayTimeBase() override { return base; }
  void UpdatePlayTime() override {}
  void LocalTimeZone(int* minutes, int* daylight) const override {
    *minutes = localZone;
    *daylight = localDaylight;
  }

  int liveChannel = -1;
  std::map<int, int> timers;
  int layout = 4, paneCamera = 0;
  PictureSink output;
  int speed = 1, direction = 1;
  std::atomic<int64_t> base{0};
  int localZone = 0, localDaylight = 0;
};

}  // namespace fuzz
