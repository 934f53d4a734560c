#include "ui/video/DetailLogic.h"

#include <gtest/gtest.h>

using namespace detail;

TEST(DetailGeometry, DetailAndThumbnailViewsShareTheDisplay) {
  EXPECT_EQ(DetailRect(853, 640, true), (Rect{0, 0, 853, 448}));
  EXPECT_EQ(ThumbnailRect(853, 640), (Rect{0, 448, 853, 640}));
  EXPECT_EQ(DetailRect(853, 640, false), (Rect{0, 0, 853, 640}));
}

TEST(DetailGeometry, MagnificationTenIsTheBaseAndThirtyTripleItAboutTheCentre) {
  const Rect base = BaseRect(853, 448);
  EXPECT_EQ(base.Height(), 224);
  EXPECT_EQ(base.Width(), 298);  // 4:3
  EXPECT_EQ(base.left, (853 - 298) / 2);
  EXPECT_EQ(base.top, (448 - 224) / 2);
  EXPECT_EQ(Magnify(base, base, 10), base);

  const Rect big = Magnify(base, base, 30);
  EXPECT_EQ(big.Width(), 894);
  EXPECT_EQ(big.Height(), 672);
  EXPECT_NEAR((big.left + big.right) / 2.0, (base.left + base.right) / 2.0, 1);
  EXPECT_NEAR((big.top + big.bottom) / 2.0, (base.top + base.bottom) / 2.0, 1);

  // A pane moved aside keeps its own centre when it grows.
  const Rect moved{100, 50, 100 + base.Width(), 50 + base.Height()};
  const Rect grown = Magnify(moved, base, 20);
  EXPECT_EQ(grown.Width(), 596);
  EXPECT_NEAR((grown.left + grown.right) / 2.0, 100 + base.Width() / 2.0, 1);
}

TEST(DetailGeometry, APanePushedAsideStaysVisible) {
  const Rect p{100, 100, 400, 325};
  struct Case {
    int dx, dy;
    Rect expected;
  } cases[] = {
      {50, 20, Rect{150, 120, 450, 345}},    // inside: moved as asked
      {0, 900, Rect{100, 443, 400, 668}},    // down: 5 pixels of its top stay
      {0, -900, Rect{100, -220, 400, 5}},    // up: 5 pixels of its bottom stay
      {-900, 0, Rect{-293, 100, 7, 325}},    // left: 7 pixels stay
      {900, 0, Rect{848, 100, 1148, 325}},   // right: 5 pixels stay
      {-900, -900, Rect{-293, -220, 7, 5}},  // a corner
  };
  for (const Case& c : cases) EXPECT_EQ(MovePane(p, c.dx, c.dy, 853, 448), c.expected) << c.dx << "," << c.dy;
}

TEST(DetailGeometry, TwentySevenThumbnailCellsInNineColumns) {
  const Rect first = ThumbnailCell(853, 192, 0);
  EXPECT_EQ(first, (Rect{9, 0, 9 + 93 - 5, 60}));
  const Rect last = ThumbnailCell(853, 192, 26);
  EXPECT_EQ(last.left, 9 + 8 * 93);
  EXPECT_EQ(last.top, 128);
  EXPECT_LE(last.right, 853);
  EXPECT_LE(last.bottom, 192);
  EXPECT_EQ(ThumbnailCell(853, 192, 9).top, 64);
  // Neighbours never overlap.
  for (int i = 0; i < 26; ++i)
    if (i % 9 != 8) {
      EXPECT_LT(ThumbnailCell(853, 192, i).right, ThumbnailCell(853, 192, i + 1).left);
    }
}

TEST(ThumbnailRing, PicturesGoRoundTheRingAndOnlyTheLastIsCurrent) {
  ThumbnailRing ring;
  ring.SetCamera(2);
  uint32_t mask = 0;
  EXPECT_EQ(ring.Add(3, mask).written, -1);  // another camera
  for (int i = 0; i < 27; ++i) {
    const ThumbnailRing::Added a = ring.Add(2, mask);
    EXPECT_EQ(a.written, i);
    EXPECT_EQ(a.unmarked, i == 0 ? -1 : i - 1);
  }
  EXPECT_EQ(ring.WriteIndex(), 0);
  // The 28th picture writes over thumbnail 0.
  const ThumbnailRing::Added a = ring.Add(2, mask);
  EXPECT_EQ(a.written, 0);
  EXPECT_EQ(a.unmarked, 26);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(ring.State(i), i == 0 ? kCurrent : kUnmarked) << i;
  EXPECT_EQ(mask, 0u);
}

TEST(ThumbnailRing, MarkingKeepsTheMaskInStep) {
  ThumbnailRing ring;
  ring.SetCamera(0);
  uint32_t mask = 0;
  for (int i = 0; i < 5; ++i) ring.Add(0, mask);  // 4 is current
  uint32_t changed = 0;
  // An unmarked thumbnail becomes current; the current one stays marked.
  EXPECT_EQ(ring.Toggle(1, mask, &changed), kCurrent);
  EXPECT_EQ(ring.State(4), kMarked);
  EXPECT_EQ(changed, (1u << 1) | (1u << 4));
  EXPECT_EQ(mask, 1u << 1);  // the picture's own current state never set a bit
  EXPECT_EQ(ring.Toggle(3, mask), kCurrent);
  EXPECT_EQ(ring.State(1), kMarked);
  EXPECT_EQ(mask, (1u << 1) | (1u << 3));
  // A current thumbnail is unmarked.
  EXPECT_EQ(ring.Toggle(3, mask), kUnmarked);
  EXPECT_EQ(mask, 1u << 1);
  // A marked one becomes current again.
  EXPECT_EQ(ring.Toggle(1, mask), kCurrent);
  EXPECT_EQ(mask, 1u << 1);
  EXPECT_EQ(MarkedCount(0x7FFFFFFu), 27);
  EXPECT_EQ(MarkedCount(0xF8000000u), 0);

  // A new picture unmarks the next current one after it and clears its bit.
  const ThumbnailRing::Added a = ring.Add(0, mask);  // writes 5
  EXPECT_EQ(a.unmarked, 1);
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(ring.Toggle(27, mask), kUnmarked);
  ring.SetCamera(1);
  EXPECT_EQ(ring.State(5), kUnmarked);
  EXPECT_EQ(ring.WriteIndex(), 0);
}
