// Layout, camera and picture scenarios of the display window's logic, driven
// with fake panes.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "Fakes.h"
#include "ui/video/DisplayModel.h"

namespace {

class DisplayModelTest : public testing::Test {
 protected:
  DisplayModelTest() {
    std::array<IDisplayPane*, 16> p{};
    for (int i = 0; i < 16; ++i) p[i] = &panes[i];
    model = std::make_unique<DisplayModel>(&main, p, &frame, &ctx);
    model->SetClientSize(853, 640);
    // As the window's creation does.
    model->LayoutPanes(model->Layout());
    model->ResetView();
  }

  std::vector<int> WidgetCameras(int n) const {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(panes[i].camera);
    return v;
  }
  std::vector<int> PaneCameras(int n) const {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(model->PaneCamera(i));
    return v;
  }
  static std::vector<int> Iota(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
  }

  FakePane main;
  std::array<FakePane, 16> panes;
  FakeFrame frame;
  FakeContext ctx;
  std::unique_ptr<DisplayModel> model;
};

TEST_F(DisplayModelTest, StartsIn4X4LiveWithCameras0To15) {
  EXPECT_EQ(model->Layout(), 4);
  EXPECT_EQ(model->DisplayMode(), kDisplayLive);
  EXPECT_FALSE(model->IsMainViewShown());
  EXPECT_FALSE(main.shown);
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(panes[i].shown) << i;
    EXPECT_EQ(panes[i].camera, i);
    EXPECT_EQ(panes[i].overlayMode, 3);
    EXPECT_EQ(panes[i].rect, (display::PaneRect{(i % 4) * 213, (i / 4) * 160, 212, 159}));
  }
}

TEST_F(DisplayModelTest, SetLayoutWithTheCurrentLayoutChangesNothing) {
  model->AssignCamera(9, 0);
  ASSERT_EQ(model->PaneCamera(0), 9);
  const int checks = frame.mp4Checks;
  model->SetLayout(-1, 4);
  EXPECT_EQ(model->PaneCamera(0), 9);
  EXPECT_EQ(panes[0].camera, 9);
  EXPECT_EQ(frame.mp4Checks, checks);
  // Layouts outside 1 to 9 change nothing either.
  model->SetLayout(-1, 0);
  model->SetLayout(-1, 10);
  EXPECT_EQ(model->Layout(), 4);
  EXPECT_EQ(model->PaneCamera(0), 9);
}

TEST_F(DisplayModelTest, SingleCameraViewAndBackRestoresTheArrangement) {
  // A 4X4 arrangement of its own: pane 3 shows camera 12, pane 12 camera 3.
  model->AssignCamera(12, 3);
  model->AssignCamera(3, 12);
  std::vector<int> arranged = PaneCameras(16);
  ASSERT_EQ(arranged[3], 12);
  ASSERT_EQ(arranged[12], 3);

  model->SetLayout(5, 1);
  EXPECT_EQ(model->Layout(), 1);
  EXPECT_EQ(model->PreviousLayout(), 4);
  EXPECT_EQ(model->SelectedCamera(), 5);
  EXPECT_EQ(model->PaneCamera(0), 5);
  EXPECT_EQ(panes[0].camera, 5);
  EXPECT_TRUE(panes[0].shown);
  EXPECT_EQ(panes[0].rect, (display::PaneRect{0, 0, 853, 640}));
  for (int i = 1; i < 16; ++i) EXPECT_FALSE(panes[i].shown) << i;
  EXPECT_TRUE(model->IsCameraShownLive(5));
  EXPECT_FALSE(model->IsCameraShownLive(0));

  frame.liveRequests.clear();
  model->SelectPane(0, DisplayModel::kLayoutPane);
  EXPECT_EQ(model->Layout(), 4);
  EXPECT_EQ(PaneCameras(16), arranged);
  EXPECT_EQ(WidgetCameras(16), arranged);
  EXPECT_FALSE(model->RestorePending());
  EXPECT_EQ(model->SelectedCamera(), arranged[0]);
  ASSERT_FALSE(frame.layoutButtons.empty());
  EXPECT_EQ(frame.layoutButtons.back(), 4);
  EXPECT_EQ(frame.liveRequests, std::vector<int>{255});
  EXPECT_EQ(frame.rotation, 1);
  EXPECT_EQ(frame.liveRequestedReset.back(), arranged[0]);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(panes[i].shown) << i;
}

TEST_F(DisplayModelTest, AnotherLayoutNumbersThePanesAfresh) {
  model->AssignCamera(12, 0);
  model->SetLayout(-1, 2);
  EXPECT_EQ(PaneCameras(16), Iota(16));
  EXPECT_EQ(WidgetCameras(4), Iota(4));
  for (int i = 4; i < 16; ++i) EXPECT_FALSE(panes[i].shown);
  EXPECT_TRUE(model->IsCameraShownLive(3));
  EXPECT_FALSE(model->IsCameraShownLive(4));
  // Leaving the single view of a 2X2 with ResetView returns to the 2X2.
  model->SetLayout(7, 1);
  model->SelectPane(0, DisplayModel::kLayoutPane);
  EXPECT_EQ(model->Layout(), 2);
}

TEST_F(DisplayModelTest, MainViewLayouts) {
  model->SetLayout(-1, 9);  // 1P16
  EXPECT_TRUE(model->IsMainViewShown());
  EXPECT_TRUE(main.shown);
  EXPECT_EQ(main.rect, (display::PaneRect{170, 128, 510, 384}));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(panes[i].rect.width, 169);
  EXPECT_EQ(main.camera, 0);
  // A click on a small pane puts its camera into the main view.
  model->SelectPane(6, DisplayModel::kLayoutPane);
  EXPECT_EQ(model->MainViewCamera(), 6);
  EXPECT_EQ(main.camera, 6);
  // Clicks on the main view itself do nothing.
  model->SelectPane(-1, DisplayModel::kMainViewPane);
  EXPECT_EQ(model->MainViewCamera(), 6);
  // Back to a layout without main view: the main-view camera becomes 0.
  model->SetLayout(-1, 3);
  EXPECT_FALSE(model->IsMainViewShown());
  EXPECT_FALSE(main.shown);
  EXPECT_EQ(model->MainViewCamera(), 0);
  // Assigning to the main view without a main view does nothing.
  const int resets = main.resets;
  model->AssignCamera(5, -1);
  EXPECT_EQ(model->MainViewCamera(), 0);
  EXPECT_EQ(main.resets, resets);
  EXPECT_NE(main.camera, 5);
}

TEST_F(DisplayModelTest, AssignCameraMovesACameraAndEmptiesPanes) {
  // Camera 3 into pane 0: pane 3 that showed it is emptied.
  model->AssignCamera(3, 0);
  EXPECT_EQ(panes[0].camera, 3);
  EXPECT_EQ(panes[3].camera, -1);
  EXPECT_EQ(model->PaneCamera(0), 3);
  // A camera outside 0..15 empties the pane.
  model->AssignCamera(16, 5);
  EXPECT_EQ(model->PaneCamera(5), -1);
  EXPECT_EQ(panes[5].camera, -1);
  model->AssignCamera(-1, 6);
  EXPECT_EQ(model->PaneCamera(6), -1);
  // Pane numbers outside -1 to 15 are refused.
  model->AssignCamera(2, 16);
  model->AssignCamera(2, -2);
  EXPECT_EQ(panes[2].camera, 2);
  // In live mode the pane only gets its camera; the next live picture fills it.
  EXPECT_EQ(panes[0].frames, 0);
}

TEST_F(DisplayModelTest, LivePicturesGoToThePanesOfTheirCamera) {
  model->SetLayout(-1, 2);
  const auto pic = SolidPicture(352, 240, 0x42);
  EXPECT_TRUE(model->StretchPane(2, pic.data(), 352, 240));
  EXPECT_EQ(panes[2].stretched, 1);
  EXPECT_EQ(panes[2].title, "Cam 3");
  EXPECT_EQ(panes[2].FirstByte(), 0x42);
  const auto& s = model->StoredPicture(2);
  EXPECT_EQ(s.width, 352);
  EXPECT_EQ(s.height, 240);
  EXPECT_EQ(s.bits[0], 0x42);
  EXPECT_EQ(s.seconds, 0);

  // A camera that no pane shows: neither stored nor drawn.
  const auto other = SolidPicture(320, 240, 0x77);
  EXPECT_FALSE(model->StretchPane(9, other.data(), 320, 240));
  EXPECT_NE(model->StoredPicture(9).bits[0], 0x77);
  for (const FakePane& p : panes) EXPECT_NE(p.FirstByte(), 0x77);
  // A camera without its present flag is ignored.
  ctx.presentMask &= ~(1u << 1);
  EXPECT_FALSE(model->StretchPane(1, other.data(), 320, 240));
  EXPECT_EQ(panes[1].stretched, 0);
  // Outside live mode nothing is drawn.
  model->SetDisplayMode(kDisplayConfiguration);
  EXPECT_FALSE(model->StretchPane(2, other.data(), 320, 240));
  EXPECT_EQ(panes[2].stretched, 1);
}

TEST_F(DisplayModelTest, LivePictureInTheMainViewAndItsPane) {
  model->SetLayout(-1, 8);  // 1P12, main view camera 0, pane 0 camera 0
  const auto pic = SolidPicture(176, 144, 0x33);
  EXPECT_TRUE(model->StretchPane(0, pic.data(), 176, 144));
  EXPECT_EQ(main.stretched, 1);
  EXPECT_EQ(panes[0].stretched, 1);
  EXPECT_EQ(main.width, 176);
  // A camera only in the main view is shown there.
  model->SelectPane(5, DisplayModel::kLayoutPane);
  model->AssignCamera(13, 5);
  ASSERT_EQ(model->MainViewCamera(), 5);
  EXPECT_TRUE(model->IsCameraShownLive(5));
  EXPECT_TRUE(model->StretchPane(5, pic.data(), 176, 144));
  EXPECT_EQ(main.stretched, 2);
}

TEST_F(DisplayModelTest, BadPicturesAreDropped) {
  const auto big = SolidPicture(721, 576, 1);
  EXPECT_FALSE(model->StretchPane(0, big.data(), 721, 576));
  EXPECT_FALSE(model->StretchPane(16, big.data(), 320, 240));
  EXPECT_FALSE(model->StretchPane(-1, big.data(), 320, 240));
  EXPECT_FALSE(model->StretchPane(0, nullptr, 320, 240));
  EXPECT_FALSE(model->StretchPane(0, big.data(), 0, 240));
  EXPECT_FALSE(model->StretchPane(0, big.data(), 320, -2));
  EXPECT_TRUE(model->StretchPane(0, big.data(), 720, 576));
  model->SetDisplayMode(kDisplaySearch);
  EXPECT_FALSE(model->DrawFrame(16, 16, 1, 0, 0, 320, 240, big.data()));
  EXPECT_FALSE(model->DrawFrame(0, 16, 1, 0, 0, 1441, 576, big.data()));
  EXPECT_FALSE(model->DrawFrame(0, 16, 1, 0, 0, 320, 240, nullptr));
  for (const FakePane& p : panes) EXPECT_EQ(p.frames, 0);
}

TEST_F(DisplayModelTest, SearchPicturesAreStoredAndAssignShowsTheStoredPicture) {
  model->SetDisplayMode(kDisplaySearch);
  const auto pic = SolidPicture(320, 240, 0x5C);
  EXPECT_TRUE(model->DrawFrame(7, 4, 0x1'4000'0000ll + 1000, 456, -540, 320, 240, pic.data()));
  const auto& s = model->StoredPicture(7);
  EXPECT_EQ(s.status, 4);
  EXPECT_EQ(s.seconds, 0x4000'0000ll + 1000);  // only the low 32 bits
  EXPECT_EQ(s.milliseconds, 456);
  EXPECT_EQ(panes[7].frames, 1);
  EXPECT_EQ(panes[7].overlayMode, 1);
  EXPECT_EQ(panes[7].status, 4);
  // Assigning camera 7 to pane 0 shows its last stored picture at once.
  model->AssignCamera(7, 0);
  EXPECT_EQ(panes[0].camera, 7);
  EXPECT_EQ(panes[0].frames, 1);
  EXPECT_EQ(panes[0].FirstByte(), 0x5C);
  EXPECT_EQ(panes[0].milliseconds, 456);
  // Not in live mode.
  model->SetDisplayMode(kDisplayLive);
  EXPECT_FALSE(model->DrawFrame(7, 4, 1, 0, 0, 320, 240, pic.data()));
}

class FakeDetailViews : public IDetailSearchViews {
 public:
  void SetDetailCamera(int c) override { detailCamera = c; }
  void ShowDetailFrame(int, BYTE, const std::string&, int64_t, int, int, int, const BYTE*) override { ++detail; }
  void SetThumbnailCamera(int c) override { thumbCamera = c; }
  void AddThumbnail(int, BYTE, const std::string&, int64_t, int, int, int, const BYTE*) override { ++thumbs; }
  void HideThumbnails() override { ++hidden; }
  void LeaveDetailSearch() override { ++left; }
  void SelectInDetail(int i, int k) override { selects.push_back({i, k}); }
  bool GetThumbnail(int, Thumbnail*) const override { return false; }
  void PlaceDetailPane(int, int, double) override {}
  void EndDetailDrag(int) override {}
  int detailCamera = -1, thumbCamera = -1, detail = 0, thumbs = 0, hidden = 0, left = 0;
  std::vector<std::pair<int, int>> selects;
};

TEST_F(DisplayModelTest, DetailSearchPicturesGoToTheDetailViewsOnly) {
  FakeDetailViews views;
  model->SetDetailViews(&views);
  model->SetLayout(-1, 1);
  model->SetDisplayMode(kDisplayDetailSearch);
  model->AssignCamera(4, 0);
  EXPECT_EQ(views.detailCamera, 4);
  EXPECT_EQ(views.thumbCamera, 4);
  EXPECT_EQ(model->SelectedCamera(), 4);
  const int paneFrames = panes[0].frames;
  const auto pic = SolidPicture(320, 240, 9);
  model->SetNewDetailPicture(false);
  EXPECT_TRUE(model->DrawFrame(4, 16, 100, 0, 0, 320, 240, pic.data()));
  EXPECT_EQ(views.detail, 2);
  EXPECT_EQ(views.thumbs, 2);
  EXPECT_EQ(panes[0].frames, paneFrames);
  EXPECT_TRUE(model->NewDetailPicture());
  // Clicks in detail search go to the views.
  model->SelectPane(3, DisplayModel::kThumbnail);
  ASSERT_EQ(views.selects.size(), 1u);
  EXPECT_EQ(views.selects[0], std::make_pair(3, 1));
  // ResetView leaves detail search and returns to live.
  model->ResetView();
  EXPECT_EQ(views.left, 1);
  EXPECT_EQ(model->DisplayMode(), kDisplayLive);
}

TEST_F(DisplayModelTest, SearchSingleViewFollowsTheSelectedCamera) {
  model->SetDisplayMode(kDisplaySearch);
  model->SetLayout(6, 1);
  // The channel panel selected another camera: a click shows it first.
  model->SetSelectedCamera(2);
  model->SelectPane(0, DisplayModel::kLayoutPane);
  EXPECT_EQ(model->Layout(), 1);
  EXPECT_EQ(panes[0].camera, 6);
  // With the selected camera in the pane, a click returns to 4X4 without live requests.
  model->SetSelectedCamera(6);
  model->SelectPane(0, DisplayModel::kLayoutPane);
  EXPECT_EQ(model->Layout(), 4);
  EXPECT_TRUE(frame.liveRequests.empty());
}

TEST_F(DisplayModelTest, SelectPaneInGridLayoutsSelectsTheChannel) {
  model->SelectPane(7, DisplayModel::kLayoutPane);
  EXPECT_EQ(frame.selected, std::vector<int>{7});
  // Not beyond the server's camera count, and not for an empty pane.
  ctx.cameraCount = 4;
  model->SelectPane(7, DisplayModel::kLayoutPane);
  EXPECT_EQ(frame.selected.size(), 1u);
  model->AssignCamera(-1, 2);
  const size_t buttons = frame.channelButtons.size();
  model->SelectPane(2, DisplayModel::kLayoutPane);
  EXPECT_EQ(frame.channelButtons.size(), buttons);
}

TEST_F(DisplayModelTest, ResetPanesStoresTheLogoForTheServersCameras) {
  ctx.cameraCount = 3;
  model->SetDisplayMode(kDisplaySearch);
  const auto pic = SolidPicture(352, 240, 0x66);
  for (int c = 0; c < 5; ++c) model->DrawFrame(c, 16, 1, 0, 0, 352, 240, pic.data());
  model->ResetPanes();
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(model->StoredPicture(c).width, 320) << c;
    EXPECT_EQ(model->StoredPicture(c).bits[0], 0x11) << c;
  }
  for (int c = 3; c < 5; ++c) EXPECT_EQ(model->StoredPicture(c).bits[0], 0x66) << c;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(model->PaneCamera(i), i);
}

TEST_F(DisplayModelTest, ThumbnailsOffRenumbersThePanesOnEveryLayout) {
  model->SetThumbnailsOn(false);
  model->AssignCamera(9, 0);
  model->LayoutPanes(4);
  EXPECT_EQ(PaneCameras(16), Iota(16));
  EXPECT_EQ(model->SelectedCamera(), 0);
}

TEST_F(DisplayModelTest, SearchLayoutChangeOnAnMpeg4ServerAsksForVideo) {
  ctx.serverType = 9;
  model->SetDisplayMode(kDisplaySearch);
  model->SetLayout(-1, 2);
  EXPECT_EQ(frame.searchAtClock, 1);
  ctx.serverType = 1;
  model->SetLayout(-1, 3);
  EXPECT_EQ(frame.searchAtClock, 1);
}

}  // namespace
