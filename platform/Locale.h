// The system default locale's language id (LOCALE_ILANGUAGE), written as four
// lower-case hex digits: "0412" Korean, "0409" US English, "100c" Swiss
// French. Tests pin the id with SetLocaleIdOverride.
#pragma once
#include <string>

class QLocale;

namespace plat {

std::string GetLocaleId();
// A non-empty id replaces the system's; empty restores it.
void SetLocaleIdOverride(const std::string& id);
// Language id of a Qt locale, for the languages the programs distinguish and a
// few neighbours; any other language gives 0x0409.
unsigned LocaleIdOf(const QLocale& locale);

}  // namespace plat
