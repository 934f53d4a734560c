// The client's own settings in ClientConfig.ini: alarm beep, search and live
// parameters, the three external programs and the directory server. The file
// lies in the data folder (the folder the program has always called its
// program folder). Plain C++: the main frame reads it at creation, the client
// configuration dialog writes it back.
//
// Every value read is clamped into its range; a write changes only its own
// lines and keeps every other line of the file.
#pragma once
#include <array>
#include <string>

struct ClientSettings {
  // [DOBeep]
  int doBeepEnable = 1;  // play the alarm sound while an alarm output is on
  int doBeepMotion = 0;  // beep on the motion pop-up
  std::string wavePath;  // empty: the default sound
  // [Search]
  int timerInterval = 100;  // search step in milliseconds
  int liveScale = 0;        // 0 full size, 1 medium, 2 small
  int liveQuality = 12;     // 1 low to 15 high
  // [EXTApp]
  std::array<std::string, 3> extAppName{"App 1", "App 2", "Viewer"};
  std::array<std::string, 3> extAppPath;
  // [IPSERVER]
  int ipServerEnable = 0;
  std::string ipServerAddress;
  int ipServerPort = 3111;
};

namespace clientconfig {

constexpr const char* kFileName = "ClientConfig.ini";
// The interval the file and the dialog's OK accept, and the range a typed
// value is clamped to when the field is left.
constexpr int kMinInterval = 30;
constexpr int kMaxInterval = 10000;
constexpr int kMinTypedInterval = 100;
constexpr int kMaxLiveScale = 2;
constexpr int kMinLiveQuality = 1;
constexpr int kMaxLiveQuality = 15;
constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;
constexpr size_t kMaxAddress = 255;  // characters of the directory address
constexpr size_t kMaxText = 499;     // characters of a path or a name

// "<folder>/ClientConfig.ini".
std::string PathIn(const std::string& folder);

// What a missing file or key gives besides the fixed defaults: the third
// program's path (by edition) and the directory address (a setting).
struct Defaults {
  std::string viewerPath;
  std::string ipServerAddress;
};

ClientSettings Read(const std::string& file, const Defaults& defaults);

// Every value in its range (flags 0 or 1, texts cut and without line breaks).
ClientSettings Clamped(ClientSettings s);
int ClampInterval(int ms);       // 30 to 10000
int ClampTypedInterval(int ms);  // 100 to 10000
int ClampLiveScale(int scale);
int ClampLiveQuality(int quality);
int ClampPort(int port);

// Writers of the dialog's steps, values clamped and written with "%d".
bool WriteDoBeep(const std::string& file, const ClientSettings& s);
bool WriteTimerInterval(const std::string& file, int ms);
bool WriteLiveScale(const std::string& file, int scale);
bool WriteLiveQuality(const std::string& file, int quality);
bool WriteExtApps(const std::string& file, const ClientSettings& s);
bool WriteIpServer(const std::string& file, const ClientSettings& s);

}  // namespace clientconfig
