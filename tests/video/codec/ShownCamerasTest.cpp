#include <gtest/gtest.h>

#include <thread>

#include "protocol/DvrTypes.h"
#include "video/codec/ShownCameras.h"

namespace {

// Which cameras count as shown, by display mode and layout: the panes of the
// layout, the main view only where the layout has one, the live page in
// configuration, nothing in search or without a display.
TEST(ShownCameras, ShownByModeAndLayout) {
  CShownCameras shown;
  EXPECT_FALSE(shown.IsShown(0)) << "no display window yet";
  int display = 0;
  shown.Claim(&display);
  for (int c = 0; c < 16; ++c) EXPECT_TRUE(shown.IsShown(c)) << "4X4 shows every pane, camera " << c;
  EXPECT_FALSE(shown.IsShown(16));
  EXPECT_FALSE(shown.IsShown(-1));

  shown.SetLayout(2);  // 2X2: panes 0 to 3
  shown.SetMainViewCamera(9);
  EXPECT_TRUE(shown.IsShown(3));
  EXPECT_FALSE(shown.IsShown(4));
  EXPECT_FALSE(shown.IsShown(9)) << "2X2 has no main view";
  shown.SetLayout(5);  // 1P5: a main view beside five panes
  EXPECT_TRUE(shown.IsShown(9));
  EXPECT_FALSE(shown.IsShown(5));
  shown.SetPaneCamera(4, 12);
  EXPECT_TRUE(shown.IsShown(12));

  shown.SetDisplayMode(kDisplayConfiguration);
  EXPECT_FALSE(shown.IsShown(0)) << "configuration: only the live page's camera";
  shown.SetLivePage(5, 7);
  EXPECT_TRUE(shown.IsShown(7));
  shown.SetDisplayMode(kDisplaySearch);
  EXPECT_FALSE(shown.IsShown(7));
  EXPECT_TRUE(shown.IsInPanes(0, 4)) << "search frames follow the panes";
  EXPECT_FALSE(shown.IsInPanes(12, 4));
  EXPECT_TRUE(shown.IsInPanes(12, 16));
}

// The live page and its camera are set and read as one: the page for its
// camera only, nothing for a page that is gone or a value out of range.
TEST(ShownCameras, LivePageGoesWithItsCamera) {
  CShownCameras shown;
  EXPECT_EQ(shown.LivePage(), -1);
  EXPECT_EQ(shown.PageCamera(), -1);
  EXPECT_EQ(shown.LivePageOf(-1), -1);
  shown.SetLivePage(0, 0);
  EXPECT_EQ(shown.LivePageOf(0), 0);
  shown.SetLivePage(5, 15);
  EXPECT_EQ(shown.LivePage(), 5);
  EXPECT_EQ(shown.PageCamera(), 15);
  EXPECT_EQ(shown.LivePageOf(15), 5);
  EXPECT_EQ(shown.LivePageOf(14), -1);
  const struct { int page, camera; } gone[] = {{5, -1}, {-1, 3}, {-1, -1}, {70000, 3}, {5, 70000}};
  for (const auto& g : gone) {
    shown.SetLivePage(1, 3);
    shown.SetLivePage(g.page, g.camera);
    EXPECT_EQ(shown.LivePage(), -1) << g.page << "/" << g.camera;
    EXPECT_EQ(shown.PageCamera(), -1) << g.page << "/" << g.camera;
    EXPECT_EQ(shown.LivePageOf(3), -1) << g.page << "/" << g.camera;
  }
  // A display that takes the model over starts without a live page.
  shown.SetLivePage(1, 3);
  int display = 0;
  shown.Claim(&display);
  EXPECT_EQ(shown.LivePageOf(3), -1);
}

// A display that goes leaves nothing shown, unless another one has taken the
// model over meanwhile.
TEST(ShownCameras, ReleaseOnlyByTheDisplayThatClaimed) {
  CShownCameras shown;
  int first = 0, second = 0;
  shown.Claim(&first);
  shown.Claim(&second);
  shown.SetLayout(1);
  shown.Release(&first);
  EXPECT_TRUE(shown.IsShown(0));
  EXPECT_EQ(shown.Layout(), 1);
  shown.Release(&second);
  EXPECT_FALSE(shown.IsShown(0));
  EXPECT_FALSE(shown.IsInPanes(0, 16));
  EXPECT_EQ(shown.DisplayMode(), kDisplayNone);
}

// The marks and flags are set from several threads at once without losing one.
TEST(ShownCameras, MarksFromSeveralThreads) {
  CShownCameras shown;
  std::thread a([&] {
    for (int c = 0; c < 16; c += 2) shown.MarkLiveRequested(c);
  });
  std::thread b([&] {
    for (int c = 1; c < 16; c += 2) shown.MarkLiveRequested(c);
  });
  a.join();
  b.join();
  for (int c = 0; c < 16; ++c) EXPECT_TRUE(shown.LiveRequested(c)) << c;
  shown.MarkLiveRequested(16);
  EXPECT_FALSE(shown.LiveRequested(16));
  shown.ClearLiveRequested();
  EXPECT_FALSE(shown.LiveRequested(3));
  shown.SetChannelReady(5, true);
  EXPECT_TRUE(shown.ChannelReady(5));
  EXPECT_FALSE(shown.ChannelReady(4));
  shown.ClearChannelReady();
  EXPECT_FALSE(shown.ChannelReady(5));
}

}  // namespace
