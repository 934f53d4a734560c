// The ZN schedule pages as the program puts them together, against the
// simulator on 127.0.0.1: unlock, paint Monday 08:00-09:00 MOTION on camera 1
// and Monday 08:00-10:00 on output 2, leave with Yes; the uploaded files
// carry the edits and every other line as the server wrote it; a client that
// connects afresh downloads and shows them. Screenshots of both pages in
// editions 0 and 3 with the simulator's schedules.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <sstream>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/zn/FrmDOSchedule.h"
#include "config/wnd/zn/FrmSchedule.h"
#include "config/wnd/zn/ZnSchedulePages.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/ZnConfigKeys.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of `after` not found in order in `before`, as "[Section] line".
Lines ChangedLines(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  auto split = [](const std::vector<uint8_t>& bytes) {
    Lines out;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      out.push_back(l);
    }
    return out;
  };
  const Lines a = split(before), b = split(after);
  Lines out;
  std::string section;
  size_t i = 0;
  for (const std::string& line : b) {
    if (!line.empty() && line[0] == '[') section = line;
    if (i < a.size() && a[i] == line) {
      ++i;
      continue;
    }
    out.push_back(section + " " + line);
    if (i < a.size() && !(a[i].empty() || a[i][0] == '[')) ++i;
  }
  return out;
}

// One client program: the application, its window with the schedule pages
// registered, logged in to the simulator from a data folder of its own.
struct Client : configtest::ConfigClient {
  Client(int vendor, uint16_t port, CConfigPageFactory& factory) {
    plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", static_cast<DWORD>(vendor));
    Launch(dir.path(), port, factory, false);
  }
  ~Client() { Quit(); }
  bool Unlock() {
    ConfigClient::Unlock();
    return bar().CurrentPage() == 0;
  }

  testutil::TempDir dir;
};

void Drag(CScheduleGrid& grid, int row, int from, int to) {
  QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(row, from).center());
  QTest::mouseMove(&grid, grid.CellRect(row, to).center());
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(row, to).center());
}

void Click(plat::CFormView& page, UINT id) {
  auto* b = page.Item<QAbstractButton>(id);
  ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << id;
  b->click();
}

class ZnSchedulesEndToEnd : public testing::TestWithParam<int>, protected configtest::ConfigServer {
 protected:
  void SetUp() override {
    SetUpEnvironment();
    RegisterZnSchedulePages(factory);
    StartServer(kModelZN, 4, "Schedule DVR");
  }
  void TearDown() override { TearDownServer(); }
};

TEST_P(ZnSchedulesEndToEnd, PaintLeaveWithYesAndConnectAgain) {
  const int vendor = GetParam();
  const std::string tag = "vendor" + std::to_string(vendor);
  const ConfigFileSet& set = ZnFileSet();
  std::vector<std::vector<uint8_t>> served;
  for (const auto& f : sim->Config().Files()) served.push_back(f.bytes);
  ASSERT_GE(served.size(), 7u);
  {
    Client client(vendor, sim->Port(), factory);
    ASSERT_TRUE(client.loggedIn) << "no login";
    ASSERT_TRUE(client.Unlock());

    client.ShowPage(2);
    auto* record = dynamic_cast<CFrmSchedule*>(client.bar().Page(2));
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->isVisible());
    ASSERT_EQ(record->CurrentCamera(), 0);
    // The simulator's camera 2 (index 1): normal, motion 08:00-18:00, normal.
    if (vendor == kEditionBackup)
      QTest::mouseClick(&record->SkinCamera(1), Qt::LeftButton);
    else
      Click(*record, CFrmSchedule::kCameraFirst + 1);
    ASSERT_EQ(record->CurrentCamera(), 1);
    EXPECT_EQ(record->Grid()->Model().Cell(1, 40), 4u);
    client.Screenshot("zn_e2e_record_schedule_" + tag + ".png");
    // Camera 1: Monday 08:00-09:00 MOTION over its all-day normal recording.
    if (vendor == kEditionBackup)
      QTest::mouseClick(&record->SkinCamera(0), Qt::LeftButton);
    else
      Click(*record, CFrmSchedule::kCameraFirst);
    ASSERT_EQ(record->CurrentCamera(), 0);
    Click(*record, CFrmSchedule::kFull);
    Click(*record, CFrmSchedule::kMotion);
    Drag(*record->Grid(), 1, 32, 35);

    client.ShowPage(3);  // the recording page saves as it is left
    auto* output = dynamic_cast<CFrmDOSchedule*>(client.bar().Page(3));
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->isVisible());
    EXPECT_EQ(output->Grid()->Model().Cell(1, 8), 1u) << "output 1 in working hours";
    client.Screenshot("zn_e2e_output_schedule_" + tag + ".png");
    Click(*output, CFrmDOSchedule::kSensor);
    Click(*output, CFrmDOSchedule::kOutputFirst + 1);
    Drag(*output->Grid(), 1, 8, 9);

    ASSERT_TRUE(client.LeaveAndWaitForUploads(15000));  // "RightMenu_2": Yes
    EXPECT_EQ(boxes.size(), 1u) << "only the question";
  }

  const auto uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), 7u);
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  // Camera 1: Monday's blocks, nothing else.
  EXPECT_EQ(ChangedLines(served[3], uploads[3].data),
            (Lines{"[Mon] BlockNum=3", "[Mon] Stop000=479", "[Mon] Type001=4", "[Mon] Start001=480",
                   "[Mon] Stop001=539", "[Mon] Type002=16", "[Mon] Start002=540", "[Mon] Stop002=1439"}));
  // Cameras 2, 3 (disabled) and 4 as served, byte for byte.
  EXPECT_EQ(uploads[4].data, served[4]);
  EXPECT_EQ(uploads[5].data, served[5]);
  EXPECT_EQ(uploads[6].data, served[6]);
  // Output 2: its counts and its one block.
  EXPECT_EQ(ChangedLines(served[0], uploads[0].data).size(), 2u);
  testutil::TempDir check;
  testutil::WriteBytes(check.file(set[0]), uploads[0].data);
  uint8_t block[6] = {};
  ASSERT_TRUE(plat::GetPrivateProfileStruct(zn::key::kSensor, zn::key::OutputBlockKey(1, 1, 0).c_str(), block, 6,
                                            check.file(set[0])));
  EXPECT_EQ(std::vector<uint8_t>(block, block + 6),
            (std::vector<uint8_t>{1, 0, 480 & 255, 480 >> 8, 599 & 255, 599 >> 8}));
  EXPECT_EQ(uploads[1].data, served[1]);
  EXPECT_EQ(uploads[2].data, served[2]);

  // A client that connects afresh downloads the new set and shows it.
  Client again(vendor, sim->Port(), factory);
  ASSERT_TRUE(again.loggedIn);
  ASSERT_TRUE(again.Unlock());
  again.ShowPage(2);
  auto* record = dynamic_cast<CFrmSchedule*>(again.bar().Page(2));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->CurrentCamera(), 0);
  EXPECT_EQ(record->Grid()->Model().Cell(1, 31), 16u);
  EXPECT_EQ(record->Grid()->Model().Cell(1, 32), 4u);
  EXPECT_EQ(record->Grid()->Model().Cell(1, 35), 4u);
  EXPECT_EQ(record->Grid()->Model().Cell(1, 36), 16u);
  again.Screenshot("zn_e2e_record_schedule_again_" + tag + ".png");
  again.ShowPage(3);
  auto* output = dynamic_cast<CFrmDOSchedule*>(again.bar().Page(3));
  ASSERT_NE(output, nullptr);
  Click(*output, CFrmDOSchedule::kOutputFirst + 1);
  EXPECT_EQ(output->Grid()->Model().Cell(1, 8), 1u);
  EXPECT_EQ(output->Grid()->Model().Cell(1, 9), 1u);
  EXPECT_EQ(output->Grid()->Model().Cell(1, 10), 0u);
}

INSTANTIATE_TEST_SUITE_P(Editions, ZnSchedulesEndToEnd, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int>& p) { return "Vendor" + std::to_string(p.param); });

}  // namespace
