// What the setup programs need of the machine they run on: the folder that
// stands for the drives, the Windows family, the locale and the waits.
// Tests build one with short waits; the programs read theirs from the
// process environment.
#pragma once
#include <string>

namespace setup {

constexpr int kPlatformWindows9x = 1;  // Windows 95/98
constexpr int kPlatformNt = 2;         // the Windows NT family

struct SetupEnv {
  std::string root;
  int platformId = kPlatformNt;
  std::string localeId;  // four hex digits; empty: the system's

  int firstStepMs = 100;      // remover: the dialog's first timer
  int stepMs = 300;           // remover: between steps
  int closeRetryMs = 300;     // remover: asking a window again to close
  int closeGiveUpMs = 30000;  // remover: a window that never closes
  int endWaitMs = 1000;       // remover: before the dialog closes
  int driverWaitMs = 10000;   // setupaid: between video and audio driver

  bool IsNt() const { return platformId == kPlatformNt; }
  // localeId, or the system default locale's id, lower-case.
  std::string LocaleId() const;

  // DVR_SETUP_ROOT (else the default root) and DVR_SETUP_PLATFORM ("9x" for
  // Windows 95/98, else the NT family).
  static SetupEnv FromEnvironment();
};

}  // namespace setup
