/*
 * Edits a recording schedule of three rows, one per day group, either for one camera or for a
 * shared all-cameras slot. Painting in the grid calls OnGridChanged, which copies the touched rows
 * into m_form; choosing a camera or the shared slot copies rows back to the grid through ShowSlot.
 * The mode, all-days, day and name members are tied to their controls by UpdateData: TRUE reads
 * the controls, FALSE overwrites them. Create has to make the grid before LoadConfig can fill it,
 * and SaveConfig writes the form to the data folder.
 */
#include "config/wnd/kw/FrmKWSchedule.h"

#include <QPainter>

#include "config/wnd/kw/KwNameEdit.h"
#include "config/wnd/kw/KwPageKit.h"
#include "config/core/schedule/ScheduleEditModel.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/dialogs/DlgHoliday.h"
#include "ui/kit/Language.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr UINT kTitleResource = 148;
constexpr UINT kCornerResource = 146;
constexpr const char* kSection = "FORM_SCHEDULE";
const char* const kCameraNames[16] = {"01", "02", "03", "04", "05", "06", "07", "08",
                                      "09", "10", "11", "12", "13", "14", "15", "16"};
// Index 7 is the holiday, treated as an eighth day. The order matches kDayButtons and m_bDays.
const char* const kDayNames[8] = {"SUN", "MON", "TUE", "WED", "THUR", "FRI", "SAT", "HOLIDAY"};

}  // namespace

plat::DlgTemplate CFrmKWSchedule::Template() {
  using plat::DlgItem;
  const DWORD shown = plat::WS_VISIBLE;
  plat::DlgTemplate t = CConfigPage::PageTemplate(kTemplate);
  // Right of the background's own title.
  t.controls.push_back({kCornerPicture, DlgItem::kPicture, "", 112, 9, 7, 7, shown});
  t.controls.push_back({kTitlePicture, DlgItem::kPicture, "", 122, 5, 68, 11, shown});
  for (int c = 0; c < 16; ++c)
    t.controls.push_back(
        {kFirstCamera + static_cast<UINT>(c), DlgItem::kButton, kCameraNames[c], 42 + 22 * c, 40, 20, 13, shown});
  t.controls.push_back({kHoliday, DlgItem::kButton, "HOLIDAY", 42, 60, 60, 14, shown});
  t.controls.push_back({kAllCameras, DlgItem::kButton, "ALL CAMERAS", 106, 60, 60, 14, shown});
  t.controls.push_back({kAllDays, DlgItem::kButton, "ALL DAYS", 170, 60, 60, 14, shown});
  t.controls.push_back({kReset, DlgItem::kButton, "RESET", 234, 60, 60, 14, shown});
  t.controls.push_back({kOverwrite, DlgItem::kButton, "OVERWRITE", 298, 60, 60, 14, shown});
  for (int g = 0; g < 3; ++g)
    t.controls.push_back({kRowLabels[g], DlgItem::kStatic, "", 43 + 56 * g, 94, 54, 10, shown | plat::SS_CENTER});
  // Twelve labels two hours apart along 200 units. Multiplying before dividing keeps the rounding
  // from adding up: k = 11 gives 2200 / 12 = 183, whereas 11 steps of 200 / 12 = 16 would end at
  // 176. They share id 0 because the page does not look them up again.
  for (int k = 0; k < 12; ++k)
    t.controls.push_back(
        {0, DlgItem::kStatic, TwoDigits(2 * k) + ":00", 12, 106 + (k * 200) / 12 - 4, 28, 9, shown | plat::SS_RIGHT});
  t.controls.push_back({kSetMode, DlgItem::kStatic, "SET MODE", 225, 98, 110, 10, shown});
  // WS_GROUP on the first radio starts the set that DDX_Radio numbers from 0 to 4; the same style
  // on the swatches after it ends the set. A control put between the radios must not carry it.
  for (int m = 0; m < 5; ++m) {
    DWORD style = shown | (m == 0 ? plat::WS_GROUP : 0);
    t.controls.push_back({kModeRadios[m], DlgItem::kRadio, "", 242, 110 + 16 * m, 100, 14, style});
  }
  // Four swatches for five modes: the last mode, with code 0, erases and has no colour to show.
  for (int m = 0; m < 4; ++m)
    t.controls.push_back({kSwatches[m], DlgItem::kStatic, "", 226, 112 + 16 * m, 12, 10, shown | plat::WS_GROUP});
  t.controls.push_back({kDayGroupCaption, DlgItem::kStatic, "", 225, 198, 120, 10, shown | plat::WS_GROUP});
  t.controls.push_back({kGroupButtons[0], DlgItem::kButton, "WEEKDAY", 225, 210, 60, 15, shown});
  t.controls.push_back({kGroupButtons[1], DlgItem::kButton, "WEEKEND", 289, 210, 60, 15, shown});
  t.controls.push_back({kGroupButtons[2], DlgItem::kButton, "HOLIDAY", 353, 210, 60, 15, shown});
  t.controls.push_back({kPanelFrame, DlgItem::kGroupBox, "", 225, 230, 192, 86, shown});
  t.controls.push_back({kNameCaption, DlgItem::kStatic, "", 232, 244, 62, 10, shown});
  t.controls.push_back({kNameEdit, DlgItem::kEdit, "", 296, 242, 112, 13, shown | plat::WS_BORDER});
  // Two rows of four: d = 5 falls in column 1 of row 1, at x = 232 + 45 = 277 and y = 260 + 17 =
  // 277.
  for (int d = 0; d < 8; ++d)
    t.controls.push_back(
        {kDayButtons[d], DlgItem::kButton, kDayNames[d], 232 + 45 * (d % 4), 260 + 17 * (d / 4), 42, 14, shown});
  t.controls.push_back({kSetGroup, DlgItem::kButton, "", 296, 297, 54, 14, shown});
  t.controls.push_back({kCancelGroup, DlgItem::kButton, "", 354, 297, 54, 14, shown});
  return t;
}

CFrmKWSchedule::CFrmKWSchedule(IConfigPageHost& host) : CConfigPage(host, Template()) {
  OnCommandRange(kFirstCamera, kFirstCamera + 15,
                 [this](UINT id) { OnCameraButton(static_cast<int>(id - kFirstCamera)); });
  OnCommand(kAllCameras, [this] { OnAllCameras(); });
  OnCommand(kAllDays, [this] { OnAllDays(); });
  OnCommand(kReset, [this] { OnReset(); });
  OnCommand(kHoliday, [this] { OnHoliday(); });
  // All five radios share one handler, which learns the chosen one from the data exchange. The day
  // buttons have no handler at all; OnSetGroup reads them together.
  for (UINT id : kModeRadios) OnCommand(id, [this] { OnModeChanged(); });
  for (int g = 0; g < 3; ++g) OnCommand(kGroupButtons[g], [this, g] { OnGroupButton(g); });
  OnCommand(kSetGroup, [this] { OnSetGroup(); });
  OnCommand(kCancelGroup, [this] { OnCancelGroup(); });
}

CFrmKWSchedule::~CFrmKWSchedule() = default;

BOOL CFrmKWSchedule::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                            QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  for (int c = 0; c < 16; ++c) kw::MakePushLike(*this, kFirstCamera + static_cast<UINT>(c));
  for (UINT b : {kAllCameras, kAllDays}) kw::MakePushLike(*this, b);
  for (UINT b : kGroupButtons) kw::MakePushLike(*this, b);
  for (UINT b : kDayButtons) kw::MakePushLike(*this, b);
  kw::LimitNameEdit(*this, kNameEdit);
  SetDlgItemImage(kTitlePicture, LoadResourceBitmap(kTitleResource));
  SetDlgItemImage(kCornerPicture, LoadResourceBitmap(kCornerResource));

  // The skin has to be open before the two bitmaps are loaded from it. paintEvent draws them
  // later.
  m_skin.Open(plat::ProgramFolder(), "Data06", this);
  m_skin.LoadBitmap(13, m_background);
  m_skin.LoadBitmap(8, m_title);
  // Shifts the title picture for this language; paintEvent adds the offsets, which otherwise stay
  // 0.
  if (GetLanguageIndex() == 3) {
    m_nTitleDx = -7;
    m_nTitleDy = -24;
  }
  // The page is the grid's Qt parent and deletes it, so the destructor has nothing to free.
  m_pGrid = new CGroupScheduleGrid(this);
  m_pGrid->SetCellsPerRow(12);
  // A QRect made from two points includes both corners, hence the - 1: x runs from 85 to 419, a
  // width of 335, and y from 212 to 611, a height of 400.
  m_pGrid->setGeometry(QRect(QPoint(kGridLeft, kGridTop), QPoint(kGridRight - 1, kGridBottom - 1)));
  m_pGrid->m_onGridChanged = [this](int row) { OnGridChanged(row); };
  m_pGrid->show();
  return TRUE;
}

void CFrmKWSchedule::OnInitialUpdate() {
  // Until this is set, paintEvent leaves out the colour legend.
  m_bInitialised = true;
  ShowDlgItem(kOverwrite, false);
  ShowRenamePanel(false);
  CConfigPage::OnInitialUpdate();
}

// Serves both directions of UpdateData, so every call moves all of these values at once. A handler
// that changes one member and calls UpdateData(FALSE) also overwrites the other controls, which is
// why handlers read with UpdateData(TRUE) first.
void CFrmKWSchedule::DoDataExchange(plat::CDataExchange* pDX) {
  plat::DDX_Radio(pDX, kModeRadios[0], m_nMode);
  plat::DDX_Check(pDX, kAllDays, m_bAllDays);
  for (int d = 0; d < 8; ++d) plat::DDX_Check(pDX, kDayButtons[d], m_bDays[static_cast<size_t>(d)]);
  plat::DDX_Text(pDX, kNameEdit, m_strGroupName);
}

bool CFrmKWSchedule::RenamePanelShown() const {
  const QWidget* w = GetDlgItem(kPanelFrame);
  // isHidden looks at the frame's own state. isVisible would also be false while the whole page is
  // hidden, even with the panel open.
  return w && !w->isHidden();
}

void CFrmKWSchedule::ShowRenamePanel(bool show) {
  for (UINT id : {kNameCaption, kNameEdit, kSetGroup, kCancelGroup, kPanelFrame}) ShowDlgItem(id, show);
  for (UINT id : kDayButtons) ShowDlgItem(id, show);
}

void CFrmKWSchedule::ResetEditState() {
  m_nMode = 0;
  m_bAllDays = 0;
  if (m_pGrid) {
    // 16 is kModeCodes[0], so the grid paints what radio 0, selected by m_nMode = 0, stands for.
    m_pGrid->m_nPaintMode = 16;
    m_pGrid->m_bAllRows = 0;
    m_pGrid->m_bNotifyOwner = 1;
  }
  CheckDlgButton(kAllCameras, 0);
  for (int c = 0; c < 16; ++c) CheckDlgButton(kFirstCamera + static_cast<UINT>(c), 0);
  UpdateData(FALSE);
}

void CFrmKWSchedule::InitCameraButton(int camera, bool enable, bool check) {
  const UINT id = kFirstCamera + static_cast<UINT>(camera);
  CheckDlgButton(id, check ? 1 : 0);
  EnableDlgItem(id, enable);
}

void CFrmKWSchedule::ShowGroupNames() {
  for (int g = 0; g < 3; ++g) SetDlgItemText(kRowLabels[g], m_form.GroupName(g));
}

void CFrmKWSchedule::LoadConfig() {
  // Has to come first: it releases the all-cameras button, and while that is pressed
  // OnCameraButton returns without showing anything.
  ResetEditState();
  if (!TraitsOf(VendorCode()).formPictures) {
    ShowDlgItem(kCornerPicture, false);
    ShowDlgItem(kTitlePicture, false);
  }
  m_form.Load(Host().DataFolder());
  ShowGroupNames();
  const int first = m_form.FirstEnabled();
  // Disabled cameras get a disabled button, and just the first enabled one is pressed. If there is
  // none, first is negative and matches no index.
  for (int c = 0; c < kw::kCameras; ++c) InitCameraButton(c, m_form.Enabled(c), c == first);
  // Without an enabled camera there is nothing the grid could edit.
  if (m_pGrid) m_pGrid->setEnabled(first >= 0);
  if (first >= 0) {
    OnCameraButton(first);
  } else if (m_pGrid) {
    // Null arrays with a count of 0 empty a row, so blocks from an earlier load do not stay on
    // screen.
    for (int g = 0; g < 3; ++g) m_pGrid->SetRow(g, nullptr, nullptr, nullptr, 0);
  }
  // The shared slot starts empty after each load instead of keeping the rows of an earlier edit.
  m_form.ClearAllCamerasSlot();
  UpdateData(FALSE);
  SetCaptions();
}

void CFrmKWSchedule::SetCaptions() {
  auto text = [this](const char* key, const char* def = "") { return Text(kSection, key, def); };
  SetDlgItemText(kHoliday, text("Holiday"));
  SetDlgItemText(kDayButtons[7], text("Holiday"));
  SetDlgItemText(kAllCameras, text("AllCameras"));
  SetDlgItemText(kAllDays, text("AllDays"));
  SetDlgItemText(kReset, text("Reset"));
  SetDlgItemText(kModeRadios[0], text("Full"));
  SetDlgItemText(kModeRadios[1], text("Motion"));
  SetDlgItemText(kModeRadios[2], text("Sensor"));
  // The caption is put together from two texts, as its mode code 6 is put together from motion 4
  // and sensor 2.
  SetDlgItemText(kModeRadios[3], text("Motion") + "+" + text("Sensor"));
  SetDlgItemText(kModeRadios[4], text("Erase"));
  SetDlgItemText(kDayGroupCaption, text("DayGroup", "SET DAYGROUP"));
  static const char* const kDayKeys[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int d = 0; d < 7; ++d) SetDlgItemText(kDayButtons[d], text(kDayKeys[d]));
  SetDlgItemText(kNameCaption, text("DayGrpName", "CHANGE NAME"));
  SetDlgItemText(kSetGroup, text("DayGrpSet", "SET"));
  SetDlgItemText(kCancelGroup, text("DayGrpCancel", "CANCEL"));
}

bool CFrmKWSchedule::SaveConfig() {
  UpdateData(TRUE);
  // The button state goes along because rows painted in all-cameras mode are still only in the
  // shared slot; they are handed to the cameras when the button is released, in OnAllCameras.
  return m_form.Save(Host().DataFolder(), IsDlgButtonChecked(kAllCameras) != 0);
}

// The slot is a camera index or KwScheduleForm::kAllCameras; both are read from the form in the
// same way.
void CFrmKWSchedule::ShowSlot(int slot) {
  if (!m_pGrid) return;
  for (int g = 0; g < 3; ++g) {
    const kw::KwRow& row = m_form.Row(slot, g);
    m_pGrid->SetRow(g, row.starts.data(), row.stops.data(), row.modes.data(), row.count);
  }
}

// Replaces the whole row in the form with what the grid shows. GetRow fills the three arrays, is
// told their limit, kMaxDayBlocks, and returns the number of blocks.
void CFrmKWSchedule::StoreGridRow(int slot, int g) {
  kw::KwRow row;
  row.count = m_pGrid->GetRow(g, row.starts.data(), row.stops.data(), row.modes.data(), kw::kMaxDayBlocks);
  m_form.SetRow(slot, g, row);
}

void CFrmKWSchedule::OnGridChanged(int row) {
  if (!m_pGrid) return;
  // The pressed button decides where an edit goes, so this must match the slot last passed to
  // ShowSlot.
  const int slot = IsDlgButtonChecked(kAllCameras) ? kw::KwScheduleForm::kAllCameras : m_nCurrentCamera;
  // Only the rows the drag wrote: the others keep their blocks as read.
  for (int g = 0; g < 3; ++g)
    if (row == sched::ScheduleEditModel::kAllRows || row == g) StoreGridRow(slot, g);
}

void CFrmKWSchedule::OnCameraButton(int camera) {
  if (camera < 0 || camera >= kw::kCameras) return;
  const UINT id = kFirstCamera + static_cast<UINT>(camera);
  // In all-cameras mode single cameras cannot be chosen. The click has let the button up, so it is
  // pressed again and the grid stays on the shared slot.
  if (IsDlgButtonChecked(kAllCameras)) {
    CheckDlgButton(id, 1);
    return;
  }
  for (int c = 0; c < kw::kCameras; ++c) CheckDlgButton(kFirstCamera + static_cast<UINT>(c), c == camera ? 1 : 0);
  m_nCurrentCamera = camera;
  ShowSlot(camera);
}

void CFrmKWSchedule::OnAllCameras() {
  // The state is the one after the click, so this branch enters the mode and the code below leaves
  // it.
  if (IsDlgButtonChecked(kAllCameras)) {
    for (int c = 0; c < kw::kCameras; ++c)
      CheckDlgButton(kFirstCamera + static_cast<UINT>(c), m_form.Enabled(c) ? 1 : 0);
    ShowSlot(kw::KwScheduleForm::kAllCameras);
    return;
  }
  // The order matters on leaving: the grid is read while it still shows the shared slot, the slot
  // is then applied to the cameras, and only then does OnCameraButton refill the grid with the
  // current camera's new rows.
  for (int g = 0; g < 3; ++g) StoreGridRow(kw::KwScheduleForm::kAllCameras, g);
  m_form.ApplyAllCameras();
  OnCameraButton(m_nCurrentCamera);
}

void CFrmKWSchedule::OnAllDays() {
  UpdateData(TRUE);
  if (m_pGrid) m_pGrid->m_bAllRows = m_bAllDays ? 1 : 0;
}

void CFrmKWSchedule::OnModeChanged() {
  UpdateData(TRUE);
  // Turns the radio's index into the code the grid paints with: index 3 gives 6, which is motion 4
  // plus sensor 2, and index 4 gives 0, which erases. The range test covers an exchange that finds
  // no radio selected.
  if (m_nMode >= 0 && m_nMode < 5 && m_pGrid) m_pGrid->m_nPaintMode = static_cast<uint32_t>(kModeCodes[m_nMode]);
  UpdateData(FALSE);
}

// Grid and form are emptied together; otherwise the next ShowSlot or StoreGridRow would bring back
// old blocks from whichever side kept them.
void CFrmKWSchedule::OnReset() {
  if (m_pGrid)
    for (int g = 0; g < 3; ++g) m_pGrid->SetRow(g, nullptr, nullptr, nullptr, 0);
  m_form.Reset();
}

// Gives -1 when no group button is down. OnGroupButton lets only one be down at a time, so the
// search order decides nothing in normal use.
int CFrmKWSchedule::PressedGroup() const {
  for (int g : {0, 2, 1})
    if (IsDlgButtonChecked(kGroupButtons[g])) return g;
  return -1;
}

void CFrmKWSchedule::OnGroupButton(int group) {
  if (group < 0 || group >= 3) return;
  // Takes in the current mode and all-days choices, which UpdateData(FALSE) further down would
  // otherwise set back to older values.
  UpdateData(TRUE);
  for (int g = 0; g < 3; ++g) {
    // While another group is being edited the click is undone and the open panel keeps its
    // contents.
    if (g != group && IsDlgButtonChecked(kGroupButtons[g])) {
      // One group's name and days at a time.
      CheckDlgButton(kGroupButtons[group], 0);
      return;
    }
  }
  // Pressing opens the panel with the group's days and name from the form. Pressing again closes
  // it and stores nothing.
  if (IsDlgButtonChecked(kGroupButtons[group])) {
    const std::array<bool, 8> days = m_form.DaysOf(group);
    for (int d = 0; d < 8; ++d) m_bDays[static_cast<size_t>(d)] = days[static_cast<size_t>(d)] ? 1 : 0;
    m_strGroupName = m_form.GroupName(group);
    UpdateData(FALSE);
    UpdateData(TRUE);
    ShowRenamePanel(true);
  } else {
    ShowRenamePanel(false);
  }
}

void CFrmKWSchedule::OnSetGroup() {
  UpdateData(TRUE);
  // Found while the button is still down, because it is released at the end and would then give
  // -1.
  const int g = PressedGroup();
  if (g >= 0) {
    std::array<bool, 8> days{};
    for (int d = 0; d < 8; ++d) days[static_cast<size_t>(d)] = m_bDays[static_cast<size_t>(d)] != 0;
    m_form.SetGroup(g, m_strGroupName, days);
    // The texts come back from the form, so the row label and the button show the name it holds.
    SetDlgItemText(kRowLabels[g], m_form.GroupName(g));
    SetDlgItemText(kGroupButtons[g], m_form.GroupName(g));
  }
  ShowRenamePanel(false);
  UpdateData(FALSE);
  // Without this release OnGroupButton would refuse every other group.
  if (g >= 0) CheckDlgButton(kGroupButtons[g], 0);
}

// SetGroup is not called, so the form keeps its old name and days, and the next opening of the
// panel loads them again.
void CFrmKWSchedule::OnCancelGroup() {
  ShowRenamePanel(false);
  UpdateData(FALSE);
  const int g = PressedGroup();
  if (g >= 0) CheckDlgButton(kGroupButtons[g], 0);
}

void CFrmKWSchedule::OnHoliday() {
  // The dialog gets the data folder and not m_form, so it works apart from this page's unsaved
  // edits.
  CDlgHoliday dlg(Host().DataFolder(), ServerFamily::kKW, Host().MainWindow());
  dlg.DoModal();
}

void CFrmKWSchedule::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The wide page of edition 3 is larger than the background bitmap.
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_background.Draw(p);
  // The title is drawn for one edition only, moved by the language offsets from Create.
  if (VendorCode() == kEditionLamps && !m_title.IsEmpty())
    p.drawImage(m_title.m_rect.left + m_nTitleDx, m_title.m_rect.top + m_nTitleDy, m_title.m_bitmap);
  if (!m_bInitialised) return;
  // The legend in the grid's colours; motion and sensor in halves.
  static const QRgb kColours[3] = {kGroupNormalColour, kGroupMotionColour, kGroupSensorColour};
  for (int m = 0; m < 4; ++m) {
    const QWidget* w = GetDlgItem(kSwatches[m]);
    if (!w || w->isHidden()) continue;
    const QRect r = w->geometry();
    if (m < 3) {
      p.fillRect(r, QColor(kColours[m]));
    } else {
      // The second half takes the remaining width, so an odd width leaves no gap: 25 pixels become
      // 12 and 13.
      p.fillRect(QRect(r.left(), r.top(), r.width() / 2, r.height()), QColor(kGroupMotionColour));
      p.fillRect(QRect(r.left() + r.width() / 2, r.top(), r.width() - r.width() / 2, r.height()),
                 QColor(kGroupSensorColour));
    }
  }
}
