// What the video decode manager needs from the layers around it, and the
// process-wide search clock.
//
// Thread contract: CVideoDecodeMgr decodes on the caller's thread (the
// session's receive thread for live and search frames; the GUI thread for
// the MPEG-4 players' UpdatePlayTime calls) and calls these interfaces on
// that same thread. A VideoPicture is only valid during the call: an
// implementation that draws copies it first (VideoPicture::ToImage() gives
// a deep copy) and hands the copy to the GUI thread with a queued call or a
// posted message. A live picture may instead come as an ILivePictureSource
// that the output has decoded, straight into 32-bit images of the size it
// draws them at (LivePicture), and hands over without copying the pixels.
// No implementation may block on the GUI thread from here.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QSize>

#include "platform/WinTypes.h"

// A decoded picture: 24-bit pixels (bytes blue, green, red as in a device-
// independent bitmap), bottom-up rows of width * 3 bytes without padding.
struct VideoPicture {
  const BYTE* bits = nullptr;
  int width = 0;
  int height = 0;
  int channel = -1;  // the live picture's camera, -1 where nobody said

  size_t Size() const { return static_cast<size_t>(width) * height * 3; }
  bool Empty() const { return !bits || width <= 0 || height <= 0; }
  // A deep copy, top row first (QImage::Format_BGR888).
  QImage ToImage() const;
};

// The pixels of a live picture as VideoPicture rows, made when someone asks
// for them (a live picture that carries only resized copies).
class ILivePictureBits {
 public:
  virtual ~ILivePictureBits() = default;
  // The whole picture, 24-bit and bottom-up as VideoPicture has it; false
  // when it cannot be made.
  virtual bool Make(std::vector<BYTE>* bits, int* width, int* height) const = 0;
};

// A decoded live picture on its way to the panes: 32-bit pixels 0xFFRRGGBB
// (QImage::Format_RGB32), top row first. The images are shared, never
// copied: whoever holds a LivePicture only reads it.
struct LivePicture {
  static constexpr int kViews = 2;
  QImage whole;         // the whole picture, or null
  QImage view[kViews];  // the picture at the sizes the panes draw it, or null
  int width = 0;        // the whole picture's size
  int height = 0;
  // Where the whole picture's exact pixels come from when whole is null or
  // is not them (null: whole is).
  std::shared_ptr<const ILivePictureBits> bits;

  bool Empty() const { return width <= 0 || height <= 0; }
  // The view of a size, or null.
  QImage View(QSize size) const;
  // The picture as VideoPicture rows (24-bit, bottom-up): exactly the pixels
  // the decoder gives for it.
  bool ToBits(std::vector<BYTE>* out) const;
  // The whole picture as 32-bit pixels for drawing (made from bits when it
  // is not here).
  QImage WholeImage() const;
};

// Images for the live pictures of one channel, taken again once nobody
// holds them any more. Used by one thread at a time.
class LiveImagePool {
 public:
  // An image of the size (QImage::Format_RGB32) that nobody else holds: the
  // caller may write it, then gives it back to Keep and hands it on.
  QImage Take(int width, int height);
  void Keep(const QImage& image);

 private:
  std::array<QImage, 6> m_images;
  size_t m_nNext = 0;
};

// The sizes the panes of a channel draw its live picture at; empty: none.
struct LiveViews {
  QSize size[LivePicture::kViews];
  bool Any() const { return !size[0].isEmpty() || !size[1].isEmpty(); }
};

// A live picture not turned into pixels yet: the output decides whether it
// shows it and at which sizes, then has it made on the calling thread.
class ILivePictureSource {
 public:
  virtual ~ILivePictureSource() = default;
  // The picture as VideoPicture rows, valid until the next call; empty when
  // it cannot be made.
  virtual VideoPicture Picture() = 0;
  // The picture as 32-bit pixels at each size of views (the whole picture
  // too, or instead where that costs no more), with images of the pool.
  // False when it cannot be made.
  virtual bool Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) = 0;
};

// A source over pixels at hand.
class PictureSource : public ILivePictureSource {
 public:
  explicit PictureSource(const VideoPicture& picture) : m_Picture(picture) {}
  VideoPicture Picture() override { return m_Picture; }
  bool Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) override;

 private:
  VideoPicture m_Picture;
};

// Bottom-up blue-green-red rows (width x 3 bytes each) as 32-bit pixels
// 0xFFRRGGBB, top row first, rows dstStride bytes apart; and back.
void Bgr24ToRgb32(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride);
void Bgr24ToRgb32Plain(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride);
void Rgb32ToBgr24(const uint8_t* src, size_t srcStride, int width, int height, BYTE* dst);
// The views of a whole 32-bit picture, resized from it (nearest neighbour).
void MakeViews(const LiveViews& views, LiveImagePool& pool, LivePicture* picture);

// The display window and the configuration pages.
class IVideoOutput {
 public:
  virtual ~IVideoOutput() = default;
  // Display mode of the display window: 1 live view, 2 configuration,
  // 3 and 4 the two search views; anything else draws nothing.
  virtual int DisplayMode() const = 0;
  // Live view: the channel's pane shows the picture, stretched.
  virtual void StretchPane(int channel, const VideoPicture& picture) = 0;
  // The same for a picture not made yet: the output makes it only when it
  // shows it, at the sizes it draws it at. By default its VideoPicture goes
  // to StretchPane.
  virtual void ShowLive(int channel, ILivePictureSource& source) {
    const VideoPicture p = source.Picture();
    if (!p.Empty()) StretchPane(channel, p);
  }
  // Search views: one search frame of a channel. seconds: since 1970 (the
  // frame's local time as a calendar time), milliseconds 0..999.
  virtual void DrawFrame(int channel, BYTE recordStatus, int64_t seconds, int milliseconds, int timeZoneMinutes,
                         const VideoPicture& picture) = 0;
  // Configuration mode: the live picture of the page with that index (the
  // one the shown cameras name for the picture's channel).
  virtual void DrawLiveImage(int pageIndex, const VideoPicture& picture) = 0;
};

// The search calendar and the playback bar in use (the edition decides which
// calendar: the right panel's search calendar, or the bottom bar's).
class ISearchTimeView {
 public:
  virtual ~ISearchTimeView() = default;
  virtual int ShownDay() const = 0;
  virtual void SetShownDay(int day) = 0;
  // Selection mark of the shown day: erase (draw mode 1) or draw (mode 2).
  virtual void EraseDaySelection() = 0;
  virtual void DrawDaySelection() = 0;
  // The calendar's date becomes that day at 00:00 local time, and the
  // search clock's date that day; redraws the month.
  virtual void SetCalendarDate(int year, int month, int day) = 0;
  // Clears the day's record map (16 cameras x 1440 minutes).
  virtual void ClearDayRecordMap() = 0;
  virtual void DrawRecordMarks() = 0;
  // Playback bar.
  virtual void DrawTimeline() = 0;
  virtual void DrawSearchTime() = 0;
  virtual void SyncSlider() = 0;
  // Seconds value (second + milliseconds / 1000), then its box is redrawn.
  virtual void SetSecondsShown(float seconds) = 0;
};

// What the manager reads of the session and asks of it.
class IVideoSession {
 public:
  virtual ~IVideoSession() = default;
  virtual int ServerType() const = 0;
  virtual int CameraCount() const = 0;
  // The blue-frame flag of the application object.
  virtual bool BlueFrame() const = 0;
  virtual void ClearBlueFrame() = 0;
  virtual bool HasRecordOnDay(int year, int month, int day) const = 0;
  // The day flags are those of this month (the month last asked for).
  virtual bool IsFlagsMonth(int year, int month) const {
    (void)year, (void)month;
    return true;
  }
  // Asks for the day flags of another month.
  virtual void RequestMonthMap(int year, int month) { (void)year, (void)month; }
  // Day-map request of all cameras (camera 0xFFFF), for every server type but 9.
  virtual void RequestDayMap(int year, int month, int day) = 0;
  // Per-camera day-map requests, server type 9.
  virtual void RequestCameraDayMaps(int year, int month, int day) = 0;
  // Server type 9: a time in seconds since 1970 as the server's local date
  // and time (its time-zone bias and daylight flag). False when it cannot.
  virtual bool ConvertServerTime(int64_t seconds, SYSTEMTIME* out) const = 0;
};

// The date and time of the search. One writer at a time; readers on any thread.
struct SearchClock {
  std::atomic<int32_t> year{0};
  std::atomic<int32_t> month{0};
  std::atomic<int32_t> day{0};
  std::atomic<int32_t> hour{0};
  std::atomic<int32_t> minute{0};

  void Set(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi) {
    year = y;
    month = mo;
    day = d;
    hour = h;
    minute = mi;
  }
};

// The process-wide search clock.
SearchClock& TheSearchClock();
