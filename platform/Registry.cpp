/*
 * Maps registry-style keys and typed values onto an INI document with one section per full key
 * path, so the key tree exists only in the section names. Every operation on keys or values takes
 * the lock and loads the document afresh; a change lasts only once that copy is saved. Key
 * arguments pass through NormKey before they meet section names, and strings through Escape when
 * written and Unescape when read.
 */
#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <strings.h>

#include "platform/PrivateProfile.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// Recursive because CreateKey calls KeyExists with the lock held. Holding it from load to save
// keeps this process's threads from losing each other's changes.
std::recursive_mutex g_mu;

// Case stays as given, since later comparisons ignore it; "HKLM/Soft/" becomes "HKLM\Soft".
std::string NormKey(const std::string& key) {
  std::string k = key;
  for (char& c : k)
    if (c == '/') c = '\\';
  while (!k.empty() && k.back() == '\\') k.pop_back();
  return k;
}

// The backslash test keeps "A\BC" from counting as below "A\B"; the size test demands at least one
// character after the separator.
bool IsBelow(const std::string& child, const std::string& parent) {
  return child.size() > parent.size() + 1 && strncasecmp(child.c_str(), parent.c_str(), parent.size()) == 0 &&
         child[parent.size()] == '\\';
}

// Encodes what the INI form could trim, unquote or take as a line end, and '%' itself so that
// Unescape can tell escapes from text: "a b" becomes "a%20b". Bytes from 0x80 up pass unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == '%' || c == '"' || c == '\'' || c == ';' || c == 0x7F) {
      char buf[4];
      std::snprintf(buf, sizeof(buf), "%%%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // An escape needs two characters after the '%'; a '%' nearer the end is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

IniDocument LoadStore() { return IniDocument::Load(Registry::StorePath()); }

bool SaveStore(const IniDocument& doc) {
  std::string path = Registry::StorePath();
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  return doc.Save(path);
}

}  // namespace

std::string Registry::StorePath() {
  const char* env = std::getenv("DVR_REGISTRY_FILE");
  if (env && *env) return env;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : ".") + "/.config";
  }
  return base + "/dvrclient/registry.ini";
}

bool Registry::KeyExists(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  IniDocument doc = LoadStore();
  std::string k = NormKey(key);
  // A key also exists when only deeper ones are stored: a section "A\B\C" makes "A\B" exist.
  for (const std::string& s : doc.SectionNames())
    if (strcasecmp(s.c_str(), k.c_str()) == 0 || IsBelow(s, k)) return true;
  return false;
}

bool Registry::ReadDword(const std::string& key, const std::string& name, DWORD* value) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  std::string raw;
  if (!LoadStore().Get(NormKey(key), name, &raw)) return false;
  // Six characters of prefix and eight hex digits make 14, so 10 is held as "dword:0000000A".
  // Another type or length fails and leaves *value alone.
  if (raw.rfind("dword:", 0) != 0 || raw.size() != 14) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(raw.c_str() + 6, &end, 16);
  if (!end || *end) return false;
  if (value) *value = static_cast<DWORD>(v);
  return true;
}

bool Registry::ReadString(const std::string& key, const std::string& name, std::string* value) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  std::string raw;
  if (!LoadStore().Get(NormKey(key), name, &raw)) return false;
  if (raw.rfind("sz:", 0) != 0) return false;
  if (value) *value = Unescape(raw.substr(3));
  return true;
}

bool Registry::WriteDword(const std::string& key, const std::string& name, DWORD value) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  IniDocument doc = LoadStore();
  char buf[16];
  std::snprintf(buf, sizeof(buf), "dword:%08X", value);
  doc.Set(NormKey(key), name, buf);
  return SaveStore(doc);
}

bool Registry::WriteString(const std::string& key, const std::string& name, const std::string& value) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  IniDocument doc = LoadStore();
  // The prefix is written even for empty text, so an empty string still reads back as a string.
  doc.Set(NormKey(key), name, "sz:" + Escape(value));
  return SaveStore(doc);
}

bool Registry::CreateKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  if (KeyExists(key)) return true;
  IniDocument doc = LoadStore();
  doc.EnsureSection(NormKey(key));
  return SaveStore(doc);
}

bool Registry::DeleteValue(const std::string& key, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  IniDocument doc = LoadStore();
  if (!doc.RemoveKey(NormKey(key), name)) return false;
  return SaveStore(doc);
}

bool Registry::DeleteKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  IniDocument doc = LoadStore();
  std::string k = NormKey(key);
  bool any = false;
  // SectionNames returns its own list, so sections can be removed while looping; one save
  // afterwards covers them all.
  for (const std::string& s : doc.SectionNames()) {
    if (strcasecmp(s.c_str(), k.c_str()) == 0 || IsBelow(s, k)) {
      doc.RemoveSection(s);
      any = true;
    }
  }
  return any && SaveStore(doc);
}

std::vector<std::string> Registry::SubKeys(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  IniDocument doc = LoadStore();
  std::string k = NormKey(key);
  std::vector<std::string> out;
  for (const std::string& s : doc.SectionNames()) {
    if (!IsBelow(s, k)) continue;
    std::string rest = s.substr(k.size() + 1);
    // For key "A", section "A\B\C" leaves "B\C" and yields "B". Several sections can share that
    // part, so repeats are dropped without regard to case.
    std::string first = rest.substr(0, rest.find('\\'));
    bool seen = false;
    for (const std::string& o : out) seen = seen || strcasecmp(o.c_str(), first.c_str()) == 0;
    if (!seen) out.push_back(first);
  }
  return out;
}

std::vector<std::string> Registry::ValueNames(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  std::vector<std::string> out;
  for (auto& e : LoadStore().Entries(NormKey(key))) out.push_back(e.first);
  return out;
}

}  // namespace plat
