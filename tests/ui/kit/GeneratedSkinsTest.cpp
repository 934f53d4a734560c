// The skins the build writes: every skin of the generator's table opens and
// holds every element with its kind, rectangle and bitmap size; the language
// file holds every entry; and a gallery screenshot of the kit in our look.
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#include "KitTestUtil.h"
#include "platform/ByteIO.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "tools/skingen/SkinTable.h"
#include "ui/kit/AviClip.h"
#include "ui/kit/Skin.h"
#include "ui/kit/TextProgressCtrl.h"
#include "ui/kit/ToolTipWnd.h"

namespace fs = std::filesystem;

namespace {

std::string ProgramDir() { return plat::ProgramFolder(); }

// An edition none of the table's skins is made for, so each skin opens by its own name.
int EditionWithoutOwnSkins() {
  // Tries 0, 1, 2 and so on until no skin name ends in "_e" plus the number. If names ended in
  // "_e0" and "_e1", the result would be 2. The loop ends because the table is finite.
  for (int code = 0;; ++code) {
    const std::string suffix = "_e" + std::to_string(code);
    bool own = false;
    // The size test comes first because the start position of compare() would wrap round for a
    // name shorter than the suffix. Matching from the underscore keeps "_e1" from matching a name
    // that ends in "_e11".
    for (const std::string& n : skingen::SkinNames())
      own = own || (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0);
    if (!own) return code;
  }
}

TEST(GeneratedSkins, EveryElementOfTheTableIsPresentWithItsSize) {
  kittest::VendorScope vendor(EditionWithoutOwnSkins());
  std::map<std::string, std::unique_ptr<CSkin>> skins;
  QWidget owner;
  size_t checked = 0;
  for (const auto& e : skingen::AllElements()) {
    // The first element of a skin finds an empty pointer in the map and opens the skin through
    // this reference; later elements reuse the open one.
    auto& skin = skins[e.skin];
    if (!skin) {
      skin = std::make_unique<CSkin>();
      skin->Open(ProgramDir(), e.skin, &owner);
      // A skin that failed to open shows up as one without elements. Stopping here names the skin
      // and the folder, instead of reporting its elements as missing.
      ASSERT_FALSE(skin->Elements().empty()) << e.skin << " did not open from " << ProgramDir();
    }
    const SkinElement* got = skin->Find(e.id);
    ASSERT_NE(got, nullptr) << e.skin << " element " << e.id;
    EXPECT_EQ(got->kind, e.kind) << e.skin << " " << e.id;
    EXPECT_EQ(got->visible, e.visible) << e.skin << " " << e.id;
    EXPECT_EQ(got->extra, e.extra) << e.skin << " " << e.id;
    // The table stores position and size, while the skin's rectangle has right and bottom edges: x
    // 10 and w 30 must come back as 10 and 40. Elements of look kPoint are left out of this check.
    if (e.look != skingen::Look::kPoint) {
      EXPECT_EQ(got->Rect(), (SkinRect{e.x, e.y, e.x + e.w, e.y + e.h})) << e.skin << " " << e.id;
    }
    if (e.hasBitmap) {
      const QImage img = skin->ReadBitmap(*got);
      ASSERT_FALSE(img.isNull()) << e.skin << " " << e.id;
      EXPECT_EQ(img.size(), QSize(e.bitmapWidth(), e.bitmapHeight())) << e.skin << " " << e.id;
      // The bitmap of a kind 4 element holds three frames side by side, so a rectangle 40 pixels
      // wide needs a bitmap of 120.
      if (e.kind == 4) {
        EXPECT_EQ(img.width(), 3 * got->Rect().Width()) << e.skin << " " << e.id;
      }
    } else {
      EXPECT_EQ(got->hasBitmap, 0) << e.skin << " " << e.id;
    }
    ++checked;
  }
  EXPECT_EQ(skins.size(), skingen::SkinNames().size());
  // Index files hold exactly the table's elements.
  for (auto& [name, skin] : skins) {
    // The loop above finds elements missing from a skin; this count finds ones the table doesn't
    // know.
    size_t n = 0;
    for (const auto& e : skingen::AllElements()) n += e.skin == name;
    EXPECT_EQ(skin->Elements().size(), n) << name;
  }
  // An empty table would run no check in the loop above, so at least one element is required.
  EXPECT_GT(checked, 0u);
}

TEST(GeneratedSkins, NamesAreSpelledAsTheWindowsOpenThem) {
  // File names are matched case-sensitively: "data01" but "Data03".
  for (const char* name :
       {"data01", "data02", "Data03", "data04", "Data05", "Data06", "Data07", "Data08", "Data09", "Data10",
        "Data11", "Data12", "Data13", "Data14", "Data15", "Data16", "Data17", "Data18", "Data19", "Data20",
        "Data21", "Data22", "Data23", "Data24", "Data25", "Data26", "Data27", "Data28", "Data29"}) {
    // Each skin is a pair of files, and both must exist. The spelling is really tested only where
    // the file system tells upper from lower case.
    EXPECT_TRUE(fs::exists(ProgramDir() + "/rsc/" + name + ".dsc")) << name;
    EXPECT_TRUE(fs::exists(ProgramDir() + "/rsc/" + name + ".chk")) << name;
  }
}

TEST(GeneratedSkins, ChainsRegionsAndSlidersWork) {
  kittest::VendorScope vendor(0);
  QWidget owner;
  CSkin audio;
  audio.Open(ProgramDir(), "Data03", &owner);
  CVolumeSlider volume;
  audio.LoadVolumeSlider(16, 17, volume, 8100);
  EXPECT_FALSE(volume.isHidden());
  // A mask that isn't empty shows that the slider got a shape of its own from the skin.
  EXPECT_FALSE(volume.mask().isEmpty());
  EXPECT_EQ(volume.Model().mode, 2);
  EXPECT_EQ(volume.Model().step, 10);

  CSkin bar;
  bar.Open(ProgramDir(), "Data09", &owner);
  CTrackSlider slider;
  bar.LoadSlider(14, 15, 16, slider);
  EXPECT_FALSE(slider.isHidden());
  SkinRect timeline;
  bar.GetRect(23, timeline);
  // The element itself must be 216 pixels wide: 216 - 6 = 210.
  EXPECT_EQ(timeline.Width() - 6, 210);  // the timeline the bar draws
  // Half of the 210 pixels. The position must come back unchanged, so no rounding to coarser steps
  // may happen.
  slider.SetPos(105);
  EXPECT_EQ(slider.GetPos(), 105);  // one step per pixel
}

TEST(GeneratedSkins, ResourcesClipsAndPictures) {
  for (const auto& r : skingen::Resources()) {
    QImage img;
    ASSERT_TRUE(ReadSkinBitmapFile(ProgramDir() + "/rsc/res/" + std::to_string(r.id) + ".bmp", 0, &img)) << r.id;
    // Button pictures hold three frames side by side, so the file is three times as wide as the
    // table's entry.
    const int w = r.look == skingen::Look::kButton ? 3 * r.w : r.w;
    EXPECT_EQ(img.size(), QSize(w, r.h)) << r.id;
  }
  AviClip clip;
  ASSERT_TRUE(LoadAviClip(ProgramDir() + "/rsc/connecting.avi", &clip));
  EXPECT_GT(clip.frames.size(), 1u);
  // The same clip object is loaded again, so the check of frames[0] relies on the load replacing
  // the earlier frames.
  ASSERT_TRUE(LoadAviClip(ProgramDir() + "/rsc/logo.avi", &clip));
  EXPECT_EQ(clip.frames[0].size(), QSize(131, 80));
  // The pane placeholder is read as a 320 x 240, 24-bit picture of 230400 bytes.
  const auto quad = testutil::ReadBytes(ProgramDir() + "/QuadLogo.bmp");
  // 54 bytes are the two headers of a plain 24-bit BMP, 14 + 40. The check has to come before the
  // read at offset 10.
  ASSERT_GE(quad.size(), 54u);
  // Offset 10 holds where the pixels start, and what follows must be 320 * 240 * 3 = 230400 bytes.
  // A row of 960 bytes divides by four, so it has no padding.
  EXPECT_EQ(quad.size() - plat::GetU32(&quad[10]), 230400u);
}

TEST(GeneratedLanguage, EveryEntryIsInBothLanguageFiles) {
  for (const std::string& file : {ProgramDir() + "/znclang.ini", ProgramDir() + "/windows/znclang.ini"}) {
    ASSERT_TRUE(fs::exists(file)) << file;
    for (const auto& e : skingen::LangEntries()) {
      char buf[500];
      // The fallback is a control character and not an empty string, so a missing key can't pass
      // for an entry whose text is empty.
      plat::GetPrivateProfileString(e.section, e.key, "\x01", buf, sizeof buf, file);
      EXPECT_STREQ(buf, e.text) << file << " [" << e.section << "] " << e.key;
    }
  }
  // Points the language lookup at the generated folder for the next call only.
  setenv("DVR_WINDOWS_DIR", (ProgramDir() + "/windows").c_str(), 1);
  // The answer differs from the "Exit" passed in, so it must have been read from the file.
  EXPECT_EQ(GetLangString("TT_Display", "Exit"), "Back / Exit");
  // The environment belongs to the whole process, so the setting would otherwise reach tests that
  // run later.
  unsetenv("DVR_WINDOWS_DIR");
}

// The gallery: buttons in their three frames, lamps, labels, sliders, a
// progress bar and a tooltip, all from the generated skins.
TEST(Gallery, Screenshot) {
  kittest::VendorScope vendor(0);
  QWidget page;
  page.setFixedSize(900, 400);
  page.setAutoFillBackground(true);
  QPalette pal;
  pal.setColor(QPalette::Window, QColor(0x11, 0x14, 0x19));
  page.setPalette(pal);

  // Declared after the page and so destroyed before it. Each panel then leaves its parent first,
  // and the page doesn't delete it a second time.
  std::vector<std::unique_ptr<QWidget>> keep;
  auto button = [&](const char* skinName, DWORD id, int x, int y, int enabled, int pressed) {
    // The skin lives only until the lambda returns, while the button made from it stays alive in
    // keep.
    auto skin = std::make_unique<CSkin>();
    skin->Open(ProgramDir(), skinName, &page);
    auto b = std::make_unique<CSkinButton>();
    skin->CreateButton("", id, 0, 0, *b, 1);
    // Replaces the position from the skin with the place in the gallery.
    b->move(x, y);
    b->m_bEnabled = enabled;
    b->m_bPressed = pressed;
    b->show();
    keep.push_back(std::move(b));
  };
  // Row of main-menu buttons: normal, lit, disabled.
  for (int f = 0; f < 3; ++f) button("Data10", 0, 20 + f * 140, 40, f != 2, f == 1);
  // Layout buttons, transport buttons, lamps in the three frames.
  for (int f = 0; f < 3; ++f) {
    // Takes the even element numbers 0 to 8. The three blocks are 290 pixels apart, starting at
    // 20, 310 and 600.
    for (int i = 0; i < 5; ++i) button("Data08", static_cast<DWORD>(2 * i), 20 + i * 32 + f * 290, 120, f != 2, f == 1);
    for (int i = 0; i < 4; ++i)
      button("Data09",
             static_cast<DWORD>(i == 0   ? 3
                                : i == 1 ? 2
                                : i == 2 ? 7
                                         : 0),
             20 + i * 26 + f * 290, 156, f != 2, f == 1);
    // Starts at 135, to the right of the transport buttons, the last of which begins at 20 + 3 *
    // 26 = 98.
    for (int i = 0; i < 4; ++i) button("Data07", static_cast<DWORD>(i), 135 + i * 24 + f * 290, 156, f != 2, f == 1);
  }
  button("Data14", 0, 560, 40, 1, 0);
  button("Data12", 11, 720, 40, 1, 0);
  button("Data12", 12, 780, 40, 1, 1);

  // Bottom-bar panels with their own children.
  auto panel = [&](const char* skinName, DWORD bgId, int x, int y) -> QWidget* {
    auto w = std::make_unique<QWidget>(&page);
    CSkin skin;
    skin.Open(ProgramDir(), skinName, w.get());
    CSkinBitmap bg;
    skin.LoadBitmap(bgId, bg);
    // The panel takes its size from the background bitmap, so the bitmap has to be loaded first.
    w->setGeometry(x, y, bg.m_nWidth, bg.m_nHeight);
    // The label belongs to the panel widget, which deletes it; keep holds the panel only.
    auto* face = new QLabel(w.get());
    face->setPixmap(QPixmap::fromImage(bg.m_bitmap));
    face->setGeometry(0, 0, bg.m_nWidth, bg.m_nHeight);
    // The plain pointer is taken before the move, because w is empty afterwards.
    QWidget* raw = w.get();
    keep.push_back(std::move(w));
    return raw;
  };
  QWidget* audio = panel("Data03", 18, 20, 200);
  CSkin audioSkin;
  // The skin opened inside the lambda is gone by now. This one gets the panel as its owner, so the
  // controls sit on the panel and not on the page.
  audioSkin.Open(ProgramDir(), "Data03", audio);
  // Created after keep, so these buttons are destroyed before the panel they sit on.
  std::vector<std::unique_ptr<CSkinButton>> audioButtons(16);
  for (int i = 0; i < 16; ++i) {
    audioButtons[i] = std::make_unique<CSkinButton>();
    audioSkin.CreateButton("", static_cast<DWORD>(i), 0, 0, *audioButtons[i], 8080 + i);
    audioButtons[i]->m_bPressed = i == 2;
    // Shows several states in one panel: button 2 pressed, 0 to 7 enabled and 8 to 15 disabled.
    audioButtons[i]->m_bEnabled = i < 8;
  }
  CVolumeSlider volume;
  audioSkin.LoadVolumeSlider(16, 17, volume, 8100);
  volume.m_nLevel = 70;

  QWidget* channels = panel("Data05", 18, 210, 200);
  CSkin channelSkin;
  channelSkin.Open(ProgramDir(), "Data05", channels);
  std::vector<std::unique_ptr<CSkinButton>> channelButtons(18);
  for (int i = 0; i < 18; ++i) {
    channelButtons[i] = std::make_unique<CSkinButton>();
    channelSkin.CreateButton("", static_cast<DWORD>(i), 0, 0, *channelButtons[i], 8030 + i);
    channelButtons[i]->m_bPressed = i == 0;
    // Only buttons 12 to 15 are disabled; the last two, 16 and 17, stay enabled.
    channelButtons[i]->m_bEnabled = i < 12 || i >= 16;
  }

  QWidget* playback = panel("Data09", 17, 460, 200);
  CSkin playSkin;
  playSkin.Open(ProgramDir(), "Data09", playback);
  std::vector<std::unique_ptr<CSkinButton>> playButtons(14);
  for (int i = 0; i < 14; ++i) {
    playButtons[i] = std::make_unique<CSkinButton>();
    playSkin.CreateButton("", static_cast<DWORD>(i), 0, 0, *playButtons[i], 8177 + i);
  }
  playButtons[7]->m_bPressed = 1;
  CTrackSlider time;
  playSkin.LoadSlider(14, 15, 16, time);
  time.SetPos(80);
  // These are locals of the test and not of a block, because they must still exist when the page
  // is grabbed.
  CSkinLabel hour, minute, seconds, camera;
  playSkin.CreateLabel(19, hour);
  playSkin.CreateLabel(20, minute);
  playSkin.CreateLabel(21, seconds);
  playSkin.CreateLabel(22, camera);
  hour.SetText("14");
  minute.SetText("32");
  seconds.SetText("07.25");
  camera.SetText("03");

  QWidget* clock = panel("Data13", 12, 710, 200);
  CSkin imageSkin;
  imageSkin.Open(ProgramDir(), "Data13", clock);
  // Overrides the size that the background bitmap gave the panel.
  clock->resize(155, 82);
  CSkinLabel bright;
  imageSkin.CreateLabel(14, bright);
  bright.SetText("128");
  CSkinButton up, down;
  imageSkin.CreateButton("", 0, 1, 0, up, 8165);
  imageSkin.CreateButton("", 1, 1, 0, down, 8166);
  // The value and its two buttons are placed by hand, with one button on each side of the number.
  bright.move(40, 20);
  up.move(88, 17);
  down.move(4, 17);

  CTextProgressCtrl progress;
  progress.Create(true, SkinRect{20, 330, 420, 352}, &page, 1);
  progress.SetWindowText("Sending configuration");
  progress.SetPos(62);

  page.show();
  // Runs the event loop for a moment, so that the page is laid out and painted before it is
  // grabbed.
  QTest::qWait(50);
  QImage shot = page.grab().toImage();

  // The tooltip is a window of its own: show one and paint it into the shot.
  CToolTipWnd tip;
  tip.Create(&page);
  QPoint cur = channelButtons[4]->mapToGlobal(QPoint(6, 6));
  // Set after the page was grabbed, so the picture still shows this button unpressed.
  channelButtons[4]->m_bPressed = 1;
  // The cursor, the screen and the widget under the cursor all come from the test, so the result
  // doesn't depend on the real mouse or display.
  tip.SetCursorSource([&] { return cur; });
  tip.SetScreenSource([] { return QRect(0, 0, 1600, 1200); });
  tip.SetHitTest([&](const QPoint&) -> QWidget* { return channelButtons[4].get(); });
  tip.AddTool(channelButtons[4].get(), "Camera : 5\rFront gate\nrecording");
  tip.RelayEvent(0x200, cur);
  // Calls the timer handler directly instead of waiting for the delay to pass. The relayed event
  // has to come first, with the cursor over the tool.
  tip.OnTimer(CToolTipWnd::kDelayTimer);
  ASSERT_TRUE(tip.IsTipShown());
  {
    // The block ends the painter before the image is saved and copied below.
    QPainter p(&shot);
    p.drawImage(460, 322, tip.Render());
    p.setPen(QColor(0x8d, 0x99, 0xa8));
    QFont f("DejaVu Sans");
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(20, 28, "BUTTONS  -  normal / pressed or lit / disabled");
    p.drawText(20, 112, "LAYOUT, TRANSPORT AND ALARM OUTPUTS  -  normal / lit / disabled");
    p.drawText(20, 192, "AUDIO, CAMERAS, PLAYBACK AND IMAGE PANELS");
    p.drawText(20, 322, "PROGRESS AND TOOLTIP");
  }
  const std::string out = testutil::OutputDir() + "/uikit_gallery.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(out)));
  // The three frames of the main-menu button differ.
  const QImage a = shot.copy(20, 40, 131, 58), b = shot.copy(160, 40, 131, 58), c = shot.copy(300, 40, 131, 58);
  // All three pairs are compared, so a frame repeated anywhere among the three is noticed.
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
}

}  // namespace
