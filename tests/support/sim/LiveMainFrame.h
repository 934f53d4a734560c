// The main frame as far as live video needs it: RequestLive and
// IsChannelShown as CMainFrame has them (the application's shown cameras),
// every other call of the display host ignored (NullDisplayHost).
// Header-only: its users link dvr_ui_video.
#pragma once
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "ui/video/DisplayWnd.h"

namespace testsim {

// A display host that ignores every call and shows every camera.
class NullDisplayHost : public IDisplayHost {
 public:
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
  void RequestLive(int) override {}
  bool IsChannelShown(int) const override { return true; }
};

class LiveMainFrame : public IFrameLink, public NullDisplayHost {
 public:
  explicit LiveMainFrame(CDvrClientApp& app) : app_(app) {}
  CDisplayWnd* display = nullptr;

  plat::HWND MainHwnd() const override { return 0; }
  void SetWaitingForRecordMap() override {}

  bool IsChannelShown(int c) const override { return app_.IsCameraShown(c); }
  void RequestLive(int c) override { app_.RequestShownLive(c); }

 private:
  CDvrClientApp& app_;
};

}  // namespace testsim
