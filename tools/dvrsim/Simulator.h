// A DVR server simulator: plays one server of a chosen model type with N
// cameras over the session transport, answering client records with server
// records laid out as the client reads them. Tests run it in-process on a
// free loopback port; the dvrsim program runs it for demos.
//
// Record handling is a table of modules by client code (RegisterHandler), so
// further behaviour (configuration files, search, audio, backup) plugs in
// beside the session, user-grade and live modules built in here.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/dp/Host.h"
#include "protocol/DvrTypes.h"
#include "tools/dvrsim/AudioModule.h"
#include "tools/dvrsim/BackupModule.h"
#include "tools/dvrsim/ConfigModule.h"
#include "tools/dvrsim/SearchModule.h"
#include "tools/recplan/RecordingPlan.h"
#include "tools/dvrsim/PtzModule.h"
#include "tools/framegen/TestPicture.h"

namespace framegen {
class FrameSource;
}

namespace dvrsim {

// The live pictures the simulator serves when no other frame source is set:
// moving test pictures with the time drawn in, coded with the own codec, as
// Motion JPEG or as MPEG-4 ("MP42" or "DIVX"); or status frames without picture.
enum class LiveForm { kStatusOnly, kOwn, kMotionJpeg, kMpeg4, kDivx };
const char* LiveFormName(LiveForm form);
bool ParseLiveForm(const std::string& name, LiveForm* out);

struct Options {
  int modelType = kModelZN;  // server model type sent in SVR_SERVER_INFO
  int cameras = 4;           // cameras 0..cameras-1 answer live requests
  std::string name = "DVR Simulator";
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 0;            // 0: a free port (TCP and UDP)
  uint8_t serverInfoByte1 = 1;  // 1: the server scales live pictures
  uint8_t versionHi = 1, versionLo = 0;
  int maxClients = 4;
  int liveDelayMs = 20;            // a live request is answered this much later
  int disabledCamera = 2;          // this camera is disabled in the configuration (-1: none)
  bool emptyPasswordFile = false;  // the password file is served with no bytes
  bool pal = false;                // TROZ: the record's video standard is PAL; LX: CameraType PAL
  int hardwareModel = 2;           // LX: [Hardware] HWModel (-1: none)
  int countedCameras = -1;         // KW, LX: the count the main file states (-1: cameras); files past it are served
  bool noEmail = false;            // TROZ type 8: the server has no e-mail function
  int resolutionError = -1;        // TROZ type 8: this camera's resolution code is 0 (-1: none)
  LiveForm liveForm = LiveForm::kOwn;
  int pictureWidth = 352;  // size of the served live pictures
  int pictureHeight = 240;
  uint32_t audioCameras = 0x3;  // bit c: camera c has sound (a tone of its own)
  // The recordings (tools/recplan): the plan's seed and its "today" (year 0:
  // the machine's date), and how long a type-8 server builds a day map (-1:
  // 1500 ms for type 8, at once for the others).
  uint32_t planSeed = 1;
  recplan::Date planToday{0, 0, 0};
  int mapBuildMs = -1;
  int ptzDwellSeconds = 3;  // each stop of a preset tour
  uint16_t backupPort = 0;  // the remote backup's data port (0: a free one)
};

// One live picture as the server sends it.
struct LiveFrame {
  uint8_t streamType = 128;  // 128 with no data: a status without picture
  std::vector<uint8_t> data;
};
// Where live pictures come from (channel, frame time). The default is the
// frame generator in the form of Options::liveForm; an empty source sends
// status-only frames.
using FrameSource = std::function<LiveFrame(int channel, const SYSTEMTIME& time)>;

// Ways to misbehave, applied to every answer until changed.
enum class Misbehave {
  kNone,
  kTruncate,        // answers cut short (half their length, at least the code)
  kOversizedCount,  // size and count fields far beyond the record
  kBadChannel,      // channel 200 in every answer that names one
  kSilence,         // nothing more is sent, keep-alives included
  kDrop,            // the connection is dropped at the next record
};

class Simulator : public plat::dp::ISessionHostHandler {
 public:
  using PlayerId = plat::dp::PlayerId;
  // A module's handler: the player and the whole client record.
  using Handler = std::function<void(PlayerId player, const uint8_t* rec, size_t n)>;

  explicit Simulator(Options options = Options());
  ~Simulator() override;
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  HRESULT Start();
  // What a failed Start could not do, naming the address and port.
  const std::string& StartFailure() const { return startFailure_; }
  void Stop();
  uint16_t Port() const { return host_.Port(); }
  const Options& options() const { return options_; }

  void RegisterHandler(uint8_t code, Handler handler);
  void SetFrameSource(FrameSource source);

  // ---- sending ----
  // Sends a record to one player, or to every player (0), as the current
  // misbehaviour shapes it. Channel fields are at channelOffset (or none: -1),
  // size or count fields at countOffset with countWidth 2 or 4 (or none).
  void Send(PlayerId player, std::vector<uint8_t> rec, int channelOffset = -1, int countOffset = -1,
            int countWidth = 4);
  void SendNotice(uint8_t code);
  void SendAlarmOutputs(uint32_t bits);
  void SetMisbehave(Misbehave mode);
  // The user grades the server grants (others are refused); default all.
  void SetGrantedGrades(std::vector<uint16_t> grades);
  void GrantAllGrades();
  // Silent: user-grade requests get no answer at all.
  void SetGradeSilence(bool silent);
  // The configuration module: served files or record, uploads taken.
  ConfigModule& Config() { return *config_; }
  AudioModule& Audio() { return *audio_; }
  SearchModule& Search() { return *search_; }
  const SearchModule& Search() const { return *search_; }
  // The cameras' pan/tilt/zoom heads.
  PtzModule& Ptz() { return *ptz_; }
  // The remote backup and its data port.
  BackupModule& Backup() { return *backup_; }
  void CountAudioPacket(int channel);
  // Ends every session in order / drops every connection.
  void TerminateAll();
  void DropAll();
  // Drops one player's connection (any thread, handlers included).
  void DropPlayer(PlayerId player) { host_.Drop(player); }

  // ---- what happened ----
  struct Stats {
    std::map<uint8_t, int> recordsByCode;  // client records received
    int liveRequests[16] = {};
    int liveFrames[16] = {};
    int maxOutstanding[16] = {};  // most live requests of a channel waiting at once
    int audioPackets[16] = {};    // SVR_AUDIO_DATA sent
    int connects = 0, disconnects = 0;
  };
  Stats GetStats() const;
  // CMD_LIVE_COLOR records taken, in order; each changes its camera's
  // pictures (framegen::AdjustPicture).
  struct LiveColor {
    int camera;
    uint32_t item;  // 1 brightness, 2 contrast, 3 saturation, 4 hue, 5, 6 delays
    int32_t value;
  };
  std::vector<LiveColor> LiveColors() const;
  std::vector<PlayerId> Players() const { return host_.Players(); }
  // Waits until pred(stats) holds, at most ms.
  bool WaitFor(const std::function<bool(const Stats&)>& pred, int ms = 5000) const;

  // ISessionHostHandler
  HRESULT OnPlayerConnect(PlayerId id, const std::string& name, const uint8_t* data, size_t n) override;
  void OnPlayerReceive(PlayerId id, const uint8_t* data, size_t n) override;
  void OnPlayerGone(PlayerId id, bool orderly) override;

 private:
  struct PendingLive {
    int64_t dueMs;
    PlayerId player;
    int channel;
  };
  void RegisterBuiltIns();
  void OnSessionStart(PlayerId p, const uint8_t* rec, size_t n);
  void OnUserGrade(PlayerId p, const uint8_t* rec, size_t n);
  void OnLiveRequest(PlayerId p, const uint8_t* rec, size_t n);
  void OnLiveColor(PlayerId p, const uint8_t* rec, size_t n);
  void RunLive();
  void SendLiveFrame(PlayerId p, int channel);
  LiveFrame GeneratedFrame(int channel, const SYSTEMTIME& time);
  simfiles::FileSetOptions FileOptions() const;

  Options options_;
  plat::dp::SessionHost host_;
  std::map<uint8_t, Handler> handlers_;

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  Stats stats_;
  std::map<PlayerId, std::array<int, 16>> outstanding_;
  FrameSource frameSource_;
  Misbehave misbehave_ = Misbehave::kNone;
  bool grantAll_ = true;
  bool gradeSilent_ = false;
  std::vector<uint16_t> granted_;

  std::vector<PendingLive> pending_;
  std::unique_ptr<ConfigModule> config_;
  std::unique_ptr<AudioModule> audio_;
  std::unique_ptr<SearchModule> search_;
  std::unique_ptr<PtzModule> ptz_;
  std::string startFailure_;
  std::unique_ptr<BackupModule> backup_;
  uint32_t ptzCameras_ = 0;  // bit c: camera c has a head, drawn into its pictures
  // One picture generator per camera, used by the live thread only.
  std::array<std::unique_ptr<framegen::FrameSource>, 16> generators_;
  std::array<framegen::PictureAdjust, 16> adjust_{};  // under mu_
  std::vector<LiveColor> liveColors_;                 // under mu_
  std::condition_variable liveCv_;
  std::thread liveThread_;
  bool stopping_ = false;
};

const char* MisbehaveName(Misbehave m);
bool ParseMisbehave(const std::string& name, Misbehave* out);

}  // namespace dvrsim
