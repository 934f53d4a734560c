// Configuration files and TROZ records of a demo DVR server, for the
// simulator and the tests: built with the client's own INI, password-store and
// record code, so that what the simulator serves is what the client reads.
//
// Every family gets: a few cameras with names, sizes and pan/tilt receivers,
// one camera disabled, users with different rights and camera masks, a holiday
// list and a password store holding the demo passwords (DemoPassword).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/DvrTypes.h"
#include "protocol/TrozConfigRecord.h"

namespace simfiles {

struct FileSetOptions {
  int serverType = kModelZN;       // any model type but TROZ
  int cameras = 4;                 // 0..16
  int disabledCamera = 2;          // this camera's enable value is 0 (-1: none)
  bool emptyPasswordFile = false;  // the password file is sent with no bytes
  uint32_t audioCameras = 0x3;     // bit c: camera c has sound
  int hardwareModel = 2;           // LX: [Hardware] HWModel (-1: the key is left out)
  bool pal = false;                // LX: CameraType 3 (PAL) instead of 1 (NTSC)
  // KW, LX: the camera count the main file states (-1: cameras). The files of
  // the cameras past it are served all the same, as a server keeps them.
  int countedCameras = -1;
};

struct ConfigFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct DemoUser {
  std::string name;
  uint32_t rights;      // 1 configuration, 2 search, 4 backup, 8 pan/tilt/zoom
  uint32_t cameraMask;  // bit c: the user may see camera c
};

// The files of the family's set in set order: main file, holiday list,
// password file, then one camera file per camera (3 + cameras files). Empty
// for a type that is not a file family.
std::vector<ConfigFile> BuildFileSet(const FileSetOptions& options);

struct TrozRecordOptions {
  int cameras = 4;                 // 0..16
  int disabledCamera = 2;          // this camera is inactive (-1: none)
  bool pal = false;                // video standard PAL (3) instead of NTSC (1)
  bool email = true;               // type 8: false - the server has no e-mail function
  int resolutionErrorCamera = -1;  // type 8: this camera's resolution code is 0 (no valid size)
};

// A TROZ record of type 3, 7 or 8 (null for any other type) with the demo
// passwords; the cameras are split into groups of at most four. Every field
// the pages show carries a value of its own: an 8-character name (type 8:
// names and mail texts in upper case), pan/tilt receivers from all over the
// table, e-mail on with five addresses, spot output EVENT. Recording: rate
// 15 everywhere (above most cameras' ceilings); motion on, sensor on for odd
// cameras; motion cells (Area) on cameras 0 and 1, Full elsewhere; types 3
// and 7 record all day but camera 1 (8:00-18:00) and camera 3 (OFF); alarm
// outputs of the type on cameras 0, 1 and 3 (type 8: outputs 3, 5 and 7 as
// bits), pre-alarm 2 (5 on camera 1), e-mail on events of cameras 0 and 1;
// type 8 pictures FULL, QUAD, HALF, QUAD by camera. Values the pages cannot
// show: a bit past the cell grid in camera 0's motion area, region mode 2 on
// camera 3, type 8's motion alarm byte 3 (two outputs) on camera 4, the
// active byte 2 on camera 5, pre-alarm 12 on camera 6. The slots of cameras
// past the count hold values too. Reserved stretches hold a fixed non-zero
// pattern (TrozReservedByte), so that a client that writes into them is
// caught.
std::unique_ptr<TROZConfigRecord> BuildTrozRecord(int type, const TrozRecordOptions& options);
std::unique_ptr<TROZConfigRecord> BuildTrozRecord(int type, int cameras, int disabledCamera = 2);
// The pattern byte of a record's reserved byte at that offset (never 0).
uint8_t TrozReservedByte(int type, int offset);
// The data bytes of the message that carries a record: type 3 records travel
// in 2264 bytes (the record and zero bytes), the others in their own size.
std::vector<uint8_t> TrozMessageData(const TROZConfigRecord& record);

// The users the demo server of a type stores in its files or record.
std::vector<DemoUser> DemoUsers(int serverType);
// The demo password of a user: "1234" for user 0, "2345" for user 1, "3456"
// for user 2 and so on (four digits counting up from user + 1, modulo 10).
std::string DemoPassword(int user);
// The frame size of LX demo camera c: the standard's sizes in turn (NTSC
// 352x232, 704x232, 704x464; PAL 336x280, 672x280, 672x560; without a
// hardware model 320x240, 640x480). The files and the live pictures use it.
void LxDemoFrameSize(const FileSetOptions& options, int camera, int* width, int* height);
// Name of demo camera c.
std::string DemoCameraName(int camera);
// Whether demo camera c of a server type has a pan/tilt receiver.
bool DemoCameraHasPtz(int serverType, int camera);

}  // namespace simfiles
