/*
 * Edits the weekly recording schedule of each camera on a grid, along with the automatic reboot
 * time. m_store keeps one slot per camera and a bulk slot; the All Cameras button decides which of
 * them the grid shows and which one OnGridChanged writes back to. The mode boxes set what a drag
 * on the grid paints. LoadConfig resets the page, fills the store and picks the first enabled
 * camera; SaveConfig adds the reboot choice and writes the store.
 */
#include "config/wnd/zn/FrmSchedule.h"

#include <QComboBox>
#include <QLabel>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "config/wnd/zn/ZnSchedulePages.h"
#include "ui/dialogs/DlgHoliday.h"
#include "ui/kit/Language.h"
#include "ui/kit/RepeatButton.h"

namespace {

using plat::DlgItem;

constexpr UINT kPictureResource = 146;
constexpr UINT kTitleResource = 148;
constexpr DWORD kShown = plat::WS_VISIBLE;
constexpr DWORD kPushLike = plat::WS_VISIBLE | plat::BS_PUSHLIKE;

}  // namespace

// Needs no object data, as it runs for the base class constructor before this page's members
// exist. Camera buttons stand 23 units apart: i = 3 lands at x = 38 + 69 = 107.
plat::DlgTemplate CFrmSchedule::Template() {
  plat::DlgTemplate t = CConfigPage::PageTemplate(kTemplate, 12);
  for (int i = 0; i < kCameras; ++i)
    t.Add(kCameraFirst + i, DlgItem::kCheckBox, TwoDigits(i + 1), 38 + 23 * i, 39, 20, 13, kPushLike);
  t.Add(kAllCameras, DlgItem::kCheckBox, "ALL CAMERAS", 177, 55, 88, 13, kPushLike);
  t.Add(kAllDays, DlgItem::kCheckBox, "ALL DAYS", 268, 55, 66, 13, kPushLike);
  t.Add(kReset, DlgItem::kButton, "RESET", 337, 55, 66, 13, kShown);
  t.Add(kHoliday, DlgItem::kButton, "HOLIDAY", 38, 55, 66, 13, kShown);
  t.Add(kOverwrite, DlgItem::kCheckBox, "OVERWRITE", 107, 55, 66, 13, kPushLike);
  t.Add(kFull, DlgItem::kCheckBox, "FULL", 80, 72, 47, 11, kShown);
  t.Add(kMotion, DlgItem::kCheckBox, "MOTION", 146, 72, 53, 11, kShown);
  t.Add(kSensor, DlgItem::kCheckBox, "SENSOR", 218, 72, 50, 11, kShown);
  t.Add(kAudio, DlgItem::kCheckBox, "AUDIO", 287, 72, 48, 11, kShown);
  t.Add(kErase, DlgItem::kCheckBox, "ERASE", 340, 72, 53, 11, kShown);
  const int swatchX[4] = {64, 130, 202, 271};
  for (int i = 0; i < 4; ++i) t.Add(kSwatchFirst + i, DlgItem::kStatic, "", swatchX[i], 70, 13, 13, kShown);
  AddWeekAxis(t, kDayFirst);
  t.Add(kAutoReboot, DlgItem::kCheckBox, "AUTO REBOOT", 29, 303, 85, 10, kShown);
  // The three reboot lists and the colon lack the visible flag; ShowRebootControls brings them up
  // when automatic reboot is on.
  t.Add(kRebootDay, DlgItem::kComboBox, "", 116, 301, 58, 74, 0);
  t.Add(kRebootHour, DlgItem::kComboBox, "", 187, 301, 23, 64, 0);
  t.Add(kRebootColon, DlgItem::kStatic, ":", 211, 301, 8, 12, plat::SS_CENTER);
  t.Add(kRebootMinute, DlgItem::kComboBox, "", 221, 301, 23, 64, 0);
  t.Add(kPicture, DlgItem::kPicture, "", 22, 39, 13, 13, kShown);
  t.Add(kTitlePicture, DlgItem::kPicture, "", 146, 10, 135, 21, kShown);
  t.Add(kDaylight, DlgItem::kCheckBox, "DAYLIGHT SEARCH", 306, 303, 104, 10, kShown);
  return t;
}

CFrmSchedule::CFrmSchedule(IConfigPageHost& host) : CZnSchedulePage(host, Template()) {
  m_bSecondOnBackup = true;
  OnCommandRange(kCameraFirst, kCameraFirst + kCameras - 1,
                 [this](UINT id) { OnCameraButton(static_cast<int>(id - kCameraFirst)); });
  OnCommandRange(kSkinCameraFirst, kSkinCameraFirst + kCameras - 1,
                 [this](UINT id) { OnSkinCameraButton(static_cast<int>(id - kSkinCameraFirst)); });
  OnCommand(kAllCameras, [this] { OnAllCameras(); });
  OnCommand(kAllDays, [this] { OnAllDays(); });
  OnCommand(kReset, [this] { OnReset(); });
  // One handler serves the four mode boxes, which needs their IDs to run without a gap from kFull
  // to kAudio. Erase must lie outside that run, since it has a handler of its own.
  OnCommandRange(kFull, kAudio, [this](UINT) { OnModeCheck(); });
  OnCommand(kErase, [this] { OnErase(); });
  OnCommand(kAutoReboot, [this] { OnAutoReboot(); });
  OnCommand(kHoliday, [this] { OnHoliday(); });
}

CFrmSchedule::~CFrmSchedule() = default;

BOOL CFrmSchedule::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                          QWidget* parent, UINT id, void* context) {
  if (!CZnSchedulePage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // Only the backup edition uses skinned camera buttons. m_bSkinButtons records this, and later
  // code asks the flag, not the edition, which set of buttons to update.
  if (VendorCode() == kEditionBackup) {
    m_bSkinButtons = true;
    m_skin.Open(plat::ProgramFolder(), "Data26", this);
    m_skin.LoadBitmap(0, m_background);
    m_skin.LoadBitmap(1, m_second);
    for (int c = 0; c < kCameras; ++c) {
      ShowDlgItem(kCameraFirst + c, false);
      m_skin.CreateButton("", 2 + c, 0, 0, m_skinCameras[static_cast<size_t>(c)], kSkinCameraFirst + c);
    }
    MoveDlgItem(kAllCameras, QRect(392, 110, 148, 26));
    MoveDlgItem(kAllDays, QRect(540, 110, 148, 26));
    MoveDlgItem(kReset, QRect(688, 110, 148, 26));
  } else {
    m_skin.Open(plat::ProgramFolder(), "Data06", this);
    m_skin.LoadBitmap(13, m_background);
    m_skin.LoadBitmap(8, m_second);
  }
  // The combos' items are part of the form.
  static const char* const kWeek[8] = {"ALL DAYS",  "SUNDAY",   "MONDAY", "TUESDAY",
                                       "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
  // The position in each list is what gets saved, so the order must stay: day item 0 is ALL DAYS
  // and SUNDAY is 1, while hour and minute items equal their own number.
  for (const char* day : kWeek) AddItemString(kRebootDay, day);
  for (int h = 0; h < 24; ++h) AddItemString(kRebootHour, TwoDigits(h));
  for (int m = 0; m < 60; ++m) AddItemString(kRebootMinute, TwoDigits(m));
  SetDlgItemImage(kPicture, LoadResourceBitmap(kPictureResource));
  SetDlgItemImage(kTitlePicture, LoadResourceBitmap(kTitleResource));
  PlaceGrid();
  return TRUE;
}

void CFrmSchedule::OnInitialUpdate() {
  CConfigPage::OnInitialUpdate();
  FillLegend({{kSwatchFirst, kScheduleNormalColour},
              {kSwatchFirst + 1, kScheduleMotionColour},
              {kSwatchFirst + 2, kScheduleSensorColour},
              {kSwatchFirst + 3, kScheduleAudioColour}});
  ShowDlgItem(kOverwrite, false);
  ShowDlgItem(kDaylight, false);
}

// UpdateData(TRUE) copies these boxes into the members and UpdateData(FALSE) copies them back. The
// camera buttons and All Cameras are not part of it and are set directly with CheckDlgButton.
void CFrmSchedule::DoDataExchange(plat::CDataExchange* pDX) {
  plat::DDX_Check(pDX, kErase, m_bErase);
  plat::DDX_Check(pDX, kFull, m_bFull);
  plat::DDX_Check(pDX, kMotion, m_bMotion);
  plat::DDX_Check(pDX, kSensor, m_bSensor);
  plat::DDX_Check(pDX, kAudio, m_bAudio);
  plat::DDX_Check(pDX, kAllDays, m_bAllDays);
  plat::DDX_Check(pDX, kAutoReboot, m_bAutoReboot);
}

// The page starts out painting full recording: mode 16 on the grid is the value OnModeCheck works
// out for m_bFull alone, so boxes and grid agree.
void CFrmSchedule::ResetPage() {
  m_bErase = 0;
  m_bFull = 1;
  m_bMotion = m_bSensor = m_bAudio = 0;
  m_bAllDays = 0;
  m_bAutoReboot = 0;
  if (m_pGrid) {
    m_pGrid->m_bAllRows = 0;
    m_pGrid->m_nPaintMode = 16;
    m_pGrid->m_bRecordPage = 1;
  }
  CheckDlgButton(kAllCameras, 0);
  for (int c = 0; c < kCameras; ++c) CheckDlgButton(kCameraFirst + c, 0);
  if (m_bSkinButtons) {
    for (CSkinButton& b : m_skinCameras) {
      b.m_bPressed = 0;
      b.Redraw();
    }
  }
  for (UINT combo : {kRebootDay, kRebootHour, kRebootMinute}) SetCurSel(combo, 0);
  ShowRebootControls(false);
  UpdateData(FALSE);
}

void CFrmSchedule::ShowRebootControls(bool show) {
  for (UINT w : {kRebootDay, kRebootHour, kRebootMinute, kRebootColon}) ShowDlgItem(w, show);
}

// Sets the flags of a skinned button without redrawing it; LoadConfig redraws them all once its
// loop is done.
void CFrmSchedule::SetCameraState(int camera, bool enable, bool check) {
  if (m_bSkinButtons) {
    CSkinButton& b = m_skinCameras[static_cast<size_t>(camera)];
    b.m_bPressed = check ? 1 : 0;
    b.m_bEnabled = enable ? 1 : 0;
  } else {
    CheckDlgButton(kCameraFirst + camera, check ? 1 : 0);
    EnableDlgItem(kCameraFirst + camera, enable);
  }
}

void CFrmSchedule::SetCaptions() {
  struct Caption {
    UINT id;
    const char* key;
  };
  static const Caption kCaptions[] = {
      {kAllCameras, "AllCameras"}, {kAllDays, "AllDays"}, {kReset, "Reset"},
      {kHoliday, "Holiday"},       {kFull, "Full"},       {kMotion, "Motion"},
      {kSensor, "Sensor"},         {kAudio, "Audio"},     {kErase, "Erase"},
      {kAutoReboot, "Reboot"},
  };
  for (const Caption& c : kCaptions) SetDlgItemText(c.id, Text("FORM_SCHEDULE", c.key));
  SetDayCaptions("FORM_SCHEDULE", kDayFirst);
}

void CFrmSchedule::LoadConfig() {
  ResetPage();
  if (!TraitsOf(VendorCode()).formPictures) {
    ShowDlgItem(kPicture, false);
    ShowDlgItem(kTitlePicture, false);
  }
  // Whether the holiday button can be used depends on the server model.
  EnableDlgItem(kHoliday, ModelTraitsOf(ServerType()).holidaySchedule);

  m_store.Load(Host().DataFolder());
  const int first = m_store.FirstEnabled();
  // All enabled cameras can be clicked, but only the first of them starts checked. With no enabled
  // camera, first is negative and none is checked.
  for (int c = 0; c < kCameras; ++c) SetCameraState(c, m_store.Enabled(c), c == first);
  if (m_bSkinButtons)
    for (CSkinButton& b : m_skinCameras) b.Redraw();

  const zn::RebootChoice& reboot = m_store.reboot;
  m_bAutoReboot = reboot.on ? 1 : 0;
  SetCurSel(kRebootDay, reboot.item[0]);
  SetCurSel(kRebootHour, reboot.item[1]);
  SetCurSel(kRebootMinute, reboot.item[2]);
  ShowRebootControls(reboot.on);

  // -1 stands for no camera. It stays that way if none is enabled, and OnGridChanged then stores
  // nothing.
  m_nCurrentCamera = -1;
  if (first >= 0) {
    // ResetPage has cleared All Cameras, so this call goes through to the camera's own slot. It
    // serves the skinned edition too, whose buttons got their state in the loop above.
    OnCameraButton(first);
  } else {
    // Nothing to edit: an empty grid that takes no drag.
    ShowSchedule(zn::WeekSchedule{});
  }
  if (m_pGrid) m_pGrid->setEnabled(first >= 0);
  UpdateData(FALSE);
  SetCaptions();
}

// Makes the check boxes behave like a radio set. A box flips by itself when clicked, so a click
// that is turned down has to put the check back: on while All Cameras is active, off for a camera
// that is not enabled.
void CFrmSchedule::OnCameraButton(int camera) {
  if (camera < 0 || camera >= kCameras) return;
  if (AllCameras()) {
    CheckDlgButton(kCameraFirst + camera, 1);
    return;
  }
  if (!m_store.Enabled(camera)) {
    CheckDlgButton(kCameraFirst + camera, 0);
    return;
  }
  CheckDlgButton(kAllCameras, 0);
  for (int c = 0; c < kCameras; ++c) CheckDlgButton(kCameraFirst + c, c == camera ? 1 : 0);
  m_nCurrentCamera = camera;
  ShowSchedule(m_store.Slot(camera));
}

// Does the same for skinned buttons, which keep their state in m_bPressed and need a redraw after
// each change.
void CFrmSchedule::OnSkinCameraButton(int camera) {
  if (camera < 0 || camera >= kCameras) return;
  if (AllCameras()) {
    m_skinCameras[static_cast<size_t>(camera)].m_bPressed = 1;
    m_skinCameras[static_cast<size_t>(camera)].Redraw();
    return;
  }
  if (!m_store.Enabled(camera)) return;
  CheckDlgButton(kAllCameras, 0);
  for (int c = 0; c < kCameras; ++c) {
    m_skinCameras[static_cast<size_t>(c)].m_bPressed = c == camera ? 1 : 0;
    m_skinCameras[static_cast<size_t>(c)].Redraw();
  }
  m_nCurrentCamera = camera;
  ShowSchedule(m_store.Slot(camera));
}

// Changes go to the bulk slot while All Cameras is on, otherwise to the current camera. The row is
// passed on so that TakeGridRows knows what to copy.
void CFrmSchedule::OnGridChanged(int row) {
  const int slot = AllCameras() ? zn::ZnRecordScheduleStore::kBulk : m_nCurrentCamera;
  if (!m_pGrid || slot < 0) return;
  zn::TakeGridRows(*m_pGrid, m_store.Slot(slot), row);
}

// Turning the button on shows the bulk slot and presses the enabled cameras in. m_nCurrentCamera
// is left alone so that turning it off can return to that camera.
void CFrmSchedule::OnAllCameras() {
  if (AllCameras()) {
    CheckDlgButton(kAllCameras, 1);
    for (int c = 0; c < kCameras; ++c) {
      if (m_bSkinButtons) {
        m_skinCameras[static_cast<size_t>(c)].m_bPressed = m_store.Enabled(c) ? 1 : 0;
        m_skinCameras[static_cast<size_t>(c)].Redraw();
      } else {
        CheckDlgButton(kCameraFirst + c, m_store.Enabled(c) ? 1 : 0);
      }
    }
    ShowSchedule(m_store.Slot(zn::ZnRecordScheduleStore::kBulk));
    return;
  }
  // The bulk schedule reaches the cameras only now, when the button is released. The merge must
  // come before the current camera is shown, or the grid would display its old schedule.
  for (int c = 0; c < kCameras; ++c)
    if (m_store.Enabled(c)) m_store.MergeBulkSchedule(c);
  if (m_nCurrentCamera < 0) {
    ShowSchedule(zn::WeekSchedule{});
    return;
  }
  if (m_bSkinButtons)
    OnSkinCameraButton(m_nCurrentCamera);
  else
    OnCameraButton(m_nCurrentCamera);
}

// Every enabled camera is reset, not just the current one, and the grid is then emptied to match.
void CFrmSchedule::OnReset() {
  m_store.ResetEnabled();
  ShowSchedule(zn::WeekSchedule{});
}

void CFrmSchedule::OnModeCheck() {
  UpdateData(TRUE);
  // The boxes combine as bits: motion and audio together give 4 + 1 = 5. With no box left the mode
  // is 0, which is erasing, so the Erase box is checked for the user.
  const uint32_t mode = (m_bFull ? 16u : 0u) | (m_bMotion ? 4u : 0u) | (m_bSensor ? 2u : 0u) | (m_bAudio ? 1u : 0u);
  if (m_pGrid) m_pGrid->m_nPaintMode = mode;
  m_bErase = mode == 0 ? 1 : 0;
  UpdateData(FALSE);
}

// Clicking Erase while it is on does not switch it off, because the check is written back. It is
// left by choosing one of the modes.
void CFrmSchedule::OnErase() {
  m_bErase = 1;
  m_bFull = m_bMotion = m_bSensor = m_bAudio = 0;
  if (m_pGrid) m_pGrid->m_nPaintMode = 0;
  UpdateData(FALSE);
}

// The click has changed only the box, so the member has to be fetched before it can be used.
void CFrmSchedule::OnAutoReboot() {
  UpdateData(TRUE);
  ShowRebootControls(m_bAutoReboot != 0);
}

// The dialog works from the data folder it is given; nothing passes through m_store here.
void CFrmSchedule::OnHoliday() {
  CDlgHoliday dlg(Host().DataFolder(), ServerType(), Host().MainWindow());
  dlg.DoModal();
}

// The reboot lists are read even while hidden, so a chosen time is kept when automatic reboot is
// off. Save is told whether All Cameras is still on, because the bulk schedule has not been merged
// into the cameras by then.
bool CFrmSchedule::SaveConfig() {
  UpdateData(TRUE);
  zn::RebootChoice& reboot = m_store.reboot;
  reboot.on = m_bAutoReboot != 0;
  reboot.item = {GetCurSel(kRebootDay), GetCurSel(kRebootHour), GetCurSel(kRebootMinute)};
  return m_store.Save(Host().DataFolder(), AllCameras());
}
