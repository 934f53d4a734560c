// The program's TROZ pages in a main window connected as a TROZ server: the
// record built from the simulator's options (and tweaked) stored as
// downloaded, configuration mode entered with the password accepted.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/troz/TrozPages.h"
#include "session/ConfigTransfer.h"
#include "session/DvrClientApp.h"
#include "tools/simfiles/SimFileSet.h"

namespace troztest {

class TrozPagesFixture : public testing::Test {
 protected:
  void StartUnlocked(int t, const simfiles::TrozRecordOptions& o, const std::function<void(TROZConfigRecord&)>& tweak) {
    type = t;
    RegisterTrozPages(factory);
    env = std::make_unique<frametest::FrameEnv>(0, configtest::PartsWithPageBar(factory));
    ASSERT_TRUE(env->created);
    env->Connect(o.cameras, type);
    std::unique_ptr<TROZConfigRecord> record = simfiles::BuildTrozRecord(type, o);
    ASSERT_TRUE(record);
    if (tweak) tweak(*record);
    served = TROZConfigRecord::FromBytes(type, record->Data(), record->Size());
    env->app->Transfer().StoreTrozRecord(std::move(record), 1);
    env->frame->RightPanel().MainMenu().OnConfig();
    bar().OnPasswordAccepted();
  }
  CConfigMenuPanel& bar() { return configtest::Bar(*env); }
  // The record as the pages have stored it.
  std::unique_ptr<TROZConfigRecord> Stored() { return env->app->Transfer().CopyTrozRecord(type); }

  int type = 0;
  CConfigPageFactory factory;
  std::unique_ptr<frametest::FrameEnv> env;
  std::unique_ptr<TROZConfigRecord> served;
};

}  // namespace troztest
