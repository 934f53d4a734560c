/*
 * Works out a pane's picture rectangle, band zoom, overlay texts, menu entries and pixel
 * conversion from its arguments alone, keeping no state between calls. The zoom and pan that come
 * from a rubber band are made to be fed into the picture placement, so the two calculations must
 * change together. The drawn band and the resulting zoom also share one aspect formula. The
 * overlay list is built from a snapshot of the pane and takes its status and time strings from the
 * text helpers here.
 */
#include "ui/video/PaneLogic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/SystemTime.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "video/codec/VideoSinks.h"

namespace pane {

// Half of the growth goes to each side before the pan is added. For 400 x 300, zoom 2 and no pan,
// dx is 200 and dy 150, so the edges are -200..600 and -150..450, and the inset gives {-198, -148,
// 796, 596}.
Rect PicturePlacement(int width, int height, float zoom, int panX, int panY, bool fixed640) {
  if (fixed640) return Rect{(width - 640) / 2, (height - 480) / 2, 640, 480};
  const int dx = (static_cast<int>(width * zoom) - width) / 2;
  const int dy = (static_cast<int>(height * zoom) - height) / 2;
  const int left = panX - dx;
  const int right = width + panX + dx;
  int top = panY - dy;
  int bottom = height + panY + dy;
  // Both cases move the picture without changing its height: a gap below pulls it down, a gap
  // above pulls it up. The horizontal pan has no such limit.
  if (bottom < height) {
    top += height - bottom;
    bottom = height;
  } else if (top > 0) {
    bottom -= top;
    top = 0;
  }
  return Rect{left + 2, top + 2, right - left - 4, bottom - top - 4};
}

// The pan is chosen so that PicturePlacement puts the band's top left corner at the client's
// origin. In 400 x 300, a band from (100, 60) to x = 200 gives factor 4 and pan (200, 210);
// placement then starts at 200 - 600 = -400 and 210 - 450 = -240, which is four times the start
// point.
Zoom ZoomAfterBand(int width, int height, const Zoom& current, int startX, int startY, int x, int y) {
  (void)y;
  Zoom z;
  const int band = std::abs(x - startX);
  if (band > 10 && current.factor == 1.0f && width > 0) {
    z.factor = static_cast<float>(width) / band;
    // A band that is too narrow is not limited to ten times but resets the zoom: at width 400 a
    // band of 40 gives exactly 10, while 39 shows the whole picture.
    if (static_cast<int>(z.factor * 100) > 1000) return Zoom{};
    const float gx = (z.factor * width - width) / 2;
    const float gy = (z.factor * height - height) / 2;
    if (startX < x) {
      z.panX = static_cast<int>(gx - startX * z.factor);
      z.panY = static_cast<int>(gy - startY * z.factor);
    } else {
      // Dragged to the left, the band's top left corner is the end point, so its y is derived with
      // the aspect ratio. In 400 x 300, from (200, 135) to x = 100 it is 135 - 75 = 60.
      const int t = startY + (x - startX) * height / width;
      z.panX = static_cast<int>(gx - x * z.factor);
      z.panY = static_cast<int>(gy - t * z.factor);
    }
    return z;
  }
  return Zoom{};
}

// A drag to the left yields a negative width and height, which the caller has to cope with.
Rect RubberBand(int width, int height, int startX, int startY, int endX) {
  const int endY = width > 0 ? startY + (endX - startX) * height / width : startY;
  return Rect{startX, startY, endX - startX, endY - startY};
}

std::string RecordStatusText(int status, uint32_t* rgb) {
  struct Entry {
    int status;
    const char* text;
    uint32_t rgb;
  };
  static const Entry kTable[] = {
      {1, "AUDIO", 0xB7DB0B},  {2, "SENSOR", 0x0BDB3C}, {3, "S/A", 0x0BDB3C},
      {4, "MOTION", 0x04C9BE}, {5, "M/A", 0x04C9BE},    {6, "M/S", 0x04C9BE},
      {7, "M/S/A", 0x04C9BE},  {8, "PRE", 0xB59DE1},    {16, "NORMAL", 0xE38807},
  };
  for (const Entry& e : kTable) {
    if (e.status == status) {
      // The colour is written only on a match; for an unknown status the caller's value stays as
      // it was.
      if (rgb) *rgb = e.rgb;
      return e.text;
    }
  }
  return std::string();
}

std::string TimeStampText(int64_t seconds, int milliseconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm tmv {};
  if (!localtime_r(&t, &tmv)) return std::string();
  // Limited to 0..99 so that each of the two %c below prints one digit: 570 ms gives "57", and
  // 1234 ms gives "99".
  int hundredths = milliseconds / 10;
  if (hundredths < 0) hundredths = 0;
  if (hundredths > 99) hundredths = 99;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%02d/%02d, %02d:%02d:%02d.%c%c", tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday,
                tmv.tm_hour, tmv.tm_min, tmv.tm_sec, '0' + hundredths / 10, '0' + hundredths % 10);
  return buf;
}

std::string LiveTimeText(const SYSTEMTIME& st) {
  time_t t = 0;
  if (st.wYear >= 1900) {
    const int64_t seconds = plat::LocalSeconds(st);
    // When the conversion yields -1, t stays 0. The text is then the local time of the epoch,
    // which is 00:00:00 only where the zone's offset was zero.
    if (seconds != -1) t = static_cast<time_t>(seconds);
  }
  struct tm out {};
  if (!localtime_r(&t, &out)) return std::string();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", out.tm_hour, out.tm_min, out.tm_sec);
  return buf;
}

std::vector<OverlayText> OverlayTexts(const OverlayState& s) {
  std::vector<OverlayText> out;
  const int W = s.width, H = s.height;
  const bool texts = s.overlayMode == 1 || s.overlayMode == 3;
  // Camera -1 drops the title, live marks, status and zoom, but not the time stamp, which has its
  // own conditions below.
  if (texts && s.camera != -1) {
    out.push_back({s.title, 2, 2, Anchor::kTopLeft, 0xFAFAFA, FontKind::kTitle});
    if (ModelTraitsOf(s.serverType).mp4Streams && s.ownerDisplayMode == kDisplayLive) {
      if (s.isMp4LiveChannel) {
        out.push_back({"Live Streaming", 4, H - 3, Anchor::kBottomLeft, 0xFF0000, FontKind::kTitle});
        out.push_back({s.mp4ClockText, W - 3, H - 3, Anchor::kBottomRight, 0xFF0000, FontKind::kTitle});
      } else if (s.cameraEnabled && s.hasPicture) {  // the time goes with the picture
        out.push_back({s.liveTimeText, W - 3, H - 3, Anchor::kBottomRight, 0xFFFFFF, FontKind::kTitle});
      }
    }
    uint32_t rgb = 0;
    const std::string status = RecordStatusText(s.status, &rgb);
    if (!status.empty()) out.push_back({status, W - 3, 1, Anchor::kTopRight, rgb, FontKind::kTitle});
    // The exact comparison works because an unzoomed pane holds the default 1.0f, never a computed
    // value.
    if (s.zoom != 1.0f) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(s.zoom * 100));
      int y = H - 30;
      // Without a time stamp the percentage may sit lower, unless live marks can occupy the bottom
      // line. At height 240, y is 210 in mode 1, and in mode 3 it is 208 with MPEG-4 streams or
      // 223 without.
      if (s.overlayMode == 3) y = ModelTraitsOf(s.serverType).mp4Streams ? H - 32 : H - 17;
      out.push_back({buf, W - 3, y, Anchor::kTopRight, 0xFF0000, FontKind::kTitle});
    }
  }
  // Seconds and milliseconds both zero mean that the picture carries no time.
  if (s.overlayMode == 1 && s.shown && s.hasPicture && (s.seconds != 0 || s.milliseconds != 0)) {
    out.push_back(
        {TimeStampText(s.seconds, s.milliseconds), W - 3, H - 15, Anchor::kTopRight, 0xFFFF00, FontKind::kPane});
  }
  return out;
}

std::vector<MenuItem> PaneMenuItems(const MenuState& s) {
  std::vector<MenuItem> items(3);
  items[0].id = ID_PANE_LAYOUT;
  // A single pane offers the way back to the previous layout, and the split layouts 2 to 4 offer
  // the single pane.
  if (s.layout == 1) {
    switch (s.previousLayout) {
      case 2:
        items[0].text = "2X2 Layout";
        break;
      case 3:
        items[0].text = "3X3 Layout";
        break;
      case 4:
        items[0].text = "4X4 Layout";
        break;
      default:
        items[0].text = "Prev Layout";
        break;
    }
  } else if (s.layout >= 2 && s.layout <= 4) {
    items[0].text = "1X1 Layout";
  } else {
    items[0].text = "Set Main View";
  }
  items[1].id = ID_PANE_FULLSCREEN;
  items[1].text = s.fullScreen ? "Normal Mode" : "Full Screen Mode";
  items[2].id = ID_PANE_LIVESTREAM;
  if (s.liveStreamAllowed) {
    items[2].text = s.isMp4LiveChannel ? "Stop Live Streaming" : "Start Live Streaming";
    items[2].enabled = true;
  } else {
    // The disabled entry reads "Start" even if this pane is the live channel.
    items[2].text = "Start Live Streaming";
    items[2].enabled = false;
  }
  return items;
}

void ConvertToRgb32Plain(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride) {
  Bgr24ToRgb32Plain(src, width, height, dst, dstStride);
}

void ConvertToRgb32(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride) {
  Bgr24ToRgb32(src, width, height, dst, dstStride);
}

}  // namespace pane
