/*
 * Turns the system locale into a Windows-style language id written as four hex digits. GetLocaleId
 * takes a pinned id first and otherwise formats what LocaleIdOf chooses from the Qt locale's
 * language and territory. The pinned id is shared between threads, so it is read and written under
 * g_mu.
 */
#include "platform/Locale.h"

#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace plat {
namespace {

std::mutex g_mu;
std::string g_override;

}  // namespace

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
        // Chinese in a territory not listed above, mainland China included, shares this id.
        default:
          return 0x0804;
      }
    case QLocale::Portuguese:
      return loc.territory() == QLocale::Brazil ? 0x0416 : 0x0816;
    case QLocale::Italian:
      return loc.territory() == QLocale::Switzerland ? 0x0810 : 0x0410;
    case QLocale::Russian:
      return loc.territory() == QLocale::Moldova ? 0x0819 : 0x0419;
    case QLocale::French:
      switch (loc.territory()) {
        case QLocale::Belgium:
          return 0x080C;
        case QLocale::Canada:
          return 0x0C0C;
        case QLocale::Switzerland:
          return 0x100C;
        case QLocale::Luxembourg:
          return 0x140C;
        case QLocale::Monaco:
          return 0x180C;
        default:
          return 0x040C;
      }
    case QLocale::German:
      return 0x0407;
    case QLocale::Spanish:
      return 0x0C0A;
    case QLocale::English:
      return loc.territory() == QLocale::UnitedKingdom ? 0x0809 : 0x0409;
    default:
      return 0x0409;
  }
}

std::string GetLocaleId() {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_override.empty()) return g_override;
  }
  // The mask keeps the id to four digits, so with the closing zero it needs five of the eight
  // bytes; 0x0409 becomes "0409".
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04x", LocaleIdOf(QLocale::system()) & 0xFFFFu);
  return buf;
}

void SetLocaleIdOverride(const std::string& id) {
  // Lower case matches what GetLocaleId formats, so "100C" is pinned as "100c" and callers can
  // compare ids as plain strings.
  std::string lower = id;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::lock_guard<std::mutex> lock(g_mu);
  g_override = lower;
}

}  // namespace plat
