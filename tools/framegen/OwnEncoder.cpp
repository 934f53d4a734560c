/*
 * Turns a 24-bit picture into one compressed frame. ToPlanes converts the pixels to a brightness
 * plane and two colour-difference planes stored block by block; Encode then writes the header, for
 * inter frames a block mask, and the Huffman-coded DCT blocks into one byte vector. A frame of
 * type kFrameIntra is decoded again by the member decoder into m_Refs, and later inter frames
 * subtract those rebuilt samples, so an intra frame has to come first. Changing the size or the
 * sampling calls for a new intra frame.
 */
#include "tools/framegen/OwnEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace framegen {

namespace {

// Decoder's conversion (16.16): b0 = Yl + A u, b1 = Yl - C u - D v,
// b2 = Yl + B v with Yl = K (Y - 16), u = P2 - 128, v = P3 - 128.
constexpr double kA = 117504.0 / 65536, kB = 138453.0 / 65536;
constexpr double kC = 34903.0 / 65536, kD = 13954.0 / 65536;
constexpr double kK = 76309.0 / 65536;

// Row u holds the cosine of frequency u, scaled so that the matrix is orthonormal. A flat block of
// value c therefore gives a first coefficient of 8c and zeros elsewhere.
struct DctMatrix {
  double m[8][8];
  DctMatrix() {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x)
        m[u][x] = (u == 0 ? std::sqrt(0.5) : 1.0) * 0.5 * std::cos((2 * x + 1) * u * M_PI / 16);
  }
};
const DctMatrix& Dct() {
  static const DctMatrix d;
  return d;
}

// Two passes of one dimension, rows into tmp and then columns into out, give the same result as
// the full double sum with far fewer multiplications.
void ForwardDct(const double in[64], double out[64]) {
  const DctMatrix& d = Dct();
  double tmp[64];
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int x = 0; x < 8; ++x) s += d.m[u][x] * in[y * 8 + x];
      tmp[y * 8 + u] = s;
    }
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int y = 0; y < 8; ++y) s += d.m[v][y] * tmp[y * 8 + u];
      out[v * 8 + u] = s;
    }
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
  // Appends the low n bits, highest first. Fewer than 8 bits stay pending between calls: with 3
  // pending, 7 more make 10, so one byte goes out and 2 remain. n must stay below 32 because of
  // the shift that builds the mask.
  void Put(uint32_t bits, int n) {
    if (n == 0) return;
    acc_ = (acc_ << n) | (bits & ((1u << n) - 1));
    count_ += n;
    while (count_ >= 8) {
      out_->push_back(static_cast<uint8_t>(acc_ >> (count_ - 8)));
      count_ -= 8;
    }
    acc_ &= (1ull << count_) - 1;
  }
  // Fills the last byte with zero bits on the right: pending bits 101 become 0xA0.
  void Flush() {
    if (count_ > 0) out_->push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
    count_ = 0;
    acc_ = 0;
  }

 private:
  std::vector<uint8_t>* out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

// Number of bits in the absolute value: 0 gives 0, 1 gives 1, 5 and -5 both give 3.
int Category(int v) {
  int a = v < 0 ? -v : v, s = 0;
  while (a) {
    ++s;
    a >>= 1;
  }
  return s;
}
// The s bits that follow the category code. A negative value is shifted up so that its top bit is
// 0, which tells the sign: with s = 3, 5 is sent as 101 and -5 as 010.
uint32_t Magnitude(int v, int s) { return v < 0 ? static_cast<uint32_t>(v + (1 << s) - 1) : static_cast<uint32_t>(v); }

struct Coder {
  codec::HuffmanCodes dc, ac;
  Coder(const codec::HuffmanSpec& d, const codec::HuffmanSpec& a) {
    codec::BuildHuffmanCodes(d, &dc);
    codec::BuildHuffmanCodes(a, &ac);
  }
};

// Quantises and codes one block of samples (or residuals); pred is the DC predictor.
void CodeBlock(const double samples[64], const uint16_t quant[64], const Coder& coder, int* pred, BitWriter* bw) {
  double coef[64];
  ForwardDct(samples, coef);
  int q[64];
  for (int k = 0; k < 64; ++k) {
    const int pos = codec::kZigZag[k];
    // coef and quant are in row order, q in zigzag order, so the zero runs below follow rising
    // frequency.
    q[k] = static_cast<int>(std::lround(coef[pos] / quant[pos]));
  }
  // The limit keeps the category at 11 or less. The predictor moves by the limited difference, not
  // to q[0], so it stays equal to the sum a decoder builds from the stream.
  int diff = std::clamp(q[0] - *pred, -2047, 2047);
  *pred += diff;
  const int s = Category(diff);
  bw->Put(coder.dc.code[s], coder.dc.length[s]);
  bw->Put(Magnitude(diff, s), s);
  int run = 0;
  for (int k = 1; k < 64; ++k) {
    // 1023 needs 10 bits, so the category fits the low four bits of the symbol below.
    const int v = std::clamp(q[k], -1023, 1023);
    if (v == 0) {
      ++run;
      continue;
    }
    // The symbol has four bits for the run, so 0xF0 stands for sixteen zeros: a run of 20 becomes
    // one 0xF0 and a run of 4. This waits for a non-zero value, so zeros at the end of a block
    // never produce it.
    while (run > 15) {
      bw->Put(coder.ac.code[0xF0], coder.ac.length[0xF0]);
      run -= 16;
    }
    const int c = Category(v);
    // A run of 4 before the value -5 (category 3) gives 0x43.
    const int rs = (run << 4) | c;
    bw->Put(coder.ac.code[rs], coder.ac.length[rs]);
    bw->Put(Magnitude(v, c), c);
    run = 0;
  }
  // Symbol 0 ends the block early. It is left out when the last coefficient is non-zero, since all
  // 64 positions are then filled.
  if (run > 0) bw->Put(coder.ac.code[0], coder.ac.length[0]);
}

const Coder& LumaCoder() {
  static const Coder c(codec::kDcLuma, codec::kAcLuma);
  return c;
}
const Coder& ChromaCoder() {
  static const Coder c(codec::kDcChroma, codec::kAcChroma);
  return c;
}

}  // namespace

// Planes in block layout, as the decoder keeps them (padded, 64 samples a block).
struct COwnEncoder::Planes {
  std::vector<double> y, p2, p3;
};

COwnEncoder::COwnEncoder(int quality, int sampling)
    : m_nQuality(quality),
      m_nSampling(sampling),
      m_pRefStorage(new int16_t[FrameReferences::kLumaSamples + 2 * FrameReferences::kChromaSamples]) {
  // The three planes lie one after another in the single allocation that m_pRefStorage owns;
  // m_Refs only points into it.
  m_Refs.y = m_pRefStorage.get();
  m_Refs.p2 = m_Refs.y + FrameReferences::kLumaSamples;
  m_Refs.p3 = m_Refs.p2 + FrameReferences::kChromaSamples;
  m_Decoder.AttachOwnBuffers();
}

COwnEncoder::~COwnEncoder() = default;

void COwnEncoder::ToPlanes(const Picture& pic, const codec::Geometry& g, Planes* out) const {
  // Weights that cancel the colour terms: b1 + (C/A) b0 + (D/B) b2 leaves (1 + C/A + D/B) Yl,
  // which lumaOf divides out.
  const double ca = kC / kA, db = kD / kB;
  auto lumaOf = [&](const uint8_t* px) {
    const double yl = (px[1] + ca * px[0] + db * px[2]) / (1 + ca + db);
    return yl;
  };
  const int w = pic.width, h = pic.height;
  out->y.assign(static_cast<size_t>(g.lumaBlocks) * 64, 0);
  const int lbpr = g.paddedWidth / 8;
  for (int y = 0; y < g.paddedHeight; ++y) {
    const uint8_t* row = pic.Row(std::min(y, h - 1));
    for (int x = 0; x < g.paddedWidth; ++x) {
      const double yl = lumaOf(row + 3 * std::min(x, w - 1));
      // Black (0) becomes 16 and white (255) becomes 235. Pixels past the right and bottom edges
      // repeat the last column and row, which avoids a costly step inside a block.
      const double ys = std::clamp(yl / kK + 16, 0.0, 255.0);
      // Block number times 64 plus the place in the block: with a padded width of 16, x = 10 and y
      // = 9 fall in block 3, at index 192 + 10 = 202.
      out->y[static_cast<size_t>((y / 8) * lbpr + x / 8) * 64 + (y % 8) * 8 + x % 8] = ys;
    }
  }
  const int d = g.divisor;
  out->p2.assign(static_cast<size_t>(g.chromaBlocks) * 64, 128);
  out->p3.assign(static_cast<size_t>(g.chromaBlocks) * 64, 128);
  const int cbpr = g.chromaWidth / 8;
  for (int cy = 0; cy < g.chromaHeight; ++cy) {
    for (int cx = 0; cx < g.chromaWidth; ++cx) {
      // Each chroma sample is the mean over d x d pixels, with the picture's edge repeated as for
      // luma.
      double u = 0, v = 0;
      for (int dy = 0; dy < d; ++dy) {
        const uint8_t* row = pic.Row(std::min(cy * d + dy, h - 1));
        for (int dx = 0; dx < d; ++dx) {
          const uint8_t* px = row + 3 * std::min(cx * d + dx, w - 1);
          const double yl = lumaOf(px);
          u += (px[0] - yl) / kA;
          v += (px[2] - yl) / kB;
        }
      }
      const size_t at = static_cast<size_t>((cy / 8) * cbpr + cx / 8) * 64 + (cy % 8) * 8 + cx % 8;
      out->p2[at] = std::clamp(u / (d * d) + 128, 0.0, 255.0);
      out->p3[at] = std::clamp(v / (d * d) + 128, 0.0, 255.0);
    }
  }
}

std::vector<uint8_t> COwnEncoder::Encode(const Picture& pic, uint8_t frameType, const std::vector<uint8_t>* mask) {
  codec::Geometry g;
  if (pic.width < 1 || pic.height < 1 || pic.width > codec::kMaxWidth || pic.height > codec::kMaxHeight ||
      !codec::Geometry::For(pic.width, pic.height, m_nSampling, &g))
    return {};
  const bool inter = frameType == kFrameInter;
  Planes planes;
  ToPlanes(pic, g, &planes);

  std::vector<uint8_t> flags;
  if (inter) {
    if (mask) {
      flags.assign(mask->begin(), mask->end());
      // A short mask is filled up with unpredicted blocks and a long one is cut, so flags has one
      // entry per luma block.
      flags.resize(static_cast<size_t>(g.lumaBlocks), 0);
    } else {
      // Predicted where the reference is close: mean absolute difference.
      flags.resize(static_cast<size_t>(g.lumaBlocks));
      for (int n = 0; n < g.lumaBlocks; ++n) {
        double sad = 0;
        for (int i = 0; i < 64; ++i) sad += std::fabs(planes.y[64 * n + i] - m_Refs.y[64 * n + i]);
        // The sum over 64 samples has to stay below 384 for the block to be predicted.
        flags[n] = sad / 64 < 6.0 ? 1 : 0;
      }
    }
    m_LastMask = flags;
  }

  std::vector<uint8_t> out(PictureHeader::kSize);
  PictureHeader h;
  h.width = static_cast<uint16_t>(pic.width);
  h.height = static_cast<uint16_t>(pic.height);
  h.sampling = static_cast<uint8_t>(m_nSampling);
  h.frameType = frameType;
  h.quality = static_cast<uint8_t>(m_nQuality);
  h.Write(out.data());
  if (inter) {
    // Block n is bit n & 7 of byte n >> 3: block 10 sets 0x04 in byte 1.
    std::vector<uint8_t> bits(static_cast<size_t>(g.MaskBytes()), 0);
    for (int n = 0; n < g.lumaBlocks; ++n)
      if (flags[n]) bits[n >> 3] |= static_cast<uint8_t>(1u << (n & 7));
    out.insert(out.end(), bits.begin(), bits.end());
  }
  uint16_t lq[64], cq[64];
  codec::ScaledQuant(codec::kLumaQuant, m_nQuality, lq);
  codec::ScaledQuant(codec::kChromaQuant, m_nQuality, cq);
  BitWriter bw(&out);
  double blk[64];
  // The DC predictor runs through all blocks of a plane and restarts at 0 for each plane. Samples
  // are coded without subtracting 128, so a full-scale block has a DC of 8 x 255 = 2040, still
  // within the limit in CodeBlock.
  int pred = 0;
  for (int n = 0; n < g.lumaBlocks; ++n) {
    for (int i = 0; i < 64; ++i) blk[i] = planes.y[64 * n + i] - ((inter && flags[n]) ? m_Refs.y[64 * n + i] : 0);
    CodeBlock(blk, lq, LumaCoder(), &pred, &bw);
  }
  for (int plane = 0; plane < 2; ++plane) {
    const std::vector<double>& p = plane == 0 ? planes.p2 : planes.p3;
    const int16_t* ref = plane == 0 ? m_Refs.p2 : m_Refs.p3;
    pred = 0;
    for (int n = 0; n < g.chromaBlocks; ++n) {
      // The mask covers luma only; chroma blocks of an inter frame are always residuals.
      for (int i = 0; i < 64; ++i) blk[i] = p[64 * n + i] - (inter ? ref[64 * n + i] : 0);
      CodeBlock(blk, cq, ChromaCoder(), &pred, &bw);
    }
  }
  // Has to come before the decoding below, or the last few bits would be missing from out.
  bw.Flush();

  // Subtracting the decoded samples rather than the source ones keeps the quantisation error of
  // the intra frame out of the inter frames' result.
  if (frameType == kFrameIntra) {
    // The reference is the intra frame as a client rebuilds it.
    m_Refs.Forget();
    if (m_Decoder.Decode(out.data(), out.size(), &m_Refs, 2, nullptr, nullptr, nullptr, nullptr, nullptr) !=
        CFrameCodec::kOk)
      m_Refs.Forget();
  }
  return out;
}

std::vector<uint8_t> COwnEncoder::EncodeIntra(const Picture& picture, uint8_t frameType) {
  // The inter type would make Encode subtract the reference without the checks in EncodeInter.
  if (frameType == kFrameInter) frameType = kFrameIntra;
  return Encode(picture, frameType, nullptr);
}

std::vector<uint8_t> COwnEncoder::EncodeInter(const Picture& picture, const std::vector<uint8_t>* mask) {
  // Residuals pair blocks by index, which only makes sense when both frames have the same block
  // layout.
  if (!m_Refs.Filled() || m_Refs.width != picture.width || m_Refs.height != picture.height ||
      m_Refs.sampling != m_nSampling)
    return {};
  return Encode(picture, kFrameInter, mask);
}

// Equal input is caught before the division, where the mean error would be 0. A mean squared error
// of 1 gives about 48.1 dB.
double Psnr(const uint8_t* a, const uint8_t* b, size_t bytes) {
  double se = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const double d = double(a[i]) - double(b[i]);
    se += d * d;
  }
  if (se == 0 || bytes == 0) return 99.0;
  const double mse = se / bytes;
  return 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace framegen
