// Helpers for the setup programs' tests: a drive root and a registry file of
// the test's own, short waits, files by Windows path, and drivers for the
// dialogs the programs run modally.
#pragma once
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DriveMap.h"
#include "platform/wnd/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "setup/common/SetupEnv.h"
#include "setup/common/SetupJournal.h"
#include "support/TestUtil.h"

namespace setuptest {

namespace fs = std::filesystem;

class SetupFixture {
  testutil::TempDir dir_;  // first: the members below use it

 public:
  SetupFixture() {
    const char* old = std::getenv("DVR_REGISTRY_FILE");
    hadRegistry_ = old != nullptr;
    if (hadRegistry_) oldRegistry_ = old;
    setenv("DVR_REGISTRY_FILE", RegistryFile().c_str(), 1);
    fs::create_directories(root + "/C/WINDOWS/inf");
    fs::create_directories(root + "/C/WINDOWS/system32/drivers");
    env.root = root;
    env.localeId = "0409";
    env.firstStepMs = 1;
    env.stepMs = 1;
    env.closeRetryMs = 20;
    env.closeGiveUpMs = 400;
    env.endWaitMs = 1;
    env.driverWaitMs = 1;
  }
  ~SetupFixture() {
    if (hadRegistry_)
      setenv("DVR_REGISTRY_FILE", oldRegistry_.c_str(), 1);
    else
      unsetenv("DVR_REGISTRY_FILE");
  }

  std::string RegistryFile() const { return dir_.path() + "/registry.ini"; }
  std::string Local(const std::string& win) const { return drive.Local(win); }
  void Put(const std::string& win, const std::string& text) const {
    const std::string local = Local(win);
    fs::create_directories(fs::path(local).parent_path());
    testutil::WriteText(local, text);
  }
  void MakeFolder(const std::string& win) const { fs::create_directories(Local(win)); }
  bool Exists(const std::string& win) const { return drive.Exists(win); }
  std::string Text(const std::string& win) const { return testutil::ReadText(Local(win)); }
  void MakeReadOnly(const std::string& win) const {
    fs::permissions(Local(win), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  std::string Ini(const std::string& win, const std::string& section, const std::string& key) const {
    return plat::ReadProfileString(section, key, "<missing>", Local(win));
  }

  std::vector<std::string> JournalLines() const {
    std::vector<std::string> lines;
    std::istringstream in(testutil::ReadText(setup::SetupJournal::PathIn(root)));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool HasJournal() const { return fs::exists(setup::SetupJournal::PathIn(root)); }

  // Every file and folder below the root (and the registry file) with its
  // contents, to show that nothing changed.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir_.path()); it != fs::recursive_directory_iterator(); ++it)
      out[it->path().string()] = it->is_regular_file() ? testutil::ReadText(it->path().string()) : "<dir>";
    return out;
  }

  std::string root = dir_.path() + "/root";
  setup::SetupEnv env;
  plat::DriveMap drive{root};

 private:
  bool hadRegistry_ = false;
  std::string oldRegistry_;
};

// Runs act on the next modal dialog of type Dlg once it is shown (act must
// end the dialog), as long as the returned timer lives.
template <class Dlg>
std::unique_ptr<QTimer> OnNextDialog(std::function<void(Dlg&)> act) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(5);
  QTimer* t = timer.get();
  QObject::connect(t, &QTimer::timeout, [t, act] {
    auto* dlg = dynamic_cast<Dlg*>(QApplication::activeModalWidget());
    if (!dlg || !dlg->isVisible()) return;
    t->stop();
    act(*dlg);
  });
  t->start();
  return timer;
}

// Answers every message box with OK and keeps what was asked.
class MessageBoxLog {
 public:
  explicit MessageBoxLog(std::function<void()> onBox = {}) {
    plat::SetMessageBoxHandler([this, onBox](const plat::MessageBoxRequest& r) {
      boxes.push_back(r);
      if (onBox) onBox();
      return plat::IDOK;
    });
  }
  ~MessageBoxLog() { plat::SetMessageBoxHandler(nullptr); }
  std::vector<plat::MessageBoxRequest> boxes;
};

}  // namespace setuptest
