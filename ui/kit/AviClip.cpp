/*
 * Turns AVI data into QImage frames with a display time, and turns such frames back into AVI
 * bytes. LoadAviClip reads a file into memory and passes it to ParseAviClip, where Walk goes
 * through the chunk tree, picks up the frame time and the first usable format, and decodes the
 * video chunks that follow it. A single bad flag stops the walk at every depth, and the caller's
 * clip is filled only once the whole walk has succeeded. EncodeAviClip builds the nested lists
 * from the inside out, because a chunk's length is written before its body.
 */
#include "ui/kit/AviClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/BitmapTypes.h"
#include "platform/ByteIO.h"

namespace {

constexpr int kMaxSide = 4096;
constexpr size_t kMaxFrames = 10000;
constexpr size_t kMaxFile = 256u << 20;

bool Tag(const uint8_t* p, const char* t) { return std::memcmp(p, t, 4) == 0; }
// A stream chunk of video data: "##db" (uncompressed) or "##dc".
bool VideoChunk(const uint8_t* p) { return p[2] == 'd' && (p[3] == 'b' || p[3] == 'c'); }

struct Format {
  int width = 0;
  int height = 0;  // negative: top-down
  size_t stride = 0;
  bool ok = false;
};

Format ReadFormat(const uint8_t* p, size_t n) {
  Format f;
  BITMAPINFOHEADER info;
  if (!BITMAPINFOHEADER::Read(p, n, &info) || info.biSize < BITMAPINFOHEADER::kSize) return f;
  f.width = info.biWidth;
  f.height = info.biHeight;
  if (info.biPlanes != 1 || info.biBitCount != 24 || info.biCompression != BI_RGB) return f;
  // The height is bounded on both sides here, so the negation in Frame and Walk cannot overflow
  // and stride times height stays small.
  if (f.width <= 0 || f.width > kMaxSide || f.height == 0 || f.height > kMaxSide || f.height < -kMaxSide) return f;
  f.stride = static_cast<size_t>(BmpStride(f.width, 24));
  f.ok = true;
  return f;
}

QImage Frame(const Format& f, const uint8_t* bits) {
  const int h = f.height < 0 ? -f.height : f.height;
  QImage img(f.width, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    // Stored rows run bottom to top for a positive height: with 3 rows, output row 0 comes from
    // stored row 2.
    const uint8_t* s = bits + static_cast<size_t>(f.height < 0 ? y : h - 1 - y) * f.stride;
    auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < f.width; ++x) d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
  }
  return img;
}

// Walks the chunks in [begin, end); lists are entered.
void Walk(const uint8_t* base, size_t begin, size_t end, int depth, Format* fmt, uint32_t* usPerFrame,
          std::vector<QImage>* frames, bool* bad) {
  size_t pos = begin;
  // The padding step below can put pos one past end, so pos < end is tested before the unsigned
  // subtraction.
  while (!*bad && pos < end && end - pos >= 8) {
    const uint8_t* h = base + pos;
    const uint32_t len = plat::GetU32(h + 4);
    if (len > end - pos - 8) {
      *bad = true;
      return;
    }
    const size_t body = pos + 8;
    if ((Tag(h, "LIST") || Tag(h, "RIFF")) && len >= 4) {
      // Lists nested deeper than this are stepped over, not treated as errors, which bounds the
      // recursion.
      if (depth < 4) Walk(base, body + 4, body + len, depth + 1, fmt, usPerFrame, frames, bad);
    } else if (Tag(h, "avih") && len >= 4) {
      *usPerFrame = plat::GetU32(base + body);
    } else if (Tag(h, "strf") && !fmt->ok) {
      *fmt = ReadFormat(base + body, len);
    } else if (VideoChunk(h) && fmt->ok) {
      // Video chunks before a usable strf never reach this point. A chunk longer than need is
      // accepted and its extra bytes ignored; a shorter one fails the clip.
      const size_t need = fmt->stride * static_cast<size_t>(fmt->height < 0 ? -fmt->height : fmt->height);
      if (len < need || frames->size() >= kMaxFrames) {
        *bad = true;
        return;
      }
      frames->push_back(Frame(*fmt, base + body));
    }
    // Chunks start on even offsets: a body of 5 bytes is followed by one pad byte that len does
    // not count.
    pos = body + len + (len & 1);
  }
}

}  // namespace

bool ParseAviClip(const uint8_t* data, size_t size, AviClip* out) {
  *out = AviClip();
  if (!data || size < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "AVI ")) return false;
  const uint32_t riffLen = plat::GetU32(data + 4);
  // size is at least 12 here, so size - 8 cannot wrap; bytes after the RIFF length are left
  // unread.
  if (riffLen < 4 || riffLen > size - 8) return false;
  Format fmt;
  uint32_t us = 100000;
  bool bad = false;
  std::vector<QImage> frames;
  Walk(data, 12, 8 + static_cast<size_t>(riffLen), 0, &fmt, &us, &frames, &bad);
  if (bad || frames.empty()) return false;
  out->frames = std::move(frames);
  // Whole milliseconds, held between 10 and 5000: 66667 becomes 66, and 0 becomes 10. Without an
  // avih chunk the 100000 above gives 100.
  const uint32_t ms = us / 1000;
  out->frameMs = ms < 10 ? 10 : (ms > 5000 ? 5000 : static_cast<int>(ms));
  return true;
}

bool LoadAviClip(const std::string& path, AviClip* out) {
  *out = AviClip();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff n = in.tellg();
  if (n <= 0 || static_cast<size_t>(n) > kMaxFile) return false;
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), n)) return false;
  return ParseAviClip(bytes.data(), bytes.size(), out);
}

namespace {
// Appends by growing the vector and copying in (element-wise appends make
// GCC 12 warn about writes into a region of size 0, wrongly).
void PutBytes(std::vector<uint8_t>& v, const void* p, size_t n) {
  const size_t at = v.size();
  v.resize(at + n);
  std::memcpy(v.data() + at, p, n);
}
void Put4(std::vector<uint8_t>& v, const char* t) { PutBytes(v, t, 4); }
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  const uint8_t b[4] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x >> 16),
                        static_cast<uint8_t>(x >> 24)};
  PutBytes(v, b, 4);
}
void PutU16(std::vector<uint8_t>& v, uint32_t x) {
  const uint8_t b[2] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8)};
  PutBytes(v, b, 2);
}
// The length written leaves out the pad byte, matching how Walk steps from chunk to chunk.
void Chunk(std::vector<uint8_t>& v, const char* tag, const std::vector<uint8_t>& body) {
  Put4(v, tag);
  PutU32(v, static_cast<uint32_t>(body.size()));
  if (!body.empty()) PutBytes(v, body.data(), body.size());
  const uint8_t pad = 0;
  if (body.size() & 1) PutBytes(v, &pad, 1);
}
// Gives only the body of a list, type first; the caller wraps it with Chunk under the tag LIST.
std::vector<uint8_t> List(const char* type, const std::vector<uint8_t>& content) {
  std::vector<uint8_t> b;
  Put4(b, type);
  if (!content.empty()) PutBytes(b, content.data(), content.size());
  return b;
}
}  // namespace

std::vector<uint8_t> EncodeAviClip(const std::vector<QImage>& frames, int frameMs) {
  if (frames.empty()) return {};
  const int w = frames[0].width(), h = frames[0].height();
  const size_t stride = static_cast<size_t>(BmpStride(w, 24));
  const uint32_t frameBytes = static_cast<uint32_t>(stride * h);
  const uint32_t n = static_cast<uint32_t>(frames.size());

  std::vector<uint8_t> avih;
  PutU32(avih, static_cast<uint32_t>(frameMs) * 1000);
  // Bytes per second, from whole frames per second: 40 ms gives 25 frames. The inner test keeps a
  // frameMs of 0 from dividing by zero.
  PutU32(avih, frameBytes * (1000 / (frameMs > 0 ? frameMs : 1)));
  PutU32(avih, 0);
  PutU32(avih, 0x10);  // has index
  PutU32(avih, n);
  PutU32(avih, 0);
  PutU32(avih, 1);
  PutU32(avih, frameBytes);
  PutU32(avih, static_cast<uint32_t>(w));
  PutU32(avih, static_cast<uint32_t>(h));
  for (int i = 0; i < 4; ++i) PutU32(avih, 0);

  std::vector<uint8_t> strh;
  Put4(strh, "vids");
  Put4(strh, "DIB ");
  PutU32(strh, 0);
  PutU16(strh, 0);
  PutU16(strh, 0);
  PutU32(strh, 0);
  PutU32(strh, static_cast<uint32_t>(frameMs));  // scale
  PutU32(strh, 1000);                            // rate
  PutU32(strh, 0);
  PutU32(strh, n);
  PutU32(strh, frameBytes);
  PutU32(strh, 0xFFFFFFFFu);
  PutU32(strh, 0);
  PutU16(strh, 0);
  PutU16(strh, 0);
  PutU16(strh, static_cast<uint32_t>(w));
  PutU16(strh, static_cast<uint32_t>(h));

  BITMAPINFOHEADER info;
  info.biWidth = w;
  info.biHeight = h;
  info.biBitCount = 24;
  info.biSizeImage = frameBytes;
  std::vector<uint8_t> strf(BITMAPINFOHEADER::kSize);
  info.Write(strf.data());

  std::vector<uint8_t> strl;
  Chunk(strl, "strh", strh);
  Chunk(strl, "strf", strf);
  std::vector<uint8_t> hdrl;
  Chunk(hdrl, "avih", avih);
  Chunk(hdrl, "LIST", List("strl", strl));

  std::vector<uint8_t> movi;
  std::vector<uint8_t> idx;
  // Index offsets count from the list type "movi", so the first chunk is at 4; with 2 by 2 frames
  // (stride 8, 16 bytes) the second is at 4 + 8 + 16 = 28.
  uint32_t moviPos = 4;
  for (const QImage& src : frames) {
    // The first frame sets the size; the others are stretched to it, without keeping their
    // proportions, so that each chunk has frameBytes bytes.
    const QImage img = src.convertToFormat(QImage::Format_RGB32).scaled(w, h);
    std::vector<uint8_t> bits(frameBytes, 0);
    for (int y = 0; y < h; ++y) {
      const auto* s = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
      uint8_t* d = bits.data() + static_cast<size_t>(y) * stride;
      for (int x = 0; x < w; ++x) {
        d[3 * x] = static_cast<uint8_t>(qBlue(s[x]));
        d[3 * x + 1] = static_cast<uint8_t>(qGreen(s[x]));
        d[3 * x + 2] = static_cast<uint8_t>(qRed(s[x]));
      }
    }
    Put4(idx, "00db");
    PutU32(idx, 0x10);
    PutU32(idx, moviPos);
    PutU32(idx, frameBytes);
    Chunk(movi, "00db", bits);
    moviPos += 8 + frameBytes + (frameBytes & 1);
  }

  std::vector<uint8_t> content;
  Chunk(content, "LIST", List("hdrl", hdrl));
  Chunk(content, "LIST", List("movi", movi));
  Chunk(content, "idx1", idx);
  std::vector<uint8_t> out;
  Put4(out, "RIFF");
  PutU32(out, static_cast<uint32_t>(content.size() + 4));
  Put4(out, "AVI ");
  PutBytes(out, content.data(), content.size());
  return out;
}
