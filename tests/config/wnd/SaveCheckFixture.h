// The pages of one family over the simulator's files (8 camera files, a main
// file that counts 7 cameras), configuration entered and the password
// accepted, every message box answered Yes and kept; the set's files in the
// data folder compared with what was served.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "platform/wnd/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace configtest {

class SaveCheckFixture : public testing::Test {
 public:
  using Files = std::map<std::string, std::string>;
  static constexpr int kServed = 8;   // camera files
  static constexpr int kCounted = 7;  // cameras the main file counts

  SaveCheckFixture(int modelType, void (*registerPages)(CConfigPageFactory&), const ConfigFileSet& set, std::string tag)
      : m_model(modelType), m_register(registerPages), m_set(set), m_tag(std::move(tag)) {}

  void SetUp() override {
    m_register(factory);
    env = std::make_unique<frametest::FrameEnv>(0, PartsWithPageBar(factory));
    ASSERT_TRUE(env->created);
    simfiles::FileSetOptions o;
    o.serverType = m_model;
    o.cameras = kServed;
    o.countedCameras = kCounted;
    for (const simfiles::ConfigFile& f : simfiles::BuildFileSet(o)) {
      testutil::WriteBytes(env->data.file(f.name), f.bytes);
      served[f.name] = std::string(f.bytes.begin(), f.bytes.end());
    }
    env->Connect(kCounted, m_model);
    env->app->LoadServerInfo();
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDYES;
    });
    env->frame->RightPanel().MainMenu().OnConfig();
    bar().OnPasswordAccepted();
    ASSERT_EQ(bar().CurrentPage(), 0);
  }
  void TearDown() override { plat::SetMessageBoxHandler(nullptr); }

  CConfigMenuPanel& bar() { return Bar(*env); }
  // The page button, as the user clicks it.
  void Visit(int index) {
    plat::SendMessage(bar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(CConfigMenuPanel::kFirstCommand + index, 0));
    ASSERT_EQ(bar().CurrentPage(), index);
  }
  // The set's files in the data folder (every camera file name of the set).
  Files Local() {
    Files out;
    for (int i = 0; i < 3 + 16; ++i) {
      const std::string path = env->data.file(m_set[i]);
      if (!std::filesystem::exists(path)) continue;
      const std::vector<uint8_t> b = testutil::ReadBytes(path);
      out[m_set[i]] = std::string(b.begin(), b.end());
    }
    return out;
  }
  // One key of a file set as the profile functions write it.
  static void Set(Files& files, const std::string& name, const std::string& section, const std::string& key,
                  const std::string& value) {
    plat::IniDocument doc = plat::IniDocument::Parse(files.at(name));
    doc.Set(section, key, value);
    files[name] = doc.Text();
  }
  // The data folder holds exactly these files with these bytes; a file that
  // differs is saved under the test output folder.
  void ExpectFiles(const Files& want) {
    const Files got = Local();
    ASSERT_EQ(got.size(), want.size()) << "a file made or lost";
    for (const auto& [name, bytes] : want) {
      EXPECT_EQ(got.at(name), bytes) << name;
      if (got.at(name) != bytes)
        testutil::WriteText(testutil::OutputDir() + "/" + m_tag + "-save-check-" + name, got.at(name));
    }
  }

  CConfigPageFactory factory;
  std::unique_ptr<frametest::FrameEnv> env;
  Files served;
  std::vector<std::string> boxes;

 private:
  int m_model;
  void (*m_register)(CConfigPageFactory&);
  const ConfigFileSet& m_set;
  std::string m_tag;
};

}  // namespace configtest
