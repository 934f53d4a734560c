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
//   place and keeps every other line in order; files are written with CRLF and
//   replaced atomically. CRLF, LF and a lone CR all end a line when read.
// - A list (section names, key names, a section's lines) needs room for its
//   closing zero and one more character; one that does not get it is cut,
//   ends with two zeros and size-2 is returned.
// - Structures are stored as pairs of upper-case hex digits followed by a
//   checksum byte (the low 8 bits of the byte sum); a read whose length or
//   checksum does not match fails.
#pragma once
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

// Convenience forms for the program's own code.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& def,
                              const std::string& file);
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file);
bool WriteProfileInt(const std::string& section, const std::string& key, long value, const std::string& file);

// Parses an integer as the Windows function does: leading blanks, an optional
// sign, "0x"/"0o"/"0b" prefixes, digits up to the first other character; no
// digits gives 0.
long ParseProfileInt(const std::string& text);

// An INI document held in memory, for building whole files at once.
class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(const std::string& text);
  static IniDocument Load(const std::string& path);  // empty when missing
  bool Save(const std::string& path) const;          // CRLF, atomic replace
  std::string Text() const;

  bool Get(const std::string& section, const std::string& key, std::string* value) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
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
    int kind = 0;       // 0 other, 1 section, 2 key, 3 name without '='
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };
  static Line Classify(const std::string& text);
  int FindSection(const std::string& section) const;  // line index or -1
  int SectionEnd(int header) const;                   // one past the last line
  int FindKey(int header, const std::string& key) const;
  std::vector<Line> lines_;
};

}  // namespace plat
