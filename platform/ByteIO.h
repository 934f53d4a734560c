// Little-endian reading and writing of packed records, with every access
// checked against the record's length.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

// Builds a record of a fixed length, zero-filled; writes past the end are
// ignored (the length is the record's definition, not the writer's guess).
class RecordWriter {
 public:
  explicit RecordWriter(size_t length) : bytes_(length, 0) {}
  RecordWriter& u8(size_t off, uint32_t v) {
    if (off < bytes_.size()) bytes_[off] = static_cast<uint8_t>(v);
    return *this;
  }
  RecordWriter& u16(size_t off, uint32_t v) {
    u8(off, v & 0xFF);
    return u8(off + 1, (v >> 8) & 0xFF);
  }
  RecordWriter& u32(size_t off, uint32_t v) {
    u16(off, v & 0xFFFF);
    return u16(off + 2, v >> 16);
  }
  RecordWriter& time(size_t off, const SYSTEMTIME& t) {
    const WORD f[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (int i = 0; i < 8; ++i) u16(off + 2 * i, f[i]);
    return *this;
  }
  RecordWriter& bytes(size_t off, const void* p, size_t n) {
    if (off <= bytes_.size() && n <= bytes_.size() - off && n) std::memcpy(&bytes_[off], p, n);
    return *this;
  }
  const std::vector<uint8_t>& data() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads fields of a received record. Every read says whether it fitted;
// callers check Has() for the fixed part before reading it.
class RecordReader {
 public:
  RecordReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), n_(data ? size : 0) {}
  size_t size() const { return n_; }
  const uint8_t* data() const { return p_; }
  bool Has(size_t off, size_t len) const { return off <= n_ && len <= n_ - off; }
  uint8_t u8(size_t off) const { return Has(off, 1) ? p_[off] : 0; }
  uint16_t u16(size_t off) const { return Has(off, 2) ? static_cast<uint16_t>(p_[off] | (p_[off + 1] << 8)) : 0; }
  uint32_t u32(size_t off) const {
    return Has(off, 4) ? static_cast<uint32_t>(p_[off]) | (static_cast<uint32_t>(p_[off + 1]) << 8) |
                             (static_cast<uint32_t>(p_[off + 2]) << 16) | (static_cast<uint32_t>(p_[off + 3]) << 24)
                       : 0;
  }
  SYSTEMTIME time(size_t off) const {
    SYSTEMTIME t;
    if (!Has(off, kSystemTimeSize)) return t;
    t.wYear = u16(off);
    t.wMonth = u16(off + 2);
    t.wDayOfWeek = u16(off + 4);
    t.wDay = u16(off + 6);
    t.wHour = u16(off + 8);
    t.wMinute = u16(off + 10);
    t.wSecond = u16(off + 12);
    t.wMilliseconds = u16(off + 14);
    return t;
  }
  // Pointer to len bytes at off, or null when they do not fit.
  const uint8_t* span(size_t off, size_t len) const { return Has(off, len) ? p_ + off : nullptr; }

 private:
  const uint8_t* p_;
  size_t n_;
};

inline void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  PutU16(p, v & 0xFFFF);
  PutU16(p + 2, v >> 16);
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace plat
