/*
 * Builds the motion page from a control table and keeps its lists, buttons and cell grid in step
 * with m_form, which holds the settings of all 16 cameras. A click runs a handler that writes
 * straight into m_form at index m_nCamera, so the controls on screen must belong to that camera.
 * LoadConfig fills the form from the data folder and SaveConfig writes it back; between them edits
 * live in memory. The grid is made in OnInitialUpdate, not in the constructor, so code that uses
 * it tests m_pGrid first.
 */
#include "config/wnd/kw/FrmKWMotionColor.h"

#include <QPainter>

#include "config/wnd/kw/KwPageKit.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr UINT kTitleResource = 486;
constexpr UINT kCornerResource = 146;
constexpr const char* kSection = "FORM_MOTIONCOLOR";
using Form = kw::KwMotionForm;

}  // namespace

plat::DlgTemplate CFrmKWMotionColor::Template() {
  using plat::DlgItem;
  const DWORD shown = plat::WS_VISIBLE;
  plat::DlgTemplate t = CConfigPage::PageTemplate(kTemplate);
  t.controls.push_back({kCornerPicture, DlgItem::kPicture, "", 8, 9, 7, 7, shown});
  t.controls.push_back({kTitlePicture, DlgItem::kPicture, "", 18, 5, 68, 11, shown});
  // Ids and positions both follow the index: camera 15 gets id 8758 and x = 16 + 25 * 15 = 391.
  // The next id, 8759, is already kCornerPicture, so the range cannot grow.
  for (int c = 0; c < 16; ++c) {
    t.controls.push_back(
        {kFirstCamera + static_cast<UINT>(c), DlgItem::kButton, TwoDigits(c + 1), 16 + 25 * c, 30, 22, 13, shown});
  }
  t.controls.push_back({kGroupCaption, DlgItem::kGroupBox, "Motion Detection", 8, 100, 196, 128, shown});
  t.controls.push_back({kMethodCaption, DlgItem::kStatic, "Method", 18, 118, 64, 10, shown});
  t.controls.push_back({kMethodList, DlgItem::kComboBox, "", 86, 116, 108, 60, shown});
  t.controls.push_back({kSensitivityCaption, DlgItem::kStatic, "Sensitivity", 18, 138, 64, 10, shown});
  t.controls.push_back({kSensitivityList, DlgItem::kComboBox, "", 86, 136, 108, 60, shown});
  t.controls.push_back({kReset, DlgItem::kButton, "Reset", 18, 158, 84, 15, shown});
  t.controls.push_back({kApplyAll, DlgItem::kButton, "Apply to All Camera", 108, 158, 86, 15, shown});
  t.controls.push_back({kAlarmCaption, DlgItem::kStatic, "LINKED ALARM", 18, 186, 176, 10, shown});
  // The alarm ids have a gap after 8783, so they come from the table and cannot be computed from
  // b.
  for (int b = 0; b < 8; ++b) {
    t.controls.push_back({kAlarmButtons[b], DlgItem::kButton, TwoDigits(b + 1), 18 + 22 * b, 200, 20, 14, shown});
  }
  t.controls.push_back({kPictureFrame, DlgItem::kStatic, "", 211, 109, 189, 142, shown | plat::WS_BORDER});
  return t;
}

CFrmKWMotionColor::CFrmKWMotionColor(IConfigPageHost& host) : CConfigPage(host, Template()) {
  // One handler serves the whole range and turns the id back into an index: 8750 gives camera 7.
  OnCommandRange(kFirstCamera, kFirstCamera + 15,
                 [this](UINT id) { OnCameraButton(static_cast<int>(id - kFirstCamera)); });
  // The user's picks only: a list the page sets calls nothing.
  OnNotify(kMethodList, plat::CBN_SELCHANGE, [this] { OnMethodChanged(); });
  OnNotify(kSensitivityList, plat::CBN_SELCHANGE, [this] { OnSensitivityChanged(); });
  // The index is captured by value because the handler runs long after the loop variable is gone.
  for (int b = 0; b < 8; ++b) OnCommand(kAlarmButtons[b], [this, b] { OnAlarmButton(b); });
  OnCommand(kReset, [this] { OnReset(); });
  OnCommand(kApplyAll, [this] { OnApplyToAll(); });
}

CFrmKWMotionColor::~CFrmKWMotionColor() = default;

BOOL CFrmKWMotionColor::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                               QWidget* parent, UINT id, void* context) {
  // The steps below look controls up by id, so the base class has to create them first.
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  for (int c = 0; c < 16; ++c) kw::MakePushLike(*this, kFirstCamera + static_cast<UINT>(c));
  for (UINT b : kAlarmButtons) kw::MakePushLike(*this, b);
  SetDlgItemImage(kTitlePicture, LoadResourceBitmap(kTitleResource));
  SetDlgItemImage(kCornerPicture, LoadResourceBitmap(kCornerResource));
  return TRUE;
}

void CFrmKWMotionColor::OnInitialUpdate() {
  // A second call must not stack another grid over the first.
  if (!m_pGrid) {
    m_pGrid = new CMDGridWnd(this);
    m_pGrid->setGeometry(kPictureX, kPictureY, kPictureW, kPictureH);
    m_pGrid->SetOwner(this);
    m_pGrid->PlacePicture(QRect(kPictureX, kPictureY, kPictureW, kPictureH));
    m_pGrid->show();
    m_pGrid->raise();
  }
  // The grid exists before the base class runs, so a load started from there can fill it. In the
  // other order ShowCameraSettings would skip the cells at its null test.
  CConfigPage::OnInitialUpdate();
}

void CFrmKWMotionColor::LoadConfig() {
  // The template places the frame in dialog coordinates, while the grid is placed in pixels; this
  // puts the frame on the same pixel rectangle.
  MoveDlgItem(kPictureFrame, QRect(kPictureX, kPictureY, kPictureW, kPictureH));
  const bool pictures = TraitsOf(VendorCode()).formPictures;
  ShowDlgItem(kCornerPicture, pictures);
  ShowDlgItem(kTitlePicture, pictures);
  m_form.Load(Host().DataFolder());
  // The current camera is set before ShowCameraSettings, which reads every value through
  // m_nCamera.
  m_nCamera = m_form.FirstEnabled();
  PressCamera(m_nCamera);
  for (int c = 0; c < kw::kCameras; ++c) EnableDlgItem(kFirstCamera + static_cast<UINT>(c), m_form.Enabled(c));
  // OnMethodChanged casts the position in this list to Form::Method, so the order of the keys has
  // to follow that enum. Emptying the list first keeps a repeated load from adding the items
  // twice.
  ResetItems(kMethodList);
  for (const char* key : {"FullRegion", "UserRegion", "None"}) AddItemString(kMethodList, Text(kSection, key, key));
  ResetItems(kSensitivityList);
  for (const char* key : {"Low", "Middle", "High"}) AddItemString(kSensitivityList, Text(kSection, key, key));
  // Both lists need their items by now, since this selects entries in them by index.
  ShowCameraSettings();
  SetCaptions();
  SetLiveCamera(m_nCamera);
}

void CFrmKWMotionColor::SetCaptions() {
  const struct {
    UINT id;
    const char* key;
  } captions[] = {{kGroupCaption, "GroupBox2"},
                  {kMethodCaption, "Method"},
                  {kReset, "MDReset"},
                  {kSensitivityCaption, "Sensitivity"},
                  {kApplyAll, "MDAllcamera"}};
  for (const auto& c : captions) SetDlgItemText(c.id, Text(kSection, c.key));
}

// Nothing is collected from the controls here, because each handler has already stored its change
// in the form.
bool CFrmKWMotionColor::SaveConfig() { return m_form.Save(Host().DataFolder()); }

// Works like a radio group: one button is down and the others are released. It also presses the
// current camera's button again when a click on it has let it up.
void CFrmKWMotionColor::PressCamera(int camera) {
  for (int c = 0; c < kw::kCameras; ++c) CheckDlgButton(kFirstCamera + static_cast<UINT>(c), c == camera ? 1 : 0);
}

void CFrmKWMotionColor::ShowCameraSettings() {
  SetCurSel(kSensitivityList, Form::SensitivityIndex(m_form.Sensitivity(m_nCamera)));
  const uint32_t alarms = m_form.AlarmMask(m_nCamera);
  // Bit b stands for output b + 1, so a mask of 0x05 presses buttons 1 and 3.
  for (int b = 0; b < 8; ++b) CheckDlgButton(kAlarmButtons[b], (alarms >> b) & 1u ? 1 : 0);
  if (m_pGrid) {
    // Cells are stored row by row: with 12 columns, row 2 and column 3 is cell 12 * 2 + 3 = 27.
    for (int r = 0; r < Form::kRows; ++r)
      for (int c = 0; c < Form::kColumns; ++c)
        m_pGrid->SetBlock(c, r, m_form.Cell(m_nCamera, Form::kColumns * r + c) != 0 ? 1 : 0);
  }
  SetMethod(m_form.MethodOf(m_nCamera));
}

// Changes only what is shown and allowed, not the form. m_nMethod remembers the shown item so that
// OnMethodChanged can ignore a repeated pick, and Reset is enabled just for the user region, where
// cells are set by hand.
void CFrmKWMotionColor::SetMethod(int method) {
  m_nMethod = method;
  SetCurSel(kMethodList, method);
  if (m_pGrid)
    m_pGrid->SetEditState(method == Form::kFullRegion   ? CMDGridWnd::kStateFull
                          : method == Form::kUserRegion ? CMDGridWnd::kStateUser
                                                        : CMDGridWnd::kStateNone);
  EnableDlgItem(kReset, method == Form::kUserRegion);
}

void CFrmKWMotionColor::SelectCamera(int camera) {
  if (camera < 0 || camera >= kw::kCameras) return;
  PressCamera(camera);
  if (camera != m_nCamera) {
    // The picture shown is the old camera's.
    if (m_pGrid) m_pGrid->ShowPicture(QImage());
  }
  // Must change before ShowCameraSettings, which would otherwise show the previous camera's
  // values. Choosing the same camera again keeps its picture but still repeats the video request.
  m_nCamera = camera;
  ShowCameraSettings();
  SetLiveCamera(camera);
  App().RequestLiveVideo(static_cast<uint8_t>(camera));
}

void CFrmKWMotionColor::OnCameraButton(int camera) { SelectCamera(camera); }

void CFrmKWMotionColor::OnMethodChanged() {
  const int sel = GetCurSel(kMethodList);
  // The method already shown keeps its cells.
  if (sel < 0 || sel > Form::kNone || sel == m_nMethod) return;
  const auto method = static_cast<Form::Method>(sel);
  // Form and grid are changed together so that they agree. A new method starts from uniform cells
  // on screen: all 1 for the full region, all 0 for the other two.
  m_form.ApplyMethod(m_nCamera, method);
  if (m_pGrid) m_pGrid->SetAllBlocks(method == Form::kFullRegion ? 1 : 0);
  SetMethod(method);
}

void CFrmKWMotionColor::OnSensitivityChanged() { m_form.SetSensitivityIndex(m_nCamera, GetCurSel(kSensitivityList)); }

// The button has already toggled when this runs, so its checked state is the new value to store.
void CFrmKWMotionColor::OnAlarmButton(int output) {
  if (output < 0 || output >= kw::kAlarms) return;
  m_form.SetAlarm(m_nCamera, output, IsDlgButtonChecked(kAlarmButtons[output]) != 0);
}

void CFrmKWMotionColor::OnReset() {
  if (m_pGrid) m_pGrid->SetAllBlocks(0);
  m_form.ClearCells(m_nCamera);
}

// The source is the camera on screen, so no control has to be refreshed.
void CFrmKWMotionColor::OnApplyToAll() { m_form.ApplyToAll(m_nCamera); }

// The entry is passed on unchanged, so the grid has to number cells as ShowCameraSettings does,
// row by row.
void CFrmKWMotionColor::StoreMotionCell(int entry, uint32_t value) { m_form.SetCell(m_nCamera, entry, value); }

void CFrmKWMotionColor::DrawLiveImage(const QImage& picture) {
  // The cell window lies over the picture and is drawn again with it.
  if (m_pGrid) m_pGrid->ShowPicture(picture);
}

void CFrmKWMotionColor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
}
