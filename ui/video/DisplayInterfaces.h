// What the display window's logic talks to: its panes, the application's
// data, the main frame's panels (IDisplayHost, ui/frame/IDisplayWnd.h) and
// the search views.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "ui/frame/IDisplayWnd.h"
#include "video/codec/ShownCameras.h"
#include "video/codec/VideoSinks.h"
#include "ui/video/DisplayLayouts.h"

// One video pane as the display's logic drives it (GUI thread only).
class IDisplayPane {
 public:
  virtual ~IDisplayPane() = default;
  // Moves the pane (repainting) and sets its shown flag; a pane that is not
  // shown is out of sight.
  virtual void Place(const display::PaneRect& rect, bool shown) = 0;
  // No camera, no title, no time, the logo picture.
  virtual void Reset() = 0;
  virtual int Camera() const = 0;
  virtual void SetCamera(int camera) = 0;
  // 1 overlays with the time stamp, 2 picture and frame only, 3 overlays
  // without the time stamp.
  virtual void SetOverlayMode(int mode) = 0;
  // A picture with its camera, status, title and time (24-bit blue-green-red,
  // bottom-up rows of width x 3 bytes).
  virtual void ShowFrame(int camera, BYTE status, const std::string& title, int64_t seconds, int milliseconds,
                         int width, int height, const BYTE* bits) = 0;
  // A live picture: keeps the pane's camera and time, draws no time stamp.
  virtual void ShowStretchedFrame(const BYTE* bits, int width, int height, BYTE status, const std::string& title) = 0;
  // The same for a decoded live picture, held as it is (no pixels copied).
  // By default its pixels go to ShowStretchedFrame.
  virtual void ShowLivePicture(const LivePicture& picture, BYTE status, const std::string& title) {
    std::vector<BYTE> bits;
    if (picture.ToBits(&bits)) ShowStretchedFrame(bits.data(), picture.width, picture.height, status, title);
  }
  // The pane's current picture (the logo after Reset) and its size.
  virtual const BYTE* Picture(int* width, int* height) const = 0;
};

// What the display window and its panes read of the application and ask of
// it. Queries marked "any thread" are read on the session's receive threads.
class IDisplayContext {
 public:
  virtual ~IDisplayContext() = default;
  // Server model type (any thread).
  virtual int ServerType() const = 0;
  virtual int CameraCount() const = 0;
  // The camera exists on the server (its present flag).
  virtual bool CameraPresent(int camera) const = 0;
  virtual std::string CameraName(int camera) const = 0;
  // The application's screen mode: 0 live, 2 search, 3 detail search, 4 and
  // 5 pan/tilt, 8 configuration.
  virtual int ScreenMode() const = 0;
  // The logged-in user may see the camera.
  virtual bool CameraAllowed(int camera) const = 0;
  // Date and time of the channel's last live frame (as the server sent it);
  // false when there is none. Read on the receive thread that delivers the
  // camera's live picture, while that picture is handed over.
  virtual bool LiveFrameTime(int camera, SYSTEMTIME* time) const = 0;
  // The connected server's name (snapshot file names).
  virtual std::string ServerName() const = 0;
  // The channel that streams MPEG-4 live, -1 for none, and its play clock.
  virtual int Mp4LiveChannel() const = 0;
  virtual bool Mp4PlayClock(int* hour, int* minute, int* second) const = 0;
  // Still-picture live video for one camera (the paced request queue).
  virtual void RequestLiveVideo(int camera) = 0;
  virtual void StartLiveStreaming(int camera) = 0;
  virtual void EndLiveStreaming() = 0;
  // Where the display keeps what it shows for the live requests and the
  // decoder (the application's shown cameras); null: the display's own.
  virtual CShownCameras* Shown() { return nullptr; }
};

// The thumbnail view and the detail view of detail search, as far as the
// display's layout and picture paths reach them (GUI thread).
class IDetailSearchViews {
 public:
  virtual ~IDetailSearchViews() = default;
  virtual void SetDetailCamera(int camera) = 0;
  virtual void ShowDetailFrame(int camera, BYTE status, const std::string& name, int64_t seconds, int milliseconds,
                               int width, int height, const BYTE* bits) = 0;
  virtual void SetThumbnailCamera(int camera) = 0;
  virtual void AddThumbnail(int camera, BYTE status, const std::string& name, int64_t seconds, int milliseconds,
                            int width, int height, const BYTE* bits) = 0;
  virtual void HideThumbnails() = 0;
  virtual void LeaveDetailSearch() = 0;
  // A click in detail search on thumbnail i (kind 1) or on the detail pane
  // (kind 3).
  virtual void SelectInDetail(int index, int kind) = 0;

  // Thumbnail i's picture (24-bit, bottom-up rows) with its time, and the
  // thumbnail view's camera; false when there is no such thumbnail.
  struct Thumbnail {
    const BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int64_t seconds = 0;
    int milliseconds = 0;
    int camera = 0;
  };
  virtual bool GetThumbnail(int index, Thumbnail* out) const = 0;
  // During a detail drag the detail pane is moved by offset (dx, dy) or
  // resized to magnification (tenths of its base size).
  virtual void PlaceDetailPane(int dx, int dy, double magnification) = 0;
  virtual void EndDetailDrag(int index) = 0;
};
