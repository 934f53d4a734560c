// Fakes of the window and media services the record handlers call. Every
// action bumps one counter, so a test can tell "nothing happened" apart.
#pragma once
#include <QCoreApplication>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/DirectPlay8.h"
#include "platform/WindowMessage.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "session/ServiceInterfaces.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"

namespace fakes {

// Stands in for the window, the media services and the transport of a CDvrClientApp, and turns
// what the application does to them into text a test can compare. Harness builds the application,
// points its links at Frame and Services and supplies Session as transport. Frame and Services
// write into one shared Effects list, so the order of actions holds across both, while sent
// buffers are kept apart in Session::sent. A test feeds bytes through Harness::Dispatch, which
// also delivers posted window messages, and then reads fx.calls, frame.posted or session->sent.
struct Effects {
  std::vector<std::string> calls;  // every action, in order
  void Add(std::string s) { calls.push_back(std::move(s)); }
  // Compares whole strings: "live 1" does not match a recorded "live 1 type 0 size 4".
  // Harness::Logged, in contrast, looks for a part.
  bool Has(const std::string& s) const {
    for (auto& c : calls)
      if (c == s) return true;
    return false;
  }
};

class Session : public plat::dp::IDirectPlay8Client {
 public:
  HRESULT Initialize(void*, plat::dp::PFNDPNMESSAGEHANDLER h, DWORD) override {
    // Kept so that a test can call it directly and play the transport delivering a message.
    handler = std::move(h);
    return S_OK;
  }
  HRESULT Send(const plat::dp::DPN_BUFFER_DESC* b, DWORD count, DWORD, void*, plat::dp::DPNHANDLE*, DWORD) override {
    // Each buffer becomes its own entry, so one Send with two descriptors adds two to sent and to
    // Harness::Effects. The bytes are copied, so they stay readable after the caller frees its
    // buffers.
    for (DWORD i = 0; i < count; ++i) sent.emplace_back(b[i].pBufferData, b[i].pBufferData + b[i].dwBufferSize);
    return S_OK;
  }
  HRESULT Close(DWORD) override { return S_OK; }
  plat::dp::PFNDPNMESSAGEHANDLER handler;
  std::vector<std::vector<uint8_t>> sent;
};

class Frame : public IFrameLink, public plat::MessageTarget {
 public:
  // The Effects object is held by reference and must outlive the frame. The port gets this object
  // as its target, which is how posted messages arrive in OnMessage.
  explicit Frame(Effects& e) : fx(e), port(this) {}
  // Runs when posted events are pumped, not when the handler posts. In Harness::Dispatch a post
  // therefore stands behind the direct calls of the same record. Message 0x78C with w 0 is noted
  // as "post 1932,0"; the LPARAM is dropped.
  LRESULT OnMessage(UINT msg, WPARAM w, LPARAM) override {
    posted.emplace_back(msg, w);
    fx.Add("post " + std::to_string(msg) + "," + std::to_string(w));
    return 0;
  }
  // Delivers what the handlers posted.
  void Pump() { QCoreApplication::sendPostedEvents(); }

  plat::HWND MainHwnd() const override { return port.hwnd(); }
  void SetWaitingForRecordMap() override { fx.Add("waitmap"); }
  bool ExitRequested() const override { return exitRequested; }
  bool IsBusyPopupShown() const override { return busyPopup; }
  void AddFrameCounters(uint32_t f, uint32_t k) override {
    fx.Add("count " + std::to_string(f) + "," + std::to_string(k));
  }
  void SetLastLiveFrameTime(int ch, int64_t) override { fx.Add("lasttime " + std::to_string(ch)); }
  // Leaves a trace only when the test has set gradeEvent; a false answer adds nothing to the list.
  bool SignalUserGradeEvent() override {
    if (gradeEvent) fx.Add("gradeevent");
    return gradeEvent;
  }
  // Reading clears the request, so setting the flag once gives true to one caller and false to the
  // next.
  bool TakeSearchGradeRequest() override {
    bool was = searchGradeRequest;
    searchGradeRequest = false;
    return was;
  }
  void EnableMenuByRights() override { fx.Add("menus"); }
  void UpdateChannelCount() override { fx.Add("channelcount"); }
  void SelectLayout(int l) override { fx.Add("layout " + std::to_string(l)); }
  void SetScreenMode(int m) override { fx.Add("screen " + std::to_string(m)); }
  void LeaveConfiguration() override { fx.Add("leaveconfig"); }
  void LeaveSearch() override { fx.Add("leavesearch"); }
  void RecordMapArrived(bool hide) override { fx.Add(hide ? "maparrived+popup" : "maparrived"); }
  void SetAlarmLamp(int o, AlarmLamp s) override { fx.Add("lamp " + std::to_string(o) + "=" + std::to_string(int(s))); }
  void StartAlarmSound() override { fx.Add("alarmsound"); }
  void HideMp4BufferingAndEnable() override { fx.Add("hidebuffering"); }

  Effects& fx;
  plat::MessagePort port;
  std::vector<std::pair<UINT, WPARAM>> posted;
  bool exitRequested = false, busyPopup = false, gradeEvent = false, searchGradeRequest = false;
};

class Services : public IFrameDecoder,
                 public ISearchViews,
                 public IRemoteBackupDialog,
                 public IConfigUploadView,
                 public IPanTiltPanels,
                 public IAudioLink,
                 public IMp4LiveLink,
                 public IMp4SearchLink,
                 public IUserMessages {
 public:
  explicit Services(Effects& e) : fx(e) {}
  void OnLiveFrame(BYTE* data, BYTE type, DWORD size, int ch) override {
    // lastData is shared by the live, search and GOP calls, so it holds the bytes of whichever
    // came last.
    lastData.assign(data, data + size);
    fx.Add("live " + std::to_string(ch) + " type " + std::to_string(type) + " size " + std::to_string(size));
  }
  void OnSearchFrame(const BYTE* rec, size_t recSize, BYTE* data, size_t size) override {
    lastData.assign(data, data + size);
    (void)rec;
    fx.Add("search size " + std::to_string(size) + " of " + std::to_string(recSize));
  }
  void StoreDayMap(int cam, const uint8_t* m) override {
    // A null map is stored as kMinutes entries of kNoData, so a stored day has the same length
    // either way. A non-null m must point to at least kMinutes bytes.
    dayMap[cam] = m ? std::vector<uint8_t>(m, m + kMinutes) : std::vector<uint8_t>(kMinutes, kNoData);
    fx.Add("daymap " + std::to_string(cam) + (m ? "" : " empty"));
  }
  void InvalidateTimeBar() override { fx.Add("timebar"); }
  void InvalidateCalendars(uint32_t flags) override {
    fx.Add("calendars");
    // The call text leaves the flags out, so they have to be checked through this field.
    dayFlags = flags;
  }
  void StopPlayback() override { fx.Add("stopplayback"); }
  bool IsBackupRunning() const override { return backupRunning; }
  void SetServerInfo(const SYSTEMTIME& a, const SYSTEMTIME& b, int, uint8_t s) override {
    // Only the two years and the last argument are noted, as in "backupinfo 2024-2025 1"; a
    // difference in month, day or the int argument does not show.
    fx.Add("backupinfo " + std::to_string(a.wYear) + "-" + std::to_string(b.wYear) + " " + std::to_string(s));
  }
  void SetSelectedSize(uint8_t s, uint32_t size) override {
    fx.Add("backupsize " + std::to_string(s) + " " + std::to_string(size));
  }
  void OnServerReady() override { fx.Add("backupgo"); }
  void OnServerAbort() override { fx.Add("backupabort"); }
  void PostBackupResult(uint8_t r) override { fx.Add("backupresult " + std::to_string(r)); }
  void AbortUpload() override { fx.Add("abortupload"); }
  void SetDwellTime(int s, int t) override { fx.Add("dwell " + std::to_string(s) + " " + std::to_string(t)); }
  void SetFunctionStates(uint8_t st, bool a, bool b, bool c, bool d, bool tv, uint8_t t) override {
    // The five flags are joined without separators in the order a, b, c, d, tv: state 1 with a and
    // d set and t 5 gives "ptz 1 10010 5".
    fx.Add("ptz " + std::to_string(st) + " " + std::to_string(a) + std::to_string(b) + std::to_string(c) +
           std::to_string(d) + std::to_string(tv) + " " + std::to_string(t));
  }
  void AudioResetAndRequest(int ch, int v) override {
    fx.Add("audioreset " + std::to_string(ch) + " " + std::to_string(v));
  }
  void AudioOnPacket(const uint8_t*, size_t n) override { fx.Add("audio " + std::to_string(n)); }
  void CloseSelectedChannel() override { fx.Add("audioclose"); }
  void EndLiveStreaming() override { fx.Add("endlive"); }
  int OnGOPHeader(uint16_t ch, uint16_t count, uint32_t, const uint8_t*) override {
    fx.Add("gopheader " + std::to_string(ch) + " " + std::to_string(count));
    return 0;
  }
  int OnGOPData(uint16_t ch, uint32_t size, const uint8_t* d) override {
    lastData.assign(d, d + size);
    fx.Add("gopdata " + std::to_string(ch) + " " + std::to_string(size));
    return 0;
  }
  int OnGOPEnd(uint16_t ch) override {
    fx.Add("gopend " + std::to_string(ch));
    return 0;
  }
  void OnGopFirst(uint16_t ch, uint16_t count, uint32_t, const uint8_t*) override {
    fx.Add("searchgop " + std::to_string(ch) + " " + std::to_string(count));
  }
  void OnGopNext(uint16_t ch, uint32_t size, const uint8_t* d) override {
    lastData.assign(d, d + size);
    fx.Add("searchdata " + std::to_string(ch) + " " + std::to_string(size));
  }
  void OnBuffering(uint16_t ch) override { fx.Add("buffering " + std::to_string(ch)); }
  void ShowMessageKey(const char* key) override { fx.Add(std::string("text ") + key); }
  void ShowText(const char* t) override { fx.Add(std::string("plain ") + t); }

  Effects& fx;
  std::map<int, std::vector<uint8_t>> dayMap;
  std::vector<uint8_t> lastData;
  uint32_t dayFlags = 0;  // the calendars' copy handed over by the month reply
  bool backupRunning = false;
};

// An application object wired to the fakes, with a session up and a display
// showing cameras 0 to 15 in the live 4X4 layout.
struct Harness {
  Harness() : frame(fx), services(fx) {
    // The factory is set on the class, not on one application, so it has to be in place before
    // CreateSession and is removed in the destructor. Each run replaces session, so the pointer
    // follows a recreated transport.
    CDvrClientApp::SetSessionFactory([this] {
      session = std::make_shared<Session>();
      return session;
    });
    app.CreateSession();
    app.SetDataFolder(dataFolder.path());  // downloaded files land here
    app.Links().SetFrameLink(&frame);
    app.Links().SetFrameDecoder(&services);
    app.Links().SetSearchViews(&services);
    app.Links().SetRemoteBackupDialog(&services);
    app.Links().SetUploadView(&services);
    app.Links().SetPanTiltPanels(&services);
    app.Links().SetAudioLink(&services);
    app.Links().SetMp4LiveLink(&services);
    app.Links().SetMp4SearchLink(&services);
    app.Links().SetUserMessages(&services);
    app.Link().SetUp(true);
    app.Server().SetCurrentUser(0);
    // The mask 0xFFFF sets bits 0 to 15, one for each camera, for the same user 0 made current
    // above.
    testutil::ChangeServerInfo(app.Server(), [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0xFFFF); });
    app.Shown().Claim(this);
    SetDebugLogSink([this](const LogEntry& e) {
      // Lines may be logged on another thread while the test thread reads or clears the log.
      std::lock_guard<std::mutex> lock(logMu);
      log.push_back(e.message);
    });
  }
  // The sink must go before the members do: log and logMu are declared after app and so are
  // destroyed first, and a line logged while app is torn down would otherwise reach dead objects.
  ~Harness() {
    SetDebugLogSink(nullptr);
    CDvrClientApp::SetSessionFactory(nullptr);
  }
  // Dispatches an exact-size heap copy (a read past its end is reported).
  void Dispatch(const std::vector<uint8_t>& rec, size_t len) {
    // Length 0 still gets one byte of storage, so the dispatcher receives a real pointer together
    // with a length of 0.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[len ? len : 1]);
    // len must not exceed rec.size(). A smaller len plays a record that was cut short.
    std::copy(rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(len), copy.get());
    // Enters below the session's message callback, so the checks made there are not part of this
    // path.
    app.DispatchPacket(copy.get(), len);
    frame.Pump();
  }
  // Takes the queued live requests as "requestlive <channel>".
  void TakeLiveRequests() {
    // Drains the queue until an empty record comes back. Records with other codes are taken and
    // dropped without a trace. Byte 2 is the channel, hence the check for at least three bytes; a
    // 5 there gives "requestlive 5".
    for (auto r = app.Pacer().TakeNextRecord(false); !r.empty(); r = app.Pacer().TakeNextRecord(false))
      if (r[0] == CMD_LIVE_REQUEST && r.size() > 2) fx.Add("requestlive " + std::to_string(r[2]));
  }
  // Cameras the server has (present), so the display's live requests keep them.
  void Present(std::initializer_list<int> cameras) {
    testutil::ChangeServerInfo(app.Server(), [&](CServerInfoBuilder& info) {
      for (int c : cameras) info.SetCameraPresent(c, 1);
    });
  }
  void Dispatch(const std::vector<uint8_t>& rec) { Dispatch(rec, rec.size()); }
  bool Logged(const std::string& part) {
    std::lock_guard<std::mutex> lock(logMu);
    for (auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Resets only the recorded actions, posts, sent buffers and log. dayMap, lastData, dayFlags and
  // the answer flags keep their values, so a later check can still see data from before the call.
  void Clear() {
    fx.calls.clear();
    frame.posted.clear();
    if (session) session->sent.clear();
    std::lock_guard<std::mutex> lock(logMu);
    log.clear();
  }
  // Posts are already in fx.calls once pumped, so adding frame.posted would count them twice. Live
  // requests still waiting in the pacer are not included.
  size_t Effects() const { return fx.calls.size() + (session ? session->sent.size() : 0); }

  // Declared before frame and services because both bind a reference to it. The type needs its
  // namespace here, since the method Effects hides the plain name.
  fakes::Effects fx;
  Frame frame;
  Services services;
  std::shared_ptr<Session> session;
  testutil::TempDir dataFolder;
  // Declared after the fakes and the data folder, so it is destroyed before them and its links
  // stay valid until it is gone.
  CDvrClientApp app;
  std::mutex logMu;
  std::vector<std::string> log;
};

}  // namespace fakes
