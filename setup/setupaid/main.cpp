// setupaid /p|/q|/c|/b|/t|/w|/n: completes a product's installation below the
// folder standing for the drives (DVR_SETUP_ROOT).
#include <QApplication>
#include <cstdio>

#include "setup/common/ProductTable.h"
#include "setup/common/SetupWidgets.h"
#include "setup/setupaid/SetupaidApp.h"

int main(int argc, char** argv) {
  // The switch is read before any window exists: a wrong one needs no display.
  const std::string args = setup::ArgumentsOf(argc, argv);
  if (setup::SetupaidModeFromArgs(args) == 0) {
    std::fprintf(stderr, "%s\n", setup::kSetupaidUsage);
    return setup::kUsageExitCode;
  }
  QApplication app(argc, argv);
  app.setFont(setup::DialogFont());
  CSetupaidApp setupaid(setup::SetupEnv::FromEnvironment());
  setupaid.InitInstance(args);
  return 0;
}
