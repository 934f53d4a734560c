/*
 * Carries out the steps that take one product off the machine, chosen by the remover mode.
 * RemoveRegistry must run before RemoveProgramFiles: it reads the program, desktop and menu
 * folders into members before it deletes the key that names the program folder, and the file step
 * works from those members. Servers need none of them, as their folder is fixed in the removal
 * table. Folder trees pass through DeleteTree and shortcuts through Inside, and both ask Refusal
 * before anything is deleted.
 */
#include "setup/remover/ProductRemoval.h"

#include <cstdio>

#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "setup/common/SetupText.h"

namespace setup {
namespace {

const char* const kWinlogon = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const char* const kShellFoldersNt = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kShellFolders9x =
    "HKU\\.DEFAULT\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The Windows-folder files of the two servers; other modes get an empty list, which makes
// RemoveSystemFiles do nothing.
std::vector<std::string> SystemFilesOf(int mode) {
  std::vector<std::string> files;
  char name[32];
  if (mode == 1) {
    files = {"zndvrconf.ini", "znshell.ini", "znlang.ini"};
    for (int c = 0; c < 16; ++c) {
      // The precision pads to two digits, giving zncam00.ini to zncam15.ini.
      std::snprintf(name, sizeof name, "zncam%.2d.ini", c);
      files.push_back(name);
    }
    files.insert(files.end(), {"gamvelt.oiz", "gamvelt20.oiz", "DVRPtzStatus.ini"});
  } else if (mode == 5) {
    files = {"DVRConfig.ini"};
    for (int c = 0; c < 16; ++c) {
      std::snprintf(name, sizeof name, "DVRCam%.2d.ini", c);
      files.push_back(name);
    }
    files.push_back("tavrosumle.pqd");
  }
  return files;
}

// A description value naming a shortcut or a menu folder: one name, with
// or without its leading backslash; empty when it is no plain name.
std::string EntryName(const std::string& value) {
  // Just one backslash is dropped: "\DVR Client.lnk" becomes "DVR Client.lnk", but a second one
  // would stay and make the name fail the check.
  const std::string name = !value.empty() && value[0] == '\\' ? value.substr(1) : value;
  return IsPlainName(name) ? name : std::string();
}

}  // namespace

RemoverTexts RemoverTextsOf(int mode, const std::string& dispAppName) {
  RemoverTexts t;
  if (mode == 1 || mode == 5) {
    t.caption = "DVR Uninstall";
    t.lines[0] = "1. DVR Program Shutdown";
    t.lines[1] = "2. Remove DVR System File";
    t.lines[2] = "3. Remove DVR Registry Data";
    t.lines[3] = "4. Remove DVR Program";
    t.firstTimer = 1;
    t.doneText = "DVR Program Uninstalled!!";
    t.doneCaption = "DVR Uninstall";
    return t;
  }
  t.firstTimer = 11;
  // Line texts without a product name, and the final message.
  std::string product, doneText, doneCaption;
  switch (mode) {
    case 2:
      t.caption = "DVR Client Uninstall";
      product = "DVR Client";
      doneText = "DVR Client Program Uninstalled!!";
      doneCaption = "DVR Client Uninstall";
      break;
    case 3:
      t.caption = "DVR Backup Viewer Uninstall";
      product = "Backup Viewer";
      doneText = "DVR Backup Viewer Program Uninstalled!!";
      doneCaption = "DVR Backup Viewer Uninstall";
      break;
    case 4:
      t.caption = "DVR Watermark Viewer Uninstall";
      product = "Watermark Viewer";
      doneText = "DVR Watermark Viewer Program Uninstalled!!";
      doneCaption = "DVR Watermark Viewer Uninstall";
      break;
    case 6:
      t.caption = "PLOX Uninstall";
      product = "PLOX";
      doneText = "PLOX Program Uninstalled!!";
      doneCaption = "PLOX Uninstall";
      break;
    default:
      // A fresh object, because t already has its timer set; an unknown mode gets empty texts and
      // timer 0.
      return RemoverTexts();
  }
  // Mode 4 has no description file, so its built-in name stays whatever is passed.
  if (mode != 4 && !dispAppName.empty()) {
    t.caption = dispAppName + " Uninstall";
    product = dispAppName;
    doneText = dispAppName + " Program Uninstalled!!";
    doneCaption = "Uninstall";
  }
  t.lines[0] = "1. " + product + " Program Shutdown";
  t.lines[2] = "2. Remove " + product + " Registry Data";
  t.lines[4] = "3. Remove " + product + " Program";
  t.doneText = doneText;
  t.doneCaption = doneCaption;
  return t;
}

// Both lookups give null for an unknown mode, which the registry and program steps test before
// they start. The pointers refer to static tables and are not owned.
ProductRemoval::ProductRemoval(const SetupEnv& env, int mode, RemovalDescription description, SetupJournal journal)
    : m_Drive(env.root),
      m_Env(env),
      m_nMode(mode),
      m_Desc(std::move(description)),
      m_Journal(std::move(journal)),
      m_pProduct(ProductForRemoverMode(mode)),
      m_pRemoval(RemovalForRemoverMode(mode)) {}

std::vector<std::string> ProductRemoval::WindowTitles() const {
  return m_pRemoval ? m_pRemoval->windowTitles : std::vector<std::string>();
}

std::string ProductRemoval::ShellWindowTitle() const {
  return m_nMode == 1 ? "ZNShell" : m_nMode == 5 ? "DVR Shell" : "";
}

std::string ProductRemoval::WinPath(const std::string& name) const {
  return plat::DriveMap::WindowsFolder() + "\\" + name;
}

void ProductRemoval::RemoveSystemFiles() {
  for (const std::string& name : SystemFilesOf(m_nMode)) {
    // Attributes are reset first because Windows refuses to delete a read-only file.
    m_Drive.SetNormalAttributes(WinPath(name));
    m_Drive.DeleteFile(WinPath(name));
  }
}

std::string ProductRemoval::SubKey(const std::string& root, const std::string& name, const char* what) const {
  // An empty name ends here without a note: it means that there is no such key, and joining it
  // would yield the root with a trailing backslash.
  if (name.empty()) return "";
  if (!IsPlainName(name)) {
    m_Journal.Note(std::string("not deleted: key ") + root + "\\" + name + " (" + what + " is no key name)");
    return "";
  }
  return root + "\\" + name;
}

// Servers take the short way: fixed keys, uninstall entry, then the shell. For the others the App
// Paths key comes from the table in mode 4 and from DelRegApp otherwise. If that value is empty or
// refused, no program folder is found and RemoveProgramFiles leaves the folder in place.
void ProductRemoval::RemoveRegistry() {
  if (!m_pProduct || !m_pRemoval) return;
  for (const std::string& key : m_pRemoval->registryKeys) plat::Registry::DeleteKey(key);
  if (IsServer()) {
    plat::Registry::DeleteKey(UninstallKey(*m_pProduct));
    RestoreShell();
    return;
  }
  std::string appKey = m_pRemoval->appPathsKey;
  if (m_nMode != 4) {
    const std::string soft = SubKey(kDvrSoftwareRoot, m_Desc.delRegSoft, "DelRegSoft");
    if (!soft.empty()) plat::Registry::DeleteKey(soft);
    appKey = SubKey(kAppPathsRoot, m_Desc.delRegApp, "DelRegApp");
  }
  plat::Registry::DeleteKey(UninstallKey(*m_pProduct));
  // Must come before the key is deleted below, since its Path value is the source of the program
  // folder.
  ReadProgramFolder(appKey);
  ReadShellFolders();
  if (!appKey.empty()) plat::Registry::DeleteKey(appKey);
}

void ProductRemoval::ReadProgramFolder(const std::string& appPathsKey) {
  // Cleared first, so that each early return leaves an empty folder, which DeleteTree ignores.
  m_strProgramFolder.clear();
  std::string path;
  if (appPathsKey.empty() || !plat::Registry::ReadString(appPathsKey, "Path", &path)) return;
  // A shortened path could name a parent folder: a value too long is not used.
  if (CountCharacters(path) > kMaxProgramFolder) {
    m_Journal.Note("not used: program folder longer than 255 characters in " + appPathsKey);
    return;
  }
  m_strProgramFolder = path;
}

void ProductRemoval::ReadShellFolders() {
  m_strDesktopFolder.clear();
  m_strProgramsFolder.clear();
  // The NT family keeps the folders shared by all users under "Common" names in HKLM; Windows
  // 95/98 is read from the default user's key.
  if (m_Env.IsNt()) {
    plat::Registry::ReadString(kShellFoldersNt, "Common Desktop", &m_strDesktopFolder);
    plat::Registry::ReadString(kShellFoldersNt, "Common Programs", &m_strProgramsFolder);
  } else {
    plat::Registry::ReadString(kShellFolders9x, "Desktop", &m_strDesktopFolder);
    plat::Registry::ReadString(kShellFolders9x, "Programs", &m_strProgramsFolder);
  }
}

// Winlogon starts the program in "shell" at logon, and GinaDLL names a replacement for the
// standard logon library. Windows 95/98 takes its shell from [boot] in system.ini instead.
void ProductRemoval::RestoreShell() {
  if (m_Env.IsNt()) {
    plat::Registry::WriteString(kWinlogon, "shell", "explorer.exe");
    plat::Registry::DeleteValue(kWinlogon, "GinaDLL");
    return;
  }
  const std::string systemIni = m_Drive.Local(WinPath("system.ini"));
  if (!systemIni.empty()) plat::WriteProfileString("boot", "shell", "explorer.exe", systemIni);
}

// Tests the normalized path, and in this order: below the drives, no drive root, no protected
// folder.
std::string ProductRemoval::Refusal(const std::string& folder) const {
  std::string norm;
  if (!plat::DriveMap::Normalize(folder, &norm) || m_Drive.Local(norm).empty()) return "outside the drives";
  if (plat::DriveMap::IsDriveRoot(norm)) return "protected: a drive root";
  const std::string windows = plat::DriveMap::WindowsFolder();
  // The first three characters of the Windows folder are its drive: "C:\Windows" gives "C:\Program
  // Files".
  const std::string kept[] = {windows, plat::DriveMap::SystemFolder(), windows.substr(0, 3) + "Program Files"};
  for (const std::string& k : kept)
    if (m_Drive.IsSameOrInside(k, norm)) return "protected: " + k;
  return "";
}

// Turns a description value into a path to delete: base "C:\Desktop" and "\PLOX.lnk" give
// "C:\Desktop\PLOX.lnk". An empty result means that the caller must skip the deletion.
std::string ProductRemoval::Inside(const std::string& base, const std::string& value) const {
  if (base.empty()) return "";
  const std::string name = EntryName(value);
  if (name.empty()) {
    m_Journal.Note("not deleted: " + base + "\\" + value + " (no plain name)");
    return "";
  }
  const std::string path = base + "\\" + name;
  const std::string why = Refusal(base);
  if (!why.empty()) {
    m_Journal.Note("not deleted: " + path + " (" + base + ": " + why + ")");
    return "";
  }
  std::string norm, normBase;
  plat::DriveMap::Normalize(path, &norm);
  plat::DriveMap::Normalize(base, &normBase);
  // The two tests together demand a path strictly below base; the second one rules out base
  // itself.
  if (!m_Drive.IsSameOrInside(norm, normBase) || m_Drive.IsSameOrInside(normBase, norm)) {
    m_Journal.Note("not deleted: " + path + " (outside " + base + ")");
    return "";
  }
  return path;
}

bool ProductRemoval::DeleteTree(const std::string& folder) {
  // No note here: an empty folder is what Inside returns after noting its own refusal, or a folder
  // that was never found.
  if (folder.empty()) return false;
  if (CountCharacters(folder) > kMaxTreePath) {
    m_Journal.Note("not deleted: " + folder + " (longer than 258 characters)");
    return false;
  }
  const std::string why = Refusal(folder);
  if (!why.empty()) {
    m_Journal.Note("not deleted: " + folder + " (" + why + ")");
    return false;
  }
  return m_Drive.DeleteTree(folder);
}

// The description was handed to the constructor, so deleting its file in this step loses nothing
// that is still needed.
void ProductRemoval::RemoveProgramFiles() {
  if (!m_pProduct || !m_pRemoval) return;
  if (IsServer()) {
    DeleteTree(m_pRemoval->programFolder);
    return;
  }
  if (m_nMode == 4) {
    const std::string shortcut = Inside(m_strDesktopFolder, m_pRemoval->defaultShortcut);
    if (!shortcut.empty()) {
      m_Drive.SetNormalAttributes(shortcut);
      m_Drive.DeleteFile(shortcut);
    }
    DeleteTree(Inside(m_strProgramsFolder, m_pRemoval->defaultMenuFolder));
    DeleteTree(m_strProgramFolder);
    return;
  }
  // Mode 6 has no language file to delete.
  const char* language = m_nMode == 2 ? "znclang.ini" : m_nMode == 3 ? "znblang.ini" : nullptr;
  if (language) {
    m_Drive.SetNormalAttributes(WinPath(language));
    m_Drive.DeleteFile(WinPath(language));
  }
  const std::string shortcut =
      Inside(m_strDesktopFolder, m_Desc.delIcon.empty() ? m_pRemoval->defaultShortcut : m_Desc.delIcon);
  if (!shortcut.empty()) m_Drive.DeleteFile(shortcut);
  DeleteTree(Inside(m_strProgramsFolder, m_Desc.delStart.empty() ? m_pRemoval->defaultMenuFolder : m_Desc.delStart));
  // Joined directly, not with WinPath, because descriptionFile brings its own leading backslash.
  if (m_pProduct->descriptionFile) m_Drive.DeleteFile(plat::DriveMap::WindowsFolder() + m_pProduct->descriptionFile);
  DeleteTree(m_strProgramFolder);
}

void ProductRemoval::RestartWindows() {
  // Only the NT family demands this privilege for a restart.
  if (m_Env.IsNt()) m_Journal.Note("not done: enable the shutdown privilege (SeShutdownPrivilege)");
  m_Journal.Note("not done: restart Windows (reboot, force if hung)");
}

}  // namespace setup
