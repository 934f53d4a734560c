// Frames of one simulated camera, ready to go into the server's live and
// search frame records.
//
//   framegen::FrameSource cam(3, 352, 240);
//   framegen::FramePayload p = cam.NextLiveFrame(framegen::FrameForm::Own, now);
//   std::vector<uint8_t> rec = framegen::BuildLiveFrameRecord(3, now, p);
//
// Forms and the stream kinds they use:
//   Own         own codec. Live: an intra frame (kind 32) every time. Search:
//               an intra frame (32) every intraInterval frames, inter frames
//               (33) against it in between.
//   MotionJpeg  kind 1: 44-byte header ("MJPG") and a JPEG.
//   PackedField the packed-field Motion JPEG form (sizes 320 x 240, 640 x 240,
//               640 x 480; other sizes fall back to MotionJpeg). Live: key
//               frames (kind 1). Search: a key frame (1) every intraInterval
//               frames, delta frames (2) in between.
//   Mp42        kind 1: 40-byte header ("MP42") and a Microsoft MPEG-4 v2
//               key frame.
//   Divx        kind 16: 40-byte header ("DIVX") and an MPEG-4 key frame.
// Every frame is self-contained except the search path's inter and delta
// frames, which the client decodes against the channel's last key frame.
// Not thread-safe: one source per camera, used by one thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"
#include "tools/framegen/TestPicture.h"

namespace framegen {

class COwnEncoder;
class CMpeg4Encoder;

enum class FrameForm { Own, MotionJpeg, PackedField, Mp42, Divx };

// The frame part of a live or search frame record.
struct FramePayload {
  uint8_t streamType = 0;
  uint16_t width = 0;  // picture size (the search record's width and height)
  uint16_t height = 0;
  std::vector<uint8_t> data;
};

class FrameSource {
 public:
  struct Options {
    int quality = 80;        // own codec and JPEG quality
    int sampling = 9;        // own codec: 9 (half) or 0 (quarter)
    int intraInterval = 10;  // search path: key frame every n frames
    int mpeg4Quantiser = 5;
    bool tiled = false;  // own codec and MotionJpeg: send the tiled form
  };

  FrameSource(int camera, int width, int height);
  FrameSource(int camera, int width, int height, const Options& options);
  ~FrameSource();
  FrameSource(const FrameSource&) = delete;
  FrameSource& operator=(const FrameSource&) = delete;

  FramePayload NextLiveFrame(FrameForm form, const SYSTEMTIME& time);
  FramePayload NextSearchFrame(FrameForm form, const SYSTEMTIME& time);
  // Restarts the search path's key/inter sequence (a new search position).
  void ResetSearch();

  // The picture the source would show at a time (the next frame number).
  Picture PictureAt(const SYSTEMTIME& time) const;
  // Where the camera's head points in the next pictures.
  void SetHead(const HeadPosition& head) { m_Head = head; }
  // The picture adjustment of the next pictures.
  void SetAdjust(const PictureAdjust& adjust) { m_Adjust = adjust; }
  int camera() const { return m_nCamera; }
  int width() const { return m_nWidth; }
  int height() const { return m_nHeight; }

 private:
  FramePayload Make(FrameForm form, const SYSTEMTIME& time, bool search);

  int m_nCamera, m_nWidth, m_nHeight;
  Options m_Options;
  uint32_t m_nFrame = 0;
  uint32_t m_nSearchFrame = 0;
  std::unique_ptr<COwnEncoder> m_pOwnLive, m_pOwnSearch;
  std::unique_ptr<CMpeg4Encoder> m_pMp42, m_pDivx;
  Picture m_FieldKey;
  HeadPosition m_Head;
  PictureAdjust m_Adjust;
};

// The tiled form of a picture: every tile (16 x 16 where the size allows)
// turned by 180 degrees, in units of two pixels.
Picture TurnTiles(const Picture& picture);

// A whole SVR_LIVE_FRAME record (code 138): channel, frame time, stream
// kind, size and data.
std::vector<uint8_t> BuildLiveFrameRecord(uint8_t channel, const SYSTEMTIME& time, const FramePayload& payload);

// A whole SVR_SEARCH_FRAME record (code 156). word: the a x 100 + b
// selector (99 for a reply to a search request); the stream kind is written
// at byte 33 and again at byte 24.
std::vector<uint8_t> BuildSearchFrameRecord(uint8_t flags, uint16_t word, uint16_t searchId, uint8_t channel,
                                            uint8_t recordStatus, const SYSTEMTIME& time, uint32_t noDraw,
                                            const FramePayload& payload);

}  // namespace framegen
