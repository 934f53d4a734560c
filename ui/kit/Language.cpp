#include "ui/kit/Language.h"

#include <algorithm>
#include <cctype>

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

std::string ReadLangText(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& def) {
  // A message never shows empty: without a text of the caller's, our English
  // text stands in for a key the file lacks or leaves empty.
  const bool message = kit::IsMessageSection(section);
  const std::string fallback = def.empty() && message ? kit::EnglishMessage(key) : def;
  if (file.empty()) return fallback;
  char buf[500];
  plat::GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), buf, sizeof buf, file);
  if (message && buf[0] == 0) return fallback;
  return buf;
}

std::string GetProgramFolder() { return plat::ProgramFolder(); }

DWORD GetVendorCode() {
  DWORD value = 0;
  if (!plat::Registry::ReadDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", &value)) return 0;
  return value;
}
