/*
 * Reads and writes the client settings as INI values, with the same cleaning in both directions.
 * Read starts from the defaults in ClientSettings, overlays what the file holds and passes the
 * whole through Clamped. The writers clamp each value again themselves, so a caller may hand over
 * raw dialog input. They report failure through their result and still attempt the remaining keys.
 */
#include "ui/frame/ClientConfig.h"

#include <algorithm>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"

namespace clientconfig {
namespace {

constexpr const char* kBeep = "DOBeep";
constexpr const char* kSearch = "Search";
constexpr const char* kExtApp = "EXTApp";

int Flag(int v) { return v != 0 ? 1 : 0; }

// A text as one INI value: no control characters, at most max characters
// (never cutting a UTF-8 sequence).
std::string CleanText(const std::string& s, size_t max) {
  std::string out;
  // A line break inside a value would end its INI line and turn the rest into another entry. The
  // unsigned cast keeps UTF-8 bytes from 0x80 up, which would be negative where char is signed.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  size_t chars = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // Continuation bytes are not counted, so the cut falls only where a character begins. With max
    // 2, "aéb" is four bytes and is cut before the b, which leaves the three bytes of "aé".
    if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
    if (chars++ == max) return out.substr(0, i);
  }
  return out;
}

int ReadInt(const char* section, const char* key, int def, const std::string& file) {
  const std::string raw = plat::ReadProfileString(section, key, "", file);
  // A key that is present but has no value counts as missing and gives the default.
  if (raw.empty()) return def;
  const long v = plat::ParseProfileInt(raw);
  // Limits the number before it is narrowed to int. A parsed 5000000000 becomes 1000000000, where
  // a plain cast would typically wrap to 705032704; the range of the particular setting is applied
  // later in Clamped.
  return static_cast<int>(std::clamp<long>(v, -1000000000L, 1000000000L));
}

std::string ReadText(const char* section, const char* key, const std::string& def, const std::string& file) {
  char buf[500];
  plat::GetPrivateProfileString(section, key, def.c_str(), buf, sizeof buf, file);
  return buf;
}

bool WriteInt(const char* section, const char* key, int v, const std::string& file) {
  return plat::WriteProfileInt(section, key, v, file);
}

// Array index k counts from 0 and the keys from 1, so k = 2 with "ExtAppName" gives "ExtAppName3".
std::string NameKey(const char* base, int k) { return std::string(base) + std::to_string(k + 1); }

}  // namespace

std::string PathIn(const std::string& folder) { return plat::JoinPath(folder, kFileName); }

int ClampInterval(int ms) { return std::clamp(ms, kMinInterval, kMaxInterval); }
// The floor differs from ClampInterval: 50 stays 50 there but becomes 100 here. The file keeps the
// wider range, since WriteTimerInterval uses the other function.
int ClampTypedInterval(int ms) { return std::clamp(ms, kMinTypedInterval, kMaxInterval); }
int ClampLiveScale(int scale) { return std::clamp(scale, 0, kMaxLiveScale); }
int ClampLiveQuality(int quality) { return std::clamp(quality, kMinLiveQuality, kMaxLiveQuality); }
int ClampPort(int port) { return std::clamp(port, kMinPort, kMaxPort); }

// Works on its own copy, so the caller's settings stay untouched. Any non-zero flag, negative ones
// included, becomes 1.
ClientSettings Clamped(ClientSettings s) {
  s.doBeepEnable = Flag(s.doBeepEnable);
  s.doBeepMotion = Flag(s.doBeepMotion);
  s.wavePath = CleanText(s.wavePath, kMaxText);
  s.timerInterval = ClampInterval(s.timerInterval);
  s.liveScale = ClampLiveScale(s.liveScale);
  s.liveQuality = ClampLiveQuality(s.liveQuality);
  for (int k = 0; k < 3; ++k) {
    s.extAppName[k] = CleanText(s.extAppName[k], kMaxText);
    s.extAppPath[k] = CleanText(s.extAppPath[k], kMaxText);
  }
  s.ipServerEnable = Flag(s.ipServerEnable);
  s.ipServerAddress = CleanText(s.ipServerAddress, kMaxAddress);
  s.ipServerPort = ClampPort(s.ipServerPort);
  return s;
}

ClientSettings Read(const std::string& file, const Defaults& defaults) {
  // The member initialisers supply the fixed defaults, which is why most reads pass the field
  // itself as the fallback.
  ClientSettings s;
  s.doBeepEnable = ReadInt(kBeep, "Enable", s.doBeepEnable, file);
  s.doBeepMotion = ReadInt(kBeep, "Motion", s.doBeepMotion, file);
  s.wavePath = ReadText(kBeep, "WavePath", "", file);
  s.timerInterval = ReadInt(kSearch, "TimerInterval", s.timerInterval, file);
  s.liveScale = ReadInt(kSearch, "LiveScale", s.liveScale, file);
  s.liveQuality = ReadInt(kSearch, "LiveQuality", s.liveQuality, file);
  for (int k = 0; k < 3; ++k) {
    s.extAppName[k] = ReadText(kExtApp, NameKey("ExtAppName", k).c_str(), s.extAppName[k], file);
    // Only the third program has a fallback path, taken from the caller; the first two stay empty
    // when their key is missing.
    s.extAppPath[k] = ReadText(kExtApp, NameKey("ExtAppPath", k).c_str(), k == 2 ? defaults.viewerPath : "", file);
  }
  s.ipServerEnable = ReadInt(IpServerKeys::kSection, IpServerKeys::kEnable, s.ipServerEnable, file);
  s.ipServerAddress = ReadText(IpServerKeys::kSection, IpServerKeys::kAddress, defaults.ipServerAddress, file);
  s.ipServerPort = ReadInt(IpServerKeys::kSection, IpServerKeys::kPort, s.ipServerPort, file);
  // Values edited by hand are corrected here: an interval of 5 in the file comes back as 30, and a
  // port of 70000 as 65535.
  return Clamped(s);
}

bool WriteDoBeep(const std::string& file, const ClientSettings& s) {
  bool ok = WriteInt(kBeep, "Enable", Flag(s.doBeepEnable), file);
  // The write stands left of && so that it runs even after an earlier failure; swapping the
  // operands would skip it. The other writers with several keys use the same order.
  ok = WriteInt(kBeep, "Motion", Flag(s.doBeepMotion), file) && ok;
  return plat::WriteProfileString(kBeep, "WavePath", CleanText(s.wavePath, kMaxText), file) && ok;
}

bool WriteTimerInterval(const std::string& file, int ms) {
  return WriteInt(kSearch, "TimerInterval", ClampInterval(ms), file);
}

bool WriteLiveScale(const std::string& file, int scale) {
  return WriteInt(kSearch, "LiveScale", ClampLiveScale(scale), file);
}

bool WriteLiveQuality(const std::string& file, int quality) {
  return WriteInt(kSearch, "LiveQuality", ClampLiveQuality(quality), file);
}

bool WriteExtApps(const std::string& file, const ClientSettings& s) {
  // One failed write makes the result false, but all six keys are still attempted.
  bool ok = true;
  for (int k = 0; k < 3; ++k) {
    ok = plat::WriteProfileString(kExtApp, NameKey("ExtAppName", k), CleanText(s.extAppName[k], kMaxText), file) && ok;
    ok = plat::WriteProfileString(kExtApp, NameKey("ExtAppPath", k), CleanText(s.extAppPath[k], kMaxText), file) && ok;
  }
  return ok;
}

bool WriteIpServer(const std::string& file, const ClientSettings& s) {
  bool ok = WriteInt(IpServerKeys::kSection, IpServerKeys::kEnable, Flag(s.ipServerEnable), file);
  ok = plat::WriteProfileString(IpServerKeys::kSection, IpServerKeys::kAddress,
                                CleanText(s.ipServerAddress, kMaxAddress), file) &&
       ok;
  return WriteInt(IpServerKeys::kSection, IpServerKeys::kPort, ClampPort(s.ipServerPort), file) && ok;
}

}  // namespace clientconfig
