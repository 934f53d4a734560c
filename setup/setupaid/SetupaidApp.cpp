/*
 * Carries out one installation pass whose steps depend on the mode found in the arguments.
 * InitInstance fixes the install folder, asks for the model in modes 2 and 7, installs video and
 * then audio driver files in modes 1, 2 and 7, and finally writes the uninstall entry and the
 * system settings for every known mode. The model answer is kept in members, because the driver
 * steps and SetupSystem both use it later. Paths are written in Windows form and go through
 * m_Drive to reach the real folder.
 */
#include "setup/setupaid/SetupaidApp.h"

#include <QEventLoop>
#include <QTimer>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "protocol/ZnConfigKeys.h"
#include "setup/common/ProductTable.h"
#include "setup/common/SetupText.h"
#include "setup/setupaid/ModelDlg.h"
#include "setup/setupaid/SetupaidTables.h"

namespace {

constexpr size_t kMaxFolder = 255;
constexpr size_t kMaxDescriptionValue = 499;
constexpr int kInfAttempts = 3;

// Whole seconds are shortened: 2000 gives "2 s", while 1500 stays "1500 ms".
std::string WaitText(int ms) { return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms"; }

}  // namespace

CSetupaidApp::CSetupaidApp(setup::SetupEnv env)
    : m_Env(std::move(env)), m_Drive(m_Env.root), m_Journal(m_Env.root, "setupaid") {}

BOOL CSetupaidApp::InitInstance(const std::string& args) {
  m_nMode = setup::SetupaidModeFromArgs(args);
  if (m_nMode == 0) return FALSE;
  m_Journal = setup::SetupJournal(m_Env.root, "setupaid " + args.substr(0, 2));

  m_strInstallFolder = setup::CutCharacters(plat::CurrentFolder(), kMaxFolder);
  // Modes 1, 2 and 7 work from a fixed folder; the others keep the current folder, cut to 255
  // characters.
  if (m_nMode == 2) m_strInstallFolder = "C:\\DVR";
  if (m_nMode == 1 || m_nMode == 7) m_strInstallFolder = "C:\\LXDVR";

  if (m_nMode == 2 || m_nMode == 7) {
    // The dialog has to come before the drivers, since the chosen server type decides which folder
    // the .sys files come from. Mode 1 has no dialog and keeps server type 0.
    CModelDlg dlg(*this);
    if (dlg.exec() != QDialog::Accepted) return FALSE;
  }
  // Later paths add their own backslash, so "D:\Setup\" becomes "D:\Setup".
  if (!m_strInstallFolder.empty() && m_strInstallFolder.back() == '\\') m_strInstallFolder.pop_back();

  if (m_nMode == 1 || m_nMode == 2 || m_nMode == 7) {
    InstallVideoDriver();
    // Nothing is shown meanwhile: say what the pause is for.
    m_Journal.Note("waiting " + WaitText(m_Env.driverWaitMs) +
                   " before the audio driver (the time the driver library takes for the video driver)");
    WaitOnTimer(m_Env.driverWaitMs);
    InstallAudioDriver();
  }
  RegisterUninstall();
  SetupSystem();
  return FALSE;
}

void CSetupaidApp::SetModel(int serverType, int cameraCount) {
  m_nServerType = serverType;
  m_nCameraCount = cameraCount;
}

std::string CSetupaidApp::WinPath(const std::string& name) const {
  return plat::DriveMap::WindowsFolder() + "\\" + name;
}

std::string CSetupaidApp::ServerFolder() const { return m_nMode == 2 ? "C:\\DVR" : "C:\\LXDVR"; }

// Runs nothing: on NT the call that would be due is noted in the journal, on other systems there
// is not even a note.
void CSetupaidApp::RunDriverLibrary(const std::string& entry) {
  if (!m_Env.IsNt()) return;
  m_Journal.Note("not run: rundll32 " + plat::DriveMap::SystemFolder() + "\\Riglet.dll," + entry);
}

void CSetupaidApp::CopyDriverInf(const std::string& inf) {
  const std::string to = WinPath("inf\\" + inf);
  const std::string from = m_strInstallFolder + "\\" + inf;
  for (int attempt = 0; attempt < kInfAttempts; ++attempt) {
    // A read-only target could refuse the copy, so its attributes are reset before each of up to
    // three attempts, and once more after the last one in case the copy brought attributes along.
    m_Drive.SetNormalAttributes(to);
    if (m_Drive.CopyFile(from, to)) break;
  }
  m_Drive.SetNormalAttributes(to);
}

// The folder must end in a backslash, because the file name is appended directly.
void CSetupaidApp::CopyDriverSys(const std::string& fromFolder, const std::string& sys) {
  ReplaceFile(fromFolder + sys, WinPath("System32\\Drivers\\" + sys));
}

void CSetupaidApp::ReplaceFile(const std::string& from, const std::string& to) {
  m_Drive.SetNormalAttributes(to);
  m_Drive.CopyFile(from, to);
  m_Drive.SetNormalAttributes(to);
}

void CSetupaidApp::InstallVideoDriver() {
  const setup::DriverFiles files = setup::DriverFilesOf(m_nMode);
  RunDriverLibrary("dUninstall");
  CopyDriverInf(files.videoInf);
  if (!files.videoSys.empty()) {
    // The video list includes type 0 and the audio list does not. In mode 2 a type 0 server
    // therefore gets Device2\ZNVideo.sys but Device\ZNAudio.sys.
    const bool device2 = m_nServerType == 0 || m_nServerType == 2 || m_nServerType == 6;
    CopyDriverSys(m_strInstallFolder + (device2 ? "\\Device2\\" : "\\Device\\"), files.videoSys);
  }
  RunDriverLibrary("dInstall");
}

void CSetupaidApp::InstallAudioDriver() {
  const setup::DriverFiles files = setup::DriverFilesOf(m_nMode);
  RunDriverLibrary("dUninstallMirel");
  CopyDriverInf(files.audioInf);
  if (!files.audioSys.empty()) {
    const bool device2 = m_nServerType == 2 || m_nServerType == 6;
    CopyDriverSys(m_strInstallFolder + (device2 ? "\\Device2\\" : "\\Device\\"), files.audioSys);
  }
  RunDriverLibrary("dInstallMirel");
}

// Clears the InstallShield leftovers of the product first, then writes the entry. The display name
// from the description file wins, with the product table's name as the default.
void CSetupaidApp::RegisterUninstall() {
  const setup::ProductInfo* product = setup::ProductForSetupaidMode(m_nMode);
  if (!product) return;
  DeleteInstallShieldInfo(product->guid);
  const std::string key = setup::UninstallKey(*product);
  plat::Registry::CreateKey(key);

  std::string name = product->displayName;
  if (product->descriptionFile) {
    const std::string file = m_Drive.Local(plat::DriveMap::WindowsFolder() + product->descriptionFile);
    name = setup::ReadIniText(file, "Install", "DispAppName", product->displayName, kMaxDescriptionValue);
    if (!m_Env.IsNt()) {
      const std::string systemIni = m_Drive.Local("C:\\WINDOWS\\SYSTEM.INI");
      if (!systemIni.empty()) plat::WriteProfileString("drivers32", "VIDC.MJPG", "Pvmjpg21.dll", systemIni);
    }
  }
  const setup::UninstallEntry entry = setup::MakeUninstallEntry(*product, plat::DriveMap::SystemFolder(), name);
  plat::Registry::WriteString(key, "DisplayName", entry.displayName);
  plat::Registry::WriteString(key, "DisplayIcon", entry.displayIcon);
  plat::Registry::WriteString(key, "UnInstallString", entry.uninstallString);
}

void CSetupaidApp::DeleteInstallShieldInfo(const std::string& guid) {
  const std::string windows = plat::DriveMap::WindowsFolder();
  // The drive letter is taken from the Windows folder: "C:\WINDOWS" leads to "C:\Program Files".
  const std::string folder = windows.substr(0, 1) + ":\\Program Files\\InstallShield Installation Information\\" + guid;
  if (!m_Drive.IsFolder(folder)) return;
  // Files only: sub-folders stay, and with them the folder. An entry's name
  // is never read as a path.
  for (const std::string& name : m_Drive.List(folder)) {
    if (!setup::IsPlainName(name)) {
      m_Journal.Note("not deleted: \"" + name + "\" in " + folder + " (a name holding a path separator)");
      continue;
    }
    const std::string path = folder + "\\" + name;
    m_Drive.SetNormalAttributes(path);
    m_Drive.DeleteFile(path);
  }
  m_Drive.RemoveFolder(folder);
}

// The codec lines are for every mode and the shell line for modes 1, 2 and 7; the files and
// settings further down are for mode 2 alone.
void CSetupaidApp::SetupSystem() {
  const std::string systemIni = m_Drive.Local(WinPath("system.ini"));
  if (!systemIni.empty()) {
    plat::WriteProfileString("drivers32", "vidc.mjpg", "pvmjpg21.dll", systemIni);
    plat::WriteProfileString("drivers32", "vidc.mp42", "Quvid4.dll", systemIni);
    // Only the server products replace the shell.
    if (m_nMode == 1 || m_nMode == 7) plat::WriteProfileString("boot", "shell", "c:\\lxdvr\\lxshell.exe", systemIni);
    if (m_nMode == 2) plat::WriteProfileString("boot", "shell", "c:\\dvr\\znshell.exe", systemIni);
  }
  if (m_nMode != 2) return;

  const std::string server = ServerFolder();
  ReplaceFile(server + "\\Logo.bmp", "C:\\Logo.bmp");
  ReplaceFile(server + "\\QuadLogo.bmp", "C:\\QuadLogo.bmp");
  ReplaceFile(server + "\\ZNNetWall.bmp", WinPath("ZNNetWall.bmp"));
  // Locale "0411", for example, selects lang\Japanese\znlang.ini below the server folder.
  ReplaceFile(server + "\\lang\\" + setup::LanguageFolderOf(m_Env.LocaleId()) + "\\znlang.ini", WinPath("znlang.ini"));

  const std::string conf = m_Drive.Local(WinPath("zndvrconf.ini"));
  // Without a path for the configuration file the server settings are skipped; the files above
  // have already been replaced by then.
  if (conf.empty()) return;
  // Type and camera count come from the dialog as a pair: "ZN-800" from the built-in list writes 4
  // and 8.
  plat::WriteProfileInt(zn::key::kGeneral, zn::key::kDvrType, m_nServerType, conf);
  plat::WriteProfileInt(zn::key::kGeneral, zn::key::kCamNum, m_nCameraCount, conf);
  plat::WriteProfileInt(zn::key::kGeneral, zn::key::kCamType, 1, conf);
  plat::WriteProfileInt(zn::key::kGeneral, zn::key::kPrivacy, m_nPrivacy, conf);
}

void CSetupaidApp::WaitOnTimer(int ms) {
  if (ms <= 0) return;
  // A local event loop lets Qt go on handling events during the pause, which a plain sleep would
  // not; zero or a negative time returns at once.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
