// Turns every received still-picture frame into a 24-bit picture and hands
// it on: live frames to the channel's pane or to the configuration page that
// shows that camera, search frames to the search views, and the search
// frame's time to the search clock, calendar and playback bar.
//
// The application object owns one instance for the whole run. The session's
// receive handlers call OnLiveFrame and OnSearchFrame one frame at a time
// (the frame buffer's busy mark serialises them); pictures leave through
// IVideoOutput on the calling thread (see VideoSinks.h for the copy rule).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WinTypes.h"
#include "protocol/ServerRecords.h"
#include "video/codec/BitmapInfo.h"
#include "video/codec/FrameCodec.h"
#include "video/codec/LXDecompress.h"
#include "video/codec/PictureResampler.h"
#include "video/codec/ShownCameras.h"
#include "video/codec/VideoSinks.h"

class CVfwDecompressor;

class CVideoDecodeMgr {
 public:
  static constexpr int kChannels = 16;
  static constexpr size_t kStoreSize = 1244160;    // 720 x 576 x 3
  static constexpr size_t kRefYSize = 829440;      // 720 x 576 x 16 bits
  static constexpr size_t kRefPlaneSize = 207360;  // 103,680 x 16 bits
  static constexpr int kMaxSearchWidth = 720;
  static constexpr int kMaxSearchHeight = 576;

  CVideoDecodeMgr();
  virtual ~CVideoDecodeMgr();
  CVideoDecodeMgr(const CVideoDecodeMgr&) = delete;
  CVideoDecodeMgr& operator=(const CVideoDecodeMgr&) = delete;

  // Where pictures and times go; null: nowhere. The objects must stay alive
  // while frames can arrive (best: adapters that live as long as the
  // application object and forward to the windows by queued calls).
  void SetOutput(IVideoOutput* output) { m_pOutput = output; }
  void SetSearchTimeView(ISearchTimeView* view) { m_pTimeView = view; }
  void SetSession(IVideoSession* session) { m_pSession = session; }
  // The shown-cameras model the manager follows: the display mode, the
  // configuration page that shows a channel live, and the search path's
  // ready flags (null: the manager's own).
  void SetShownCameras(CShownCameras* shown) { m_pShown = shown ? shown : &m_OwnShown; }
  CShownCameras& Shown() { return *m_pShown; }

  // Allocates the channel buffers and opens the start-up Motion JPEG
  // decompressor. FALSE when that cannot be opened (FFmpeg's libraries are
  // missing): the own codec's live and search pictures are decoded all the
  // same, Motion JPEG and MPEG-4 pictures are not.
  BOOL Init();
  bool Initialised() const { return m_pPictureStore != nullptr; }
  // Whether Motion JPEG and MPEG-4 frames can be decoded at all (FFmpeg's
  // decoders are loaded; waits for the load).
  static bool DecodesMotionJpegAndMpeg4();

  // One live frame of size bytes (the session's frame buffer); the header of
  // a tiled frame is rewritten in place. In live view the output decides
  // whether the picture is decoded and at which sizes (own-codec frames
  // straight into the sizes the panes draw them at).
  void OnLiveFrame(BYTE* data, BYTE streamType, DWORD size, int channel);
  // One search frame: record is the received record (recordSize bytes, at
  // least its 38-byte header), data the copy of its frame data.
  void OnSearchFrame(const BYTE* record, size_t recordSize, BYTE* data, size_t dataSize);
  // Moves the search clock, calendar and playback bar to the play time.
  void UpdatePlayTime();

  // Milliseconds since 1970 of the shown search frame (or MPEG-4 play time).
  int64_t PlayTimeBase() const { return m_nPlayTimeBase.load(); }
  void SetPlayTimeBase(int64_t ms) { m_nPlayTimeBase = ms; }
  void AdvancePlayTime(int64_t ms) { m_nPlayTimeBase += ms; }
  // The same clock for the MPEG-4 players, which move it themselves.
  std::atomic<int64_t>& PlayClock() { return m_nPlayTimeBase; }

  // The still-picture decompressor (its last error, for the tests).
  const CLXDecompress& Decompressor() const { return m_Decompressor; }

  // Tiled form: "BULJ" frames of kinds 1 and 2 (rewritten to "MJPG") and
  // own-codec frames of kinds 32-34 whose width and height are both above
  // 1000 (1000 is subtracted). TRUE when tiled, with the picture size.
  static BOOL DetectTiledFrame(BYTE streamType, BYTE* data, size_t size, WORD* width, WORD* height);
  // Undoes the tiles: every tile turned by 180 degrees in units of two
  // pixels. format 2: 24 bits; format 1: YUY2. source != destination.
  static void RebuildTiledFrame(const BYTE* source, BYTE* destination, int width, int height, int tile, int format);
  // The size fix of the panes, in place on a 24-bit picture.
  static void DoublePixels(BYTE* picture, int* width, int* height);
  static void HalveLines(BYTE* picture, int width, int* height);

  // Process-wide: the last decoded search picture and its time.
  static const BYTE* LastSearchPicture();
  static int64_t LastSearchSeconds();
  static int LastSearchMilliseconds();
  // Process-wide: set while a search frame is in the Video for Windows path.
  static std::atomic<int>& SearchBusy();

  // Per channel references of the own codec (search path).
  FrameReferences& ChannelReferences(int channel) { return m_Refs[channel]; }

 private:
  class LiveSource;
  friend class LiveSource;

  bool DecodeSearch(int channel, BYTE type, BYTE* data, size_t size, int recordWidth, int recordHeight, bool tiled,
                    BYTE** picture, int* width, int* height);
  // Today's live picture: decoded to 24-bit rows, untiled, its size fixed.
  bool DecodeLive(BYTE* data, BYTE streamType, DWORD size, bool tiled, VideoPicture* picture);
  void DispatchLive(int channel, const VideoPicture& picture);

  CLXDecompress m_Decompressor;
  std::atomic<int64_t> m_nPlayTimeBase{0};

  std::unique_ptr<CVfwDecompressor> m_hStartup;
  BYTE m_StartupIn[44] = {};
  BYTE m_StartupOut[44] = {};

  std::unique_ptr<BYTE[]> m_pPictureStore;
  std::unique_ptr<int16_t[]> m_pRefY;
  std::unique_ptr<int16_t[]> m_pRefP2;
  std::unique_ptr<int16_t[]> m_pRefP3;
  FrameReferences m_Refs[kChannels];
  int m_nStoreWidth[kChannels] = {};
  int m_nStoreHeight[kChannels] = {};
  bool m_bStoreTiled[kChannels] = {};
  int m_nKeyLumaWidth[kChannels] = {};
  int m_nKeyLumaHeight[kChannels] = {};
  // Live pictures of the own codec decoded at a pane's size: the columns and
  // rows of each channel's last such size.
  PictureResampler m_LiveResampler[kChannels];
  std::vector<int> m_LiveRows[kChannels];

  std::atomic<IVideoOutput*> m_pOutput{nullptr};
  std::atomic<ISearchTimeView*> m_pTimeView{nullptr};
  std::atomic<IVideoSession*> m_pSession{nullptr};
  CShownCameras m_OwnShown;
  std::atomic<CShownCameras*> m_pShown{&m_OwnShown};
  std::mutex m_csPlayTime;
};
