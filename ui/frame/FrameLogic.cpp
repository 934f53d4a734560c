/*
 * Works out the main window's layout, paging, button, audio and text decisions from plain values,
 * without touching a window. Pages are arrays of cameras by pane, of which a layout uses the first
 * PaneCount entries. Paging and button state share ShownRange, and the caller supplies a test for
 * which cameras may be used. Results are returned for the caller to apply; the audio selection
 * also keeps a cool-down flag between clicks.
 */
#include "ui/frame/FrameLogic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "protocol/RecordCodes.h"

namespace framelogic {

namespace {

// Indexed by layout number; entry 0 is no layout and has no button.
constexpr int kButtonOfLayout[kLayouts + 1] = {-1,      kBtn1X1, kBtn2X2, kBtn3X3,  kBtn4X4,
                                               kBtn1P5, kBtn1P7, kBtn1P9, kBtn1P12, kBtn1P16};
constexpr const char* kNames[kLayouts + 1] = {"", "1X1", "2X2", "3X3", "4X4", "1P5", "1P7", "1P9", "1P12", "1P16"};

// An empty function makes every camera unusable instead of throwing when called.
bool Usable(const std::function<bool(int)>& usable, int c) { return c >= 0 && c < kCameras && usable && usable(c); }

// Lowest and highest camera the layout's panes show, counting only cameras
// below the channel count (lo starts at the count, hi at 0).
void ShownRange(int layout, const PaneCameras& panes, int channelCount, int* lo, int* hi) {
  *lo = channelCount;
  *hi = 0;
  const int n = PaneCount(layout);
  for (int i = 0; i < n; ++i) {
    const int c = panes[static_cast<size_t>(i)];
    // If no pane passes this test the range stays reversed, for example lo = 16 and hi = 0 with 16
    // channels.
    if (c < 0 || c >= channelCount) continue;
    if (c < *lo) *lo = c;
    if (c > *hi) *hi = c;
  }
}

PaneCameras NoCameras() {
  PaneCameras p;
  p.fill(kNoCamera);
  return p;
}

}  // namespace

int ClampLayout(int layout) { return IsValidLayout(layout) ? layout : kLayoutStart; }
int PaneCount(int layout) { return PanesOfLayout(layout); }
bool HasMainView(int layout) { return LayoutWithMainView(layout); }
const char* LayoutName(int layout) { return IsValidLayout(layout) ? kNames[layout] : ""; }

int ButtonOfLayout(int layout) { return IsValidLayout(layout) ? kButtonOfLayout[layout] : -1; }

int LayoutOfButton(int button) {
  for (int l = 1; l <= kLayouts; ++l)
    if (kButtonOfLayout[l] == button) return l;
  return 0;
}

// Maps the first camera of a page to its page button. 2X2 pages start at 0, 4, 8 and 12, 3X3 pages
// at 0 and 9; other starts and layouts give -1.
int PageButton(int layout, int firstPageChannel) {
  if (layout == 2) {
    switch (firstPageChannel) {
      case 0:
        return kBtn2X2A;
      case 4:
        return kBtn2X2A + 1;
      case 8:
        return kBtn2X2A + 2;
      case 12:
        return kBtn2X2A + 3;
      default:
        return -1;
    }
  }
  if (layout == 3) {
    if (firstPageChannel == 0) return kBtn3X3A;
    if (firstPageChannel == 9) return kBtn3X3A + 1;
  }
  return -1;
}

int ClampCameraCount(int count) { return std::clamp(count, 0, kCameras); }

// Returns a mask with one bit per button number. Up to 4 cameras leave 1X1 and 2X2 enabled; 5 to 9
// also allow 3X3, 1P5, 1P7 and 1P9; more disable nothing.
uint32_t DisabledLayoutButtons(int cameraCount) {
  const int n = ClampCameraCount(cameraCount);
  auto bit = [](int b) { return 1u << b; };
  if (n <= 4)
    return bit(kBtn1P5) | bit(kBtn1P7) | bit(kBtn3X3) | bit(kBtn1P9) | bit(kBtn4X4) | bit(kBtn1P12) | bit(kBtn1P16);
  if (n <= 9) return bit(kBtn4X4) | bit(kBtn1P12) | bit(kBtn1P16);
  return 0;
}

// Moves to the page holding the next existing camera after the last pane's, wrapping at the camera
// count. The early returns leave all panes at kNoCamera, so test changed before applying them.
RotationResult RotateLayout(int layout, const PaneCameras& panes, int cameraCount,
                            const std::function<bool(int)>& exists) {
  RotationResult out;
  out.panes = NoCameras();
  const int n = PaneCount(layout);
  if (n == 0) return out;
  const int count = ClampCameraCount(cameraCount);
  const int last = panes[static_cast<size_t>(n - 1)];
  const int pane0 = panes[0];

  int candidate = last + 1;
  if (candidate > count - 1) candidate = 0;
  // Upward from the candidate; the value equal to the count names no camera
  // and wraps to 0 after it. The walk ends when it comes back to the last
  // pane's camera, and never takes more steps than there are values.
  int found = kNoCamera;
  for (int steps = 0; steps <= count; ++steps) {
    if (candidate >= 0 && candidate < count && exists && exists(candidate)) {
      found = candidate;
      break;
    }
    candidate = candidate >= count ? 0 : candidate + 1;
    if (candidate == last) break;
  }

  int first;
  if (found != kNoCamera) {
    // Rounds down to a page start: with 4 panes, camera 6 gives 6 - 2 = 4 and the page 4 to 7,
    // even if 4 and 5 do not exist.
    const int aligned = found - found % n;
    if (aligned == pane0) return out;  // the page would not change
    first = aligned;
  } else {
    first = last > 0 ? last - 1 : 0;
  }
  out.changed = true;
  out.first = first;
  for (int i = 0; i < n; ++i) out.panes[static_cast<size_t>(i)] = CameraOrNone(first + i);
  return out;
}

ChannelButtons ChannelButtonState(int layout, const PaneCameras& panes, int channelCount, int selected,
                                  const std::function<bool(int)>& usable) {
  ChannelButtons out;
  const int n = PaneCount(layout);
  for (int i = 0; i < n; ++i) {
    const int c = panes[static_cast<size_t>(i)];
    if (c >= 0 && c < kCameras) out.lit |= static_cast<uint16_t>(1u << c);
  }
  for (int c = 0; c < kCameras; ++c) {
    if (!Usable(usable, c)) {
      out.disabled |= static_cast<uint16_t>(1u << c);
      // Clears the lit bit set above, so an unusable camera shown in a pane is disabled and unlit.
      out.lit &= static_cast<uint16_t>(~(1u << c));
    }
  }
  int lo, hi;
  ShownRange(layout, panes, channelCount, &lo, &hi);
  out.previous = out.next = true;
  // With as many channels as panes there is nothing to page to. Otherwise the ends decide: with 16
  // channels, panes 4 to 7 allow both ways, and panes 12 to 15 allow previous but not next.
  if (channelCount == n) out.previous = out.next = false;
  if (hi >= channelCount - 1) out.next = false;
  if (lo <= 0) out.previous = false;
  if (HasMainView(layout) && selected >= 0 && selected < kCameras) out.lit |= static_cast<uint16_t>(1u << selected);
  return out;
}

// Returns the highest usable camera plus one, gaps included: cameras 0 and 5 give 6. With none
// usable the current count is kept.
int ChannelCount(int current, const std::function<bool(int)>& usable) {
  for (int c = kCameras - 1; c >= 0; --c)
    if (Usable(usable, c)) return c + 1;
  return current;
}

// Prefers a camera the user can see: the present pan/tilt camera, then the selected one, then the
// main view, then pane 0. If none fits, a valid pan/tilt camera is kept although it is not shown,
// and an invalid one becomes 0.
int PanTiltCameraOnOpen(int layout, const PaneCameras& panes, int mainView, int selected, int panTilt) {
  const int n = PaneCount(layout);
  const int main = HasMainView(layout) ? CameraOrNone(mainView) : kNoCamera;
  auto shown = [&](int c) {
    if (CameraOrNone(c) == kNoCamera) return false;
    if (c == main) return true;
    for (int i = 0; i < n; ++i)
      if (panes[static_cast<size_t>(i)] == c) return true;
    return false;
  };
  if (shown(panTilt)) return panTilt;
  if (shown(selected)) return selected;
  if (main != kNoCamera) return main;
  if (n > 0 && CameraOrNone(panes[0]) != kNoCamera) return panes[0];
  return CameraOrNone(panTilt) == kNoCamera ? 0 : panTilt;
}

PageResult PreviousPage(int layout, const PaneCameras& panes, int channelCount,
                        const std::function<bool(int)>& usable) {
  PageResult out;
  out.panes = panes;
  const int n = PaneCount(layout);
  if (n == 0) return out;
  int lo, hi;
  ShownRange(layout, panes, channelCount, &lo, &hi);
  if (lo - 1 < 0) return out;
  // A single pane skips unusable cameras; larger pages take consecutive numbers without asking. If
  // nothing is found, the panes come back unchanged.
  if (layout == 1) {
    for (int c = lo - 1; c >= 0; --c) {
      if (Usable(usable, c)) {
        out.found = true;
        out.panes[0] = c;
        break;
      }
    }
    return out;
  }
  out.found = true;
  // Filled from the last pane backwards: with 4 panes and lo = 2, panes 3 and 2 get cameras 1 and
  // 0, and panes 1 and 0 stay empty.
  for (int k = 0; k < n; ++k) out.panes[static_cast<size_t>(n - 1 - k)] = CameraOrNone(lo - 1 - k);
  return out;
}

PageResult NextPage(int layout, const PaneCameras& panes, int channelCount, const std::function<bool(int)>& usable) {
  PageResult out;
  out.panes = panes;
  const int n = PaneCount(layout);
  if (n == 0) return out;
  int lo, hi;
  ShownRange(layout, panes, channelCount, &lo, &hi);
  if (hi + 1 >= channelCount) return out;
  if (layout == 1) {
    for (int c = hi + 1; c < kCameras; ++c) {
      if (Usable(usable, c)) {
        out.found = true;
        out.panes[0] = c;
        break;
      }
    }
    return out;
  }
  out.found = true;
  // Numbers beyond the last camera become empty panes: with 5 panes and hi = 14, pane 0 gets
  // camera 15 and the other four none.
  for (int k = 0; k < n; ++k) out.panes[static_cast<size_t>(k)] = CameraOrNone(hi + 1 + k);
  return out;
}

// Clicking the selected channel stops it, another one starts it. In search screens and on
// mp4Streams models the selection is just dropped, without starting the cool-down. An accepted
// click sets coolingDown_, which is not cleared here, so further clicks are ignored until it is
// reset.
AudioSelection::Result AudioSelection::Click(int n, int screenMode, int serverType, int* channel) {
  Result r;
  if (IsSearchScreen(screenMode) || ModelTraitsOf(serverType).mp4Streams) {
    *channel = kNoCamera;
    r.action = Action::kReleaseOnly;
    return r;
  }
  if (coolingDown_) {
    r.action = Action::kIgnored;
    return r;
  }
  coolingDown_ = true;
  // Saved before *channel is overwritten, so the caller still learns which channel was selected.
  r.previous = *channel;
  if (n == *channel) {
    *channel = kNoCamera;
    r.action = Action::kStop;
  } else {
    *channel = n;
    r.action = Action::kStart;
  }
  return r;
}

// All conditions must hold together, and the silence must exceed the limit; exactly
// kLiveSilenceSeconds is not enough.
bool WatchdogRetries(const WatchdogInput& in) {
  return in.displayMode == kDisplayLive && in.sessionUp && in.userGrade != kGradeUnanswered && !in.modem &&
         in.cameraExists && in.shown && in.permitted && in.secondsSinceFrame > kLiveSilenceSeconds && !in.mp4LiveCamera;
}

// On roleLogin models exactly one of the two rights selects a grade; both or neither give 0, also
// when leaving. Other models ignore the rights.
uint32_t SearchGrade(int serverType, bool configRight, bool searchRight, bool leaving) {
  if (ModelTraitsOf(serverType).roleLogin) {
    if (configRight && !searchRight) return leaving ? 0xF002 : 2;
    if (searchRight && !configRight) return leaving ? 0xF001 : 1;
    return 0;
  }
  return leaving ? 0xF001 : 1;
}

// Fills either key or text for a known number; an unknown number sets neither.
ResultText ServerResultText(uintptr_t number) {
  ResultText t;
  switch (number) {
    case 0:
      t.key = "zndvr_2";
      break;
    case 1:
      t.key = "zndvr_10";
      break;
    case 2:
      t.key = "zndvr_11";
      break;
    case 3:
      t.text = "Configuration was not applied to server. please retry again";
      break;
    case 4:
      t.text = "PLOX is Search now. please retry again";
      break;
    case 5:
      t.text = "Server is PTZ mode.";
      break;
    default:
      break;
  }
  return t;
}

// Looks for the code anywhere in the id, so "00000412" gives the kr file. Unmatched ids get the
// plain one.
std::string LanguageFileName(const std::string& localeId) {
  std::string id = localeId;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values.
  for (char& ch : id) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto has = [&](const char* s) { return id.find(s) != std::string::npos; };
  if (has("0412")) return "znclang_kr.ini";
  if (has("0411")) return "znclang_jp.ini";
  if (has("0816") || has("0416")) return "znclang_pt.ini";
  if (has("0810") || has("0410")) return "znclang_It.ini";
  return "znclang.ini";
}

std::string DefaultViewerPath(const std::string& appName, unsigned vendor) {
  // The exact name is tested first and so wins over the vendor's trait.
  if (appName == "QT58HN") return "C:\\Program Files\\DVR\\QT58PV\\qt58pv.exe";
  if (TraitsOf(vendor).backupViewer) return "C:\\Program Files\\DVR\\Backup Viewer\\Backup Viewer.exe";
  return "C:\\Program Files\\DVR\\BackupViewer\\LXBackupView.exe";
}

std::string DateText(const std::tm& t) {
  char buf[32];
  // std::tm counts years from 1900 and months from 0, hence the offsets.
  std::snprintf(buf, sizeof buf, "%.4d. %.2d. %.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return buf;
}

std::string TimeText(const std::tm& t) {
  char buf[32];
  // A precision of 2 pads with zeros: 9, 5 and 7 give 09:05:07.
  std::snprintf(buf, sizeof buf, "%.2d:%.2d:%.2d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

}  // namespace framelogic
