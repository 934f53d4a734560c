#include "ui/kit/Language.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <mutex>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "ui/kit/MessageTexts.h"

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
  return ReadLangText(plat::JoinPath(plat::WindowsFolder(), "znclang.ini"), section, key, "");
}

namespace {

// The windows read hundreds of texts while they are built: the language file
// is read each time as the profile functions do, but parsed again only when
// its bytes differ from the last ones parsed.
struct LanguageCache {
  std::mutex mutex;
  std::string path;
  std::string text;
  plat::IniDocument doc;
};

// The whole file; false when it is missing or cannot be read.
bool ReadWhole(const std::string& path, std::string* text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  text->clear();
  char buf[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string ReadLangText(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& def) {
  // A message never shows empty: without a text of the caller's, our English
  // text stands in for a key the file lacks or leaves empty.
  const bool message = kit::IsMessageSection(section);
  const std::string fallback = def.empty() && message ? kit::EnglishMessage(key) : def;
  if (file.empty()) return fallback;
  static LanguageCache cache;
  const std::string path = plat::ProfilePath(file);
  std::string value;
  bool found = false;
  {
    std::string text;
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (ReadWhole(path, &text)) {
      if (path != cache.path || text != cache.text) {
        cache.doc = plat::IniDocument::Parse(text);
        cache.path = path;
        cache.text = std::move(text);
      }
      found = cache.doc.Get(section, key, &value);
    }
  }
  if (!found) {
    // As the profile functions give a missing key: the default (a C string)
    // without its trailing blanks.
    value = fallback.substr(0, fallback.find('\0'));
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  // What a 500-character buffer would hold.
  const size_t end = value.find('\0');
  if (end != std::string::npos) value.resize(end);
  if (value.size() > 499) value.resize(499);
  if (message && value.empty()) return fallback;
  return value;
}

std::string GetProgramFolder() { return plat::ProgramFolder(); }

DWORD GetVendorCode() {
  DWORD value = 0;
  if (!plat::Registry::ReadDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", &value)) return 0;
  return value;
}
