/*
 * Reads and writes the two parts of a skin: an index of fixed-size element records, and a
 * container in which BMP files lie at the offsets the elements name. Bitmaps from memory and from
 * disk pass through the same CheckBmp, which compares the headers with the bytes present, before
 * ImageFromBits converts the pixels without further checks. CheckSkinBitmapFile stops after the
 * headers, so a caller can learn a size now and read the pixels later. BuildPolygonPoints works on
 * the parsed index alone and follows the links between elements to collect a region's corners.
 */
#include "ui/kit/SkinFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/BitmapTypes.h"
#include "platform/ByteIO.h"

namespace {

constexpr size_t kFileHeader = kBitmapFileHeaderSize;
constexpr size_t kInfoHeader = BITMAPINFOHEADER::kSize;
// Also keeps the arithmetic small: 16384 rows of 16384 pixels at 4 bytes come to 2^30 bytes, which
// fits a size_t of 32 bits too.
constexpr int32_t kMaxSide = 16384;
constexpr int32_t kMaxPolygonPoints = 1024;

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Reads 48 bytes from p unchecked, so the caller must know that they are there. The field order
// has to match the array in BuildSkinIndex.
SkinElement ElementAt(const uint8_t* p) {
  SkinElement e;
  e.id = plat::GetU32(p);
  e.kind = static_cast<int32_t>(plat::GetU32(p + 4));
  e.left = static_cast<int32_t>(plat::GetU32(p + 8));
  e.top = static_cast<int32_t>(plat::GetU32(p + 12));
  e.right = static_cast<int32_t>(plat::GetU32(p + 16));
  e.bottom = static_cast<int32_t>(plat::GetU32(p + 20));
  e.colour = plat::GetU32(p + 24);
  e.hasBitmap = static_cast<int32_t>(plat::GetU32(p + 28));
  e.bitmapOffset = plat::GetU32(p + 32);
  e.visible = static_cast<int32_t>(plat::GetU32(p + 36));
  e.extra = static_cast<int32_t>(plat::GetU32(p + 40));
  e.link = plat::GetU32(p + 44);
  return e;
}

// The facts of a BMP that the reader needs, checked against the bytes there are.
struct BmpLayout {
  uint32_t fileSize = 0;
  // Counted from the start of the BMP, not of the container.
  uint32_t bitsOffset = 0;
  int32_t width = 0;
  int32_t height = 0;  // negative: rows top-down
  int bitCount = 0;
  size_t stride = 0;
};

// headers: 54 bytes at the element's offset; available: container bytes from there on.
bool CheckBmp(const uint8_t* headers, uint64_t available, BmpLayout* out) {
  plat::RecordReader r(headers, kFileHeader);
  BITMAPINFOHEADER info;
  BITMAPINFOHEADER::Read(headers + kFileHeader, kInfoHeader, &info);
  BmpLayout b;
  b.fileSize = r.u32(2);
  b.bitsOffset = r.u32(10);
  b.width = info.biWidth;
  b.height = info.biHeight;
  b.bitCount = info.biBitCount;
  if (info.biSize < kInfoHeader || info.biPlanes != 1 || info.biCompression != BI_RGB) return false;
  // Palette formats are refused, since ImageFromBits handles only direct colour.
  if (b.bitCount != 16 && b.bitCount != 24 && b.bitCount != 32) return false;
  if (b.width <= 0 || b.width > kMaxSide || b.height == 0 || b.height < -kMaxSide || b.height > kMaxSide) return false;
  // The pixels must start behind both headers and before the end of the BMP. The second test also
  // keeps the subtraction of these unsigned values below from wrapping.
  if (b.bitsOffset < kFileHeader + kInfoHeader || b.fileSize <= b.bitsOffset) return false;
  if (b.fileSize > available) return false;
  b.stride = static_cast<size_t>(BmpStride(b.width, b.bitCount));
  const size_t rows = static_cast<size_t>(b.height < 0 ? -static_cast<int64_t>(b.height) : b.height);
  // All rows must fit between bitsOffset and the end of the BMP: 100 pixels at 24 bits make 300
  // bytes a row, so 50 rows need 15000 bytes.
  if (b.stride * rows > b.fileSize - b.bitsOffset) return false;
  *out = b;
  return true;
}

// Relies on CheckBmp for the bounds of bits. The image owns its pixels, so the buffer may be
// reused afterwards; it is null when its memory cannot be had.
QImage ImageFromBits(const BmpLayout& b, const uint8_t* bits) {
  const int h = b.height < 0 ? -b.height : b.height;
  QImage img(b.width, h, QImage::Format_RGB32);
  if (img.isNull()) return img;
  for (int y = 0; y < h; ++y) {
    // A positive height means the bottom row is stored first: with 3 rows, image row 0 comes from
    // stored row 2.
    const int srcRow = b.height < 0 ? y : (h - 1 - y);
    const uint8_t* s = bits + static_cast<size_t>(srcRow) * b.stride;
    auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
    switch (b.bitCount) {
      case 24:
        // The file stores blue, green, red, while qRgb takes red first.
        for (int x = 0; x < b.width; ++x, s += 3) d[x] = qRgb(s[2], s[1], s[0]);
        break;
      case 32:
        for (int x = 0; x < b.width; ++x, s += 4) d[x] = qRgb(s[2], s[1], s[0]);
        break;
      default:  // 16 bits, 5-5-5
        for (int x = 0; x < b.width; ++x) {
          const uint16_t v = plat::GetU16(s + 2 * x);
          const int r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
          // Scaling by 255 / 31 maps 31 to a full 255, where a shift by 3 would stop at 248; 16
          // becomes 131.
          d[x] = qRgb(r5 * 255 / 31, g5 * 255 / 31, b5 * 255 / 31);
        }
    }
  }
  return img;
}

// Reads exactly n bytes at offset; false when the file ends first.
bool ReadAt(int fd, uint8_t* buf, size_t n, uint64_t offset) {
  while (n > 0) {
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; 0 means
    // the end of the file.
    const ssize_t r = ::pread(fd, buf, n, static_cast<off_t>(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    buf += r;
    n -= static_cast<size_t>(r);
    offset += static_cast<uint64_t>(r);
  }
  return true;
}

}  // namespace

bool ParseSkinIndex(const uint8_t* data, size_t size, SkinElementMap* out) {
  out->clear();
  plat::RecordReader r(data, size);
  if (!r.Has(0, 4)) return false;
  // The head holds the number of records minus one. The sum is made in 64 bits, or the largest
  // head value would wrap to 0.
  const uint64_t records = static_cast<uint64_t>(r.u32(0)) + 1;
  const uint64_t fit = (size - 4) / SkinElement::kSize;
  // A cut-off index still yields its whole records: a head of 9 promises ten, but if the bytes
  // hold seven, seven are read. Of records with the same id the last one stays.
  const uint64_t n = records < fit ? records : fit;
  for (uint64_t i = 0; i < n; ++i) {
    SkinElement e = ElementAt(data + 4 + i * SkinElement::kSize);
    (*out)[e.id] = e;
  }
  return true;
}

bool ReadSkinIndexFile(const std::string& path, SkinElementMap* out) {
  out->clear();
  FilePtr f(fopen(path.c_str(), "rb"));
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f.get())) > 0) {
    bytes.insert(bytes.end(), buf, buf + got);
    // Tested after each block, so the buffer passes 64 MiB by at most one block before the read is
    // given up.
    if (bytes.size() > (64u << 20)) return false;  // no index is this large
  }
  return ParseSkinIndex(bytes.data(), bytes.size(), out);
}

// The reverse of ParseSkinIndex. An empty list and a single element both give a head of 0; the
// reader tells them apart by the bytes that follow.
std::vector<uint8_t> BuildSkinIndex(const std::vector<SkinElement>& elements) {
  std::vector<uint8_t> out(4 + elements.size() * SkinElement::kSize, 0);
  plat::PutU32(out.data(), elements.empty() ? 0 : static_cast<uint32_t>(elements.size() - 1));
  uint8_t* p = out.data() + 4;
  for (const SkinElement& e : elements) {
    const uint32_t f[12] = {e.id,
                            static_cast<uint32_t>(e.kind),
                            static_cast<uint32_t>(e.left),
                            static_cast<uint32_t>(e.top),
                            static_cast<uint32_t>(e.right),
                            static_cast<uint32_t>(e.bottom),
                            e.colour,
                            static_cast<uint32_t>(e.hasBitmap),
                            e.bitmapOffset,
                            static_cast<uint32_t>(e.visible),
                            static_cast<uint32_t>(e.extra),
                            e.link};
    for (int i = 0; i < 12; ++i) plat::PutU32(p + 4 * i, f[i]);
    p += SkinElement::kSize;
  }
  return out;
}

bool DecodeSkinBitmap(const uint8_t* data, size_t size, uint64_t offset, QImage* out) {
  *out = QImage();
  // The offset is compared first, because size - offset would wrap for an offset beyond the end.
  if (!data || offset > size || size - offset < kFileHeader + kInfoHeader) return false;
  BmpLayout b;
  if (!CheckBmp(data + offset, size - offset, &b)) return false;
  *out = ImageFromBits(b, data + offset + b.bitsOffset);
  return !out->isNull();
}

namespace {

// An open container and the checked layout of the bitmap at offset.
class OpenBitmap {
 public:
  // A step that fails returns early and leaves m_bOk false. The destructor still closes the file
  // then, since the object has been constructed.
  OpenBitmap(const std::string& path, uint64_t offset) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_fd < 0) return;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || st.st_size < 0) return;
    const uint64_t end = static_cast<uint64_t>(st.st_size);
    if (offset > end) return;
    const uint64_t available = end - offset;
    if (available < kFileHeader + kInfoHeader) return;
    uint8_t headers[kFileHeader + kInfoHeader];
    if (!ReadAt(m_fd, headers, sizeof headers, offset)) return;
    m_bOk = CheckBmp(headers, available, &m_layout);
  }
  ~OpenBitmap() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // A copy would close the same descriptor a second time.
  OpenBitmap(const OpenBitmap&) = delete;
  OpenBitmap& operator=(const OpenBitmap&) = delete;

  bool Ok() const { return m_bOk; }
  int Fd() const { return m_fd; }
  const BmpLayout& Layout() const { return m_layout; }

 private:
  int m_fd;
  bool m_bOk = false;
  BmpLayout m_layout;
};

}  // namespace

bool ReadSkinBitmapFile(const std::string& path, uint64_t offset, QImage* out) {
  *out = QImage();
  const OpenBitmap bmp(path, offset);
  if (!bmp.Ok()) return false;
  const BmpLayout& b = bmp.Layout();
  // The pixel bytes go through one kept buffer: a skin reads hundreds of
  // bitmaps one after another. Not a thread_local: registering its
  // destructor takes the dynamic loader's lock, which a library being
  // loaded on another thread holds for tens of milliseconds.
  static std::mutex lock;
  static std::vector<uint8_t> bits;
  // Held until the image is made, as the conversion still reads the shared buffer.
  const std::lock_guard<std::mutex> hold(lock);
  const size_t n = b.fileSize - b.bitsOffset;
  // The buffer only grows. Bytes of an earlier, larger bitmap may remain behind n, but the checked
  // layout keeps the conversion within the first n.
  if (bits.size() < n) bits.resize(n);
  if (!ReadAt(bmp.Fd(), bits.data(), n, offset + b.bitsOffset)) return false;
  *out = ImageFromBits(b, bits.data());
  return !out->isNull();
}

// Leaves width and height untouched on failure. The height is given without its sign, so the
// caller does not see the row order.
bool CheckSkinBitmapFile(const std::string& path, uint64_t offset, int* width, int* height) {
  const OpenBitmap bmp(path, offset);
  if (!bmp.Ok()) return false;
  *width = bmp.Layout().width;
  *height = bmp.Layout().height < 0 ? -bmp.Layout().height : bmp.Layout().height;
  return true;
}

// Writes 24-bit rows from the bottom up, the order that a positive height announces; alpha is
// dropped. The buffer starts zeroed, so padding at the row ends stays 0: a row of 3 pixels has 9
// bytes and is padded to 12.
std::vector<uint8_t> EncodeSkinBitmap(const QImage& image) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const size_t stride = static_cast<size_t>(BmpStride(w, 24));
  const size_t bitsOffset = kFileHeader + kInfoHeader;
  const size_t total = bitsOffset + stride * h;
  std::vector<uint8_t> out(total, 0);
  uint8_t* p = out.data();
  StoreBitmapFileHeader(p, static_cast<DWORD>(total), static_cast<DWORD>(bitsOffset));
  BITMAPINFOHEADER info;
  info.biWidth = w;
  info.biHeight = h;
  info.biBitCount = 24;
  info.biSizeImage = static_cast<DWORD>(stride * h);
  info.biXPelsPerMeter = 2835;
  info.biYPelsPerMeter = 2835;
  info.Write(p + kFileHeader);
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
    uint8_t* d = p + bitsOffset + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      d[3 * x] = static_cast<uint8_t>(qBlue(s[x]));
      d[3 * x + 1] = static_cast<uint8_t>(qGreen(s[x]));
      d[3 * x + 2] = static_cast<uint8_t>(qRed(s[x]));
    }
  }
  return out;
}

// The extra field of e is the number of points wanted, and the chain starts at its link. A linked
// element gives its left-top corner, and its right-bottom one as well when its own extra is 2. On
// kNoRegion the list is empty.
PolygonChain BuildPolygonPoints(const SkinElementMap& map, const SkinElement& e, bool strictLinks,
                                std::vector<QPoint>* points) {
  points->clear();
  const int32_t p = e.extra;
  if (p < 3 || p > kMaxPolygonPoints) return PolygonChain::kNoRegion;
  const SkinElement* current = &e;
  uint32_t next = e.link;
  // The rounds are counted, so a chain that loops ends as well.
  const int rounds = p / 2 + p % 2;
  for (int i = 0; i < rounds; ++i) {
    auto it = map.find(next);
    if (it != map.end()) {
      current = &it->second;
    } else if (strictLinks || current->kind != SkinElement::kKindPoint) {
      points->clear();
      return PolygonChain::kNoRegion;
    }
    points->emplace_back(current->left, current->top);
    if (current->extra == 2 && static_cast<int32_t>(points->size()) < p)
      points->emplace_back(current->right, current->bottom);
    next = current->link;
  }
  // Elements with one point each may leave too few: 4 wanted points make 2 rounds and perhaps only
  // 2 points.
  if (points->size() < 3) {
    points->clear();
    return PolygonChain::kNoRegion;
  }
  return PolygonChain::kOk;
}
