#include "ui/video/PreviewLayout.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace preview;

TEST(PreviewLayout, TwentySevenPicturesInTheThreeLayouts) {
  EXPECT_EQ(PageCount(27, kGrid1x2), 14);
  EXPECT_EQ(PageCount(27, kGrid2x4), 4);
  EXPECT_EQ(PageCount(27, kGrid4x8), 1);
  EXPECT_EQ(PageCount(1, kGrid1x2), 1);
  EXPECT_EQ(PageCount(16, kGrid2x4), 2);

  const uint32_t all = (1u << 27) - 1;
  int out[32];
  ASSERT_EQ(PageThumbnails(all, kGrid1x2, 14, out, 32), 1);  // the last page holds one picture
  EXPECT_EQ(out[0], 26);
  ASSERT_EQ(PageThumbnails(all, kGrid2x4, 4, out, 32), 3);
  EXPECT_EQ(out[0], 24);
  EXPECT_EQ(PageThumbnails(all, kGrid4x8, 1, out, 32), 27);
  // Marked thumbnails fill the cells in index order.
  ASSERT_EQ(PageThumbnails((1u << 3) | (1u << 9) | (1u << 20), kGrid1x2, 2, out, 32), 1);
  EXPECT_EQ(out[0], 20);
}

TEST(PreviewLayout, CellsAreThreeMillimetresApart) {
  // A4 portrait, 2 x 4.
  EXPECT_EQ(Cell(2100, 2970, kGrid2x4, 0), (Rect{0, 0, 1035, 720}));
  EXPECT_EQ(Cell(2100, 2970, kGrid2x4, 1), (Rect{1065, 0, 2100, 720}));
  EXPECT_EQ(Cell(2100, 2970, kGrid2x4, 7), (Rect{1065, 2250, 2100, 2970}));
  EXPECT_EQ(Cell(2100, 2970, kGrid1x2, 1), (Rect{0, 1500, 2100, 2970}));
  EXPECT_EQ(Cell(2100, 2970, kGrid1x2, 2), Rect{});
  // 4 x 8 on landscape A4 stays inside the paper.
  const Rect last = Cell(2970, 2100, kGrid4x8, 31);
  EXPECT_LE(last.right, 2970);
  EXPECT_LE(last.bottom, 2100);
}

TEST(PreviewLayout, MappingAndPrintedExtent) {
  const Mapping m = PageMapping(1000, 1414);
  EXPECT_EQ(m.originX, 50);
  EXPECT_EQ(m.originY, 70);
  EXPECT_EQ(m.extentX, 900);
  EXPECT_EQ(m.extentY, 1273);
  // A4 at 600 dpi: 2100 x 600 / 270.
  EXPECT_EQ(OutputExtent(2100, 600), 4666);
  EXPECT_EQ(OutputExtent(2970, 300), 3300);
  // The page drawn with the extent stays inside the paper's pixels.
  EXPECT_LT(OutputExtent(2100, 600), 2100 * 600 / 254);
}

TEST(PreviewLayout, ZoomStepsStopAtTenAndTwenty) {
  EXPECT_EQ(ZoomIn(10), 12);
  EXPECT_EQ(ZoomIn(18), 20);
  EXPECT_EQ(ZoomIn(20), 20);
  EXPECT_EQ(ZoomOut(12), 10);
  EXPECT_EQ(ZoomOut(10), 10);
}

TEST(PreviewLayout, PaperFitsCentredAndZoomedPaperIsDraggedWithinLimits) {
  int ox = -50, oy = -50;
  // A wide window: the height limits an A4 portrait paper.
  Rect r = PaperPlace(786, 533, 210, 297, 10, &ox, &oy);
  EXPECT_EQ(r.Height(), 525);
  EXPECT_EQ(r.Width(), 525 * 70 / 100);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.left, 4 + (778 - r.Width()) / 2);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 0);

  // Zoom 20: twice the height, no longer fits vertically; the drag offset
  // is kept between the far edge and 0.
  ox = 0, oy = -10000;
  r = PaperPlace(786, 533, 210, 297, 20, &ox, &oy);
  EXPECT_EQ(r.Height(), 1050);
  EXPECT_EQ(oy, 525 - 1050);
  EXPECT_EQ(r.bottom, 4 + 525);
  EXPECT_EQ(r.left, 4 + (778 - r.Width()) / 2);  // still fits across
  oy = 30;
  r = PaperPlace(786, 533, 210, 297, 20, &ox, &oy);
  EXPECT_EQ(oy, 0);
  EXPECT_EQ(r.top, 4);
}

TEST(PreviewLayout, TimeTextHasHundredths) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 14;
  tm.tm_hour = 7;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  const int64_t t = std::mktime(&tm);
  EXPECT_EQ(PrintTimeText(t, 456), "2026/03/14, 7:05:09.45");
  EXPECT_EQ(PrintTimeText(t, 5), "2026/03/14, 7:05:09.00");
}
