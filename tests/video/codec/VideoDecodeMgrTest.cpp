// The decode manager: live dispatch and the size fix, tiled frames, the
// search path's accept/reject rules and references, and the play time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "protocol/DvrTypes.h"
#include "tools/framegen/FrameSource.h"
#include "tools/framegen/JpegFrames.h"
#include "tools/framegen/OwnEncoder.h"
#include "tools/framegen/TestPicture.h"
#include "video/codec/PictureResampler.h"
#include "video/codec/VideoDecodeMgr.h"

using framegen::FramePayload;
using framegen::Picture;

namespace {

// One call to the output, kept for later checks. `what` is "pane", "frame" or "page" with its
// number; seconds, ms and status stay zero except for "frame", the one call that carries a time.
struct Draw {
  std::string what;
  int channel = -1;
  int width = 0, height = 0;
  std::vector<uint8_t> bits;
  int64_t seconds = 0;
  int ms = 0;
  BYTE status = 0;
};

// The display mode and the live page come from the manager's shown cameras,
// never from the output.
struct FakeOutput : IVideoOutput {
  std::vector<Draw> draws;
  int DisplayMode() const override {
    ADD_FAILURE() << "the decoder asks the shown cameras for the display mode";
    return kDisplayNone;
  }
  // Copies the pixels instead of the pointer, so a test can compare a picture with ones that
  // arrive after it.
  void Keep(const std::string& what, int channel, const VideoPicture& p, int64_t s = 0, int ms = 0, BYTE st = 0) {
    Draw d;
    d.what = what;
    d.channel = channel;
    d.width = p.width;
    d.height = p.height;
    d.bits.assign(p.bits, p.bits + p.Size());
    d.seconds = s;
    d.ms = ms;
    d.status = st;
    draws.push_back(std::move(d));
  }
  void StretchPane(int channel, const VideoPicture& p) override { Keep("pane", channel, p); }
  void DrawFrame(int channel, BYTE status, int64_t seconds, int ms, int tz, const VideoPicture& p) override {
    EXPECT_EQ(tz, 0);
    Keep("frame", channel, p, seconds, ms, status);
  }
  // The call names a page and no channel, so the channel is read from the picture itself.
  void DrawLiveImage(int page, const VideoPicture& p) override { Keep("page" + std::to_string(page), p.channel, p); }
};

// Logs the calls in order as short words, so a test can compare a whole sequence at once. ShownDay
// gives back the day last set, so a second UpdatePlayTime starts from the day the first one chose.
struct FakeView : ISearchTimeView {
  int shownDay = 0;
  float seconds = -1;
  std::vector<std::string> calls;
  int ShownDay() const override { return shownDay; }
  void SetShownDay(int d) override {
    shownDay = d;
    calls.push_back("day" + std::to_string(d));
  }
  void EraseDaySelection() override { calls.push_back("erase"); }
  void DrawDaySelection() override { calls.push_back("mark"); }
  void SetCalendarDate(int y, int m, int d) override {
    calls.push_back("date" + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
  }
  void ClearDayRecordMap() override { calls.push_back("clearmap"); }
  void DrawRecordMarks() override { calls.push_back("marks"); }
  void DrawTimeline() override { calls.push_back("timeline"); }
  void DrawSearchTime() override { calls.push_back("time"); }
  void SyncSlider() override { calls.push_back("slider"); }
  // The value is kept apart from the log: the log shows that the call came and when, and the tests
  // compare the float on its own.
  void SetSecondsShown(float s) override {
    seconds = s;
    calls.push_back("seconds");
  }
};

// A session whose answers are set by the test through plain fields. Only the three map requests
// are logged, so an empty `calls` means that the manager asked the server for nothing.
struct FakeSession : IVideoSession {
  int type = 2;
  int cameras = 4;
  bool blue = false;
  bool records = true;
  std::vector<std::string> calls;
  int ServerType() const override { return type; }
  int CameraCount() const override { return cameras; }
  bool BlueFrame() const override { return blue; }
  void ClearBlueFrame() override { blue = false; }
  bool HasRecordOnDay(int, int, int) const override { return records; }
  // With 202606 just June 2026 counts as the month of the flags. The default 0 lets the other
  // tests ignore this rule.
  int flagsMonth = 0;  // year * 100 + month of the day flags; 0: any month
  bool IsFlagsMonth(int y, int m) const override { return flagsMonth == 0 || flagsMonth == y * 100 + m; }
  void RequestMonthMap(int y, int m) override {
    calls.push_back("month" + std::to_string(y) + "-" + std::to_string(m));
  }
  void RequestDayMap(int y, int m, int d) override {
    calls.push_back("daymap" + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
  }
  void RequestCameraDayMaps(int y, int m, int d) override {
    calls.push_back("cameramaps" + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
  }
  // Shifts the time by 7200 seconds and then splits it as UTC, so 23:00 UTC comes out as 01:00 of
  // the next day. The milliseconds of `out` are left as they were.
  bool ConvertServerTime(int64_t seconds, SYSTEMTIME* out) const override {
    // The server lives two hours east of UTC in this test.
    const std::time_t t = static_cast<std::time_t>(seconds + 7200);
    std::tm tm{};
    gmtime_r(&t, &tm);
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    return true;
  }
};

SYSTEMTIME At(int year, int month, int day, int h, int m, int s, int ms = 0) {
  SYSTEMTIME t;
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(m);
  t.wSecond = static_cast<WORD>(s);
  t.wMilliseconds = static_cast<WORD>(ms);
  return t;
}

class DecodeMgr : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected play times are built with timegm or written as UTC seconds, so local time has
    // to be UTC on every machine. tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    mgr = std::make_unique<CVideoDecodeMgr>();
    // A fatal failure here keeps the test body from running, so the tests can rely on an
    // initialised manager. DecodeMgrNoInit below covers the other case without this fixture.
    ASSERT_TRUE(mgr->Init());
    mgr->SetOutput(&out);
    mgr->SetSearchTimeView(&view);
    mgr->SetSession(&session);
    Mode(kDisplayLive);
  }
  void Mode(int mode) { mgr->Shown().SetDisplayMode(mode); }
  // Sends a search frame record through the manager the way the session does.
  void Search(uint8_t channel, const FramePayload& p, const SYSTEMTIME& t, uint32_t noDraw = 0, uint8_t status = 16) {
    // The manager takes the whole record and, separately, the frame data. The data starts after
    // the 38 bytes of header, so it is cut from the built record and stays consistent with it.
    std::vector<uint8_t> rec = framegen::BuildSearchFrameRecord(0, 99, 16, channel, status, t, noDraw, p);
    std::vector<uint8_t> data(rec.begin() + 38, rec.end());
    mgr->OnSearchFrame(rec.data(), rec.size(), data.data(), data.size());
  }
  void Live(int channel, const FramePayload& p) {
    // OnLiveFrame gets a writable buffer and may change it in place, as the tiled Motion JPEG test
    // shows. The copy keeps the payload usable for another call. The payload's width and height
    // are not passed on, so the manager must find the size in the data.
    std::vector<uint8_t> data = p.data;
    mgr->OnLiveFrame(data.data(), p.streamType, static_cast<DWORD>(data.size()), channel);
  }
  static FramePayload Payload(uint8_t type, std::vector<uint8_t> data, int w, int h) {
    FramePayload p;
    p.streamType = type;
    p.width = static_cast<uint16_t>(w);
    p.height = static_cast<uint16_t>(h);
    p.data = std::move(data);
    return p;
  }
  static FramePayload Mjpeg(int w, int h, int camera = 0) {
    return Payload(1, framegen::MjpegKeyFrame(framegen::DrawTestPicture(camera, w, h, At(2026, 1, 1, 0, 0, 0), 0), 85),
                   w, h);
  }

  FakeOutput out;
  FakeView view;
  FakeSession session;
  // Declared after the fakes and therefore destroyed before them, since the manager is given
  // pointers to all three.
  std::unique_ptr<CVideoDecodeMgr> mgr;
};

TEST(SizeFix, DoublingAndHalvingMovePixelsExactly) {
  // Doubling works in place and the picture grows to four times its bytes, so the buffer has the
  // codec's full picture size, not the 18 bytes of the source.
  std::vector<BYTE> buf(CLXDecompress::kPictureSize, 0);
  for (int i = 0; i < 3 * 3 * 2; ++i) buf[i] = static_cast<BYTE>(i + 1);  // 3 x 2 pixels
  int w = 3, h = 2;
  CVideoDecodeMgr::DoublePixels(buf.data(), &w, &h);
  ASSERT_EQ(w, 6);
  ASSERT_EQ(h, 4);
  // Each source pixel must fill a 2 x 2 block. For x = 5, y = 3, c = 0 the source pixel is (2, 1),
  // number 1 * 3 + 2 = 5, whose first byte is 5 * 3 + 1 = 16.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(buf[(y * 6 + x) * 3 + c], ((y / 2) * 3 + x / 2) * 3 + c + 1) << x << y;

  // Halving keeps the even rows and closes the gaps: rows filled with 10 to 15 become three rows
  // of 10, 12 and 14. The width stays, so a row is still 6 bytes.
  for (int r = 0; r < 6; ++r) std::memset(&buf[r * 2 * 3], r + 10, 2 * 3);  // 2 x 6, row r filled with r + 10
  h = 6;
  CVideoDecodeMgr::HalveLines(buf.data(), 2, &h);
  ASSERT_EQ(h, 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(buf[r * 6], 2 * r + 10) << r;
}

TEST_F(DecodeMgr, LiveSizeFixTable) {
  // The cases sit close to the limits of the size fix. Width 192 is doubled and 200 is not; 416 x
  // 304 loses every second line, while 640 x 300 and 400 x 480 keep theirs. 192 x 296 becomes 384
  // x 592 and is not halved afterwards, so one picture gets at most one of the two changes here.
  const struct {
    int w, h, outW, outH;
  } cases[] = {{176, 144, 352, 288}, {320, 240, 320, 240}, {704, 576, 704, 288}, {640, 300, 640, 300},
               {192, 296, 384, 592}, {200, 144, 200, 144}, {416, 304, 416, 152}, {400, 480, 400, 480}};
  for (const auto& c : cases) {
    out.draws.clear();
    Live(3, Mjpeg(c.w, c.h));
    ASSERT_EQ(out.draws.size(), 1u) << c.w << "x" << c.h;
    EXPECT_EQ(out.draws[0].what, "pane");
    EXPECT_EQ(out.draws[0].channel, 3);
    EXPECT_EQ(out.draws[0].width, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(out.draws[0].height, c.outH) << c.w << "x" << c.h;
  }
}

TEST_F(DecodeMgr, LiveDispatchByDisplayModeAndLivePage) {
  const FramePayload f = Mjpeg(320, 240);
  Mode(kDisplayNone);
  Live(2, f);
  Mode(kDisplaySearch);
  Live(2, f);
  EXPECT_TRUE(out.draws.empty());

  // Configuration: the picture goes to the live page that the shown cameras
  // name for its channel (the page bar sets it; the family decides which).
  Mode(kDisplayConfiguration);
  for (int type : {1, 3, 0, 9, 77}) {
    session.type = type;  // the server's type plays no part
    // Page 0 is a real page and must get its picture like the others; the value for no page is -1.
    for (int page : {5, 1, 0}) {
      out.draws.clear();
      mgr->Shown().SetLivePage(page, 2);
      Live(2, f);
      ASSERT_EQ(out.draws.size(), 1u) << "type " << type << " page " << page;
      EXPECT_EQ(out.draws[0].what, "page" + std::to_string(page));
      EXPECT_EQ(out.draws[0].channel, 2) << "the picture carries its channel";
      Live(3, f);                        // the page shows another camera
      mgr->Shown().SetLivePage(-1, -1);  // another page is open
      Live(2, f);
      // Still the one draw from above: neither the camera that is not on the page nor the closed
      // page added another.
      EXPECT_EQ(out.draws.size(), 1u) << "type " << type << " page " << page;
    }
  }
}

// Live decoding keeps no reference pictures. Even an inter frame that directly follows its own
// intra frame on the same channel is refused, unlike in the search path tested below.
TEST_F(DecodeMgr, LiveInterFrameHasNoReferences) {
  framegen::COwnEncoder enc(80, 9);
  const Picture a = framegen::DrawTestPicture(1, 352, 240, At(2026, 1, 1, 0, 0, 0), 0);
  Live(1, Payload(32, enc.EncodeIntra(a), 352, 240));
  ASSERT_EQ(out.draws.size(), 1u);
  Live(1, Payload(33, enc.EncodeInter(a), 352, 240));
  EXPECT_EQ(out.draws.size(), 1u);
  EXPECT_EQ(mgr->Decompressor().LastError(), CLXDecompress::kErrNoReference);
}

TEST(Tiles, RebuildTurnsEveryTile) {
  // The last two numbers are the tile size expected for a tile limit of 16. A side that is no
  // multiple of 16 gets smaller tiles: width 24 gives 8, and 20 x 12 gives 4 x 4.
  const struct { int w, h, tw, th; } cases[] = {{32, 16, 16, 16}, {24, 16, 8, 16}, {20, 12, 4, 4}, {48, 8, 16, 8}};
  for (const auto& c : cases) {
    std::vector<BYTE> src(c.w * c.h * 3), dst(src.size());
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i * 7 + i / 3);
    CVideoDecodeMgr::RebuildTiledFrame(src.data(), dst.data(), c.w, c.h, 16, 2);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int ty = y / c.th * c.th, tx = x / c.tw * c.tw;
        // Rows are mirrored inside their tile, not over the whole picture: in a tile 16 high, row
        // 0 comes from row 15.
        const int sy = ty + c.th - 1 - (y - ty);
        // Across, units of two pixels are mirrored while the two pixels keep their order. In a
        // tile 16 wide, x = 0 comes from 14 and x = 1 from 15. YUY2 stores two pixels with shared
        // colour in 4 bytes, so a pair cannot be split.
        const int unit = (x - tx) / 2, sx = tx + 2 * (c.tw / 2 - 1 - unit) + (x - tx) % 2;
        for (int b = 0; b < 3; ++b)
          ASSERT_EQ(dst[(y * c.w + x) * 3 + b], src[(sy * c.w + sx) * 3 + b])
              << c.w << "x" << c.h << " " << x << "," << y;
      }
  }
  // YUY2: units of 4 bytes.
  std::vector<BYTE> src(16 * 4 * 2), dst(src.size());
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i);
  CVideoDecodeMgr::RebuildTiledFrame(src.data(), dst.data(), 16, 4, 16, 1);
  // A YUY2 row of 16 pixels has 32 bytes and the picture is just 4 rows high, so the tile is too.
  // Row 0 therefore takes from row 3, and the first unit from the eighth, at byte 3 * 32 + 28 =
  // 124.
  EXPECT_EQ(dst[0], src[3 * 32 + 7 * 4]);  // row 0 unit 0 <- row 3 unit 7
}

TEST_F(DecodeMgr, TiledOwnCodecAndMotionJpegFrames) {
  framegen::FrameSource::Options o;
  o.tiled = true;
  o.quality = 90;
  framegen::FrameSource cam(4, 352, 240, o);
  const SYSTEMTIME t = At(2026, 3, 4, 5, 6, 7);
  const Picture expect = cam.PictureAt(t);
  FramePayload own = cam.NextLiveFrame(framegen::FrameForm::Own, t);
  // The frame's own header marks tiling by adding 1000 to both sizes: 352 x 240 is sent as 1352 x
  // 1240. The drawn picture must have the plain size again.
  EXPECT_EQ(plat::GetU16(own.data.data()), 1352);
  EXPECT_EQ(plat::GetU16(own.data.data() + 2), 1240);
  Live(4, own);
  ASSERT_EQ(out.draws.size(), 1u);
  EXPECT_EQ(out.draws[0].width, 352);
  EXPECT_EQ(out.draws[0].height, 240);
  // The decoder delivers its rows bottom row first, so the expected picture is turned the same way
  // before the two are compared.
  const std::vector<uint8_t> up = expect.BottomUp();
  EXPECT_GT(framegen::Psnr(up.data(), out.draws[0].bits.data(), up.size()), 30.0);

  // Only one of the two sizes above 1000: not tiled, and too wide for the codec.
  FramePayload half = own;
  plat::PutU16(half.data.data() + 2, 240);
  Live(4, half);
  EXPECT_EQ(out.draws.size(), 1u);

  FramePayload bulj = cam.NextLiveFrame(framegen::FrameForm::MotionJpeg, t);
  // Offset 16 is the compression field of a Windows bitmap header, which stands in front of the
  // JPEG data.
  EXPECT_EQ(plat::GetU32(bulj.data.data() + 16), FOURCC_BULJ);
  std::vector<uint8_t> data = bulj.data;
  // Called directly and not through Live, because Live would work on a hidden copy and the
  // rewritten header could not be checked.
  mgr->OnLiveFrame(data.data(), 1, static_cast<DWORD>(data.size()), 4);
  EXPECT_EQ(plat::GetU32(data.data() + 16), FOURCC_MJPG);  // rewritten in place
  ASSERT_EQ(out.draws.size(), 2u);
  // Turned tiles put edges between the JPEG blocks: a little below the plain form.
  EXPECT_GT(framegen::Psnr(up.data(), out.draws[1].bits.data(), up.size()), 27.0);
}

TEST_F(DecodeMgr, SearchAcceptsUpTo720x576AndChannel15) {
  Mode(kDisplaySearch);
  const struct {
    int w, h, channel;
    bool drawn;
  } cases[] = {
      {720, 576, 0, true}, {721, 576, 0, false}, {720, 577, 0, false}, {352, 240, 15, true}, {352, 240, 16, false}};
  for (const auto& c : cases) {
    out.draws.clear();
    session.blue = true;
    session.type = 2;
    // The picture is never made larger than the limits; the sizes under test are written into the
    // record's fields afterwards. For 721 x 576 the data itself is a valid 720 x 576 picture, so
    // the refusal must come from the stated size.
    FramePayload p = Mjpeg(std::min(c.w, 720), std::min(c.h, 576));
    p.width = static_cast<uint16_t>(c.w);
    p.height = static_cast<uint16_t>(c.h);
    Search(static_cast<uint8_t>(c.channel), p, At(2026, 6, 7, 8, 9, 10));
    EXPECT_EQ(out.draws.size(), c.drawn ? 1u : 0u) << c.w << "x" << c.h << " ch " << c.channel;
    // A refused frame must still take the blue-frame flag down, or the flag would wait for a later
    // frame it was not meant for.
    if (!c.drawn) {
      EXPECT_FALSE(session.blue);
    }
  }
  // The 720 x 576 picture was drawn with every second line.
  out.draws.clear();
  Search(0, Mjpeg(720, 576), At(2026, 6, 7, 8, 9, 10));
  ASSERT_EQ(out.draws.size(), 1u);
  EXPECT_EQ(out.draws[0].height, 288);
  // Outside the search views nothing is decoded and the blue-frame flag drops.
  Mode(kDisplayLive);
  session.blue = true;
  Search(0, Mjpeg(352, 240), At(2026, 6, 7, 8, 9, 10));
  // The count is still the one draw of the 720 x 576 picture; the frame sent in live mode added
  // nothing.
  EXPECT_EQ(out.draws.size(), 1u);
  EXPECT_FALSE(session.blue);
}

TEST_F(DecodeMgr, SearchOwnCodecUsesTheChannelsReferences) {
  Mode(kDisplayDetailSearch);
  framegen::COwnEncoder enc(85, 9);
  const Picture a = framegen::DrawTestPicture(2, 352, 240, At(2026, 1, 1, 0, 0, 0), 0);
  const Picture b = framegen::DrawTestPicture(2, 352, 240, At(2026, 1, 1, 0, 0, 1), 4);
  const FramePayload intra = Payload(32, enc.EncodeIntra(a), 352, 240);
  const FramePayload inter = Payload(33, enc.EncodeInter(b), 352, 240);
  const SYSTEMTIME t = At(2026, 1, 1, 0, 0, 1);
  Search(1, intra, t);
  Search(1, inter, t);
  ASSERT_EQ(out.draws.size(), 2u);
  const std::vector<uint8_t> upB = b.BottomUp();
  // The frame holds picture b as a change from picture a, so a close match with b needs the intra
  // frame of the same channel as its base.
  EXPECT_GT(framegen::Psnr(upB.data(), out.draws[1].bits.data(), upB.size()), 30.0);
  EXPECT_TRUE(mgr->Shown().ChannelReady(1));

  // Channel 2 has no intra frame yet: its inter frame is not drawn.
  Search(2, inter, t);
  EXPECT_EQ(out.draws.size(), 2u);
  EXPECT_FALSE(mgr->Shown().ChannelReady(2));

  // An inter frame of another size is refused and the references stay.
  framegen::COwnEncoder other(85, 9);
  // The result is not needed. The call gives this second encoder the 176 x 120 reference that its
  // inter frame is then built against.
  other.EncodeIntra(framegen::DrawTestPicture(2, 176, 120, t, 0));
  const FramePayload small = Payload(33, other.EncodeInter(framegen::DrawTestPicture(2, 176, 120, t, 1)), 176, 120);
  ASSERT_FALSE(small.data.empty());
  Search(1, small, t);
  EXPECT_EQ(mgr->Decompressor().LastError(), CLXDecompress::kErrReferenceMismatch);
  const size_t before = out.draws.size();
  Search(1, inter, t);
  ASSERT_EQ(out.draws.size(), before + 1);
  // The same inter frame is decoded a second time and must give the same pixels. This checks that
  // neither the refused small frame nor the first decode of this inter frame changed the
  // references it builds on.
  EXPECT_TRUE(out.draws.back().bits == out.draws[1].bits);
}

TEST_F(DecodeMgr, RepeatFramesShowTheStoreUnchanged) {
  Mode(kDisplaySearch);
  // Type 4 carries no data at all; it asks for the channel's last decoded picture to be shown
  // again.
  const FramePayload repeat = Payload(4, {}, 704, 480);
  const SYSTEMTIME t = At(2026, 2, 3, 4, 5, 6);
  mgr->Shown().SetChannelReady(5, true);  // the layout marked the channel, nothing decoded yet
  Search(5, repeat, t);
  EXPECT_TRUE(out.draws.empty());

  Search(5, Mjpeg(704, 480, 5), t);
  Search(5, repeat, t);
  Search(5, repeat, t);
  ASSERT_EQ(out.draws.size(), 3u);
  for (const Draw& d : out.draws) {
    EXPECT_EQ(d.width, 704);
    EXPECT_EQ(d.height, 240);
  }
  // Two repeats are needed. If drawing the first one altered the stored picture, for example by
  // halving its 480 lines in place, the damage would show in the second.
  EXPECT_TRUE(out.draws[1].bits == out.draws[0].bits);
  EXPECT_TRUE(out.draws[2].bits == out.draws[0].bits);
}

TEST_F(DecodeMgr, RepeatOfATiledKeyFrameIsRebuiltToo) {
  Mode(kDisplaySearch);
  framegen::FrameSource::Options o;
  o.tiled = true;
  o.quality = 90;
  framegen::FrameSource cam(9, 352, 240, o);
  const SYSTEMTIME t = At(2026, 2, 3, 4, 5, 6);
  const std::vector<uint8_t> up = cam.PictureAt(t).BottomUp();
  Search(9, cam.NextSearchFrame(framegen::FrameForm::MotionJpeg, t), t);
  // The repeat has no data and states the plain size, so that the picture is tiled has to be
  // remembered from the key frame.
  Search(9, Payload(4, {}, 352, 240), t);
  ASSERT_EQ(out.draws.size(), 2u);
  EXPECT_TRUE(out.draws[1].bits == out.draws[0].bits);
  EXPECT_GT(framegen::Psnr(up.data(), out.draws[1].bits.data(), up.size()), 27.0);
}

TEST_F(DecodeMgr, PackedFieldDeltaBuildsOnTheChannelsKey) {
  Mode(kDisplaySearch);
  framegen::FrameSource::Options o;
  o.intraInterval = 3;
  o.quality = 90;
  framegen::FrameSource cam(6, 320, 240, o);
  SYSTEMTIME t = At(2026, 2, 3, 4, 5, 6);
  const FramePayload key = cam.NextSearchFrame(framegen::FrameForm::PackedField, t);
  ASSERT_EQ(key.streamType, 1);
  // The time moves on by three seconds so that the delta has a real change to carry. With an intra
  // interval of 3 the second frame is a delta, which the check on its type confirms.
  t.wSecond = 9;
  const Picture next = cam.PictureAt(t);
  const FramePayload delta = cam.NextSearchFrame(framegen::FrameForm::PackedField, t);
  ASSERT_EQ(delta.streamType, 2);
  // Delta before any key on channel 7: refused.
  Search(7, delta, t);
  EXPECT_TRUE(out.draws.empty());
  Search(6, key, t);
  Search(6, delta, t);
  ASSERT_EQ(out.draws.size(), 2u);
  const std::vector<uint8_t> up = next.BottomUp();
  // Bottom-up rows begin with the picture's last row, so leaving out the first 960 bytes leaves
  // out exactly that row.
  const size_t skip = 320 * 3;  // the last row has no room in the carrier
  EXPECT_GT(framegen::Psnr(up.data() + skip, out.draws[1].bits.data() + skip, up.size() - skip), 25.0);
}

TEST_F(DecodeMgr, NoDrawWordMovesOnlyTheClock) {
  Mode(kDisplaySearch);
  // The search clock is shared by the whole program and may hold values from an earlier test. -1
  // is no hour, so the 13 checked below must come from this frame.
  TheSearchClock().hour = -1;
  Search(0, Mjpeg(352, 240), At(2026, 7, 8, 13, 14, 15, 250), 1);
  EXPECT_TRUE(out.draws.empty());
  EXPECT_EQ(TheSearchClock().hour, 13);
  EXPECT_EQ(TheSearchClock().minute, 14);
  std::tm tm{};
  // struct tm counts years from 1900 and months from 0, so 126 and 6 stand for July 2026.
  tm.tm_year = 126;
  tm.tm_mon = 6;
  tm.tm_mday = 8;
  tm.tm_hour = 13;
  tm.tm_min = 14;
  tm.tm_sec = 15;
  // The play time is kept in milliseconds since 1970: the whole seconds times 1000 plus the
  // frame's 250. The view gets only the part within the minute, 15 + 0.25.
  EXPECT_EQ(mgr->PlayTimeBase(), static_cast<int64_t>(timegm(&tm)) * 1000 + 250);
  EXPECT_FLOAT_EQ(view.seconds, 15.25f);
}

TEST_F(DecodeMgr, BlueFrameOfTypeEightGoesToEveryCamera) {
  Mode(kDisplaySearch);
  session.type = 8;
  session.cameras = 4;
  session.blue = true;
  Search(1, Mjpeg(352, 240), At(2026, 7, 8, 9, 10, 11));
  ASSERT_EQ(out.draws.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const Draw& d = out.draws[i];
    // The frame's own channel comes first, then the others in rising order without it: 1, 0, 2, 3.
    EXPECT_EQ(d.channel, i == 0 ? 1 : (i <= 1 ? 0 : i));
    for (size_t p = 0; p < d.bits.size(); p += 3) {
      // Pixels are stored as blue, green, red, so pure blue is 255, 0, 0.
      ASSERT_EQ(d.bits[p], 255);
      ASSERT_EQ(d.bits[p + 1], 0);
      ASSERT_EQ(d.bits[p + 2], 0);
    }
  }
  EXPECT_FALSE(session.blue);
  // Another server type ignores the flag.
  session.type = 2;
  session.blue = true;
  out.draws.clear();
  Search(1, Mjpeg(352, 240), At(2026, 7, 8, 9, 10, 11));
  ASSERT_EQ(out.draws.size(), 1u);
  EXPECT_NE(out.draws[0].bits[1], 0);
}

TEST_F(DecodeMgr, PlayTimeFollowsTheDay) {
  view.shownDay = 14;
  // 1781395200 is midnight UTC of 14 June 2026, and 3723 seconds are 1 hour, 2 minutes and 3
  // seconds.
  mgr->SetPlayTimeBase((static_cast<int64_t>(1781395200) + 3723) * 1000 + 500);  // 2026-06-14 01:02:03.5 UTC
  mgr->UpdatePlayTime();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"time", "slider", "seconds"}));
  EXPECT_EQ(TheSearchClock().hour, 1);
  EXPECT_EQ(TheSearchClock().minute, 2);
  EXPECT_FLOAT_EQ(view.seconds, 3.5f);

  view.calls.clear();
  view.shownDay = 13;
  mgr->UpdatePlayTime();
  // On a change of day the order counts: the mark is erased while the old day is still the shown
  // one, and the new mark is drawn after the day and date are set. The time, slider and seconds
  // follow as they do without a change.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"erase", "day14", "date2026-6-14", "clearmap", "timeline", "mark",
                                                  "marks", "time", "slider", "seconds"}));
  EXPECT_EQ(session.calls, (std::vector<std::string>{"daymap2026-6-14"}));

  // Server type 9: the server's own time and the per-camera maps.
  view.calls.clear();
  session.calls.clear();
  session.type = 9;
  mgr->SetPlayTimeBase((static_cast<int64_t>(1781395200) - 3600) * 1000);  // 23:00 UTC the day before = 01:00 server
  mgr->UpdatePlayTime();
  EXPECT_EQ(session.calls, (std::vector<std::string>{}));  // same day (14) at the server
  EXPECT_EQ(TheSearchClock().hour, 1);
  // Midnight UTC of 15 June is 02:00 at the server, still the 15th. The day changes, and type 9
  // asks for the maps per camera instead of the single day map.
  mgr->SetPlayTimeBase((static_cast<int64_t>(1781395200) + 86400) * 1000);
  mgr->UpdatePlayTime();
  EXPECT_EQ(session.calls, (std::vector<std::string>{"cameramaps2026-6-15"}));
  // A day without records changes the view but needs no map, so the step to 16 June sends no
  // request.
  session.records = false;
  session.calls.clear();
  mgr->SetPlayTimeBase((static_cast<int64_t>(1781395200) + 2 * 86400) * 1000);
  mgr->UpdatePlayTime();
  EXPECT_TRUE(session.calls.empty());
}

TEST_F(DecodeMgr, PlayTimeIntoAnotherMonthAsksForThatMonthAndTheDay) {
  // The flags at hand are June's; the old month's flag of day 1 is clear.
  session.flagsMonth = 202606;
  session.records = false;
  view.shownDay = 30;
  // 1782864000 is midnight UTC of 1 July 2026. The flags cover June, so their "no records" says
  // nothing about this day: the manager asks for the new month and, without waiting for its flags,
  // for the day map too.
  mgr->SetPlayTimeBase(static_cast<int64_t>(1782864000 + 600) * 1000);  // 2026-07-01 00:10 UTC
  mgr->UpdatePlayTime();
  EXPECT_EQ(session.calls, (std::vector<std::string>{"month2026-7", "daymap2026-7-1"}));
  // Back inside the flags' month the flags decide again.
  session.calls.clear();
  view.shownDay = 1;
  // 30 June lies in the month the flags cover, so their answer counts and no map is requested
  // although the day changes.
  mgr->SetPlayTimeBase(static_cast<int64_t>(1782864000 - 86400) * 1000);  // 2026-06-30
  mgr->UpdatePlayTime();
  EXPECT_TRUE(session.calls.empty());
}

TEST_F(DecodeMgr, DateOutsideTheCalendarOnlyChangesTheShownDay) {
  view.shownDay = 5;
  TheSearchClock().hour = 7;
  TheSearchClock().minute = 8;
  std::tm tm{};
  // The date is 9 March 1979. The day number is still taken over, but the calendar, the timeline
  // and the clock are left alone, which the preset 7:08 makes visible.
  tm.tm_year = 79;
  tm.tm_mon = 2;
  tm.tm_mday = 9;
  tm.tm_hour = 10;
  mgr->SetPlayTimeBase(static_cast<int64_t>(timegm(&tm)) * 1000);
  mgr->UpdatePlayTime();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"erase", "day9"}));
  EXPECT_EQ(TheSearchClock().hour, 7);
  EXPECT_EQ(TheSearchClock().minute, 8);
}

TEST(DecodeMgrNoInit, SearchFramesTouchNothingWithoutBuffers) {
  // Init is left out on purpose. The search path must then drop the frame, while the live path, as
  // the last check shows, still draws its picture.
  CVideoDecodeMgr mgr;
  FakeOutput out;
  mgr.Shown().SetDisplayMode(kDisplaySearch);
  mgr.SetOutput(&out);
  std::vector<uint8_t> data = framegen::MjpegKeyFrame(framegen::DrawTestPicture(0, 176, 144, SYSTEMTIME{}, 0), 80);
  FramePayload p;
  p.streamType = 1;
  p.width = 176;
  p.height = 144;
  p.data = data;
  std::vector<uint8_t> rec = framegen::BuildSearchFrameRecord(0, 99, 1, 0, 16, SYSTEMTIME{}, 0, p);
  mgr.OnSearchFrame(rec.data(), rec.size(), data.data(), data.size());
  EXPECT_TRUE(out.draws.empty());
  mgr.Shown().SetDisplayMode(kDisplayLive);
  mgr.OnLiveFrame(data.data(), 1, static_cast<DWORD>(data.size()), 0);
  EXPECT_EQ(out.draws.size(), 1u);
}

TEST_F(DecodeMgr, NonsenseRecordsNeverBreakTheManager) {
  Mode(kDisplaySearch);
  framegen::FrameSource cam(3, 320, 240);
  const SYSTEMTIME t = At(2026, 4, 5, 6, 7, 8);
  std::vector<std::vector<uint8_t>> seeds;
  for (auto form : {framegen::FrameForm::Own, framegen::FrameForm::MotionJpeg, framegen::FrameForm::PackedField,
                    framegen::FrameForm::Mp42})
    for (int i = 0; i < 2; ++i)
      seeds.push_back(framegen::BuildSearchFrameRecord(0, 99, 1, 3, 16, t, 0, cam.NextSearchFrame(form, t)));
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> rec = seeds[i % seeds.size()];
    // There are 8 seeds and 5 kinds of damage. As 8 and 5 share no factor, 40 rounds pair each
    // seed with each kind once, and 400 rounds do so ten times.
    const int how = i % 5;
    if (how == 0) rec.resize(rng() % (rec.size() + 1));
    if (how == 1) rec[33] = static_cast<uint8_t>(rng());  // any stream kind
    if (how == 2)
      for (int k = 0; k < 12; ++k) rec[rng() % rec.size()] = static_cast<uint8_t>(rng());
    if (how == 3) {
      plat::PutU16(rec.data() + 29, rng() % 2000);
      plat::PutU16(rec.data() + 31, rng() % 2000);
      rec[6] = static_cast<uint8_t>(rng() % 20);
    }
    // A record cut below 38 bytes has no data, and an iterator past its end would be invalid, so
    // the range is then empty.
    std::vector<uint8_t> data(rec.size() > 38 ? rec.begin() + 38 : rec.end(), rec.end());
    // Here the record stays whole and the data alone is shortened, so the two no longer agree.
    if (how == 4) data.resize(rng() % (data.size() + 1));
    mgr->OnSearchFrame(rec.data(), rec.size(), data.empty() ? nullptr : data.data(), data.size());
    Mode(kDisplayLive);
    mgr->OnLiveFrame(data.data(), rec.size() > 33 ? rec[33] : 1, static_cast<DWORD>(data.size()), i % 16);
    Mode(kDisplaySearch);
  }
  out.draws.clear();
  // The damaged frames may or may not have been drawn; what counts is that a good frame still gets
  // through afterwards, so nothing was left busy or blocked.
  Search(3, Mjpeg(352, 240), t);
  ASSERT_EQ(out.draws.size(), 1u);
}

}  // namespace

namespace {

// An output that has live pictures made as the display window does: at the
// sizes its panes draw them at, or whole.
struct RenderingOutput : IVideoOutput {
  LiveViews views;
  LiveImagePool pool;
  std::vector<LivePicture> pictures;
  int DisplayMode() const override { return kDisplayLive; }
  void StretchPane(int, const VideoPicture&) override { ADD_FAILURE() << "live pictures come through ShowLive"; }
  // The manager hands over a source, not finished pixels, and Render makes the picture for the
  // sizes in `views`. A failed Render adds nothing, so the number of pictures shows whether it
  // worked.
  void ShowLive(int, ILivePictureSource& source) override {
    LivePicture p;
    if (source.Render(views, pool, &p)) pictures.push_back(p);
  }
  void DrawFrame(int, BYTE, int64_t, int, int, const VideoPicture&) override {}
  void DrawLiveImage(int, const VideoPicture&) override {}
};

// Rows of 32-bit pixels of bottom-up 24-bit rows, resized as a pane draws them.
QImage Resized(const std::vector<uint8_t>& bits, int w, int h, QSize size) {
  QImage whole(w, h, QImage::Format_RGB32);
  // The picture is turned into 32-bit pixels first and resized afterwards. The test compares bit
  // by bit, so the expected picture has to be made in that order.
  Bgr24ToRgb32(bits.data(), w, h, whole.bits(), static_cast<size_t>(whole.bytesPerLine()));
  if (size == whole.size()) return whole;
  QImage out(size, QImage::Format_RGB32);
  PictureResampler r;
  r.Setup(w, h, size.width(), size.height());
  r.Scale(whole.constBits(), static_cast<size_t>(whole.bytesPerLine()), out.bits(),
          static_cast<size_t>(out.bytesPerLine()));
  return out;
}

}  // namespace

// Live frames made at a pane's size carry the pixels the decoder gives for
// them: the view is those pixels resized, and the picture itself (made
// again when asked for) is exactly the decoder's, size fix included.
TEST_F(DecodeMgr, LivePicturesAtAPaneSizeHoldTheDecodersPixels) {
  framegen::COwnEncoder enc(80, 9);
  auto own = [&](int w, int h) {
    return Payload(32, enc.EncodeIntra(framegen::DrawTestPicture(2, w, h, At(2026, 1, 1, 0, 0, 0), 0)), w, h);
  };
  framegen::FrameSource::Options tiledOptions;
  tiledOptions.tiled = true;
  framegen::FrameSource tiled(1, 352, 240, tiledOptions);
  const struct {
    const char* what;
    FramePayload frame;
  } cases[] = {
      {"own codec", own(352, 240)},
      {"own codec, lines halved", own(704, 480)},
      {"own codec, pixels doubled", own(176, 120)},
      {"own codec, odd size", own(100, 60)},
      {"own codec, tiled", tiled.NextLiveFrame(framegen::FrameForm::Own, At(2026, 1, 1, 0, 0, 1))},
      {"Motion JPEG", Mjpeg(352, 240)},
  };
  // The empty size stands for an output with no pane size, which gets the whole picture. The other
  // two have proportions of their own, so width and height are scaled by different factors.
  const QSize sizes[] = {QSize(), QSize(208, 155), QSize(90, 40)};
  for (const auto& c : cases) {
    out.draws.clear();
    Live(4, c.frame);
    ASSERT_EQ(out.draws.size(), 1u) << c.what;
    // Refers into `out.draws`, so nothing may be added there while it is in use. The frames below
    // go to another output, which keeps it valid.
    const Draw& expect = out.draws[0];
    for (const QSize& size : sizes) {
      RenderingOutput r;
      r.views.size[0] = size;
      mgr->SetOutput(&r);
      Live(4, c.frame);
      // Set back before any check that could leave the test, because `r` ends with this round and
      // the manager must not keep a pointer to it.
      mgr->SetOutput(&out);
      ASSERT_EQ(r.pictures.size(), 1u) << c.what;
      const LivePicture& p = r.pictures[0];
      // The picture reports the decoder's full size after the size fix, even when it was made for
      // a smaller pane.
      EXPECT_EQ(p.width, expect.width) << c.what;
      EXPECT_EQ(p.height, expect.height) << c.what;
      std::vector<BYTE> bits;
      ASSERT_TRUE(p.ToBits(&bits)) << c.what;
      EXPECT_TRUE(bits == expect.bits) << c.what << " at " << size.width() << "x" << size.height();
      const QSize drawn = size.isEmpty() ? QSize(expect.width, expect.height) : size;
      const QImage made = size.isEmpty() ? p.WholeImage() : p.View(size);
      ASSERT_FALSE(made.isNull()) << c.what;
      EXPECT_TRUE(made == Resized(expect.bits, expect.width, expect.height, drawn))
          << c.what << " at " << drawn.width() << "x" << drawn.height();
    }
  }
}

TEST(LiveImagePool, ImagesAreTakenAgainOnceNobodyHoldsThem) {
  LiveImagePool pool;
  QImage a = pool.Take(64, 32);
  ASSERT_EQ(a.format(), QImage::Format_RGB32);
  // constBits does not detach a shared QImage, so the address tells which pixel memory an image
  // uses.
  const uchar* first = a.constBits();
  pool.Keep(a);
  QImage held = a;  // a pane still shows it
  // The pixels now have two holders, the pool and `held`, so the pool may not give them out again.
  a = QImage();
  QImage b = pool.Take(64, 32);
  EXPECT_NE(b.constBits(), first) << "an image someone holds is not written";
  const uchar* second = b.constBits();
  pool.Keep(b);
  b = QImage();
  QImage c = pool.Take(64, 32);
  EXPECT_EQ(c.constBits(), second) << "an image only the pool holds is taken again";
  // Taking an image must also end the pool's own share in it. Otherwise the first write would copy
  // the pixels, and reusing them would save nothing.
  EXPECT_TRUE(c.isDetached());
  pool.Keep(c);
  c = QImage();
  held = QImage();
  const QImage d = pool.Take(64, 32);
  // Both images are free by now, and which of them comes back is left open.
  EXPECT_TRUE(d.constBits() == first || d.constBits() == second);
  EXPECT_EQ(pool.Take(10, 10).size(), QSize(10, 10));
}
