// Tables of setupaid: the DVR models it offers, the camera count of a server
// model type, the language folder of a locale, and the driver files of each
// server product. docs/setup.md lists the models.
#pragma once
#include <string>
#include <vector>

namespace setup {

struct ModelEntry {
  std::string name;
  int serverType = 0;
};

// The eight models offered when Install.ini lists none.
const std::vector<ModelEntry>& BuiltInModels();
// The model number of the first built-in model: the default of ProductNN.
long DefaultModelNumber();
// The server model type of a model number; 12 for a number not in the table.
int ServerTypeOfModel(long modelNumber);
// 9 for type 0; 4 for types 3 and 11; 8 for types 4 and 5; else 16.
int CameraCountOfType(int serverType);

struct ModelChoice {
  std::vector<ModelEntry> entries;
  int privacy = 0;
};
// The models of an Install.ini (a local path) and its [General] Privacy; the
// built-in models and Privacy 0 when the file is missing.
ModelChoice ReadModelChoice(const std::string& installIni);

// The folder below "lang" whose znlang.ini suits a language id ("0412"
// Korean, "100c" french, anything unlisted English_US).
std::string LanguageFolderOf(const std::string& localeId);

struct DriverFiles {
  std::string videoInf;
  std::string videoSys;  // empty: none
  std::string audioInf;
  std::string audioSys;  // empty: none copied
};
// Modes 1 (LX server), 2 (ZN server) and 7 (LX server with the BRODIN
// capture driver).
DriverFiles DriverFilesOf(int mode);

}  // namespace setup
