// Profile (INI) files: the document parser and its edits in memory, and the
// Windows-style functions on a file, with buffers exactly as large as their
// size says so that a byte written past one is caught. Each of those
// functions reads the whole file again, as Windows does, so every kind of
// call runs once per input, on a section and a key the input picks.
//
// Checks: a document read and written unchanged gives the same bytes; a value
// or structure written reads back as written, in memory and through the file;
// every list and string fits its buffer with its closing zero.
//
// Input: buffer size (0 to 255), section pick, key pick, then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/PrivateProfile.h"

namespace {

// A name no document line can make other than by holding it.
std::string CleanName(uint8_t pick) { return "Fz" + std::to_string(pick % 7); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const DWORD bufSize = in.Byte();
  const uint8_t sectionPick = in.Byte(), keyPick = in.Byte();
  const std::string text(reinterpret_cast<const char*>(in.Rest()), in.RestSize());

  // In memory.
  plat::IniDocument doc = plat::IniDocument::Parse(text);
  FUZZ_CHECK(doc.Text() == text);
  const std::vector<std::string> sections = doc.SectionNames();
  // The section and key asked: one of the file's, or (high bit) a clean name.
  std::string section = CleanName(sectionPick), key = CleanName(keyPick);
  if (!(sectionPick & 0x80) && !sections.empty()) section = sections[sectionPick % sections.size()];
  const auto entries = doc.Entries(section);
  if (!(keyPick & 0x80) && !entries.empty()) key = entries[keyPick % entries.size()].first;
  doc.SectionLines(section);
  std::string value;
  doc.Get(section, key, &value);
  const std::string written = "v" + std::to_string(sectionPick ^ keyPick);
  doc.Set(section, key, written);
  FUZZ_CHECK(doc.Get(section, key, &value) && value == written);
  FUZZ_CHECK(plat::IniDocument::Parse(doc.Text()).Get(section, key, &value) && value == written);

  // Through the file.
  const std::string path = fuzz::ScratchFile("profile.ini", in.Rest(), in.RestSize());
  std::unique_ptr<char[]> buf(new char[bufSize ? bufSize : 1]);
  auto listFits = [&](DWORD n) { FUZZ_CHECK(bufSize < 2 ? n == 0 : n <= bufSize - 2 && buf[n] == '\0'); };
  auto stringFits = [&](DWORD n) { FUZZ_CHECK(bufSize == 0 ? n == 0 : n < bufSize && buf[n] == '\0'); };
  listFits(plat::GetPrivateProfileSectionNames(buf.get(), bufSize, path));
  listFits(plat::GetPrivateProfileSection(section.c_str(), buf.get(), bufSize, path));
  listFits(plat::GetPrivateProfileString(section.c_str(), nullptr, "", buf.get(), bufSize, path));
  stringFits(plat::GetPrivateProfileString(section.c_str(), key.c_str(), "default", buf.get(), bufSize, path));
  plat::GetPrivateProfileInt(section.c_str(), key.c_str(), 7, path);
  plat::GetPrivateProfileStruct(section.c_str(), key.c_str(), buf.get(), bufSize, path);

  // A structure of the input's first bytes, and a plain value, written and read back.
  const UINT structSize = static_cast<UINT>(std::min<size_t>(in.RestSize(), bufSize % 33));
  if (plat::WritePrivateProfileStruct(section.c_str(), key.c_str(), in.Rest(), structSize, path)) {
    std::vector<uint8_t> back(structSize + 1);
    FUZZ_CHECK(plat::GetPrivateProfileStruct(section.c_str(), key.c_str(), back.data(), structSize, path));
    FUZZ_CHECK(std::equal(back.begin(), back.begin() + structSize, in.Rest()));
  }
  plat::ProfileBatch batch;
  batch.GetString(section, key, "", path);
  batch.GetInt(section, key, 0, path);
  batch.HasKey(section, key, path);
  if (batch.WriteString(section, key, written, path) && batch.Commit())
    FUZZ_CHECK(plat::ReadProfileString(section, key, "", path) == written);
  return 0;
}
