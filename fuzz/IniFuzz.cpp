// Profile (INI) files: the document parser, and the Windows-style readers on
// a file with buffers of every size, each buffer exactly as large as its
// size says so that a byte written past it is caught.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const DWORD bufSize = in.Byte();  // 0 to 255
  const std::string text(reinterpret_cast<const char*>(in.Rest()), in.RestSize());

  plat::IniDocument doc = plat::IniDocument::Parse(text);
  for (const std::string& section : doc.SectionNames()) {
    for (const auto& [key, value] : doc.Entries(section)) {
      std::string v;
      doc.Get(section, key, &v);
    }
    doc.SectionLines(section);
  }
  doc.Text();

  const std::string path = fuzz::ScratchFile("profile.ini", in.Rest(), in.RestSize());
  std::unique_ptr<char[]> buf(new char[bufSize ? bufSize : 1]);
  plat::GetPrivateProfileSectionNames(buf.get(), bufSize, path);
  // A few sections and keys: every call reads the file again.
  int sections = 0;
  for (const std::string& section : doc.SectionNames()) {
    if (++sections > 4) break;
    plat::GetPrivateProfileString(section.c_str(), nullptr, "", buf.get(), bufSize, path);
    plat::GetPrivateProfileSection(section.c_str(), buf.get(), bufSize, path);
    int keys = 0;
    for (const auto& [key, value] : doc.Entries(section)) {
      if (++keys > 4) break;
      plat::GetPrivateProfileString(section.c_str(), key.c_str(), "default", buf.get(), bufSize, path);
      plat::GetPrivateProfileInt(section.c_str(), key.c_str(), 7, path);
      plat::GetPrivateProfileStruct(section.c_str(), key.c_str(), buf.get(), bufSize, path);
    }
  }
  return 0;
}
