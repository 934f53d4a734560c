// The values of an LX server's files DVRConfig.ini and DVRCam%.2d.ini as the
// LX pages show and edit them, without windows.
//
// Every value remembers how it was read: from the file, missing (the default
// stands in) or unreadable (a structure of the wrong length or checksum; the
// default stands in). Saving writes only what the user edited: a value no
// control changed keeps its line in the file as it was (or stays missing),
// and no file is created.
//
// Motion rectangles (MDRect: left, top, right, bottom, 32-bit in the files)
// are kept in the coordinates of their camera's frame size (RegionSpace); the
// region window is handed that size as its picture.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/core/MDRegionModel.h"

enum class LxRead { kMissing, kRead, kUnreadable };

template <class T>
struct LxValue {
  T value{};
  LxRead state = LxRead::kMissing;
};

struct LxSize {
  int width = 0;
  int height = 0;
  bool operator==(const LxSize& o) const { return width == o.width && height == o.height; }
};

// The recording values of a camera ([Speed], [Schedule] CompressMode).
enum class LxSpeedField { kQuality, kNormal, kMotion, kSensor, kPreAlarm, kPreDuration, kPostDuration, kCompress };
constexpr int kLxSpeedFields = 8;

struct LxSpeed {
  LxValue<uint16_t> quality{80};
  LxValue<uint16_t> normal{1000};  // intervals in ms
  LxValue<uint16_t> motion{1000};
  LxValue<uint16_t> sensor{1000};
  LxValue<uint16_t> preAlarm{1000};
  LxValue<uint16_t> preDuration{0};  // seconds
  LxValue<uint16_t> postDuration{5};
  LxValue<uint32_t> compress{1};  // 0 normal, else enhanced
  unsigned edited = 0;            // bit per LxSpeedField

  uint32_t Get(LxSpeedField f) const;
  bool IsEdited(LxSpeedField f) const { return (edited >> static_cast<int>(f)) & 1u; }
};

struct LxCamera {
  bool loaded = false;  // below the camera count: its file was read
  bool fileExists = false;
  LxValue<std::string> name;
  LxValue<uint32_t> enabled;
  std::string rxType;
  LxValue<uint32_t> audio;
  LxValue<uint16_t> volume;
  std::string frameSize;  // as stored
  int width = 0;          // of the frame size; 0 when not usable
  int height = 0;
  LxValue<uint16_t> presetDuration{5};
  LxValue<uint32_t> linkedSensor;
  LxValue<uint32_t> linkedDO;
  LxValue<uint16_t> sensitivity;
  LxValue<int16_t> areaCount;  // as read ("Area Count" is signed)
  // The rectangles: as read (at most kMaxRegions) or as edited.
  std::vector<MDRect> rects;

  LxSpeed speed;

  bool nameEdited = false;
  bool sensitivityEdited = false;
  bool regionsEdited = false;

  bool FrameSizeUsable() const { return width > 0 && height > 0; }
};

// How the page shows a camera's regions.
enum class LxRegionMethod {
  kFullRegion,  // one rectangle covering the picture: window off
  kAdd,         // user defined, no rectangle yet: add mode
  kMoveSize,    // user defined with rectangles: move/size mode
  kTooMany,     // more rectangles than a window holds: shown, window off
};

class LxConfigModel {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kDefaultCameraCount = 8;
  static constexpr int kMaxRegions = 50;  // held and shown by the window
  static constexpr int kMaxAdded = 5;     // the window adds no more
  static constexpr int kMinSensitivity = 1;
  static constexpr int kMaxSensitivity = 10;
  static constexpr int kNameBoxChars = 20;
  static constexpr uint8_t kNoHardwareModel = 255;

  // Reads DVRConfig.ini and the camera files below the camera count from the
  // folder (names matched without regard to case). hardwareModel: the server
  // information's byte, 255 when the main file has none.
  void Load(const std::string& folder, uint8_t hardwareModel);
  // Writes the edited values of the loaded cameras whose files exist; false
  // when a file could not be written.
  bool Save(const std::string& folder);

  // ---- DVRConfig.ini ----
  LxValue<int32_t> cameraCount{kDefaultCameraCount};
  LxValue<uint16_t> cameraType{1};
  LxValue<uint16_t> sensorType{1};
  LxValue<uint32_t> beepOnNoVideo{0};
  LxValue<uint16_t> beepInterval{3};
  LxValue<uint32_t> outputEnable{0};
  LxValue<std::array<uint16_t, 8>> outputLinkedCameras{};
  LxValue<std::array<uint16_t, 8>> outputPresets{{1, 1, 1, 1, 1, 1, 1, 1}};
  uint8_t hardwareModel = kNoHardwareModel;

  // The number of cameras shown: the camera count, 0..16.
  int CameraCount() const { return m_nCameraCount; }
  bool IsNtsc() const { return cameraType.value == 1; }
  LxCamera& Camera(int c) { return m_camera[Index(c)]; }
  const LxCamera& Camera(int c) const { return m_camera[Index(c)]; }

  // ---- what the camera page shows ----
  // The picture size of the region window by hardware model and standard:
  // 320 x 240 without a model, NTSC 352 x 232, PAL 336 x 280.
  LxSize PictureSize() const;
  // The coordinate space of a camera's rectangles: its frame size, or the
  // picture size where the frame size is not usable.
  LxSize RegionSpace(int c) const;
  // The size text shown: the stored text without a hardware model, else the
  // frame size with the standard's picture heights and widths normalised.
  std::string SizeText(int c) const;
  // The rectangles' count as the file gives it (or as edited).
  int RegionCount(int c) const;
  LxRegionMethod MethodOf(int c) const;
  // The slider's position: the sensitivity at the nearest end of 1..10.
  int SliderPosition(int c) const;

  // ---- edits ----
  // The name without its spaces; returns what the name box shows.
  std::string SetName(int c, const std::string& text);
  void SetRegions(int c, const std::vector<MDRect>& rects);
  // One rectangle covering the camera's region space.
  void SetFullRegion(int c);
  void ClearRegions(int c);
  void SetSensitivity(int c, int value);
  // Copies camera c's rectangles, scaled from its frame size to each other
  // camera's, and its sensitivity to every other camera below the count.
  // Cameras without a usable frame size are left alone (all of them when c
  // has none). Returns the number of cameras changed.
  int ApplyToAll(int c);

  // ---- recording values ----
  // Enabled cameras among 0-7 and 8-15 (the server information's counts).
  void SetEnabledCounts(int low, int high) {
    m_nEnabledLow = low;
    m_nEnabledHigh = high;
  }
  bool IsEnabled(int c) const { return c >= 0 && c < m_nCameraCount && Camera(c).enabled.value != 0; }
  uint32_t Speed(int c, LxSpeedField f) const { return Camera(c).speed.Get(f); }
  // Sets a value (a rate field takes an interval); marks it edited when it
  // changes. False when it stays as it was.
  bool SetSpeed(int c, LxSpeedField f, uint32_t value);
  // The camera's ceiling (0: none), what its lists offer and the pre-alarm
  // list's limit.
  int FpsCeiling(int c) const;
  int ListCeiling(int c) const;
  int PreAlarmLimit(int c) const;
  // The highest rate a rate field of an enabled camera may show: the
  // ceiling (the pre-alarm limit for the pre-alarm rate); 0 for none (no
  // ceiling, a camera not enabled, a field that is no rate).
  int RateLimit(int c, LxSpeedField f) const;
  // The rate a rate field shows: an unbounded rate as the list ceiling, a
  // rate above its limit as the limit. The stored interval stays as read
  // until the user picks another rate.
  int ShownRate(int c, LxSpeedField f) const;
  // The bits of the rate fields an enabled camera shows lowered to their limit.
  unsigned ClampedRates(int c) const;
  // The user's pick of a rate (fps) for a rate field: lowered to the field's
  // limit, stored as its interval. False when the interval stays as it was.
  bool ChooseRate(int c, LxSpeedField f, int fps);

 private:
  static size_t Index(int c) { return static_cast<size_t>(c < 0 ? 0 : (c >= kCameras ? kCameras - 1 : c)); }
  std::array<LxCamera, kCameras> m_camera{};
  int m_nCameraCount = kDefaultCameraCount;
  int m_nEnabledLow = 0;
  int m_nEnabledHigh = 0;
};
