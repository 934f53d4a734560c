// The removal of one product by remover, step by step and without windows:
// the server's files in the Windows folder, the registry keys, the program
// folder, shortcut and menu folder, the shell and the restart.
//
// Values of the description file and of the registry steer deletions, so a
// deletion happens only below the drives' folder, never of a drive root, the
// Windows or system folder, Program Files or a folder holding one of them, and
// never of a path longer than 258 characters (a cut path may name a parent).
// The key, shortcut and menu names of the description file are single names,
// never paths. Refused deletions are noted in the journal.
#pragma once
#include <string>
#include <vector>

#include "platform/DriveMap.h"
#include "setup/common/ProductTable.h"
#include "setup/common/SetupEnv.h"
#include "setup/common/SetupJournal.h"

namespace setup {

// [Install] and [Delete] of a product's description file.
struct RemovalDescription {
  std::string dispAppName;
  std::string delRegSoft;
  std::string delRegApp;
  std::string delIcon;
  std::string delStart;
};

// Captions and texts of the remover dialog by mode.
struct RemoverTexts {
  std::string caption;
  std::string lines[5];  // the step lines from top to bottom; empty: hidden
  int firstTimer = 0;
  std::string doneText;
  std::string doneCaption;
};
RemoverTexts RemoverTextsOf(int mode, const std::string& dispAppName);

class ProductRemoval {
 public:
  static constexpr size_t kMaxTreePath = 258;
  static constexpr size_t kMaxProgramFolder = 255;

  ProductRemoval(const SetupEnv& env, int mode, RemovalDescription description, SetupJournal journal);

  int Mode() const { return m_nMode; }
  bool IsServer() const { return m_nMode == 1 || m_nMode == 5; }
  // Titles of the windows to close first.
  std::vector<std::string> WindowTitles() const;
  // The server's shell window closed again before its folder goes.
  std::string ShellWindowTitle() const;

  void RemoveSystemFiles();
  // Also finds the program folder and the shell folders.
  void RemoveRegistry();
  // The deletions of the program step, once the windows are closed.
  void RemoveProgramFiles();
  // What a restart after removing a server would do, in the journal.
  void RestartWindows();

  // A folder with its contents; false when refused or nothing was there.
  bool DeleteTree(const std::string& folder);

  const std::string& ProgramFolder() const { return m_strProgramFolder; }
  const std::string& DesktopFolder() const { return m_strDesktopFolder; }
  const std::string& ProgramsFolder() const { return m_strProgramsFolder; }
  const plat::DriveMap& Drive() const { return m_Drive; }

 private:
  void RestoreShell();
  void ReadShellFolders();
  void ReadProgramFolder(const std::string& appPathsKey);
  // The key below root named by a description value; empty when the value
  // is empty or no plain name (a separator, "." or "..").
  std::string SubKey(const std::string& root, const std::string& name, const char* what) const;
  // Why a folder may not be deleted or serve as a base; empty when it may.
  std::string Refusal(const std::string& folder) const;
  // base + "\" + the name of value (one name, its leading "\" optional) when
  // that lies inside base and base may be used; else empty (noted unless base
  // is empty).
  std::string Inside(const std::string& base, const std::string& value) const;
  std::string WinPath(const std::string& name) const;

  plat::DriveMap m_Drive;
  SetupEnv m_Env;
  int m_nMode;
  RemovalDescription m_Desc;
  SetupJournal m_Journal;
  const ProductInfo* m_pProduct;
  const RemovalInfo* m_pRemoval;
  std::string m_strProgramFolder;
  std::string m_strDesktopFolder;
  std::string m_strProgramsFolder;
};

}  // namespace setup
