#include "ui/kit/Language.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"

int LanguageIndexFromLocaleId(const std::string& id) {
  std::string s = id;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s == "0412") return kLangKorean;
  if (s == "0404" || s == "0804" || s == "0c04" || s == "1004") return kLangChinese;
  if (s == "0411") return kLangJapanese;
  if (s == "0816" || s == "0416") return kLangPortuguese;
  return kLangOther;
}

int GetLanguageIndex() { return LanguageIndexFromLocaleId(GetLocaleId()); }

std::string GetLangString(std::string section, std::string key) {
  char buf[500];
  plat::GetPrivateProfileString(section.c_str(), key.c_str(), "", buf, sizeof buf,
                                plat::JoinPath(plat::WindowsFolder(), "znclang.ini"));
  return buf;
}

namespace {

// The windows read hundreds of texts while they are built: the language file
// last read stays parsed, and is read again when another file is asked for
// or the file is replaced or changed (its identity, size or time).
struct LanguageCache {
  std::mutex mutex;
  std::string path;
  struct stat st {};
  bool valid = false;
  plat::IniDocument doc;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

std::string ReadLangText(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& def) {
  static LanguageCache cache;
  const std::string path = plat::ProfilePath(file);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    char buf[500];
    plat::GetPrivateProfileString(section.c_str(), key.c_str(), def.c_str(), buf, sizeof buf, file);
    return buf;
  }
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (!cache.valid || cache.path != path || !SameFile(cache.st, st)) {
    cache.valid = plat::IniDocument::LoadFile(path, &cache.doc);
    cache.path = path;
    cache.st = st;
  }
  std::string value;
  if (!cache.valid || !cache.doc.Get(section, key, &value)) {
    // As the profile functions give a missing key: the default without its trailing blanks.
    value = def;
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  // What a 500-character buffer would hold.
  const size_t end = value.find('\0');
  if (end != std::string::npos) value.resize(end);
  if (value.size() > 499) value.resize(499);
  return value;
}

std::string GetProgramFolder() { return plat::ProgramFolder(); }

DWORD GetVendorCode() {
  DWORD value = 0;
  if (!plat::Registry::ReadDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", &value)) return 0;
  return value;
}
