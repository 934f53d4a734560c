// The LX pages in the client as the program puts it together, against an LX
// server of the given camera count in the simulator on 127.0.0.1.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/lx/LxPages.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "support/TestUtil.h"

namespace lxtest {

class LxEndToEnd : public testing::Test, protected configtest::ConfigEndToEnd {
 protected:
  explicit LxEndToEnd(int cameras) : cameras_(cameras) {}
  // An NTSC or PAL server, the program's LX pages, user 0 logged in.
  void Start(bool pal) {
    StartAll(
        kModelLX, cameras_, "LX DVR", [&] { RegisterLxPages(factory); }, -1, pal);
  }
  void TearDown() override { TearDownAll(); }

  static std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
  // The client's copy of file index of the set.
  std::string Local(int index) { return Text(testutil::ReadBytes(dir.file((LxFileSet())[index]))); }

 private:
  int cameras_;
};

}  // namespace lxtest
