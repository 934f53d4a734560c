#include "protocol/ServerAddressBook.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/DebugLog.h"
#include "platform/FileReplace.h"

namespace {

// A book file larger than this is read only this far (a book holds a few
// hundred bytes per entry at most).
constexpr size_t kMaxFileBytes = 4u << 20;

// Reads the book's text the way the program's stream functions did: numbers
// as "%d" (white space before them skipped), lines up to their line feed, and
// tokens as "%s" kept to their own line. Every read stops at the text's end.
class BookScanner {
 public:
  explicit BookScanner(const std::string& raw) {
    // Text mode: CR LF reads as LF.
    text_.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
      text_.push_back(raw[i]);
    }
  }

  bool AtEnd() const { return pos_ >= text_.size(); }

  // "%d": false when no digits follow the white space. Values beyond the
  // 64-bit range saturate (callers check ranges).
  bool ReadInt(int64_t* value) {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    if (p >= text_.size() || !IsDigit(text_[p])) return false;
    int64_t v = 0;
    constexpr int64_t kCap = int64_t{1} << 40;
    while (p < text_.size() && IsDigit(text_[p])) {
      if (v < kCap) v = v * 10 + (text_[p] - '0');
      ++p;
    }
    pos_ = p;
    *value = negative ? -v : v;
    return true;
  }

  // One line without its line feed; false at the end of the text.
  bool ReadLine(std::string* line) {
    if (AtEnd()) return false;
    size_t end = text_.find('\n', pos_);
    size_t stop = end == std::string::npos ? text_.size() : end;
    if (line) line->assign(text_, pos_, stop - pos_);
    pos_ = end == std::string::npos ? text_.size() : end + 1;
    return true;
  }

  // "%s" within the current line: blanks skipped, then up to white space.
  // The line's end stays for the next line read.
  std::string ReadToken() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // After an unreadable value: the rest of that line and every line up to
  // and including the next empty one (the separator before the next entry).
  bool SkipPastEmptyLine() {
    std::string line;
    if (!ReadLine(&line)) return false;
    while (ReadLine(&line))
      if (line.empty()) return true;
    return false;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string text_;
  size_t pos_ = 0;
};

bool ReadFileText(const std::string& path, std::string* text, bool* cut) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // In pieces: a book of a few hundred bytes costs a few hundred bytes.
  text->clear();
  char piece[16384];
  while (text->size() <= kMaxFileBytes && in.read(piece, sizeof piece).gcount() > 0)
    text->append(piece, static_cast<size_t>(in.gcount()));
  *cut = text->size() > kMaxFileBytes;
  if (*cut) text->resize(kMaxFileBytes);
  return true;
}

// One field per line: a line feed inside a value (and a carriage return
// before it) would end the line and shift every later entry, so it becomes a
// blank. A bare carriage return is kept: the reader keeps it too, so a book
// read and written again is the same file.
std::string OneLine(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] == '\n' || (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) out[i] = ' ';
  return out;
}

// The common walk over a book file: count, then per entry two discarded
// line reads, the name and the entry's own values (readValues). readValues
// returns 1 for an entry taken, 0 for one skipped with the text still in
// step, -1 for unreadable text (the walk resynchronises at the next empty
// line) and -2 when the text ended.
template <class ReadValues>
void WalkBook(const std::string& path, const std::string& raw, BookReadReport* rep, ReadValues readValues) {
  BookScanner s(raw);
  int64_t count = 0;
  if (!s.ReadInt(&count)) {
    if (!raw.empty()) DVR_LOG("address book %s: no entry count", path.c_str());
    count = 0;
  }
  if (count < 0) {
    DVR_LOG("address book %s: negative entry count %lld", path.c_str(), static_cast<long long>(count));
    count = 0;
  }
  rep->announced = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
  bool discard = true;
  for (int64_t i = 0; i < count; ++i) {
    if (discard) {
      s.ReadLine(nullptr);  // the end of the previous line
      s.ReadLine(nullptr);  // the empty line
    }
    discard = true;
    std::string name;
    if (!s.ReadLine(&name)) {
      rep->truncated = true;
      break;
    }
    int r = readValues(s, name);
    if (r == -2) {
      rep->truncated = true;
      break;
    }
    if (r == -1) {
      ++rep->skipped;
      DVR_LOG("address book %s: entry %lld unreadable, skipped", path.c_str(), static_cast<long long>(i + 1));
      if (!s.SkipPastEmptyLine()) {
        rep->truncated = true;
        break;
      }
      discard = false;  // the separator is already read
      continue;
    }
    if (r == 0) {
      ++rep->skipped;
      DVR_LOG("address book %s: entry %lld out of range, skipped", path.c_str(), static_cast<long long>(i + 1));
      continue;
    }
    ++rep->read;
  }
  if (rep->truncated)
    DVR_LOG("address book %s: %d entries announced, the file ends after %d", path.c_str(), rep->announced,
            rep->read + rep->skipped);
}

// Reads a book file and walks it; false (the report cleared) when there is
// no file.
template <class ReadValues>
bool ReadBook(const std::string& path, BookReadReport* report, ReadValues readValues) {
  *report = BookReadReport();
  std::string raw;
  bool cut = false;
  if (!ReadFileText(path, &raw, &cut)) return false;
  report->fileFound = true;
  if (cut) DVR_LOG("address book %s: longer than %zu bytes, read that far", path.c_str(), kMaxFileBytes);
  WalkBook(path, raw, report, readValues);
  return true;
}

// Writes the count line, then every entry after entry 0 behind an empty line
// (writeFields: the entry's lines).
template <class E, class WriteFields>
bool WriteBook(const std::string& path, const std::vector<E>& entries, WriteFields writeFields) {
  std::ostringstream out;
  out << (entries.size() - 1) << "\r\n";
  for (size_t i = 1; i < entries.size(); ++i) {
    out << "\r\n";
    writeFields(out, entries[i]);
  }
  const std::string text = out.str();
  if (plat::ReplaceFileContents(path, text.data(), text.size())) return true;
  DVR_LOG("address book %s: cannot be written", path.c_str());
  return false;
}

}  // namespace

std::string ClampCharacters(const std::string& text, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == n) return text.substr(0, i);
    ++chars;
  }
  return text;
}

std::string IpServerEntry::DottedAddress() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", static_cast<int>(octet[0]), static_cast<int>(octet[1]),
                static_cast<int>(octet[2]), static_cast<int>(octet[3]));
  return buf;
}

// ---- TCP/IP book ------------------------------------------------------------

CIpServerBook::CIpServerBook() : ServerBookEntries(IpServerEntry{kAllLan}) {}

bool CIpServerBook::Read(const std::string& path, BookReadReport* report) {
  BookReadReport local;
  BookReadReport* rep = report ? report : &local;
  entries_.resize(1);
  return ReadBook(path, rep, [&](BookScanner& s, const std::string& name) {
    int64_t v[5];
    for (int k = 0; k < 5; ++k) {
      if (!s.ReadInt(&v[k])) return s.AtEnd() ? -2 : -1;
    }
    for (int k = 0; k < 4; ++k)
      if (v[k] < 0 || v[k] > 255) return 0;
    if (v[4] < 0 || v[4] > static_cast<int64_t>(kMaxPort)) return 0;
    IpServerEntry e;
    e.name = ClampCharacters(name, kMaxName);
    if (e.name.size() != name.size()) ++rep->clamped;
    for (int k = 0; k < 4; ++k) e.octet[k] = static_cast<uint32_t>(v[k]);
    e.port = static_cast<uint32_t>(v[4]);
    entries_.push_back(e);
    return 1;
  });
}

bool CIpServerBook::Write(const std::string& path) const {
  return WriteBook(path, entries_, [](std::ostream& out, const IpServerEntry& e) {
    out << OneLine(e.name) << "\r\n";
    for (int k = 0; k < 4; ++k) out << e.octet[k] << "\r\n";
    out << e.port << "\r\n";
  });
}

// ---- phone book -------------------------------------------------------------

CPhoneServerBook::CPhoneServerBook() : ServerBookEntries(PhoneServerEntry()) {}

bool CPhoneServerBook::Read(const std::string& path, BookReadReport* report) {
  BookReadReport local;
  BookReadReport* rep = report ? report : &local;
  entries_.resize(1);
  return ReadBook(path, rep, [&](BookScanner& s, const std::string& name) {
    // The number is one token of its own line: a number with a blank inside
    // is read only up to the blank, an empty number stays empty.
    if (s.AtEnd()) return -2;
    std::string number = s.ReadToken();
    PhoneServerEntry e;
    e.name = ClampCharacters(name, kMaxName);
    e.number = ClampCharacters(number, kMaxNumber);
    if (e.name.size() != name.size() || e.number.size() != number.size()) ++rep->clamped;
    entries_.push_back(e);
    return 1;
  });
}

bool CPhoneServerBook::Write(const std::string& path) const {
  return WriteBook(path, entries_, [](std::ostream& out, const PhoneServerEntry& e) {
    out << OneLine(e.name) << "\r\n" << OneLine(e.number) << "\r\n";
  });
}
