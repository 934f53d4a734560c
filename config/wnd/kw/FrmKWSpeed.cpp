/*
 * Shows each camera's picture quality and frame-rate step and lets the user pick its pre-alarm
 * term and post-alarm time. The form object holds the data: LoadConfig fills the lists, loads the
 * form and draws the rows from it, and the change handlers write each pick straight back to the
 * form. SaveConfig therefore only has to store the form and reads no control. List positions serve
 * as values throughout, so the order of the texts matters. The control tables have 16 entries,
 * which kw::kCameras must not exceed.
 */
#include "config/wnd/kw/FrmKWSpeed.h"

#include <QPainter>

#include "config/wnd/kw/KwNameEdit.h"
#include "config/wnd/kw/KwPageKit.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr UINT kTitleResource = 487;
constexpr UINT kRowResource = 146;
constexpr const char* kSection = "FORM_SPEED";

// The step buttons and the post-alarm lists have unbroken runs of ids, so the camera is simply
// added: camera 15 gives 8759 + 15 = 8774 here and 8775 + 15 = 8790 below.
UINT StepButton(int camera) { return CFrmKWSpeed::kFirstStepButton + static_cast<UINT>(camera); }
UINT PostList(int camera) { return CFrmKWSpeed::kFirstPostList + static_cast<UINT>(camera); }

}  // namespace

plat::DlgTemplate CFrmKWSpeed::Template() {
  using plat::DlgItem;
  const DWORD shown = plat::WS_VISIBLE;
  const DWORD pushLike = shown | plat::BS_PUSHLIKE;
  plat::DlgTemplate t = kw::RowPageTemplate(kTemplate, kTitlePicture);
  t.controls.push_back({kQualityCaption, DlgItem::kStatic, "IMAGE QUALITY", 44, 28, 90, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kFrameCaption, DlgItem::kStatic, "FRAME RATE(FPS)", 140, 28, 90, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kPreCaption, DlgItem::kStatic, "PRE DURATION", 236, 28, 86, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kPostCaption, DlgItem::kStatic, "POST DURATION", 328, 28, 84, 10, shown | plat::SS_CENTER});
  // The two lists for all cameras stand at y = 40, between the captions and the first row at y =
  // 56.
  t.controls.push_back({kAllPre, DlgItem::kComboBox, "", 236, 40, 86, 80, shown});
  t.controls.push_back({kAllPost, DlgItem::kComboBox, "", 328, 40, 84, 120, shown});
  for (int i = 0; i < 16; ++i) {
    // Rows follow each other in steps of 15 units: row 0 lies at 56, row 15 at 56 + 15 * 15 = 281.
    const int y = kw::kRowTop + kw::kRowStep * i;
    kw::AddRowHead(t, kRowPictures[i], kRowNumbers[i], i, y);
    t.controls.push_back({kQualityButtons[i], DlgItem::kCheckBox, "", 44, y, 90, 13, pushLike});
    t.controls.push_back({StepButton(i), DlgItem::kCheckBox, "", 140, y, 90, 13, pushLike});
    t.controls.push_back({kPreLists[i], DlgItem::kComboBox, "", 236, y, 86, 80, shown});
    t.controls.push_back({PostList(i), DlgItem::kComboBox, "", 328, y, 84, 120, shown});
  }
  return t;
}

CFrmKWSpeed::CFrmKWSpeed(IConfigPageHost& host) : CConfigPage(host, Template()) {
  for (int i = 0; i < 16; ++i) {
    // The user's picks only: a list the page sets calls nothing.
    OnNotify(kPreLists[i], plat::CBN_SELCHANGE, [this, i] { OnPreChanged(i); });
    OnNotify(PostList(i), plat::CBN_SELCHANGE, [this, i] { OnPostChanged(i); });
  }
  OnNotify(kAllPre, plat::CBN_SELCHANGE, [this] { OnAllPre(); });
  OnNotify(kAllPost, plat::CBN_SELCHANGE, [this] { OnAllPost(); });
}

CFrmKWSpeed::~CFrmKWSpeed() = default;

BOOL CFrmKWSpeed::Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent,
                         UINT id, void* context) {
  // The base class makes the controls, so on failure there is nothing to style and the page stops
  // here.
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // The look is appended to the style sheet the page already has; setting it alone would drop the
  // earlier rules.
  setStyleSheet(styleSheet() + kw::kGreyedFieldLook);
  kw::SetRowPagePictures(*this, kTitlePicture, kTitleResource, kRowResource, 16, [](int i) { return kRowPictures[i]; });
  for (int i = 0; i < 16; ++i) {
    // Shown for information only: pressed, greyed, yet readable.
    for (UINT b : {kQualityButtons[i], StepButton(i)}) kw::ShowValueOnly(*this, b);
  }
  return TRUE;
}

kw::KwSpeedForm::Texts CFrmKWSpeed::Texts() const {
  kw::KwSpeedForm::Texts t;
  t.quality = {Text(kSection, "Record_BEST", "BEST"), Text(kSection, "Record_HIGH", "HIGH"),
               Text(kSection, "Record_NORMAL", "NORMAL"), Text(kSection, "Record_LOW", "LOW"),
               Text(kSection, "Record_LOWEST", "LOWEST")};
  t.steps = {Text(kSection, "Record_Step1_max", "STEP1(MAX)"), Text(kSection, "Record_Step2", "STEP2"),
             Text(kSection, "Record_Step3", "STEP3"),          Text(kSection, "Record_Step4", "STEP4"),
             Text(kSection, "Record_Step5", "STEP5"),          Text(kSection, "Record_Step6_min", "STEP6(MIN)")};
  // The order here is the order of the list entries, and so the index that passes between list and
  // form: 0 is NONE, 3 is LONG TERM.
  t.pre = {Text(kSection, "Record_NONE", "NONE"), Text(kSection, "Record_Short_term", "SHORT TERM"),
           Text(kSection, "Record_Middle_term", "MIDDLE TERM"), Text(kSection, "Record_Long_term", "LONG TERM")};
  t.seconds = Text(kSection, "Record_Second", "SEC");
  t.minutes = Text(kSection, "Record_Minute", "MIN");
  return t;
}

// Each list is emptied before it is filled, so a second load leaves no duplicate entries. Emptying
// also loses the selection, which is why SetSpeedRow has to run afterwards.
void CFrmKWSpeed::FillLists() {
  const kw::KwSpeedForm::Texts texts = Texts();
  const std::vector<std::string> post = kw::KwSpeedForm::PostItems(texts);
  auto fill = [this](UINT id, const auto& items) {
    ResetItems(id);
    for (const std::string& s : items) AddItemString(id, s);
  };
  for (int i = 0; i < 16; ++i) {
    fill(kPreLists[i], texts.pre);
    fill(PostList(i), post);
  }
  fill(kAllPre, texts.pre);
  fill(kAllPost, post);
  // The lists for all cameras act as commands and show no value, so they start without a
  // selection.
  SetCurSel(kAllPre, -1);
  SetCurSel(kAllPost, -1);
}

// The order counts: the lists need their entries before SetSpeedRow can select one, and the form
// must be loaded before its rows are read.
void CFrmKWSpeed::LoadConfig() {
  FillLists();
  kw::SetCaptions(*this, kSection,
                  {{kQualityCaption, "Image", "IMAGE QUALITY"},
                   {kFrameCaption, "Frame", "FRAME RATE(FPS)"},
                   {kPreCaption, "Preduration", "PRE DURATION"},
                   {kPostCaption, "Postduration", "POST DURATION"}});
  m_form.Load(Host().DataFolder());
  for (int i = 0; i < kw::kCameras; ++i) SetSpeedRow(i);
  // SetSpeedRow enables the quality and step buttons of an enabled camera. They only show values
  // on this page, so they are greyed again after the rows are drawn.
  for (int i = 0; i < kw::kCameras; ++i) {
    EnableDlgItem(kQualityButtons[i], false);
    EnableDlgItem(StepButton(i), false);
  }
}

// Copies one row of the form to the controls; a camera outside 0 to kCameras - 1 is ignored, as it
// would index past the id tables. Both buttons are checked because they stand for a value that is
// set, and their captions carry that value. All four controls of the row are enabled only in the
// state kEnabled.
void CFrmKWSpeed::SetSpeedRow(int camera) {
  if (camera < 0 || camera >= kw::kCameras) return;
  const kw::KwSpeedRow row = m_form.Row(camera, Texts());
  CheckDlgButton(kQualityButtons[camera], 1);
  CheckDlgButton(StepButton(camera), 1);
  SetDlgItemText(kQualityButtons[camera], row.quality);
  SetDlgItemText(StepButton(camera), row.step);
  SetCurSel(kPreLists[camera], row.pre);
  SetCurSel(PostList(camera), row.post);
  const bool on = row.state == kw::KwRowState::kEnabled;
  EnableDlgItem(kQualityButtons[camera], on);
  EnableDlgItem(StepButton(camera), on);
  EnableDlgItem(kPreLists[camera], on);
  EnableDlgItem(PostList(camera), on);
}

bool CFrmKWSpeed::SaveConfig() { return m_form.Save(Host().DataFolder()); }

// The list position goes to the form as it is, so the pick is kept without reading the control
// again on saving.
void CFrmKWSpeed::OnPreChanged(int camera) {
  if (camera < 0 || camera >= kw::kCameras) return;
  m_form.SetPreIndex(camera, GetCurSel(kPreLists[camera]));
}

void CFrmKWSpeed::OnPostChanged(int camera) {
  if (camera < 0 || camera >= kw::kCameras) return;
  m_form.SetPostIndex(camera, GetCurSel(PostList(camera)));
}

// Without a selection there is nothing to spread. Camera -1 makes the form set the term for all
// cameras in one call; the row lists are then moved to match, greyed ones included, since setting
// a list from code does not call OnPreChanged. At the end the list goes blank again, ready for the
// next pick.
void CFrmKWSpeed::OnAllPre() {
  const int sel = GetCurSel(kAllPre);
  if (sel < 0) return;
  m_form.SetPreIndex(-1, sel);
  for (int i = 0; i < kw::kCameras; ++i) SetCurSel(kPreLists[i], sel);
  SetCurSel(kAllPre, -1);
}

// Works as OnAllPre does, with the post-alarm times.
void CFrmKWSpeed::OnAllPost() {
  const int sel = GetCurSel(kAllPost);
  if (sel < 0) return;
  m_form.SetPostIndex(-1, sel);
  for (int i = 0; i < kw::kCameras; ++i) SetCurSel(PostList(i), sel);
  SetCurSel(kAllPost, -1);
}

void CFrmKWSpeed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
}
