// Fake panes, frame and application data for the display window's tests.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "ui/video/DisplayInterfaces.h"

// A pane that remembers what it was told.
class FakePane : public IDisplayPane {
 public:
  // The logo is 230,400 bytes of 0x11 (320 * 240 * 3). It is copied into the picture only by
  // Reset, so FirstByte gives 0 on a new pane and 0x11 after a reset.
  FakePane() : logo(320 * 240 * 3, 0x11) {}

  void Place(const display::PaneRect& r, bool s) override {
    rect = r;
    shown = s;
  }
  // Goes back to the logo and no camera, but keeps the placement, the shown flag, the overlay
  // mode, the status and the frame counts.
  void Reset() override {
    camera = -1;
    title.clear();
    width = 320;
    height = 240;
    picture = logo;
    ++resets;
  }
  int Camera() const override { return camera; }
  void SetCamera(int c) override { camera = c; }
  void SetOverlayMode(int m) override { overlayMode = m; }
  void ShowFrame(int c, BYTE s, const std::string& t, int64_t sec, int ms, int w, int h, const BYTE* bits) override {
    // A dropped frame changes nothing, not even the count, so a test must call Place with s = true
    // before it expects frames to arrive.
    if (!shown || c < 0 || c >= 16) return;
    camera = c;
    status = s;
    title = t;
    seconds = sec;
    milliseconds = ms;
    Store(bits, w, h);
    ++frames;
  }
  // Leaves the camera and the time as they were and has its own counter, so a test can tell which
  // of the two paths drew the picture.
  void ShowStretchedFrame(const BYTE* bits, int w, int h, BYTE s, const std::string& t) override {
    if (!shown) return;
    status = s;
    title = t;
    Store(bits, w, h);
    ++stretched;
  }
  // The pointer leads into the pane's own buffer and holds only until the next Store or Reset.
  const BYTE* Picture(int* w, int* h) const override {
    *w = width;
    *h = height;
    return picture.data();
  }

  void Store(const BYTE* bits, int w, int h) {
    width = w;
    height = h;
    // Rows are read as packed, three bytes a pixel with no padding: 352 x 240 takes 253,440 bytes
    // from the caller's buffer. The copy lets the caller reuse that buffer.
    picture.assign(bits, bits + static_cast<size_t>(w) * h * 3);
  }
  BYTE FirstByte() const { return picture.empty() ? 0 : picture[0]; }

  display::PaneRect rect;
  bool shown = false;
  int camera = -1;
  int overlayMode = 1;
  BYTE status = 0;
  std::string title;
  int64_t seconds = 0;
  int milliseconds = 0;
  int width = 320, height = 240;
  std::vector<BYTE> logo;
  std::vector<BYTE> picture;
  int resets = 0, frames = 0, stretched = 0;
};

class FakeFrame : public IDisplayHost {
 public:
  DWORD VendorCode() const override { return vendor; }
  // Calls with an argument are appended to a list, so tests can check order and repeats; calls
  // without one are only counted.
  void UpdateChannelButtons(int layout) override { channelButtons.push_back(layout); }
  void SelectChannel(int camera) override { selected.push_back(camera); }
  void ShowLayoutButtons(int layout) override { layoutButtons.push_back(layout); }
  void ResetLiveRequested(int camera) override { liveRequestedReset.push_back(camera); }
  void UpdateRotationButton() override { ++rotation; }
  void RequestLive(int camera) override { liveRequests.push_back(camera); }
  // Bit n stands for camera n: a mask of 0x5 shows cameras 0 and 2. There is no range check here,
  // so the camera must be 0 to 31.
  bool IsChannelShown(int camera) const override { return (shownMask >> camera) & 1; }
  void RefreshPanTilt() override { ++panTilt; }
  void RedrawPlaybackChannel() override { ++playback; }
  void RequestSearchFrameAtClock() override { ++searchAtClock; }
  void CheckMp4CameraVisible() override { ++mp4Checks; }
  void ShowFramePanels(bool show) override { panels.push_back(show); }

  DWORD vendor = 0;
  uint32_t shownMask = 0xFFFF;
  std::vector<int> channelButtons, selected, layoutButtons, liveRequestedReset, liveRequests;
  std::vector<bool> panels;
  int rotation = 0, panTilt = 0, playback = 0, searchAtClock = 0, mp4Checks = 0;
};

class FakeContext : public IDisplayContext {
 public:
  int ServerType() const override { return serverType; }
  int CameraCount() const override { return cameraCount; }
  // The range test comes first because shifting by a negative count is undefined.
  bool CameraPresent(int c) const override { return c >= 0 && c < 16 && ((presentMask >> c) & 1); }
  std::string CameraName(int c) const override { return "Cam " + std::to_string(c + 1); }
  int ScreenMode() const override { return screenMode; }
  bool CameraAllowed(int c) const override { return c >= 0 && c < 16 && ((allowedMask >> c) & 1); }
  bool LiveFrameTime(int c, SYSTEMTIME* t) const override {
    // On failure the caller's time is left untouched.
    if (c < 0 || c >= 16) return false;
    *t = liveTime;
    return true;
  }
  std::string ServerName() const override { return "DVR"; }
  int Mp4LiveChannel() const override { return mp4Channel; }
  bool Mp4PlayClock(int* h, int* m, int* s) const override {
    *h = 12, *m = 34, *s = 56;
    return true;
  }
  void RequestLiveVideo(int c) override { liveVideo.push_back(c); }
  void StartLiveStreaming(int c) override { started.push_back(c); }
  void EndLiveStreaming() override { ++ended; }

  int serverType = 1;
  int cameraCount = 16;
  uint32_t presentMask = 0xFFFF;
  uint32_t allowedMask = 0xFFFF;
  int screenMode = 0;
  int mp4Channel = -1;
  // The third member of SYSTEMTIME is the day of the week, so 14 is the day of the month and 9,
  // 26, 53 are the time.
  SYSTEMTIME liveTime{2026, 3, 0, 14, 9, 26, 53, 0};
  std::vector<int> liveVideo, started;
  int ended = 0;
};

// A solid 24-bit picture of one byte value.
inline std::vector<BYTE> SolidPicture(int w, int h, BYTE value) {
  // Widening the first factor makes the whole product size_t, as in FakePane::Store, which reads
  // the same packed layout.
  return std::vector<BYTE>(static_cast<size_t>(w) * h * 3, value);
}
