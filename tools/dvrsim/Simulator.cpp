/*
 * Runs a DVR server that clients can connect to, and can make it misbehave on purpose for tests.
 * Received records are counted and passed by their first byte to a handler, either one of the
 * built-in ones here or one that a module registered. Live requests are queued with a due time,
 * and the live thread draws and sends the frames. Outgoing records pass through Send, where the
 * chosen misbehaviour is applied. mu_ guards the shared state and is released before handlers,
 * frame sources or the host are called, since these can need it themselves.
 */
#include "tools/dvrsim/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/ByteIO.h"
#include "platform/dp/Net.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/framegen/FrameSource.h"

namespace dvrsim {
namespace {

// The DVR sessions' application identifier.
constexpr GUID kDvrApp = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};

// Date and milliseconds come from the same clock reading, so they can't disagree at the turn of a
// second.
SYSTEMTIME LocalNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  SYSTEMTIME s;
  s.wYear = static_cast<WORD>(tm.tm_year + 1900);
  s.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  s.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  s.wDay = static_cast<WORD>(tm.tm_mday);
  s.wHour = static_cast<WORD>(tm.tm_hour);
  s.wMinute = static_cast<WORD>(tm.tm_min);
  s.wSecond = static_cast<WORD>(tm.tm_sec);
  s.wMilliseconds = static_cast<WORD>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return s;
}

// Gives a server instance its own identifier. The low byte of the time sets a restarted server
// apart, though it repeats after 256 seconds, and the last two bytes hold the port, high byte
// first: port 8000 gives 0x1F, 0x40.
GUID InstanceGuid(uint16_t port) {
  GUID g = {0x5D0C1A00, 0x7E57, 0x4D56, {0x52, 0x53, 0x49, 0x4D, 0, 0, 0, 0}};
  g.Data1 |= static_cast<uint32_t>(std::time(nullptr) & 0xFF);
  g.Data4[6] = static_cast<uint8_t>(port >> 8);
  g.Data4[7] = static_cast<uint8_t>(port);
  return g;
}

}  // namespace

// ParseMisbehave compares against these names, so changing one here also changes the name that is
// accepted as input.
const char* MisbehaveName(Misbehave m) {
  switch (m) {
    case Misbehave::kNone:
      return "none";
    case Misbehave::kTruncate:
      return "truncate";
    case Misbehave::kOversizedCount:
      return "oversized";
    case Misbehave::kBadChannel:
      return "channel200";
    case Misbehave::kSilence:
      return "silence";
    case Misbehave::kDrop:
      return "drop";
  }
  return "?";
}

// These names serve in both directions, since ParseLiveForm looks a form up by them.
const char* LiveFormName(LiveForm form) {
  switch (form) {
    case LiveForm::kStatusOnly:
      return "none";
    case LiveForm::kOwn:
      return "own";
    case LiveForm::kMotionJpeg:
      return "mjpeg";
    case LiveForm::kMpeg4:
      return "mpeg4";
    case LiveForm::kDivx:
      return "divx";
  }
  return "?";
}

// On failure *out keeps its value, so a caller can preset a default. A new form must be added to
// this list as well as to LiveFormName, or its name is not accepted.
bool ParseLiveForm(const std::string& name, LiveForm* out) {
  for (LiveForm f : {LiveForm::kStatusOnly, LiveForm::kOwn, LiveForm::kMotionJpeg, LiveForm::kMpeg4, LiveForm::kDivx})
    if (name == LiveFormName(f)) {
      *out = f;
      return true;
    }
  return false;
}

// Follows the same rules as ParseLiveForm: exact match, *out untouched on failure, and a list to
// extend with each new mode.
bool ParseMisbehave(const std::string& name, Misbehave* out) {
  for (Misbehave m : {Misbehave::kNone, Misbehave::kTruncate, Misbehave::kOversizedCount, Misbehave::kBadChannel,
                      Misbehave::kSilence, Misbehave::kDrop})
    if (name == MisbehaveName(m)) {
      *out = m;
      return true;
    }
  return false;
}

Simulator::Simulator(Options options) : options_(std::move(options)) {
  // The limits come first because the modules below copy these values, and the per-camera arrays
  // have 16 places.
  options_.cameras = std::clamp(options_.cameras, 1, 16);
  options_.pictureWidth = std::clamp(options_.pictureWidth, 16, 720);
  options_.pictureHeight = std::clamp(options_.pictureHeight, 16, 576);
  // Built-in handlers go in before the modules are made, so a module that registers the same code
  // takes it over.
  RegisterBuiltIns();
  // Without a source, live requests are still answered, but with frames that carry no picture
  // data.
  if (options_.liveForm != LiveForm::kStatusOnly)
    frameSource_ = [this](int channel, const SYSTEMTIME& time) { return GeneratedFrame(channel, time); };
  // The model family decides how the configuration is kept: as one record or as a set of files.
  if (ModelFamilyOf(options_.modelType).record) {
    simfiles::TrozRecordOptions record;
    record.cameras = options_.cameras;
    record.disabledCamera = options_.disabledCamera;
    record.pal = options_.pal;
    record.email = !options_.noEmail;
    record.resolutionErrorCamera = options_.resolutionError;
    config_ = std::make_unique<ConfigModule>(*this, options_.modelType, record);
  } else {
    config_ = std::make_unique<ConfigModule>(*this, FileOptions());
  }
  audio_ = std::make_unique<AudioModule>(*this, options_.cameras, options_.audioCameras);
  recplan::PlanOptions plan;
  plan.seed = options_.planSeed;
  // A fixed day together with the seed lets a test ask for the same plan on any date; a year of 0
  // means the real today.
  plan.today = options_.planToday.year > 0 ? options_.planToday : recplan::Today();
  plan.cameras = options_.cameras;
  plan.disabledCamera = options_.disabledCamera;
  plan.audioCameras = options_.audioCameras;
  // A type whose client waits with the busy pop-up builds its maps slowly.
  int build = ModelTraitsOf(options_.modelType).busyWhileMapBuilds ? 1500 : 0;
  // Zero or more overrides the model's own build time, so 0 makes even a slow model answer at
  // once; a negative value keeps the default.
  if (options_.mapBuildMs >= 0) build = options_.mapBuildMs;
  search_ = std::make_unique<SearchModule>(*this, plan, options_.modelType, options_.liveForm, options_.pictureWidth,
                                           options_.pictureHeight, build);
  ptz_ = std::make_unique<PtzModule>(*this, options_.cameras, options_.ptzDwellSeconds);
  // Uses the plan owned by search_, so search_ has to exist first, and backup and search describe
  // the same recordings.
  backup_ = std::make_unique<BackupModule>(*this, search_->Plan(), options_.bindAddress, options_.backupPort);
  // Sets one bit per camera with a movable head; GeneratedFrame tests it to decide whether the
  // head position is drawn.
  for (int c = 0; c < options_.cameras; ++c)
    if (simfiles::DemoCameraHasPtz(options_.modelType, c)) ptzCameras_ |= 1u << c;
}

// The live thread uses the modules and the host, so it has to be joined before the members are
// destroyed.
Simulator::~Simulator() { Stop(); }

// Writes the handler table without mu_, which is possible because it runs in the constructor
// before any module thread or the host has started.
void Simulator::RegisterBuiltIns() {
  handlers_[CMD_SESSION_START] = [this](PlayerId p, const uint8_t* r, size_t n) { OnSessionStart(p, r, n); };
  handlers_[CMD_USER_GRADE_REQUEST] = [this](PlayerId p, const uint8_t* r, size_t n) { OnUserGrade(p, r, n); };
  handlers_[CMD_LIVE_REQUEST] = [this](PlayerId p, const uint8_t* r, size_t n) { OnLiveRequest(p, r, n); };
  handlers_[CMD_LIVE_COLOR] = [this](PlayerId p, const uint8_t* r, size_t n) { OnLiveColor(p, r, n); };
}

// The record holds the camera at byte 2 (from 0), a four-byte item at 3 and a signed four-byte
// value at 7, 11 bytes in all. The new value shows from the next generated frame, because
// GeneratedFrame reads adjust_ each time.
void Simulator::OnLiveColor(PlayerId, const uint8_t* rec, size_t n) {
  if (n < 11) return;
  const int camera = rec[2];
  const uint32_t item = plat::GetU32(rec + 3);
  const int32_t value = static_cast<int32_t>(plat::GetU32(rec + 7));
  if (camera >= 16) return;
  std::lock_guard<std::mutex> lock(mu_);
  // Logged before the item is looked at, so an unknown item appears in LiveColors although it
  // changes no picture.
  liveColors_.push_back({camera, item, value});
  framegen::PictureAdjust& a = adjust_[static_cast<size_t>(camera)];
  switch (item) {
    case 1:
      a.bright = value;
      break;
    case 2:
      a.contrast = value;
      break;
    case 3:
      a.saturation = value;
      break;
    case 4:
      a.hue = value;
      break;
    case 5:
      a.horDelay = value;
      break;
    case 6:
      a.vertDelay = value;
      break;
    default:
      break;
  }
}

std::vector<Simulator::LiveColor> Simulator::LiveColors() const {
  std::lock_guard<std::mutex> lock(mu_);
  return liveColors_;
}

// A code has one handler; registering it again replaces the earlier one.
void Simulator::RegisterHandler(uint8_t code, Handler handler) {
  std::lock_guard<std::mutex> lock(mu_);
  handlers_[code] = std::move(handler);
}

// SendLiveFrame works on a copy of the source, so the old one may still be running when this
// returns, and what it uses must outlive that call.
void Simulator::SetFrameSource(FrameSource source) {
  std::lock_guard<std::mutex> lock(mu_);
  frameSource_ = std::move(source);
}

// Brings up the host, then the backup port, then the live thread. When either of the first two
// fails, the reason is left in startFailure_ and the live thread is not started.
HRESULT Simulator::Start() {
  plat::dp::HostConfig cfg;
  cfg.application = kDvrApp;
  cfg.sessionName = options_.name;
  cfg.maxPlayers = static_cast<DWORD>(options_.maxClients + 1);
  cfg.bindAddress = options_.bindAddress;
  cfg.port = options_.port;
  cfg.instance = InstanceGuid(options_.port);
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Cleared here so that the simulator can be started again after Stop.
    stopping_ = false;
  }
  startFailure_.clear();
  // Players may connect as soon as this succeeds; live requests that arrive before the live thread
  // exists simply wait in pending_.
  HRESULT hr = host_.Start(cfg, this);
  if (FAILED(hr)) {
    char text[320];
    std::snprintf(text, sizeof text, "cannot listen on %s:%u (0x%08X)", options_.bindAddress.c_str(), options_.port,
                  static_cast<unsigned>(hr));
    startFailure_ = text;
    return hr;
  }
  if (!backup_->Start()) {
    char text[320];
    std::snprintf(text, sizeof text, "cannot listen on %s:%u, the remote backup's data port (%s)",
                  options_.bindAddress.c_str(), options_.backupPort, std::strerror(backup_->StartError()));
    startFailure_ = text;
    // Takes the host down again, so a failed start leaves no server that accepts players without a
    // backup port.
    host_.Stop(true);
    return E_FAIL;
  }
  liveThread_ = std::thread([this] { RunLive(); });
  return S_OK;
}

// May run more than once, since the destructor calls it too; joinable() skips a thread that was
// never started or is already joined. The live thread ends first because it still sends through
// the host.
void Simulator::Stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  liveCv_.notify_all();
  if (liveThread_.joinable()) liveThread_.join();
  backup_->Stop();
  host_.Stop(true);
}

// ---- sending ----------------------------------------------------------------

void Simulator::Send(PlayerId player, std::vector<uint8_t> rec, int channelOffset, int countOffset, int countWidth) {
  // The mode is copied under the lock and used after it, so a change made meanwhile applies from
  // the next record on.
  Misbehave mode;
  {
    std::lock_guard<std::mutex> lock(mu_);
    mode = misbehave_;
  }
  // Player 0 stands for all connected players, as in SendNotice and SendAlarmOutputs.
  std::vector<PlayerId> targets = player ? std::vector<PlayerId>{player} : host_.Players();
  switch (mode) {
    case Misbehave::kSilence:
      // The record itself is not sent. The silence stays with the player in the host until
      // SetMisbehave lifts it.
      for (PlayerId p : targets) host_.SetSilent(p, true);
      return;
    case Misbehave::kDrop:
      for (PlayerId p : targets) host_.Drop(p);
      return;
    case Misbehave::kTruncate:
      // Half the length, rounded down, but at least the code byte: 9 bytes become 4, and 1 stays
      // 1.
      rec.resize(std::max<size_t>(1, rec.size() / 2));
      break;
    case Misbehave::kOversizedCount:
      // Callers pass a negative offset for a record without a count. The count must lie wholly
      // inside the record, or the write would run past its end.
      if (countOffset >= 0 && static_cast<size_t>(countOffset + countWidth) <= rec.size()) {
        if (countWidth == 2)
          plat::PutU16(&rec[countOffset], 0xFFFF);
        else
          plat::PutU32(&rec[countOffset], 0xFFFFFFF0u);
      }
      break;
    case Misbehave::kBadChannel:
      // Live and search channels stop at 15, so 200 is out of range for the receiver.
      if (channelOffset >= 0 && static_cast<size_t>(channelOffset) < rec.size()) rec[channelOffset] = 200;
      break;
    case Misbehave::kNone:
      break;
  }
  for (PlayerId p : targets) host_.SendTo(p, rec.data(), rec.size());
}

void Simulator::SendNotice(uint8_t code) { Send(0, svr::Notice(code)); }

void Simulator::SendAlarmOutputs(uint32_t bits) { Send(0, svr::AlarmOutputs(bits)); }

// Only silence needs undoing, because it leaves a mark on the players; the other modes act on
// single records in Send.
void Simulator::SetMisbehave(Misbehave mode) {
  Misbehave old;
  {
    std::lock_guard<std::mutex> lock(mu_);
    old = misbehave_;
    misbehave_ = mode;
  }
  if (old == Misbehave::kSilence && mode != Misbehave::kSilence)
    for (PlayerId p : host_.Players()) host_.SetSilent(p, false);
}

// Giving a list also ends an earlier GrantAllGrades, so an empty list refuses every grade.
void Simulator::SetGrantedGrades(std::vector<uint16_t> grades) {
  std::lock_guard<std::mutex> lock(mu_);
  grantAll_ = false;
  granted_ = std::move(grades);
}

void Simulator::GrantAllGrades() {
  std::lock_guard<std::mutex> lock(mu_);
  grantAll_ = true;
}

// While this is on, OnUserGrade gives no answer at all, which a client sees differently from a
// refusal.
void Simulator::SetGradeSilence(bool silent) {
  std::lock_guard<std::mutex> lock(mu_);
  gradeSilent_ = silent;
}

void Simulator::TerminateAll() {
  for (PlayerId p : host_.Players()) host_.Terminate(p);
}

void Simulator::DropAll() {
  for (PlayerId p : host_.Players()) host_.Drop(p);
}

// ---- receiving ----------------------------------------------------------------

HRESULT Simulator::OnPlayerConnect(PlayerId id, const std::string&, const uint8_t*, size_t) {
  std::lock_guard<std::mutex> lock(mu_);
  ++stats_.connects;
  // Creates the player's entry with zero open requests on each channel.
  outstanding_[id].fill(0);
  cv_.notify_all();
  return S_OK;
}

void Simulator::OnPlayerGone(PlayerId id, bool) {
  std::lock_guard<std::mutex> lock(mu_);
  ++stats_.disconnects;
  // SendLiveFrame looks the player up without creating an entry, so a frame finished after this
  // does not bring the entry back.
  outstanding_.erase(id);
  cv_.notify_all();
}

// Counts the record, then calls its handler from a copy after mu_ is released, because handlers
// such as OnUserGrade lock it again. A code without a handler is counted and otherwise ignored. As
// the count comes first, a WaitFor on it can return before the answer has been sent.
void Simulator::OnPlayerReceive(PlayerId id, const uint8_t* data, size_t n) {
  if (!data || n == 0) return;
  Handler h;
  {
    std::lock_guard<std::mutex> lock(mu_);
    ++stats_.recordsByCode[data[0]];
    auto it = handlers_.find(data[0]);
    if (it != handlers_.end()) h = it->second;
    cv_.notify_all();
  }
  if (h) h(id, data, n);
}

// Answers the start of a session with the model type and version from the options.
void Simulator::OnSessionStart(PlayerId p, const uint8_t*, size_t) {
  Send(p, svr::ServerInfo(options_.serverInfoByte1, static_cast<uint8_t>(options_.modelType), options_.versionHi,
                          options_.versionLo));
}

void Simulator::OnUserGrade(PlayerId p, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 2)) return;
  const uint16_t grade = r.u16(2);
  bool grant;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (gradeSilent_) return;
    // A grade is granted if all are, or if it is in the list; either way the answer names the
    // grade that was asked for.
    grant = grantAll_ || std::find(granted_.begin(), granted_.end(), grade) != granted_.end();
  }
  Send(p, svr::UserGrade(grade, grant ? 1 : 0));
}

// Queues one frame for each request instead of streaming, so the client sets the pace.
void Simulator::OnLiveRequest(PlayerId p, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 1)) return;
  const int channel = r.u8(2);
  if (channel >= 16) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    ++stats_.liveRequests[channel];
    int& out = outstanding_[p][channel];
    ++out;
    // Keeps the highest number of requests a player had open at once on this channel, so a test
    // can check how far the client asks ahead.
    stats_.maxOutstanding[channel] = std::max(stats_.maxOutstanding[channel], out);
    // A channel beyond the configured cameras is counted but gets no frame. With 4 cameras, a
    // request for channel 5 stays outstanding.
    if (channel < options_.cameras) pending_.push_back({plat::dp::NowMs() + options_.liveDelayMs, p, channel});
    cv_.notify_all();
  }
  liveCv_.notify_all();
}

// Takes the due requests out under the lock, sends them without it and looks again; with nothing
// due it sleeps until the earliest one, or until OnLiveRequest or Stop wakes it.
void Simulator::RunLive() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!stopping_) {
    const int64_t now = plat::dp::NowMs();
    std::vector<PendingLive> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->dueMs <= now) {
        due.push_back(*it);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    if (!due.empty()) {
      // SendLiveFrame locks mu_ itself, and drawing under the lock would hold up the receiving
      // side.
      lock.unlock();
      for (const auto& d : due) SendLiveFrame(d.player, d.channel);
      lock.lock();
      continue;
    }
    // INT64_MAX marks an empty queue. Otherwise next lies after now, since the due entries were
    // removed above.
    int64_t next = INT64_MAX;
    for (const auto& p : pending_) next = std::min(next, p.dueMs);
    if (next == INT64_MAX)
      liveCv_.wait(lock);
    else
      liveCv_.wait_for(lock, std::chrono::milliseconds(next - now));
  }
}

void Simulator::SendLiveFrame(PlayerId p, int channel) {
  const SYSTEMTIME now = LocalNow();
  FrameSource source;
  {
    std::lock_guard<std::mutex> lock(mu_);
    source = frameSource_;
  }
  // Called without mu_, because GeneratedFrame takes it again. An empty source gives a frame
  // without data.
  LiveFrame frame = source ? source(channel, now) : LiveFrame();
  std::vector<uint8_t> rec = svr::LiveFrame(static_cast<uint8_t>(channel), now, frame.streamType, frame.data.data(),
                                            static_cast<uint32_t>(frame.data.size()));
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = outstanding_.find(p);
    // The request is closed before the frame goes out. Otherwise a client that asks again as soon
    // as the frame arrives could be counted with two open requests.
    if (it != outstanding_.end() && it->second[channel] > 0) --it->second[channel];
    ++stats_.liveFrames[channel];
    cv_.notify_all();
  }
  // For the misbehaviour modes, the channel is at byte 2 and the four-byte data size at 25.
  Send(p, std::move(rec), 2, 25, 4);
}

// Gathers the options that describe the simulated machine, so the configuration module and the LX
// frame sizes start from the same values.
simfiles::FileSetOptions Simulator::FileOptions() const {
  simfiles::FileSetOptions o;
  o.serverType = options_.modelType;
  o.cameras = options_.cameras;
  o.disabledCamera = options_.disabledCamera;
  o.emptyPasswordFile = options_.emptyPasswordFile;
  o.audioCameras = options_.audioCameras;
  o.hardwareModel = options_.hardwareModel;
  o.pal = options_.pal;
  o.countedCameras = options_.countedCameras;
  return o;
}

LiveFrame Simulator::GeneratedFrame(int channel, const SYSTEMTIME& time) {
  LiveFrame frame;
  if (channel < 0 || channel >= 16) return frame;
  // One generator per channel, made at the first frame and kept, so its frame size is fixed from
  // then on. They are used without mu_, as the frames are drawn on the live thread.
  auto& gen = generators_[channel];
  if (!gen) {
    // LX cameras send pictures of their own frame sizes.
    int w = options_.pictureWidth, h = options_.pictureHeight;
    if (FamilyOf(options_.modelType) == ServerFamily::kLX) simfiles::LxDemoFrameSize(FileOptions(), channel, &w, &h);
    gen = std::make_unique<framegen::FrameSource>(channel, w, h);
  }
  framegen::FrameForm form = framegen::FrameForm::Own;
  switch (options_.liveForm) {
    case LiveForm::kMotionJpeg:
      form = framegen::FrameForm::MotionJpeg;
      break;
    case LiveForm::kMpeg4:
      form = framegen::FrameForm::Mp42;
      break;
    case LiveForm::kDivx:
      form = framegen::FrameForm::Divx;
      break;
    default:
      break;
  }
  if ((ptzCameras_ >> channel) & 1) {
    // A moving head is asked for its position at this moment, so the picture follows it from frame
    // to frame.
    const PtzHeads::State head = ptz_->State(channel);
    framegen::HeadPosition at;
    at.shown = true;
    at.pan = static_cast<int>(std::lround(head.at.pan));
    at.tilt = static_cast<int>(std::lround(head.at.tilt));
    // Zoom is passed in tenths as a whole number: 2.5x becomes 25.
    at.zoom = static_cast<int>(std::lround(head.at.zoom * 10));
    gen->SetHead(at);
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    gen->SetAdjust(adjust_[static_cast<size_t>(channel)]);
  }
  framegen::FramePayload p = gen->NextLiveFrame(form, time);
  frame.streamType = p.streamType;
  frame.data = std::move(p.data);
  return frame;
}

// Lets audio packets be counted with the other statistics, so WaitFor can wait for them too; a
// channel outside 0..15 is ignored.
void Simulator::CountAudioPacket(int channel) {
  if (channel < 0 || channel >= 16) return;
  std::lock_guard<std::mutex> lock(mu_);
  ++stats_.audioPackets[channel];
  cv_.notify_all();
}

Simulator::Stats Simulator::GetStats() const {
  std::lock_guard<std::mutex> lock(mu_);
  return stats_;
}

// Tests pred at once and again at each change that signals cv_, and returns its result when ms
// runs out. pred runs with mu_ held, so it must use only the Stats passed in and not call methods
// that lock mu_, such as GetStats.
bool Simulator::WaitFor(const std::function<bool(const Stats&)>& pred, int ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(stats_); });
}

}  // namespace dvrsim
