// The KW motion page: its values over hand-written camera files (bad cell
// blocks, odd sensitivities, alarm bits past output 8), the page in the page
// bar of a main window on a recording session, and its live pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/kw/FrmKWMotionColor.h"
#include "config/core/kw/KwMotionForm.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/KwConfigFiles.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;
using frametest::FrameEnv;
using Form = kw::KwMotionForm;

namespace {

// Without the variable the path is relative, and the test has to run from the source root.
std::string DataDir() {
  const char* src = std::getenv("DVR_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/config/core/kw/data/motion";
}

// Builds a block from entry and value pairs; entries not named stay 0. An entry is 12 x row +
// column, so 27 is column 3 of row 2.
kw::MDBlock Cells(std::initializer_list<std::pair<int, uint32_t>> entries) {
  kw::MDBlock b;
  for (auto [i, v] : entries) b.cell[static_cast<size_t>(i)] = v;
  return b;
}
kw::MDBlock AllCells() {
  kw::MDBlock b;
  b.cell.fill(1);
  return b;
}
// Gives the block in the text form a profile file holds. Tests can then compare the raw value of a
// key, and also write such a value into a file.
std::string BlockText(const kw::MDBlock& b) {
  const auto bytes = b.Pack();
  return plat::ProfileStructText(bytes.data(), kw::MDBlock::kSize);
}
// The first three names of the file set are not camera files, so camera 0 has index 3.
std::string CameraFile(int camera) { return KwFileSet()[3 + camera]; }

// ---- the values without the window ---------------------------------------------

// The hand-written files: camera 0 every cell, camera 1 three cells (one
// entry 2), sensitivity 7 and alarm bits 0, 2, 8, 9; camera 2 disabled with
// a bad checksum and sensitivity 70000; camera 3 a block 4 bytes short, no
// sensitivity, lower-case names and alarm "05"; no file for 4-15.
class KwMotionGolden : public testing::Test {
 protected:
  // Each test gets its own copy, because Save writes into the directory it is given and the files
  // in the source tree serve as the reference in Served.
  void SetUp() override {
    for (int c = 0; c < 4; ++c)
      fs::copy_file(DataDir() + "/" + CameraFile(c), dir.file(CameraFile(c)), fs::copy_options::overwrite_existing);
  }
  std::string Saved(int c) const { return testutil::ReadText(dir.file(CameraFile(c))); }
  std::string Served(int c) const { return testutil::ReadText(DataDir() + "/" + CameraFile(c)); }
  testutil::TempDir dir;
};

TEST_F(KwMotionGolden, ReadsWhatItCanAndKeepsTheRest) {
  Form form;
  form.Load(dir.path());
  // The method is not read from a key of its own here; it follows from the cells. All cells
  // watched is the full region, some is the user region, none is no detection.
  EXPECT_EQ(form.MethodOf(0), Form::kFullRegion);
  EXPECT_EQ(form.WatchedCount(1), 3) << "the entry 2 is watched";
  // The value itself survives loading. Being watched means being non-zero, so 2 counts like 1 but
  // must go back out as 2.
  EXPECT_EQ(form.Cell(1, 27), 2u);
  EXPECT_EQ(form.MethodOf(1), Form::kUserRegion);
  EXPECT_EQ(form.WatchedCount(2), 0) << "bad checksum";
  EXPECT_EQ(form.WatchedCount(3), 0) << "wrong length";
  EXPECT_EQ(form.Sensitivity(1), 7);
  EXPECT_EQ(form.Sensitivity(2), 70000) << "read as int";
  EXPECT_EQ(form.Sensitivity(3), 5) << "default";
  // The list has three items. 5 is item 1 and 10 is item 2, while values such as 7 and 70000,
  // which match no item, fall to item 0. The form still holds the number it read.
  EXPECT_EQ(Form::SensitivityIndex(7), 0);
  EXPECT_EQ(Form::SensitivityIndex(70000), 0);
  EXPECT_EQ(Form::SensitivityIndex(5), 1);
  EXPECT_EQ(Form::SensitivityIndex(10), 2);
  // Bits 0, 2, 8 and 9 add up to 1 + 4 + 256 + 512 = 773, so the two bits without a check box are
  // kept.
  EXPECT_EQ(form.AlarmMask(1), 773u);
  EXPECT_EQ(form.AlarmMask(3), 5u);
  EXPECT_FALSE(form.Enabled(2));
  EXPECT_EQ(form.FirstEnabled(), 0);

  // Unedited: every line as it was, no line added.
  ASSERT_TRUE(form.Save(dir.path()));
  // Whole texts are compared, so even the bad block, the short block and the lower-case names of
  // cameras 2 and 3 have to come through untouched.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Saved(c), Served(c)) << c;
  for (int c = 4; c < 16; ++c) EXPECT_FALSE(fs::exists(dir.file(CameraFile(c)))) << c;
}

TEST_F(KwMotionGolden, EditsWriteOnlyTheCamerasTheyTouch) {
  Form form;
  form.Load(dir.path());
  // The file then holds four entries: 0, 27 and 107 as loaded and the new 5.
  form.SetCell(1, 5, 1);       // a cell more: the entry 2 goes out as read
  form.SetAlarm(1, 0, false);  // bits past output 8 stay
  form.SetCell(2, 0, 1);       // on and off again: the bad line stays
  // What counts is whether the cells differ from those loaded, not whether they were ever edited.
  // Writing a block here would replace the line with the bad checksum.
  form.SetCell(2, 0, 0);
  // Entry 107 is column 11 of row 8, the last of the 108. The unreadable block counted as empty,
  // so the new one holds this cell alone.
  form.SetCell(3, 107, 1);  // the short block is replaced
  form.SetSensitivityIndex(0, 2);
  form.SetSensitivityIndex(3, 2);  // a key the file lacked
  ASSERT_TRUE(form.Save(dir.path()));
  plat::ProfileBatch up;
  auto get = [&](int c, const char* key) {
    // The default text marks a key that is absent, which an empty default could not tell from a
    // key with an empty value.
    return up.GetString(kw::key::kMotion, key, "<none>", dir.file(CameraFile(c)));
  };
  EXPECT_EQ(get(1, kw::key::kMDBlock), BlockText(Cells({{0, 1}, {5, 1}, {27, 2}, {107, 1}})));
  // Clearing output 1 takes bit 0 away: 773 - 1 = 772, with 256 and 512 still in it.
  EXPECT_EQ(get(1, kw::key::kRelatedAlarm), "772");
  EXPECT_EQ(get(1, kw::key::kSensitivity), "7");
  EXPECT_EQ(Saved(2), Served(2));
  EXPECT_EQ(get(3, kw::key::kMDBlock), BlockText(Cells({{107, 1}})));
  // The mask was not edited, so its text stays as it stood. A rewrite from the number would have
  // given "5".
  EXPECT_EQ(get(3, kw::key::kRelatedAlarm), "05");
  EXPECT_EQ(get(3, kw::key::kSensitivity), "10");
  EXPECT_EQ(get(0, kw::key::kSensitivity), "10");
  EXPECT_EQ(get(0, kw::key::kMDBlock), BlockText(AllCells()));
}

TEST_F(KwMotionGolden, AFileThatCannotBeWrittenFailsTheSave) {
  Form form;
  form.Load(dir.path());
  // Item 1 means 5 where the file has 7, so camera 1 now has a change that Save must write.
  form.SetSensitivityIndex(1, 1);
  fs::remove(dir.file(CameraFile(1)));
  fs::create_directory(dir.file(CameraFile(1)));  // in the way of the file
  EXPECT_FALSE(form.Save(dir.path()));
}

// ---- the page in the page bar ---------------------------------------------------

using Files = std::vector<std::pair<std::string, std::string>>;

// The motion text goes last, so a caller can leave keys out or pass an empty string for a section
// without keys.
std::string CameraText(bool enabled, const std::string& motion) {
  return std::string("[General]\nEnable=") + (enabled ? "1" : "0") + "\n[Motion]\n" + motion;
}

// Camera 0 disabled; 1 no cell; 2 three cells, RelatedAlarm 5, sensitivity
// 7; 3 every cell, sensitivity 10; 4 no file.
Files PageFiles() {
  return {
      {"KWDVRConfig.ini", "[General]\nCamNum=4\n"},
      {CameraFile(0), CameraText(false, "MDBlock=" + BlockText(Cells({{0, 1}})) + "\n")},
      {CameraFile(1), CameraText(true, "MDBlock=" + BlockText(Cells({})) + "\nSensitivity=1\n")},
      {CameraFile(2), CameraText(true, "MDBlock=" + BlockText(Cells({{0, 1}, {27, 1}, {107, 3}})) +
                                           "\nSensitivity=7\nRelatedAlarm=5\n")},
      {CameraFile(3), CameraText(true, "MDBlock=" + BlockText(AllCells()) + "\nSensitivity=10\n")},
  };
}

class KwMotionPage : public testing::Test {
 protected:
  // The order matters. The page must be registered before the environment builds the page bar from
  // the factory, the server must be connected before configuration mode opens, and the password
  // step comes before a page can be chosen.
  void Start(const Files& files, int vendor = 0) {
    factory.Register(PageFamily::kKW, 5, [](IConfigPageHost& host) { return new CFrmKWMotionColor(host); });
    env = std::make_unique<FrameEnv>(vendor, configtest::PartsWithPageBar(factory), "", files);
    ASSERT_TRUE(env->created);
    env->Connect(4, kModelKW);
    env->frame->RightPanel().MainMenu().OnConfig();
    bar().OnPasswordAccepted();
    // Live requests made while connecting are dropped here, so that what is pending afterwards was
    // asked for by the page.
    env->app->Pacer().ClearPendingLive();
    // The command is sent as a menu button of the page bar would send it. The page is read
    // straight after, so the message has to be handled before the call returns.
    plat::SendMessage(bar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(CConfigMenuPanel::kFirstCommand + 5, 0));
    page = dynamic_cast<CFrmKWMotionColor*>(bar().Page(5));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(bar().CurrentPage(), 5);
  }
  CConfigMenuPanel& bar() { return configtest::Bar(*env); }
  // In Qt setCurrentIndex does not emit activated, which is kept for choices by the user. The
  // signal is sent by hand so that the page reacts as to a real choice.
  void Pick(UINT list, int index) {
    auto* combo = page->Item<QComboBox>(list);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  void Press(UINT id) { QTest::mouseClick(page->Item<QPushButton>(id), Qt::LeftButton); }
  void ClickCell(int column, int row) {
    QTest::mouseClick(page->Grid(), Qt::LeftButton, {}, page->Grid()->BlockRect(column, row).center());
  }
  std::string Key(int camera, const char* key) {
    return plat::ReadProfileString(kw::key::kMotion, key, "<none>", env->data.file(CameraFile(camera)));
  }
  void Shot(const std::string& name) {
    // The repaint brings the window up to date before it is grabbed.
    env->frame->repaint();
    ASSERT_TRUE(env->frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/" + name + ".png")));
  }

  // Members are destroyed in reverse order, so the environment goes before the factory its page
  // bar was built with. The page pointer owns nothing.
  CConfigPageFactory factory;
  std::unique_ptr<FrameEnv> env;
  CFrmKWMotionColor* page = nullptr;
};

TEST_F(KwMotionPage, ShowsTheFirstEnabledCameraAndAsksForItsPicture) {
  Start(PageFiles());
  EXPECT_EQ(page->CurrentCamera(), 1) << "camera 0 is disabled";
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmKWMotionColor::kFirstCamera + 1));
  EXPECT_FALSE(page->IsDlgButtonChecked(CFrmKWMotionColor::kFirstCamera));
  EXPECT_FALSE(page->GetDlgItem(CFrmKWMotionColor::kFirstCamera)->isEnabled());
  EXPECT_FALSE(page->GetDlgItem(CFrmKWMotionColor::kFirstCamera + 4)->isEnabled()) << "no file";
  // Camera 1 has a request and camera 0 has none, so opening the page asks for the camera it shows
  // and no picture is fetched for the disabled one.
  EXPECT_GT(env->app->Pacer().PendingLive(1), 0);
  EXPECT_EQ(env->app->Pacer().PendingLive(0), 0);
  EXPECT_EQ(env->app->Shown().PageCamera(), 1);
  // The grid and the picture frame share one rectangle, which lays the cells exactly over the live
  // picture.
  EXPECT_EQ(page->Grid()->geometry(), QRect(424, 220, 374, 281));
  EXPECT_EQ(page->GetDlgItem(CFrmKWMotionColor::kPictureFrame)->geometry(), QRect(424, 220, 374, 281));

  // Another page and back: the camera the user chose stays.
  Press(CFrmKWMotionColor::kFirstCamera + 3);
  bar().ShowPage(2);
  // With the motion page hidden no camera is bound to a page, shown as -1. Coming back binds
  // camera 3 again and not the first enabled one.
  EXPECT_EQ(env->app->Shown().PageCamera(), -1);
  bar().ShowPage(5);
  EXPECT_EQ(page->CurrentCamera(), 3);
  EXPECT_EQ(env->app->Shown().PageCamera(), 3);
}

TEST_F(KwMotionPage, TheMethodFollowsTheWatchedCells) {
  Start(PageFiles());
  // Each row names a camera of PageFiles and what its cells must lead to: the method, the grid's
  // edit state and whether Reset can be pressed.
  struct Case {
    int camera;
    int method;
    int state;
    bool reset;
  } cases[] = {
      {1, Form::kNone, CMDGridWnd::kStateNone, false},
      {2, Form::kUserRegion, CMDGridWnd::kStateUser, true},
      {3, Form::kFullRegion, CMDGridWnd::kStateFull, false},
  };
  for (const Case& c : cases) {
    Press(CFrmKWMotionColor::kFirstCamera + static_cast<UINT>(c.camera));
    ASSERT_EQ(page->CurrentCamera(), c.camera);
    EXPECT_EQ(page->Method(), c.method) << c.camera;
    EXPECT_EQ(page->GetCurSel(CFrmKWMotionColor::kMethodList), c.method) << c.camera;
    EXPECT_EQ(page->Grid()->EditState(), c.state) << c.camera;
    EXPECT_EQ(page->GetDlgItem(CFrmKWMotionColor::kReset)->isEnabled(), c.reset) << c.camera;
    // A click edits only the user's cells.
    const int before = page->Form().WatchedCount(c.camera);
    // Column 5 of row 5 is entry 65, which is clear for camera 2. The click there raises the count
    // from 3 to 4, while cameras 1 and 3 keep 0 and 108.
    ClickCell(5, 5);
    EXPECT_EQ(page->Form().WatchedCount(c.camera), before + (c.state == CMDGridWnd::kStateUser ? 1 : 0)) << c.camera;
  }
  // Camera 2's cells in the grid: entry 12 x row + column, the entry 3 too.
  Press(CFrmKWMotionColor::kFirstCamera + 2);
  EXPECT_EQ(page->Grid()->Block(0, 0), 1);
  EXPECT_EQ(page->Grid()->Block(3, 2), 1);
  EXPECT_EQ(page->Grid()->Block(11, 8), 1);
  // The edit was made before camera 3 was visited, so the form, not the grid, keeps the cells of
  // each camera across a switch.
  EXPECT_EQ(page->Form().Cell(2, 5 * 12 + 5), 1u) << "the click above";
  // The grid shows a plain 1 for this entry while the form still holds the 3 read from the file,
  // so showing a camera must not write grid values back.
  EXPECT_EQ(page->Form().Cell(2, 107), 3u);
}

TEST_F(KwMotionPage, ChoosingAMethod) {
  Start(PageFiles());
  Press(CFrmKWMotionColor::kFirstCamera + 2);
  // The method shown again: nothing changes.
  Pick(CFrmKWMotionColor::kMethodList, Form::kUserRegion);
  // The three cells are still there although the signal was sent, so the handler has to compare
  // the chosen method with the one shown before it clears.
  EXPECT_EQ(page->Form().WatchedCount(2), 3);
  EXPECT_EQ(page->Grid()->Block(3, 2), 1);
  Pick(CFrmKWMotionColor::kMethodList, Form::kFullRegion);
  EXPECT_EQ(page->Form().WatchedCount(2), 108);
  // Full region writes 1 into each entry, so even the former 3 is replaced.
  EXPECT_EQ(page->Form().Cell(2, 107), 1u);
  EXPECT_EQ(page->Grid()->EditState(), CMDGridWnd::kStateFull);
  EXPECT_FALSE(page->GetDlgItem(CFrmKWMotionColor::kReset)->isEnabled());
  // UserRegion from another method clears the cells.
  Pick(CFrmKWMotionColor::kMethodList, Form::kUserRegion);
  EXPECT_EQ(page->Form().WatchedCount(2), 0);
  EXPECT_EQ(page->Grid()->Block(3, 2), 0);
  EXPECT_EQ(page->Grid()->EditState(), CMDGridWnd::kStateUser);
  EXPECT_TRUE(page->GetDlgItem(CFrmKWMotionColor::kReset)->isEnabled());
  ClickCell(4, 4);
  ClickCell(6, 4);
  EXPECT_EQ(page->Form().WatchedCount(2), 2);
  Press(CFrmKWMotionColor::kReset);
  EXPECT_EQ(page->Form().WatchedCount(2), 0);
  EXPECT_EQ(page->Grid()->Block(4, 4), 0);
  ClickCell(4, 4);
  Pick(CFrmKWMotionColor::kMethodList, Form::kNone);
  // Choosing no detection clears the cell just clicked too. A mark left over would turn the method
  // back into the user region, as it is derived from the cells.
  EXPECT_EQ(page->Form().WatchedCount(2), 0);
  EXPECT_EQ(page->Grid()->EditState(), CMDGridWnd::kStateNone);
}

TEST_F(KwMotionPage, AClickGivesTheGridTheKeys) {
  Start(PageFiles());
  Press(CFrmKWMotionColor::kFirstCamera + 2);
  // The click also sets where the keys start. From (0,0) Right and Down lead to (1,1), and Return
  // toggles that cell, which is entry 12 + 1 = 13.
  ClickCell(0, 0);  // entry 0 was watched
  EXPECT_EQ(page->Form().Cell(2, 0), 0u);
  ASSERT_EQ(page->Grid()->window()->focusWidget(), page->Grid()) << "the keys go to the grid";
  QTest::keyClick(page->Grid(), Qt::Key_Right);
  QTest::keyClick(page->Grid(), Qt::Key_Down);
  QTest::keyClick(page->Grid(), Qt::Key_Return);
  EXPECT_EQ(page->Form().Cell(2, 13), 1u);
  EXPECT_EQ(page->Grid()->Block(1, 1), 1);
  // Escape and a right click leave the grid to the page.
  QPointer<CMDGridWnd> grid = page->Grid();
  // The pointer turns null by itself if the grid is deleted, so closing the grid on Escape or a
  // right click would show up below without touching freed memory.
  QTest::keyClick(grid, Qt::Key_Escape);
  QTest::mouseClick(grid, Qt::RightButton, {}, grid->BlockRect(3, 3).center());
  QApplication::processEvents();
  ASSERT_FALSE(grid.isNull());
  EXPECT_TRUE(grid->isVisible());
  ClickCell(3, 3);
  // Entry 39 is clear at first and a left click toggles it. The value 1 therefore also proves that
  // the right click on the same cell left it alone.
  EXPECT_EQ(page->Form().Cell(2, 3 * 12 + 3), 1u);
}

TEST_F(KwMotionPage, SensitivityAndLinkedAlarms) {
  Start(PageFiles());
  Press(CFrmKWMotionColor::kFirstCamera + 2);
  EXPECT_EQ(page->GetCurSel(CFrmKWMotionColor::kSensitivityList), 0) << "7 shows as Low";
  for (int b = 0; b < 8; ++b)
    EXPECT_EQ(page->IsDlgButtonChecked(CFrmKWMotionColor::kAlarmButtons[b]) != 0, b == 0 || b == 2) << b;
  Press(CFrmKWMotionColor::kFirstCamera + 3);
  EXPECT_EQ(page->GetCurSel(CFrmKWMotionColor::kSensitivityList), 2);
  // The file of camera 3 has no RelatedAlarm, so the mask starts at 0 and the eighth box makes it
  // 1 << 7 = 128.
  Press(CFrmKWMotionColor::kAlarmButtons[7]);
  Pick(CFrmKWMotionColor::kSensitivityList, 1);
  ASSERT_TRUE(page->SaveConfig());
  // The list showed item 0 for this camera. Showing it must not count as choosing it, or the 7
  // would be lost on saving.
  EXPECT_EQ(Key(2, kw::key::kSensitivity), "7") << "never touched";
  EXPECT_EQ(Key(2, kw::key::kRelatedAlarm), "5");
  EXPECT_EQ(Key(3, kw::key::kSensitivity), "5");
  EXPECT_EQ(Key(3, kw::key::kRelatedAlarm), "128");
}

TEST_F(KwMotionPage, ApplyToAllFromCamera3) {
  Start(PageFiles(), 3);
  Press(CFrmKWMotionColor::kFirstCamera + 3);
  // Camera 3 starts with every cell, so the change of method empties the grid and the three clicks
  // below set marks.
  Pick(CFrmKWMotionColor::kMethodList, Form::kUserRegion);
  for (auto [c, r] : {std::pair{1, 1}, {2, 1}, {10, 7}}) ClickCell(c, r);
  Pick(CFrmKWMotionColor::kSensitivityList, 2);
  Press(CFrmKWMotionColor::kAlarmButtons[1]);
  Press(CFrmKWMotionColor::kApplyAll);
  // Columns and rows (1,1), (2,1) and (10,7) are entries 13, 14 and 94.
  const kw::MDBlock want = Cells({{13, 1}, {14, 1}, {7 * 12 + 10, 1}});
  // The form has 16 cameras, and the copy reaches the disabled camera 0 and those without a file.
  // Which of them get written is settled on saving.
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(page->Form().Block(c).cell, want.cell) << c;
    EXPECT_EQ(page->Form().Sensitivity(c), 10) << c;
    // The second box is bit 1, hence 2. Camera 2's own mask of 5 is replaced and not merged.
    EXPECT_EQ(page->Form().AlarmMask(c), 2u) << c;
  }
  Press(CFrmKWMotionColor::kFirstCamera + 1);
  EXPECT_EQ(page->Method(), Form::kUserRegion);
  EXPECT_EQ(page->Grid()->Block(10, 7), 1);
  Shot("kw_motion_apply_all_vendor3");
  ASSERT_TRUE(page->SaveConfig());
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Key(c, kw::key::kMDBlock), BlockText(want)) << c;
    EXPECT_EQ(Key(c, kw::key::kSensitivity), "10") << c;
    EXPECT_EQ(Key(c, kw::key::kRelatedAlarm), "2") << c;
  }
  EXPECT_FALSE(fs::exists(env->data.file(CameraFile(4)))) << "never made up";
}

TEST_F(KwMotionPage, WithoutAnEnabledCameraCamera0IsShown) {
  Start({{CameraFile(0), CameraText(false, "")}, {CameraFile(1), CameraText(false, "")}});
  EXPECT_EQ(page->CurrentCamera(), 0);
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmKWMotionColor::kFirstCamera));
  // Neither file has a cell block, and a missing block counts as no watched cell.
  EXPECT_EQ(page->Method(), Form::kNone);
}

// ---- live pictures ---------------------------------------------------------------

std::vector<uint8_t> Pixels(int w, int h, uint8_t blue) {
  // Three bytes make a pixel, blue first; the other two stay 0x30. The width is widened before the
  // multiplication so that the size is not computed in int.
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3, 0x30);
  for (size_t i = 0; i < p.size(); i += 3) p[i] = blue;
  return p;
}

TEST_F(KwMotionPage, PicturesOfTheCurrentCameraOnly) {
  Start(PageFiles());
  ASSERT_EQ(page->CurrentCamera(), 1);
  const auto pixels = Pixels(352, 240, 0xF0);
  auto send = [&](int channel) {
    // The picture only points at the pixels, so they have to outlive the call that sends it.
    VideoPicture picture{pixels.data(), 352, 240};
    picture.channel = channel;
    // The frame comes in on a thread other than the window's. Joining ends the hand-over, but the
    // drawing waits until this thread handles its posted events, which lets the test act in
    // between.
    std::thread([&] { bar().DrawLiveImage(5, picture); }).join();
  };
  // Another camera's frame: dropped at once.
  send(2);
  QApplication::processEvents();
  EXPECT_TRUE(page->LivePicture().isNull());
  EXPECT_EQ(bar().Counters().droppedOther.load(), 1u);
  send(1);
  ASSERT_TRUE(testutil::WaitFor([&] { return !page->LivePicture().isNull(); }));
  EXPECT_EQ(page->LivePicture().size(), QSize(352, 240));
  Press(CFrmKWMotionColor::kFirstCamera + 2);
  // The click marks entry 42 of camera 2, so the screenshot below has cells over the picture.
  ClickCell(6, 3);
  EXPECT_TRUE(page->LivePicture().isNull()) << "the old camera's picture goes";
  send(2);
  ASSERT_TRUE(testutil::WaitFor([&] { return !page->LivePicture().isNull(); }));
  Shot("kw_motion_live_vendor0");
  // Drawn stretched under the cells: blue at a cell without a mark.
  const QImage shot = page->grab().toImage();
  // The point lies in column 3 near the bottom. The marked entries 0, 27, 42 and 107 are
  // elsewhere, so no mark changes the colour read.
  const QColor c = shot.pixelColor(CFrmKWMotionColor::kPictureX + 100, CFrmKWMotionColor::kPictureY + 250);
  // The frame has blue 0xF0 and red 0x30; the limits leave room for the scaling.
  EXPECT_GT(c.blue(), 0xC0);
  EXPECT_LT(c.red(), 0x50);

  // Checked for camera 2, posted, then the user switches: not drawn.
  send(2);
  Press(CFrmKWMotionColor::kFirstCamera + 3);
  // The frame passed the camera check before the switch, so it has to be checked again when the
  // posted event is handled.
  QApplication::processEvents();
  EXPECT_TRUE(page->LivePicture().isNull());
  // Posted, then the pages go: nothing drawn, nothing breaks.
  send(3);
  bar().ShowPageHost(false);
  QApplication::processEvents();
  // Each frame handed over must end up as drawn or as dropped because its page was gone. A
  // difference would mean that a posted frame got lost.
  EXPECT_EQ(bar().Counters().handedOver.load(), bar().Counters().drawn.load() + bar().Counters().droppedGone.load());
}

TEST_F(KwMotionPage, PicturesWhileThePageComesAndGoes) {
  Start(PageFiles());
  const auto pixels = Pixels(176, 120, 0x80);
  // The flag is shared by both threads, so it is atomic.
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    while (!stop) {
      for (int channel : {1, 2, 3}) {
        VideoPicture picture{pixels.data(), 176, 120};
        picture.channel = channel;
        // The page or its camera can change between this check and the hand-over. That race is
        // what the test provokes, and the page bar has to cope with it.
        if (bar().ConfigPageIndex() == 5 && bar().ConfigPageCamera(5) == channel) bar().DrawLiveImage(5, picture);
      }
    }
  });
  for (int round = 0; round < 20; ++round) {
    // Rebuilding the pages replaces the objects, so the page is looked up in each round and
    // skipped if there is none.
    if (auto* p = dynamic_cast<CFrmKWMotionColor*>(bar().Page(5))) {
      // 1 + round % 3 walks through cameras 1, 2 and 3, the enabled ones.
      p->OnCameraButton(1 + round % 3);
      QApplication::processEvents();
    }
    // Rounds 3, 7, 11, 15 and 19 hide the host and rebuild the pages while the feeder goes on. The
    // new pages need the password step again before one is shown.
    if (round % 4 == 3) {
      bar().ShowPageHost(false);
      QApplication::processEvents();
      bar().CreatePages(PageFamily::kKW, true);
      bar().OnPasswordAccepted();
      bar().ShowPage(5);
    }
    QApplication::processEvents();
  }
  stop = true;
  // The counters can be compared only after the thread has ended and the events it posted have
  // been handled; before that a frame could be handed over but not yet counted as drawn or
  // dropped.
  feeder.join();
  QApplication::processEvents();
  EXPECT_EQ(bar().Counters().handedOver.load(), bar().Counters().drawn.load() + bar().Counters().droppedGone.load());
}

}  // namespace
