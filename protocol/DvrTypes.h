// The named kinds every layer shares: the server's model type and its family,
// the edition (vendor code) and its traits, the application's screen modes
// and the display window's modes. Code compares these through the names
// here, never through their numbers; outside protocol/ a model type is asked
// what it decides through its traits (protocol/ModelTraits.h) instead.
#pragma once
#include <cstdint>

// ---- server model types ----
// One byte the server sends at login; it selects behaviour and the family of
// configuration files or pages. The names of the types and the predicates
// below are for protocol/ (and the simulator, which plays a type, may name
// it); the layering check refuses them elsewhere, kModelUnknown aside.
enum ModelType : int {
  kModelLX = 0,
  kModelZN = 1,
  kModelOlderZN = 2,  // ZN with the older password file
  kModelTroz3 = 3,
  kModelZN4 = 4,
  kModelZN5 = 5,
  kModelZN6 = 6,
  kModelTroz7 = 7,
  kModelTroz8 = 8,
  kModelKW = 9,  // streams MPEG-4
  kModelLastKnown = kModelKW,
  kModelUnknown = 255,  // not yet known, or refused
};

enum class ServerFamily { kLX, kZN, kOlderZN, kTROZ, kKW, kNone };

constexpr ServerFamily FamilyOf(int modelType) {
  switch (modelType) {
    case kModelLX:
      return ServerFamily::kLX;
    case kModelZN:
    case kModelZN4:
    case kModelZN5:
    case kModelZN6:
      return ServerFamily::kZN;
    case kModelOlderZN:
      return ServerFamily::kOlderZN;
    case kModelTroz3:
    case kModelTroz7:
    case kModelTroz8:
      return ServerFamily::kTROZ;
    case kModelKW:
      return ServerFamily::kKW;
    default:
      return ServerFamily::kNone;
  }
}

// ZN and the older ZN (types 1, 2, 4, 5, 6).
constexpr bool IsZnFamily(int modelType) {
  return FamilyOf(modelType) == ServerFamily::kZN || FamilyOf(modelType) == ServerFamily::kOlderZN;
}
// TROZ types 3, 7 and 8: one packed configuration record instead of files.
constexpr bool IsTrozModel(int modelType) { return FamilyOf(modelType) == ServerFamily::kTROZ; }
// The newest TROZ type, with three users and quirks of its own.
constexpr bool IsTroz8(int modelType) { return modelType == kModelTroz8; }
// The server streams live video and search as MPEG-4 groups of pictures.
constexpr bool StreamsMpeg4(int modelType) { return modelType == kModelKW; }
// A model type with a configuration of its own (0 to 9).
constexpr bool IsKnownModel(int modelType) { return modelType >= kModelLX && modelType <= kModelLastKnown; }

// ---- editions ----
// The edition code ("Vender") read from the settings store at start-up.
enum EditionCode : uint32_t {
  kEditionStandard = 0,
  kEditionLamps = 1,
  kEditionLight = 2,
  kEditionBackup = 3,
  kEditionProduct = 5,
  kEditionCompact = 6,
};

// What an edition changes.
struct EditionTraits {
  // 3: remote backup and the panels that come with it: the wide display, the
  // right panel's playback bar, the bottom bar's calendar strip, the layout
  // menu's 2X2/3X3 page buttons and the logo animation, no user line.
  bool remoteBackup = false;
  // 5, 6: one running instance.
  bool singleInstance = false;
  // 5: the application takes the product code as its name when the
  // executable carries it; no Config button; a type-8 login lists users
  // from 1.
  bool productCode = false;
  // 0, 5, 6: the program's own layout: panels at fixed places rather than
  // their skin elements' rectangles, and any skin element taken as a button.
  bool fixedLayout = false;
  // 5, 6: the bottom bar's backgrounds of the edition, no audio panel, the
  // channel and alarm panels moved left.
  bool compactBottomBar = false;
  // 5, 6: the alarm bar's three program buttons (its lamps show state only);
  // every alarm output linked and shown to every user.
  bool alarmPrograms = false;
  // 5, 6: the backup viewer is the default third program.
  bool backupViewer = false;
  // 0, 5, 6: the configuration pages keep the pictures of their forms.
  bool formPictures = false;
  // 5, 6: the search calendar lays its days out a week to a row.
  bool calendarByWeeks = false;
  // Every edition but 0, 3, 5 and 6: the search calendar takes its year and
  // month labels and its grid origin from its skin.
  bool calendarLabels = false;
  // 2: the time bar's date and chosen-time boxes in light grey.
  bool lightSearchBoxes = false;
};

constexpr EditionTraits TraitsOf(uint32_t edition) {
  EditionTraits t;
  t.remoteBackup = edition == kEditionBackup;
  t.singleInstance = edition == kEditionProduct || edition == kEditionCompact;
  t.productCode = edition == kEditionProduct;
  t.fixedLayout = edition == kEditionStandard || edition == kEditionProduct || edition == kEditionCompact;
  t.compactBottomBar = edition == kEditionProduct || edition == kEditionCompact;
  t.alarmPrograms = t.compactBottomBar;
  t.backupViewer = t.compactBottomBar;
  t.formPictures = t.fixedLayout;
  t.calendarByWeeks = t.compactBottomBar;
  t.calendarLabels = !t.fixedLayout && !t.remoteBackup;
  t.lightSearchBoxes = edition == kEditionLight;
  return t;
}

// ---- modes ----
// The application's screen mode. Values 1, 6 and 7 are accepted and show
// nothing of their own (mode 1 draws the plain backgrounds).
enum ScreenMode : int {
  kScreenLive = 0,
  kScreenPlain = 1,
  kScreenSearch = 2,
  kScreenDetailSearch = 3,
  kScreenPanTilt = 4,
  kScreenDetailPanTilt = 5,
  kScreenConfiguration = 8,
};
constexpr bool IsSearchScreen(int mode) { return mode == kScreenSearch || mode == kScreenDetailSearch; }
constexpr bool IsPanTiltScreen(int mode) { return mode == kScreenPanTilt || mode == kScreenDetailPanTilt; }

// The display window's own mode (0: no display window).
enum DisplayMode : int {
  kDisplayNone = 0,
  kDisplayLive = 1,
  kDisplayConfiguration = 2,
  kDisplaySearch = 3,
  kDisplayDetailSearch = 4,
};
constexpr bool IsSearchDisplay(int mode) { return mode == kDisplaySearch || mode == kDisplayDetailSearch; }

// ---- display layouts ----
// Layouts 1 to 9: "1X1", "2X2", "3X3", "4X4" (1, 4, 9, 16 equal panes) and
// "1P5", "1P7", "1P9", "1P12", "1P16" (a main view beside small panes).
constexpr int kLayoutStart = 2;  // 2X2
constexpr int kLayoutAll = 4;    // 4X4
constexpr bool IsValidLayout(int layout) { return layout >= 1 && layout <= 9; }
// Panes the layout shows; 0 outside 1 to 9.
constexpr int PanesOfLayout(int layout) {
  constexpr int kPanes[10] = {0, 1, 4, 9, 16, 5, 7, 9, 12, 16};
  return IsValidLayout(layout) ? kPanes[layout] : 0;
}
constexpr bool LayoutWithMainView(int layout) { return layout >= 5 && layout <= 9; }
