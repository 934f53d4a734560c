// Every ZN configuration page (0-5) of the ZN and the older ZN server in
// the page bar of a main window, over the simulator's files for 8 cameras
// (camera 3 disabled with its name, links, pre-alarm and schedule; no files
// for positions 9-16 but a stray zncam09.ini; a reboot time stored with the
// reboot off; link bits no button shows; contact types 3 and 0; intervals no
// rate gives back; a pre-alarm beyond the slider): shown and left without a
// touch, every file stays byte for byte as read and none is made; one edit
// on the page changes exactly the keys of that edit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/Slider.h"
#include "config/wnd/zn/FrmCamRX.h"
#include "config/wnd/zn/FrmDOSchedule.h"
#include "config/wnd/zn/FrmMotionColor.h"
#include "config/wnd/zn/FrmSchedule.h"
#include "config/wnd/zn/FrmSensorDO.h"
#include "config/wnd/zn/FrmSpeed.h"
#include "config/wnd/zn/ZnPages.h"
#include "config/wnd/zn/ZnSchedulePages.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace fs = std::filesystem;
using frametest::FrameEnv;

namespace {

constexpr int kCameras = 8;

// A camera file beyond CamNum left in the data folder.
const char kStrayName[] = "zncam09.ini";
const char kStrayText[] =
    "[General]\r\nEnable=1\r\nName=Spare\r\n[Link]\r\nSensor=3\r\nDO=3\r\n[Record]\r\nPreAlarm=4\r\n";

using Folder = std::map<std::string, std::string>;  // file name -> bytes

// Every key that differs between two folders, as "file [section] key=value"
// ("file [section] key" for a key that went); a file made or removed whole
// as "+file" or "-file".
std::set<std::string> KeyChanges(const Folder& before, const Folder& after) {
  std::set<std::string> out;
  for (const auto& [name, text] : after)
    if (!before.count(name)) out.insert("+" + name);
  for (const auto& [name, text] : before) {
    auto it = after.find(name);
    if (it == after.end()) {
      out.insert("-" + name);
      continue;
    }
    if (it->second == text) continue;
    const plat::IniDocument a = plat::IniDocument::Parse(text), b = plat::IniDocument::Parse(it->second);
    for (const std::string& section : b.SectionNames())
      for (const auto& [key, value] : b.Entries(section)) {
        std::string old;
        if (!a.Get(section, key, &old) || old != value) out.insert(name + " [" + section + "] " + key + "=" + value);
      }
    for (const std::string& section : a.SectionNames())
      for (const auto& [key, value] : a.Entries(section)) {
        std::string now;
        if (!b.Get(section, key, &now)) out.insert(name + " [" + section + "] " + key);
      }
    if (out.empty()) out.insert(name + ": bytes changed, no key");
  }
  return out;
}

std::string Struct(const std::vector<uint8_t>& bytes) {
  return plat::ProfileStructText(bytes.data(), static_cast<UINT>(bytes.size()));
}

// A model type and an edition (vendor code): the plain looks, the lamps (1)
// and the skinned pages (3).
struct Server {
  int type;
  int vendor;
};

void PrintTo(const Server& s, std::ostream* os) { *os << "type " << s.type << ", vendor " << s.vendor; }

class ZnPagesUnchanged : public testing::TestWithParam<Server> {
 public:
  void Start() {
    simfiles::FileSetOptions o;
    o.serverType = GetParam().type;
    o.cameras = kCameras;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : simfiles::BuildFileSet(o))
      files.push_back({f.name, std::string(f.bytes.begin(), f.bytes.end())});
    files.push_back({kStrayName, kStrayText});
    RegisterZnPages(factory);
    RegisterZnSchedulePages(factory);
    env = std::make_unique<FrameEnv>(GetParam().vendor, configtest::PartsWithPageBar(factory), "", files);
    ASSERT_TRUE(env->created);
    env->Connect(kCameras, GetParam().type);
    before = Files();
    env->frame->RightPanel().MainMenu().OnConfig();
    bar().OnPasswordAccepted();
    ASSERT_EQ(bar().CurrentPage(), 0);
  }
  void TearDown() override {
    env.reset();
    factory.Clear();
  }
  CConfigMenuPanel& bar() { return configtest::Bar(*env); }
  Folder Files() const {
    Folder out;
    for (const auto& e : fs::directory_iterator(env->data.path()))
      if (e.is_regular_file()) out[e.path().filename().string()] = testutil::ReadText(e.path().string());
    return out;
  }
  // Leaves the page shown as the bar does (to page 0, or from it to page 1),
  // then saves the page shown as at the end of configuration mode.
  void Leave(int page) {
    bar().ShowPage(page == 0 ? 1 : 0);
    ASSERT_TRUE(bar().SaveAllPages());
  }
  template <class T>
  T& Page(int index) {
    return *dynamic_cast<T*>(bar().Page(index));
  }
  static void Click(plat::CFormView& page, UINT id) {
    auto* b = page.Item<QAbstractButton>(id);
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << id;
    b->click();
  }
  static void Drag(CScheduleGrid& grid, int row, int from, int to) {
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(row, from).center());
    QTest::mouseMove(&grid, grid.CellRect(row, to).center());
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(row, to).center());
  }

  CConfigPageFactory factory;
  std::unique_ptr<FrameEnv> env;
  Folder before;
};

TEST_P(ZnPagesUnchanged, EveryPageLeftWithoutATouchWritesNothing) {
  for (int page = 0; page < 6; ++page) {
    SCOPED_TRACE(page);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    bar().ShowPage(page);
    ASSERT_EQ(bar().CurrentPage(), page);
    ASSERT_NE(bar().Page(page), nullptr);
    Leave(page);
    EXPECT_EQ(KeyChanges(before, Files()), std::set<std::string>{});
    EXPECT_TRUE(Files() == before) << "bytes changed";
    TearDown();
  }
  // Every page in turn, then the end of configuration mode.
  Start();
  for (int page : {1, 2, 3, 4, 5, 0, 5}) bar().ShowPage(page);
  ASSERT_TRUE(bar().SaveAllPages());
  EXPECT_EQ(KeyChanges(before, Files()), std::set<std::string>{});
  EXPECT_TRUE(Files() == before) << "bytes changed";
}

TEST_P(ZnPagesUnchanged, OneEditChangesThatValueOnly) {
  if (GetParam().vendor != 0) GTEST_SKIP() << "the edits go through the plain look's controls";
  struct Case {
    int page;
    const char* what;
    std::function<void(ZnPagesUnchanged&)> edit;
    std::set<std::string> changes;
  };
  const std::vector<Case> cases = {
      {0,
       "camera 1's name",
       [](ZnPagesUnchanged& t) {
         auto* name = t.Page<CFrmCamRX>(0).Item<QLineEdit>(CFrmCamRX::NameEdit(0));
         name->setFocus();
         name->end(false);
         QTest::keyClicks(name, " 2");
       },
       {"zncam00.ini [General] Name=Entrance 2"}},
      {1,
       "camera 2 linked to output 4",
       [](ZnPagesUnchanged& t) {
         QTest::mouseClick(t.Page<CFrmSensorDO>(1).GetDlgItem(CFrmSensorDO::Button(1, 1, 3)), Qt::LeftButton);
       },
       {"zncam01.ini [Link] DO=10"}},
      // Camera 1 also links sensor 12 and output 10, which its row does not
      // show: the edited row keeps only what it shows.
      {1,
       "camera 1's input 1 unlinked",
       [](ZnPagesUnchanged& t) {
         QTest::mouseClick(t.Page<CFrmSensorDO>(1).GetDlgItem(CFrmSensorDO::Button(0, 0, 0)), Qt::LeftButton);
       },
       {"zncam00.ini [Link] Sensor=0", "zncam00.ini [Link] DO=1"}},
      {2,
       "camera 1: Monday 08:00-09:00 MOTION",
       [](ZnPagesUnchanged& t) {
         auto& page = t.Page<CFrmSchedule>(2);
         ASSERT_EQ(page.CurrentCamera(), 0);
         Click(page, CFrmSchedule::kFull);
         Click(page, CFrmSchedule::kMotion);
         Drag(*page.Grid(), 1, 32, 35);
       },
       {"zncam00.ini [Mon] BlockNum=3", "zncam00.ini [Mon] Stop000=479", "zncam00.ini [Mon] Type001=4",
        "zncam00.ini [Mon] Start001=480", "zncam00.ini [Mon] Stop001=539", "zncam00.ini [Mon] Type002=16",
        "zncam00.ini [Mon] Start002=540", "zncam00.ini [Mon] Stop002=1439"}},
      {3,
       "output 2: Monday 08:00-10:00 MOTION",
       [](ZnPagesUnchanged& t) {
         auto& page = t.Page<CFrmDOSchedule>(3);
         Click(page, CFrmDOSchedule::kSensor);
         Click(page, CFrmDOSchedule::kOutputFirst + 1);
         Drag(*page.Grid(), 1, 8, 9);
       },
       {"zndvrconf.ini [Sensor] DO01ScheduleNum=" +
            Struct({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        "zndvrconf.ini [Sensor] DO01Day20=" + Struct({1, 0, 480 & 255, 480 >> 8, 599 & 255, 599 >> 8})}},
      {4,
       "camera 4 at 6 fps",
       [](ZnPagesUnchanged& t) { t.Page<CFrmSpeed>(4).Slider(CFrmSpeed::RateSlider(3))->setValue(6); },
       {"zncam03.ini [Record0] Normal=166"}},
      {5,
       "camera 1's motion sensitivity",
       [](ZnPagesUnchanged& t) {
         auto& page = t.Page<CFrmMotionColor>(5);
         ASSERT_EQ(page.CurrentCamera(), 0);
         page.Slider(CFrmMotionColor::kSensitivity)->setValue(9);
       },
       {"zncam00.ini [MD] Sensitivity=9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    bar().ShowPage(c.page);
    ASSERT_EQ(bar().CurrentPage(), c.page);
    c.edit(*this);
    ASSERT_FALSE(HasFatalFailure());
    Leave(c.page);
    EXPECT_EQ(KeyChanges(before, Files()), c.changes);
    TearDown();
  }
}

// The pages saved on leaving: an edit, another page (the edit is saved),
// back, the edit undone, another page, and the end of configuration mode:
// every file as it was.
TEST_P(ZnPagesUnchanged, AnEditUndoneOnALaterVisitIsWritten) {
  if (GetParam().vendor != 0) GTEST_SKIP() << "the edits go through the plain look's controls";
  struct Case {
    int page;
    const char* what;
    std::function<void(ZnPagesUnchanged&, bool undo)> edit;
  };
  // A slider set to a value, then back to the one it showed.
  auto slider = [](int page, UINT id, int edited) {
    auto was = std::make_shared<int>(0);
    return [page, id, edited, was](ZnPagesUnchanged& t, bool undo) {
      CSlider* s = page == 4 ? t.Page<CFrmSpeed>(4).Slider(id) : t.Page<CFrmMotionColor>(5).Slider(id);
      if (!undo) *was = s->value();
      ASSERT_NE(*was, edited);
      s->setValue(undo ? *was : edited);
    };
  };
  const std::vector<Case> cases = {
      {0, "camera 1's name",
       [](ZnPagesUnchanged& t, bool undo) {
         auto* name = t.Page<CFrmCamRX>(0).Item<QLineEdit>(CFrmCamRX::NameEdit(0));
         name->setFocus();
         name->selectAll();
         QTest::keyClicks(name, undo ? "Entrance" : "Lobby");
       }},
      {1, "camera 2 linked to output 4",
       [](ZnPagesUnchanged& t, bool) {
         QTest::mouseClick(t.Page<CFrmSensorDO>(1).GetDlgItem(CFrmSensorDO::Button(1, 1, 3)), Qt::LeftButton);
       }},
      {4, "camera 4's rate", slider(4, CFrmSpeed::RateSlider(3), 6)},
      {4, "image quality", slider(4, CFrmSpeed::kQualitySlider, 80)},
      {5, "camera 1's motion sensitivity", slider(5, CFrmMotionColor::kSensitivity, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const int other = c.page == 0 ? 1 : 0;
    bar().ShowPage(c.page);
    c.edit(*this, false);
    ASSERT_FALSE(HasFatalFailure());
    bar().ShowPage(other);
    ASSERT_NE(KeyChanges(before, Files()), std::set<std::string>{}) << "saved on leaving";
    bar().ShowPage(c.page);
    c.edit(*this, true);
    ASSERT_FALSE(HasFatalFailure());
    Leave(c.page);
    EXPECT_EQ(KeyChanges(before, Files()), std::set<std::string>{});
    EXPECT_TRUE(Files() == before) << "bytes changed";
    TearDown();
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ZnPagesUnchanged,
                         testing::Values(Server{kModelZN, 0}, Server{kModelOlderZN, 0}, Server{kModelZN, kEditionLamps},
                                         Server{kModelZN, kEditionBackup}),
                         [](const testing::TestParamInfo<Server>& p) {
                           return "Type" + std::to_string(p.param.type) + "Vendor" + std::to_string(p.param.vendor);
                         });

}  // namespace
