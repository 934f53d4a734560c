/*
 * Decodes received live and search frames into pixels, undoes their tiling, fits their size and
 * passes them on together with the play time. Live frames enter through OnLiveFrame: in live
 * display the output pulls pixels from a LiveSource, otherwise DecodeLive and DispatchLive push a
 * finished picture. Search frames enter through OnSearchFrame, which checks the record, lets
 * DecodeSearch decode by frame kind, draws, and then moves the clock through UpdatePlayTime. Both
 * paths share one decompressor and its picture buffers, so a picture pointer lasts only until a
 * later frame reuses the buffer. Init must run before search frames are decoded, because key
 * pictures and references live in its per-channel buffers.
 */
#include "video/codec/VideoDecodeMgr.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"
#include "platform/SystemTime.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "video/codec/PictureHeader.h"
#include "video/codec/VfwDecompressor.h"

namespace {

// Borrowed, not a copy: it points into a picture buffer of the decompressor, which later frames
// write again.
std::atomic<const BYTE*> g_lastSearchPicture{nullptr};
std::atomic<int64_t> g_lastSearchSeconds{0};
std::atomic<int> g_lastSearchMs{0};

}  // namespace

// An int used as a try-lock: 0 is free, 1 is taken. DecodeSearch claims it by compare-and-exchange
// and stores 0 to give it back.
std::atomic<int>& CVideoDecodeMgr::SearchBusy() {
  static std::atomic<int> flag{0};
  return flag;
}
const BYTE* CVideoDecodeMgr::LastSearchPicture() { return g_lastSearchPicture.load(); }
int64_t CVideoDecodeMgr::LastSearchSeconds() { return g_lastSearchSeconds.load(); }
int CVideoDecodeMgr::LastSearchMilliseconds() { return g_lastSearchMs.load(); }

CVideoDecodeMgr::CVideoDecodeMgr() { m_Decompressor.SetResetMode(0); }

// m_hStartup is null when Init never ran or could not open the decompressor, hence the test.
CVideoDecodeMgr::~CVideoDecodeMgr() {
  if (m_hStartup) m_hStartup->End();
}

BOOL CVideoDecodeMgr::Init() {
  // A repeated call allocates nothing and does not try to open the decompressor again; it reports
  // the outcome of the first call.
  if (Initialised()) return m_hStartup ? TRUE : FALSE;
  // The own codec needs no decompressor: the buffers come first.
  m_pPictureStore.reset(new BYTE[kChannels * kStoreSize]);
  // The size constants count bytes, so they are halved for 16-bit elements: 829,440 / 2 = 414,720
  // samples a channel, one for each pixel of 720 x 576.
  m_pRefY.reset(new int16_t[kChannels * kRefYSize / 2]);
  m_pRefP2.reset(new int16_t[kChannels * kRefPlaneSize / 2]);
  m_pRefP3.reset(new int16_t[kChannels * kRefPlaneSize / 2]);
  // Each channel gets its own slice of the three shared allocations. m_Refs only points into them,
  // so the arrays must stay allocated as long as the references are used.
  for (int c = 0; c < kChannels; ++c) {
    m_Refs[c].y = m_pRefY.get() + c * (kRefYSize / 2);
    m_Refs[c].p2 = m_pRefP2.get() + c * (kRefPlaneSize / 2);
    m_Refs[c].p3 = m_pRefP3.get() + c * (kRefPlaneSize / 2);
    m_Refs[c].Forget();
  }
  m_hStartup = CVfwDecompressor::Open(FOURCC_VIDC, FOURCC_MJPG, ICMODE_FASTDECOMPRESS);
  // The buffers stay allocated on this failure, so Initialised() is true from here on and
  // OnSearchFrame still gets past its check.
  if (!m_hStartup) {
    DVR_LOG("Video decoder: the Motion JPEG decompressor cannot be opened; only the own codec's pictures are shown");
    return FALSE;
  }
  BITMAPINFOHEADER in;
  in.biWidth = 320;
  in.biHeight = 240;
  in.biBitCount = 24;
  in.biCompression = FOURCC_MJPG;
  // 320 x 240 x 3 bytes.
  in.biSizeImage = 230400;
  in.Write(m_StartupIn);
  BITMAPINFOHEADER out;
  out.biWidth = 320;
  out.biHeight = 240;
  out.biBitCount = 16;
  out.biCompression = FOURCC_YUY2;
  // 320 x 240 x 2 bytes, as YUY2 takes 16 bits a pixel.
  out.biSizeImage = 153600;
  out.Write(m_StartupOut);
  return TRUE;
}

bool CVideoDecodeMgr::DecodesMotionJpegAndMpeg4() {
  return CVfwDecompressor::Supports(FOURCC_MJPG) && CVfwDecompressor::Supports(FOURCC_MP42) &&
         CVfwDecompressor::Supports(FOURCC_DIVX);
}

// Finding the tiled mark also removes it, so a second call on the same data returns FALSE. Callers
// must call this once, before decoding, and carry the result along. The size outputs are written
// only when the result is TRUE.
BOOL CVideoDecodeMgr::DetectTiledFrame(BYTE streamType, BYTE* data, size_t size, WORD* width, WORD* height) {
  if (!data) return FALSE;
  if (streamType == 1 || streamType == 2) {
    BITMAPINFOHEADER bih;
    if (!BITMAPINFOHEADER::Read(data, size, &bih) || bih.biCompression != FOURCC_BULJ) return FALSE;
    // The decoder is opened by handler code, so the frame has to carry the plain Motion JPEG code
    // before it is decoded.
    plat::PutU32(data + kBitmapCompressionOffset, FOURCC_MJPG);
    if (width) *width = static_cast<WORD>(bih.biWidth);
    if (height) *height = static_cast<WORD>(bih.biHeight);
    return TRUE;
  }
  if (streamType >= 32 && streamType <= 34) {
    if (size < 4) return FALSE;
    const WORD w = plat::GetU16(data), h = plat::GetU16(data + 2);
    // Both sizes must exceed 1000: 1352 x 1240 is a tiled 352 x 240 picture, while a plain 352 x
    // 240 header is left untouched.
    if (w <= 1000 || h <= 1000) return FALSE;
    plat::PutU16(data, w - 1000);
    plat::PutU16(data + 2, h - 1000);
    if (width) *width = static_cast<WORD>(w - 1000);
    if (height) *height = static_cast<WORD>(h - 1000);
    return TRUE;
  }
  return FALSE;
}

void CVideoDecodeMgr::RebuildTiledFrame(const BYTE* src, BYTE* dst, int width, int height, int tile, int format) {
  // A tile below 4 would make tile / 4 zero, and the tile counts below divide by that result.
  if (!src || !dst || width <= 0 || height <= 0 || tile < 4) return;
  // Picks the largest of tile, tile / 2 and tile / 4 that suits the size, falling back to the
  // last. With tile 16, a width of 352 gives 16, 360 gives 8 and 356 gives 4. Width and height are
  // chosen separately, so tiles need not be square.
  auto pick = [tile](int n) { return n % tile == 0 ? tile : (n % (tile / 2) == 0 ? tile / 2 : tile / 4); };
  const int tw = pick(width), th = pick(height);
  // Pixels move in pairs because two YUY2 pixels share one pair of colour samples. The
  // left-to-right order inside a pair is therefore kept.
  const int unit = format == 1 ? 4 : 6;  // two pixels
  const int bpp = format == 1 ? 2 : 3;
  const size_t row = static_cast<size_t>(width) * bpp;
  const int units = tw / 2;
  // Whole tiles only; a remainder (sizes not a multiple of the smallest tile) is copied as it is.
  const int tilesX = width / tw, tilesY = height / th;
  // Copies everything first, so columns and rows beyond the last whole tile are already in place;
  // the loops then overwrite only whole tiles.
  std::memcpy(dst, src, row * height);
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      for (int k = 0; k < th; ++k) {
        const BYTE* s = src + static_cast<size_t>(ty * th + th - 1 - k) * row + static_cast<size_t>(tx) * tw * bpp;
        BYTE* d = dst + static_cast<size_t>(ty * th + k) * row + static_cast<size_t>(tx) * tw * bpp;
        for (int j = 0; j < units; ++j) std::memcpy(d + j * unit, s + (units - 1 - j) * unit, unit);
      }
    }
  }
}

// The buffer must have room for four times the picture: 176 x 120 becomes 352 x 240, which takes
// 253,440 bytes.
void CVideoDecodeMgr::DoublePixels(BYTE* pic, int* width, int* height) {
  const int w = *width, h = *height;
  const size_t outRow = static_cast<size_t>(w) * 2 * 3;
  // Runs from the last pixel back to the first. Each pixel's output lies at or after its own
  // position, so pixels still to be read are not overwritten.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      // The pixel is saved first because near the start of the picture its output overlaps its
      // source; pixel 0 is written onto itself.
      BYTE px[3];
      std::memcpy(px, pic + (static_cast<size_t>(y) * w + x) * 3, 3);
      BYTE* d0 = pic + static_cast<size_t>(2 * y) * outRow + static_cast<size_t>(2 * x) * 3;
      BYTE* d1 = d0 + outRow;
      std::memcpy(d1, px, 3);
      std::memcpy(d1 + 3, px, 3);
      std::memcpy(d0 + 3, px, 3);
      std::memcpy(d0, px, 3);
    }
  }
  *width = w * 2;
  *height = h * 2;
}

// Keeps rows 0, 2, 4 and so on, so 704 x 480 becomes 704 x 240. With an odd height the last row is
// dropped.
void CVideoDecodeMgr::HalveLines(BYTE* pic, int width, int* height) {
  const int h = *height / 2;
  const size_t row = static_cast<size_t>(width) * 3;
  // Row 0 is already in place. Going upwards is required in place: row r is filled from row 2r,
  // which lies ahead of all rows written so far.
  for (int r = 1; r < h; ++r) std::memcpy(pic + r * row, pic + 2 * r * row, row);
  *height = h;
}

bool CVideoDecodeMgr::DecodeLive(BYTE* data, BYTE streamType, DWORD size, bool tiled, VideoPicture* out) {
  BYTE* picture = nullptr;
  BITMAPINFOHEADER header;
  // Live frames never use references.
  if (!m_Decompressor.Decompress(streamType, data, size, 2, &picture, &header)) return false;
  int w = header.biWidth, h = header.biHeight;
  if (tiled) {
    // The rebuild cannot work in place, so the result goes to the decompressor's second buffer,
    // and the size fix below then works on that one.
    RebuildTiledFrame(picture, m_Decompressor.SecondPicture(), w, h, 16, 2);
    picture = m_Decompressor.SecondPicture();
  }
  // Small pictures grow and large ones lose every other line: 176 x 120 becomes 352 x 240, 704 x
  // 480 becomes 704 x 240, and 352 x 240 stays. Render repeats these limits, so change them
  // together.
  if (h < 300 && w < 200)
    DoublePixels(picture, &w, &h);
  else if (h > 300 && w > 400)
    HalveLines(picture, w, &h);
  *out = VideoPicture{picture, w, h};
  return true;
}

namespace {

// An own-codec frame decoded again when its pixels are asked for (on the
// GUI thread, by a codec of that thread), with the live size fix.
class OwnFrameBits : public ILivePictureBits {
 public:
  // Keeps its own copy of the coded frame, because the pixels may be asked for after the caller's
  // buffer has been reused.
  OwnFrameBits(const BYTE* data, size_t size, bool halve) : m_Frame(data, data + size), m_bHalve(halve) {}
  bool Make(std::vector<BYTE>* bits, int* width, int* height) const override {
    // One codec per calling thread, kept between calls, so this decoding does not touch the
    // manager's codec, which may be busy with another frame.
    thread_local std::unique_ptr<CFrameCodec> codec;
    if (!codec) {
      codec = std::make_unique<CFrameCodec>();
      codec->AttachOwnBuffers();
    }
    BYTE* pic = nullptr;
    int w = 0, h = 0;
    if (codec->Decode(m_Frame.data(), m_Frame.size(), nullptr, 2, &pic, &w, &h, nullptr, nullptr) != CFrameCodec::kOk)
      return false;
    // The picture still belongs to the codec here, so it is halved in place and only the remaining
    // rows are copied out.
    if (m_bHalve) CVideoDecodeMgr::HalveLines(pic, w, &h);
    bits->assign(pic, pic + static_cast<size_t>(w) * h * 3);
    *width = w;
    *height = h;
    return true;
  }

 private:
  std::vector<BYTE> m_Frame;
  bool m_bHalve;
};

}  // namespace

// A live frame for the output: own-codec frames (not tiled, not doubled)
// are decoded straight into 32-bit images, at a pane's size where one asks
// for a size other than the picture's; every other frame as before, then
// turned into 32-bit pixels.
class CVideoDecodeMgr::LiveSource : public ILivePictureSource {
 public:
  // Holds only borrowed pointers, and OnLiveFrame creates it on the stack: an output must not keep
  // it after ShowLive returns. The tiled flag is passed in because the mark is gone from the data
  // by now.
  LiveSource(CVideoDecodeMgr& mgr, BYTE* data, BYTE type, DWORD size, bool tiled, int channel)
      : m_Mgr(mgr), m_pData(data), m_nType(type), m_nSize(size), m_bTiled(tiled), m_nChannel(channel) {}

  // Decodes again at each call; a frame that cannot be decoded gives a default VideoPicture.
  VideoPicture Picture() override {
    VideoPicture p;
    if (!m_Mgr.DecodeLive(m_pData, m_nType, m_nSize, m_bTiled, &p)) return VideoPicture{};
    return p;
  }

  bool Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) override {
    PictureHeader h;
    // Conditions for the direct path: an own-codec kind, not tiled, with a readable header inside
    // the codec's limits, and not so small that DecodeLive would double it.
    const bool own = m_nType >= 17 && !m_bTiled && PictureHeader::Read(m_pData, m_nSize, &h) && h.width > 0 &&
                     h.height > 0 && h.width <= codec::kMaxWidth && h.height <= codec::kMaxHeight &&
                     !(h.height < 300 && h.width < 200);
    if (!own) {
      PictureSource fallback(Picture());
      return fallback.Render(views, pool, out);
    }
    const int w = h.width;
    const bool halve = h.height > 300 && w > 400;
    const int ph = halve ? h.height / 2 : h.height;
    // The first source row kept when halving, counted so that the picture's last row is always
    // among them. Height 480 gives rows 1, 3 to 479; height 481 gives 2, 4 to 480. HalveLines
    // keeps the same rows when its 24-bit rows run bottom-up.
    const int first = halve ? h.height - 2 * ph + 1 : 0;
    const QSize whole(w, ph);
    // One size other than the picture's: decoded at that size, the
    // picture itself made again only when asked for.
    int only = -1, others = 0;
    bool wholeWanted = !views.Any();
    // Sorts the requested sizes. Views of one shared size count once, so a single decode can serve
    // them. The count matters only as "exactly one" or not: sizes A, B, A count three, which also
    // leads to the whole picture.
    for (int k = 0; k < LivePicture::kViews; ++k) {
      const QSize s = views.size[k];
      if (s.isEmpty()) continue;
      if (s == whole) {
        wholeWanted = true;
      } else if (only < 0 || s != views.size[only]) {
        only = k;
        ++others;
      }
    }
    // The same codec that decodes search frames, so rendering has to finish before the next frame
    // is handled.
    CFrameCodec& codec = m_Mgr.m_Decompressor.Codec();
    CFrameCodec::Rgb32Target t;
    std::vector<int>& rows = m_Mgr.m_LiveRows[m_nChannel];
    *out = LivePicture{};
    out->width = w;
    out->height = ph;
    if (others == 1 && !wholeWanted) {
      const QSize s = views.size[only];
      PictureResampler& r = m_Mgr.m_LiveResampler[m_nChannel];
      // The resampler is set up on the height after halving; its source rows are turned into rows
      // of the full picture below.
      if (!r.Setup(w, ph, s.width(), s.height())) return false;
      QImage view = pool.Take(s.width(), s.height());
      if (view.isNull()) return false;
      rows.resize(static_cast<size_t>(s.height()));
      // With a 480-line frame being halved, resampler row 10 becomes decoder row 1 + 2 x 10 = 21.
      // Without halving, the row is used as it is.
      for (int y = 0; y < s.height(); ++y) rows[static_cast<size_t>(y)] = first + (halve ? 2 : 1) * r.SourceRows()[y];
      t.bits = view.bits();
      t.stride = static_cast<size_t>(view.bytesPerLine());
      t.width = s.width();
      t.height = s.height();
      t.rows = rows.data();
      t.columns = &r;
      if (codec.Decode32(m_pData, m_nSize, nullptr, t, nullptr, nullptr) != CFrameCodec::kOk) return false;
      // Reached only after a successful decode, so a partly written image is not handed on.
      pool.Keep(view);
      // Only the first view of this size is filled, and the whole image stays empty; bits lets the
      // full picture be made later from the coded frame.
      out->view[only] = view;
      out->bits = std::make_shared<OwnFrameBits>(m_pData, m_nSize, halve);
      return true;
    }
    QImage image = pool.Take(w, ph);
    if (image.isNull()) return false;
    t.bits = image.bits();
    t.stride = static_cast<size_t>(image.bytesPerLine());
    t.width = w;
    t.height = ph;
    // Only a halved picture needs a row list; otherwise the target keeps its default and the codec
    // writes the rows in sequence.
    if (halve) {
      rows.resize(static_cast<size_t>(ph));
      for (int y = 0; y < ph; ++y) rows[static_cast<size_t>(y)] = first + 2 * y;
      t.rows = rows.data();
    }
    if (codec.Decode32(m_pData, m_nSize, nullptr, t, nullptr, nullptr) != CFrameCodec::kOk) return false;
    pool.Keep(image);
    out->whole = image;
    // Comes after out->whole is set, as the views are made from it.
    MakeViews(views, pool, out);
    return true;
  }

 private:
  CVideoDecodeMgr& m_Mgr;
  BYTE* m_pData;
  BYTE m_nType;
  DWORD m_nSize;
  bool m_bTiled;
  int m_nChannel;
};

void CVideoDecodeMgr::OnLiveFrame(BYTE* data, BYTE streamType, DWORD size, int channel) {
  if (!data || size == 0) return;
  WORD tw = 0, th = 0;
  const BOOL tiled = DetectTiledFrame(streamType, data, size, &tw, &th);
  // The pointer is atomic and may be exchanged at any time, so it is read once and the test and
  // the call use the same object.
  IVideoOutput* output = m_pOutput;
  // In live display nothing is decoded here; the output decides through the source. The channel is
  // checked because it indexes the per-channel rows and resamplers.
  if (output && channel >= 0 && channel < kChannels && m_pShown.load()->DisplayMode() == kDisplayLive) {
    LiveSource source(*this, data, streamType, size, tiled, channel);
    output->ShowLive(channel, source);
    return;
  }
  VideoPicture picture;
  if (!DecodeLive(data, streamType, size, tiled, &picture)) return;
  DispatchLive(channel, picture);
}

void CVideoDecodeMgr::DispatchLive(int channel, const VideoPicture& picture) {
  IVideoOutput* output = m_pOutput;
  if (!output) return;
  const CShownCameras& shown = *m_pShown.load();
  const int mode = shown.DisplayMode();
  if (mode == kDisplayLive) {
    output->StretchPane(channel, picture);
  } else if (mode == kDisplayConfiguration) {
    const int page = shown.LivePageOf(channel);
    // No configuration page shows this channel, so the picture is dropped.
    if (page < 0) return;
    VideoPicture tagged = picture;
    tagged.channel = channel;
    output->DrawLiveImage(page, tagged);
  }
}

// Decodes one search frame by its kind and returns a borrowed picture. Kind 1 fills the channel's
// store, kind 2 builds on its luma, and kind 4 shows it again. The caller must have checked the
// channel, as it indexes the arrays unchecked here.
bool CVideoDecodeMgr::DecodeSearch(int channel, BYTE type, BYTE* data, size_t size, int recordWidth, int recordHeight,
                                   bool tiled, BYTE** picture, int* width, int* height) {
  BITMAPINFOHEADER header;
  // Never waits: if the flag is already taken, the frame is dropped. Each user clears it right
  // after Decompress and before looking at the result, so a failed decode releases it too.
  auto vfwTake = [&]() {
    int expected = 0;
    return SearchBusy().compare_exchange_strong(expected, 1);
  };
  switch (type) {
    case 1: {
      if (!vfwTake()) return false;
      const BOOL ok = m_Decompressor.Decompress(type, data, static_cast<DWORD>(size), 2, picture, &header);
      SearchBusy() = 0;
      if (!ok) return false;
      *width = header.biWidth;
      *height = header.biHeight;
      const size_t bytes = static_cast<size_t>(*width) * *height * 3;
      const size_t luma = static_cast<size_t>(*width) * *height;
      // Checked before copying into the channel's slices; 720 x 576 x 3 = 1,244,160 bytes just
      // fits.
      if (bytes > kStoreSize || luma > kRefYSize) return false;
      std::memcpy(m_pPictureStore.get() + channel * kStoreSize, *picture, bytes);
      // The key luma is kept as bytes in the memory that also serves as the own codec's 16-bit Y
      // reference, so one overwrites the other on the same channel.
      std::memcpy(reinterpret_cast<BYTE*>(m_Refs[channel].y), m_Decompressor.LumaPlane(), luma);
      m_nStoreWidth[channel] = *width;
      m_nStoreHeight[channel] = *height;
      m_bStoreTiled[channel] = tiled;
      m_nKeyLumaWidth[channel] = *width;
      m_nKeyLumaHeight[channel] = *height;
      m_pShown.load()->SetChannelReady(channel, true);
      return true;
    }
    case 2: {
      // The frame starts with a block mask, followed by the bitmap header. For 352 x 240 the mask
      // takes 84,480 / 512 = 165 bytes.
      const size_t maskLen = static_cast<size_t>(recordWidth) * recordHeight / 512;
      if (size < maskLen) return false;
      // The delta must match the key frame its unchanged blocks come from.
      BITMAPINFOHEADER bih;
      if (!BITMAPINFOHEADER::Read(data + maskLen, size - maskLen, &bih)) return false;
      // Maps the coded height to the height of the full picture: 136 stands for 240 lines and 272
      // for 480. Any other height gives 0 and is refused, which also keeps it from matching a
      // channel that has no key frame yet.
      const int outH = bih.biHeight == 136 ? 240 : (bih.biHeight == 272 ? 480 : 0);
      if (bih.biWidth != m_nKeyLumaWidth[channel] || outH != m_nKeyLumaHeight[channel] || outH == 0) return false;
      if (!vfwTake()) return false;
      const BOOL ok =
          m_Decompressor.Decompress(type, data + maskLen, static_cast<DWORD>(size - maskLen), 2, picture, &header,
                                    nullptr, reinterpret_cast<const BYTE*>(m_Refs[channel].y), data, maskLen);
      SearchBusy() = 0;
      if (!ok) return false;
      *width = header.biWidth;
      *height = header.biHeight;
      return true;
    }
    // Carries no picture of its own, so data may be null; it needs an earlier kind 1 frame on this
    // channel.
    case 4: {
      if (m_nStoreWidth[channel] <= 0) return false;
      *width = m_nStoreWidth[channel];
      *height = m_nStoreHeight[channel];
      // A copy: the size fix and the blue frame must not change the store. The
      // store keeps a tiled picture as it came: it is rebuilt on the way out.
      BYTE* copy = m_Decompressor.SecondPicture();
      const BYTE* stored = m_pPictureStore.get() + channel * kStoreSize;
      if (m_bStoreTiled[channel])
        RebuildTiledFrame(stored, copy, *width, *height, 16, 2);
      else
        std::memcpy(copy, stored, static_cast<size_t>(*width) * *height * 3);
      *picture = copy;
      return true;
    }
    case 8:
    case 16: {
      if (!vfwTake()) return false;
      const BOOL ok = m_Decompressor.Decompress(type, data, static_cast<DWORD>(size), 2, picture, &header);
      SearchBusy() = 0;
      if (!ok) return false;
      *width = header.biWidth;
      *height = header.biHeight;
      m_pShown.load()->SetChannelReady(channel, true);
      return true;
    }
    case 32:
    case 33:
    case 34: {
      // The own codec reads and updates this channel's references, and does not take the busy
      // flag.
      if (!m_Decompressor.Decompress(type, data, static_cast<DWORD>(size), 2, picture, &header, &m_Refs[channel]))
        return false;
      *width = header.biWidth;
      *height = header.biHeight;
      m_pShown.load()->SetChannelReady(channel, true);
      return true;
    }
    default:
      return false;
  }
}

void CVideoDecodeMgr::OnSearchFrame(const BYTE* record, size_t recordSize, BYTE* data, size_t dataSize) {
  IVideoOutput* output = m_pOutput;
  IVideoSession* session = m_pSession;
  // Used on early exits so that a pending blue frame does not carry over to a later, unrelated
  // frame.
  auto clearBlue = [session] {
    if (session) session->ClearBlueFrame();
  };
  const int mode = output ? m_pShown.load()->DisplayMode() : kDisplayNone;
  if (!IsSearchDisplay(mode)) {
    clearBlue();
    return;
  }
  plat::RecordReader rec(record, recordSize);
  if (!rec.Has(0, search_frame::kData)) {
    DVR_LOG("Search frame: record of %zu bytes is shorter than its header", recordSize);
    clearBlue();
    return;
  }
  // Makes null data and empty data the same case; only kind 4 goes on to DecodeSearch without
  // data.
  if (!data) dataSize = 0;
  const int channel = rec.u8(search_frame::kChannel);
  const BYTE status = rec.u8(search_frame::kStatus);
  const SYSTEMTIME time = rec.time(search_frame::kTime);
  const DWORD noDraw = rec.u32(search_frame::kNoDraw);
  int recWidth = rec.u16(search_frame::kWidth);
  int recHeight = rec.u16(search_frame::kHeight);
  const BYTE type = rec.u8(search_frame::kStreamType);

  WORD tw = 0, th = 0;
  const BOOL tiled = DetectTiledFrame(type, data, dataSize, &tw, &th);
  if (tiled) {
    recWidth = tw;
    recHeight = th;
  }
  // Accepts 1 to 720 by 1 to 576 and channels 0 to 15. A tiled frame is judged by its true size,
  // as the record's size was replaced above.
  if (recWidth < 1 || recWidth > kMaxSearchWidth || recHeight < 1 || recHeight > kMaxSearchHeight ||
      channel >= kChannels) {
    clearBlue();
    return;
  }
  if (!Initialised()) return;

  // Video for Windows kinds meet the search busy flag: dropped while it is set.
  if ((type == 1 || type == 2 || type == 8 || type == 16) && SearchBusy().load()) {
    if (type == 1) clearBlue();
    return;
  }
  BYTE* picture = nullptr;
  int w = 0, h = 0;
  const bool success =
      data && dataSize > 0
          ? DecodeSearch(channel, type, data, dataSize, recWidth, recHeight, tiled, &picture, &w, &h)
          : (type == 4 && DecodeSearch(channel, type, nullptr, 0, recWidth, recHeight, false, &picture, &w, &h));
  if (success) g_lastSearchPicture = picture;

  // Tests the channel, not this frame. A failed frame on a ready channel still moves the time,
  // while a channel that is not ready changes neither picture nor time.
  if (!m_pShown.load()->ChannelReady(channel)) {
    clearBlue();
    return;
  }
  const int64_t seconds = plat::LocalSeconds(time);
  m_nPlayTimeBase = seconds * 1000 + time.wMilliseconds;
  g_lastSearchSeconds = seconds;
  g_lastSearchMs = time.wMilliseconds;

  if (success) {
    // Source and destination of the rebuild must differ, so a picture already in the second buffer
    // is left alone.
    if (tiled && picture != m_Decompressor.SecondPicture()) {
      RebuildTiledFrame(picture, m_Decompressor.SecondPicture(), w, h, 16, 2);
      picture = m_Decompressor.SecondPicture();
      g_lastSearchPicture = picture;
    }
    const bool blue = session && ModelTraitsOf(session->ServerType()).blueJumpFrames && session->BlueFrame();
    if (blue) {
      // Bytes run blue, green, red, so 255, 0, 0 paints the whole picture blue.
      for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        picture[3 * i] = 255;
        picture[3 * i + 1] = 0;
        picture[3 * i + 2] = 0;
      }
    }
    if (h > 300 && w > 400) HalveLines(picture, w, &h);
    const VideoPicture pic{picture, w, h};
    // The mode is read again because it may have changed during decoding. A non-zero noDraw holds
    // back only this drawing; the time below still advances.
    const int nowMode = m_pShown.load()->DisplayMode();
    if ((nowMode == 3 || nowMode == 4) && noDraw == 0)
      output->DrawFrame(channel, status, seconds, time.wMilliseconds, 0, pic);
    if (blue) {
      // The other cameras get the same blue picture, whatever noDraw says; the count is capped at
      // 16 channels.
      const int cameras = std::min(session->CameraCount(), kChannels);
      for (int c = 0; c < cameras; ++c)
        if (c != channel) output->DrawFrame(c, status, seconds, time.wMilliseconds, 0, pic);
      session->ClearBlueFrame();
    }
  }
  UpdatePlayTime();
}

void CVideoDecodeMgr::UpdatePlayTime() {
  // Keeps two callers from mixing their updates of the calendar, the clock and the view.
  std::lock_guard<std::mutex> lock(m_csPlayTime);
  // Read once, since other threads may advance the clock while seconds and milliseconds are being
  // split.
  const int64_t base = m_nPlayTimeBase.load();
  int64_t t = base / 1000;
  int ms = static_cast<int>(base % 1000);
  // C++ division rounds towards zero, so times before 1970 need a correction: -1500 gives -1 and
  // -500, which becomes second -2 plus 500 ms.
  if (ms < 0) {
    ms += 1000;
    --t;
  }
  IVideoSession* session = m_pSession;
  SYSTEMTIME st;
  if (session && ModelTraitsOf(session->ServerType()).serverTimeZone) {
    // When the conversion fails, the clock and the view keep their last time.
    if (!session->ConvertServerTime(t, &st)) return;
  } else {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
  }
  ISearchTimeView* view = m_pTimeView;
  if (view && st.wDay != view->ShownDay()) {
    // Done while the view still holds the old day, before SetShownDay replaces it.
    view->EraseDaySelection();
    view->SetShownDay(st.wDay);
    // Outside 1980 to 2030 the update stops: no maps are requested, and the calendar date and
    // clock stay as they were.
    if (st.wYear > 2030 || st.wYear < 1980) return;
    view->SetCalendarDate(st.wYear, st.wMonth, st.wDay);
    view->ClearDayRecordMap();
    // Into another month the day flags at hand are the old month's: ask for
    // the new month's and for the day's map.
    const bool otherMonth = session && !session->IsFlagsMonth(st.wYear, st.wMonth);
    if (otherMonth) session->RequestMonthMap(st.wYear, st.wMonth);
    // After a change of month the day is requested without asking HasRecordOnDay, which would
    // answer from the old month's flags.
    if (session && (otherMonth || session->HasRecordOnDay(st.wYear, st.wMonth, st.wDay))) {
      if (ModelTraitsOf(session->ServerType()).cameraDayMaps)
        session->RequestCameraDayMaps(st.wYear, st.wMonth, st.wDay);
      else
        session->RequestDayMap(st.wYear, st.wMonth, st.wDay);
    }
    view->DrawTimeline();
    view->DrawDaySelection();
    view->DrawRecordMarks();
  }
  // Set even without a view, and before the view draws the time.
  SearchClock& clock = TheSearchClock();
  clock.hour = st.wHour;
  clock.minute = st.wMinute;
  if (view) {
    view->DrawSearchTime();
    view->SyncSlider();
    // Seconds carry the fraction: 12 s and 250 ms are shown as 12.25.
    view->SetSecondsShown(static_cast<float>(st.wSecond) + static_cast<float>(ms) * 0.001f);
  }
}
