/*
 * Turns the uninstall switch into a mode, loads the matching product's removal description and
 * hands control to the step dialog. ReadSwitch has to succeed before the dialog is built, because
 * the dialog's constructor reads mode, switch and description back from this object.
 */
#include "setup/remover/RemoverApp.h"

#include "platform/DriveMap.h"
#include "setup/common/ProductTable.h"
#include "setup/common/SetupText.h"
#include "setup/remover/RemoverDlg.h"

namespace {

constexpr size_t kMaxDescriptionValue = 499;

}  // namespace

CRemoverApp::CRemoverApp(setup::SetupEnv env) : m_Env(std::move(env)) {}

bool CRemoverApp::ReadSwitch(const std::string& args) {
  m_nMode = setup::RemoverModeFromArgs(args);
  if (m_nMode == 0) return false;
  // Just the two switch characters are kept; the dialog puts them into its journal label, for
  // example "remover /s".
  m_strSwitch = args.substr(0, 2);
  const setup::ProductInfo* product = setup::ProductForRemoverMode(m_nMode);
  m_strDescriptionFile = plat::DriveMap::WindowsFolder();
  m_Desc = setup::RemovalDescription();
  if (!product || !product->descriptionFile) return true;
  // No separator is added here, so the file name in the product table has to bring its own leading
  // backslash.
  m_strDescriptionFile += product->descriptionFile;
  const std::string file = plat::DriveMap(m_Env.root).Local(m_strDescriptionFile);
  m_Desc.dispAppName = setup::ReadIniText(file, "Install", "DispAppName", "", kMaxDescriptionValue);
  m_Desc.delRegSoft = setup::ReadIniText(file, "Delete", "DelRegSoft", "", kMaxDescriptionValue);
  m_Desc.delRegApp = setup::ReadIniText(file, "Delete", "DelRegApp", "", kMaxDescriptionValue);
  m_Desc.delIcon = setup::ReadIniText(file, "Delete", "DelIcon", "", kMaxDescriptionValue);
  m_Desc.delStart = setup::ReadIniText(file, "Delete", "DelStart", "", kMaxDescriptionValue);
  return true;
}

BOOL CRemoverApp::InitInstance(const std::string& args) {
  if (!ReadSwitch(args)) return FALSE;
  CRemoverDlg dlg(*this);
  dlg.exec();
  return FALSE;
}
