// setupaid: completes a product's installation after the product's own setup
// has copied its files. For the server products it asks for the DVR model,
// places the capture and audio driver files and the server's configuration,
// language and logo files; for every product it writes the uninstall entry
// that starts remover and registers the video codecs in system.ini.
//
// Everything happens below the folder standing for the drives; what Linux
// cannot do (the driver library) is written to the journal.
#pragma once
#include <string>

#include "platform/DriveMap.h"
#include "platform/WinTypes.h"
#include "setup/common/SetupEnv.h"
#include "setup/common/SetupJournal.h"

class CSetupaidApp {
 public:
  explicit CSetupaidApp(setup::SetupEnv env);

  // One pass for the arguments ("/q" ...); an unknown switch changes nothing.
  // Always FALSE: no message loop follows.
  BOOL InitInstance(const std::string& args);

  void InstallVideoDriver();
  void InstallAudioDriver();
  void RegisterUninstall();
  void DeleteInstallShieldInfo(const std::string& guid);
  void SetupSystem();

  int Mode() const { return m_nMode; }
  int ServerType() const { return m_nServerType; }
  int CameraCount() const { return m_nCameraCount; }
  int Privacy() const { return m_nPrivacy; }
  const std::string& InstallFolder() const { return m_strInstallFolder; }
  const setup::SetupEnv& Env() const { return m_Env; }
  const plat::DriveMap& Drive() const { return m_Drive; }

  // Set by the model dialog.
  void SetModel(int serverType, int cameraCount);
  void SetPrivacy(int privacy) { m_nPrivacy = privacy; }

 private:
  void RunDriverLibrary(const std::string& entry);
  void CopyDriverInf(const std::string& inf);
  void CopyDriverSys(const std::string& from, const std::string& sys);
  // Replaces a file from a source; the old file stays when the source is missing.
  void ReplaceFile(const std::string& from, const std::string& to);
  void WaitOnTimer(int ms);
  std::string WinPath(const std::string& name) const;  // in the Windows folder
  std::string ServerFolder() const;

  setup::SetupEnv m_Env;
  plat::DriveMap m_Drive;
  setup::SetupJournal m_Journal;
  int m_nMode = 0;
  int m_nServerType = 0;
  int m_nCameraCount = 0;
  int m_nPrivacy = 0;
  std::string m_strInstallFolder;
};
