// The rules of the main window that need no window: layouts and their
// buttons, which layouts a server's camera count allows, layout rotation,
// channel pages, the audio panel's cool-down, the live watchdog, grades and
// texts. The windows call these; tests call them directly.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"

namespace framelogic {

constexpr int kCameras = 16;
constexpr int kNoCamera = -1;
constexpr int kLayouts = 9;

// Layout numbers 1 to 9 ("1X1", "2X2", "3X3", "4X4", "1P5", "1P7", "1P9",
// "1P12", "1P16"); IsValidLayout is in protocol/DvrTypes.h.
// A layout outside 1 to 9 becomes 2 (2X2), the start-up layout.
int ClampLayout(int layout);
// Panes the layout shows (0 outside 1 to 9).
int PaneCount(int layout);
// Layouts 5 to 9 have a main view beside their small panes.
bool HasMainView(int layout);
const char* LayoutName(int layout);

// Layout menu buttons: index i has command id 8010 + i.
enum LayoutButton : int {
  kBtn1X1 = 0,
  kBtn1P5 = 1,
  kBtn2X2 = 2,
  kBtn1P7 = 3,
  kBtn3X3 = 4,
  kBtn1P9 = 5,
  kBtn4X4 = 6,
  kBtn1P12 = 7,
  kBtnPopup = 8,
  kBtn1P16 = 9,
  kBtnRotation = 10,
  kBtnFullScreen = 11,
  kBtn2X2A = 12,  // 2X2 B, C, D follow
  kBtn3X3A = 16,  // 3X3 B follows
  kLayoutButtons = 18,
};
constexpr unsigned kFirstLayoutCommand = 8010;
// The button of a layout (-1 outside 1 to 9), and the layout of a button (0
// for the buttons that choose none).
int ButtonOfLayout(int layout);
int LayoutOfButton(int button);
// The page button that a layout and a first page channel press in the
// edition with page buttons (2X2 at 0, 4, 8, 12; 3X3 at 0, 9); -1 for none.
int PageButton(int layout, int firstPageChannel);

// A server's camera count as the windows use it: 0 to 16.
int ClampCameraCount(int count);
// Bit b set: layout button b must be disabled for a server with this many
// cameras (up to 4: 1P5, 1P7, 3X3, 1P9, 4X4, 1P12, 1P16; 5 to 9: 4X4, 1P12,
// 1P16; more: none).
uint32_t DisabledLayoutButtons(int cameraCount);

// A camera number as a pane may hold it: 0 to 15, anything else is none.
inline int CameraOrNone(int camera) { return camera >= 0 && camera < kCameras ? camera : kNoCamera; }

// The cameras of a layout's panes.
using PaneCameras = std::array<int, kCameras>;

// One tick of the layout rotation.
struct RotationResult {
  bool changed = false;  // false: the page would not change, rotation stops
  PaneCameras panes{};   // the panes' new cameras (first PaneCount entries)
  int first = 0;         // camera of pane 0
};
// exists(c): the server has camera c. The panes hold the current cameras.
RotationResult RotateLayout(int layout, const PaneCameras& panes, int cameraCount,
                            const std::function<bool(int)>& exists);

// The channel panel's buttons for a layout.
struct ChannelButtons {
  uint16_t lit = 0;       // bit c: channel button c shown pressed
  uint16_t disabled = 0;  // bit c: camera c missing or not permitted (enabled flag cleared)
  bool previous = false;  // page buttons enabled
  bool next = false;
};
// shownCount: the channel panel's channel count (highest offered camera + 1).
// usable(c): the server has camera c and the user may see it. selected: the
// display's selected camera, lit in the main-view layouts.
ChannelButtons ChannelButtonState(int layout, const PaneCameras& panes, int channelCount, int selected,
                                  const std::function<bool(int)>& usable);
// Highest usable camera + 1, from 15 down; unchanged (current) when none.
int ChannelCount(int current, const std::function<bool(int)>& usable);

// The camera the pan/tilt panels take when they open: the pan/tilt camera
// while the display shows it, else the selected camera while shown, else the
// main view's camera (main-view layouts), else pane 0's camera. mainView is
// kNoCamera where the layout has no main view.
int PanTiltCameraOnOpen(int layout, const PaneCameras& panes, int mainView, int selected, int panTilt);

// The pages before and after the shown one. found is false when there is no
// such page; panes gives the new cameras of the layout's panes (cameras that
// would fall outside 0 to 15 become none).
struct PageResult {
  bool found = false;
  PaneCameras panes{};
};
PageResult PreviousPage(int layout, const PaneCameras& panes, int channelCount, const std::function<bool(int)>& usable);
PageResult NextPage(int layout, const PaneCameras& panes, int channelCount, const std::function<bool(int)>& usable);

// The audio panel's choice of a live audio channel, with its 2 s cool-down.
class AudioSelection {
 public:
  static constexpr int kCoolDownMs = 2000;
  enum class Action {
    kReleaseOnly,  // search modes or an MPEG-4 server: no audio, the button only unlights
    kIgnored,      // within the cool-down
    kStop,         // the lit channel was clicked: stop it
    kStart,        // start channel n (previous: the channel that played, or -1)
  };
  struct Result {
    Action action = Action::kIgnored;
    int previous = kNoCamera;
  };
  // A click on audio button n (0 to 15). On kStart or kStop the cool-down
  // starts: the caller runs a timer of kCoolDownMs that calls CoolDownOver.
  Result Click(int n, int screenMode, int serverType, int* channel);
  void CoolDownOver() { coolingDown_ = false; }
  bool CoolingDown() const { return coolingDown_; }

 private:
  bool coolingDown_ = false;
};

// The live watchdog's test of one camera.
struct WatchdogInput {
  int displayMode = kDisplayLive;
  bool sessionUp = false;
  int userGrade = kGradeUnanswered;
  bool modem = false;
  bool cameraExists = false;
  bool shown = false;
  bool permitted = false;
  int64_t secondsSinceFrame = 0;
  bool mp4LiveCamera = false;
};
constexpr int kWatchdogPeriodMs = 30000;
constexpr int kLiveSilenceSeconds = 60;
bool WatchdogRetries(const WatchdogInput& in);

// Search grades of the main menu's Search and of leaving search: 1 or 2 to
// enter, 0xF001 or 0xF002 to leave; 0 = no request (a role login with both
// rights or neither).
uint32_t SearchGrade(int serverType, bool configRight, bool searchRight, bool leaving);

// Texts of WM_SERVER_RESULT: a language key of [MESSAGE] or a fixed text.
struct ResultText {
  const char* key = nullptr;  // read from the language file when set
  const char* text = "";      // otherwise this
};
ResultText ServerResultText(uintptr_t number);

// The language file for a locale id ("0412" Korean ...): znclang_kr.ini,
// znclang_jp.ini, znclang_pt.ini, znclang_It.ini or znclang.ini.
std::string LanguageFileName(const std::string& localeId);

// The default path of the third external program by edition.
std::string DefaultViewerPath(const std::string& appName, unsigned vendor);

// Date and time texts of the clock labels ("2024. 03. 07", "09:05:01").
std::string DateText(const std::tm& t);
std::string TimeText(const std::tm& t);

}  // namespace framelogic
