// The ZN record speed page's window layout by language and edition: on a
// Portuguese system the layout interval, image quality and compression rows
// take their wider places; the backup edition keeps its skinned layout.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QWidget>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/Slider.h"
#include "config/wnd/zn/FrmSpeed.h"
#include "config/wnd/zn/ZnPages.h"
#include "protocol/DvrTypes.h"
#include "ui/kit/Language.h"

namespace {

// Each test brings a page up through Start, and the page belongs to the frame held by env, so a
// page pointer dies with the next Start or with TearDown.
class ZnSpeedLayout : public testing::Test {
 protected:
  // The frame goes first, while the locale override it was built under is still in place.
  void TearDown() override {
    env.reset();
    SetLocaleIdOverride("");
  }
  // Builds a fresh frame and walks it to page 4 as a user would: connect, open the configuration,
  // pass the password, pick the page. The old frame is dropped before the factory is cleared, and
  // the locale is set before the new pages are registered and created. Returns null when the frame
  // was not created or page 4 is not a CFrmSpeed, so callers assert on it.
  CFrmSpeed* Start(const std::string& localeId, int vendor) {
    env.reset();
    factory.Clear();
    SetLocaleIdOverride(localeId);
    RegisterZnPages(factory);
    env = std::make_unique<frametest::FrameEnv>(
        vendor, configtest::PartsWithPageBar(factory), "",
        std::vector<std::pair<std::string, std::string>>{{"zndvrconf.ini", "[General]\nCamNum=16\n"},
                                                         {"zncam00.ini", "[General]\nEnable=1\n"}});
    if (!env->created) return nullptr;
    env->Connect(16, kModelZN);
    env->frame->RightPanel().MainMenu().OnConfig();
    configtest::Bar(*env).OnPasswordAccepted();
    configtest::Bar(*env).ShowPage(4);
    return dynamic_cast<CFrmSpeed*>(configtest::Bar(*env).Page(4));
  }
  // The id must exist on the page, because the lookup is dereferenced unchecked. The rectangle is
  // relative to the item's parent widget.
  QRect At(CFrmSpeed* page, UINT id) { return page->GetDlgItem(id)->geometry(); }

  CConfigPageFactory factory;
  std::unique_ptr<frametest::FrameEnv> env;
};

// The rectangle is x, y, width and height in pixels, not two corners.
struct Place {
  UINT id;
  QRect rect;
};
// Neighbours in a row may touch but not overlap: the label 8268 covers x 470 to 659, and the first
// radio starts at 660.
const Place kPortuguese[] = {
    {8267, {470, 67, 300, 15}},
    {CFrmSpeed::kIntervalSlider, {478, 87, 104, 20}},
    {CFrmSpeed::kIntervalEdit, {590, 87, 25, 20}},
    {8623, {620, 87, 25, 20}},
    {8269, {470, 122, 300, 15}},
    {CFrmSpeed::kQualitySlider, {478, 142, 104, 20}},
    {CFrmSpeed::kQualityEdit, {590, 142, 25, 15}},
    {8624, {620, 142, 25, 15}},
    {8268, {470, 169, 190, 15}},
    {CFrmSpeed::kNormal, {660, 169, 90, 15}},
    {CFrmSpeed::kEnhanced, {760, 169, 90, 15}},
};

TEST_F(ZnSpeedLayout, PortugueseMovesTheRightHandRows) {
  // Brazilian and European Portuguese have separate locale ids, and both must lead to the same
  // language and layout.
  for (const char* id : {"0416", "0816"}) {
    SCOPED_TRACE(id);
    CFrmSpeed* page = Start(id, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(GetLanguageIndex(), kLangPortuguese);
    for (const Place& p : kPortuguese) {
      EXPECT_EQ(At(page, p.id), p.rect) << p.id;
      // Qt reports an item as visible only when its parents are too, so this also needs the page
      // itself to be on screen.
      EXPECT_TRUE(page->GetDlgItem(p.id)->isVisible()) << p.id;
    }
    // They stay on the page, clear of each other and above the pre-alarm box.
    for (const Place& a : kPortuguese) {
      EXPECT_TRUE(page->rect().contains(a.rect)) << a.id;
      // QRect's bottom is the last row inside: the radios at y 169, 15 high, end at 183, so the
      // box may start at 184.
      EXPECT_LT(a.rect.bottom(), At(page, 8270).top()) << a.id;
      for (const Place& b : kPortuguese) EXPECT_TRUE(&a == &b || !a.rect.intersects(b.rect)) << a.id << " " << b.id;
    }
    // The widest values still show whole in the narrow boxes.
    page->Slider(CFrmSpeed::kQualitySlider)->setValue(100);
    // Both sliders are set before the boxes are measured, since the check reads the text the boxes
    // hold at that moment.
    page->Slider(CFrmSpeed::kIntervalSlider)->setValue(60);
    for (UINT box : {CFrmSpeed::kQualityEdit, CFrmSpeed::kIntervalEdit}) {
      auto* edit = page->Item<QLineEdit>(box);
      ASSERT_NE(edit, nullptr);
      // The line edit's frame and its 2-pixel text margins.
      const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
      // With a 1-pixel frame, a box 25 wide leaves 25 - 2 - 4 = 19 pixels for the digits.
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width() - 2 * frame - 4)
          << box << " " << edit->text().toStdString();
    }
    // A Portuguese caption of the compression radios fits its 90 pixels
    // beside the indicator.
    for (UINT radio : {CFrmSpeed::kNormal, CFrmSpeed::kEnhanced}) {
      QWidget* w = page->GetDlgItem(radio);
      const int indicator = w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                            w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
      // The word is measured as a literal in the radio's own font, so the result does not depend
      // on the caption the radio shows now.
      EXPECT_LE(indicator + w->fontMetrics().horizontalAdvance("MELHORADO"), w->width()) << radio;
    }
    page->grab().save(QString::fromStdString(testutil::OutputDir() + "/zn_speed_page_portuguese_" + id + ".png"));
  }
}

TEST_F(ZnSpeedLayout, OtherLanguagesKeepTheFormAndTheBackupEditionItsSkin) {
  CFrmSpeed* page = Start("0409", 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(At(page, 8267), plat::DialogUnitsToPixels(218, 34, 200, 10));
  EXPECT_EQ(At(page, CFrmSpeed::kNormal), plat::DialogUnitsToPixels(308, 91, 50, 11));
  page->grab().save(QString::fromStdString(testutil::OutputDir() + "/zn_speed_page_english.png"));

  // The locale is Portuguese again, so what differs from the first test is the edition, and it
  // must win over the language.
  page = Start("0416", kEditionBackup);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetDlgItem(8267)->isVisible());
  // A visible 8272 shows that the page is up, so the hidden items around it are hidden by
  // themselves and not through their parent.
  EXPECT_TRUE(page->GetDlgItem(8272)->isVisible());
  EXPECT_EQ(At(page, 8272), QRect(464, 67, 300, 15));
  EXPECT_FALSE(page->GetDlgItem(CFrmSpeed::kNormal)->isVisible());
  page->grab().save(QString::fromStdString(testutil::OutputDir() + "/zn_speed_page_backup_portuguese.png"));
}

}  // namespace
