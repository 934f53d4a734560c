// Language and edition services shared by every window.
//
// The language index comes from the system locale's language id
// (platform/Locale.h). Tests pin the id with SetLocaleIdOverride.
#pragma once
#include <string>

#include "platform/Locale.h"
#include "platform/WinTypes.h"

constexpr int kLangKorean = 0;
constexpr int kLangChinese = 1;
constexpr int kLangOther = 2;
constexpr int kLangJapanese = 3;
constexpr int kLangPortuguese = 6;

using plat::GetLocaleId;
using plat::SetLocaleIdOverride;
// Maps an id to the language index (Korean 0, Chinese 1, Japanese 3,
// Portuguese 6, everything else 2).
int LanguageIndexFromLocaleId(const std::string& id);
int GetLanguageIndex();

// A text of the shared language file znclang.ini in the Windows folder; empty
// when the file, section or key is missing (a message: as ReadLangText). At
// most 499 characters.
std::string GetLangString(std::string section, std::string key);

// A text of a given language file (empty: none) with a default (the windows'
// own texts). The one fallback of every text lookup: a [MESSAGE] key the file
// lacks or leaves empty, asked for without a default, gives our English text
// (ui/kit/MessageTexts.h), so that no message box is ever empty.
std::string ReadLangText(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& def);

std::string GetProgramFolder();

// Edition code: DWORD "Vender" of HKLM\SOFTWARE\Morrow\Client; 0 when missing.
DWORD GetVendorCode();
