// setupaid /p|/q|/c|/b|/t|/w|/n: completes a product's installation below the
// folder standing for the drives (DVR_SETUP_ROOT).
#include <QApplication>
#include <cstdio>

#include "setup/common/ProductTable.h"
#include "setup/common/SetupWidgets.h"
#include "setup/setupaid/SetupaidApp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(setup::DialogFont());
  std::vector<std::string> args;
  for (const QString& a : app.arguments().mid(1)) args.push_back(a.toStdString());
  CSetupaidApp setupaid(setup::SetupEnv::FromEnvironment());
  setupaid.InitInstance(setup::JoinArguments(args));
  if (setupaid.Mode() == 0) {
    std::fprintf(stderr, "%s\n", setup::kSetupaidUsage);
    return setup::kUsageExitCode;
  }
  return 0;
}
