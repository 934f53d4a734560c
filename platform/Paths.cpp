/*
 * Works out the program's folders and handles file names in either separator style. The folders
 * build on one another: ProgramFolder gives the base, WindowsFolder lies below it and SystemFolder
 * below that, unless the environment names another place. The path helpers turn backslashes into
 * slashes before they take a path apart.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {
namespace {
std::mutex g_mu;
std::string g_programFolder;

std::string EnvOr(const char* name, const std::string& fallback) {
  // A variable set to an empty text counts as unset.
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}
}  // namespace

std::string ProgramFolder() {
  {
    // The folder from SetProgramFolder wins, then DVR_PROGRAM_DIR, then Qt's answer, then the link
    // to the running executable, and last the current folder.
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_programFolder.empty()) return g_programFolder;
  }
  const char* env = std::getenv("DVR_PROGRAM_DIR");
  if (env && *env) return env;
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? CurrentFolder() : exe.parent_path().string();
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_programFolder = folder;
}

std::string WindowsFolder() { return EnvOr("DVR_WINDOWS_DIR", JoinPath(ProgramFolder(), "windows")); }

// The default builds on WindowsFolder, so DVR_WINDOWS_DIR moves this folder too unless
// DVR_SYSTEM_DIR is set.
std::string SystemFolder() { return EnvOr("DVR_SYSTEM_DIR", JoinPath(WindowsFolder(), "system32")); }

std::string CurrentFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string(".") : p.string();
}

std::string NormalizeSeparators(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  std::string n = NormalizeSeparators(name);
  if (folder.empty()) return n;
  std::string f = NormalizeSeparators(folder);
  // One trailing slash is dropped to avoid a double one: "a\b\" and "c" give "a/b/c", and the root
  // "/" gives "/c".
  if (f.back() == '/') f.pop_back();
  return f + "/" + n;
}

std::string ResolveCaseInsensitive(const std::string& path) {
  std::string p = NormalizeSeparators(path);
  std::error_code ec;
  // An exact match wins, and only without one is the folder searched. The case of the folder part
  // must already be right; of several matching names the first one listed is taken.
  if (fs::exists(p, ec)) return p;
  fs::path fp(p);
  fs::path dir = fp.has_parent_path() ? fp.parent_path() : fs::path(".");
  std::string leaf = fp.filename().string();
  if (leaf.empty()) return p;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() == leaf.size() && strcasecmp(name.c_str(), leaf.c_str()) == 0)
      return fp.has_parent_path() ? (dir / name).string() : name;
  }
  return p;
}

std::string BaseNameWithoutExtension(const std::string& path) {
  std::string p = NormalizeSeparators(path);
  size_t slash = p.find_last_of('/');
  std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
  // Only the last dot starts the extension: "a.tar.gz" gives "a.tar".
  size_t dot = leaf.find_last_of('.');
  return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}

std::string SanitizeFileName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) {
    // Bytes from 0x80 up are kept, so UTF-8 names survive.
    bool bad = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
               c == '<' || c == '>' || c == '|';
    out.push_back(bad ? '_' : static_cast<char>(c));
  }
  // No ".." may survive anywhere in the name.
  for (size_t pos = out.find(".."); pos != std::string::npos; pos = out.find("..", pos)) out[pos + 1] = '_';
  if (out.empty()) out = "_";
  return out;
}

}  // namespace plat
