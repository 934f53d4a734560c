#include "ui/kit/Language.h"

#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"

namespace {

std::mutex g_mu;
std::string g_localeOverride;

// Language id of a Qt locale, for the languages the program distinguishes
// and a few neighbours; the rest map to their primary language id.
unsigned LocaleIdOf(const QLocale& loc) {
  switch (loc.language()) {
    case QLocale::Korean:
      return 0x0412;
    case QLocale::Japanese:
      return 0x0411;
    case QLocale::Chinese:
      switch (loc.territory()) {
        case QLocale::Taiwan:
          return 0x0404;
        case QLocale::HongKong:
          return 0x0C04;
        case QLocale::Singapore:
          return 0x1004;
        case QLocale::Macau:
          return 0x1404;
        default:
          return 0x0804;
      }
    case QLocale::Portuguese:
      return loc.territory() == QLocale::Brazil ? 0x0416 : 0x0816;
    case QLocale::Italian:
      return loc.territory() == QLocale::Switzerland ? 0x0810 : 0x0410;
    case QLocale::German:
      return 0x0407;
    case QLocale::French:
      return 0x040C;
    case QLocale::Spanish:
      return 0x0C0A;
    case QLocale::English:
      return loc.territory() == QLocale::UnitedKingdom ? 0x0809 : 0x0409;
    default:
      return 0x0409;
  }
}

}  // namespace

std::string GetLocaleId() {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_localeOverride.empty()) return g_localeOverride;
  }
  char buf[8];
  snprintf(buf, sizeof buf, "%04x", LocaleIdOf(QLocale::system()));
  return buf;
}

void SetLocaleIdOverride(const std::string& id) {
  std::string lower = id;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::lock_guard<std::mutex> lock(g_mu);
  g_localeOverride = lower;
}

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

std::string ReadLangText(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& def) {
  char buf[500];
  plat::GetPrivateProfileString(section.c_str(), key.c_str(), def.c_str(), buf, sizeof buf, file);
  return buf;
}

std::string GetProgramFolder() { return plat::ProgramFolder(); }

DWORD GetVendorCode() {
  DWORD value = 0;
  if (!plat::Registry::ReadDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", &value)) return 0;
  return value;
}
