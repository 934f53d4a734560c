// The configuration files a server sends, of every model family, read the
// way the client reads them after a login (LoadServerConfig):
// the main file and the camera files of the family's set, or the TROZ
// record. The files lie in a folder in memory.
//
// Profile structures carry a checksum that a mutation almost always breaks,
// and a broken one reads as missing: a file whose flag asks for it gets every
// value that looks like a structure (an even number of at least four hex
// digits) its checksum recomputed, so that the structures' contents are read.
//
// Checks: the counts read stay in their ranges and every camera keeps a
// picture size.
//
// Input: the model type, then steps: the kind is the file's index in the set
// (19 and above: the TROZ record); the bytes are a flag byte (bit 0: fix the
// checksums) and the file.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/StepKinds.h"
#include "platform/Paths.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/TrozConfigRecord.h"
#include "session/ConfigLoaders.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Every "key=HEX..." value of at least one byte and its checksum gets the
// checksum of its bytes.
std::string FixChecksums(std::string text) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t line = 0;
  while (line < text.size()) {
    size_t end = text.find_first_of("\r\n", line);
    if (end == std::string::npos) end = text.size();
    const size_t eq = text.find('=', line);
    if (eq < end) {
      size_t b = eq + 1, e = end;
      while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
      while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
      bool hex = e - b >= 4 && (e - b) % 2 == 0;
      for (size_t i = b; hex && i < e; ++i) hex = HexDigit(text[i]) >= 0;
      if (hex) {
        uint8_t sum = 0;
        for (size_t i = b; i + 2 < e; i += 2)
          sum = static_cast<uint8_t>(sum + HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
        text[e - 2] = kHex[sum >> 4];
        text[e - 1] = kHex[sum & 15];
      }
    }
    line = end + 1;
  }
  return text;
}

void WriteFile(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    // The Motion JPEG codec's settings are looked up in a registry of our own.
    setenv("DVR_REGISTRY_FILE", (fuzz::TempRoot() + "/dvrfuzz-" + std::to_string(getpid()) + "-registry").c_str(), 1);
    return true;
  }();
  (void)once;
  static const int kTypes[] = {kModelLX,  kModelZN, kModelOlderZN, kModelZN4,   kModelZN5,
                               kModelZN6, kModelKW, kModelTroz3,   kModelTroz7, kModelTroz8};
  fuzz::Input in(data, size);
  const int type = kTypes[in.Byte() % (sizeof kTypes / sizeof kTypes[0])];
  const ConfigFileSet* set = FileSetForServerType(type);
  const std::string folder = fuzz::ScratchFolder("config");
  std::unique_ptr<TROZConfigRecord> troz;

  fuzz::Step step;
  while (fuzz::NextStep(in, &step)) {
    fuzz::Input s = step.Bytes();
    const bool fix = s.Byte() & 1;
    std::string text(reinterpret_cast<const char*>(s.Rest()), s.RestSize());
    const int index = step.kind;
    if (index >= fuzz::kConfigTrozRecord) {
      std::vector<uint8_t> bytes(s.Rest(), s.Rest() + s.RestSize());
      bytes.resize(std::max(bytes.size(), TROZConfigRecord::SizeForType(type)), 0);
      troz = TROZConfigRecord::FromBytes(type, bytes.data(), bytes.size());
      continue;
    }
    if (!set || index == 1 || index == 2) continue;  // the holiday list and passwords are read elsewhere
    WriteFile(plat::JoinPath(folder, (*set)[index]), fix ? FixChecksums(text) : text);
  }

  const std::shared_ptr<const CServerInfo> info = LoadServerConfig(CServerInfo(), type, folder, troz.get());
  FUZZ_CHECK(info && info->Loaded());
  FUZZ_CHECK(info->CameraCount() >= 0 && info->CameraCount() <= CServerInfo::kCameras);
  FUZZ_CHECK(info->UserCount() >= 0 && info->UserCount() <= CServerInfo::kMaxUsers);
  for (int c = 0; c < CServerInfo::kCameras; ++c)
    FUZZ_CHECK(info->Camera(c).Width() > 0 && info->Camera(c).Height() > 0);
  return 0;
}
