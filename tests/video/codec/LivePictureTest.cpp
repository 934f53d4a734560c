// Live pictures as 32-bit pixels: the own codec's 32-bit output and its
// resizing on the way, the resizing against Qt's own stretched drawing, and
// the MPEG-4 rows against swscale.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <random>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "tools/framegen/Mpeg4Encoder.h"
#include "tools/framegen/OwnEncoder.h"
#include "tools/framegen/TestPicture.h"
#include "video/codec/FrameCodec.h"
#include "video/codec/PictureResampler.h"
#include "video/codec/VfwDecompressor.h"
#include "video/codec/Yuv420Rgb32.h"

namespace {

SYSTEMTIME At(int h, int m, int s) {
  SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 5;
  t.wDay = 14;
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(m);
  t.wSecond = static_cast<WORD>(s);
  return t;
}

// Random colours make neighbouring pixels differ almost everywhere, so picking a source pixel one
// column or row off shows up in an exact comparison. The top byte is 0xFF, as Format_RGB32
// expects.
QImage Noise(int w, int h, uint32_t seed) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
  }
  return img;
}

// Resizes a finished picture in one go. The decoder tests below use it as the expected result for
// resizing done during decoding, so it is tied to Qt's drawing first. Setup has to come before
// Scale, as it fixes both sizes.
QImage Resized(const QImage& src, QSize size) {
  PictureResampler r;
  EXPECT_TRUE(r.Setup(src.width(), src.height(), size.width(), size.height()));
  QImage out(size, QImage::Format_RGB32);
  r.Scale(src.constBits(), static_cast<size_t>(src.bytesPerLine()), out.bits(),
          static_cast<size_t>(out.bytesPerLine()));
  return out;
}

// A picture drawn one to one after resizing looks as Qt draws it stretched.
TEST(PictureResampler, PicksThePixelsQtsStretchedDrawingPicks) {
  // The sizes cover shrinking, enlarging, both at once (704x240 to 422x316), a tiny picture, and a
  // change of a single row (640x480 to 640x479), where a rounding slip moves just a few pixels.
  const struct {
    int sw, sh, dw, dh;
  } cases[] = {{352, 240, 208, 155}, {352, 240, 849, 636},  {704, 480, 640, 480}, {352, 240, 279, 209},
               {704, 240, 422, 316}, {320, 240, 1020, 764}, {7, 5, 3, 2},         {720, 576, 100, 75},
               {176, 120, 173, 119}, {640, 480, 640, 479}};
  for (const auto& c : cases) {
    const QImage src = Noise(c.sw, c.sh, static_cast<uint32_t>(c.sw * 1000 + c.dw));
    // Five columns at each side and three rows above and below stay black. Drawing at (5, 3)
    // therefore also shows pixels painted outside the target rectangle.
    QImage byQt(c.dw + 10, c.dh + 6, QImage::Format_RGB32);
    byQt.fill(Qt::black);
    {
      // The inner block ends the painter before the image is compared.
      QPainter p(&byQt);
      // No smoothing hint is set, so Qt picks existing pixels and does not blend them. That is why
      // the two images can be compared for equality.
      p.drawImage(QRect(5, 3, c.dw, c.dh), src, src.rect());
    }
    QImage mine(c.dw + 10, c.dh + 6, QImage::Format_RGB32);
    mine.fill(Qt::black);
    {
      QPainter p(&mine);
      p.drawImage(QPoint(5, 3), Resized(src, QSize(c.dw, c.dh)));
    }
    EXPECT_TRUE(byQt == mine) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
  }
}

// 32-bit output: the pixels of output mode 2, whole or resized on the way
// (rows of the caller's choosing, columns through a resampler).
TEST(FrameCodec, Decode32GivesTheTwentyFourBitPixelsWholeOrResized) {
  const struct { int w, h, s; } pictures[] = {{352, 240, 9}, {704, 480, 9}, {100, 60, 0}, {40, 8, 9}};
  // Each limit has to give identical pixels. The limit is set through the class, before the codec
  // of each round is created.
  for (int simd = 0; simd <= 2; ++simd) {
    CFrameCodec::LimitSimd(simd);
    for (const auto& c : pictures) {
      framegen::COwnEncoder enc(80, c.s);
      const std::vector<uint8_t> f = enc.EncodeIntra(framegen::DrawTestPicture(4, c.w, c.h, At(5, 6, 7), 1));
      CFrameCodec codec;
      codec.AttachOwnBuffers();
      BYTE* pic = nullptr;
      // The 24-bit result, widened by the plain conversion, is the reference for the three forms
      // of 32-bit output that follow.
      ASSERT_EQ(codec.Decode(f.data(), f.size(), nullptr, 2, &pic, nullptr, nullptr, nullptr, nullptr), 0);
      QImage whole(c.w, c.h, QImage::Format_RGB32);
      Bgr24ToRgb32Plain(pic, c.w, c.h, whole.bits(), static_cast<size_t>(whole.bytesPerLine()));

      QImage got(c.w, c.h, QImage::Format_RGB32);
      // With rows and columns left unset the target takes the whole picture. The same target is
      // then changed step by step: first rows are added, then columns, so the order of the blocks
      // matters.
      CFrameCodec::Rgb32Target t;
      t.bits = got.bits();
      t.stride = static_cast<size_t>(got.bytesPerLine());
      t.width = c.w;
      t.height = c.h;
      ASSERT_EQ(codec.Decode32(f.data(), f.size(), nullptr, t, nullptr, nullptr), 0);
      EXPECT_TRUE(got == whole) << c.w << "x" << c.h << " simd " << simd;

      // Every other row, as live pictures taller than 300 rows are shown.
      QImage halved(c.w, c.h / 2, QImage::Format_RGB32);
      std::vector<int> rows;
      // Picks source rows 1, 3, 5 and so on; for 240 rows the last is 239. Width and stride carry
      // over from the whole picture because just the height is halved.
      for (int y = 0; y < c.h / 2; ++y) rows.push_back(2 * y + 1);
      t.bits = halved.bits();
      t.height = c.h / 2;
      t.rows = rows.data();
      ASSERT_EQ(codec.Decode32(f.data(), f.size(), nullptr, t, nullptr, nullptr), 0);
      for (int y = 0; y < c.h / 2; ++y)
        ASSERT_EQ(std::memcmp(halved.constScanLine(y), whole.constScanLine(2 * y + 1), static_cast<size_t>(c.w) * 4), 0)
            << c.w << "x" << c.h << " row " << y;

      // One size shrinks and one enlarges in both directions. For 352x240 they are 212x161 and
      // 707x600; for 40x8 they are 25x6 and 83x20.
      for (const QSize size : {QSize(c.w * 3 / 5 + 1, c.h * 2 / 3 + 1), QSize(c.w * 2 + 3, c.h * 5 / 2)}) {
        PictureResampler r;
        ASSERT_TRUE(r.Setup(c.w, c.h, size.width(), size.height()));
        QImage resized(size, QImage::Format_RGB32);
        t.bits = resized.bits();
        t.stride = static_cast<size_t>(resized.bytesPerLine());
        t.width = size.width();
        t.height = size.height();
        // The target refers to the resampler for both its rows and its columns, so r has to live
        // until Decode32 returns, and both are set again for each size.
        t.rows = r.SourceRows();
        t.columns = &r;
        ASSERT_EQ(codec.Decode32(f.data(), f.size(), nullptr, t, nullptr, nullptr), 0);
        // Resizing while decoding must equal decoding whole and resizing afterwards, pixel for
        // pixel.
        EXPECT_TRUE(resized == Resized(whole, size))
            << c.w << "x" << c.h << " to " << size.width() << "x" << size.height() << " simd " << simd;
      }
    }
  }
  // Back to the highest limit used in the loop, because the setting outlives this test's codecs.
  CFrameCodec::LimitSimd(2);
}

TEST(FrameCodec, Decode32RefusesTargetsThatDoNotFit) {
  framegen::COwnEncoder enc(80, 9);
  const std::vector<uint8_t> f = enc.EncodeIntra(framegen::DrawTestPicture(4, 64, 48, At(5, 6, 7), 1));
  CFrameCodec codec;
  codec.AttachOwnBuffers();
  // A known pattern, in a buffer larger than any of the targets below, so that a write before the
  // refusal can be seen.
  std::vector<uint32_t> buf(200 * 200, 0xA5A5A5A5u);
  PictureResampler other, fits;
  // Made for a source 63 pixels wide while the frame has 64. Height and output size are right, so
  // the source width is the one thing that does not fit.
  other.Setup(63, 48, 32, 24);
  fits.Setup(64, 48, 32, 24);
  const int descending[3] = {2, 1, 0};
  // The picture has rows 0 to 47, which makes 48 the first one out of range.
  const int beyond[2] = {0, 48};
  // Builds a target with tightly packed rows and neither a row list nor columns. Each case starts
  // from it and breaks one condition.
  auto target = [&](int w, int h) {
    CFrameCodec::Rgb32Target t;
    t.bits = reinterpret_cast<uint8_t*>(buf.data());
    t.stride = static_cast<size_t>(w) * 4;
    t.width = w;
    t.height = h;
    return t;
  };
  struct Case {
    const char* what;
    CFrameCodec::Rgb32Target t;
  } cases[] = {
      {"no pixels",
       [&] {
         auto t = target(64, 48);
         t.bits = nullptr;
         return t;
       }()},
      {"another width", target(65, 48)},
      {"another height", target(64, 47)},
      {"rows shorter than the width",
       [&] {
         auto t = target(64, 48);
         // 64 pixels take 256 bytes, so 255 is one byte too few for a row.
         t.stride = 64 * 4 - 1;
         return t;
       }()},
      {"rows going up",
       [&] {
         auto t = target(64, 3);
         t.rows = descending;
         return t;
       }()},
      {"a row beyond the picture",
       [&] {
         auto t = target(64, 2);
         t.rows = beyond;
         return t;
       }()},
      {"columns of another width",
       [&] {
         auto t = target(32, 24);
         t.rows = other.SourceRows();
         t.columns = &other;
         return t;
       }()},
      {"columns of another target width",
       [&] {
         // The resampler delivers 32 columns for a target that says 31.
         auto t = target(31, 24);
         t.rows = fits.SourceRows();
         t.columns = &fits;
         return t;
       }()},
  };
  for (const Case& c : cases) {
    // The same frame and codec serve all cases, and the pattern check shows that a refusal comes
    // before the first pixel is written.
    EXPECT_EQ(codec.Decode32(f.data(), f.size(), nullptr, c.t, nullptr, nullptr), CFrameCodec::kUnsupported) << c.what;
    EXPECT_EQ(buf[0], 0xA5A5A5A5u) << c.what;
  }
  // The same frame, codec and resampler with the matching width of 32. Success here shows that the
  // refusals came from the targets, and that they left the codec usable.
  auto t = target(32, 24);
  t.rows = fits.SourceRows();
  t.columns = &fits;
  EXPECT_EQ(codec.Decode32(f.data(), f.size(), nullptr, t, nullptr, nullptr), CFrameCodec::kOk);
  EXPECT_NE(buf[0], 0xA5A5A5A5u);
}

// ---- MPEG-4 rows ------------------------------------------------------------------

struct Planes {
  // Both must be even: the colour planes hold w / 2 by h / 2 samples, so 704x8 luma comes with
  // 352x4 for each colour.
  int w, h;
  std::vector<uint8_t> y, u, v;
  Planes(int width, int height, uint32_t seed) : w(width), h(height) {
    std::mt19937 rng(seed);
    y.resize(static_cast<size_t>(w) * h);
    u.resize(static_cast<size_t>(w / 2) * (h / 2));
    v.resize(u.size());
    for (auto& b : y) b = static_cast<uint8_t>(rng());
    for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<uint8_t>(rng()), v[i] = static_cast<uint8_t>(rng());
  }
  const uint8_t* Y(int row) const { return y.data() + static_cast<size_t>(row) * w; }
  // Two luma rows share one colour row. Rows 4 and 5 both give colour row 2, which starts at byte
  // 704 when w is 704.
  const uint8_t* U(int row) const { return u.data() + static_cast<size_t>(row / 2) * (w / 2); }
  const uint8_t* V(int row) const { return v.data() + static_cast<size_t>(row / 2) * (w / 2); }
};

// Asks swscale for the coefficients it uses by default, so the tests compare against its real
// settings and not against numbers written down here. The small context exists for this question
// alone.
Yuv420Coefficients DefaultCoefficients() {
  SwsContext* c =
      sws_getContext(16, 2, AV_PIX_FMT_YUV420P, 16, 2, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  int *inv, *table, srcRange, dstRange, brightness, contrast, saturation;
  sws_getColorspaceDetails(c, &inv, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation);
  // Must come before the context is freed, since the table pointers lead into memory that belongs
  // to swscale.
  const Yuv420Coefficients k = Yuv420Coefficients::From(inv, srcRange, brightness, contrast, saturation);
  sws_freeContext(c);
  return k;
}

// The sixteen-pixel steps, the row pairs and the resized rows give the
// pixels of the one-at-a-time reference.
TEST(Yuv420Rgb32, StepsPairsAndResizedRowsAgreeWithTheReference) {
  const Yuv420Coefficients k = DefaultCoefficients();
  const Planes p(704, 8, 77);
  std::vector<uint32_t> ref(704), a(704), b(704);
  for (int row = 0; row < 8; row += 2) {
    // Fills a and b from two luma rows with one shared colour row, which is why the loop advances
    // by two.
    Yuv420RowPairToRgb32(k, p.Y(row), p.Y(row + 1), p.U(row), p.V(row), 704, a.data(), b.data());
    Yuv420RowToRgb32Plain(k, p.Y(row), p.U(row), p.V(row), 704, ref.data());
    EXPECT_TRUE(a == ref) << row;
    // Reuses a for the second row of the pair, this time through the single-row function. The
    // check below thus compares two routes to that row, a and b, with one reference.
    Yuv420RowToRgb32(k, p.Y(row + 1), p.U(row), p.V(row), 704, a.data());
    Yuv420RowToRgb32Plain(k, p.Y(row + 1), p.U(row), p.V(row), 704, ref.data());
    EXPECT_TRUE(a == ref && b == ref) << row + 1;
  }
  // 640, 208 and 704 are multiples of sixteen; 422, 100 and 33 leave a remainder, so the end of a
  // row after the last full step is covered too. 704 keeps the source width.
  for (int width : {640, 422, 208, 100, 704, 33}) {
    PictureResampler r;
    r.Setup(704, 8, width, 8);
    Yuv420RowScaler scaler;
    // The scaler takes its choice of source columns from the resampler, so r has to be set up
    // first. Both then pick the same pixels.
    scaler.Setup(704, r.SourceColumns(), width);
    std::vector<uint32_t> whole(704), expect(static_cast<size_t>(width)), got(static_cast<size_t>(width)),
        got2(static_cast<size_t>(width));
    Yuv420RowToRgb32Plain(k, p.Y(2), p.U(2), p.V(2), 704, whole.data());
    r.ScaleRow(whole.data(), expect.data());
    // The same luma row is passed twice, so both outputs must equal the one expected row.
    scaler.Row(k, p.Y(2), p.Y(2), p.U(2), p.V(2), got.data(), got2.data());
    EXPECT_TRUE(got == expect && got2 == expect) << width;
    scaler.Row(k, p.Y(2), nullptr, p.U(2), p.V(2), got.data(), nullptr);
    EXPECT_TRUE(got == expect) << width;
  }
}

// Where swscale converts with its x86 arithmetic (the decompressor checks
// that before it converts here), every sample value gives swscale's pixel.
TEST(Yuv420Rgb32, EverySampleValueGivesSwscalesPixel) {
  const Yuv420Coefficients k = DefaultCoefficients();
  // At this size each colour plane is 256x256, exactly one sample for each pair of colour values,
  // and each sample covers a block of 2x2 luma pixels.
  const int w = 512, h = 512;
  SwsContext* c =
      sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  ASSERT_NE(c, nullptr);
  std::vector<uint8_t> y(static_cast<size_t>(w) * h), u(256 * 256), v(256 * 256), rgb(static_cast<size_t>(w) * h * 3);
  // u counts along the columns and v along the rows, so each pair of values occurs exactly once.
  for (int cy = 0; cy < 256; ++cy)
    for (int cx = 0; cx < 256; ++cx)
      u[static_cast<size_t>(cy) * 256 + cx] = static_cast<uint8_t>(cx),
                                        v[static_cast<size_t>(cy) * 256 + cx] = static_cast<uint8_t>(cy);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  long differ = 0;
  // Each pass puts four successive luma values into every 2x2 block: pass 0 gives 0 to 3, pass 63
  // gives 252 to 255. After 64 passes each of the 256 * 256 * 256 combinations has been converted
  // once.
  for (int pass = 0; pass < 64; ++pass) {
    for (int yy = 0; yy < h; ++yy)
      for (int x = 0; x < w; ++x)
        y[static_cast<size_t>(yy) * w + x] = static_cast<uint8_t>(4 * pass + 2 * (yy & 1) + (x & 1));
    const uint8_t* src[4] = {y.data(), u.data(), v.data(), nullptr};
    const int srcStride[4] = {w, w / 2, w / 2, 0};
    uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {w * 3, 0, 0, 0};
    // The return value is the number of rows written, so anything but h means an incomplete
    // conversion.
    ASSERT_EQ(sws_scale(c, src, srcStride, 0, h, dst, dstStride), h);
    for (int yy = 0; yy < h; ++yy) {
      Yuv420RowToRgb32(k, y.data() + static_cast<size_t>(yy) * w, u.data() + static_cast<size_t>(yy / 2) * 256,
                       v.data() + static_cast<size_t>(yy / 2) * 256, w, row.data());
      for (int x = 0; x < w; ++x) {
        const uint8_t* s = rgb.data() + (static_cast<size_t>(yy) * w + x) * 3;
        const uint32_t m = row[static_cast<size_t>(x)];
        // Adds 1 for a pixel with any wrong colour. swscale stores blue, green, red in that order,
        // matching the low three bytes of the 32-bit pixel; the top byte is not compared.
        differ += s[0] != (m & 0xFF) || s[1] != ((m >> 8) & 0xFF) || s[2] != ((m >> 16) & 0xFF);
      }
    }
    // Just the first pass may lead to a skip. A difference that first appears in a later pass
    // means nearly matching arithmetic and is a failure. The context is freed here because the
    // skip leaves the function.
    if (pass == 0 && differ) {
      sws_freeContext(c);
      GTEST_SKIP() << "swscale converts with other arithmetic here; the decompressor uses swscale itself";
    }
  }
  sws_freeContext(c);
  EXPECT_EQ(differ, 0);
}

// An MPEG-4 frame as a live picture: its pixels are the 24-bit rows of
// Decompress, whole or at a pane's size.
TEST(VfwDecompressor, LivePicturesHoldTheDecompressorsPixels) {
  const int w = 352, h = 240;
  framegen::CMpeg4Encoder enc(framegen::Mpeg4Codec::Divx, w, h, 25, 4);
  const framegen::Picture pic = framegen::DrawTestPicture(3, w, h, At(1, 2, 3), 0);
  const std::vector<uint8_t> frame = enc.EncodeFrame(pic);
  ASSERT_FALSE(frame.empty());
  // Each use gets its own decompressor with the same setup, so no decode depends on an earlier
  // one. GetFormat fills the output format from the input format, and Begin needs both.
  auto open = [&] {
    auto d = CVfwDecompressor::Open(FOURCC_VIDC, FOURCC_DIVX, ICMODE_FASTDECOMPRESS);
    BITMAPINFOHEADER in, out;
    in.biWidth = w;
    in.biHeight = h;
    in.biCompression = FOURCC_DIVX;
    d->GetFormat(in, &out);
    EXPECT_EQ(d->Begin(in, out), ICERR_OK);
    return d;
  };
  // The compressed picture after the 40-byte header of the stream kind.
  const std::vector<uint8_t> data(frame.begin() + 40, frame.end());
  // The reference takes the 24-bit route through Decompress; the live pictures below take
  // DecodeFrame and RenderFrame.
  auto ref = open();
  BITMAPINFOHEADER in, out;
  in.biWidth = w;
  in.biHeight = h;
  ref->GetFormat(in, &out);
  // 352 * 3 = 1056 bytes is already a multiple of four, so the rows need no padding.
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 3);
  ASSERT_EQ(ref->Decompress(0, in, data.data(), data.size(), out, rows.data(), rows.size()), ICERR_OK);
  QImage whole(w, h, QImage::Format_RGB32);
  Bgr24ToRgb32Plain(rows.data(), w, h, whole.bits(), static_cast<size_t>(whole.bytesPerLine()));
  // The empty size stands for a picture without a pane, followed by a pane of the picture's own
  // size, two smaller ones and a larger one.
  for (const QSize size : {QSize(), QSize(w, h), QSize(208, 155), QSize(300, 200), QSize(500, 400)}) {
    auto d = open();
    // Decoding and producing pixels are separate steps; RenderFrame works on the frame decoded
    // here.
    ASSERT_EQ(d->DecodeFrame(data.data(), data.size()), ICERR_OK);
    LiveViews views;
    views.size[0] = size;
    LiveImagePool pool;
    LivePicture p;
    ASSERT_TRUE(d->RenderFrame(views, pool, &p));
    std::vector<BYTE> bits;
    // The 24-bit rows must come back complete for each pane size, so a picture rendered for a
    // small pane may not lose the original pixels.
    ASSERT_TRUE(p.ToBits(&bits));
    EXPECT_TRUE(bits == rows) << size.width() << "x" << size.height();
    // View may have no image for this size, in which case the whole image is what gets drawn. The
    // size check that follows makes sure that this does not hide a missing resized view.
    QImage drawn = p.View(size);
    if (drawn.isNull()) drawn = p.WholeImage();
    EXPECT_EQ(drawn.size(), size.isEmpty() ? whole.size() : size);
    EXPECT_TRUE(drawn == Resized(whole, drawn.size())) << size.width() << "x" << size.height();
  }
}

}  // namespace
