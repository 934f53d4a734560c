/*
 * Fills the setup programs' settings from the process environment and settles which locale id
 * applies, an explicit one winning over the system's.
 */
#include "setup/common/SetupEnv.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/DriveMap.h"
#include "platform/Locale.h"

namespace setup {

std::string SetupEnv::LocaleId() const {
  std::string id = localeId.empty() ? plat::GetLocaleId() : localeId;
  // The unsigned char parameter matters: tolower is undefined for negative char values.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
  return id;
}

SetupEnv SetupEnv::FromEnvironment() {
  SetupEnv env;
  env.root = plat::DriveMap::DefaultRoot();
  const char* platform = std::getenv("DVR_SETUP_PLATFORM");
  if (platform && std::string(platform) == "9x") env.platformId = kPlatformWindows9x;
  return env;
}

}  // namespace setup
