/*
 * Reads and writes INI files in the manner of the Windows profile functions. Text is parsed into
 * an IniDocument, a list of classified lines that keep their original text, so a change touches
 * its own lines and the rest is written back as it was. The single-call functions load the file
 * afresh under g_fileMutex, and the writing ones save it before releasing the lock. ProfileBatch
 * instead keeps the documents in memory across many reads and writes and saves the changed ones in
 * Commit.
 */
#include "platform/PrivateProfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <strings.h>

#include "platform/FileReplace.h"
#include "platform/Paths.h"

namespace plat {
namespace {

// Writers hold it from load to save, so that two threads changing one file do not lose each
// other's entries. It works within this process only.
std::recursive_mutex g_fileMutex;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A name or value as the Windows functions take it: up to its first NUL.
std::string UpToNul(const std::string& s) { return s.substr(0, s.find('\0')); }

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string StripQuotes(const std::string& v) {
  // One matching pair goes and no more; a lone quote or an unlike pair stays. Callers trim first,
  // so blanks inside the quotes survive: ' x ' in quotes keeps both blanks.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Copies a list of zero-terminated strings into buf the Windows way. The
// list and its closing zero need size-1 characters at most: a list that
// fills the buffer exactly counts as too small. A list too large is cut
// after size-2 characters, ends with two zeros and size-2 is returned.
DWORD CopyList(const std::vector<std::string>& items, char* buf, DWORD size) {
  if (!buf || size == 0) return 0;
  std::string list;
  for (const std::string& item : items) {
    list += item;
    list.push_back('\0');
  }
  // The items "ab" and "c" make five characters with their zeros and need a buffer of seven; five
  // is returned. With a buffer of six, four characters and two zeros are stored and four is
  // returned.
  if (list.size() + 2 <= size) {
    std::memcpy(buf, list.data(), list.size());
    buf[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
  }
  // A buffer of one holds just the closing zero. This must come before size - 2 is used, which
  // would wrap around in unsigned arithmetic.
  if (size < 2) {
    buf[0] = '\0';
    return 0;
  }
  std::memcpy(buf, list.data(), size - 2);
  buf[size - 2] = '\0';
  buf[size - 1] = '\0';
  return size - 2;
}

}  // namespace

std::string ProfileStructText(const void* buf, UINT size) {
  static const char kHex[] = "0123456789ABCDEF";
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  std::string text;
  text.reserve((static_cast<size_t>(size) + 1) * 2);
  uint8_t sum = 0;
  for (UINT i = 0; i < size; ++i) {
    text.push_back(kHex[p[i] >> 4]);
    text.push_back(kHex[p[i] & 15]);
    // The checksum is the sum of the bytes modulo 256. The bytes 01 and FF add up to 0x100, which
    // leaves 00, so their text is "01FF00".
    sum = static_cast<uint8_t>(sum + p[i]);
  }
  text.push_back(kHex[sum >> 4]);
  text.push_back(kHex[sum & 15]);
  return text;
}

namespace {

// Decodes a structure value; false when its length or checksum is wrong.
bool DecodeStruct(const std::string& value, void* buf, UINT size) {
  // Two digits for each byte and two for the checksum: a structure of two bytes needs exactly six.
  // A value stored for another size is refused, not partly read.
  if (value.size() != (static_cast<size_t>(size) + 1) * 2) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      int c = std::tolower(static_cast<unsigned char>(value[i * 2 + k]));
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    bytes[i] = static_cast<uint8_t>(v);
  }
  uint8_t sum = 0;
  for (UINT i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  if (sum != bytes[size]) return false;
  // buf is written only after length, digits and checksum have passed, so a failed read leaves the
  // caller's structure as it was.
  std::memcpy(buf, bytes.data(), size);
  return true;
}

// A structure write: hex digits of either case holding the same bytes count
// as the same value. Returns whether the document changed.
bool SetStruct(IniDocument& doc, const char* section, const char* key, const void* buf, UINT size) {
  std::string text = ProfileStructText(buf, size);
  std::string old;
  if (doc.Get(section, key, &old) && SameName(old, text)) return false;
  return doc.Set(section, key, text);
}

std::string DefaultText(const char* def) {
  // Null counts as empty, and trailing spaces are dropped: "abc  " gives "abc". The single-call
  // functions and ProfileBatch share this, so both return the same default.
  std::string d = def ? def : "";
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

}  // namespace

// ---- IniDocument -----------------------------------------------------------

IniDocument::Line IniDocument::Classify(const std::string& text) {
  // Kind 1 is a section header, 2 a name with a value, 3 text without '='. Blank and comment lines
  // keep the default kind, so the searches pass over them. The original text is stored beside the
  // parsed parts so that Text can reproduce the line exactly.
  Line line;
  line.text = text;
  std::string t = Trim(text);
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    size_t close = t.find(']');
    line.kind = 1;
    // Without a closing bracket the rest of the line is the name. Anything after the bracket is
    // left out of the name but stays in the line's text.
    line.name = Trim(close == std::string::npos ? t.substr(1) : t.substr(1, close - 1));
    return line;
  }
  // The first '=' splits the line: "a=b=c" has the name "a" and the value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) {
    line.kind = 3;
    line.name = t;
    return line;
  }
  line.kind = 2;
  line.name = Trim(t.substr(0, eq));
  line.value = StripQuotes(Trim(t.substr(eq + 1)));
  return line;
}

IniDocument IniDocument::Parse(const std::string& text) {
  IniDocument doc;
  // Windows reads the text up to its first NUL byte; the rest is kept for a write.
  const size_t stop = std::min(text.find('\0'), text.size());
  doc.tail_ = text.substr(stop);
  bool haveEol = false;
  size_t start = 0;
  while (start < stop) {
    size_t end = text.find_first_of("\r\n", start);
    // A line ending at or after stop belongs to the kept tail, so the last line then runs up to
    // stop and has no ending of its own.
    if (end >= stop) end = std::string::npos;
    doc.lines_.push_back(Classify(text.substr(start, end == std::string::npos ? stop - start : end - start)));
    if (end == std::string::npos) break;
    size_t len = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    doc.lines_.back().eol = text.substr(end, len);
    // The first ending found is used for lines added later. Existing lines keep their own, so a
    // file with mixed endings comes back unchanged.
    if (!haveEol) {
      doc.eol_ = doc.lines_.back().eol;
      haveEol = true;
    }
    start = end + len;
  }
  return doc;
}

bool IniDocument::LoadFile(const std::string& path, IniDocument* doc) {
  *doc = IniDocument();
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  // A missing file counts as loaded and empty, so that a write can create it. It is tested before
  // ec because status may report the missing file through ec as well.
  if (status.type() == std::filesystem::file_type::not_found) return true;
  // Something that exists but cannot be read must give false: the writers stop on it, where an
  // empty document would replace the old contents with just the new entry.
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  *doc = Parse(ss.str());
  return true;
}

IniDocument IniDocument::Load(const std::string& path) {
  IniDocument doc;
  // The result is dropped on purpose of reading: an unreadable file acts like an empty one and
  // defaults apply. Code that will save must call LoadFile and check it.
  LoadFile(path, &doc);
  return doc;
}

std::string IniDocument::Text() const {
  std::string out;
  // If "[a]\nk=1" gains j=2, the line k=1 is no longer last and has no ending, so it gets "\n" and
  // the result is "[a]\nk=1\nj=2\n".
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    out += l.text;
    // A line that lost its place at the end gets the file's ending.
    out += l.eol.empty() && i + 1 < lines_.size() ? eol_ : l.eol;
  }
  return out + tail_;
}

bool IniDocument::Save(const std::string& path) const {
  const std::string text = Text();
  return ReplaceFileContents(path, text.data(), text.size());
}

IniDocument::Line IniDocument::NewLine(const std::string& text) const {
  Line line = Classify(text);
  line.eol = eol_;
  return line;
}

void IniDocument::Insert(int at, Line line) {
  lines_.insert(lines_.begin() + at, std::move(line));
  // The remembered header is an index, so whatever adds or removes lines must reset it.
  lastHeader_ = -1;
}

int IniDocument::FindSection(const std::string& section) const {
  // Of several sections with one name the first counts. The search remembers its result even
  // though the method is const, so threads sharing a document need a lock for reading too.
  std::string s = Trim(section);
  // Found by a full scan and no line added or removed since: still the first.
  if (lastHeader_ >= 0 && SameName(lines_[lastHeader_].name, s)) return lastHeader_;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == 1 && SameName(lines_[i].name, s)) {
      lastHeader_ = static_cast<int>(i);
      return lastHeader_;
    }
  return -1;
}

int IniDocument::SectionEnd(int header) const {
  // Gives the index of the next header or, in the last section, the number of lines; the section's
  // lines run from header + 1 up to but not including it.
  size_t i = static_cast<size_t>(header) + 1;
  while (i < lines_.size() && lines_[i].kind != 1) ++i;
  return static_cast<int>(i);
}

int IniDocument::FindKey(int header, const std::string& key) const {
  std::string k = Trim(key);
  int end = SectionEnd(header);
  // The first of several equal keys wins, and a line without '=' is never found as a key.
  for (int i = header + 1; i < end; ++i)
    if (lines_[i].kind == 2 && SameName(lines_[i].name, k)) return i;
  return -1;
}

bool IniDocument::Get(const std::string& section, const std::string& key, std::string* value) const {
  int h = FindSection(section);
  if (h < 0) return false;
  int k = FindKey(h, key);
  if (k < 0) return false;
  // value may be null when the caller only asks whether the key exists.
  if (value) *value = lines_[k].value;
  return true;
}

bool IniDocument::Set(const std::string& sectionText, const std::string& key, const std::string& value) {
  const std::string section = UpToNul(sectionText);
  // Key and value are trimmed as Classify trims them, so the comparison below can recognise an
  // unchanged value and spare the caller a write.
  std::string k = Trim(UpToNul(key));
  std::string v = Trim(UpToNul(value));
  int h = FindSection(section);
  if (h < 0) {
    lines_.push_back(NewLine("[" + Trim(section) + "]"));
    lines_.push_back(NewLine(k + "=" + v));
    lastHeader_ = -1;
    return true;
  }
  int at = FindKey(h, k);
  if (at >= 0) {
    if (lines_[at].value == v) return false;
    // The new line is built from text alone and would lose its ending, so the old one is carried
    // over. The name keeps its spelling in the file, but blanks around '=' go: "Name = 1" becomes
    // "Name=2".
    std::string eol = lines_[at].eol;
    lines_[at] = Classify(lines_[at].name + "=" + v);
    lines_[at].eol = eol;
    return true;
  }
  // After the section's last non-blank line.
  int end = SectionEnd(h);
  // With the lines "[a]", "k=1", "" and "[b]", end is 3 and insert moves back to 2, so the new key
  // lands before the blank line that separates the sections.
  int insert = end;
  while (insert > h + 1 && Trim(lines_[insert - 1].text).empty()) --insert;
  Insert(insert, NewLine(k + "=" + v));
  return true;
}

void IniDocument::EnsureSection(const std::string& sectionText) {
  const std::string section = UpToNul(sectionText);
  if (FindSection(section) < 0) {
    lines_.push_back(NewLine("[" + Trim(section) + "]"));
    lastHeader_ = -1;
  }
}

bool IniDocument::RemoveKey(const std::string& section, const std::string& key) {
  int h = FindSection(section);
  if (h < 0) return false;
  int k = FindKey(h, key);
  if (k < 0) return false;
  // Only the first match goes; a later line with the same key is what Get finds from then on.
  lines_.erase(lines_.begin() + k);
  lastHeader_ = -1;
  return true;
}

bool IniDocument::RemoveSection(const std::string& section) {
  int h = FindSection(section);
  if (h < 0) return false;
  // Comments and blank lines up to the next header go with the section. A later section of the
  // same name stays.
  lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
  lastHeader_ = -1;
  return true;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.kind == 1) out.push_back(l.name);
  return out;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> out;
  int h = FindSection(section);
  if (h < 0) return out;
  int end = SectionEnd(h);
  for (int i = h + 1; i < end; ++i)
    if (lines_[i].kind == 2) out.emplace_back(lines_[i].name, lines_[i].value);
  return out;
}

std::vector<std::string> IniDocument::SectionLines(const std::string& section) const {
  std::vector<std::string> out;
  int h = FindSection(section);
  if (h < 0) return out;
  int end = SectionEnd(h);
  for (int i = h + 1; i < end; ++i) {
    // Values appear without their outer quotes, lines without '=' appear as they are, and comments
    // and blank lines are left out.
    if (lines_[i].kind == 2)
      out.push_back(lines_[i].name + "=" + lines_[i].value);
    else if (lines_[i].kind == 3)
      out.push_back(lines_[i].name);
  }
  return out;
}

// ---- the Windows-style functions -------------------------------------------

std::string ProfilePath(const std::string& file) {
  std::string f = NormalizeSeparators(file);
  // A bare name such as "dvr.ini" lies in the Windows folder; "./dvr.ini" has a slash and is taken
  // relative to the current folder.
  if (f.find('/') == std::string::npos) f = JoinPath(WindowsFolder(), f);
  return ResolveCaseInsensitive(f);
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, DWORD size,
                              const std::string& file) {
  if (!buf || size == 0) return 0;
  std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
  IniDocument doc = IniDocument::Load(ProfilePath(file));
  // A null section asks for the section names, and a null key below for the section's keys; both
  // come back as a list of zero-terminated strings.
  if (!section) return CopyList(doc.SectionNames(), buf, size);
  if (!key) {
    std::vector<std::string> keys;
    for (auto& e : doc.Entries(section)) keys.push_back(e.first);
    return CopyList(keys, buf, size);
  }
  std::string value;
  // The default replaces a missing key only: a key that is there with an empty value gives an
  // empty string.
  if (!doc.Get(section, key, &value)) value = DefaultText(def);
  // One byte is kept for the closing zero: "hello" in a buffer of four becomes "hel" and 3 is
  // returned.
  DWORD n = std::min<DWORD>(static_cast<DWORD>(value.size()), size - 1);
  std::memcpy(buf, value.data(), n);
  buf[n] = '\0';
  return n;
}

long ParseProfileInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    neg = text[i] == '-';
    ++i;
  }
  int base = 10;
  // The prefixes 0x, 0o and 0b choose the base after any sign: "-0x10" gives -16. A leading zero
  // alone stays decimal, so "010" gives 10.
  if (i + 1 < text.size() && text[i] == '0') {
    char p = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    if (p == 'x')
      base = 16;
    else if (p == 'o')
      base = 8;
    else if (p == 'b')
      base = 2;
    if (base != 10) i += 2;
  }
  unsigned long value = 0;
  for (; i < text.size(); ++i) {
    int c = std::tolower(static_cast<unsigned char>(text[i]));
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'z') ? c - 'a' + 10 : 99;
    // The first character that is no digit of the base ends the number: "12abc" gives 12, and text
    // without digits gives 0.
    if (d >= base) break;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
    // The value wraps at 32 bits on every platform, whatever the width of long: "4294967297" gives
    // 1.
    value &= 0xFFFFFFFFul;
  }
  uint32_t v32 = static_cast<uint32_t>(value);
  // Negating the unsigned value avoids signed overflow. The result is then read as a signed 32-bit
  // number, so "4294967295" gives -1.
  if (neg) v32 = 0u - v32;
  return static_cast<long>(static_cast<int32_t>(v32));
}

UINT GetPrivateProfileInt(const char* section, const char* key, int def, const std::string& file) {
  char buf[256];
  DWORD n = GetPrivateProfileString(section, key, "", buf, sizeof(buf), file);
  // The empty default passed above makes a missing key and an empty value look alike, and both
  // give def.
  if (n == 0) return static_cast<UINT>(def);
  return static_cast<UINT>(ParseProfileInt(buf));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& file) {
  if (!section) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
  std::string path = ProfilePath(file);
  IniDocument doc;
  if (!IniDocument::LoadFile(path, &doc)) return FALSE;
  bool changed;
  // The key is tested first: a null key removes the whole section whatever value holds, and a null
  // value removes just the key.
  if (!key)
    changed = doc.RemoveSection(section);
  else if (!value)
    changed = doc.RemoveKey(section, key);
  else
    changed = doc.Set(section, key, value);
  // Removing what is not there or setting the same value succeeds without writing the file.
  if (!changed) return TRUE;
  return doc.Save(path) ? TRUE : FALSE;
}

BOOL GetPrivateProfileStruct(const char* section, const char* key, void* buf, UINT size, const std::string& file) {
  if (!section || !key || !buf) return FALSE;
  std::string value;
  {
    std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
    IniDocument doc = IniDocument::Load(ProfilePath(file));
    if (!doc.Get(section, key, &value)) return FALSE;
  }
  return DecodeStruct(value, buf, size) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStruct(const char* section, const char* key, const void* buf, UINT size,
                               const std::string& file) {
  if (!section || !key) return FALSE;
  // A null buffer removes the key, as a null value does for strings.
  if (!buf) return WritePrivateProfileString(section, key, nullptr, file);
  std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
  std::string path = ProfilePath(file);
  IniDocument doc;
  if (!IniDocument::LoadFile(path, &doc)) return FALSE;
  if (!SetStruct(doc, section, key, buf, size)) return TRUE;
  return doc.Save(path) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNames(char* buf, DWORD size, const std::string& file) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buf, size, file);
}

DWORD GetPrivateProfileSection(const char* section, char* buf, DWORD size, const std::string& file) {
  if (!section) return 0;
  std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
  IniDocument doc = IniDocument::Load(ProfilePath(file));
  return CopyList(doc.SectionLines(section), buf, size);
}

std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& def,
                              const std::string& file) {
  std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
  IniDocument doc = IniDocument::Load(ProfilePath(file));
  std::string value;
  if (doc.Get(section, key, &value)) return value;
  return DefaultText(def.c_str());
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file) {
  // c_str() is never null, so an empty value is stored as "key=" and does not remove the key.
  return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file) != FALSE;
}

bool WriteProfileInt(const std::string& section, const std::string& key, long value, const std::string& file) {
  return WriteProfileString(section, key, std::to_string(value), file);
}

// ---- ProfileBatch ------------------------------------------------------------

struct ProfileBatch::File {
  std::string key;   // folder and lower-case name
  std::string path;  // as found on disk, or as given when missing
  IniDocument doc;
  // The state when the file was first opened, updated by a successful Commit and not by pending
  // writes.
  bool exists = false;
  // False when the file exists but could not be loaded; writes to it are then refused.
  bool readable = true;
  bool dirty = false;
};

ProfileBatch::ProfileBatch() = default;
// Defined here, where File is a complete type. Changes not yet committed are dropped with the
// object.
ProfileBatch::~ProfileBatch() = default;

ProfileBatch::File& ProfileBatch::Open(const std::string& file) {
  // The same argument again and again: no look at the disk.
  for (auto it = names_.rbegin(); it != names_.rend(); ++it)
    if (it->first == file) return *it->second;
  File& f = Find(file);
  // The stored pointer stays valid while files_ grows, because each File is allocated on its own.
  names_.emplace_back(file, &f);
  return f;
}

ProfileBatch::File& ProfileBatch::Find(const std::string& file) {
  std::string path = ProfilePath(file);
  size_t slash = path.find_last_of('/');
  // For a missing file the path keeps the caller's spelling, so "Setup.ini" and "SETUP.INI" would
  // open two documents for one file. Lower-casing the name joins them; the folder part keeps its
  // case.
  std::string key = path;
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < key.size(); ++i)
    key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
  for (auto& f : files_)
    if (f->key == key) return *f;
  auto f = std::make_unique<File>();
  f->key = key;
  f->path = path;
  {
    std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
    std::error_code ec;
    f->exists = std::filesystem::exists(path, ec);
    f->readable = IniDocument::LoadFile(path, &f->doc);
  }
  files_.push_back(std::move(f));
  return *files_.back();
}

std::string ProfileBatch::GetString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file) {
  std::string value;
  if (Open(file).doc.Get(section, key, &value)) return value;
  return DefaultText(def.c_str());
}

UINT ProfileBatch::GetInt(const std::string& section, const std::string& key, int def, const std::string& file) {
  std::string value;
  // An empty value gives the default, as the function does.
  if (!Open(file).doc.Get(section, key, &value) || value.empty()) return static_cast<UINT>(def);
  // The cut at 255 characters matches the 256-byte buffer of GetPrivateProfileInt, so both read
  // the same number.
  return static_cast<UINT>(ParseProfileInt(value.substr(0, 255)));
}

bool ProfileBatch::GetStruct(const std::string& section, const std::string& key, void* buf, UINT size,
                             const std::string& file) {
  std::string value;
  if (!buf || !Open(file).doc.Get(section, key, &value)) return false;
  return DecodeStruct(value, buf, size);
}

bool ProfileBatch::HasKey(const std::string& section, const std::string& key, const std::string& file) {
  std::string value;
  return Open(file).doc.Get(section, key, &value);
}

bool ProfileBatch::FileExists(const std::string& file) { return Open(file).exists; }

bool ProfileBatch::WriteString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
  File& f = Open(file);
  if (!f.readable) {
    // Remembered so that Commit reports the refused write even if the caller ignores this result.
    failed_ = true;
    return false;
  }
  // True means the value was accepted in memory; it reaches the disk in Commit. An equal value
  // leaves the file unmarked.
  if (f.doc.Set(section, key, value)) f.dirty = true;
  return true;
}

bool ProfileBatch::WriteInt(const std::string& section, const std::string& key, long value, const std::string& file) {
  return WriteString(section, key, std::to_string(value), file);
}

bool ProfileBatch::WriteStruct(const std::string& section, const std::string& key, const void* buf, UINT size,
                               const std::string& file) {
  File& f = Open(file);
  if (!f.readable || !buf) {
    failed_ = true;
    return false;
  }
  if (SetStruct(f.doc, section.c_str(), key.c_str(), buf, size)) f.dirty = true;
  return true;
}

bool ProfileBatch::Commit() {
  bool ok = !failed_;
  std::lock_guard<std::recursive_mutex> lock(g_fileMutex);
  for (auto& f : files_) {
    // Files that were only read, or written with equal values, are not saved.
    if (!f->dirty) continue;
    if (f->doc.Save(f->path)) {
      f->exists = true;
      f->dirty = false;
    } else {
      ok = false;  // stays pending for another try
    }
  }
  // Refused writes are reported by one Commit only, whereas a file whose save failed stays dirty
  // and is tried again by the next.
  failed_ = false;
  return ok;
}

}  // namespace plat
