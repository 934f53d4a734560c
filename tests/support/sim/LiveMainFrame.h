// The main frame as far as live video needs it: CMainFrame::RequestLive and
// IsChannelShown over the display window, every other call of the display
// host ignored. Header-only: its users link dvr_video_wnd.
#pragma once
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "video/wnd/DisplayWnd.h"

namespace testsim {

class LiveMainFrame : public IFrameLink, public IDisplayHost {
 public:
  explicit LiveMainFrame(CDvrClientApp& app) : app_(app) {}
  CDisplayWnd* display = nullptr;

  DWORD VendorCode() const override { return 0; }
  void UpdateChannelButtons(int) override {}
  void SelectChannel(int) override {}
  void ShowLayoutButtons(int) override {}
  void ResetLiveRequested(int) override {}
  void UpdateRotationButton() override {}
  void RefreshPanTilt() override {}
  void RedrawPlaybackChannel() override {}
  void RequestSearchFrameAtClock() override {}
  void CheckMp4CameraVisible() override {}
  void ShowFramePanels(bool) override {}
  plat::HWND MainHwnd() const override { return 0; }
  void SetWaitingForRecordMap() override {}
  int DisplayMode() const override { return display ? display->DisplayMode() : 1; }

  bool IsChannelShown(int c) const override {
    if (!display || c < 0 || c >= app_.m_ServerInfo.m_nCameraCount || !app_.m_ServerInfo.m_Camera[c].m_bPresent)
      return false;
    if (display->DisplayMode() != 1) return false;
    const int n = display::LayoutPaneCount(display->Layout());
    for (int i = 0; i < n; ++i)
      if (display->PaneCamera(i) == c) return true;
    return display::LayoutHasMainView(display->Layout()) && display->MainViewCamera() == c;
  }
  void RequestLive(int c) override {
    if (DisplayMode() == 2 && !IsChannelShown(c)) return;
    if (c == 255) {
      for (int cam = 0; cam < app_.m_ServerInfo.m_nCameraCount && cam < 16; ++cam)
        if (IsChannelShown(cam)) app_.RequestLiveVideo(static_cast<uint8_t>(cam));
    } else if (IsChannelShown(c)) {
      app_.RequestLiveVideo(static_cast<uint8_t>(c));
    }
  }

 private:
  CDvrClientApp& app_;
};

}  // namespace testsim
