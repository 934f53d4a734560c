// Sequences of records from a DVR server through the client's dispatcher and
// its record handlers, with stand-ins for the windows attached the way the
// program attaches its windows: the main frame, the search views, the backup
// dialog, the page bar, the pan/tilt panels, the message boxes, the sound
// (the application's own audio manager) and the MPEG-4 control (the stream
// managers on a quiet host). Pictures go to a sink that reads every byte.
//
// Input: the server's model type, then steps: a record (dispatched from a
// heap block of exactly its size), or a change of what the windows show and
// which of them is busy.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "fuzz/FuzzInput.h"
#include "fuzz/QuietMedia.h"
#include "fuzz/Mp4HostStandIn.h"
#include "fuzz/StepKinds.h"
#include "session/AudioLinks.h"
#include "session/DvrClientApp.h"
#include "video/mp4/Mp4Streams.h"

namespace {

using namespace fuzz::recordstep;

// A session object that sends nowhere.
class QuietSession : public plat::dp::IDirectPlay8Client {
 public:
  HRESULT Initialize(void*, plat::dp::PFNDPNMESSAGEHANDLER, DWORD) override { return S_OK; }
  HRESULT Send(const plat::dp::DPN_BUFFER_DESC*, DWORD, DWORD, void*, plat::dp::DPNHANDLE*, DWORD) override {
    return S_OK;
  }
  HRESULT Close(DWORD) override { return S_OK; }
};

// The MPEG-4 control's host: the live channel is the application's.
class Mp4Host : public fuzz::Mp4HostStandIn {
 public:
  explicit Mp4Host(CDvrClientApp& app) : m_app(app) {}
  int LiveChannel() const override { return m_app.Streams().Mp4LiveChannel(); }
  void SetLiveChannel(int channel) override { m_app.Streams().SetMp4LiveChannel(channel); }

 private:
  CDvrClientApp& m_app;
};

// Every window the handlers reach, as the program's windows would take the
// calls: quietly, keeping what they are handed only as long as the call.
class Windows : public IFrameLink,
                public ISearchViews,
                public IRemoteBackupDialog,
                public IConfigUploadView,
                public IPanTiltPanels,
                public IAudioLink,
                public IMp4LiveLink,
                public IMp4SearchLink,
                public IUserMessages {
 public:
  explicit Windows(CDvrClientApp& app) : mp4Host(app), mp4(playTime) { mp4.Host().SetTarget(&mp4Host); }

  // IFrameLink
  plat::HWND MainHwnd() const override { return 0; }
  void SetWaitingForRecordMap() override {}
  bool IsBusyPopupShown() const override { return busyPopup; }
  bool SignalUserGradeEvent() override { return gradeEvent; }
  bool TakeSearchGradeRequest() override { return std::exchange(searchGradeRequest, false); }
  // ISearchViews
  void StoreDayMap(int camera, const uint8_t* minutes) override {
    FUZZ_CHECK(camera >= 0 && camera < 16);
    if (minutes) std::memcpy(dayMap, minutes, kMinutes);
  }
  void InvalidateTimeBar() override {}
  void InvalidateCalendars(uint32_t) override {}
  void StopPlayback() override {}
  // IRemoteBackupDialog
  bool IsBackupRunning() const override { return backupRunning; }
  void SetServerInfo(const SYSTEMTIME&, const SYSTEMTIME&, int, uint8_t) override {}
  void SetSelectedSize(uint8_t, uint32_t) override {}
  void OnServerReady() override {}
  void OnServerAbort() override {}
  void PostBackupResult(uint8_t) override {}
  // IConfigUploadView
  void AbortUpload() override {}
  void EndUpload() override {}
  // IPanTiltPanels
  void SetDwellTime(int, int) override {}
  void SetFunctionStates(uint8_t, bool, bool, bool, bool, bool, uint8_t) override {}
  // IAudioLink: the main frame's, over the application's audio manager.
  void AudioResetAndRequest(int channel, int value) override { ::AudioResetAndRequest(channel, value); }
  void AudioOnPacket(const uint8_t* record, size_t size) override { ::AudioOnPacket(record, size); }
  void CloseSelectedChannel() override {}
  // IMp4LiveLink, IMp4SearchLink: the MPEG-4 control's, over the managers.
  void EndLiveStreaming() override { mp4.Live().EndLiveStreaming(); }
  int OnGOPHeader(uint16_t channel, uint16_t count, uint32_t daylight, const uint8_t* d) override {
    return mp4.Live().OnGOPHeader(channel, count, daylight, d);
  }
  int OnGOPData(uint16_t channel, uint32_t size, const uint8_t* d) override {
    return mp4.Live().OnGOPData(channel, size, d);
  }
  int OnGOPEnd(uint16_t channel) override { return mp4.Live().OnGOPEnd(channel); }
  void OnGopFirst(uint16_t channel, uint16_t count, uint32_t daylight, const uint8_t* d) override {
    mp4.Search().OnGopFirst(channel, count, daylight, d);
  }
  void OnGopNext(uint16_t channel, uint32_t size, const uint8_t* d) override {
    mp4.Search().OnGopNext(channel, size, d);
  }
  void OnBuffering(uint16_t channel) override { mp4.Search().OnBuffering(channel); }
  // IUserMessages
  void ShowMessageKey(const char*) override {}
  void ShowText(const char*) override {}

  bool busyPopup = false, gradeEvent = false, searchGradeRequest = false;
  bool backupRunning = false;
  uint8_t dayMap[kMinutes] = {};
  Mp4Host mp4Host;
  std::atomic<int64_t> playTime{0};
  CMp4Streams mp4;
};

CDvrClientApp& App() {
  static CDvrClientApp* app = [] {
    fuzz::QuietMedia();
    CDvrClientApp::SetSessionFactory([] { return std::make_shared<QuietSession>(); });
    auto* a = new CDvrClientApp();
    const std::string folder = fuzz::TempRoot() + "/dvrfuzz-" + std::to_string(getpid()) + "-data";
    mkdir(folder.c_str(), 0700);
    a->SetDataFolder(folder);
    a->CreateSession();
    a->Streams().Decoder().Init();
    a->Streams().Audio().OpenCodec();
    a->Shown().Claim(a);
    return a;
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDvrClientApp& app = App();
  Windows windows(app);
  fuzz::PictureSink display;
  CClientLinks& links = app.Links();
  links.SetFrameLink(&windows);
  links.SetSearchViews(&windows);
  links.SetRemoteBackupDialog(&windows);
  links.SetUploadView(&windows);
  links.SetPanTiltPanels(&windows);
  links.SetAudioLink(&windows);
  links.SetMp4LiveLink(&windows);
  links.SetMp4SearchLink(&windows);
  links.SetUserMessages(&windows);
  app.Streams().Decoder().SetOutput(&display);

  // A user logged in who sees every camera, the display as a login leaves it.
  fuzz::Input in(data, size);
  app.Server().SetType(in.Byte());
  app.Server().SetCurrentUser(0);
  CServerInfoBuilder config(*app.Server().Info());
  config.SetUserCameraMask(0, 0xFFFF);
  app.Server().SetInfo(config.Build());
  app.Shown().SetDisplayMode(kDisplayLive);
  app.Shown().SetLayout(4);
  app.Streams().SetMp4LiveChannel(-1);
  app.Streams().Audio().SetAudioChannel(-1);
  app.Link().SetUp(true);
  fuzz::Step step;
  while (fuzz::NextStep(in, &step)) {
    fuzz::Input s = step.Bytes();
    switch (step.kind % kKinds) {
      case kRecord: {
        const fuzz::ExactCopy record(step.data, step.size);
        app.DispatchPacket(record.data(), record.size());
        break;
      }
      case kWindows: {
        const uint8_t mode = s.Byte() % 5;
        app.Shown().SetDisplayMode(mode);
        display.mode = mode;
        windows.mp4Host.output.mode = mode;
        app.Shown().SetLayout(1 + s.Byte() % 9);
        const uint8_t flags = s.Byte();
        windows.busyPopup = flags & 1;
        windows.gradeEvent = flags & 2;
        windows.searchGradeRequest = flags & 4;
        windows.backupRunning = flags & 8;
        if (flags & 16)
          app.Transfer().SetUploadRunning(s.Byte());
        else
          app.Transfer().StopUpload();
        app.Link().SetUp(!(flags & 32));
        break;
      }
      case kUser: {
        const uint8_t what = s.Byte(), channel = s.Byte();
        switch (what % 4) {
          case 0:
            app.Streams().Audio().SetAudioChannel(channel % 17 - 1);
            break;
          case 1:
            windows.mp4.Search().StartMp4Search(channel & 0x3, 0, 2026, 1, 2, 10, 0);  // 1.6 MB a slot
            break;
          case 2:
            windows.mp4.Live().StartLiveStreaming(channel % 16);
            break;
          case 3:  // the MPEG-4 control's timers run a while
            for (int i = 0; i < 1 + channel % 32; ++i) {
              for (int id : {CMP4LiveMgr::kStartTimer, CMP4LiveMgr::kPlayTimer})
                if (windows.mp4Host.timers.count(id)) windows.mp4.Live().OnTimer(id);
              for (int c = 0; c < 2; ++c) windows.mp4.Search().Player(c).NextFrame(1);
            }
            break;
        }
        break;
      }
    }
  }

  windows.mp4.Live().EndLiveStreaming();
  app.Transfer().StopUpload();  // each input starts without an upload
  app.Streams().Decoder().SetOutput(nullptr);
  links.SetFrameLink(nullptr);
  links.SetSearchViews(nullptr);
  links.SetRemoteBackupDialog(nullptr);
  links.SetUploadView(nullptr);
  links.SetPanTiltPanels(nullptr);
  links.SetAudioLink(nullptr);
  links.SetMp4LiveLink(nullptr);
  links.SetMp4SearchLink(nullptr);
  links.SetUserMessages(nullptr);
  return 0;
}
