// The records of the directory-server ("IP server") protocol: the client's
// requests, the server's answers, their builders, and the reassembly of the
// server's records from a TCP stream. docs/directory-protocol.md lays out
// every record.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ipserver {

constexpr uint32_t kDefaultPort = 3111;

// Client records.
constexpr uint8_t kAskList = 1;       // 2 bytes
constexpr uint8_t kAskEntry = 3;      // 52 bytes: 2 index (u16), 4 name char[48]
constexpr uint8_t kProbeAnswer = 40;  // 2 bytes
constexpr size_t kAskListSize = 2;
constexpr size_t kAskEntrySize = 52;
constexpr size_t kProbeAnswerSize = 2;
// Server records.
constexpr uint8_t kProbe = 4;     // 2 bytes
constexpr uint8_t kStatusA = 10;  // 4 bytes: 2 status
constexpr uint8_t kStatusB = 20;  // 4 bytes: 2 status
constexpr uint8_t kEntry = 30;    // 150 bytes: 2 index, 4 count, 6 name, 54 address, 102 third
constexpr size_t kProbeSize = 2;
constexpr size_t kStatusSize = 4;
constexpr size_t kEntrySize = 150;
constexpr size_t kTextField = 48;  // name, address and third string, zero-terminated when shorter

// One list entry as it is kept with its row: name at 0, address at 48, the
// third string at 96, each zero-terminated within its 48 bytes.
struct Item {
  static constexpr size_t kSize = 144;
  std::array<char, kSize> bytes{};
  std::string Name() const { return Field(0); }
  std::string Address() const { return Field(48); }
  std::string Third() const { return Field(96); }
  static Item Make(const std::string& name, const std::string& address, const std::string& third);

 private:
  std::string Field(size_t off) const;
};

// A whole record from the server.
struct Record {
  uint8_t code = 0;
  uint8_t status = 0;  // 10, 20
  uint16_t index = 0;  // 30
  uint16_t count = 0;  // 30
  std::string name, address, third;
};

// Reassembles the server's records from the TCP stream: a record may arrive
// split over several reads, several may arrive in one. A record that begins
// with a code of no known length cannot be delimited: everything buffered is
// dropped and counted.
class Stream {
 public:
  void Append(const uint8_t* data, size_t n, std::vector<Record>* out);
  size_t Buffered() const { return buf_.size(); }
  int Dropped() const { return dropped_; }
  void Reset() { buf_.clear(); }

 private:
  std::vector<uint8_t> buf_;
  int dropped_ = 0;
};

// The text of a zero-terminated field of at most n bytes (unterminated: all n).
std::string FieldText(const uint8_t* p, size_t n);

std::vector<uint8_t> BuildAskList();
std::vector<uint8_t> BuildAskEntry(uint16_t index, const std::string& name);
std::vector<uint8_t> BuildProbeAnswer();
std::vector<uint8_t> BuildProbe();
std::vector<uint8_t> BuildStatus(uint8_t code, uint8_t status);
std::vector<uint8_t> BuildEntry(uint16_t index, uint16_t count, const std::string& name, const std::string& address,
                                const std::string& third);

}  // namespace ipserver
