/*
 * Decodes one frame and hands back a picture pointer with a bitmap header describing it.
 * Decompress routes by stream kind to m_Codec or to DecodeVfw, which picks a path by compression
 * code and picture size. Those paths keep one decompressor open between frames; m_nLastWidth and
 * m_nLastHeight record the size it was begun for, and zero there forces a fresh start. Their
 * pictures lie in this object's own buffers, so a later decode may overwrite them.
 */
#include "video/codec/LXDecompress.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/DebugLog.h"
#include "video/codec/VfwDecompressor.h"

namespace {

// Holds a process-wide busy flag for one scope; fails when it is taken.
class BusyGuard {
 public:
  explicit BusyGuard(std::atomic<int>& flag) : flag_(flag), held_(flag.exchange(1) == 0) {}
  ~BusyGuard() {
    // A guard that failed to take the flag must leave it alone, or it would release another
    // thread's hold.
    if (held_) flag_.store(0);
  }
  bool held() const { return held_; }

 private:
  std::atomic<int>& flag_;
  bool held_;
};

// Fixed point of a truncated product, packed as an 8- or 10-bit field.
uint32_t Field(double product, int shift, uint32_t mask) {
  // Negative values keep their low two's complement bits: -11.5 becomes -11, which masked with
  // 0xFF is 245.
  const int v = static_cast<int>(product);  // toward zero
  return (static_cast<uint32_t>(v) & mask) << shift;
}

}  // namespace

std::atomic<int>& CLXDecompress::DecodeBusy() {
  static std::atomic<int> flag{0};
  return flag;
}

std::atomic<int>& CLXDecompress::FieldBusy() {
  static std::atomic<int> flag{0};
  return flag;
}

CLXDecompress::CLXDecompress()
    : m_pLuma(new BYTE[kLumaBufferSize]),
      m_InputHeader(kMjpegHeaderSize, 0),
      m_pPicture1(new BYTE[kPictureSize]),
      m_pPicture2(new BYTE[kPictureSize]),
      m_pYuy2(new int16_t[kYuy2Size / 2]),
      m_pPlane2(new int16_t[kPlaneSize / 2]),
      m_pPlane3(new int16_t[kPlaneSize / 2]) {
  m_ColourFactors[0] = 117504;
  m_ColourFactors[1] = 138453;
  m_ColourFactors[2] = 13954;
  m_ColourFactors[3] = 34903;
  // Entry 384 stands for 0, so a pointer biased by 384 accepts -384 to 639. PlanarTo24 needs about
  // -289 to 547.
  for (int i = 0; i < 1024; ++i) m_Clamp[i] = static_cast<uint8_t>(std::clamp(i - 384, 0, 255));
  // Each entry packs three contributions at bits 0, 10 and 20, so adding three entries in
  // BuildLuma gives three sums at once. Three 8-bit fields add up to at most 765, whose carries
  // fill the spare bits 18 and 19 without reaching bit 20. The lowest sum peaks at 54 + 182 + 18 =
  // 254.
  for (int v = 0; v < 256; ++v) {
    m_RgbToYuv[0][v] = Field(0.2126 * v, 0, 0x3FF) | Field(-0.115 * v, 10, 0xFF) | Field(0.5 * v, 20, 0xFF);
    m_RgbToYuv[1][v] = Field(0.7152 * v, 0, 0x3FF) | Field(-0.386 * v, 10, 0xFF) | Field(-0.454 * v, 20, 0xFF);
    m_RgbToYuv[2][v] = Field(0.0722 * v, 0, 0x3FF) | Field(0.5 * v, 10, 0xFF) | Field(-0.046 * v, 20, 0xFF);
  }
  // The codec gets raw pointers to buffers owned here; these are declared before m_Codec and so
  // outlive it at destruction.
  m_Codec.Attach(m_pPicture1.get(), m_pYuy2.get(), m_pPlane2.get(), m_pPlane3.get());
}

CLXDecompress::~CLXDecompress() { CloseDecompressor(); }

BOOL CLXDecompress::Fail(Error e) {
  m_nLastError = e;
  return FALSE;
}

void CLXDecompress::CloseDecompressor() {
  if (m_hDecompressor) {
    m_hDecompressor->End();
    m_hDecompressor.reset();
  }
}

// Replaces the decompressor and clears the remembered size, so that the caller begins a new
// stream. Failed opens are counted too, and the null pointer they leave makes the next frame try
// again.
bool CLXDecompress::Reopen(DWORD handler, bool mpeg4, size_t headerLength) {
  CloseDecompressor();
  m_hDecompressor = CVfwDecompressor::Open(FOURCC_VIDC, handler, ICMODE_FASTDECOMPRESS);
  ++m_nOpenCount;
  m_bMpeg4 = mpeg4 ? 1 : 0;
  m_nInputHeaderLength = headerLength;
  m_InputHeader.assign(headerLength, 0);
  m_nLastWidth = m_nLastHeight = 0;
  return m_hDecompressor != nullptr;
}

BOOL CLXDecompress::Decompress(BYTE streamKind, BYTE* data, DWORD size, int outputMode, BYTE** picture,
                               BITMAPINFOHEADER* header, FrameReferences* refs, const BYTE* fieldLuma, const BYTE* mask,
                               size_t maskSize) {
  m_nLastError = kErrNone;
  if (!data || !picture || !header) return Fail(kErrShortHeader);
  if (outputMode != 1 && outputMode != 2) return Fail(kErrUnsupported);
  if (streamKind >= 17) {
    int w = 0, h = 0, type = 0;
    BYTE* out = nullptr;
    m_nLastCodecResult = m_Codec.Decode(data, size, refs, outputMode, &out, &w, &h, &type, m_pLuma.get());
    switch (m_nLastCodecResult) {
      case CFrameCodec::kOk:
        break;
      case CFrameCodec::kBadHeader:
        return Fail(kErrBadHeader);
      case CFrameCodec::kUnsupported:
        return Fail(kErrUnsupported);
      case CFrameCodec::kNoReference:
        return Fail(kErrNoReference);
      default:
        return Fail(kErrReferenceMismatch);
    }
    *header = BITMAPINFOHEADER{};
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    if (outputMode == 2) {
      header->biBitCount = 24;
      header->biCompression = BI_RGB;
      header->biSizeImage = static_cast<DWORD>(w * h * 3);
    } else {
      header->biBitCount = 16;
      header->biCompression = FOURCC_YUY2;
      header->biSizeImage = static_cast<DWORD>(w * h * 2);
    }
    *picture = out;
    return TRUE;
  }
  return DecodeVfw(data, size, outputMode, picture, header, fieldLuma, mask, maskSize);
}

BOOL CLXDecompress::DecodeVfw(BYTE* data, DWORD size, int outputMode, BYTE** picture, BITMAPINFOHEADER* header,
                              const BYTE* fieldLuma, const BYTE* mask, size_t maskSize) {
  // Held until this function returns, conversion of the picture included; a second caller gets
  // kErrBusy at once.
  BusyGuard busy(DecodeBusy());
  if (!busy.held()) return Fail(kErrBusy);
  BITMAPINFOHEADER bih;
  if (!BITMAPINFOHEADER::Read(data, size, &bih)) return Fail(kErrShortHeader);
  const DWORD code = FourCCUpper(bih.biCompression);
  // MPEG-4 is sorted out before the size check below because its 40-byte header is shorter than
  // the 44 bytes required there.
  if (code == FOURCC_MP42 || code == FOURCC_DIVX || code == MakeFourCC('X', 'V', 'I', 'D') ||
      code == MakeFourCC('D', 'X', '5', '0') || code == MakeFourCC('F', 'M', 'P', '4') ||
      code == MakeFourCC('M', 'P', '4', 'V'))
    return DecodeMpeg4(bih, data, size, outputMode, picture, header);
  if (size < kMjpegHeaderSize) return Fail(kErrShortHeader);
  if (bih.biWidth < 1 || bih.biWidth > kMaxWidth || bih.biHeight < 1 || bih.biHeight > kMaxHeight)
    return Fail(kErrBadSize);
  // Size alone marks a packed carrier, so any Motion JPEG picture of 640 x 272 is unpacked. A 320
  // x 272 one passes this test too and is turned away in DecodePackedField.
  const bool packedWidth = bih.biWidth == 320 || bih.biWidth == 640;
  const bool packedHeight = bih.biHeight == 136 || bih.biHeight == 272;
  if (packedWidth && packedHeight)
    return DecodePackedField(bih, data, size, outputMode, picture, header, fieldLuma, mask, maskSize);
  return DecodeMjpeg(bih, data, size, outputMode, picture, header);
}

BOOL CLXDecompress::DecodeMjpeg(const BITMAPINFOHEADER& bih, BYTE* data, DWORD size, int outputMode, BYTE** picture,
                                BITMAPINFOHEADER* header) {
  if (FourCCUpper(bih.biCompression) != FOURCC_MJPG) return Fail(kErrBadCompression);
  const int w = bih.biWidth, h = bih.biHeight;
  // A new size, a switch from MPEG-4 or a missing decompressor calls for a new one. Reopen zeroes
  // the last size, which in turn makes the condition for Begin true further down.
  if (w != m_nLastWidth || h != m_nLastHeight || m_bMpeg4 || !m_hDecompressor) {
    if (!Reopen(FOURCC_MJPG, false, kMjpegHeaderSize)) return Fail(kErrNoDecompressor);
  }
  std::memcpy(m_InputHeader.data(), data, kMjpegHeaderSize);
  BITMAPINFOHEADER in, out;
  BITMAPINFOHEADER::Read(m_InputHeader.data(), m_InputHeader.size(), &in);
  if (m_hDecompressor->GetFormat(in, &out) != ICERR_OK) return Fail(kErrDecode);
  if (outputMode == 2) {
    out.biBitCount = 24;
    out.biCompression = BI_RGB;
    out.biSizeImage = static_cast<DWORD>(out.biWidth * out.biHeight * 3);
  } else {
    out.biBitCount = 16;
    out.biCompression = FOURCC_YUY2;
    out.biSizeImage = static_cast<DWORD>(out.biWidth * out.biHeight * 2);
  }
  if (w != m_nLastWidth || h != m_nLastHeight || !m_hDecompressor->Begun()) {
    if (m_hDecompressor->Begin(in, out) != ICERR_OK) return Fail(kErrDecode);
    ++m_nBeginCount;
    m_nLastWidth = w;
    m_nLastHeight = h;
  }
  if (m_hDecompressor->Decompress(ICDECOMPRESS_HURRYUP, in, data + kMjpegHeaderSize, size - kMjpegHeaderSize, out,
                                  m_pPicture1.get(), kPictureSize) != ICERR_OK) {
    // Forgetting the size makes the next frame reopen the decompressor and begin again.
    m_nLastWidth = m_nLastHeight = 0;
    return Fail(kErrDecode);
  }
  // BuildLuma reads 24-bit pixels, so in mode 1 the luma plane keeps its earlier contents.
  if (outputMode == 2) BuildLuma(w, h, nullptr);
  std::memset(m_OutputHeader, 0, sizeof m_OutputHeader);
  out.Write(m_OutputHeader);
  *header = out;
  *picture = m_pPicture1.get();
  return TRUE;
}

BOOL CLXDecompress::DecodeMpeg4(const BITMAPINFOHEADER& bih, BYTE* data, DWORD size, int outputMode, BYTE** picture,
                                BITMAPINFOHEADER* header) {
  if (size < kMpeg4HeaderSize) return Fail(kErrShortHeader);
  const int w = bih.biWidth, h = bih.biHeight;
  // The picture buffer holds 720 x 576: larger frames are not decoded into it.
  if (w < 1 || w > kMaxWidth || h < 1 || h > kMaxHeight) return Fail(kErrBadSize);
  const DWORD code = FourCCUpper(bih.biCompression);
  // Compared through FourCCUpper because MP42 is opened with a lower-case handler; a raw
  // comparison could reopen the decompressor on every frame.
  const bool sameCodec = m_hDecompressor && m_bMpeg4 && FourCCUpper(m_hDecompressor->Handler()) == code;
  if (w != m_nLastWidth || h != m_nLastHeight || !sameCodec) {
    if (!Reopen(code == FOURCC_MP42 ? MakeFourCC('m', 'p', '4', '2') : code, true, kMpeg4HeaderSize))
      return Fail(kErrNoDecompressor);
    std::memcpy(m_InputHeader.data(), data, kMpeg4HeaderSize);
    BITMAPINFOHEADER in, out;
    BITMAPINFOHEADER::Read(m_InputHeader.data(), m_InputHeader.size(), &in);
    if (m_hDecompressor->GetFormat(in, &out) != ICERR_OK || m_hDecompressor->Begin(in, out) != ICERR_OK) {
      // With no decompressor left, sameCodec is false for the next frame, which then starts from
      // Reopen.
      CloseDecompressor();
      return Fail(kErrDecode);
    }
    ++m_nBeginCount;
  }
  m_nLastWidth = w;
  m_nLastHeight = h;
  m_bMpeg4 = 1;
  std::memcpy(m_InputHeader.data(), data, kMpeg4HeaderSize);
  BITMAPINFOHEADER in, out;
  BITMAPINFOHEADER::Read(m_InputHeader.data(), m_InputHeader.size(), &in);
  m_hDecompressor->GetFormat(in, &out);
  // Unlike in DecodeMjpeg, a refused frame leaves the stream open and the size recorded, so the
  // next frame goes on without a new begin.
  if (m_hDecompressor->Decompress(ICDECOMPRESS_HURRYUP, in, data + kMpeg4HeaderSize, size - kMpeg4HeaderSize, out,
                                  m_pPicture1.get(), kPictureSize) != ICERR_OK)
    return Fail(kErrDecode);
  std::memset(m_OutputHeader, 0, sizeof m_OutputHeader);
  out.Write(m_OutputHeader);
  *header = out;
  if (outputMode == 2) {
    BuildLuma(w, h, nullptr);
    *picture = m_pPicture1.get();
  } else if (outputMode == 1) {
    // YUY2 needs a buffer of its own because BuildLuma reads m_pPicture1 while it writes. This one
    // is shared with the own codec, whose contents there are overwritten.
    BYTE* yuy2 = reinterpret_cast<BYTE*>(m_pYuy2.get());
    BuildLuma(w, h, yuy2);
    *picture = yuy2;
  } else {
    DVR_LOG("LxDecompress (MP4): Invalid target color space.");
    return Fail(kErrUnsupported);
  }
  return TRUE;
}

BOOL CLXDecompress::DecodePackedField(const BITMAPINFOHEADER& bih, BYTE* data, DWORD size, int outputMode,
                                      BYTE** picture, BITMAPINFOHEADER* header, const BYTE* fieldLuma, const BYTE* mask,
                                      size_t maskSize) {
  const int w = bih.biWidth, hc = bih.biHeight;
  // Carriers with an unpacking rule: 320 x 136, 640 x 136, 640 x 272.
  if (w == 320 && hc == 272) return Fail(kErrPackedFieldSize);
  const int h = hc == 136 ? 240 : 480;
  if (FourCCUpper(bih.biCompression) != FOURCC_MJPG) return Fail(kErrBadCompression);
  if (fieldLuma) {
    // One bit per block, rounded up to bytes: 320 x 240 has 40 * 30 = 1200 blocks and needs 150
    // bytes. A short mask is refused before anything is decoded.
    const size_t blocks = static_cast<size_t>(w / 8) * (h / 8);
    if (!mask || maskSize < (blocks + 7) / 8) return Fail(kErrMaskTooShort);
  }
  if (w != m_nLastWidth || hc != m_nLastHeight || m_bMpeg4 || !m_hDecompressor) {
    if (!Reopen(FOURCC_MJPG, false, kMjpegHeaderSize)) return Fail(kErrNoDecompressor);
  }
  std::memcpy(m_InputHeader.data(), data, kMjpegHeaderSize);
  BITMAPINFOHEADER in, out;
  BITMAPINFOHEADER::Read(m_InputHeader.data(), m_InputHeader.size(), &in);
  if (m_hDecompressor->GetFormat(in, &out) != ICERR_OK) return Fail(kErrDecode);
  // The carrier is requested as YUY2 whatever outputMode says, because UnpackCarrier reads that
  // byte layout.
  out.biBitCount = 16;
  out.biCompression = FOURCC_YUY2;
  out.biSizeImage = static_cast<DWORD>(w * hc * 2);
  if (w != m_nLastWidth || hc != m_nLastHeight || !m_hDecompressor->Begun()) {
    if (m_hDecompressor->Begin(in, out) != ICERR_OK) return Fail(kErrDecode);
    ++m_nBeginCount;
    m_nLastWidth = w;
    m_nLastHeight = hc;
  }
  m_Carrier.resize(static_cast<size_t>(w) * hc * 2);
  LRESULT r;
  {
    // The inner scope gives FieldBusy back right after the decompress call, while DecodeVfw still
    // holds DecodeBusy.
    BusyGuard field(FieldBusy());
    if (!field.held()) return Fail(kErrBusy);
    r = m_hDecompressor->Decompress(ICDECOMPRESS_HURRYUP, in, data + kMjpegHeaderSize, size - kMjpegHeaderSize, out,
                                    m_Carrier.data(), m_Carrier.size());
  }
  if (r != ICERR_OK) {
    m_nLastWidth = m_nLastHeight = 0;
    return Fail(kErrDecode);
  }
  UnpackCarrier(m_Carrier.data(), w, hc, h);
  // Restores the key's luma in unchanged blocks. This must follow UnpackCarrier, which fills the
  // whole plane, and precede the conversion that reads it. The colour planes are not patched and
  // come from the new carrier.
  if (fieldLuma) {
    BYTE* luma = m_pLuma.get();
    const int bw = w / 8, bh = h / 8;
    for (int b = 0; b < bw * bh; ++b) {
      // Block 10, for example, is bit 5 of mask[1]; a set bit keeps the newly decoded block.
      if ((mask[b / 8] >> (7 - b % 8)) & 1) continue;
      const int x0 = (b % bw) * 8, y0 = (b / bw) * 8;
      for (int r8 = 0; r8 < 8; ++r8) {
        const size_t off = static_cast<size_t>(y0 + r8) * w + x0;
        std::memcpy(luma + off, fieldLuma + off, 8);
      }
    }
  }
  *header = BITMAPINFOHEADER{};
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  if (outputMode == 2) {
    PlanarTo24(w, h);
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(w * h * 3);
  } else {
    PlanarToYuy2(w, h);
    header->biBitCount = 16;
    header->biCompression = FOURCC_YUY2;
    header->biSizeImage = static_cast<DWORD>(w * h * 2);
  }
  std::memset(m_OutputHeader, 0, sizeof m_OutputHeader);
  header->Write(m_OutputHeader);
  *picture = m_pPicture1.get();
  return TRUE;
}

// Rebuilds a planar picture in m_pLuma: w x h luma, then two colour planes of w/4 x h/4. The
// carrier's luma bytes hold the upper luma rows; its colour bytes hold further luma rows and,
// below those, both planes. For 320 x 136, 135 rows are copied directly, 104 come from colour
// bytes and the last of the 240 is cleared.
void CLXDecompress::UnpackCarrier(const BYTE* carrier, int w, int hc, int h) {
  const int s = w / 320;   // column scale
  const int v = hc / 136;  // row scale
  const int cw = w / 4, ch = h / 4;
  BYTE* luma = m_pLuma.get();
  BYTE* first = luma + static_cast<size_t>(w) * h;
  BYTE* second = first + static_cast<size_t>(cw) * ch;
  const size_t rowBytes = static_cast<size_t>(w) * 2;
  auto lumaOf = [&](int row, int x) { return carrier[row * rowBytes + 2 * x]; };
  auto b1 = [&](int row, int pair) { return carrier[row * rowBytes + 4 * pair + 1]; };
  auto b3 = [&](int row, int pair) { return carrier[row * rowBytes + 4 * pair + 3]; };

  const int direct = 135 * v, extra = 104 * v;
  for (int r = 0; r < direct; ++r)
    for (int x = 0; x < w; ++x) luma[static_cast<size_t>(r) * w + x] = lumaOf(r, x);
  const int half = w / 2;
  for (int i = 0; i < extra; ++i) {
    BYTE* row = luma + static_cast<size_t>(direct + i) * w;
    // The w/2 pairs of one carrier row make a full luma row: byte 1 of each pair goes to the left
    // half, byte 3 to the right.
    for (int p = 0; p < half; ++p) {
      row[p] = b1(i, p);
      row[half + p] = b3(i, p);
    }
  }
  // The carrier has no data for these rows, and clearing them keeps an earlier frame from showing
  // through.
  for (int r = direct + extra; r < h; ++r) std::memset(luma + static_cast<size_t>(r) * w, 0, w);

  // Colour planes: each carrier pixel pair gives one sample to each plane.
  const int cs = 104 * v;
  auto copy = [&](int planeRow, int planeCol, int carrierRow, int firstPair, int pairs) {
    for (int k = 0; k < pairs; ++k) {
      first[static_cast<size_t>(planeRow) * cw + planeCol + k] = b1(carrierRow, firstPair + k);
      second[static_cast<size_t>(planeRow) * cw + planeCol + k] = b3(carrierRow, firstPair + k);
    }
  };
  // At scale 1, each 80 x 60 plane is stored in four pieces: 80 x 32 across the top, 40 x 28 at
  // the lower left, then 40 x 4 and 40 x 24 at the lower right. They add up to 2560 + 1120 + 160 +
  // 960 = 4800 samples, the whole plane, so altering one piece alone would leave a gap or an
  // overlap.
  for (int r = 0; r < 32 * v; ++r) copy(r, 0, cs + r, 0, 80 * s);
  for (int r = 0; r < 28 * v; ++r) copy(32 * v + r, 0, cs + r, 80 * s, 40 * s);
  for (int r = 0; r < 4 * v; ++r) copy(32 * v + r, 40 * s, cs + 28 * v + r, 80 * s, 40 * s);
  for (int r = 0; r < 24 * v; ++r) copy(36 * v + r, 40 * s, cs + r, 120 * s, 40 * s);
}

void CLXDecompress::PlanarTo24(int w, int h) {
  const int cw = w / 4;
  const BYTE* luma = m_pLuma.get();
  const BYTE* first = luma + static_cast<size_t>(w) * h;
  const BYTE* second = first + static_cast<size_t>(cw) * (h / 4);
  const uint8_t* clamp = m_Clamp + 384;
  const int32_t f0 = m_ColourFactors[0], f1 = m_ColourFactors[1], f2 = m_ColourFactors[2], f3 = m_ColourFactors[3];
  for (int y = 0; y < h; ++y) {
    // Picture row 0 goes to the last buffer row, since the 24-bit output is stored bottom row
    // first.
    BYTE* out = m_pPicture1.get() + static_cast<size_t>(h - 1 - y) * w * 3;
    const BYTE* ly = luma + static_cast<size_t>(y) * w;
    const BYTE* fr = first + static_cast<size_t>(y / 4) * cw;
    const BYTE* sr = second + static_cast<size_t>(y / 4) * cw;
    for (int x = 0; x < w; ++x) {
      // With both colour samples at 128, luma 16 gives 0 and 235 gives (219 * 76309 + 32768) >> 16
      // = 255; the 32768 rounds to nearest.
      const int32_t yp = (ly[x] - 16) * 76309;
      const int F = fr[x / 4] - 128, S = sr[x / 4] - 128;
      out[3 * x + 0] = clamp[(f0 * F + yp + 32768) >> 16];
      out[3 * x + 1] = clamp[(yp - f2 * S - f3 * F + 32768) >> 16];
      out[3 * x + 2] = clamp[(f1 * S + yp + 32768) >> 16];
    }
  }
}

// Writes the top row first and copies luma unscaled. Each colour sample covers 4 x 4 pixels, so
// two neighbouring YUY2 groups repeat it.
void CLXDecompress::PlanarToYuy2(int w, int h) {
  const int cw = w / 4;
  const BYTE* luma = m_pLuma.get();
  const BYTE* first = luma + static_cast<size_t>(w) * h;
  const BYTE* second = first + static_cast<size_t>(cw) * (h / 4);
  for (int y = 0; y < h; ++y) {
    BYTE* out = m_pPicture1.get() + static_cast<size_t>(y) * w * 2;
    const BYTE* ly = luma + static_cast<size_t>(y) * w;
    for (int x = 0; x + 1 < w; x += 2) {
      out[2 * x] = ly[x];
      out[2 * x + 1] = first[static_cast<size_t>(y / 4) * cw + x / 4];
      out[2 * x + 2] = ly[x + 1];
      out[2 * x + 3] = second[static_cast<size_t>(y / 4) * cw + x / 4];
    }
  }
}

void CLXDecompress::BuildLuma(int w, int h, BYTE* yuy2Out) {
  const BYTE* pic = m_pPicture1.get();
  BYTE* luma = m_pLuma.get();
  for (int y = 0; y < h; ++y) {
    // The source is stored bottom row first, while the luma plane and the YUY2 output start with
    // the top row.
    const BYTE* src = pic + static_cast<size_t>(h - 1 - y) * w * 3;
    BYTE* l = luma + static_cast<size_t>(y) * w;
    BYTE* o = yuy2Out ? yuy2Out + static_cast<size_t>(y) * w * 2 : nullptr;
    for (int x = 0; x < w; ++x) {
      const uint32_t sum = m_RgbToYuv[0][src[3 * x]] + m_RgbToYuv[1][src[3 * x + 1]] + m_RgbToYuv[2][src[3 * x + 2]];
      l[x] = static_cast<BYTE>(sum);
      if (o) {
        if ((x & 1) == 0) {
          o[2 * x] = static_cast<BYTE>(sum);
          // Colour is taken from even pixels only. The mask drops carries of the packed sum, and
          // XOR 128 turns a signed value into an offset one: -11, held as 245, becomes 117.
          o[2 * x + 1] = static_cast<BYTE>(((sum >> 20) & 0xFF) ^ 128);
          // With an odd width the last pixel has no partner, and this byte would fall into the
          // next row.
          if (x + 1 < w) o[2 * x + 3] = static_cast<BYTE>(((sum >> 10) & 0xFF) ^ 128);
        } else {
          o[2 * x] = static_cast<BYTE>(sum);
        }
      }
    }
  }
}
