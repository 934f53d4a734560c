// remover: takes one product of the product line away. Started from the
// product's uninstall entry with its switch (/s ZN server, /c client, /v
// backup viewer, /w watermark viewer, /p LX server, /t PLOX), it reads the
// product's description file from the Windows folder and runs the step
// dialog. Everything happens below the folder standing for the drives.
#pragma once
#include <string>

#include "platform/WinTypes.h"
#include "setup/common/SetupEnv.h"
#include "setup/remover/ProductRemoval.h"

class CRemoverApp {
 public:
  explicit CRemoverApp(setup::SetupEnv env);

  // Reads the switch and the description file and runs the dialog; an unknown
  // switch changes nothing. Always FALSE: the program ends.
  BOOL InitInstance(const std::string& args);
  // The first part of InitInstance: false for an unknown switch.
  bool ReadSwitch(const std::string& args);

  int Mode() const { return m_nMode; }
  const std::string& Switch() const { return m_strSwitch; }
  const setup::RemovalDescription& Description() const { return m_Desc; }
  // The description file in the Windows folder; the Windows folder itself for
  // a product without one.
  const std::string& DescriptionFile() const { return m_strDescriptionFile; }
  const setup::SetupEnv& Env() const { return m_Env; }

 private:
  setup::SetupEnv m_Env;
  int m_nMode = 0;
  std::string m_strSwitch;
  setup::RemovalDescription m_Desc;
  std::string m_strDescriptionFile;
};
