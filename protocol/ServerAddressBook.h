// The two server address books: TCP/IP servers (name, IPv4 address, port) in
// ipserver.lst and phone servers (name, number) in phoneserver.lst. Entry 0
// of each book is fixed ("ALL (LAN)" 0.0.0.0 port 0, and an empty phone
// entry): it is made when a book is read, never written to the file, and can
// be neither changed nor deleted.
//
// File layout (text, CR LF on disk): the count of entries after entry 0 on the
// first line; per entry an empty line, the name, then the four octets and the
// port each on a line of its own (phone: the number on one line).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IpServerEntry {
  std::string name;
  uint32_t octet[4] = {0, 0, 0, 0};
  uint32_t port = 0;  // 0: the provider's default

  // "%d.%d.%d.%d"
  std::string DottedAddress() const;
};

struct PhoneServerEntry {
  std::string name;
  std::string number;
};

// What a read met on the way; every kind of bad input is counted (and logged).
struct BookReadReport {
  bool fileFound = false;
  int announced = 0;       // the count line (negative or unreadable counts as 0)
  int read = 0;            // entries taken into the book
  int skipped = 0;         // entries with a value out of range or unreadable
  int clamped = 0;         // names or numbers cut to their length
  bool truncated = false;  // the file ended before the announced count
};

// The entries of a book and their changes; entry 0 is fixed.
template <class E>
class ServerBookEntries {
 public:
  size_t Count() const { return entries_.size(); }
  const E& Entry(size_t index) const { return entries_.at(index); }
  const std::vector<E>& Entries() const { return entries_; }
  // Changes entry index (never 0); false when refused.
  bool Update(size_t index, const E& entry) {
    if (index == 0 || index >= entries_.size()) return false;
    entries_[index] = entry;
    return true;
  }
  // Appends an entry; returns its index.
  size_t Append(const E& entry) {
    entries_.push_back(entry);
    return entries_.size() - 1;
  }
  // Deletes entry index (never 0); false when refused.
  bool Remove(size_t index) {
    if (index == 0 || index >= entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }

 protected:
  explicit ServerBookEntries(const E& first) : entries_{first} {}
  std::vector<E> entries_;
};

class CIpServerBook : public ServerBookEntries<IpServerEntry> {
 public:
  static constexpr const char* kFileName = "ipserver.lst";
  static constexpr const char* kAllLan = "ALL (LAN)";
  static constexpr size_t kMaxName = 30;  // characters
  static constexpr uint32_t kMaxPort = 65535;

  CIpServerBook();  // entry 0 only

  // Replaces the book with entry 0 and the file's entries; a missing file
  // leaves entry 0 only (false).
  bool Read(const std::string& path, BookReadReport* report = nullptr);
  // Creates the file anew; false when it cannot be written (nothing changed).
  bool Write(const std::string& path) const;
};

class CPhoneServerBook : public ServerBookEntries<PhoneServerEntry> {
 public:
  static constexpr const char* kFileName = "phoneserver.lst";
  static constexpr size_t kMaxName = 30;
  static constexpr size_t kMaxNumber = 30;

  CPhoneServerBook();

  bool Read(const std::string& path, BookReadReport* report = nullptr);
  bool Write(const std::string& path) const;
};

// Cuts UTF-8 text to at most n characters (never inside a character).
std::string ClampCharacters(const std::string& text, size_t n);
