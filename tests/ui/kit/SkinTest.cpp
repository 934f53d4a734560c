// CSkin over skins written into a temporary program folder: the locale's
// container, the backup edition's own skins, every Create/Load call, the
// missing-element rule, the edition gate of buttons, and the language
// services.
#include <QComboBox>
#include <filesystem>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KitTestUtil.h"
#include "platform/PrivateProfile.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Language.h"
#include "ui/kit/MessageTexts.h"
#include "ui/kit/Skin.h"

using kittest::El;
using kittest::Solid;

namespace {

// The colours tell which container a bitmap was read from. They carry alpha 0xFF because
// QImage::pixel returns full alpha for RGB32 pictures, and the comparison covers all 32 bits.
constexpr QRgb kPlain = 0xFF102030;
constexpr QRgb kKorean = 0xFF405060;

// The fixture gives each test a program folder, edition 0 and a parent widget. Controls are locals
// of the test bodies and get the owner as parent, so they must be destroyed before it: a Qt parent
// deletes the children it still has, and these live on the stack. A member outlives those locals,
// which keeps the order right.
class SkinTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  // Tests may open a further VendorScope inside; its destructor brings back the registry file set
  // here.
  kittest::VendorScope vendor{0};
  QWidget owner;

  // Write the skin files and set up any locale or edition scope before calling this, as the tests
  // do. The outcome of opening is not checked here, so a missing skin also comes back as a usable
  // object.
  CSkin Open(const std::string& name) {
    CSkin s;
    s.Open(dir.path(), name, &owner);
    return s;
  }
};

TEST_F(SkinTest, ContainerFollowsTheLocaleWithPlainFallback) {
  kittest::SkinBuilder plain, korean;
  plain.Add(El(0, 0, 0, 0, 4, 4), Solid(4, 4, kPlain));
  korean.Add(El(0, 0, 0, 0, 4, 4), Solid(4, 4, kKorean));
  plain.Write(dir.path(), "dataX");
  // This second Write also rewrites the shared dataX.dsc. That works because both builders hold
  // the same element at container offset 0; an index shared by several containers needs equal
  // bitmap offsets in all of them.
  korean.Write(dir.path(), "dataX", "_kr");
  struct Case {
    const char* locale;
    QRgb want;
  };
  // Only locale 0412 selects the _kr container; the other three have no container of their own
  // here and read the plain one.
  for (const Case& c : {Case{"0412", kKorean}, Case{"0411", kPlain}, Case{"0409", kPlain}, Case{"0416", kPlain}}) {
    kittest::LocaleScope loc(c.locale);
    CSkin s = Open("dataX");
    CSkinBitmap b;
    s.LoadBitmap(0, b);
    ASSERT_FALSE(b.IsEmpty()) << c.locale;
    EXPECT_EQ(b.m_bitmap.pixel(0, 0), c.want) << c.locale;
  }
  // Only the plain container: a Korean locale falls back to it.
  std::remove((dir.path() + "/rsc/dataX_kr.chk").c_str());
  kittest::LocaleScope loc("0412");
  CSkin s = Open("dataX");
  // The path is compared as well as the choice made, because the fallback must name the plain file
  // and not the absent _kr one.
  EXPECT_EQ(s.ContainerPath(), dir.path() + "/rsc/dataX.chk");
}

TEST_F(SkinTest, AnEditionOpensItsOwnSkinWhereThereIsOne) {
  constexpr QRgb kOwn = 0xFF708090;
  constexpr QRgb kOwn0 = 0xFF405060;
  kittest::SkinBuilder common, own, own0;
  common.Add(El(0, 0, 0, 0, 4, 4), Solid(4, 4, kPlain));
  // The rectangle differs from the common skin too. The pixel shows which container was used and
  // the rectangle which index, so mixing one skin's index with another's container would fail.
  own.Add(El(0, 0, 2, 3, 6, 7), Solid(4, 4, kOwn));
  own0.Add(El(0, 0, 1, 1, 5, 5), Solid(4, 4, kOwn0));
  common.Write(dir.path(), "dataY");
  own.Write(dir.path(), "dataY_e3");
  common.Write(dir.path(), "dataZ");
  common.Write(dir.path(), "dataW");
  own0.Write(dir.path(), "dataW_e0");
  struct Case {
    int vendor;
    const char* name;
    QRgb want;
    SkinRect rect;
  };
  // Edition 3 finds dataY_e3 but no own dataZ or dataW, so those two come from the common skin.
  // Edition 0 counts like any other and takes dataW_e0, while edition 6 gets the common dataW.
  for (const Case& c : {Case{3, "dataY", kOwn, {2, 3, 6, 7}}, Case{0, "dataY", kPlain, {0, 0, 4, 4}},
                        Case{1, "dataY", kPlain, {0, 0, 4, 4}}, Case{5, "dataY", kPlain, {0, 0, 4, 4}},
                        Case{3, "dataZ", kPlain, {0, 0, 4, 4}}, Case{0, "dataW", kOwn0, {1, 1, 5, 5}},
                        Case{6, "dataW", kPlain, {0, 0, 4, 4}}, Case{3, "dataW", kPlain, {0, 0, 4, 4}}}) {
    SCOPED_TRACE(std::to_string(c.vendor) + " " + c.name);
    // Replaces the fixture's edition for one pass of the loop and must exist before Open, which is
    // where the skin files are chosen.
    kittest::VendorScope edition(c.vendor);
    CSkin s = Open(c.name);
    CSkinBitmap b;
    s.LoadBitmap(0, b);
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_EQ(b.m_bitmap.pixel(0, 0), c.want);
    EXPECT_EQ(b.m_rect, c.rect);
    EXPECT_EQ(s.VendorCode(), static_cast<DWORD>(c.vendor));
  }
}

TEST_F(SkinTest, LoadBitmapAndGetRect) {
  kittest::SkinBuilder b;
  b.Add(El(1, 0, 10, 20, 14, 23), Solid(4, 3, kPlain));
  b.Add(El(2, 20, 5, 6, 7, 8));
  b.Add(El(3, 4, 1, 2, 3, 4));
  SkinElement noBitmap = El(4, 0, 0, 0, 9, 9);
  b.Add(noBitmap);
  b.Write(dir.path(), "d");
  CSkin s = Open("d");
  EXPECT_EQ(s.Elements().size(), 4u);

  CSkinBitmap bmp;
  // Filling the holder first makes the next two loads distinguishable: one must keep the width of
  // 4, the other must reset it to 0 together with the rectangle.
  s.LoadBitmap(1, bmp);
  EXPECT_EQ(bmp.m_nWidth, 4);
  EXPECT_EQ(bmp.m_nHeight, 3);
  EXPECT_EQ(bmp.m_rect, (SkinRect{10, 20, 14, 23}));
  // An element without a bitmap leaves the holder as it was; a missing one empties it.
  s.LoadBitmap(4, bmp);
  EXPECT_EQ(bmp.m_nWidth, 4);
  s.LoadBitmap(99, bmp);
  EXPECT_TRUE(bmp.IsEmpty());
  EXPECT_EQ(bmp.m_nWidth, 0);
  EXPECT_EQ(bmp.m_rect, SkinRect());

  SkinRect r;
  s.GetRect(2, r);
  EXPECT_EQ(r, (SkinRect{5, 6, 7, 8}));
  // GetRect answers only for kind 20 here. The variable still holds 5, 6, 7, 8 from the call
  // before, so the four -1 values prove that a refused request overwrites it.
  s.GetRect(3, r);  // a button element is not a rectangle element
  EXPECT_EQ(r, (SkinRect{-1, -1, -1, -1}));
  s.GetRect(99, r);
  EXPECT_EQ(r, (SkinRect{-1, -1, -1, -1}));
}

TEST_F(SkinTest, MissingIndexGivesAnEmptySkin) {
  CSkin s = Open("nothing");
  EXPECT_TRUE(s.Elements().empty());
  CSkinButton button;
  // Even without an index the button gets its parent and control id, only hidden, so code that
  // addresses it later still has a real window to work with.
  s.CreateButton("Cap", 0, 0, 0, button, 8001);
  EXPECT_TRUE(button.isHidden());
  EXPECT_EQ(button.parentWidget(), &owner);
  EXPECT_EQ(button.GetDlgCtrlID(), 8001u);
}

TEST_F(SkinTest, ButtonsByEditionAndKind) {
  kittest::SkinBuilder b;
  b.Add(El(0, 4, 10, 10, 40, 30), Solid(90, 20, kPlain));
  b.Add(El(1, 0, 50, 10, 80, 30), Solid(90, 20, kPlain));
  b.Write(dir.path(), "btn");
  struct Case {
    int vendor;
    uint32_t id;
    bool shown;
  };
  // Element 0 has kind 4 and is shown in the editions tried, 0 and 3. Element 1 has kind 0 and is
  // shown for editions 0, 5 and 6 but not for 1 and 3.
  const Case cases[] = {{0, 1, true},  {5, 1, true}, {6, 1, true}, {3, 1, false},
                        {1, 1, false}, {3, 0, true}, {0, 0, true}};
  for (const Case& c : cases) {
    kittest::VendorScope v(c.vendor);
    CSkin s = Open("btn");
    CSkinButton button;
    s.CreateButton("X", c.id, 0, 0, button, 9000);
    EXPECT_EQ(!button.isHidden(), c.shown) << "vendor " << c.vendor << " element " << c.id;
    if (c.shown) {
      // Place and size come from the element's rectangle, 40 - 10 = 30 wide and 30 - 10 = 20 high,
      // not from the picture, which is 90 wide.
      EXPECT_EQ(button.geometry(), QRect(c.id == 0 ? 10 : 50, 10, 30, 20));
      EXPECT_TRUE(button.HasBitmap());
    } else {
      // A button withheld by the edition has no size either, so showing it by mistake would still
      // put nothing on the screen.
      EXPECT_EQ(button.geometry().size(), QSize(0, 0));
    }
  }
}

TEST_F(SkinTest, ButtonRegionFromPointChain) {
  kittest::SkinBuilder b;
  b.Add(El(0, 4, 0, 0, 50, 50, 1, 5, 100), Solid(150, 50, kPlain));
  b.Add(El(1, 4, 0, 0, 50, 50, 1, 2, 100), Solid(150, 50, kPlain));  // two points: no region
  b.Add(El(2, 4, 0, 0, 50, 50, 1, 4, 200), Solid(150, 50, kPlain));  // looping chain
  b.Add(El(100, 20, 0, 0, 40, 0, 1, 2, 101));
  b.Add(El(101, 20, 50, 20, 40, 50, 1, 2, 102));
  b.Add(El(102, 20, 0, 50, 0, 0, 1, 1, 0));
  b.Add(El(200, 20, 0, 0, 10, 0, 1, 2, 200));
  b.Write(dir.path(), "poly");
  CSkin s = Open("poly");
  CSkinButton five, two, looping;
  s.CreateButton("", 0, 0, 0, five, 1);
  s.CreateButton("", 1, 0, 0, two, 2);
  s.CreateButton("", 2, 0, 0, looping, 3);
  EXPECT_FALSE(five.mask().isEmpty());
  EXPECT_TRUE(five.mask().contains(QPoint(5, 5)));
  // The edge runs from (40, 0) to (50, 20), so at y = 2 it is at x = 41, and 48 lies outside.
  EXPECT_FALSE(five.mask().contains(QPoint(48, 2)));  // cut off by the slanted edge
  // In Qt an empty mask means that none is set, so the whole rectangle stays visible and
  // clickable.
  EXPECT_TRUE(two.mask().isEmpty());
  EXPECT_FALSE(two.isHidden());
  // A chain that loops decides only the region: the button is made at its
  // rectangle as the element says.
  EXPECT_FALSE(looping.isHidden());
  EXPECT_EQ(looping.geometry(), QRect(0, 0, 50, 50));
}

TEST_F(SkinTest, DamagedBitmapCountsAsMissing) {
  kittest::SkinBuilder b;
  SkinElement e = El(0, 4, 0, 0, 10, 10);
  b.Add(e, Solid(30, 10, kPlain));
  SkinElement beyond = El(1, 4, 0, 0, 10, 10);
  // No picture is passed for this element, and the builder then keeps hasBitmap and the offset as
  // set by hand. That is how the index can point at a place the container does not have.
  beyond.hasBitmap = 1;
  beyond.bitmapOffset = 0x7FFFFFF0;
  b.Add(beyond);
  SkinElement label = El(2, 0, 0, 0, 10, 10, 1, 12);
  label.hasBitmap = 1;
  // Offset 3 is inside the container but does not start with a bitmap header, so a check of the
  // range alone would not catch it.
  label.bitmapOffset = 3;  // in the middle of the first bitmap
  b.Add(label);
  b.Write(dir.path(), "bad");
  CSkin s = Open("bad");
  CSkinButton good, far;
  s.CreateButton("", 0, 0, 0, good, 1);
  s.CreateButton("", 1, 0, 0, far, 2);
  EXPECT_FALSE(good.isHidden());
  // A button whose bitmap cannot be read ends up hidden, just like one whose element is absent,
  // and the label below follows the same rule.
  EXPECT_TRUE(far.isHidden());
  CSkinLabel l;
  s.CreateLabel(2, l);
  EXPECT_TRUE(l.isHidden());
  EXPECT_EQ(l.m_bCreated, 0);
  CSkinBitmap bmp;
  s.LoadBitmap(1, bmp);
  EXPECT_TRUE(bmp.IsEmpty());
}

TEST_F(SkinTest, LabelTakesFontColourAndPlace) {
  kittest::SkinBuilder b;
  // For a label the extra field (14) is the font height and the colour field the text colour. The
  // rectangle 5, 6, 105, 26 becomes a widget at (5, 6) of 100 by 20.
  SkinElement e = El(10, 0, 5, 6, 105, 26, 1, 14);
  e.colour = MakeColorRef(255, 200, 0);
  b.Add(e, Solid(100, 20, kPlain));
  b.Write(dir.path(), "lab");
  CSkin s = Open("lab");
  CSkinLabel l, missing;
  s.CreateLabel(10, l);
  s.CreateLabel(11, missing);
  EXPECT_EQ(l.m_bCreated, 1);
  EXPECT_EQ(l.m_nFontHeight, 14);
  EXPECT_EQ(l.m_crText, MakeColorRef(255, 200, 0));
  EXPECT_EQ(l.geometry(), QRect(5, 6, 100, 20));
  EXPECT_FALSE(l.isHidden());
  EXPECT_EQ(missing.m_bCreated, 0);
  EXPECT_TRUE(missing.isHidden());
  // The label was never created, yet its owner may go on setting texts without testing for it
  // first.
  missing.SetText("still valid");  // calls on a missing label stay harmless
}

TEST_F(SkinTest, TrackSliderWithFillAndWithout) {
  kittest::SkinBuilder b;
  b.Add(El(0, 0, 10, 10, 110, 22, 1, 1), Solid(100, 12, kPlain));  // track, stepping
  b.Add(El(1, 0, 0, 0, 8, 12, 1, 1, 20), Solid(8, 12, kPlain));    // thumb, fill follows, 20 steps
  b.Add(El(2, 0, 0, 0, 100, 8), Solid(115, 20, kPlain));           // fill, 8 high
  b.Add(El(3, 0, 0, 0, 8, 12, 1, 1, 20), Solid(8, 12, kPlain));    // thumb asking for a missing fill
  b.Write(dir.path(), "sl");
  CSkin s = Open("sl");
  CTrackSlider withFill, noFill, missing;
  // The arguments are track, thumb and fill. The track's extra field gives stepping, the thumb's
  // extra asks for a fill and its link holds the step count, here 20 and not an element id.
  s.LoadSlider(0, 1, 2, withFill);
  s.LoadSlider(0, 3, 99, noFill);
  s.LoadSlider(0, 77, 2, missing);
  // The control grows downwards by the fill: 12 for the track plus 8 from the fill's rectangle,
  // although the fill picture is 20 high. Without a fill the height stays 12.
  EXPECT_EQ(withFill.geometry(), QRect(10, 10, 100, 12 + 8));
  EXPECT_TRUE(withFill.Model().hasFill);
  EXPECT_EQ(withFill.Model().steps, 20);
  EXPECT_EQ(withFill.Model().stepping, 1);
  EXPECT_EQ(withFill.Model().thumbW, 8);
  EXPECT_EQ(noFill.geometry(), QRect(10, 10, 100, 12));
  EXPECT_FALSE(noFill.Model().hasFill);
  // A missing fill only drops the fill, but a missing thumb hides the whole slider.
  EXPECT_TRUE(missing.isHidden());
}

TEST_F(SkinTest, VolumeSliderModeStepAndRegion) {
  kittest::SkinBuilder b;
  b.Add(El(16, 0, 130, 5, 166, 44, 1, 210), Solid(36, 39, kPlain));
  b.Add(El(17, 0, 130, 5, 166, 44, 1, 4, 100), Solid(36, 39, kPlain));
  b.Add(El(100, 20, 0, 37, 36, 0, 1, 2, 101));
  b.Add(El(101, 20, 36, 39, 0, 39, 1, 2, 0));
  b.Add(El(18, 0, 0, 0, 36, 39, 1, 4, 300), Solid(36, 39, kPlain));  // chain with a missing link
  b.Write(dir.path(), "vol");
  CSkin s = Open("vol");
  CVolumeSlider v, broken;
  s.LoadVolumeSlider(16, 17, v, 8100);
  EXPECT_EQ(v.geometry(), QRect(130, 5, 36, 39));
  // The extra field 210 of element 16 packs two values: 2 is the mode and the remaining 10 the
  // step.
  EXPECT_EQ(v.Model().mode, 2);
  EXPECT_EQ(v.Model().step, 10);
  EXPECT_EQ(v.GetDlgCtrlID(), 8100u);
  EXPECT_FALSE(v.mask().isEmpty());
  // The chain gives (0,37), (36,0), (36,39), (0,39), measured from the slider's own corner and not
  // from the parent's. At x = 2 the slope is at about y = 35, so (2, 2) is above it; at x = 33 it
  // is at about y = 3, so (33, 36) is inside.
  EXPECT_FALSE(v.mask().contains(QPoint(2, 2)));  // above the wedge
  EXPECT_TRUE(v.mask().contains(QPoint(33, 36)));
  s.LoadVolumeSlider(16, 18, broken, 8101);  // missing link: no region, still a slider
  EXPECT_FALSE(broken.isHidden());
  EXPECT_TRUE(broken.mask().isEmpty());
}

// Counts OnCreate calls, which shows whether a region window was really created even when it stays
// hidden. Returning 0 lets creation go on.
class Panel : public CRegionWnd {
 public:
  int created = 0;
  int OnCreate() override {
    ++created;
    return 0;
  }
};

TEST_F(SkinTest, RegionsComboAnimationAndPicture) {
  kittest::SkinBuilder b;
  b.Add(El(13, 0, 11, 664, 876, 768, 1));
  b.Add(El(14, 0, 0, 0, 100, 50, 0, 3, 100));
  b.Add(El(100, 20, 0, 0, 100, 0, 1, 2, 101));
  b.Add(El(101, 20, 50, 50, 0, 0, 1, 1, 0));
  b.Add(El(18, 0, 176, 56, 230, 76, 1, 1, 1));
  b.Add(El(2, 0, 14, 30, 141, 150, 1));
  b.Add(El(3, 0, 14, 30, 141, 150, 0));
  b.Add(El(5, 0, 0, 0, 60, 40, 1, 1));
  b.Write(dir.path(), "reg");
  CSkin s = Open("reg");

  Panel bar, tri, missing;
  s.CreateRegion(13, bar);
  s.CreateRegion(14, tri);
  s.CreateRegion(99, missing);
  EXPECT_EQ(bar.created, 1);
  EXPECT_EQ(bar.geometry(), QRect(11, 664, 865, 104));
  EXPECT_FALSE(bar.isHidden());
  // Element 14 has visible 0, so the window is hidden, but its region is still set and applies
  // once it is shown.
  EXPECT_TRUE(tri.isHidden());
  EXPECT_TRUE(tri.mask().contains(QPoint(50, 5)));
  // The triangle is (0,0), (100,0), (50,50). Its left edge is at x = 45 when y = 45, so (5, 45) is
  // outside.
  EXPECT_FALSE(tri.mask().contains(QPoint(5, 45)));
  EXPECT_EQ(missing.created, 1);  // still created, hidden and empty
  EXPECT_TRUE(missing.isHidden());
  EXPECT_EQ(missing.geometry().size(), QSize(0, 0));

  QComboBox combo, none;
  EXPECT_TRUE(s.CreateComboBox(18, combo, 8197, 0));
  EXPECT_FALSE(combo.isEditable());  // field 10 = 1: drop-down list
  EXPECT_EQ(combo.insertPolicy(), QComboBox::InsertAlphabetically);
  EXPECT_FALSE(s.CreateComboBox(99, none, 8197, 0));
  // Unlike buttons and regions, a combo box without an element is not created at all: the call
  // reports false and the widget gets no parent.
  EXPECT_EQ(none.parentWidget(), nullptr);

  CAnimWnd anim, hiddenAnim, missingAnim;
  s.CreateAnimWnd(2, anim);
  s.CreateAnimWnd(3, hiddenAnim);  // visible field not 1: nothing created
  s.CreateAnimWnd(99, missingAnim);
  EXPECT_EQ(anim.m_rcAnim, (SkinRect{14, 30, 141, 150}));
  // A visible field of 0 and a missing element differ here: the first leaves the window without a
  // parent, the second creates it hidden under the owner.
  EXPECT_EQ(hiddenAnim.parentWidget(), nullptr);
  EXPECT_EQ(missingAnim.parentWidget(), &owner);
  EXPECT_TRUE(missingAnim.isHidden());
  missingAnim.Play();  // empty rectangle: does nothing
  EXPECT_FALSE(missingAnim.IsPlaying());

  CPictureWnd pic;
  // The element's extra field of 1 sets m_bVersionBox. The picture file does not exist, which
  // leaves the window without a picture but still created.
  s.CreatePictureWnd(5, pic, dir.file("none.bmp"));
  EXPECT_EQ(pic.m_bVersionBox, 1);
  EXPECT_FALSE(pic.HasPicture());
}

TEST(Language, LocaleIdsToIndexes) {
  struct Case {
    const char* id;
    int index;
  };
  // Ids are matched without regard to letter case, as 0c04 and 0C04 show. An id without an index
  // of its own, and also the empty one, falls to 2.
  const Case cases[] = {{"0412", 0}, {"0404", 1}, {"0804", 1}, {"0c04", 1}, {"0C04", 1}, {"1004", 1},
                        {"0411", 3}, {"0816", 6}, {"0416", 6}, {"0410", 2}, {"0409", 2}, {"", 2}};
  for (const Case& c : cases) EXPECT_EQ(LanguageIndexFromLocaleId(c.id), c.index) << c.id;
  kittest::LocaleScope hk("0C04");
  // The override was given as 0C04, but callers receive it in lower case.
  EXPECT_EQ(GetLocaleId(), "0c04");
  EXPECT_EQ(GetLanguageIndex(), 1);
}

TEST(Language, GetLangStringReadsTheWindowsFolderFile) {
  testutil::TempDir dir;
  setenv("DVR_WINDOWS_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(GetLangString("MESSAGE", "Anything"), "");  // no file
  testutil::WriteText(dir.file("ZNCLANG.INI"), "[MESSAGE]\r\nHello=Hi there\r\nLong=" + std::string(700, 'x') + "\r\n");
  // Section and key are found whatever their case; the file has MESSAGE and Hello.
  EXPECT_EQ(GetLangString("message", "hello"), "Hi there");
  EXPECT_EQ(GetLangString("MESSAGE", "Missing"), "");
  // The value has 700 characters; 499 remain, as with a 500-byte buffer that keeps one byte for
  // the closing zero.
  EXPECT_EQ(GetLangString("MESSAGE", "Long").size(), 499u);
  // The variable belongs to the whole process and would lead later tests to a deleted folder. The
  // checks above are EXPECTs, which do not leave the test early, so this line is reached after a
  // failed one too.
  unsetenv("DVR_WINDOWS_DIR");
}

TEST(Language, AMessageTheFileLacksShowsOurEnglishText) {
  testutil::TempDir dir;
  const std::string file = dir.file("znclang.ini");
  // A language file of its own: one message of ours translated, one left
  // empty, three missing, and a caption.
  testutil::WriteText(file,
                      "[MESSAGE]\r\nFrmPassword_1=Senha errada\r\nDlgPreview_1=\r\n"
                      "[FORM_SPEED]\r\nLayout=INTERVALO\r\n");
  // The order of choice in MESSAGE is the text in the file, then the caller's default, then our
  // English text. A key left empty in the file counts as missing, and so does every key when the
  // file name is empty or the file is absent. A key we have no text for gives an empty string.
  struct Case {
    std::string file, section, key, def, text;
  } cases[] = {
      {file, "MESSAGE", "FrmPassword_2", "", "The server's password file is missing."},
      {file, "MESSAGE", "FrmPassword_3", "", "Only the administrator may change the configuration."},
      {file, "message", "ProcessingMenu_7", "", "The file name must stay in the chosen folder."},
      {file, "MESSAGE", "FrmPassword_1", "", "Senha errada"},
      {file, "MESSAGE", "DlgPreview_1", "", "No printer is available."},
      {file, "MESSAGE", "SelectedSize0", "the caller's own", "the caller's own"},
      {file, "MESSAGE", "NotOurs", "", ""},
      {"", "MESSAGE", "FrmPassword_2", "", "The server's password file is missing."},
      {dir.file("none.ini"), "MESSAGE", "ProcessingMenu_7", "", "The file name must stay in the chosen folder."},
      // Captions keep their own rule: a missing key is empty or the default.
      {file, "FORM_SPEED", "Layout", "", "INTERVALO"},
      {file, "FORM_SPEED", "Recordgroup", "", ""},
      {file, "FORM_SPEED", "Compression", "COMPRESSION MODE", "COMPRESSION MODE"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLangText(c.file, c.section, c.key, c.def), c.text) << c.key;

  setenv("DVR_WINDOWS_DIR", dir.path().c_str(), 1);
  // The same fallback has to work through GetLangString, which finds the file by folder instead of
  // by path.
  EXPECT_EQ(GetLangString("MESSAGE", "FrmPassword_3"), "Only the administrator may change the configuration.");
  unsetenv("DVR_WINDOWS_DIR");

  // Every message of ours has a text, and each key is given once.
  std::set<std::string> keys;
  for (const kit::MessageText& m : kit::EnglishMessages()) {
    EXPECT_NE(std::string(m.text), "") << m.key;
    // insert returns false in second when the key is already in the set, so a repeated key fails
    // here and is named.
    EXPECT_TRUE(keys.insert(m.key).second) << m.key;
  }
}

// Texts of a language file read as the profile functions read them, also
// after the file changed in place at once (same size, same time stamp).
TEST(Language, ReadLangTextFollowsTheFileAsTheProfileFunctionsDo) {
  testutil::TempDir dir;
  const std::string file = dir.file("lang.ini");
  // Asks the profile function directly, with a 500-byte buffer, and serves as the expected answer
  // for each read. The test thus pins ReadLangText to that function's trimming, quoting and
  // cutting without spelling them out.
  auto profile = [&](const char* section, const char* key, const std::string& def) {
    char buf[500];
    plat::GetPrivateProfileString(section, key, def.c_str(), buf, sizeof buf, file);
    return std::string(buf);
  };
  // The steps build on one another and must stay in this order. Hi and Ho, and 700 x against 700
  // y, keep the size equal, so a cache that trusts size and time stamp would still return the
  // previous text.
  struct Step {
    const char* what;
    std::string text;  // written before the reads; empty: the file is removed
  } steps[] = {
      {"missing file", ""},
      {"first text", "[MESSAGE]\r\nHello=Hi there\r\nLong=" + std::string(700, 'x') + "\r\n"},
      {"changed in place, same size", "[MESSAGE]\r\nHello=Ho there\r\nLong=" + std::string(700, 'y') + "\r\n"},
      {"another text", "[message]\nhello = \"quoted\" \n"},
      {"removed again", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Removing a file that is not there is no error for std::filesystem::remove, so the first step
    // works in the empty folder.
    if (s.text.empty())
      std::filesystem::remove(file);
    else
      testutil::WriteText(file, s.text);
    // Each step compares three keys with two defaults. The default with trailing blanks shows
    // whether both readers treat such blanks alike.
    for (const char* key : {"Hello", "Long", "Missing"})
      for (const std::string& def : {std::string("fallback  "), std::string()})
        EXPECT_EQ(ReadLangText(file, "MESSAGE", key, def), profile("MESSAGE", key, def)) << key;
  }
}

TEST(Language, VendorCodeFromTheRegistry) {
  {
    // A negative vendor writes no value, so this reads a registry without the entry and expects 0.
    // The block closes before the next scope opens, so that each restores what it found.
    kittest::VendorScope none(-1);
    EXPECT_EQ(GetVendorCode(), 0u);
  }
  kittest::VendorScope three(3);
  EXPECT_EQ(GetVendorCode(), 3u);
  CSkin s;
  // The argument does not affect the result; the code still comes from the registry.
  EXPECT_EQ(s.GetVendorCode("ignored"), 3u);
}

}  // namespace
