// remover /p|/s|/c|/v|/t|/w: takes a product away below the folder standing
// for the drives (DVR_SETUP_ROOT).
#include <QApplication>
#include <cstdio>

#include "setup/common/ProductTable.h"
#include "setup/common/SetupWidgets.h"
#include "setup/remover/RemoverApp.h"

int main(int argc, char** argv) {
  // The switch is read before any window exists: a wrong one needs no display.
  const std::string args = setup::ArgumentsOf(argc, argv);
  if (setup::RemoverModeFromArgs(args) == 0) {
    std::fprintf(stderr, "%s\n", setup::kRemoverUsage);
    return setup::kUsageExitCode;
  }
  QApplication app(argc, argv);
  app.setFont(setup::DialogFont());
  CRemoverApp remover(setup::SetupEnv::FromEnvironment());
  remover.InitInstance(args);
  return 0;
}
