// Folders the program works with, and file-name helpers.
//
// Program folder: where the executable lies (rsc/ and language files beside it).
// "Windows folder" and "system folder": settings with defaults below the
// program folder, overridable by DVR_WINDOWS_DIR and DVR_SYSTEM_DIR.
#pragma once
#include <string>

namespace plat {

std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);  // tests and start-up
std::string WindowsFolder();
std::string SystemFolder();
std::string CurrentFolder();

// Joins a folder and a name the way the program's "%s\%s" did.
std::string JoinPath(const std::string& folder, const std::string& name);

// Converts backslashes to slashes.
std::string NormalizeSeparators(const std::string& path);

// Looks for an existing file whose last path component matches without regard
// to case; returns that path, or the given path when none exists.
std::string ResolveCaseInsensitive(const std::string& path);

// The file name of a path without folder and extension ("a/b/DVR Client.exe"
// gives "DVR Client").
std::string BaseNameWithoutExtension(const std::string& path);

// Makes a string safe as one file-name component: '/', '\\', control
// characters and the characters reserved on common file systems become '_',
// and ".." never remains.
std::string SanitizeFileName(const std::string& name);

}  // namespace plat
