#include "video/codec/FrameCodec.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "video/codec/Idct.h"

namespace {

// Decoding table of one Huffman table: indexed by the next 16 bits of the
// stream, (code length << 8) | symbol; 0 where no code of 1 to 16 bits matches.
struct HuffLut {
  uint16_t entry[65536];
};

void BuildLut(const codec::HuffmanSpec& spec, HuffLut* lut) {
  std::memset(lut->entry, 0, sizeof lut->entry);
  int code = 0, k = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < spec.bits[len - 1] && k < spec.count; ++i, ++k, ++code) {
      const int first = code << (16 - len);
      const int span = 1 << (16 - len);
      const uint16_t e = static_cast<uint16_t>((len << 8) | spec.values[k]);
      for (int j = 0; j < span; ++j) lut->entry[first + j] = e;
    }
    code <<= 1;
  }
}

struct HuffTables {
  HuffLut dcLuma, acLuma, dcChroma, acChroma;
};

const HuffTables& Tables() {
  static std::unique_ptr<HuffTables> tables;
  static std::once_flag once;
  std::call_once(once, [] {
    tables = std::make_unique<HuffTables>();
    BuildLut(codec::kDcLuma, &tables->dcLuma);
    BuildLut(codec::kAcLuma, &tables->acLuma);
    BuildLut(codec::kDcChroma, &tables->dcChroma);
    BuildLut(codec::kAcChroma, &tables->acChroma);
  });
  return *tables;
}

// Colour conversion, 16.16 fixed point (ITU-R BT.709 row of ISO/IEC 13818-2
// Table 6-9), as lookup tables over the 8-bit samples.
struct ColourTables {
  int32_t y[256];      // (Y - 16) * 76309 + 32768
  int32_t b0[256];     // 117504 * (P2 - 128)
  int32_t b2[256];     // 138453 * (P3 - 128)
  int32_t g2[256];     // -34903 * (P2 - 128)
  int32_t g3[256];     // -13954 * (P3 - 128)
  uint8_t clamp[1024]; // index v + 384 for v in -384..639
  ColourTables() {
    for (int i = 0; i < 256; ++i) {
      y[i] = (i - 16) * 76309 + 32768;
      b0[i] = 117504 * (i - 128);
      b2[i] = 138453 * (i - 128);
      g2[i] = -34903 * (i - 128);
      g3[i] = -13954 * (i - 128);
    }
    for (int i = 0; i < 1024; ++i) clamp[i] = static_cast<uint8_t>(std::clamp(i - 384, 0, 255));
  }
};
const ColourTables& Colour() {
  static const ColourTables t;
  return t;
}

inline int16_t Clamp255(int v) { return static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline uint64_t LoadBE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

}  // namespace

CFrameCodec::CFrameCodec() : m_pMaskFlags(new uint8_t[kMaskFlags]()) {
  codec::Geometry::For(320, 240, kSamplingHalf, &m_Geo);
  m_Geo.sampling = 6;  // no frame seen yet
  Tables();
  Colour();
}

CFrameCodec::~CFrameCodec() = default;

void CFrameCodec::Attach(BYTE* output, int16_t* luma, int16_t* plane2, int16_t* plane3) {
  m_pOutput = output;
  m_pLuma = luma;
  m_pPlane2 = plane2;
  m_pPlane3 = plane3;
}

void CFrameCodec::AttachOwnBuffers() {
  m_pOwnOutput.reset(new BYTE[kOutputSize]);
  m_pOwnPlanes.reset(new int16_t[FrameReferences::kLumaSamples + 2 * FrameReferences::kChromaSamples]);
  int16_t* p = m_pOwnPlanes.get();
  Attach(m_pOwnOutput.get(), p, p + FrameReferences::kLumaSamples,
         p + FrameReferences::kLumaSamples + FrameReferences::kChromaSamples);
}

void CFrameCodec::Refill() {
  if (m_pEnd - m_pRead >= 8) {
    m_nBits |= LoadBE64(m_pRead) >> m_nBitCount;
    const int bytes = (63 - m_nBitCount) >> 3;
    m_pRead += bytes;
    m_nBitCount += bytes * 8;
    return;
  }
  // Near the end: past the data every bit reads as zero.
  while (m_nBitCount <= 56) {
    const uint64_t b = m_pRead < m_pEnd ? *m_pRead++ : 0;
    m_nBits |= b << (56 - m_nBitCount);
    m_nBitCount += 8;
  }
}

inline int CFrameCodec::Receive(int s) {
  if (s == 0) return 0;
  int v = static_cast<int>(m_nBits >> (64 - s));
  m_nBits <<= s;
  m_nBitCount -= s;
  if (v < (1 << (s - 1))) v += 1 - (1 << s);
  return v;
}

void CFrameCodec::DecodePlane(int16_t* plane, int blocks, const uint16_t* dcLut, const uint16_t* acLut,
                              const uint16_t* quant, bool luma) {
  const bool inter = m_nFrameType == kFrameInter;
  int16_t* blk = m_Block;
  for (int n = 0; n < blocks; ++n) {
    std::memset(blk, 0, sizeof m_Block);
    if (m_nBitCount < 32) Refill();
    uint16_t e = dcLut[m_nBits >> 48];
    if (e) {
      int len = e >> 8;
      m_nBits <<= len;
      m_nBitCount -= len;
      const int diff = Receive(e & 0xFF);
      m_nDcPred = static_cast<int16_t>(static_cast<uint16_t>(m_nDcPred + diff));
      blk[0] = static_cast<int16_t>(static_cast<uint16_t>(m_nDcPred * quant[0]));
      for (int k = 1; k < 64; ++k) {
        if (m_nBitCount < 32) Refill();
        e = acLut[m_nBits >> 48];
        if (!e) break;
        len = e >> 8;
        m_nBits <<= len;
        m_nBitCount -= len;
        const int r = (e >> 4) & 0x0F, s = e & 0x0F;
        if (s) {
          k += r;
          if (k > 63) break;
          const int pos = codec::kZigZag[k];
          blk[pos] = static_cast<int16_t>(static_cast<uint16_t>(Receive(s) * quant[pos]));
        } else if (r == 15) {
          k += 15;
        } else {
          break;
        }
      }
      codec::Idct8x8(blk);
    }
    int16_t* dst = plane + 64 * n;
    if (!luma) {
      std::memcpy(dst, blk, sizeof m_Block);
    } else if (inter && m_pMaskFlags[n]) {
      // A residual: the reference is added once the plane is decoded.
      std::memcpy(dst, blk, sizeof m_Block);
    } else {
      for (int i = 0; i < 64; ++i) dst[i] = Clamp255(blk[i]);
    }
  }
}

int CFrameCodec::Decode(const BYTE* data, size_t size, FrameReferences* refs, int outputMode, BYTE** picture,
                        int* width, int* height, int* frameType, BYTE* lumaOut) {
  // Everything is checked before any buffer is written.
  if (outputMode != 1 && outputMode != 2) return kUnsupported;
  if (!m_pOutput || !m_pLuma || !m_pPlane2 || !m_pPlane3) return kUnsupported;
  PictureHeader h;
  if (!PictureHeader::Read(data, size, &h)) return kBadHeader;
  if (h.width == 0 || h.height == 0 || h.width > codec::kMaxWidth || h.height > codec::kMaxHeight)
    return kBadHeader;
  codec::Geometry geo;
  if (!codec::Geometry::For(h.width, h.height, h.sampling, &geo)) return kUnsupported;
  size_t pos = PictureHeader::kSize;
  const bool inter = h.frameType == kFrameInter;
  if (inter) {
    const size_t m = static_cast<size_t>(geo.MaskBytes());
    if (size - pos < m) return kBadHeader;
    if (!refs || !refs->Complete() || !refs->Filled()) return kNoReference;
    if (refs->width != geo.width || refs->height != geo.height || refs->sampling != geo.sampling)
      return kReferenceMismatch;
  }

  m_Geo = geo;
  m_nQuality = h.quality;
  m_nFrameType = h.frameType;
  if (inter) {
    const BYTE* mask = data + pos;
    for (int n = 0; n < geo.lumaBlocks; ++n) m_pMaskFlags[n] = (mask[n >> 3] >> (n & 7)) & 1;
    pos += static_cast<size_t>(geo.MaskBytes());
  }
  if (m_nQuantQuality != codec::QualityPercent(h.quality)) {
    codec::ScaledQuant(codec::kLumaQuant, h.quality, m_LumaQuant);
    codec::ScaledQuant(codec::kChromaQuant, h.quality, m_ChromaQuant);
    m_nQuantQuality = codec::QualityPercent(h.quality);
  }

  m_nBits = 0;
  m_nBitCount = 0;
  m_pRead = data + pos;
  m_pEnd = data + size;
  const HuffTables& t = Tables();

  m_nDcPred = 0;
  DecodePlane(m_pLuma, geo.lumaBlocks, t.dcLuma.entry, t.acLuma.entry, m_LumaQuant, true);
  if (inter) {
    for (int n = 0; n < geo.lumaBlocks; ++n) {
      if (!m_pMaskFlags[n]) continue;
      int16_t* dst = m_pLuma + 64 * n;
      const int16_t* ref = refs->y + 64 * n;
      for (int i = 0; i < 64; ++i) dst[i] = Clamp255(dst[i] + ref[i]);
    }
  }
  m_nDcPred = 0;
  DecodePlane(m_pPlane2, geo.chromaBlocks, t.dcChroma.entry, t.acChroma.entry, m_ChromaQuant, false);
  m_nDcPred = 0;
  DecodePlane(m_pPlane3, geo.chromaBlocks, t.dcChroma.entry, t.acChroma.entry, m_ChromaQuant, false);

  const size_t chromaSamples = static_cast<size_t>(geo.chromaWidth) * geo.chromaHeight;
  if (inter) {
    for (size_t i = 0; i < chromaSamples; ++i) {
      m_pPlane2[i] = Clamp255(m_pPlane2[i] + refs->p2[i]);
      m_pPlane3[i] = Clamp255(m_pPlane3[i] + refs->p3[i]);
    }
  } else {
    for (size_t i = 0; i < chromaSamples; ++i) {
      m_pPlane2[i] = Clamp255(m_pPlane2[i]);
      m_pPlane3[i] = Clamp255(m_pPlane3[i]);
    }
  }
  if (h.frameType == kFrameIntra && refs && refs->Complete()) {
    const size_t lumaSamples = static_cast<size_t>(geo.paddedWidth) * geo.paddedHeight;
    std::memcpy(refs->y, m_pLuma, lumaSamples * sizeof(int16_t));
    std::memcpy(refs->p2, m_pPlane2, chromaSamples * sizeof(int16_t));
    std::memcpy(refs->p3, m_pPlane3, chromaSamples * sizeof(int16_t));
    refs->width = geo.width;
    refs->height = geo.height;
    refs->sampling = geo.sampling;
  }

  if (outputMode == 2)
    WritePicture24(lumaOut);
  else
    WritePictureYuy2(lumaOut);
  if (picture) *picture = m_pOutput;
  if (width) *width = geo.width;
  if (height) *height = geo.height;
  if (frameType) *frameType = h.frameType;
  return kOk;
}

void CFrameCodec::WritePicture24(BYTE* lumaOut) {
  const ColourTables& ct = Colour();
  const uint8_t* clamp = ct.clamp + 384;
  const int w = m_Geo.width, h = m_Geo.height, d = m_Geo.divisor;
  const int lumaBlocksPerRow = m_Geo.paddedWidth >> 3;
  const int chromaBlocksPerRow = m_Geo.chromaWidth >> 3;
  const bool haveChroma = m_Geo.chromaBlocks > 0;
  const int fullBlocks = w >> 3;
  const int cxLast = m_Geo.chromaWidth - 1, cyLast = m_Geo.chromaHeight - 1;
  for (int y = 0; y < h; ++y) {
    const int16_t* lumaRow = m_pLuma + (y >> 3) * lumaBlocksPerRow * 64 + (y & 7) * 8;
    const int cy = std::min(y / d, cyLast);
    const size_t chromaRowOff = haveChroma ? static_cast<size_t>((cy >> 3) * chromaBlocksPerRow * 64 + (cy & 7) * 8) : 0;
    const int16_t* p2Row = m_pPlane2 + chromaRowOff;
    const int16_t* p3Row = m_pPlane3 + chromaRowOff;
    BYTE* out = m_pOutput + static_cast<size_t>(h - 1 - y) * w * 3;
    BYTE* l8 = lumaOut ? lumaOut + static_cast<size_t>(y) * w : nullptr;
    auto pixel = [&](int x, int lumaSample, int cb, int cr) {
      const int32_t yv = ct.y[lumaSample];
      out[3 * x + 0] = clamp[(yv + ct.b0[cb]) >> 16];
      out[3 * x + 1] = clamp[(yv + ct.g2[cb] + ct.g3[cr]) >> 16];
      out[3 * x + 2] = clamp[(yv + ct.b2[cr]) >> 16];
    };
    int x = 0;
    if (haveChroma) {
      const int per = 8 / d;  // colour samples under 8 pixels
      for (int bx = 0; bx < fullBlocks; ++bx, x += 8) {
        const int c0 = bx * per;
        if (c0 + per - 1 > cxLast) break;
        const int16_t* ly = lumaRow + bx * 64;
        const int16_t* c2 = p2Row + (c0 >> 3) * 64 + (c0 & 7);
        const int16_t* c3 = p3Row + (c0 >> 3) * 64 + (c0 & 7);
        for (int i = 0; i < 8; ++i) pixel(x + i, ly[i] & 0xFF, c2[i / d], c3[i / d]);
        if (l8)
          for (int i = 0; i < 8; ++i) l8[x + i] = static_cast<BYTE>(ly[i]);
      }
    }
    for (; x < w; ++x) {
      const int ys = lumaRow[(x >> 3) * 64 + (x & 7)] & 0xFF;
      int cb = 128, cr = 128;
      if (haveChroma) {
        const int cx = std::min(x / d, cxLast);
        const size_t off = static_cast<size_t>((cx >> 3) * 64 + (cx & 7));
        cb = p2Row[off];
        cr = p3Row[off];
      }
      pixel(x, ys, cb, cr);
      if (l8) l8[x] = static_cast<BYTE>(ys);
    }
  }
}

void CFrameCodec::WritePictureYuy2(BYTE* lumaOut) {
  const int w = m_Geo.width, h = m_Geo.height, d = m_Geo.divisor;
  const int lumaBlocksPerRow = m_Geo.paddedWidth >> 3;
  const int chromaBlocksPerRow = m_Geo.chromaWidth >> 3;
  const bool haveChroma = m_Geo.chromaBlocks > 0;
  const int cxLast = m_Geo.chromaWidth - 1, cyLast = m_Geo.chromaHeight - 1;
  for (int y = 0; y < h; ++y) {
    const int16_t* lumaRow = m_pLuma + (y >> 3) * lumaBlocksPerRow * 64 + (y & 7) * 8;
    const int cy = std::min(y / d, cyLast);
    const size_t chromaRowOff = haveChroma ? static_cast<size_t>((cy >> 3) * chromaBlocksPerRow * 64 + (cy & 7) * 8) : 0;
    BYTE* out = m_pOutput + static_cast<size_t>(y) * w * 2;
    for (int x = 0; x < w; ++x) {
      const BYTE ys = static_cast<BYTE>(lumaRow[(x >> 3) * 64 + (x & 7)]);
      out[2 * x] = ys;
      if (lumaOut) lumaOut[static_cast<size_t>(y) * w + x] = ys;
      int c = 128;
      if (haveChroma) {
        const int cx = std::min((x & ~1) / d, cxLast);
        const size_t off = chromaRowOff + static_cast<size_t>((cx >> 3) * 64 + (cx & 7));
        c = (x & 1) ? m_pPlane3[off] : m_pPlane2[off];
      }
      out[2 * x + 1] = static_cast<BYTE>(c);
    }
  }
}
