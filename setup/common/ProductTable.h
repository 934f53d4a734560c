// The products of the product line that setupaid installs and remover takes
// away, and the uninstall entry both agree on.
//
// Each program numbers the products its own way: setupaid /p 1, /q 2, /c 3,
// /b 4, /t 5, /w 6, /n 7; remover /s 1, /c 2, /v 3, /w 4, /p 5, /t 6.
#pragma once
#include <string>
#include <vector>

namespace setup {

enum class Product { LxServer, LxServerBrodin, ZnServer, Client, BackupViewer, Plox, Markscope };

struct ProductInfo {
  Product product;
  char setupaidSwitch;
  int setupaidMode;
  char removerSwitch;
  int removerMode;
  const char* guid;
  // The DisplayName setupaid writes: fixed, or the default of DispAppName when
  // descriptionFile is set.
  const char* displayName;
  // "\DelClient.ini" and the like in the Windows folder, or nullptr.
  const char* descriptionFile;
};

// What remover takes away besides the uninstall entry.
struct RemovalInfo {
  int removerMode;
  std::vector<std::string> windowTitles;  // closed in this order
  std::string programFolder;              // fixed folder of the servers, else empty
  std::vector<std::string> registryKeys;  // fixed keys, "HKLM\..."
  std::string appPathsKey;                // fixed App Paths key (Markscope), else from DelRegApp
  std::string defaultShortcut;            // with its leading backslash
  std::string defaultMenuFolder;
};

const std::vector<ProductInfo>& Products();
const ProductInfo* ProductForSetupaidMode(int mode);
// Of the products sharing a remover switch, the first (the LX server for /p).
const ProductInfo* ProductForRemoverMode(int mode);
const RemovalInfo* RemovalForRemoverMode(int mode);

// The mode from the first two characters of the arguments ("/" and the
// letter); 0 for anything else.
int SetupaidModeFromArgs(const std::string& args);
int RemoverModeFromArgs(const std::string& args);
// The one line each program prints on standard error for an unknown switch.
constexpr const char* kSetupaidUsage = "usage: setupaid /p | /q | /c | /b | /t | /w | /n";
constexpr const char* kRemoverUsage = "usage: remover /p | /s | /c | /v | /t | /w";
// The exit code of a run with an unknown switch (nothing changed).
constexpr int kUsageExitCode = 2;

// The arguments after the program name joined by blanks, as Windows passes
// the command line.
std::string JoinArguments(const std::vector<std::string>& args);
// The same of main()'s arguments, as the program was started (Qt has not yet
// taken its own options out).
std::string ArgumentsOf(int argc, const char* const* argv);

constexpr const char* kUninstallRoot = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kAppPathsRoot = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr const char* kDvrSoftwareRoot = "HKLM\\SOFTWARE\\DVR";
// At most this many characters in an uninstall value that is cut.
constexpr size_t kMaxDisplayName = 79;

std::string UninstallKey(const ProductInfo& p);

struct UninstallEntry {
  std::string displayName;
  std::string displayIcon;
  std::string uninstallString;
};
// The three values of a product's entry; DisplayName is cut to 79 characters,
// the other two are never cut.
UninstallEntry MakeUninstallEntry(const ProductInfo& p, const std::string& systemFolder,
                                  const std::string& displayName);

}  // namespace setup
