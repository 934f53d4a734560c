/*
 * Builds and parses the directory protocol's records. The Build functions write a code and fields
 * into a buffer of the record's fixed size. In the other direction Stream::Append buffers what was
 * read, finds each record's length from its first byte and passes whole records to Parse. Text
 * travels in 48 byte fields, cut to 47 when written.
 */
#include "protocol/DirectoryRecords.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"

namespace ipserver {

std::string FieldText(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

Item Item::Make(const std::string& name, const std::string& address, const std::string& third) {
  Item item;
  auto put = [&](size_t off, const std::string& s) {
    // Longer text is cut at 47 bytes. The array starts out zeroed, so the byte after the text is
    // its terminator.
    size_t n = std::min(s.size(), kTextField - 1);
    std::memcpy(item.bytes.data() + off, s.data(), n);
  };
  put(0, name);
  put(48, address);
  put(96, third);
  return item;
}

std::string Item::Field(size_t off) const {
  return FieldText(reinterpret_cast<const uint8_t*>(bytes.data()) + off, kTextField);
}

namespace {

// The length of a server record by its code; 0 for a code of no known length.
size_t RecordSize(uint8_t code) {
  switch (code) {
    case kProbe:
      return kProbeSize;
    case kStatusA:
    case kStatusB:
      return kStatusSize;
    case kEntry:
      return kEntrySize;
    default:
      return 0;
  }
}

// p must hold a whole record of the size RecordSize gives, as the text fields are read from p
// without checking n.
Record Parse(const uint8_t* p, size_t n) {
  plat::RecordReader r(p, n);
  Record rec;
  rec.code = r.u8(0);
  if (rec.code == kStatusA || rec.code == kStatusB) rec.status = r.u8(2);
  if (rec.code == kEntry) {
    rec.index = r.u16(2);
    rec.count = r.u16(4);
    rec.name = FieldText(p + 6, kTextField);
    rec.address = FieldText(p + 54, kTextField);
    rec.third = FieldText(p + 102, kTextField);
  }
  return rec;
}

void PutText(plat::RecordWriter& w, size_t off, const std::string& s) {
  // At most 47 bytes, so the field keeps its terminator.
  w.bytes(off, s.data(), std::min(s.size(), kTextField - 1));
}

}  // namespace

// If a 4 byte status and a 150 byte entry arrive as 100 and then 54 bytes, the first call yields
// the status and keeps 96 bytes; the second completes the entry. With a null out, records are
// consumed but not returned.
void Stream::Append(const uint8_t* data, size_t n, std::vector<Record>* out) {
  if (data && n) buf_.insert(buf_.end(), data, data + n);
  size_t pos = 0;
  while (pos < buf_.size()) {
    size_t size = RecordSize(buf_[pos]);
    if (size == 0) {
      DVR_LOG("directory server: record code %u of unknown length, %zu bytes dropped", buf_[pos], buf_.size() - pos);
      // Counts the occasions, not the bytes. Parsing starts afresh with the first byte of the next
      // read.
      ++dropped_;
      pos = buf_.size();
      break;
    }
    if (buf_.size() - pos < size) break;  // the rest arrives with a later read
    if (out) out->push_back(Parse(buf_.data() + pos, size));
    pos += size;
  }
  // Erasing once after the loop keeps pos valid throughout and leaves just the incomplete tail, if
  // there is one.
  buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos));
}

std::vector<uint8_t> BuildAskList() { return plat::RecordWriter(kAskListSize).u8(0, kAskList).take(); }

std::vector<uint8_t> BuildAskEntry(uint16_t index, const std::string& name) {
  plat::RecordWriter w(kAskEntrySize);
  w.u8(0, kAskEntry).u16(2, index);
  PutText(w, 4, name);
  return w.take();
}

std::vector<uint8_t> BuildProbeAnswer() { return plat::RecordWriter(kProbeAnswerSize).u8(0, kProbeAnswer).take(); }
std::vector<uint8_t> BuildProbe() { return plat::RecordWriter(kProbeSize).u8(0, kProbe).take(); }

std::vector<uint8_t> BuildStatus(uint8_t code, uint8_t status) {
  return plat::RecordWriter(kStatusSize).u8(0, code).u8(2, status).take();
}

// The three texts lie end to end: 6 + 48 = 54, 54 + 48 = 102, and 102 + 48 = 150, the record's
// size. Parse reads the same offsets, so the two must change together.
std::vector<uint8_t> BuildEntry(uint16_t index, uint16_t count, const std::string& name, const std::string& address,
                                const std::string& third) {
  plat::RecordWriter w(kEntrySize);
  w.u8(0, kEntry).u16(2, index).u16(4, count);
  PutText(w, 6, name);
  PutText(w, 54, address);
  PutText(w, 102, third);
  return w.take();
}

}  // namespace ipserver
