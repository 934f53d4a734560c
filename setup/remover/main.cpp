// remover /p|/s|/c|/v|/t|/w: takes a product away below the folder standing
// for the drives (DVR_SETUP_ROOT).
#include <QApplication>
#include <cstdio>

#include "setup/common/ProductTable.h"
#include "setup/common/SetupWidgets.h"
#include "setup/remover/RemoverApp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(setup::DialogFont());
  std::vector<std::string> args;
  for (const QString& a : app.arguments().mid(1)) args.push_back(a.toStdString());
  CRemoverApp remover(setup::SetupEnv::FromEnvironment());
  remover.InitInstance(setup::JoinArguments(args));
  if (remover.Mode() == 0) {
    std::fprintf(stderr, "%s\n", setup::kRemoverUsage);
    return setup::kUsageExitCode;
  }
  return 0;
}
