// Index and container parsing, point chains and clips, with damaged input.
#include <gtest/gtest.h>

#include "KitTestUtil.h"
#include "platform/ByteIO.h"
#include "ui/kit/AviClip.h"
#include "ui/kit/SkinFile.h"

using kittest::El;
using kittest::Solid;

namespace {

// Overwrites the first four bytes of a well-formed index with the given count, so the header can
// disagree with the records behind it while the records themselves stay intact.
std::vector<uint8_t> Index(uint32_t count, const std::vector<SkinElement>& els) {
  auto bytes = BuildSkinIndex(els);
  plat::PutU32(bytes.data(), count);
  return bytes;
}

TEST(SkinIndex, CountRuleReadsCountPlusOneRecords) {
  // A count of 2 means three records; a fourth record in the file is not read.
  std::vector<SkinElement> els = {El(1, 0, 0, 0, 1, 1), El(2, 0, 0, 0, 1, 1), El(3, 0, 0, 0, 1, 1),
                                  El(4, 0, 0, 0, 1, 1)};
  SkinElementMap map;
  auto bytes = Index(2, els);
  ASSERT_TRUE(ParseSkinIndex(bytes.data(), bytes.size(), &map));
  // The ids all differ, so the map size equals the number of records read and no replacement can
  // hide a wrong count.
  EXPECT_EQ(map.size(), 3u);
  EXPECT_TRUE(map.count(3));
  EXPECT_FALSE(map.count(4));
}

// Id 7 appears first with kind 0 and again with kind 20. Three records collapse to two entries,
// and both kind and rectangle come from the last one, so the order of records in the file matters.
TEST(SkinIndex, LaterRecordWithSameIdReplacesEarlier) {
  SkinElementMap map;
  auto bytes = BuildSkinIndex({El(7, 0, 1, 1, 5, 5), El(8, 4, 0, 0, 2, 2), El(7, 20, 10, 20, 30, 40)});
  ASSERT_TRUE(ParseSkinIndex(bytes.data(), bytes.size(), &map));
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[7].kind, 20);
  EXPECT_EQ(map[7].Rect(), (SkinRect{10, 20, 30, 40}));
}

TEST(SkinIndex, FieldsAreLittleEndianInOrder) {
  SkinElement e = El(0x01020304, 4, -5, 6, 70, 80, 1, 5, 0x0A0B0C0D);
  e.colour = 0x00112233;
  e.hasBitmap = 1;
  e.bitmapOffset = 0x1000;
  auto bytes = BuildSkinIndex({e});
  // One record takes 48 bytes behind the 4-byte count. For a single record the count is 0, in line
  // with the count-plus-one rule.
  ASSERT_EQ(bytes.size(), 4u + 48u);
  EXPECT_EQ(plat::GetU32(bytes.data()), 0u);
  // Offsets below are relative to the record: id at 0, left at 8, colour at 24, bitmap offset at
  // 32, link at 44. The id 0x01020304 begins with byte 0x04, and left = -5 is stored as
  // 0xFFFFFFFB, which the parser must turn back into a signed value.
  const uint8_t* r = bytes.data() + 4;
  EXPECT_EQ(r[0], 0x04);
  EXPECT_EQ(plat::GetU32(r + 8), static_cast<uint32_t>(-5));
  EXPECT_EQ(plat::GetU32(r + 24), 0x00112233u);
  EXPECT_EQ(plat::GetU32(r + 32), 0x1000u);
  EXPECT_EQ(plat::GetU32(r + 44), 0x0A0B0C0Du);
  SkinElementMap map;
  ASSERT_TRUE(ParseSkinIndex(bytes.data(), bytes.size(), &map));
  const SkinElement& back = map[0x01020304];
  EXPECT_EQ(back.left, -5);
  EXPECT_EQ(back.extra, 5);
  EXPECT_EQ(back.link, 0x0A0B0C0Du);
}

TEST(SkinIndex, CountBeyondTheFileKeepsOnlyWholeRecords) {
  struct Case {
    uint32_t count;
    size_t cut;  // bytes removed from the end
    size_t expect;
  };
  // Three records make 4 + 144 bytes. Count 10 asks for eleven and gets three. Count 0xFFFFFFFF
  // plus one would wrap to 0 in 32 bits, yet all three must be read. Cutting 20 bytes leaves 28 of
  // the third record, which is dropped; cutting 144 leaves only the header, which still parses, to
  // an empty map.
  const Case cases[] = {{10, 0, 3}, {0xFFFFFFFFu, 0, 3}, {2, 20, 2}, {2, 48 * 3, 0}};
  for (const Case& c : cases) {
    auto bytes = Index(c.count, {El(1, 0, 0, 0, 1, 1), El(2, 0, 0, 0, 1, 1), El(3, 0, 0, 0, 1, 1)});
    bytes.resize(bytes.size() - c.cut);
    SkinElementMap map;
    ASSERT_TRUE(ParseSkinIndex(bytes.data(), bytes.size(), &map)) << c.count;
    EXPECT_EQ(map.size(), c.expect) << "count " << c.count << " cut " << c.cut;
  }
  SkinElementMap map;
  // Two bytes cannot hold the 4-byte count, and this is a failure, unlike a header without
  // records.
  const uint8_t two[2] = {1, 0};
  EXPECT_FALSE(ParseSkinIndex(two, sizeof two, &map));
  EXPECT_FALSE(ReadSkinIndexFile("/nonexistent/x.dsc", &map));
}

TEST(SkinBitmap, RoundTripKeepsPixelsAndSize) {
  QImage img(5, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) img.setPixel(x, y, qRgb(x * 40, y * 80, 7));
  std::vector<uint8_t> container(13, 0xEE);  // the bitmap does not start at 0
  auto bmp = EncodeSkinBitmap(img);
  container.insert(container.end(), bmp.begin(), bmp.end());
  QImage out;
  ASSERT_TRUE(DecodeSkinBitmap(container.data(), container.size(), 13, &out));
  EXPECT_EQ(out.size(), QSize(5, 3));
  EXPECT_EQ(out.pixel(4, 2), qRgb(160, 160, 7));
  EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 7));
}

TEST(SkinBitmap, DamagedContainersAreRefused) {
  const auto good = EncodeSkinBitmap(Solid(4, 4, qRgb(1, 2, 3)));
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    uint64_t offset;
  };
  // The patched positions are bitmap header fields: 2 file size, 10 start of the bits, 18 width,
  // 22 height, 28 bits per pixel, 30 compression. A bits offset of 20 falls inside the 54 header
  // bytes, and a height of 400 needs far more rows than a 4x4 picture stores.
  const Case cases[] = {
      {"offset past the end", [](std::vector<uint8_t>&) {}, 10000},
      {"offset at the last byte", [](std::vector<uint8_t>&) {}, good.size() - 1},
      {"file size beyond the container", [](std::vector<uint8_t>& b) { plat::PutU32(&b[2], 100000); }, 0},
      {"bits offset inside the headers", [](std::vector<uint8_t>& b) { plat::PutU32(&b[10], 20); }, 0},
      {"bits offset beyond the file size", [](std::vector<uint8_t>& b) { plat::PutU32(&b[10], 5000); }, 0},
      {"rows larger than the bits", [](std::vector<uint8_t>& b) { plat::PutU32(&b[22], 400); }, 0},
      {"width absurd", [](std::vector<uint8_t>& b) { plat::PutU32(&b[18], 0x7FFFFFFF); }, 0},
      {"negative width", [](std::vector<uint8_t>& b) { plat::PutU32(&b[18], static_cast<uint32_t>(-4)); }, 0},
      {"palette bitmap", [](std::vector<uint8_t>& b) { plat::PutU16(&b[28], 8); }, 0},
      {"compressed", [](std::vector<uint8_t>& b) { plat::PutU32(&b[30], 1); }, 0},
      {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, 0},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of the good bitmap, so a refusal comes from that one
    // change alone.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    QImage out;
    EXPECT_FALSE(DecodeSkinBitmap(bytes.data(), bytes.size(), c.offset, &out)) << c.name;
    // A refused bitmap must leave the output null, so that a caller looking only at the picture
    // does not draw half-decoded pixels.
    EXPECT_TRUE(out.isNull()) << c.name;
    testutil::TempDir dir;
    // The same bytes go through the file reader too, which has to refuse what the in-memory
    // decoder refuses.
    testutil::WriteBytes(dir.file("c.chk"), bytes);
    EXPECT_FALSE(ReadSkinBitmapFile(dir.file("c.chk"), c.offset, &out)) << c.name;
  }
}

TEST(SkinBitmap, TopDownAndThirtyTwoBitBitmapsAreRead) {
  // A 2x2 32-bit top-down bitmap written by hand.
  std::vector<uint8_t> b(54 + 16, 0);
  b[0] = 'B';
  b[1] = 'M';
  plat::PutU32(&b[2], static_cast<uint32_t>(b.size()));
  plat::PutU32(&b[10], 54);
  plat::PutU32(&b[14], 40);
  plat::PutU32(&b[18], 2);
  // A negative height means the first stored row is the top one. Two rows of two 4-byte pixels
  // give the 16 bytes behind the 54 header bytes.
  plat::PutU32(&b[22], static_cast<uint32_t>(-2));
  plat::PutU16(&b[26], 1);
  plat::PutU16(&b[28], 32);
  b[54 + 2] = 255;  // first pixel red (B, G, R, X)
  QImage out;
  ASSERT_TRUE(DecodeSkinBitmap(b.data(), b.size(), 0, &out));
  // Red has to be in the top row; read bottom-up it would land at (0, 1). The fourth byte of the
  // pixel is 0 here, yet qRgb expects full alpha, so that byte must not be taken as transparency.
  EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(out.pixel(0, 1), qRgb(0, 0, 0));
}

// Keys the elements by id as the index parser does; with equal ids the later element wins.
SkinElementMap Chain(const std::vector<SkinElement>& els) {
  SkinElementMap m;
  for (const auto& e : els) m[e.id] = e;
  return m;
}

TEST(PolygonChain, TwoTwoOneGivesFivePoints) {
  // The button's extra field (5) is the point count and its link (100) the first point element. An
  // element with extra 2 gives left/top and right/bottom, one with extra 1 only left/top: 100
  // gives (0,0) and (40,0), 101 gives (50,20) and (40,50), 102 gives (0,50).
  const SkinElement button = El(1, 4, 0, 0, 50, 50, 1, 5, 100);
  auto map = Chain({button, El(100, 20, 0, 0, 40, 0, 1, 2, 101), El(101, 20, 50, 20, 40, 50, 1, 2, 102),
                    El(102, 20, 0, 50, 0, 0, 1, 1, 0)});
  std::vector<QPoint> pts;
  ASSERT_EQ(BuildPolygonPoints(map, button, false, &pts), PolygonChain::kOk);
  const std::vector<QPoint> want = {{0, 0}, {40, 0}, {50, 20}, {40, 50}, {0, 50}};
  EXPECT_EQ(pts, want);
}

// The chain decides the region only: it follows the links for its rounds,
// whatever they hold, and gives up only where a link is missing.
TEST(PolygonChain, DamagedAndMissingChains) {
  struct Case {
    const char* name;
    SkinElement start;
    std::vector<SkinElement> rest;
    bool strict;
    PolygonChain want;
    std::vector<QPoint> points;
  };
  // Counts 5 and 6 both lead to three rounds, one element per round. Three one-point elements
  // therefore yield three points for count 5, and a two-point loop yields six for count 6. Element
  // 100 with link 555 repeats itself when strict is false but costs the whole region when strict
  // is true.
  const Case cases[] = {
      {"loop back to an earlier point",
       El(1, 4, 0, 0, 9, 9, 1, 6, 100),
       {El(100, 20, 0, 0, 1, 1, 1, 2, 101), El(101, 20, 2, 2, 3, 3, 1, 2, 100)},
       false,
       PolygonChain::kOk,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 0}, {1, 1}}},
      {"loop to the element itself gives too few points",
       El(1, 4, 0, 0, 9, 9, 1, 4, 1),
       {},
       false,
       PolygonChain::kNoRegion,
       {}},
      {"chain shorter than its count keeps the points it has",
       El(1, 4, 0, 0, 9, 9, 1, 5, 100),
       {El(100, 20, 0, 0, 1, 1, 1, 1, 101), El(101, 20, 2, 2, 3, 3, 1, 1, 102), El(102, 20, 4, 4, 0, 0, 1, 1, 0)},
       false,
       PolygonChain::kOk,
       {{0, 0}, {2, 2}, {4, 4}}},
      {"point element with a dangling link repeats itself",
       El(1, 4, 0, 0, 9, 9, 1, 6, 100),
       {El(100, 20, 0, 0, 1, 1, 1, 2, 555)},
       false,
       PolygonChain::kOk,
       {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}}},
      {"absurd count", El(1, 4, 0, 0, 9, 9, 1, 100000, 100), {}, false, PolygonChain::kNoRegion, {}},
      {"first link missing gives no region", El(1, 4, 0, 0, 9, 9, 1, 4, 777), {}, false, PolygonChain::kNoRegion, {}},
      {"strict: any missing link gives no region",
       El(1, 0, 0, 0, 9, 9, 1, 4, 100),
       {El(100, 20, 0, 0, 1, 1, 1, 2, 555)},
       true,
       PolygonChain::kNoRegion,
       {}},
  };
  for (const Case& c : cases) {
    auto rest = c.rest;
    // The start element goes into the map as well, since the case that links back to id 1 can only
    // be followed if that id is found.
    rest.push_back(c.start);
    auto map = Chain(rest);
    std::vector<QPoint> pts;
    EXPECT_EQ(BuildPolygonPoints(map, c.start, c.strict, &pts), c.want) << c.name;
    EXPECT_EQ(pts, c.points) << c.name;
  }
}

TEST(AviClip, RoundTripAndDamage) {
  // Each frame has its own colour, so frames returned in the wrong order would be noticed at
  // frames[1].
  std::vector<QImage> frames = {Solid(6, 4, qRgb(255, 0, 0)), Solid(6, 4, qRgb(0, 255, 0)),
                                Solid(6, 4, qRgb(0, 0, 255))};
  auto bytes = EncodeAviClip(frames, 80);
  AviClip clip;
  ASSERT_TRUE(ParseAviClip(bytes.data(), bytes.size(), &clip));
  ASSERT_EQ(clip.frames.size(), 3u);
  EXPECT_EQ(clip.frameMs, 80);
  EXPECT_EQ(clip.frames[1].pixel(5, 3), qRgb(0, 255, 0));

  // Every truncation and a few corrupted lengths are refused or read in part,
  // never read out of bounds (the sanitizers watch).
  for (size_t n = 0; n < bytes.size(); n += 7) {
    AviClip c;
    // The result is ignored on purpose: a cut clip may be refused or may keep the frames that are
    // whole. Lengths run 0, 7, 14 and so on, each into a new clip.
    ParseAviClip(bytes.data(), n, &c);
  }
  auto bad = bytes;
  // Bytes 4 to 7 hold the RIFF length. A value close to the 32-bit limit must be checked against
  // the buffer size without wrapping round.
  plat::PutU32(&bad[4], 0xFFFFFFF0u);
  EXPECT_FALSE(ParseAviClip(bad.data(), bad.size(), &clip));
  EXPECT_FALSE(LoadAviClip("/nonexistent.avi", &clip));
}

}  // namespace
