/*
 * Checks snapshots from naming and time text, through drawing and line doubling, to the marked BMP
 * or JPEG on disk. The writer keeps the working picture and the state of its last save, so its
 * result pointer, path, height and error are read before the next save. Files are read back and
 * compared with that working picture, or given to the watermark code again, which reports a mark
 * it already finds. Times are fixed and the zone is set to UTC before the tests run, so names and
 * texts can be compared literally. Synthetic pictures use fixed seeds for the same reason.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include "JpegTestUtil.h"
#include "inkseal/Inkseal.h"
#include "platform/ByteIO.h"
#include "support/TestUtil.h"
#include "video/image/Dib.h"
#include "video/image/ImageBuf.h"
#include "video/image/JpegFile.h"
#include "video/image/SnapshotFiles.h"
#include "video/image/SnapshotOverlay.h"
#include "video/image/SnapshotWriter.h"

namespace {

using namespace snapshot;

// Names and times are local; the tests run in UTC.
class UtcEnvironment : public ::testing::Environment {
 public:
  // tzset must follow setenv, since the C library converts local times with the zone it last
  // loaded.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};
// Registered while static objects are set up, before the tests run. GoogleTest owns and deletes
// the environment; the pointer exists only so that the call can be an initialiser.
const auto* const kUtc = ::testing::AddGlobalTestEnvironment(new UtcEnvironment);

constexpr int64_t k2004_07_20_07_27_19 = 1090308439;
constexpr int64_t k2004_07_20_07_27_09 = 1090308429;

// tm counts years from 1900 and months from 0. timegm reads the fields as UTC, so the result does
// not depend on the zone.
SnapshotTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return MakeSnapshotTime(timegm(&tm), ms);
}

// Milliseconds are cut to hundredths, not rounded: 5 gives .00, 50 gives .05 and 999 gives .99. A
// .jpeg placeholder takes the camera number and a .jpg one the server name; typed names pass
// through unchanged.
TEST(SnapshotNames, FileNames) {
  struct Case {
    const char* target;
    const char* server;
    const char* camera;
    int number;
    bool jpeg;
    SnapshotTime t;
    const char* expected;
  } cases[] = {
      {"C:\\shots\\DvrName_CamName_Date_Time", "DVR", "Gate:1", 0, false, At(2004, 7, 20, 7, 27, 19, 50),
       "C:\\shots\\DVR_Gate_1_2004-07-20_07-27-19.05.bmp"},
      {"/home/u/shots/DvrName_CamName_Date_Time", "DVR", "Gate:1", 0, false, At(2004, 7, 20, 7, 27, 19, 5),
       "/home/u/shots/DVR_Gate_1_2004-07-20_07-27-19.00.bmp"},
      {"/s/DvrName_CamName_Date_Time.jpeg", "DVR", "Door", 3, true, At(2004, 7, 20, 7, 27, 9, 120),
       "/s/CAM_3_Door_2004-07-20_07-27-09.12.jpeg"},
      {"/s/DvrName_CamName_Date_Time.jpg", "DVR", "Door", 3, true, At(2004, 7, 20, 7, 27, 9, 120),
       "/s/DVR_Door_2004-07-20_07-27-09.12.jpg"},
      // A folder whose name ends in placeholder letters keeps them: the
      // separator ends the trimming.
      {"/data/Date/DvrName_CamName_Date_Time", "S", "C", 0, false, At(2004, 1, 2, 3, 4, 5, 999),
       "/data/Date/S_C_2004-01-02_03-04-05.99.bmp"},
      {"/s/typed_name_00.bmp", "DVR", "Door", 0, false, At(2004, 7, 20, 7, 27, 9, 0), "/s/typed_name_00.bmp"},
      {"/s/typed.jpg", "DVR", "Door", 0, true, At(2004, 7, 20, 7, 27, 9, 0), "/s/typed.jpg"},
      // Unsafe server and camera names never leave the folder.
      {"/s/DvrName_CamName_Date_Time", "../../etc", "a/b\\c*d?e\"f<g>h|i", 0, false, At(2004, 7, 20, 7, 27, 9, 0),
       "/s/.__.__etc_a_b_c_d_e_f_g_h_i_2004-07-20_07-27-09.00.bmp"},
      {"/s/DvrName_CamName_Date_Time.jpeg", "x", "..", 12, true, At(2004, 7, 20, 7, 27, 9, 0),
       "/s/CAM_12_.__2004-07-20_07-27-09.00.jpeg"},
  };
  for (const auto& c : cases) {
    // Only the JPEG path takes the camera number.
    const std::string got = c.jpeg ? JpegSnapshotPath(c.target, c.server, c.camera, c.number, c.t)
                                   : BmpSnapshotPath(c.target, c.server, c.camera, c.t);
    EXPECT_EQ(got, c.expected) << c.target;
    // Looks at the file name alone, which is the part built from the server and camera names.
    // There "../../etc" has become ".__.__etc", with no two dots in a row.
    const std::string leaf = std::filesystem::path(got).filename().string();
    EXPECT_EQ(leaf.find(".."), std::string::npos) << got;
  }
}

// Milliseconds outside 0 to 999 are limited to that range: 5000 shows as .99 and -7 as .00. The
// BMP text ends in a space that the JPEG text lacks, and for a time without a calendar date the
// JPEG text is padded on the left instead.
TEST(SnapshotNames, TimeTexts) {
  struct Case {
    int64_t time;
    int ms;
    const char* bmp;
    const char* jpeg;
  } cases[] = {
      {k2004_07_20_07_27_19, 50, "2004/07/20, 07:27:19.05 ", "2004/07/20, 07:27:19.05"},
      {k2004_07_20_07_27_19, 5, "2004/07/20, 07:27:19.00 ", "2004/07/20, 07:27:19.00"},
      {k2004_07_20_07_27_19, 123, "2004/07/20, 07:27:19.12 ", "2004/07/20, 07:27:19.12"},
      {k2004_07_20_07_27_19, 999, "2004/07/20, 07:27:19.99 ", "2004/07/20, 07:27:19.99"},
      {k2004_07_20_07_27_19, 5000, "2004/07/20, 07:27:19.99 ", "2004/07/20, 07:27:19.99"},
      {k2004_07_20_07_27_19, -7, "2004/07/20, 07:27:19.00 ", "2004/07/20, 07:27:19.00"},
      // A time that cannot be converted.
      {INT64_MAX, 0, "0/00/00, -01:-01:-01.00 ", "   0/00/00, -01:-01:-01.00"},
  };
  for (const auto& c : cases) {
    const SnapshotTime t = MakeSnapshotTime(c.time, c.ms);
    EXPECT_EQ(BmpTimeText(t), c.bmp);
    EXPECT_EQ(JpegTimeText(t), c.jpeg);
  }
}

// Bounding box of the pixels that differ between two top-down pictures.
struct Box {
  // The limits start inside out, so the first pixel sets all four through min and max, and x1
  // stays -1 while nothing has been added.
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};

TEST(SnapshotOverlay, TextsSitTopLeftAndBottomRight) {
  const int w = 352, h = 240;
  const size_t stride = w * 3;
  // The flat value 100 is neither black nor white, so each pixel drawn by the texts differs from
  // the saved copy.
  std::vector<uint8_t> pic(stride * h, 100), orig = pic;
  DrawSnapshotTexts(pic.data(), stride, w, h, "Gate 1", "2004/07/20, 07:27:19.05");
  QImage shot(pic.data(), w, h, static_cast<int>(stride), QImage::Format_BGR888);
  // Kept as a picture to look at; no check depends on it.
  shot.save(QString::fromStdString(testutil::OutputDir() + "/snapshot_overlay.png"));

  Box cam, time;
  int whiteCam = 0, whiteTime = 0, blackCam = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &pic[y * stride + 3 * x];
      if (std::equal(p, p + 3, &orig[y * stride + 3 * x])) continue;
      // The camera text belongs to the upper half and the time to the lower, so one comparison
      // sorts the changed pixels into two boxes.
      const bool top = y < h / 2;
      Box& b = top ? cam : time;
      b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255, black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      // Changed pixels must be pure black or pure white, which rules out smoothed glyph edges.
      EXPECT_TRUE(white || black) << x << "," << y;
      if (top)
        whiteCam += white, blackCam += black;
      else
        whiteTime += white;
    }
  ASSERT_FALSE(cam.empty());
  ASSERT_FALSE(time.empty());
  EXPECT_GT(whiteCam, 20);
  // The black outline surrounds thin strokes and so covers more pixels than the white glyphs.
  EXPECT_GT(blackCam, whiteCam);
  EXPECT_GT(whiteTime, 40);
  // The camera text's outline starts one pixel up and left of (5, 3) and its
  // line is 14 pixels high.
  EXPECT_GE(cam.x0, kCameraTextX - 1);
  EXPECT_GE(cam.y0, kCameraTextY - 1);
  // Allows for a first glyph that does not begin exactly at the text position.
  EXPECT_LE(cam.x0, kCameraTextX + 3);
  EXPECT_LE(cam.y1, kCameraTextY + 14 + 1);
  EXPECT_LT(cam.x1, 100);
  EXPECT_GE(time.x0, TimeTextX(w) - 1);
  EXPECT_LE(time.x0, TimeTextX(w) + 3);
  // One pixel above the text position is the room the outline takes.
  EXPECT_GE(time.y0, TimeTextY(h) - 1);
  // The whole time text fits: its outline ends before the right edge.
  EXPECT_LT(time.x1, w - 1);
  EXPECT_LE(time.y1, h - 1);
}

// The mark clamps every colour component to 16..239 before it works.
inline int Clamped(uint8_t v) { return std::clamp<int>(v, 16, 239); }

// A field picture with texture and a row index coded in its pixels.
std::vector<uint8_t> FieldPicture(int w, int h) {
  // The fixed seed gives the same pixels for the same size on each run. The digests in
  // MarkedBmpFilesMatchTheReference rest on this, so a change to the formula changes them too.
  // Values stay between 30 and 30 + 149 + 39 = 218, inside the mark's clamp.
  std::mt19937 rng(99);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        px[(static_cast<size_t>(y) * w + x) * 3 + k] =
            static_cast<uint8_t>(30 + (x + 2 * y + 40 * k) % 150 + rng() % 40);
  return px;
}

class SnapshotWriterTest : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so folder, writer state and names do not
  // carry over.
  testutil::TempDir dir;
  CSnapshotWriter writer;
  SnapshotNames names{"DVR", "Gate 1", "Gate:1", 2};
};

TEST_F(SnapshotWriterTest, BmpOfFieldPictureIsLineDoubledAndMarked) {
  const int w = 720, h = 288;
  const auto px = FieldPicture(w, h);
  const SnapshotPicture pic{px.data(), w, h, k2004_07_20_07_27_19, 50};
  // The result points at the writer's working picture, which has the texts and the doubled lines
  // but not the mark. The test still reads it after the file has been written.
  const uint8_t* out = writer.SaveBmpSnapshot(pic, names, 1, dir.path() + "/DvrName_CamName_Date_Time", 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(writer.LastError(), SnapshotError::None);
  EXPECT_EQ(writer.LastPath(), dir.path() + "/DVR_Gate_1_2004-07-20_07-27-19.05.bmp");
  ASSERT_EQ(writer.Height(), 576);
  // Away from the texts every source row appears twice (bottom-up rows).
  for (int r = 40; r < 250; r += 17)
    for (int copy = 0; copy < 2; ++copy)
      ASSERT_TRUE(
          std::equal(px.begin() + r * w * 3, px.begin() + (r + 1) * w * 3, out + writer.Stride() * (2 * r + copy)))
          << r;

  const auto file = testutil::ReadBytes(writer.LastPath());
  // A row of 720 * 3 = 2160 bytes is a multiple of 4, so the file has no padding and the bytes
  // after the 54-byte header can go to the library as they are.
  ASSERT_EQ(file.size(), 720u * 576 * 3 + 54);
  plat::RecordReader rec(file.data(), file.size());
  EXPECT_EQ(rec.u32(10), 54u);
  EXPECT_EQ(rec.u32(18), 720u);
  EXPECT_EQ(rec.u32(22), 576u);
  EXPECT_EQ(rec.u16(28), 24u);
  // The file holds the working picture with the mark: close to it, and
  // recognised as marked by the library.
  std::vector<uint8_t> bits(file.begin() + 54, file.end());
  long diff = 0;
  // The texts' 0 and 255 become 16 and 239 in the file. Clamping the working picture first leaves
  // only the mark's own changes in the sum.
  for (size_t i = 0; i < bits.size(); ++i) diff += std::abs(bits[i] - Clamped(out[i]));
  EXPECT_LT(static_cast<double>(diff) / bits.size(), 1.0);
  // Without this the closeness check above would also pass for a picture that was never changed.
  EXPECT_NE(bits, std::vector<uint8_t>(out, out + bits.size()));
  const auto before = bits;
  // The size goes in as height, then width. On a marked picture the call only reports the mark,
  // and the next check shows that it leaves the bytes alone.
  EXPECT_EQ(DVRWMEmbedChecked(bits.data(), bits.size(), 576, 720, 24), INKSEAL_ALREADY_MARKED);
  EXPECT_EQ(bits, before);

  QImage shot(out, w, 576, static_cast<int>(writer.Stride()), QImage::Format_BGR888);
  // The rows are stored bottom-up while QImage takes them top-down, so the picture is turned over
  // for viewing.
  shot.mirrored().save(QString::fromStdString(testutil::OutputDir() + "/snapshot_bmp.png"));
}

TEST_F(SnapshotWriterTest, PrintPreviewKeepsHeightAndWritesNothing) {
  const auto px = FieldPicture(720, 288);
  const SnapshotPicture pic{px.data(), 720, 288, k2004_07_20_07_27_19, 0};
  // With 1 as the last argument no file is made, so the target may be empty; the field also keeps
  // its 288 lines instead of being doubled.
  const uint8_t* out = writer.SaveBmpSnapshot(pic, names, 0, "", 1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(writer.Height(), 288);
  EXPECT_TRUE(std::equal(px.begin(), px.end(), out));  // no texts: nothing was written
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SnapshotWriterTest, BmpRowsArePaddedForOddWidths) {
  const int w = 101, h = 83;  // 303-byte rows padded to 304
  const auto px = FieldPicture(w, h);
  const SnapshotPicture pic{px.data(), w, h, k2004_07_20_07_27_19, 0};
  const std::string path = dir.file("odd.bmp");
  const uint8_t* out = writer.SaveBmpSnapshot(pic, names, 1, path, 0);
  ASSERT_NE(out, nullptr);
  const auto file = testutil::ReadBytes(path);
  ASSERT_EQ(file.size(), 304u * h + 54);
  // The image size field counts the padded rows, 304 * 83 = 25232 bytes.
  EXPECT_EQ(plat::GetU32(&file[34]), 304u * h);
  // Row by row the file matches the working picture up to the mark's small
  // changes; shifted rows would be far off.
  std::vector<uint8_t> tight;
  for (int r = 0; r < h; ++r) {
    const uint8_t* f = &file[54 + 304 * r];
    const uint8_t* o = out + writer.Stride() * r;
    long diff = 0;
    for (int i = 0; i < w * 3; ++i) diff += std::abs(f[i] - Clamped(o[i]));
    // The bound applies to a single row, where the mark's changes are less evened out than over a
    // whole picture.
    EXPECT_LT(diff / (w * 3.0), 2.0) << "row " << r;
    // Byte 303 is the single padding byte, and it must be zero.
    EXPECT_EQ(f[303], 0) << "padding of row " << r;
    // Collects the rows without padding, because the library call below takes only a width and
    // expects the rows to follow each other directly.
    tight.insert(tight.end(), f, f + w * 3);
  }
  EXPECT_EQ(DVRWMEmbedChecked(tight.data(), tight.size(), h, w, 24), INKSEAL_ALREADY_MARKED);
}

// A picture too small to carry the mark is saved all the same, without it:
// the file holds the working picture exactly and the writer says it is unmarked.
TEST_F(SnapshotWriterTest, BmpTooSmallForTheMarkIsWrittenUnmarked) {
  const int w = 33, h = 60;  // 99-byte rows padded to 100
  const auto px = FieldPicture(w, h);
  const SnapshotPicture pic{px.data(), w, h, k2004_07_20_07_27_19, 0};
  const uint8_t* out = writer.SaveBmpSnapshot(pic, names, 1, dir.file("small.bmp"), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(writer.LastError(), SnapshotError::None);
  // A missing mark is not an error: LastError stays None, and this flag is the only sign of it.
  EXPECT_FALSE(writer.LastMarkWritten());
  const auto file = testutil::ReadBytes(dir.file("small.bmp"));
  ASSERT_EQ(file.size(), 100u * h + 54);
  // Compares the 99 pixel bytes of each row and leaves out the padding byte.
  for (int r = 0; r < h; ++r)
    EXPECT_TRUE(std::equal(out + writer.Stride() * r, out + writer.Stride() * r + w * 3, &file[54 + 100 * r])) << r;
  // A picture with a block is marked as before.
  const auto big = FieldPicture(64, 48);
  ASSERT_NE(writer.SaveBmpSnapshot({big.data(), 64, 48, 0, 0}, names, 1, dir.file("big.bmp"), 0), nullptr);
  // The flag describes the latest save only, so it turns true again on the same writer.
  EXPECT_TRUE(writer.LastMarkWritten());
}

TEST_F(SnapshotWriterTest, FailuresReportTheirMessage) {
  const auto px = FieldPicture(64, 48);
  const SnapshotPicture pic{px.data(), 64, 48, k2004_07_20_07_27_19, 0};
  // The folder does not exist, so creating the file fails. The BMP save has a message key for
  // this, while the failed JPEG save below has none and its lookup gives a null pointer.
  EXPECT_EQ(writer.SaveBmpSnapshot(pic, names, 1, dir.path() + "/no/such/DvrName_CamName_Date_Time", 0), nullptr);
  EXPECT_EQ(writer.LastError(), SnapshotError::CannotCreate);
  EXPECT_STREQ(SnapshotMessageKey(writer.LastError()), "ProcessingMenu_3");
  EXPECT_EQ(writer.SaveJpegSnapshot(pic, names, 1, dir.path() + "/no/such/x.jpg"), nullptr);
  EXPECT_EQ(writer.LastError(), SnapshotError::JpegWriteFailed);
  EXPECT_EQ(SnapshotMessageKey(writer.LastError()), nullptr);
  // A picture without pixels is refused as BadPicture, although its size is valid.
  const SnapshotPicture none{nullptr, 64, 48, 0, 0};
  EXPECT_EQ(writer.SaveBmpSnapshot(none, names, 1, dir.file("x.bmp"), 0), nullptr);
  EXPECT_EQ(writer.LastError(), SnapshotError::BadPicture);
}

TEST_F(SnapshotWriterTest, JpegIsLineDoubledMarkedAndChecksClean) {
  const auto px = FieldPicture(720, 288);
  const SnapshotPicture pic{px.data(), 720, 288, k2004_07_20_07_27_09, 120};
  names.fileCamera = "Door";
  names.fileCameraNumber = 3;
  for (const char* placeholder : {"DvrName_CamName_Date_Time.jpeg", "DvrName_CamName_Date_Time.jpg"}) {
    ASSERT_NE(writer.SaveJpegSnapshot(pic, names, 1, dir.path() + "/" + placeholder), nullptr);
    EXPECT_TRUE(writer.LastMarkWritten());
    // Both placeholders end in g, so the search for ".jpeg" is what tells them apart: the long
    // extension leads to the name with the camera number.
    const std::string expect =
        std::string(placeholder).back() == 'g' && std::string(placeholder).find(".jpeg") == std::string::npos
            ? "/DVR_Door_2004-07-20_07-27-09.12.jpg"
            : "/CAM_3_Door_2004-07-20_07-27-09.12.jpeg";
    EXPECT_EQ(writer.LastPath(), dir.path() + expect);
    CImageBuf img;
    CJpegFile f;
    f.AttachImage(&img);
    int pct = 0;
    // Reading with the writer's key also checks the mark, and pct receives the share of altered
    // areas, which must be 0 for a fresh file.
    ASSERT_EQ(f.Read(writer.LastPath(), 1, CSnapshotWriter::kJpegMarkKey, &pct), CJpegFile::kReadOk);
    EXPECT_EQ(pct, 0);
    EXPECT_EQ(img.Width(), 720);
    EXPECT_EQ(img.Height(), 576);
    // The final file is the marked writer's: luma sampled 2x2.
    pictest::WithCoefficients(writer.LastPath(), false, [](j_decompress_ptr c, jvirt_barray_ptr*) {
      EXPECT_EQ(c->comp_info[0].h_samp_factor, 2);
      EXPECT_EQ(c->comp_info[0].v_samp_factor, 2);
    });
    // The picture is upright: the camera text (white) sits near the top.
    int white = 0;
    // The window covers the start of the camera text at (5, 3). Picture noise ends at 218, so
    // values above 230 in blue and green point to the white glyphs; if the rows were turned over,
    // the text would be at the other end.
    for (int y = 2; y < 18; ++y)
      for (int x = 4; x < 60; ++x) white += img.Row(y)[3 * x] > 230 && img.Row(y)[3 * x + 1] > 230;
    EXPECT_GT(white, 10);
  }
  // One altered MCU is found (too small a share to show as a whole percent).
  pictest::FlipFirstCarrier(writer.LastPath(), 10, 10);
  const auto map = pictest::MapOf(writer.LastPath(), CSnapshotWriter::kJpegMarkKey);
  // An MCU covers 16 x 16 pixels, so 720 x 576 gives 45 columns and 36 rows.
  ASSERT_EQ(map.flags.size(), 45u * 36);
  // Flags run row by row: MCU (10, 10) is entry 10 * 45 + 10 = 460.
  EXPECT_EQ(map.flags[10 * 45 + 10], 1);
}

TEST(SnapshotFiles, FailedReadBackSkipsTheMarkedWrite) {
  testutil::TempDir dir;
  // The display's JPEG image still holds an earlier snapshot.
  CImageBuf previous;
  // This image is readable and could be encoded. If the failed read were ignored, the earlier
  // picture would be written over the new file.
  ASSERT_EQ(previous.Alloc("", 32, 32, 24), 0);
  const std::string path = dir.file("snap.jpg");
  // The JFIF segment announces 16 bytes, but the data ends after 6 of them, so reading fails
  // before any picture is found.
  const std::vector<uint8_t> damaged = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
  testutil::WriteBytes(path, damaged);
  JpegReadBack back;
  EXPECT_FALSE(MarkJpegFile(path, previous, CSnapshotWriter::kJpegMarkKey, &back));
  // The file must keep its bytes, which shows that the marked write was not started.
  EXPECT_EQ(testutil::ReadBytes(path), damaged);
  EXPECT_FALSE(back.error.empty());
}

// The watermark library takes 8 bits as grey and rows without compression:
// a DIB is made plain 24-bit rows first or refused.
TEST(SnapshotFiles, MarkDibHandsTheLibraryOnlyPlainColourRows) {
  testutil::TempDir dir;
  const int w = 80, h = 80;
  // Colour patches of 10 x 10 pixels, components inside the library's clamp.
  std::vector<uint32_t> table;
  // Red runs from 40 to 180, green from 200 down to 60 and blue from 60 to 186. These lie within
  // 16..239, so clamping does not change them and a difference comes from the mark alone.
  for (int i = 0; i < 64; ++i)
    table.push_back(static_cast<uint32_t>((40 + 20 * (i % 8)) << 16 | (200 - 20 * (i / 8)) << 8 | (60 + 2 * i)));
  // The patch number is the palette index: pixel (25, 13) lies in patch 1 * 8 + 2 = 10.
  auto patch = [&](int x, int y) { return static_cast<uint8_t>((y / 10) * 8 + x / 10); };
  std::vector<uint8_t> indices, bottomUp24, topDown24, rle;
  // Builds the 8-bit rows and the run-length form together. A width of 80 makes 80-byte and
  // 240-byte rows, both multiples of 4, so no format here needs padding.
  for (int r = 0; r < h; ++r) {
    const int y = h - 1 - r;  // bottom row first
    for (int x = 0; x < w; ++x) indices.push_back(patch(x, y));
    // Each pair means ten pixels of one index, so eight pairs fill a row. The pair 0, 0 then ends
    // the line, and 0, 1 after the loop ends the bitmap.
    for (int x = 0; x < w; x += 10) rle.insert(rle.end(), {10, patch(x, y)});
    rle.insert(rle.end(), {0, 0});
  }
  rle.insert(rle.end(), {0, 1});
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) {
        // A shift of 0 takes blue from 0xRRGGBB, then 8 takes green and 16 red, the byte order of
        // a 24-bit row.
        bottomUp24.push_back(static_cast<uint8_t>(table[patch(x, h - 1 - r)] >> (8 * k)));
        topDown24.push_back(static_cast<uint8_t>(table[patch(x, r)] >> (8 * k)));
      }
  // CDib reads from an open file, so the bytes take a detour over the disk. A failed ASSERT ends
  // only this lambda, not the test.
  auto load = [&](CDib& dib, const std::vector<uint8_t>& file) {
    testutil::WriteBytes(dir.file("in.bmp"), file);
    std::FILE* f = std::fopen(dir.file("in.bmp").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_GT(dib.Read(f), 0u);
    std::fclose(f);
  };
  // Largest change of a component against the patch colours, bottom-up rows.
  auto worst = [&](CDib& dib) {
    int most = 0;
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) {
          const int want = static_cast<uint8_t>(table[patch(x, h - 1 - r)] >> (8 * k));
          most = std::max(most, std::abs(dib.Bits()[dib.Stride() * r + 3 * x + k] - want));
        }
    return most;
  };

  CDib reference;
  load(reference, pictest::BmpFile(w, h, 24, {}, bottomUp24));
  ASSERT_EQ(MarkDib(reference), INKSEAL_MARKED);
  // Limits how far the mark may move a single component, while the result above shows that it was
  // applied.
  EXPECT_LE(worst(reference), 4);
  // A copy to compare with: the other forms of the same picture must come out byte for byte like
  // this one.
  const std::vector<uint8_t> marked(reference.Bits(), reference.Bits() + reference.BitsSize());

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int result;
  } cases[] = {
      {"8-bit colour palette", pictest::BmpFile(w, h, 8, table, indices), INKSEAL_MARKED},
      {"top-down 24-bit rows", pictest::BmpFile(w, -h, 24, {}, topDown24), INKSEAL_MARKED},
      {"run-length 8-bit", pictest::BmpFile(w, h, 8, table, rle, BI_RLE8), INKSEAL_REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDib dib;
    load(dib, c.file);
    // Taken before marking, so that a refusal can be shown to leave the compressed data as it was.
    const std::vector<uint8_t> before(dib.Bits(), dib.Bits() + dib.BitsSize());
    ASSERT_EQ(MarkDib(dib), c.result);
    if (c.result == INKSEAL_REFUSED) {
      EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), before);
      continue;
    }
    // The same picture as the plain bottom-up one, marked the same way.
    EXPECT_EQ(dib.Header().biBitCount, 24);
    // The top-down case goes in with height -80; a positive height afterwards, together with equal
    // bytes, shows that its rows were put in bottom-up order.
    EXPECT_EQ(dib.GetHeight(), h);
    EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), marked);
    EXPECT_EQ(MarkDib(dib), INKSEAL_ALREADY_MARKED);
  }
}

// A picture narrower or lower than one 40 x 40 block of the mark carries no
// mark: MarkDib leaves it byte for byte and says so, every time; one block
// in each direction is enough to be marked.
TEST(SnapshotFiles, MarkDibLeavesPicturesTooSmallForABlockUntouched) {
  testutil::TempDir dir;
  struct Case {
    int w, h;
    int result;
  } cases[] = {
      {33, 80, kDibTooSmallToMark}, {39, 80, kDibTooSmallToMark}, {80, 39, kDibTooSmallToMark},
      {1, 1, kDibTooSmallToMark},   {40, -40, INKSEAL_MARKED},    {40, 40, INKSEAL_MARKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The 40 x -40 case is top-down, and its sign must not reach the row count.
    const int rows = std::abs(c.h);
    std::vector<uint8_t> bits;
    // Rows are filled up to a multiple of 4 as BMP requires: width 33 gives 99 bytes and one zero.
    // The pixel formula also reaches values below 16 and above 239, so clamping a picture that
    // then gets no mark would show in the comparison.
    for (int r = 0; r < rows; ++r) {
      for (int x = 0; x < c.w * 3; ++x)
        bits.push_back(static_cast<uint8_t>((x * 37 + r * 11) % 256));  // beyond 16..239
      while (bits.size() % 4) bits.push_back(0);
    }
    testutil::WriteBytes(dir.file("in.bmp"), pictest::BmpFile(c.w, c.h, 24, {}, bits));
    CDib dib;
    std::FILE* f = std::fopen(dir.file("in.bmp").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_GT(dib.Read(f), 0u);
    std::fclose(f);
    const std::vector<uint8_t> before(dib.Bits(), dib.Bits() + dib.BitsSize());
    ASSERT_EQ(MarkDib(dib), c.result);
    if (c.result == INKSEAL_MARKED) {
      EXPECT_EQ(MarkDib(dib), INKSEAL_ALREADY_MARKED);
      continue;
    }
    // Compares the whole pixel memory, padding included, and again after a second call, which must
    // give the same answer.
    EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), before);
    EXPECT_EQ(MarkDib(dib), kDibTooSmallToMark);
    EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), before);
  }
}

TEST(SnapshotFiles, JpegPropertiesOfPictures) {
  // Large enough for the widest case, 102 * 3 * 10 bytes, with some to spare.
  std::vector<uint8_t> px(102 * 3 * 10 + 64);
  struct Case {
    const char* what;
    ImageDescription d;
    int filled, dibColor, jpgColor, channels, dibHeight, pad;
  } cases[] = {
      {"working image", {8, true, "RGB", "BGR", 3, false, 4, 102, 10, px.data()}, 1, 2, 3, 3, 10, 2},
      {"RGB order", {8, true, "RGB", "RGB", 3, false, 4, 100, 10, px.data()}, 1, 1, 3, 3, 10, 0},
      {"other order", {8, true, "RGB", "GBR", 3, false, 4, 100, 10, px.data()}, 1, 255, 255, 3, 10, 0},
      {"grey, bottom-left, 8-byte rows", {8, true, "GRAY", "", 1, true, 8, 101, 10, px.data()}, 1, 4, 4, 1, -10, 3},
      {"16-bit", {16, true, "RGB", "BGR", 3, false, 4, 100, 10, px.data()}, 0, 0, 0, 0, 0, 0},
      {"planar", {8, false, "RGB", "BGR", 3, false, 4, 100, 10, px.data()}, 0, 0, 0, 0, 0, 0},
      {"YUV", {8, true, "YUV", "YUV", 3, false, 4, 100, 10, px.data()}, 0, 0, 0, 0, 0, 0},
      {"four channels", {8, true, "RGB", "BGRA", 4, false, 4, 100, 10, px.data()}, 0, 0, 0, 0, 0, 0},
  };
  // Padding follows from row length and alignment: 102 * 3 = 306 goes up to 308, which leaves 2,
  // and 101 grey bytes with 8-byte rows go up to 104, which leaves 3. A bottom-left origin shows
  // as a negative height, and a channel order other than RGB or BGR gives colour 255.
  for (const auto& c : cases) {
    JpegProperties p;
    ASSERT_EQ(FillJpegProperties(p, c.d), c.filled) << c.what;
    // For a description that is not taken only the result is checked, so the zeros in those rows
    // of the table are not compared.
    if (!c.filled) continue;
    EXPECT_EQ(p.dibColor, c.dibColor) << c.what;
    EXPECT_EQ(p.jpgColor, c.jpgColor) << c.what;
    EXPECT_EQ(p.jpgChannels, c.channels) << c.what;
    EXPECT_EQ(p.dibHeight, c.dibHeight) << c.what;
    EXPECT_EQ(p.dibPadBytes, c.pad) << c.what;
    EXPECT_EQ(p.jpgSubsampling, 0) << c.what;
  }
  // The plain writer refuses a colour it cannot take.
  JpegProperties other;
  // Filling succeeds for the GBR picture, so the refusal has to come from the writer, which
  // answers with a negative value.
  FillJpegProperties(other, cases[2].d);
  other.jpgFile = "/tmp/never.jpg";
  EXPECT_LT(WriteJpegFromProperties(other), 0);
}

// Marked BMP files byte for byte, as the watermark library's reference
// implementation wrote them: rows without padding (the library works on the
// DIB's pixels) and padded rows (it works on a tight copy).
TEST(SnapshotFiles, MarkedBmpFilesMatchTheReference) {
  // The digest covers the whole file, so a change to the header, the padding or the mark shows as
  // well as one to the pixels.
  const auto digest = testutil::Fnv1a;
  struct Case {
    int w, h;
    uint64_t file;
  } cases[] = {{720, 480, 0xe52222e18f727697ull}, {101, 83, 0x51baa7c30ad6108dull}, {352, 240, 0x12c16f847e2c1a7full}};
  testutil::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto px = FieldPicture(c.w, c.h);
    const std::string path = dir.file("golden.bmp");
    // The source rows are tight, so the stride is width * 3. For 720 and 352 that is already a
    // multiple of 4; for 101 it is 303, and the writer has to pad.
    ASSERT_EQ(WriteMarkedBmp(path, px.data(), static_cast<size_t>(c.w) * 3, c.w, c.h), BmpResult::Ok);
    const auto file = testutil::ReadBytes(path);
    // A mismatch prints the digest that was found, in the notation of the table above.
    EXPECT_EQ(digest(file), c.file) << "now: 0x" << std::hex << digest(file) << "ull";
  }
}

}  // namespace
