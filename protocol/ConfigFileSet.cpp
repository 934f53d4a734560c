/*
 * Holds the file name tables of the model families. Make fills a set from three names and a camera
 * name pattern; each accessor builds its set on the first call and returns the same object from
 * then on.
 */
#include "protocol/ConfigFileSet.h"

#include <cstdio>

#include "protocol/ModelFamily.h"

namespace {

ConfigFileSet Make(const char* main, const char* holiday, const char* password, const char* cameraFormat) {
  ConfigFileSet set;
  set.names[0] = main;
  set.names[1] = holiday;
  set.names[2] = password;
  for (int c = 0; c < 16; ++c) {
    char name[64];
    // cameraFormat must take exactly one int. With "DVRCam%02d.ini", camera 0 puts DVRCam00.ini in
    // slot 3 and camera 15 puts DVRCam15.ini in slot 18.
    std::snprintf(name, sizeof(name), cameraFormat, c);
    set.names[static_cast<size_t>(3 + c)] = name;
  }
  return set;
}

}  // namespace

const ConfigFileSet& LxFileSet() {
  static const ConfigFileSet set = Make("DVRConfig.ini", "znholiday.lst", "tavrosumle.pqd", "DVRCam%02d.ini");
  return set;
}

const ConfigFileSet& ZnFileSet() {
  static const ConfigFileSet set = Make("zndvrconf.ini", "znholiday.lst", "gamvelt20.oiz", "zncam%02d.ini");
  return set;
}

// Differs from ZnFileSet only in slot 2, the password file.
const ConfigFileSet& OlderZnFileSet() {
  static const ConfigFileSet set = Make("zndvrconf.ini", "znholiday.lst", "gamvelt.oiz", "zncam%02d.ini");
  return set;
}

const ConfigFileSet& KwFileSet() {
  static const ConfigFileSet set = Make("KWDVRConfig.ini", "kwdvrholiday.lst", "tavrosumle.pqd", "KWDVRCam%02d.ini");
  return set;
}

const ConfigFileSet* FileSetForServerType(int serverType) { return ModelFamilyOf(serverType).files; }
