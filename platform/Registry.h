// A file-backed stand-in for the system registry.
//
// The store is one INI-form file: a section per key path ("HKLM\SOFTWARE\..."),
// a line per value, typed "dword:XXXXXXXX" or "sz:<escaped text>". Its path is
// DVR_REGISTRY_FILE when set, else registry.ini in the user's configuration
// folder. A read never creates a key; every write rewrites the file atomically.
#pragma once
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

class Registry {
 public:
  static std::string StorePath();

  static bool KeyExists(const std::string& key);
  static bool ReadDword(const std::string& key, const std::string& name, DWORD* value);
  static bool ReadString(const std::string& key, const std::string& name, std::string* value);
  static bool WriteDword(const std::string& key, const std::string& name, DWORD value);
  static bool WriteString(const std::string& key, const std::string& name, const std::string& value);
  static bool CreateKey(const std::string& key);
  static bool DeleteValue(const std::string& key, const std::string& name);
  // Deletes the key and every key below it.
  static bool DeleteKey(const std::string& key);
  // Names of the keys directly below key.
  static std::vector<std::string> SubKeys(const std::string& key);
  static std::vector<std::string> ValueNames(const std::string& key);
};

}  // namespace plat
