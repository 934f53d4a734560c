/*
 * Maps the command-line switches of setupaid and remover to product modes, and the modes to the
 * data that steers an installation or a removal. A switch is looked up in the product table first,
 * and the mode it gives then selects the ProductInfo and RemovalInfo rows. The uninstall entry
 * closes the circle, since its command line carries the switch by which remover finds the product
 * again.
 */
#include "setup/common/ProductTable.h"

#include "setup/common/SetupText.h"

namespace setup {

// The table is built on the first call and is constant from then on, so pointers to its rows stay
// valid while the program runs. Row order matters: LxServer and LxServerBrodin share remover mode
// 5, and a search by that mode stops at LxServer.
const std::vector<ProductInfo>& Products() {
  static const std::vector<ProductInfo> table = {
      {Product::LxServer, 'p', 1, 'p', 5, "{27968D75-AEF6-440A-8889-8A96432A1B02}", "DVR Server Program", nullptr},
      {Product::LxServerBrodin, 'n', 7, 'p', 5, "{27968D75-AEF6-440A-8889-8A96432A1B02}", "DVR Server Program",
       nullptr},
      {Product::ZnServer, 'q', 2, 's', 1, "{DFCA0758-6084-464F-89F9-153A33153A10}", "DVR Server Program", nullptr},
      {Product::Client, 'c', 3, 'c', 2, "{46776038-5A67-42DC-868D-D86F37668EDE}", "DVR Client Program",
       "\\DelClient.ini"},
      {Product::BackupViewer, 'b', 4, 'v', 3, "{4353818D-6CFB-4421-A90D-FF937F99DF30}", "DVR Backup View Program",
       "\\DelBackupViewer.ini"},
      {Product::Plox, 't', 5, 't', 6, "{5DE1A154-BB58-4B56-93FD-9982E0899B4F}", "PLOX Program", "\\DelCMS.ini"},
      {Product::Markscope, 'w', 6, 'w', 4, "{9EE454FE-94EA-4A36-AF14-65ECB7ED6EAE}", "DVR Watermark View Program",
       nullptr},
  };
  return table;
}

const ProductInfo* ProductForSetupaidMode(int mode) {
  for (const ProductInfo& p : Products())
    if (p.setupaidMode == mode) return &p;
  return nullptr;
}

const ProductInfo* ProductForRemoverMode(int mode) {
  for (const ProductInfo& p : Products())
    if (p.removerMode == mode) return &p;
  return nullptr;
}

// Modes 2, 3 and 6 have no fixed registry keys here, because ProductRemoval takes theirs from the
// description file. Null for an unknown mode.
const RemovalInfo* RemovalForRemoverMode(int mode) {
  // Must stand before the table, whose initializer builds key names from it.
  static const std::string kSoft = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
  static const std::vector<RemovalInfo> table = {
      {1,
       {"ZNShell"},
       "C:\\DVR",
       {"HKLM\\SOFTWARE\\Tarvex\\ZNNet", "HKLM\\SOFTWARE\\DVR\\DVR", kSoft + "Uninstall\\ZNNet",
        kSoft + "Uninstall\\DVR", kSoft + "App Paths\\ZNDVR.exe"},
       "",
       "",
       ""},
      {2, {"DVR Client"}, "", {}, "", "\\DVR Client.lnk", "\\DVR Client"},
      // The client's names would take another product's shortcut and menu.
      {3, {"DVR Backup Viewer"}, "", {}, "", "\\DVR Backup Viewer.lnk", "\\DVR Backup Viewer"},
      {4,
       {"WaterMark Viewer"},
       "",
       {"HKLM\\SOFTWARE\\Tarvex\\Markscope", "HKLM\\SOFTWARE\\DVR\\Markscope", kSoft + "Uninstall\\Markscope"},
       kSoft + "App Paths\\Markscope.exe",
       "\\Markscopeer.lnk",
       "\\Water Mark Viewer"},
      {5,
       {"DVR Shell", "SendEmail"},
       "C:\\LxDVR",
       {"HKLM\\SOFTWARE\\DVR\\DVR", kSoft + "Uninstall\\DVR", kSoft + "App Paths\\LXDVR.exe"},
       "",
       "",
       ""},
      {6, {"PLOX"}, "", {}, "", "\\PLOX.lnk", "\\PLOX"},
  };
  for (const RemovalInfo& r : table)
    if (r.removerMode == mode) return &r;
  return nullptr;
}

namespace {

// Looks at two characters only and minds their case: "/c" and "/c extra" both give setupaid mode
// 3, while "/C", "c" and " /c" give 0.
int ModeFromArgs(const std::string& args, bool setupaid) {
  if (args.size() < 2 || args[0] != '/') return 0;
  for (const ProductInfo& p : Products()) {
    if (setupaid && args[1] == p.setupaidSwitch) return p.setupaidMode;
    if (!setupaid && args[1] == p.removerSwitch) return p.removerMode;
  }
  return 0;
}

}  // namespace

int SetupaidModeFromArgs(const std::string& args) { return ModeFromArgs(args, true); }
int RemoverModeFromArgs(const std::string& args) { return ModeFromArgs(args, false); }

// Nothing is quoted, so an argument holding blanks can't be told from several. An empty first
// argument leaves a leading blank, which the mode lookup rejects.
std::string JoinArguments(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) out += (i ? " " : "") + args[i];
  return out;
}

// Starts at 1 to leave out the program name; a null entry counts as an empty argument.
std::string ArgumentsOf(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return JoinArguments(args);
}

std::string UninstallKey(const ProductInfo& p) { return std::string(kUninstallRoot) + "\\" + p.guid; }

UninstallEntry MakeUninstallEntry(const ProductInfo& p, const std::string& systemFolder,
                                  const std::string& displayName) {
  UninstallEntry e;
  e.displayName = CutCharacters(displayName, kMaxDisplayName);
  e.displayIcon = systemFolder + "\\remover.exe";
  // Built from the uncut icon path, so displayIcon must be set first. The client gets "<system
  // folder>\remover.exe /c".
  e.uninstallString = e.displayIcon + " /" + p.removerSwitch;
  return e;
}

}  // namespace setup
