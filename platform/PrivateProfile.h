// INI files with the semantics of the Windows private-profile functions, on
// which every configuration file of the program relies.
//
// - Section and key names match without regard to case; so does the file
//   name's last component (an existing "KWDVRConfig.ini" is found as
//   "kwdvrconfig.ini"). A file name without a folder lies in the Windows folder.
// - Names and values are trimmed; a value in matching quotes loses them.
// - The first of duplicate sections or keys wins. Lines starting with ';' and
//   lines without '=' are neither keys nor values, but a section's listing
//   gives a line without '=' as it stands. Lines before the first section
//   belong to no section.
// - A read into n characters returns at most n-1 and a terminating zero.
// - A write creates the file and the section when missing, changes one line in
//   place as "key=value" and keeps every other line as it stands; the file is
//   replaced atomically. A write that keeps the value (a structure: the same
//   bytes) leaves the line and the file alone.
// - The text ends at its first NUL byte, as Windows reads it: what follows
//   is neither a line nor a name, and a write keeps it as it stands.
// - CRLF, LF and a lone CR all end a line when read. Every line keeps its own
//   ending; new lines take the file's (the first it has; CRLF for a new file).
// - A file that exists but cannot be read is never written.
// - A list (section names, key names, a section's lines) needs room for its
//   closing zero and one more character; one that does not get it is cut,
//   ends with two zeros and size-2 is returned.
// - Structures are stored as pairs of upper-case hex digits followed by a
//   checksum byte (the low 8 bits of the byte sum); a read whose length or
//   checksum does not match fails.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

// Path the INI functions use for a given file argument.
std::string ProfilePath(const std::string& file);

DWORD GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, DWORD size,
                              const std::string& file);
UINT GetPrivateProfileInt(const char* section, const char* key, int def, const std::string& file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& file);
BOOL GetPrivateProfileStruct(const char* section, const char* key, void* buf, UINT size, const std::string& file);
BOOL WritePrivateProfileStruct(const char* section, const char* key, const void* buf, UINT size,
                               const std::string& file);
// Section names, each zero-terminated, the list ending with an extra zero.
DWORD GetPrivateProfileSectionNames(char* buf, DWORD size, const std::string& file);
// "key=value" lines of one section in the same list form; a line without
// '=' comes as its bare name.
DWORD GetPrivateProfileSection(const char* section, char* buf, DWORD size, const std::string& file);

// Convenience forms for the program's own code (one load, or one load and one
// replace, per call).
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& def,
                              const std::string& file);
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file);
bool WriteProfileInt(const std::string& section, const std::string& key, long value, const std::string& file);

// The text a structure is stored as (hex pairs and the checksum), for code
// that builds whole files in memory.
std::string ProfileStructText(const void* buf, UINT size);

// Parses an integer as the Windows function does: leading blanks, an optional
// sign, "0x"/"0o"/"0b" prefixes, digits up to the first other character; no
// digits gives 0.
long ParseProfileInt(const std::string& text);

// An INI document held in memory, for building whole files at once.
class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(const std::string& text);
  static IniDocument Load(const std::string& path);  // empty when missing or unreadable
  // False when the file exists but cannot be read (doc is then empty).
  static bool LoadFile(const std::string& path, IniDocument* doc);
  bool Save(const std::string& path) const;  // atomic replace
  std::string Text() const;

  bool Get(const std::string& section, const std::string& key, std::string* value) const;
  // Returns false when the key already held that value (nothing changes).
  bool Set(const std::string& section, const std::string& key, const std::string& value);
  void EnsureSection(const std::string& section);
  bool RemoveKey(const std::string& section, const std::string& key);
  bool RemoveSection(const std::string& section);
  std::vector<std::string> SectionNames() const;
  std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;
  // The section's lines as its listing gives them: "key=value", or a bare
  // name for a line without '='.
  std::vector<std::string> SectionLines(const std::string& section) const;

 private:
  struct Line {
    std::string text;   // the line as stored
    std::string eol;    // its ending as read; empty for a last line without one
    int kind = 0;       // 0 other, 1 section, 2 key, 3 name without '='
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };
  static Line Classify(const std::string& text);
  Line NewLine(const std::string& text) const;
  void Insert(int at, Line line);
  int FindSection(const std::string& section) const;  // line index or -1
  int SectionEnd(int header) const;                   // one past the last line
  int FindKey(int header, const std::string& key) const;
  std::vector<Line> lines_;
  std::string eol_ = "\r\n";  // of new lines: the text's first ending, else CRLF
  std::string tail_;          // from the text's first NUL byte on: never read, written back as it was
  // The section found last (the usual case is many keys of one section).
  mutable int lastHeader_ = -1;
};

// Many reads and writes of profile files with one load per file and, on
// Commit, one atomic replace per file that a write changed. Reads see the
// batch's own writes. Semantics per key are those of the functions above
// (names without regard to case, structures with their checksum, unchanged
// values leave their lines alone). Another writer of the same file between
// the load and Commit is overwritten; a batch belongs to one thread.
//
//   plat::ProfileBatch batch;
//   int n = batch.GetInt("Mon", "BlockNum", 0, path);
//   batch.WriteInt("Mon", "BlockNum", n + 1, path);
//   if (!batch.Commit()) ...
class ProfileBatch {
 public:
  ProfileBatch();
  ~ProfileBatch();  // writes not committed are dropped
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  std::string GetString(const std::string& section, const std::string& key, const std::string& def,
                        const std::string& file);
  UINT GetInt(const std::string& section, const std::string& key, int def, const std::string& file);
  bool GetStruct(const std::string& section, const std::string& key, void* buf, UINT size, const std::string& file);
  // Whether the key is in the file (with any value, even an empty one).
  bool HasKey(const std::string& section, const std::string& key, const std::string& file);
  // Whether the file was there when the batch first used it (or a Commit has
  // written it since); an empty file counts.
  bool FileExists(const std::string& file);

  // False (and nothing held) when the file exists but cannot be read.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& file);
  bool WriteInt(const std::string& section, const std::string& key, long value, const std::string& file);
  bool WriteStruct(const std::string& section, const std::string& key, const void* buf, UINT size,
                   const std::string& file);

  // Replaces every changed file; false when a file could not be written (its
  // changes stay pending for another Commit) or a write since the last Commit
  // was refused.
  bool Commit();

 private:
  struct File;
  File& Open(const std::string& file);
  File& Find(const std::string& file);
  std::vector<std::unique_ptr<File>> files_;
  std::vector<std::pair<std::string, File*>> names_;  // file arguments already resolved
  bool failed_ = false;
};

}  // namespace plat
