/*
 * Holds the fixed choices of the installer as lookups that return a usable value even for unknown
 * input, and reads the model list of an Install.ini. ReadModelChoice ties the model tables
 * together: it turns each model number in the file into a server type, or falls back to the
 * built-in list. The functions keep no state between calls apart from constant tables.
 */
#include "setup/setupaid/SetupaidTables.h"

#include <cstdio>

#include "platform/PrivateProfile.h"
#include "setup/common/SetupText.h"

namespace setup {
namespace {

struct ModelNumber {
  long number;
  int serverType;
};

// The types do not simply follow the numbers: 110 gives 9, but 111 gives 11.
constexpr ModelNumber kModelNumbers[] = {
    {101, 0}, {102, 1}, {103, 2}, {104, 3}, {105, 4}, {106, 5}, {107, 6}, {108, 7}, {109, 8}, {110, 9}, {111, 11},
};

constexpr size_t kMaxModelCount = 9;
constexpr size_t kMaxModelName = 255;

}  // namespace

const std::vector<ModelEntry>& BuiltInModels() {
  static const std::vector<ModelEntry> models = {
      {"ZN-1600", 1},      {"ZN-1600 Classic", 2}, {"ZN-800", 4},  {"ZN-800 Plus", 5},
      {"ZN-1600 Plus", 6}, {"LX-900", 0},          {"KW-1600", 9}, {"ZN-400", 11},
  };
  return models;
}

long DefaultModelNumber() { return 102; }

int ServerTypeOfModel(long modelNumber) {
  for (const ModelNumber& m : kModelNumbers)
    if (m.number == modelNumber) return m.serverType;
  return 12;
}

int CameraCountOfType(int serverType) {
  switch (serverType) {
    case 0:
      return 9;
    case 3:
    case 11:
      return 4;
    case 4:
    case 5:
      return 8;
    // Also catches -1 from an empty selection and 12 from an unknown model number.
    default:
      return 16;
  }
}

ModelChoice ReadModelChoice(const std::string& installIni) {
  ModelChoice choice;
  if (installIni.empty()) {
    choice.entries = BuiltInModels();
    return choice;
  }
  const long count = plat::ParseProfileInt(plat::ReadProfileString("Install", "ProductCount", "0", installIni));
  // A file that lists no models gets the built-in ones but still supplies its Privacy value below.
  if (count < 1) {
    choice.entries = BuiltInModels();
  } else {
    // One entry when the count is 1 or more than the file can hold.
    const size_t n = count > static_cast<long>(kMaxModelCount) ? 1 : static_cast<size_t>(count);
    // Keys count from 1 with two digits, so the third model uses "Product03" and "Product03Name".
    // A count of 9 reads nine entries, a count of 10 just one. A missing number falls back to 102
    // and so to type 1, while a missing name stays empty.
    for (size_t i = 1; i <= n; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "Product%02zu", i);
      const long number = plat::ParseProfileInt(
          plat::ReadProfileString("Install", key, std::to_string(DefaultModelNumber()), installIni));
      ModelEntry e;
      e.name = ReadIniText(installIni, "Install", std::string(key) + "Name", "", kMaxModelName);
      e.serverType = ServerTypeOfModel(number);
      choice.entries.push_back(e);
    }
  }
  choice.privacy =
      static_cast<int>(plat::ParseProfileInt(plat::ReadProfileString("General", "Privacy", "0", installIni)));
  return choice;
}

std::string LanguageFolderOf(const std::string& localeId) {
  struct Row {
    // Unused places are null pointers, which the loop must skip before comparing. The comparison
    // is exact, so the ids need lower-case letters: "0C0C" would end up as English_US.
    const char* ids[6];
    const char* folder;
  };
  static const Row kRows[] = {
      {{"0412"}, "Korean"},
      {{"0804"}, "Chinese_S"},
      {{"0c04", "1404", "1004", "0404"}, "English_US"},
      {{"0411"}, "Japanese"},
      {{"0419", "0819"}, "Russian"},
      {{"040c", "080c", "0c0c", "100c", "140c", "180c"}, "french"},
      {{"0816", "0416"}, "Portugal"},
  };
  for (const Row& r : kRows)
    for (const char* id : r.ids)
      if (id && localeId == id) return r.folder;
  return "English_US";
}

// An empty .sys name makes the installer skip that copy, but .inf names are copied without such a
// test. Each mode that installs drivers therefore needs both .inf names here.
DriverFiles DriverFilesOf(int mode) {
  switch (mode) {
    case 1:
      return {"LXDVRWV.inf", "", "LXDVRWA.inf", ""};
    case 2:
      return {"ZNVideo.inf", "ZNVideo.sys", "ZNAudio.inf", "ZNAudio.sys"};
    case 7:
      return {"BRODIN.inf", "BRODIN.sys", "ZNAudio.inf", ""};
    default:
      return {};
  }
}

}  // namespace setup
