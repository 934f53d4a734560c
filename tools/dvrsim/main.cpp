// dvrsim: runs the DVR server simulator until stdin ends or "quit".
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "protocol/ModelTraits.h"
#include "tools/dvrsim/Mp4Module.h"
#include "tools/dvrsim/Simulator.h"

namespace {

// The defaults stated here are kept by hand in step with two places: 6073 and 35000 are set at the
// top of main, most others come from the initializers in Options. Cameras count from 1 in this
// text and from 0 in Options, so disabledCamera = 2 is documented as camera 3.
const char* kHelp =
    "Usage: dvrsim [options]\n"
    "Plays one DVR server on the session transport (TCP and UDP on one port).\n"
    "\n"
    "Options:\n"
    "  --port N          port for sessions and host enumeration (default 6073; 0: any free port)\n"
    "  --bind ADDR       address to listen on (default 127.0.0.1)\n"
    "  --model N         server model type sent at session start (default 1):\n"
    "                    0 LX; 1, 4, 5, 6 ZN; 2 older ZN; 3, 7, 8 TROZ; 9 KW; 255 unknown\n"
    "  --cameras N       cameras 1-16 (default 4)\n"
    "  --name TEXT       session name shown by host enumeration (default \"DVR Simulator\")\n"
    "  --live-delay MS   delay before a live request is answered (default 20)\n"
    "  --max-clients N   sessions at once (default 4)\n"
    "  --misbehave MODE  start misbehaving: none, truncate, oversized, channel200, silence, drop\n"
    "  --disabled-camera N  camera (1-16) disabled in the configuration (default 3; 0: none)\n"
    "  --empty-password-file  serve the password file with no bytes\n"
    "  --pal             TROZ and LX: the cameras are PAL (default NTSC)\n"
    "  --hw-model N      LX: the hardware model byte (default 2; -1: none)\n"
    "  --no-email        TROZ type 8: the server has no e-mail function\n"
    "  --resolution-error N  TROZ type 8: camera N (1-16) reports no valid resolution (code 0)\n"
    "  --form FORM       live pictures (352 x 240, moving, with the time drawn in): own (the\n"
    "                    own codec, default), mjpeg (Motion JPEG), mpeg4 (MPEG-4 \"MP42\"),\n"
    "                    divx (MPEG-4 \"DIVX\"), none (status frames without picture)\n"
    "  --seed N          seed of the recording plan (default 1)\n"
    "  --today YYYY-MM-DD  the plan's last day (default: today's date)\n"
    "  --map-build MS    time a day map takes to build (default 1500 for type 8, else 0)\n"
    "  --ptz-dwell S     seconds a preset tour stays at each preset (1-255, default 3)\n"
    "  --backup-port P   the remote backup's data port (default 35000)\n"
    "  --backup-busy     the remote backup is busy with another user\n"
    "  --backup-misbehave MODE  the backup stream: none, byte-by-byte, close-in-payload,\n"
    "                    close-between, stall, count-beyond, size-beyond\n"
    "  --backup-result N the result (0-255) a started remote backup ends with: type 8\n"
    "                    answers the start with SVR_BACKUP_GO, then SVR_BACKUP_RESULT N\n"
    "                    (default 99: type 8 backs up on its own, with no data channel);\n"
    "                    the other types answer with SVR_BACKUP_RESULT N instead of\n"
    "                    SVR_BACKUP_GO (default: the go and the data, then 99)\n"
    "  --help            this text\n"
    "\n"
    "Live sound: cameras 1 and 2 answer the client's audio buttons with a tone of\n"
    "their own (500 Hz for camera 1, 100 Hz higher for each next camera), sent a\n"
    "second at a time as the client asks for it.\n"
    "\n"
    "Recordings: every camera but the disabled one recorded on the seven days up to\n"
    "today, with a plan of its own by seed and day (docs/simulator-files.md): normal\n"
    "recording through the day with gaps, motion, sensor and sound minutes, and\n"
    "always 12:00 to 14:00. Search plays them with a frame every 500 ms.\n"
    "Pan/tilt/zoom: the cameras with a pan/tilt receiver (1 and 4; TROZ: most) turn,\n"
    "zoom, keep twelve presets and run a preset tour as the client commands; their\n"
    "pictures show where they point (pan and tilt scales, \"P+nnn T+nn Zn.n\").\n"
    "\n"
    "Commands on standard input, one a line:\n"
    "  notice CODE       send SVR_NOTICE with that notice code to every client\n"
    "  alarm BITS        send SVR_ALARM_OUTPUTS with that output mask (decimal or 0x..)\n"
    "  grade all | G...  grant every user grade, or only the listed ones\n"
    "  grade silent      answer no user-grade request (\"grade all\" answers again)\n"
    "  misbehave MODE    as the option\n"
    "  backup busy | free | MODE  the remote backup busy or free, or its stream's misbehaviour\n"
    "  backup result N | auto  as --backup-result (auto: the default)\n"
    "  backup end N      send SVR_BACKUP_RESULT N now to the client whose backup runs\n"
    "                    (or ran last); its data stream ends half a second later\n"
    "  terminate         end every session in order\n"
    "  drop              drop every connection without a word\n"
    "  status            print the counters\n"
    "  quit              stop\n"
    "\n"
    "Demo users and passwords (docs/simulator-files.md): user 0 (Administrator) 1234,\n"
    "user 1 2345, user 2 3456, ... four digits counting up from the user number + 1.\n"
    "TROZ types 3 and 7 have the one password 1234; type 8: 1234, 2345, 3456.\n";

// Reads a whole string as one number. Base 0 lets strtol pick the notation by prefix, so "31" and
// "0x1F" both give 31, and "010" gives 8. On failure *out is left untouched.
bool ParseInt(const char* s, long* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 0);
  // An empty string needs its own test: strtol then leaves end at the terminating zero, which
  // looks like a complete parse. *end catches text after the digits, such as "12x", and strings
  // without any digits.
  if (!s[0] || *end) return false;
  *out = v;
  return true;
}

// Prints the answer to the status command. GetStats returns its counters by value, so the loops
// below work on one snapshot while the server goes on counting.
void PrintStatus(dvrsim::Simulator& sim) {
  auto st = sim.GetStats();
  std::printf("port %u, clients %zu, connects %d, disconnects %d\n", sim.Port(), sim.Players().size(), st.connects,
              st.disconnects);
  // Channels without a live request are left out. Channel numbers are printed from 0 here, while
  // the head positions further down use c + 1, so "channel 0" and "camera 1" are the same camera.
  for (int c = 0; c < 16; ++c)
    if (st.liveRequests[c])
      std::printf("  channel %d: %d live requests, %d frames, at most %d waiting\n", c, st.liveRequests[c],
                  st.liveFrames[c], st.maxOutstanding[c]);
  for (int c = 0; c < 16; ++c)
    if (st.audioPackets[c]) std::printf("  channel %d: %d seconds of sound\n", c, st.audioPackets[c]);
  const auto search = sim.Search().GetCounters();
  std::printf("  search: %d opens, %d month maps, %d day maps, %d camera maps, %d frames, %d statuses\n", search.opens,
              search.monthMaps, search.dayMaps, search.cameraMaps, search.frames, search.statuses);
  for (int c = 0; c < 16; ++c) {
    const dvrsim::PtzHeads::State h = sim.Ptz().State(c);
    // A head at rest, with pan 0, tilt 0 and zoom 1.0, gets no line unless it is moving or on a
    // tour. A tour that happens to pass through the rest position is therefore still reported.
    if (h.at.pan != 0 || h.at.tilt != 0 || h.at.zoom != 1.0 || h.tour || h.moving)
      std::printf("  camera %d: pan %.0f, tilt %.0f, zoom %.1f%s%s\n", c + 1, h.at.pan, h.at.tilt, h.at.zoom,
                  h.moving ? ", moving" : "", h.tour ? ", preset tour" : "");
  }
  // Standard output is usually block-buffered when it is a pipe, so without the flush a program
  // driving dvrsim would wait for a reply that is still in the buffer.
  std::fflush(stdout);
}

}  // namespace

// Runs in three steps: options are collected into opt and a few locals, the simulator is started
// from them, then commands are read until end of input or "quit". The exit status is 2 for a bad
// option, 1 when the server cannot start, and 0 otherwise, --help included.
int main(int argc, char** argv) {
  dvrsim::Options opt;
  // Options itself defaults to port 0, any free port, which suits tests in-process. The program
  // wants a fixed port that clients can be pointed at, and --port 0 brings the free port back.
  opt.port = 6073;
  // This mode and the three backup settings below have no field in Options. They wait in locals
  // until the simulator exists and are handed over by setter calls after Start.
  dvrsim::Misbehave mode = dvrsim::Misbehave::kNone;
  dvrsim::BackupMisbehave backupMode = dvrsim::BackupMisbehave::kNone;
  bool backupBusy = false;
  int backupResult = dvrsim::BackupModule::kNoResult;
  opt.backupPort = 35000;
  // Options are handled strictly from left to right: a repeated one overrides the earlier value,
  // and --help only prints the text if nothing before it was refused.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the current option's number. It captures i by reference and
    // advances it, so the loop does not read the number as an option. A missing or malformed
    // number ends the program with status 2, so callers can use v without a check of their own,
    // apart from its range.
    auto value = [&](long* v) {
      // The argument may begin with a minus sign, which "--hw-model -1" relies on.
      if (i + 1 >= argc || !ParseInt(argv[i + 1], v)) {
        std::fprintf(stderr, "dvrsim: %s needs a number\n", a.c_str());
        std::exit(2);
      }
      ++i;
    };
    long v = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--port") {
      value(&v);
      // The range is tested on the long, before the cast: 70000 would otherwise become port 4464.
      // The comma expression prints the message and then returns 2; the other range checks follow
      // the same pattern.
      if (v < 0 || v > 65535) return std::fprintf(stderr, "dvrsim: bad port\n"), 2;
      opt.port = static_cast<uint16_t>(v);
    } else if (a == "--model") {
      value(&v);
      if (v < 0 || v > 255) return std::fprintf(stderr, "dvrsim: bad model type\n"), 2;
      opt.modelType = static_cast<int>(v);
    } else if (a == "--cameras") {
      value(&v);
      if (v < 1 || v > 16) return std::fprintf(stderr, "dvrsim: cameras are 1 to 16\n"), 2;
      opt.cameras = static_cast<int>(v);
    } else if (a == "--live-delay") {
      value(&v);
      // Negative delays are raised to 0 rather than refused.
      opt.liveDelayMs = static_cast<int>(std::max(0L, v));
    } else if (a == "--max-clients") {
      value(&v);
      opt.maxClients = static_cast<int>(std::max(1L, v));
    } else if (a == "--bind" && i + 1 < argc) {
      // Text options test i + 1 < argc in their condition. Given as the last argument without a
      // value, they fall through to the final else and are reported as unknown.
      opt.bindAddress = argv[++i];
    } else if (a == "--name" && i + 1 < argc) {
      opt.name = argv[++i];
    } else if (a == "--disabled-camera") {
      value(&v);
      if (v < 0 || v > 16) return std::fprintf(stderr, "dvrsim: cameras are 1 to 16\n"), 2;
      // From the 1-based camera to the 0-based index: 3 becomes 2, and 0 becomes -1, which Options
      // reads as no disabled camera.
      opt.disabledCamera = static_cast<int>(v) - 1;
    } else if (a == "--form" && i + 1 < argc) {
      if (!dvrsim::ParseLiveForm(argv[++i], &opt.liveForm)) return std::fprintf(stderr, "dvrsim: unknown form\n"), 2;
    } else if (a == "--seed") {
      value(&v);
      opt.planSeed = static_cast<uint32_t>(v);
    } else if (a == "--today" && i + 1 < argc) {
      int y = 0, m = 0, d = 0;
      // The date is read with %d, which is decimal, so "2024-08-09" works. ParseInt would take the
      // leading zeros as octal and refuse 08 and 09.
      if (std::sscanf(argv[++i], "%d-%d-%d", &y, &m, &d) != 3 || y < 1980 || y > 2030 || m < 1 || m > 12 || d < 1 ||
          d > 31)
        return std::fprintf(stderr, "dvrsim: --today takes YYYY-MM-DD (1980 to 2030)\n"), 2;
      opt.planToday = {y, m, d};
    } else if (a == "--map-build") {
      value(&v);
      // The value is clamped to 0 to 60000, so -1 cannot be used to ask for the default by model
      // type. Leaving the option out does that, as mapBuildMs then keeps its initial -1.
      opt.mapBuildMs = static_cast<int>(std::clamp(v, 0L, 60000L));
    } else if (a == "--ptz-dwell") {
      value(&v);
      if (v < 1 || v > 255) return std::fprintf(stderr, "dvrsim: dwell is 1 to 255 seconds\n"), 2;
      opt.ptzDwellSeconds = static_cast<int>(v);
    } else if (a == "--backup-port") {
      value(&v);
      // Unlike --port, 0 is refused here, although Options::backupPort accepts it as a request for
      // a free port.
      if (v < 1 || v > 65535) return std::fprintf(stderr, "dvrsim: ports are 1 to 65535\n"), 2;
      opt.backupPort = static_cast<uint16_t>(v);
    } else if (a == "--backup-busy") {
      backupBusy = true;
    } else if (a == "--backup-result") {
      value(&v);
      if (v < 0 || v > 255) return std::fprintf(stderr, "dvrsim: a backup result is 0 to 255\n"), 2;
      backupResult = static_cast<int>(v);
    } else if (a == "--backup-misbehave" && i + 1 < argc) {
      if (!dvrsim::ParseBackupMisbehave(argv[++i], &backupMode))
        return std::fprintf(stderr, "dvrsim: unknown backup mode\n"), 2;
    } else if (a == "--empty-password-file") {
      opt.emptyPasswordFile = true;
    } else if (a == "--hw-model") {
      value(&v);
      if (v < -1 || v > 254) return std::fprintf(stderr, "dvrsim: the hardware model is -1 to 254\n"), 2;
      opt.hardwareModel = static_cast<int>(v);
    } else if (a == "--pal") {
      opt.pal = true;
    } else if (a == "--resolution-error") {
      value(&v);
      if (v < 1 || v > 16) return std::fprintf(stderr, "dvrsim: cameras are 1 to 16\n"), 2;
      opt.resolutionError = static_cast<int>(v) - 1;
    } else if (a == "--no-email") {
      opt.noEmail = true;
    } else if (a == "--misbehave" && i + 1 < argc) {
      if (!dvrsim::ParseMisbehave(argv[++i], &mode)) return std::fprintf(stderr, "dvrsim: unknown mode\n"), 2;
    } else {
      std::fprintf(stderr, "dvrsim: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  // Writing to a socket whose peer has closed raises SIGPIPE, which by default ends the process.
  // Ignored, the write fails with an error instead, and one vanished client does not take the
  // server down.
  std::signal(SIGPIPE, SIG_IGN);
  // The constructor takes opt by value, so changes to opt after this line would not reach the
  // simulator.
  dvrsim::Simulator sim(opt);
  // A type-9 server streams and searches MPEG-4 groups of pictures.
  std::unique_ptr<dvrsim::Mp4Module> mp4;
  // The module is built before Start, so it is in place before a client can connect. Being
  // declared after sim, it is also destroyed before the simulator it was given. No option sets
  // audioCameras, so it is 0x3 here: cameras 0 and 1.
  if (ModelTraitsOf(opt.modelType).mp4Streams)
    mp4 = std::make_unique<dvrsim::Mp4Module>(sim, sim.Search().Plan(), sim.options().cameras, opt.audioCameras,
                                              sim.options().pictureWidth, sim.options().pictureHeight, 15);
  HRESULT hr = sim.Start();
  if (FAILED(hr)) {
    std::fprintf(stderr, "dvrsim: %s\n", sim.StartFailure().c_str());
    return 1;
  }
  // Without the matching options these calls pass the neutral values: kNone, not busy, and
  // kNoResult, which leaves the backup's ending to the default for the model type.
  sim.SetMisbehave(mode);
  sim.Backup().SetBusy(backupBusy);
  sim.Backup().SetMisbehave(backupMode);
  sim.Backup().SetResult(backupResult);
  // The port comes from sim.Port(), not opt.port, so that with --port 0 the line names the port
  // really in use.
  std::printf("dvrsim: model type %d, %d cameras, %s live pictures, listening on %s:%u\n", opt.modelType, opt.cameras,
              dvrsim::LiveFormName(opt.liveForm), opt.bindAddress.c_str(), sim.Port());
  // Flushed at once so that a script that started the program can wait for this line and read the
  // port from it.
  std::fflush(stdout);

  std::string line;
  // Each accepted command ends at the "ok" below; branches that print their own answer use
  // continue to skip it. Blank lines get no reply.
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string cmd, arg;
    in >> cmd;
    long v = 0;
    if (cmd.empty()) continue;
    if (cmd == "quit") break;
    // The conditions in this chain also read words: in >> arg runs only once the command name
    // matches. A missing or malformed number makes the condition false, and the line ends up in
    // the unknown-command branch.
    if (cmd == "notice" && (in >> arg) && ParseInt(arg.c_str(), &v)) {
      sim.SendNotice(static_cast<uint8_t>(v));
    } else if (cmd == "alarm" && (in >> arg) && ParseInt(arg.c_str(), &v)) {
      sim.SendAlarmOutputs(static_cast<uint32_t>(v));
    } else if (cmd == "grade") {
      // Words that are neither "all", "silent" nor a number are skipped. "grade 1 3" grants just 1
      // and 3, and "grade" alone passes an empty list, so no grade is granted.
      std::vector<uint16_t> grades;
      bool all = false, silent = false;
      while (in >> arg) {
        if (arg == "all")
          all = true;
        else if (arg == "silent")
          silent = true;
        else if (ParseInt(arg.c_str(), &v))
          grades.push_back(static_cast<uint16_t>(v));
      }
      // Set on each grade command, so one without "silent" ends an earlier silence. "grade silent"
      // leaves the granted list as it was, and "all" takes precedence over listed numbers.
      sim.SetGradeSilence(silent);
      if (all)
        sim.GrantAllGrades();
      else if (!silent)
        sim.SetGrantedGrades(grades);
    } else if (cmd == "misbehave" && (in >> arg) && dvrsim::ParseMisbehave(arg, &mode)) {
      sim.SetMisbehave(mode);
    } else if (cmd == "backup" && (in >> arg) && arg == "result" && (in >> arg) &&
               (arg == "auto" || (ParseInt(arg.c_str(), &v) && v >= 0 && v <= 255))) {
      // By now the second read has replaced "result" in arg with the value. "auto" withdraws a
      // forced result, while "5" makes it 5.
      sim.Backup().SetResult(arg == "auto" ? dvrsim::BackupModule::kNoResult : static_cast<int>(v));
    } else if (cmd == "backup" && arg == "end" && (in >> arg) && ParseInt(arg.c_str(), &v) && v >= 0 && v <= 255) {
      // For "backup end 5" the condition before this one has already read "end" into arg and
      // failed on it, so this one only compares arg and then reads the 5. Swapping the two
      // branches would break that. A false return means there is no client to send to, and the
      // message replaces "ok".
      if (!sim.Backup().SendResult(static_cast<uint8_t>(v))) {
        std::printf("no backup was started\n");
        std::fflush(stdout);
        continue;
      }
    } else if (cmd == "backup" && !arg.empty() &&
               (arg == "busy" || arg == "free" || dvrsim::ParseBackupMisbehave(arg, &backupMode))) {
      // For words other than busy and free, ParseBackupMisbehave in the condition has already
      // stored the mode in backupMode. A bare "backup" leaves arg empty and is turned away there.
      if (arg == "busy" || arg == "free")
        sim.Backup().SetBusy(arg == "busy");
      else
        sim.Backup().SetMisbehave(backupMode);
    } else if (cmd == "terminate") {
      sim.TerminateAll();
    } else if (cmd == "drop") {
      sim.DropAll();
    } else if (cmd == "status") {
      // PrintStatus flushes its own output, and the counters stand as the reply without an "ok".
      PrintStatus(sim);
      continue;
    } else {
      std::printf("unknown command (see --help)\n");
      std::fflush(stdout);
      continue;
    }
    std::printf("ok\n");
    std::fflush(stdout);
  }
  // Reached by "quit" and by end of input alike. Stopping here, before the locals are destroyed,
  // ends the server while the MPEG-4 module still exists.
  sim.Stop();
  return 0;
}
