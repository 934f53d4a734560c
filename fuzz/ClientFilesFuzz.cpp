// The client's own settings file ClientConfig.ini, read at start-up and
// written back by the settings dialog, and setupaid's Install.ini.
//
// Checks: ClientConfig.ini's values come back in their ranges, and the
// dialog's writes of what was read read back as the same settings (a text
// loses blanks around it and matching quotes on the way, as the profile
// functions' values do);
// Install.ini gives one to nine models.
//
// Input: which file (bit 0: Install.ini), then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "setup/setupaid/SetupaidTables.h"
#include "ui/frame/ClientConfig.h"

namespace {

bool Quoted(const std::string& t) { return t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0]; }

// Blanks around a value are not kept by the profile functions (the reader
// takes out control characters, which can leave a blank at an end).
std::string Trimmed(const std::string& t) {
  const size_t b = t.find_first_not_of(" \t"), e = t.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
}

void SameText(const std::string& a, const std::string& b) { FUZZ_CHECK(Trimmed(a) == b || Quoted(Trimmed(a))); }

void Same(const ClientSettings& a, const ClientSettings& b) {
  FUZZ_CHECK(a.doBeepEnable == b.doBeepEnable && a.doBeepMotion == b.doBeepMotion);
  FUZZ_CHECK(a.timerInterval == b.timerInterval && a.liveScale == b.liveScale && a.liveQuality == b.liveQuality);
  FUZZ_CHECK(a.ipServerEnable == b.ipServerEnable && a.ipServerPort == b.ipServerPort);
  SameText(a.wavePath, b.wavePath);
  SameText(a.ipServerAddress, b.ipServerAddress);
  for (int k = 0; k < 3; ++k) {
    SameText(a.extAppName[k], b.extAppName[k]);
    SameText(a.extAppPath[k], b.extAppPath[k]);
  }
}

void InRange(const ClientSettings& s) {
  using namespace clientconfig;
  FUZZ_CHECK(s.doBeepEnable == 0 || s.doBeepEnable == 1);
  FUZZ_CHECK(s.doBeepMotion == 0 || s.doBeepMotion == 1);
  FUZZ_CHECK(s.ipServerEnable == 0 || s.ipServerEnable == 1);
  FUZZ_CHECK(s.timerInterval >= kMinInterval && s.timerInterval <= kMaxInterval);
  FUZZ_CHECK(s.liveScale >= 0 && s.liveScale <= kMaxLiveScale);
  FUZZ_CHECK(s.liveQuality >= kMinLiveQuality && s.liveQuality <= kMaxLiveQuality);
  FUZZ_CHECK(s.ipServerPort >= kMinPort && s.ipServerPort <= kMaxPort);
  FUZZ_CHECK(s.ipServerAddress.find_first_of("\r\n") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const bool install = in.Byte() & 1;
  if (install) {
    const std::string path = fuzz::ScratchFile("Install.ini", in.Rest(), in.RestSize());
    const setup::ModelChoice choice = setup::ReadModelChoice(path);
    FUZZ_CHECK(!choice.entries.empty() && choice.entries.size() <= 9);
    return 0;
  }
  const std::string path = fuzz::ScratchFile("ClientConfig.ini", in.Rest(), in.RestSize());
  const clientconfig::Defaults defaults{"Viewer.exe", "10.0.0.1"};
  const ClientSettings read = clientconfig::Read(path, defaults);
  InRange(read);
  clientconfig::WriteDoBeep(path, read);
  clientconfig::WriteTimerInterval(path, read.timerInterval);
  clientconfig::WriteLiveScale(path, read.liveScale);
  clientconfig::WriteLiveQuality(path, read.liveQuality);
  clientconfig::WriteExtApps(path, read);
  clientconfig::WriteIpServer(path, read);
  Same(read, clientconfig::Read(path, defaults));
  return 0;
}
