// Writes the starting inputs of every fuzz target, made by the project's own
// builders (the records the simulator sends, the files the client writes, the
// frames of the frame generator), each in its target's input form:
//
//   fuzz_seeds <folder>      writes <folder>/<target>/<name> files
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/StepKinds.h"
#include "platform/PrivateProfile.h"
#include "platform/dp/Wire.h"
#include "protocol/DirectoryRecords.h"
#include "protocol/DvrTypes.h"
#include "protocol/HolidayList.h"
#include "protocol/ServerAddressBook.h"
#include "protocol/ServerRecords.h"
#include "protocol/TrozConfigRecord.h"
#include "tools/framegen/FrameSource.h"
#include "tests/search/backup/StreamServer.h"
#include "tools/framegen/JpegFrames.h"
#include "tools/framegen/Mp4Groups.h"
#include "tools/framegen/TestPicture.h"
#include "tools/framegen/TestSound.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/kit/AviClip.h"
#include "ui/frame/ClientConfig.h"
#include "ui/kit/SkinFile.h"
#include "video/image/ImageBuf.h"
#include "video/image/JpegFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Root folder for everything written here, set once by main before the first builder runs. The
// builders share no other state: each makes records, files or frames with the project's own code,
// puts the target's head bytes in front and hands the result to Seed. Builders that need a real
// file write it directly in this root, read it back with FileBytes and remove it, so that only the
// target folders stay.
std::string g_root;

// The stream opens truncating, so a second seed with the same target and name replaces the first;
// names must be unique within a target. Binary mode keeps the bytes as built on platforms that
// translate line ends.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = fs::path(g_root) / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The head holds the choices a target reads before the payload, so its length and order must match
// what that target takes off the front of its input.
Bytes Prefixed(std::initializer_list<uint8_t> head, const Bytes& body) {
  Bytes out(head);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Yields an empty vector when the file can't be opened, because the iterator is at its end from
// the start.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Steps of the targets that play sequences.
struct Steps {
  // The encoded steps in the order they were added; callers use it as the tail of an input, or as
  // the whole input where the target has no head.
  Bytes bytes;
  // Returns the object itself so that a sequence reads as one chain, in the order the target will
  // play it.
  Steps& Add(uint8_t kind, const Bytes& b) {
    fuzz::AppendStep(&bytes, kind, b);
    return *this;
  }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One second of a camera's tone in GSM 6.10 (3250 bytes), or empty.
Bytes GsmSecond(int camera) {
  // The sample count equals the rate, which makes exactly one second. GSM 6.10 in its WAV form
  // packs 320 samples into 65 bytes, so 16000 samples give 50 blocks, or 3250 bytes.
  framegen::CGsmEncoder gsm(16000);
  framegen::CToneSource tone(framegen::ToneFrequency(camera), 16000);
  std::vector<int16_t> pcm(16000);
  tone.Next(pcm.data(), pcm.size());
  // Callers must check the size before use, since an encoder that isn't available gives no bytes
  // at all.
  return gsm.Ok() ? gsm.Encode(pcm.data(), pcm.size()) : Bytes();
}

// 2026-01-02 10:00:00 UTC.
constexpr uint64_t kGroupSeconds = 1767348000ull;

// A fixed time instead of the clock, so the seeds don't change from run to run. Weekday and
// milliseconds stay zero from the initializer.
SYSTEMTIME Noon() {
  SYSTEMTIME t{};
  t.wYear = 2024, t.wMonth = 5, t.wDay = 17, t.wHour = 12, t.wMinute = 30, t.wSecond = 15;
  return t;
}

// Every input here starts with the model type, which the target passes to SetType before it plays
// the steps. The type must suit the record, so the KW records are seeded with kModelKW.
void ServerRecords() {
  using namespace fuzz::recordstep;
  const SYSTEMTIME t = Noon();
  // One record, as the sequence of one step.
  auto seed = [](const char* name, uint8_t type, const Bytes& rec) {
    Seed("server_records", name, Prefixed({type}, Steps().Add(kRecord, rec).bytes));
  };
  seed("notice", kModelZN, svr::Notice(3));
  seed("server-info", kModelZN, svr::ServerInfo(1, kModelZN, 2, 1));
  seed("user-grade", kModelZN, svr::UserGrade(1, 1));
  seed("month-map", kModelZN, svr::MonthMap(0x00F0F00F));
  // Two blocks, to agree with the count 2 and the two bits set in 0x3 below. The builder gets only
  // a pointer, so the buffer must be as long as these arguments say.
  Bytes blocks(2 * svr::kDayMapBlock, 16);
  seed("day-map", kModelZN, svr::DayMap(99, 0x3, 2, blocks.data()));
  seed("search-opened", kModelZN, svr::SearchOpened(0, 99, 17));
  seed("search-status", kModelZN, svr::SearchStatus(99));
  Bytes minutes(svr::kMinutesPerDay, 4);
  seed("camera-day-map", kModelKW, svr::CameraDayMap(2, minutes.data()));
  seed("alarm-outputs", kModelZN, svr::AlarmOutputs(0x5));
  seed("ptz-info", kModelZN, svr::PtzInfo(5, 1, 2, 0x1F));
  seed("request-result", kModelZN, svr::RequestResult(1, 0));
  seed("apply-result", kModelZN, svr::ConfigApplyResult(0));
  seed("backup-info", kModelZN, svr::BackupInfo(t, t, 0));
  seed("backup-size", kModelZN, svr::BackupSize(4096, 0));
  seed("audio-reset", kModelZN, svr::AudioReset(1, 1));
  // AudioData takes no length, so the buffer has to hold the full kAudioGsmBytes.
  Bytes gsm(svr::kAudioGsmBytes, 0x55);
  seed("audio-data", kModelZN, svr::AudioData(1, true, gsm.data()));
  // Room for two descriptors, matching the frame count 2 given to both Mp4GopFirst and
  // Mp4LiveHeader.
  Bytes desc(2 * svr::kMp4DescSize, 0);
  seed("mp4-gop-first", kModelKW, svr::Mp4GopFirst(0, 2, 0, desc.data()));
  Bytes chunk(200, 0x11);
  seed("mp4-gop-next", kModelKW, svr::Mp4GopNext(0, chunk.data(), 200));
  seed("mp4-live-reply", kModelKW, svr::Mp4LiveReply(0, 1));
  seed("mp4-live-header", kModelKW, svr::Mp4LiveHeader(0, 2, 0, desc.data()));
  seed("mp4-live-data", kModelKW, svr::Mp4LiveData(0, chunk.data(), 200));
  seed("mp4-live-end", kModelKW, svr::Mp4LiveEnd(0));
  simfiles::FileSetOptions o;
  const auto files = simfiles::BuildFileSet(o);
  // At most three files are seeded, and fewer if the set is smaller. The record still carries the
  // size of the whole set as its count, so one such record is only part of a transfer.
  for (size_t i = 0; i < files.size() && i < 3; ++i)
    seed(("config-file-" + std::to_string(i)).c_str(), kModelZN,
         svr::ConfigFile(static_cast<uint8_t>(files.size()), static_cast<uint16_t>(i), files[i].bytes.data(),
                         static_cast<uint32_t>(files[i].bytes.size())));
  // The 7 is both the type the record is built for and the model byte of the seed below; change
  // them together.
  const auto troz = simfiles::BuildTrozRecord(7, 4);
  const Bytes trozData = simfiles::TrozMessageData(*troz);
  seed("config-troz", 7, svr::ConfigFile(1, 0, trozData.data(), static_cast<uint32_t>(trozData.size())));
  // This source also supplies the frames of the search sequence at the end, so a call added in
  // between can change the later seeds.
  framegen::FrameSource cam(1, 176, 144);
  seed("live-own", kModelZN, framegen::BuildLiveFrameRecord(1, t, cam.NextLiveFrame(framegen::FrameForm::Own, t)));
  seed("live-mjpeg", kModelZN,
       framegen::BuildLiveFrameRecord(1, t, cam.NextLiveFrame(framegen::FrameForm::MotionJpeg, t)));
  seed("search-own", kModelZN,
       framegen::BuildSearchFrameRecord(0, 99, 16, 1, 16, t, 0, cam.NextSearchFrame(framegen::FrameForm::Own, t)));

  // Sequences: the live sound of camera 1; an MPEG-4 search and live stream
  // of camera 0 with real groups.
  const Bytes tone = GsmSecond(1);
  // Guards the AudioData calls, which get a bare pointer: with the empty result of a failed
  // encoder they would read past the end. The sequence is then left out.
  if (tone.size() == svr::kAudioGsmBytes) {
    Steps sound;
    // The target computes the audio channel as 2 % 17 - 1 = 1, which is the camera of the reset
    // and of the packets that follow.
    sound.Add(kUser, {0, 2}).Add(kRecord, svr::AudioReset(1, 1));
    for (int i = 0; i < 3; ++i) sound.Add(kRecord, svr::AudioData(1, true, tone.data()));
    sound.Add(kRecord, svr::AudioData(1, false, tone.data()));
    Seed("server_records", "sequence-sound", Prefixed({kModelZN}, sound.bytes));
  }
  framegen::Mp4Camera mp4cam(0, 176, 144, 2);
  Steps search;
  // The layout byte 4 becomes 1 + 4 % 9 = 5, and flags 0 leave the link up and no upload running.
  // The user step {1, 1} starts the search with 2026, 1, 2, 10, 0, the date and hour of
  // kGroupSeconds; it has to come before the groups.
  search.Add(kWindows, {kDisplaySearch, 4, 0}).Add(kUser, {1, 1});
  for (int i = 0; i < 2; ++i) {
    // Consecutive groups lie one second apart, beginning at the start of the search.
    const framegen::Mp4Group g = mp4cam.Group(kGroupSeconds + i, -540, 5000, true);
    // The descriptors go first and the frame data second, both for channel 0; the count comes from
    // the group itself so that it agrees with the descriptors.
    search.Add(kRecord, svr::Mp4GopFirst(0, g.frameCount, 0, g.desc.data()))
        .Add(kRecord, svr::Mp4GopNext(0, g.data.data(), static_cast<uint32_t>(g.data.size())));
  }
  search.Add(kRecord, svr::Mp4Buffering(0));
  Seed("server_records", "sequence-mp4-search", Prefixed({kModelKW}, search.bytes));
  Steps live;
  // The user step {2, 0} starts live streaming of channel 0 before the server's reply for that
  // channel arrives.
  live.Add(kWindows, {kDisplayLive, 0, 0}).Add(kUser, {2, 0}).Add(kRecord, svr::Mp4LiveReply(0, 1));
  for (int i = 0; i < 2; ++i) {
    // Offset by ten seconds, so the times from this shared camera go on rising after the search
    // groups.
    const framegen::Mp4Group g = mp4cam.Group(kGroupSeconds + 10 + i, 0, 0, true);
    live.Add(kRecord, svr::Mp4LiveHeader(0, g.frameCount, 0, g.desc.data()))
        .Add(kRecord, svr::Mp4LiveData(0, g.data.data(), static_cast<uint32_t>(g.data.size())))
        .Add(kRecord, svr::Mp4LiveEnd(0));
  }
  // Each step runs the target's timer loop 1 + 31 % 32 = 32 times, the most one step can ask for,
  // so the two make 64 rounds in which the received groups can play.
  live.Add(kUser, {3, 31}).Add(kUser, {3, 31});
  Seed("server_records", "sequence-mp4-live", Prefixed({kModelKW}, live.bytes));
  Steps searchFrames;
  // The opening record and the frames after it carry the same 99, and the opening comes first.
  searchFrames.Add(kWindows, {kDisplaySearch, 4, 0}).Add(kRecord, svr::SearchOpened(0, 99, 17));
  for (int i = 0; i < 3; ++i)
    searchFrames.Add(kRecord, framegen::BuildSearchFrameRecord(0, 99, 16, 1, 16, t, 0,
                                                               cam.NextSearchFrame(framegen::FrameForm::Own, t)));
  Seed("server_records", "sequence-search", Prefixed({kModelZN}, searchFrames.bytes));
}

// These inputs have no head: the steps begin at the first byte. Both sequences use one camera,
// with the live groups 20 seconds after the first search group to keep the times rising.
void Mp4Groups() {
  using namespace fuzz::mp4step;
  framegen::Mp4Camera cam(1, 176, 144, 2);
  // Puts the channel and daylight bytes in front of the descriptors, the form in which the first
  // part of a group is passed; the data part gets only the channel.
  auto channelAnd = [](uint8_t channel, uint8_t daylight, const Bytes& b) { return Prefixed({channel, daylight}, b); };
  Steps search;
  search.Add(kSettings, {1, 1, 0x88, 0xFD, 0, kDisplaySearch}).Add(kSearchStart, {0x2, 0, 0, 4});
  for (int i = 0; i < 3; ++i) {
    const framegen::Mp4Group g = cam.Group(kGroupSeconds + i, -540, 7000, true);
    search.Add(kGopFirst, channelAnd(1, 0, g.desc)).Add(kGopNext, Prefixed({1}, g.data));
  }
  // The play steps come after all three groups, so there are pictures to play when they run.
  search.Add(kBuffering, {1}).Add(kPlay, {0, 0x2, 0}).Add(kPlay, {8, 0x2, 0}).Add(kPlay, {3, 0x2, 0});
  search.Add(kSound, {3, 0}).Add(kPlay, {4, 0x2, 0}).Add(kPlay, {7, 0, 0});
  Seed("mp4_groups", "search", search.bytes);

  Steps live;
  live.Add(kLiveStart, {1, 1, 1});
  for (int i = 0; i < 3; ++i) {
    const framegen::Mp4Group g = cam.Group(kGroupSeconds + 20 + i, 0, 0, true);
    live.Add(kLiveHeader, channelAnd(1, 0, g.desc)).Add(kLiveData, Prefixed({1}, g.data)).Add(kLiveEnd, {1, 1});
  }
  live.Add(kLiveTimer, {1, 1}).Add(kLiveTimer, {0, 40}).Add(kSound, {2, 0}).Add(kLiveEnd, {1, 0, 1});
  Seed("mp4_groups", "live", live.bytes);
}

void LiveAudio() {
  using namespace fuzz::audiostep;
  const Bytes tone = GsmSecond(2);
  // Without a full second of sound no seed is written, since both the records and the slice below
  // depend on its length.
  if (tone.size() != svr::kAudioGsmBytes) return;
  Steps s;
  s.Add(kSelect, {3});
  for (int i = 0; i < 4; ++i) s.Add(kRecord, svr::AudioData(2, i != 3, tone.data()));
  // The 650 bytes are ten of the 65-byte GSM blocks, a fifth of a second, which gives a packet
  // shorter than the full records before it.
  s.Add(kTake, {1, 3}).Add(kReset, {2, 0}).Add(kPacket, Prefixed({2, 1}, Bytes(tone.begin(), tone.begin() + 650)));
  s.Add(kTake, {0, 2}).Add(kClose, {});
  Seed("live_audio", "sound", s.bytes);
}

// All five seeds come from one stream and differ in the seven head bytes or in the length. Against
// "whole", "stopped" changes only the fifth byte, "disk-full" only the sixth, and "pieces" the
// first three and the last.
void BackupStreams() {
  using backuptest::Entry;
  const Bytes stream = backuptest::StreamBytes(
      {Entry{backuptest::Pattern(300, 1)}, Entry{{}, true}, Entry{backuptest::Pattern(5000, 9)}, Entry{{}, false}});
  Seed("backup_stream", "whole", Prefixed({0, 0, 0, 0, 0, 255, 0}, stream));
  Seed("backup_stream", "pieces", Prefixed({7, 200, 1, 0, 0, 255, 1}, stream));
  Seed("backup_stream", "stopped", Prefixed({0, 0, 0, 0, 3, 255, 0}, stream));
  Seed("backup_stream", "disk-full", Prefixed({0, 0, 0, 0, 0, 4, 0}, stream));
  // Ends in the middle of the data. The stream must hold at least 2000 bytes or the end iterator
  // would fall before the beginning; the 5000-byte entry is there to provide them.
  Seed("backup_stream", "cut", Prefixed({0, 0, 0, 0, 0, 255, 0}, Bytes(stream.begin(), stream.end() - 2000)));
}

void HolidayLists() {
  // The entries include dates that don't exist everywhere: 29 February 2024 falls in a leap year,
  // a yearly 29 February is missing from most years, and day 31 is missing from the shorter
  // months.
  HolidayList list;
  list.Add(HolidayEntry::Date(2026, 1, 1));
  list.Add(HolidayEntry::Date(2024, 2, 29));
  list.Add(HolidayEntry::Yearly(12, 25));
  list.Add(HolidayEntry::Yearly(2, 29));
  list.Add(HolidayEntry::Monthly(31));
  Seed("holiday_list", "list", Prefixed({3, 0x05}, list.ToBytes()));
  simfiles::FileSetOptions o;
  o.serverType = kModelKW;
  const auto files = simfiles::BuildFileSet(o);
  // The second file of the set is the one this target reads; the test covers a set with fewer
  // files.
  if (files.size() > 1) Seed("holiday_list", "demo", Prefixed({0, 0}, files[1].bytes));
}

void TrozRecords() {
  for (int type : {kModelTroz3, kModelTroz7, kModelTroz8}) {
    simfiles::TrozRecordOptions o;
    o.cameras = type == kModelTroz3 ? 16 : 9;
    // Only the kModelTroz8 record gets a camera with a resolution error, number 3; the others pass
    // -1.
    o.resolutionErrorCamera = type == kModelTroz8 ? 3 : -1;
    const auto record = simfiles::BuildTrozRecord(type, o);
    // The edits: a few bytes that change something on every page.
    const Bytes edits = {0x80, 0, 0, 200, 0, 0, 130, 0x81, 0x90, 0, 0xFF, 4, 'N', 'A', 'M', 'E'};
    // Must stay in step with the order in which the target lists its types; a type added to the
    // loop without a case here would fall through to 2.
    const uint8_t pick = type == kModelTroz3 ? 0 : type == kModelTroz7 ? 1 : 2;
    Seed("troz_record", "type-" + std::to_string(type),
         Concat({{pick, static_cast<uint8_t>(edits.size()), 0}, edits, record->Bytes()}));
  }
}

void ConfigFiles() {
  // The model types in the target's order.
  const int types[] = {kModelLX,  kModelZN, kModelOlderZN, kModelZN4,   kModelZN5,
                       kModelZN6, kModelKW, kModelTroz3,   kModelTroz7, kModelTroz8};
  // The index is written as the first input byte, so the array's order is part of the input form:
  // a type inserted in the middle would shift the picks behind it.
  for (uint8_t pick = 0; pick < sizeof types / sizeof types[0]; ++pick) {
    const int type = types[pick];
    Steps s;
    if (IsTrozModel(type)) {
      const auto record = simfiles::BuildTrozRecord(type, 6, 2);
      s.Add(fuzz::kConfigTrozRecord, Prefixed({0}, record->Bytes()));
    } else {
      simfiles::FileSetOptions o;
      o.serverType = type;
      o.cameras = 3;
      const auto files = simfiles::BuildFileSet(o);
      // The step kind is the file's index in the set, so leaving out 1 and 2 must not renumber the
      // rest: the kinds run 0, 3, 4 and on. The byte before the contents is 1 for kModelLX and 0
      // for the other types.
      for (size_t i = 0; i < files.size(); ++i)
        if (i != 1 && i != 2)
          s.Add(static_cast<uint8_t>(i), Prefixed({type == kModelLX ? uint8_t{1} : uint8_t{0}}, files[i].bytes));
    }
    Seed("config_files", "type-" + std::to_string(type), Prefixed({pick}, s.bytes));
  }
}

void ClientFiles() {
  const std::string path = (fs::path(g_root) / "ClientConfig.ini").string();
  ClientSettings c;
  c.wavePath = "C:\\Sounds\\alarm.wav";
  c.timerInterval = 250;
  c.liveScale = 1;
  c.liveQuality = 9;
  // One full path, one empty slot and one bare file name, so the seed covers three shapes of
  // entry.
  c.extAppPath = {"C:\\Tools\\one.exe", "", "Viewer.exe"};
  c.ipServerEnable = 1;
  c.ipServerAddress = "192.168.0.10";
  clientconfig::WriteDoBeep(path, c);
  clientconfig::WriteTimerInterval(path, c.timerInterval);
  clientconfig::WriteLiveScale(path, c.liveScale);
  clientconfig::WriteLiveQuality(path, c.liveQuality);
  clientconfig::WriteExtApps(path, c);
  clientconfig::WriteIpServer(path, c);
  // The head byte tells the target which file follows: 0 for the client's configuration, 1 for the
  // install file below.
  Seed("client_files", "client-config", Prefixed({0}, FileBytes(path)));
  fs::remove(path);
  const std::string install = (fs::path(g_root) / "Install.ini").string();
  plat::WriteProfileString("Install", "ProductCount", "3", install);
  const char* names[] = {"ZN 16", "KW 9", "LX 4"};
  // Runs as often as ProductCount says. For i = 2 it writes Product02=6 and Product02Name=KW 9;
  // the names array counts from 0, hence i - 1.
  for (int i = 1; i <= 3; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Product%02d", i);
    plat::WriteProfileString("Install", key, std::to_string(i * 3), install);
    plat::WriteProfileString("Install", std::string(key) + "Name", names[i - 1], install);
  }
  plat::WriteProfileString("General", "Privacy", "1", install);
  Seed("client_files", "install", Prefixed({1}, FileBytes(install)));
  fs::remove(install);
}

// The head byte chooses the decoder: 0 for a stream of frames, 1 for a query, 2 for a response.
void TransportFrames() {
  using namespace plat::dp::wire;
  const GUID app = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};
  ConnectBody c{app, "DVR CLIENT", Bytes{1, 2, 3}};
  AcceptBody a{app, Bytes{9, 8}};
  // Both temporaries live until the end of the statement, so the pointer is valid while Frame
  // runs, and the size fits because c is the same in both calls. The connect frame opens the
  // stream; accept, reject, data and keep-alive follow it.
  Bytes stream = Frame(kConnect, EncodeConnect(c).data(), EncodeConnect(c).size());
  const Bytes accept = EncodeAccept(a), reject = EncodeReject(0x80158410), data = svr::Notice(3);
  for (const Bytes& f : {Frame(kAccept, accept.data(), accept.size()), Frame(kReject, reject.data(), reject.size()),
                         Frame(kData, data.data(), data.size()), Frame(kKeepAlive, nullptr, 0)})
    stream.insert(stream.end(), f.begin(), f.end());
  Seed("transport_frames", "stream", Prefixed({0}, stream));
  EnumQuery q;
  q.queryId = 7;
  q.application = app;
  q.userData = {1, 2};
  Seed("transport_frames", "query", Prefixed({1}, EncodeQuery(q)));
  EnumResponse r;
  r.tcpPort = 6073;
  // The same id and application as in the query above, so the two belong together.
  r.queryId = 7;
  r.application = app;
  r.maxPlayers = 5;
  r.currentPlayers = 2;
  r.sessionName = "Demo DVR";
  Seed("transport_frames", "response", Prefixed({2}, EncodeResponse(r)));
}

void Ini() {
  plat::IniDocument doc;
  doc.Set("IPSERVER", "Enable", "1");
  doc.Set("IPSERVER", "Ipaddress", "127.0.0.1");
  doc.Set("S", "abcdef", "1");
  doc.Set("S", "xyz", "2");
  doc.Set("Search", "TimerInterval", "0x64");
  const std::string text = doc.Text();
  // The size goes into both of the first two head bytes, so it must fit in one byte; 255 is the
  // largest possible.
  for (uint8_t size : {8, 64, 255})
    Seed("ini", "document-" + std::to_string(size), Prefixed({size, size, 1}, Bytes(text.begin(), text.end())));
  const std::string path = (fs::path(g_root) / "struct.ini").string();
  const uint8_t value[6] = {1, 2, 3, 4, 5, 6};
  plat::WritePrivateProfileStruct("DO", "LinkedDO", value, sizeof value, path);
  Seed("ini", "struct", Prefixed({16, 0, 0}, FileBytes(path)));
  fs::remove(path);
  simfiles::FileSetOptions o;
  // The length test keeps size() - 4 from wrapping around and drops a bare ".ini"; for "a.ini" the
  // comparison starts at position 1.
  for (const auto& f : simfiles::BuildFileSet(o))
    if (f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".ini") == 0)
      Seed("ini", f.name, Prefixed({100, 2, 3}, f.bytes));
}

QImage Solid(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

SkinElement Element(uint32_t id, int kind, int l, int t, int r, int b, int extra, uint32_t link, uint32_t offset,
                    int hasBitmap) {
  SkinElement e;
  e.id = id, e.kind = kind, e.left = l, e.top = t, e.right = r, e.bottom = b;
  e.visible = 1, e.extra = extra, e.link = link, e.bitmapOffset = offset, e.hasBitmap = hasBitmap;
  return e;
}

void SkinFiles() {
  const Bytes first = EncodeSkinBitmap(Solid(12, 6, qRgb(40, 80, 120)));
  const Bytes second = EncodeSkinBitmap(Solid(5, 3, qRgb(200, 10, 10)));
  Bytes container = first;
  container.insert(container.end(), second.begin(), second.end());
  // The second bitmap starts where the first ends, so this offset holds only while the container
  // is joined in that order.
  const uint32_t secondAt = static_cast<uint32_t>(first.size());
  // Element 0 links to 100, then 101, then 102, whose link 0 ends the chain. The extra values 2, 2
  // and 1 of the points add up to the button's 5. Element 3 stands outside the chain and has no
  // bitmap.
  const std::vector<SkinElement> elements = {
      Element(0, SkinElement::kKindButton, 0, 0, 4, 6, 5, 100, 0, 1),
      Element(1, 0, 2, 2, 7, 5, 0, 0, secondAt, 1),
      Element(100, SkinElement::kKindPoint, 0, 0, 4, 0, 2, 101, 0, 0),
      Element(101, SkinElement::kKindPoint, 4, 3, 4, 6, 2, 102, 0, 0),
      Element(102, SkinElement::kKindPoint, 0, 6, 0, 0, 1, 0, 0, 0),
      Element(3, SkinElement::kKindPoint, 10, 10, 60, 30, 0, 0, 0, 0),
  };
  const Bytes index = BuildSkinIndex(elements);
  // The index length, low byte first: 300 bytes would give 0x2C, 0x01. The target finds the
  // container by skipping this many bytes, and two bytes limit the index to 65535.
  Bytes input = {static_cast<uint8_t>(index.size() & 0xFF), static_cast<uint8_t>(index.size() >> 8)};
  input.insert(input.end(), index.begin(), index.end());
  input.insert(input.end(), container.begin(), container.end());
  Seed("skin_files", "skin", input);
}

void AviClips() {
  // The frames share one size, as a video stream in an AVI file has a single frame format.
  Seed("avi_clips", "three-frames",
       EncodeAviClip({Solid(6, 4, qRgb(255, 0, 0)), Solid(6, 4, qRgb(0, 255, 0)), Solid(6, 4, qRgb(0, 0, 255))}, 80));
  Seed("avi_clips", "one-frame", EncodeAviClip({Solid(16, 9, qRgb(20, 30, 40))}, 100));
}

void FrameDecoders() {
  const SYSTEMTIME t = Noon();
  struct Form {
    const char* name;
    framegen::FrameForm form;
    bool tiled;
  } forms[] = {
      {"own", framegen::FrameForm::Own, false},
      {"own-tiled", framegen::FrameForm::Own, true},
      {"mjpeg", framegen::FrameForm::MotionJpeg, false},
      {"mjpeg-tiled", framegen::FrameForm::MotionJpeg, true},
      {"packed", framegen::FrameForm::PackedField, false},
      {"mp42", framegen::FrameForm::Mp42, false},
      {"divx", framegen::FrameForm::Divx, false},
  };
  for (const Form& f : forms) {
    framegen::FrameSource::Options o;
    o.tiled = f.tiled;
    o.intraInterval = 2;
    // Packed fields are made at 320 by 240, the other forms at 176 by 144.
    const int w = f.form == framegen::FrameForm::PackedField ? 320 : 176;
    const int h = f.form == framegen::FrameForm::PackedField ? 240 : 144;
    framegen::FrameSource cam(2, w, h, o);
    const framegen::FramePayload live = cam.NextLiveFrame(f.form, t);
    // The first head byte is the camera shifted left, with the lowest bit telling live from
    // search: camera 2 gives 4 here and 5 below. Search inputs also carry the size, low byte
    // first, so a width of 320 becomes 0x40, 0x01.
    Seed("frame_decoders", std::string("live-") + f.name, Prefixed({2 << 1, live.streamType}, live.data));
    for (int i = 0; i < 2; ++i) {
      const framegen::FramePayload s = cam.NextSearchFrame(f.form, t);
      Seed("frame_decoders", std::string("search-") + f.name + "-" + std::to_string(i),
           Prefixed(
               {(2 << 1) | 1, s.streamType, static_cast<uint8_t>(s.width & 0xFF), static_cast<uint8_t>(s.width >> 8),
                static_cast<uint8_t>(s.height & 0xFF), static_cast<uint8_t>(s.height >> 8), 16},
               s.data));
    }
  }
}

void Jpeg() {
  const std::string path = (fs::path(g_root) / "snapshot.jpg").string();
  CImageBuf image;
  image.Alloc("snapshot", 48, 32, 24);
  // Walks bytes, not pixels: 48 pixels of 24 bits are 144 bytes a row. The pattern wraps at 256,
  // so x = 40 in row 0 gives 280 & 0xFF = 24.
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width() * 3; ++x) image.Row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
  for (uint8_t mark : {0, 1}) {
    CJpegFile jpeg;
    jpeg.AttachImage(&image);
    // Zero means success; otherwise no seed is made. Both rounds use the same path, so the file is
    // read before the next round writes it. The 0x5A given to Write is repeated in the head for
    // the target.
    if (jpeg.Write(path, mark, 90, 0x5A) == 0)
      Seed("jpeg", mark ? "marked" : "plain", Prefixed({mark, 0x5A}, FileBytes(path)));
    jpeg.DetachImage();
  }
  fs::remove(path);
  framegen::Picture pic = framegen::DrawTestPicture(1, 64, 48, Noon(), 3);
  // Sampling factors of 2 and 2 halve the colour in both directions, which is the 4:2:0 of the
  // name.
  Seed("jpeg", "camera-4-2-0", Prefixed({1, 0}, framegen::EncodeJpeg(pic, 75, 2, 2)));
}

void AddressBooks() {
  const std::string ip = (fs::path(g_root) / "ipserver.lst").string();
  CIpServerBook book;
  IpServerEntry e;
  e.name = "Front door";
  e.octet[0] = 127, e.octet[3] = 1;
  e.port = 6073;
  book.Append(e);
  e.name = "Yard\rgate";
  // Only the first octet and the port change; the last octet keeps its 1 from the first entry. The
  // name above has a carriage return inside, and the port is 0.
  e.octet[0] = 10, e.port = 0;
  book.Append(e);
  book.Write(ip);
  Seed("address_books", "ip", Prefixed({0}, FileBytes(ip)));
  fs::remove(ip);
  const std::string phone = (fs::path(g_root) / "phoneserver.lst").string();
  CPhoneServerBook phones;
  phones.Append({"Office", "0301234567"});
  phones.Append({"Blank inside", "030 999"});
  phones.Write(phone);
  Seed("address_books", "phone", Prefixed({1}, FileBytes(phone)));
  fs::remove(phone);
}

// A probe, a status, two entries numbered 0 and 1 of 2, and a closing status, joined without gaps.
// Both seeds hold the same stream; only the four head bytes differ.
void DirectoryStream() {
  Bytes stream = ipserver::BuildProbe();
  for (const Bytes& r :
       {ipserver::BuildStatus(ipserver::kStatusA, 1), ipserver::BuildEntry(0, 2, "North", "10.0.0.1", ""),
        ipserver::BuildEntry(1, 2, "South", "10.0.0.2", "x"), ipserver::BuildStatus(ipserver::kStatusB, 2)})
    stream.insert(stream.end(), r.begin(), r.end());
  Seed("directory_stream", "whole", Prefixed({0, 0, 0, 0}, stream));
  Seed("directory_stream", "pieces", Prefixed({3, 60, 1, 200}, stream));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  g_root = argv[1];
  // The root must exist before the builders run, because some write their temporary files straight
  // into it and not through Seed.
  fs::create_directories(g_root);
  ServerRecords();
  TransportFrames();
  Ini();
  SkinFiles();
  AviClips();
  FrameDecoders();
  Jpeg();
  AddressBooks();
  DirectoryStream();
  Mp4Groups();
  LiveAudio();
  BackupStreams();
  HolidayLists();
  TrozRecords();
  ConfigFiles();
  ClientFiles();
  return 0;
}
