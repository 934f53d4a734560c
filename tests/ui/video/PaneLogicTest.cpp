// Picture placement, rubber-band zoom, overlay texts and the pane menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "ui/video/PaneLogic.h"

using namespace pane;

namespace {

TEST(PaneLogic, PicturePlacement) {
  struct Case {
    const char* what;
    int w, h;
    float z;
    int px, py;
    bool fixed;
    Rect expect;
  };
  const Case cases[] = {
      {"whole picture inside the frame", 212, 159, 1.0f, 0, 0, false, {2, 2, 208, 155}},
      {"twice, centred", 200, 100, 2.0f, 0, 0, false, {-98, -48, 396, 196}},
      {"twice, panned to the top-left corner", 200, 100, 2.0f, 100, 50, false, {2, 2, 396, 196}},
      // Vertical fit: the picture may not leave a gap at the bottom or the top.
      {"pan too far up is pulled down", 200, 100, 2.0f, 0, -80, false, {-98, -98, 396, 196}},
      {"pan too far down is pulled up", 200, 100, 2.0f, 0, 80, false, {-98, 2, 396, 196}},
      // The horizontal edges are not corrected.
      {"pan far left stays", 200, 100, 2.0f, -300, 0, false, {-398, -48, 396, 196}},
      {"640 x 480 in the middle", 853, 640, 3.0f, 40, 40, true, {106, 80, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PicturePlacement(c.w, c.h, c.z, c.px, c.py, c.fixed), c.expect) << c.what;
  }
}

TEST(PaneLogic, RubberBandZoom) {
  const int W = 200, H = 100;
  struct Case {
    const char* what;
    Zoom before;
    int sx, sy, x;
    Zoom expect;
  };
  const Case cases[] = {
      {"band of 10 pixels shows the whole picture", {}, 50, 20, 60, {}},
      {"band to the right zooms in on it", {}, 50, 20, 150, {2.0f, 0, 0}},
      {"band to the left", {}, 150, 40, 50, {2.0f, -0, 0}},
      {"exactly a tenth zooms ten times", {}, 0, 0, 20, {10.0f, 900, 450}},
      {"narrower than a tenth stays whole", {}, 0, 0, 19, {}},
      {"a click while zoomed shows the whole picture", {2.0f, -50, -20}, 10, 10, 190, {}},
  };
  for (const Case& c : cases) {
    const Zoom z = ZoomAfterBand(W, H, c.before, c.sx, c.sy, c.x, 0);
    EXPECT_FLOAT_EQ(z.factor, c.expect.factor) << c.what;
    if (c.expect.factor == 1.0f) {
      EXPECT_EQ(z.panX, 0) << c.what;
      EXPECT_EQ(z.panY, 0) << c.what;
    }
  }
  // The zoomed-in band fills the pane: its left edge comes to x = 0.
  const Zoom right = ZoomAfterBand(W, H, Zoom{}, 50, 20, 150, 0);
  EXPECT_EQ(right.panX, 0);   // gx 100 - 50 * 2
  EXPECT_EQ(right.panY, 10);  // gy 50 - 20 * 2
  const Rect r = PicturePlacement(W, H, right.factor, right.panX, right.panY, false);
  EXPECT_EQ(r.x, -100 + 2);  // band start 50 zoomed twice lands at the left edge
  // To the left the band's top follows its drawn rectangle.
  const Zoom left = ZoomAfterBand(W, H, Zoom{}, 150, 40, 50, 0);
  const int t = 40 + (50 - 150) * H / W;                     // -10
  EXPECT_EQ(left.panX, 0);                                   // gx 100 - 50 * 2
  EXPECT_EQ(left.panY, static_cast<int>(50.0f - t * 2.0f));  // 70
  // The drawn band keeps the client's aspect ratio.
  EXPECT_EQ(RubberBand(W, H, 10, 20, 110), (Rect{10, 20, 100, 50}));
}

TEST(PaneLogic, RecordStatusTexts) {
  struct Case {
    int status;
    const char* text;
    uint32_t rgb;
  };
  const Case cases[] = {{1, "AUDIO", 0xB7DB0B},  {2, "SENSOR", 0x0BDB3C}, {3, "S/A", 0x0BDB3C},
                        {4, "MOTION", 0x04C9BE}, {5, "M/A", 0x04C9BE},    {6, "M/S", 0x04C9BE},
                        {7, "M/S/A", 0x04C9BE},  {8, "PRE", 0xB59DE1},    {16, "NORMAL", 0xE38807}};
  for (const Case& c : cases) {
    uint32_t rgb = 0;
    EXPECT_EQ(RecordStatusText(c.status, &rgb), c.text);
    EXPECT_EQ(rgb, c.rgb) << c.status;
  }
  for (int s : {0, 9, 12, 15, 17, 255}) EXPECT_EQ(RecordStatusText(s, nullptr), "") << s;
}

class LocalTimeUtc : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? tz : "";
    had_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(LocalTimeUtc, TimeTexts) {
  const int64_t t = 1090308439;  // 2004-07-20 07:27:19 UTC
  EXPECT_EQ(TimeStampText(t, 456), "2004/07/20, 07:27:19.45");
  EXPECT_EQ(TimeStampText(t, 45), "2004/07/20, 07:27:19.04");
  EXPECT_EQ(TimeStampText(t, 5), "2004/07/20, 07:27:19.00");
  EXPECT_EQ(TimeStampText(t, 999), "2004/07/20, 07:27:19.99");
  EXPECT_EQ(LiveTimeText(SYSTEMTIME{2026, 3, 0, 14, 9, 26, 53, 0}), "09:26:53");
  // Normalised as a local time, and a year before 1900 counts as time 0.
  EXPECT_EQ(LiveTimeText(SYSTEMTIME{2026, 3, 0, 14, 9, 59, 60, 0}), "10:00:00");
  EXPECT_EQ(LiveTimeText(SYSTEMTIME{}), "00:00:00");
}

TEST_F(LocalTimeUtc, OverlayTexts) {
  OverlayState live;
  live.width = 212;
  live.height = 159;
  live.overlayMode = 3;
  live.shown = live.hasPicture = true;
  live.camera = 2;
  live.title = "Gate";
  live.status = 5;
  live.seconds = 1090308439;
  live.milliseconds = 456;

  auto texts = OverlayTexts(live);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Gate");
  EXPECT_EQ(texts[0].x, 2);
  EXPECT_EQ(texts[0].y, 2);
  EXPECT_EQ(texts[0].rgb, 0xFAFAFAu);
  EXPECT_EQ(texts[1].text, "M/A");
  EXPECT_EQ(texts[1].anchor, Anchor::kTopRight);
  EXPECT_EQ(texts[1].x, 209);
  EXPECT_EQ(texts[1].y, 1);
  EXPECT_EQ(texts[1].rgb, 0x04C9BEu);

  // Search pictures (mode 1) add the yellow time stamp at the bottom right.
  OverlayState search = live;
  search.overlayMode = 1;
  texts = OverlayTexts(search);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2].text, "2004/07/20, 07:27:19.45");
  EXPECT_EQ(texts[2].y, 159 - 15);
  EXPECT_EQ(texts[2].rgb, 0xFFFF00u);
  EXPECT_EQ(texts[2].font, FontKind::kPane);
  // No time stamp for a zero time and zero milliseconds.
  search.seconds = 0;
  search.milliseconds = 0;
  EXPECT_EQ(OverlayTexts(search).size(), 2u);

  // Zoom percentage: its line depends on the overlay mode and server type.
  struct ZoomCase {
    int mode, type, y;
  };
  for (const ZoomCase& z : {ZoomCase{1, 1, 159 - 30}, ZoomCase{3, 1, 159 - 17}, ZoomCase{3, 9, 159 - 32}}) {
    OverlayState s = live;
    s.overlayMode = z.mode;
    s.serverType = z.type;
    s.ownerDisplayMode = 3;  // no live marks
    s.zoom = 2.5f;
    bool found = false;
    for (const OverlayText& t : OverlayTexts(s)) {
      if (t.text != "250%") continue;
      found = true;
      EXPECT_EQ(t.y, z.y) << z.mode << "/" << z.type;
      EXPECT_EQ(t.rgb, 0xFF0000u);
    }
    EXPECT_TRUE(found) << z.mode << "/" << z.type;
  }

  // A pane without camera, and overlay modes 2 and 4, show no texts.
  OverlayState empty = live;
  empty.camera = -1;
  empty.overlayMode = 1;
  empty.seconds = 0;
  empty.milliseconds = 0;
  EXPECT_TRUE(OverlayTexts(empty).empty());
  for (int mode : {2, 4}) {
    OverlayState s = live;
    s.overlayMode = mode;
    EXPECT_TRUE(OverlayTexts(s).empty()) << mode;
  }

  // Live marks on an MPEG-4 server in the live view.
  OverlayState kw = live;
  kw.serverType = 9;
  kw.ownerDisplayMode = 1;
  kw.cameraEnabled = true;
  kw.liveTimeText = "09:26:53";
  texts = OverlayTexts(kw);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "09:26:53");
  EXPECT_EQ(texts[1].anchor, Anchor::kBottomRight);
  EXPECT_EQ(texts[1].rgb, 0xFFFFFFu);
  // The time goes with the picture: a pane emptied (an ended session) or
  // still waiting shows the title alone.
  OverlayState empty9 = kw;
  empty9.hasPicture = false;
  for (const OverlayText& t : OverlayTexts(empty9)) EXPECT_NE(t.text, "09:26:53");
  kw.isMp4LiveChannel = true;
  kw.mp4ClockText = "12:34:56";
  texts = OverlayTexts(kw);
  EXPECT_EQ(texts[1].text, "Live Streaming");
  EXPECT_EQ(texts[1].anchor, Anchor::kBottomLeft);
  EXPECT_EQ(texts[2].text, "12:34:56");
  EXPECT_EQ(texts[2].rgb, 0xFF0000u);
  // Not on other servers.
  kw.serverType = 1;
  for (const OverlayText& t : OverlayTexts(kw)) EXPECT_NE(t.text, "Live Streaming");
}

TEST(PaneLogic, MenuItems) {
  struct Case {
    int layout, previous;
    const char* first;
  };
  const Case cases[] = {{1, 2, "2X2 Layout"}, {1, 3, "3X3 Layout"}, {1, 4, "4X4 Layout"},    {1, 8, "Prev Layout"},
                        {2, 4, "1X1 Layout"}, {4, 4, "1X1 Layout"}, {5, 4, "Set Main View"}, {9, 4, "Set Main View"}};
  for (const Case& c : cases) {
    MenuState s;
    s.layout = c.layout;
    s.previousLayout = c.previous;
    const auto items = PaneMenuItems(s);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, c.first) << c.layout << "/" << c.previous;
    EXPECT_EQ(items[0].id, ID_PANE_LAYOUT);
  }
  MenuState s;
  EXPECT_EQ(PaneMenuItems(s)[1].text, "Full Screen Mode");
  EXPECT_FALSE(PaneMenuItems(s)[2].enabled);
  EXPECT_EQ(PaneMenuItems(s)[2].text, "Start Live Streaming");
  s.fullScreen = true;
  s.liveStreamAllowed = true;
  EXPECT_EQ(PaneMenuItems(s)[1].text, "Normal Mode");
  EXPECT_TRUE(PaneMenuItems(s)[2].enabled);
  s.isMp4LiveChannel = true;
  EXPECT_EQ(PaneMenuItems(s)[2].text, "Stop Live Streaming");
}

TEST(PaneLogic, PictureConversionToThirtyTwoBits) {
  // A 2 x 2 picture: bottom row first in, top row first out, 0xFFRRGGBB.
  const BYTE tiny[] = {1, 2, 3, 4, 5, 6, /* bottom */ 7, 8, 9, 10, 11, 12 /* top */};
  uint32_t out[4] = {};
  ConvertToRgb32(tiny, 2, 2, reinterpret_cast<uint8_t*>(out), 8);
  EXPECT_EQ(out[0], 0xFF090807u);
  EXPECT_EQ(out[1], 0xFF0C0B0Au);
  EXPECT_EQ(out[2], 0xFF030201u);
  EXPECT_EQ(out[3], 0xFF060504u);
  // The fast path equals the reference for every width around its 16-pixel
  // step, with padded destination rows left untouched.
  std::mt19937 rng(7);
  for (int w : {1, 5, 15, 16, 17, 31, 32, 33, 47, 48, 49, 352, 720}) {
    const int h = 3;
    std::vector<BYTE> src(static_cast<size_t>(w) * h * 3);
    for (BYTE& b : src) b = static_cast<BYTE>(rng());
    const size_t stride = static_cast<size_t>(w) * 4 + 8;
    std::vector<uint8_t> fast(stride * h, 0xAB), plain(stride * h, 0xAB);
    ConvertToRgb32(src.data(), w, h, fast.data(), stride);
    ConvertToRgb32Plain(src.data(), w, h, plain.data(), stride);
    EXPECT_EQ(fast, plain) << "width " << w;
    EXPECT_EQ(fast[stride - 1], 0xAB) << "width " << w;
  }
}

}  // namespace
