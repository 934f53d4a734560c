/*
 * Runs a page where clicking a camera in the list brings up that camera's recording details, live
 * picture, motion regions and hourly schedule. LoadConfig copies the form's values into m_values;
 * the control handlers then change m_values directly, and SaveConfig joins it with the list's
 * cells and hands the result to m_form.Save. m_nCurrent and m_nLastRow say whose details are
 * shown, and Cur() is where per-camera edits land, so both must be set before details are filled.
 * After a change of camera or of a motion or sensor cell, m_enables works out which controls are
 * usable and ApplyEnables carries that to the window.
 */
#include "config/wnd/troz/FrmTROZRecord.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "config/wnd/troz/FrmTROZDisplay.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "protocol/OptionNames.h"
#include "session/ConfigTransfer.h"
#include "session/DvrClientApp.h"

namespace {

using namespace trozrec;

constexpr DWORD V = plat::WS_VISIBLE;
// These must match the InsertColumn order in Create. The schedule column is last because some
// types lack it, so the other indexes hold for all types.
constexpr int kColumnFps = 1, kColumnAudio = 3, kColumnMotion = 4, kColumnSensor = 5, kColumnSchedule = 6;

// Our layout of template 352 (dialog units, two pixels each): title and
// camera list on top, the picture left, the details right, the schedule's
// hour boxes below.
plat::DlgTemplate RecordTemplate() {
  using plat::DlgItem;
  using C = plat::DlgControl;
  plat::DlgTemplate t = CConfigPage::PageTemplate(CFrmTROZRecord::kTemplateId);
  // The text sits two units below the given y, so a label and a combo box given the same y line
  // up.
  auto label = [](int id, const char* text, int x, int y, int w, DWORD style = V) {
    return plat::DlgControl{static_cast<UINT>(id), DlgItem::kStatic, text, x, y + 2, w, 10, style};
  };
  auto combo = [](int id, int x, int y, int w = 40, DWORD style = V) {
    return plat::DlgControl{static_cast<UINT>(id), DlgItem::kComboBox, "", x, y, w, 100, style};
  };
  // The sensor alarm label starts on the alarm output's row, y 172, while its combo box is at 190;
  // Create moves the label down for the types that show it.
  t.controls = {
      C{static_cast<UINT>(kIdTitle), DlgItem::kStatic, "RECORD", 8, 2, 410, 12, V | plat::SS_CENTER},
      C{static_cast<UINT>(kIdList), DlgItem::kCustom, "", 8, 17, 410, 104, V},
      C{static_cast<UINT>(kIdPicture), DlgItem::kStatic, "", 7, 128, 146, 116, V},
      C{static_cast<UINT>(kIdMotionGroup), DlgItem::kGroupBox, "MOTION", 158, 122, 132, 114, V},
      label(kIdRegionLabel, "REGION", 164, 136, 82),
      combo(kIdRegion, 246, 136),
      label(kIdSensitivityLabel, "SENSITIVITY", 164, 154, 82),
      combo(kIdSensitivity, 246, 154),
      label(kIdMotionDurationLabel, "DURATION", 164, 172, 82),
      combo(kIdMotionDuration, 246, 172),
      label(kIdMotionAlarmLabel, "MOTION ALARM OUTPUT", 164, 190, 82),
      combo(kIdMotionAlarm, 246, 190),
      C{static_cast<UINT>(kIdReset), DlgItem::kButton, "RESET", 164, 212, 50, 16, V},
      C{static_cast<UINT>(kIdSensorGroup), DlgItem::kGroupBox, "SENSOR", 296, 122, 122, 114, V},
      label(kIdSensorTypeLabel, "SENSOR TYPE", 302, 136, 72),
      combo(kIdSensorType, 374, 136),
      label(kIdSensorDurationLabel, "DURATION", 302, 154, 72),
      combo(kIdSensorDuration, 374, 154),
      label(kIdAlarmLabel, "ALARM OUTPUT", 302, 172, 72),
      combo(kIdAlarm, 374, 172),
      label(kIdSensorAlarmLabel, "SENSOR ALARM OUTPUT", 302, 172, 72),
      combo(kIdSensorAlarm, 374, 190),
      label(kIdPreAlarmLabel, "PRE-ALARM", 160, 244, 50),
      combo(kIdPreAlarm, 210, 244, 36),
      label(kIdEmailLabel, "E-MAIL", 254, 244, 34),
      combo(kIdEmail, 288, 244, 36),
      label(kIdQualityLabel, "IMAGE QUALITY", 332, 244, 54),
      combo(kIdQuality, 386, 244, 34),
      C{static_cast<UINT>(kIdScheduleGroup), DlgItem::kGroupBox, "SCHEDULE", 4, 266, 418, 44, V},
      C{static_cast<UINT>(kIdRuler), DlgItem::kStatic, "", 18, 278, 388, 10, V},
  };
  return t;
}

// The last number is included: Numbers(10) gives eleven texts, "0" to "10", so a combo box's
// selection index equals the number shown.
std::vector<std::string> Numbers(int last) {
  std::vector<std::string> out;
  for (int n = 0; n <= last; ++n) out.push_back(std::to_string(n));
  return out;
}

std::vector<MDRect> ToArea(const std::vector<CellRect>& rects) {
  std::vector<MDRect> out;
  for (const CellRect& r : rects) out.push_back(MDRect{r.left, r.top, r.right, r.bottom});
  return out;
}

}  // namespace

// Connects the controls to the page's values. Settings shared by all cameras go to m_values
// itself, per-camera ones go through Cur(), so the handler writes to whichever camera is current
// when the event arrives.
CFrmTROZRecord::CFrmTROZRecord(IConfigPageHost& host) : CConfigPage(host, RecordTemplate()) {
  OnMessageNumber(WM_LIST_CELL_CLICKED, [this](WPARAM row, LPARAM column) {
    OnListCellClicked(static_cast<int>(row), static_cast<int>(column));
    return LRESULT{0};
  });
  // The arguments differ from the click message: here the first is the column and the second a
  // pointer to the chosen text.
  OnMessageNumber(WM_LIST_CELL_EDITED, [this](WPARAM column, LPARAM text) {
    char* buffer = reinterpret_cast<char*>(text);
    std::string choice;
    if (buffer) {
      // The length is bounded by the buffer size, so a text that fills the buffer without a
      // terminator is not read past its end.
      choice.assign(buffer, strnlen(buffer, CEditListCtrl::kChoiceBufferSize));
      // This handler owns the buffer and frees it after copying. A null buffer still goes on, as
      // an empty choice.
      delete[] buffer;
    }
    OnListCellEdited(static_cast<int>(column), choice);
    return LRESULT{0};
  });
  // Goes through a method rather than a plain assignment, because the mode also changes the region
  // window and the reset button.
  OnNotify(kIdRegion, plat::CBN_SELCHANGE, [this] { OnRegionModeChange(); });
  OnNotify(kIdSensitivity, plat::CBN_SELCHANGE, [this] { m_values.sensitivity = GetCurSel(kIdSensitivity); });
  OnNotify(kIdMotionDuration, plat::CBN_SELCHANGE, [this] { m_values.motionDuration = GetCurSel(kIdMotionDuration); });
  OnNotify(kIdSensorDuration, plat::CBN_SELCHANGE, [this] { m_values.sensorDuration = GetCurSel(kIdSensorDuration); });
  OnNotify(kIdSensorType, plat::CBN_SELCHANGE, [this] { Cur().sensorType = GetCurSel(kIdSensorType); });
  OnNotify(kIdAlarm, plat::CBN_SELCHANGE, [this] { Cur().alarm = GetCurSel(kIdAlarm); });
  OnNotify(kIdPreAlarm, plat::CBN_SELCHANGE, [this] { Cur().preAlarm = GetCurSel(kIdPreAlarm); });
  OnNotify(kIdEmail, plat::CBN_SELCHANGE, [this] { Cur().email = GetCurSel(kIdEmail); });
  OnNotify(kIdMotionAlarm, plat::CBN_SELCHANGE, [this] { Cur().motionAlarm = GetCurSel(kIdMotionAlarm); });
  OnNotify(kIdSensorAlarm, plat::CBN_SELCHANGE, [this] { Cur().sensorAlarm = GetCurSel(kIdSensorAlarm); });
  OnNotify(kIdQuality, plat::CBN_SELCHANGE, [this] { m_values.quality = GetCurSel(kIdQuality); });
  OnCommand(kIdReset, [this] { OnRegionReset(); });
}

BOOL CFrmTROZRecord::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                            QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // The type is taken once here, and the later methods use m_nType, so columns, hidden controls
  // and record layout stay in agreement.
  m_nType = ServerType();
  const TrozTypeTraits& troz = ModelTraitsOf(m_nType).troz;
  if (auto* title = Item<QLabel>(kIdTitle)) title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The hour boxes under the schedule's frame and ruler take the mouse.
  for (UINT c : {static_cast<UINT>(kIdScheduleGroup), static_cast<UINT>(kIdRuler), static_cast<UINT>(kIdPicture)})
    if (QWidget* w = GetDlgItem(c)) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_pList = static_cast<CEditListCtrl*>(ReplaceDlgItem(kIdList, new CEditListCtrl));
  if (!m_pList) return FALSE;
  m_pList->Create(SkinRect{m_pList->x(), m_pList->y(), m_pList->width(), m_pList->height()}, this, kIdList);
  const int w = m_pList->width() - 2 * m_pList->frameWidth();
  // Scroll bar width is set aside before the columns are shared out in ninths. A W of 720 gives
  // 80, 160, 160, 80, 80, 80 and 80; without the schedule column the last 80 stay empty.
  const int W = w - m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m_pList->InsertColumn(0, "Channel", LVCFMT_LEFT, W / 9);
  m_pList->InsertColumn(1, "Fps", LVCFMT_LEFT, W * 2 / 9);
  m_pList->InsertColumn(2, "Resolution", LVCFMT_LEFT, W * 2 / 9);
  m_pList->InsertColumn(3, "Audio", LVCFMT_LEFT, W / 9);
  m_pList->InsertColumn(4, "Motion", LVCFMT_LEFT, W / 9);
  m_pList->InsertColumn(5, "Sensor", LVCFMT_LEFT, W / 9);
  // When this column is missing, LoadConfig stops at GetColumnCount and SaveConfig leaves the
  // row's schedule text empty.
  if (troz.schedule) m_pList->InsertColumn(6, "Schedule", LVCFMT_LEFT, W / 9);

  for (const char* s : {"Full", "Area"}) AddItemString(kIdRegion, s);
  for (const char* s : {"Low", "Middle", "High"}) AddItemString(kIdSensitivity, s);
  for (const std::string& s : Numbers(10)) {
    AddItemString(kIdMotionDuration, s);
    AddItemString(kIdSensorDuration, s);
    AddItemString(kIdPreAlarm, s);
  }
  for (const char* s : {"N.C", "N.O"}) AddItemString(kIdSensorType, s);
  for (const char* s : {"Low", "Middle", "High"}) AddItemString(kIdQuality, s);
  // Every control is made visible, so that all get the page's look; each
  // type hides what it does not have.
  if (troz.oneAlarmSwitch) {
    // One Off/On switch serves for the alarm here, so the e-mail, motion alarm and sensor alarm
    // controls are hidden with their labels. The other branch does the reverse.
    for (const char* s : {"Off", "On"}) AddItemString(kIdAlarm, s);
    for (UINT c : {kIdEmail, kIdEmailLabel, kIdMotionAlarm, kIdMotionAlarmLabel, kIdSensorAlarm, kIdSensorAlarmLabel})
      ShowDlgItem(c, false);
  } else {
    ShowDlgItem(kIdAlarm, false);
    ShowDlgItem(kIdAlarmLabel, false);
    for (const char* s : {"Off", "On"}) AddItemString(kIdEmail, s);
    std::vector<std::string> outputs = {"Off", "On"};
    // With Off at index 0, the selection index equals the output's number: "3" is index 3.
    if (troz.alarmOutputChoice) outputs = {"Off", "1", "2", "3", "4", "5", "6", "7"};
    for (const std::string& s : outputs) {
      AddItemString(kIdMotionAlarm, s);
      AddItemString(kIdSensorAlarm, s);
    }
    // The sensor alarm output's label takes the alarm output's row.
    MoveDlgItem(kIdSensorAlarmLabel, QRect(302 * 2, 192 * 2, 72 * 2, 20 * 2));
  }
  // Without tracking, move events would come only while a button is held, and the cursor could not
  // change as the mouse passes over the hour boxes.
  setMouseTracking(true);
  return TRUE;
}

void CFrmTROZRecord::OnInitialUpdate() {
  CConfigPage::OnInitialUpdate();
  if (!m_pList) return;
  m_pList->m_lstColumnKinds = {kListNoEditor, kListDropDown, kListNoEditor, kListDropDown,
                               kListDropDown, kListDropDown, kListNoEditor};
  std::vector<std::string> onOff = {OnOffNames[0], OnOffNames[1]};
  // Each entry gives a column, the number of choices offered and their texts. The limit of 30 for
  // Fps is a starting value that OnListCellClicked replaces with the clicked camera's own.
  m_pList->m_lstChoices = {{kColumnFps, 30, TrozRecordForm::FpsTexts()},
                           {kColumnAudio, 2, onOff},
                           {kColumnMotion, 2, onOff},
                           {kColumnSensor, 2, onOff}};
  m_pArea = new CMDAreaWnd(this);
  // One pixel inside the picture's frame on each side: the template's 7, 128, 146, 116 doubles to
  // 14, 256, 292, 232 pixels, against 15, 257, 290, 230 here.
  m_pArea->setGeometry(kPictureX, kPictureY, kPictureW, kPictureH);
  const AreaGrid& g = AreaGridOf(m_nType);
  // A type without a usable grid gets 10 columns by 5 rows, so the window never works with a zero
  // count.
  m_pArea->SetGrid(g.columns > 0 ? g.columns : 10, g.rows > 0 ? g.rows : 5);
  m_pArea->SetRegionsChanged([this](const std::vector<MDRect>& r) { OnRegionsChanged(r); });
  m_pArea->PlacePicture(QRect(kPictureX, kPictureY, kPictureW, kPictureH));
  m_pArea->show();
  // Raised above the picture control, which covers the same place.
  m_pArea->raise();
  m_pArea->setEnabled(false);
  // E-mail counts as available until LoadConfig has read the record and builds this object anew.
  // It must exist before a row is clicked, since the click handler uses it unchecked.
  m_enables = std::make_unique<RecordEnables>(m_nType, true);
  ApplyEnables();
  // No row has been chosen yet, so the first click counts as new, even on row 0.
  m_nLastRow = -1;
}

// An index out of range is clamped to the nearest camera, so -1 reads camera 0 and the reference
// is valid in any case.
const TrozRecordCamera& CFrmTROZRecord::Camera(int camera) const {
  return m_values.cameras[static_cast<size_t>(std::clamp(camera, 0, kCameras - 1))];
}

// The writable counterpart of Camera for the current camera; changes made through it reach the
// record at SaveConfig.
TrozRecordCamera& CFrmTROZRecord::Cur() {
  return m_values.cameras[static_cast<size_t>(std::clamp(m_nCurrent, 0, kCameras - 1))];
}

// Returns -1 for a row outside the list or when there is no list, which callers test before using
// the number as a camera.
int CFrmTROZRecord::CameraOfRow(int row) const {
  if (!m_pList || row < 0 || row >= m_pList->GetItemCount()) return -1;
  return static_cast<int>(m_pList->GetItemData(row));
}

// Searches by item data, because sorting by channel separates row numbers from camera numbers.
int CFrmTROZRecord::RowOf(int camera) const {
  if (!m_pList) return -1;
  for (int r = 0; r < m_pList->GetItemCount(); ++r)
    if (CameraOfRow(r) == camera) return r;
  return -1;
}

// Text other than the "on" name counts as off. Only a negative row is caught here, so a caller
// must pass a row that is in the list.
bool CFrmTROZRecord::CellOn(int row, int column) const {
  return m_pList && row >= 0 && m_pList->GetItemText(row, column) == OnOffNames[1];
}

void CFrmTROZRecord::ReportResolutionErrors() {
  // insert reports true the first time a camera is added, so repeated loads show the message once
  // per camera.
  for (int camera : m_form.ResolutionErrors())
    if (m_reported.insert(camera).second) Message(kResolutionError);
}

void CFrmTROZRecord::LoadConfig() {
  if (!m_pList) return;
  m_pList->DeleteAllItems();
  const std::unique_ptr<TROZConfigRecord> record = App().Transfer().CopyTrozRecord(m_nType);
  // Whether a camera is active is asked of the host, so the flags on the display page count here
  // too.
  m_form.Load(record.get(), m_nType, [this](int i) { return Host().DisplayCameraActive(i); });
  // A working copy: edits on the page change m_values, while the form keeps what it loaded.
  m_values = m_form.Values();
  // Built anew, so no enabled state from before the reload survives; the old object is freed.
  m_enables = std::make_unique<RecordEnables>(m_nType, m_form.EmailAvailable());
  ReportResolutionErrors();
  for (size_t i = 0; i < m_values.rows.size(); ++i) {
    const TrozRecordRow& row = m_values.rows[i];
    const int r = m_pList->InsertItem(static_cast<int>(i), row.channel);
    m_pList->SetItemData(r, static_cast<uintptr_t>(row.camera));
    const std::string cells[] = {row.fps, row.resolution, row.audio, row.motion, row.sensor, row.schedule};
    // Column 0 was set by InsertItem, hence the offset: column 1 takes cells[0], the rate, and
    // column 6 takes cells[5], the schedule.
    for (int c = 1; c < m_pList->GetColumnCount() && c <= 6; ++c)
      m_pList->SetItemText(r, c, cells[static_cast<size_t>(c - 1)]);
  }
  CFrmTROZDisplay::SortByChannel(*m_pList);
  SetCurSel(kIdSensitivity, m_values.sensitivity);
  SetCurSel(kIdMotionDuration, m_values.motionDuration);
  SetCurSel(kIdSensorDuration, m_values.sensorDuration);
  // A negative quality leaves the combo box as it is.
  if (m_values.quality >= 0) SetCurSel(kIdQuality, m_values.quality);

  // Shown again: the current camera's details as reloaded, its picture asked
  // for again; a camera that went inactive leaves every detail off.
  const int row = RowOf(m_nCurrent);
  // A last row of 0 or more means that a camera was chosen before this load. Its row is looked up
  // after the sort, because the reload may have moved it.
  if (m_nLastRow >= 0 && row >= 0 && Host().DisplayCameraActive(m_nCurrent)) {
    m_nLastRow = row;
    m_pList->setCurrentCell(row, 0);
    m_pList->selectRow(row);
    const bool motion = CellOn(row, kColumnMotion), sensor = CellOn(row, kColumnSensor);
    // Same order as in OnListCellClicked: the enables first, then the live state, which clears the
    // region window, then the camera's settings, which fill it.
    m_enables->Click(m_nCurrent, motion, sensor, CellOn(row, kColumnSchedule), Cur().regionMode);
    ApplyEnables();
    SetLive(motion);
    if (motion) {
      // No picture is requested here; the posted call below does that.
      SelectMotionCamera(m_nCurrent, false);
      // Asked for once the bar has made this the current page again, so
      // that the picture's answer finds the camera shown.
      plat::PostCall(Hwnd(), [this] {
        // Checked again when the call runs, since another camera may have been chosen or motion
        // switched off in the meantime.
        if (m_bLive && LiveCamera() == m_nCurrent) App().RequestLiveVideo(static_cast<uint8_t>(m_nCurrent));
      });
    }
    ShowSensorSettings(m_nCurrent);
    ShowAlarmSettings(m_nCurrent);
  } else {
    // Forgetting the row makes the next click on it load the details, instead of being dropped as
    // a repeated click.
    m_nLastRow = -1;
    ApplyEnables();
    SetLive(false);
  }
  update();
}

bool CFrmTROZRecord::SaveConfig() {
  if (!m_pList) return true;
  // The copy brings along the per-camera details, regions and hours that the handlers have kept up
  // to date. Its rows are dropped and read again from the list, where cells are edited without
  // passing through m_values.
  TrozRecordValues shown = m_values;
  shown.rows.clear();
  for (int r = 0; r < m_pList->GetItemCount(); ++r) {
    TrozRecordRow row;
    row.camera = CameraOfRow(r);
    row.channel = m_pList->GetItemText(r, 0);
    row.fps = m_pList->GetItemText(r, kColumnFps);
    row.resolution = m_pList->GetItemText(r, 2);
    row.audio = m_pList->GetItemText(r, kColumnAudio);
    row.motion = m_pList->GetItemText(r, kColumnMotion);
    row.sensor = m_pList->GetItemText(r, kColumnSensor);
    if (ModelTraitsOf(m_nType).troz.schedule) row.schedule = m_pList->GetItemText(r, kColumnSchedule);
    shown.rows.push_back(row);
  }
  // The shared settings are read from the combo boxes themselves, so the record gets what is on
  // screen.
  shown.sensitivity = GetCurSel(kIdSensitivity);
  shown.motionDuration = GetCurSel(kIdMotionDuration);
  shown.sensorDuration = GetCurSel(kIdSensorDuration);
  shown.quality = GetCurSel(kIdQuality);
  // Edits the record in place, giving the form the gathered values and the type whose layout
  // applies.
  App().Transfer().EditTrozRecord(m_nType, [&](TROZConfigRecord& record) { m_form.Save(shown, &record, m_nType); });
  return true;
}

// Touches just the controls that m_enables lists as switched; the rest keep their state. Does
// nothing before the first RecordEnables is built.
void CFrmTROZRecord::ApplyEnables() {
  if (!m_enables) return;
  for (int id : m_enables->SwitchedIds()) EnableDlgItem(static_cast<UINT>(id), m_enables->Enabled(id));
  // The hour boxes and their ruler are painted by the page and are not controls, so their band, y
  // 540 to 619, has to be repainted to show the new state.
  update(QRect(0, 540, width(), 80));
}

void CFrmTROZRecord::SetLive(bool on) {
  m_bLive = on;
  // Runs for on as well as off: regions and picture of the previous camera are removed, and the
  // window stays disabled until there is something to work on.
  if (m_pArea) {
    m_pArea->ClearRegions();
    m_pArea->setEnabled(false);
    m_pArea->ShowPicture(QImage());
  }
  // With motion off the live camera is -1, which matches no camera, so a late picture is dropped
  // by DrawLiveImage.
  SetLiveCamera(on ? m_nCurrent : -1);
}

// Expects the camera to be the current one already, because OnRegionModeChange stores the mode
// through Cur(). The live camera is set before the request, so that the answer is recognised when
// it comes.
void CFrmTROZRecord::SelectMotionCamera(int camera, bool request) {
  SetLiveCamera(camera);
  if (request) App().RequestLiveVideo(static_cast<uint8_t>(camera));
  // The selection must be set before the next call, which reads the mode back from the combo box.
  SetCurSel(kIdRegion, Camera(camera).regionMode);
  OnRegionModeChange();
  SetCurSel(kIdSensitivity, m_values.sensitivity);
  SetCurSel(kIdMotionDuration, m_values.motionDuration);
}

// The sensor type belongs to the camera, the duration is shared by all of them.
void CFrmTROZRecord::ShowSensorSettings(int camera) {
  SetCurSel(kIdSensorType, Camera(camera).sensorType);
  SetCurSel(kIdSensorDuration, m_values.sensorDuration);
}

void CFrmTROZRecord::ShowAlarmSettings(int camera) {
  const TrozRecordCamera& c = Camera(camera);
  // The same split as in Create, so values go to the controls that the type shows. The pre-alarm
  // exists in both cases and is set after it.
  if (ModelTraitsOf(m_nType).troz.oneAlarmSwitch) {
    SetCurSel(kIdAlarm, c.alarm);
  } else {
    SetCurSel(kIdMotionAlarm, c.motionAlarm);
    SetCurSel(kIdSensorAlarm, c.sensorAlarm);
    SetCurSel(kIdEmail, c.email);
  }
  SetCurSel(kIdPreAlarm, c.preAlarm);
}

void CFrmTROZRecord::OnListCellClicked(int row, int column) {
  (void)column;
  // The rate limit below is set before the two early returns, so it follows clicks on the same row
  // and on inactive cameras too. The form's ceiling is clamped to 0 to 30: 45 would offer 30
  // choices, -1 none.
  const int camera = CameraOfRow(row);
  if (camera < 0) return;
  // The Fps drop-down offers the clicked camera's ceiling.
  for (ListColumnChoices& c : m_pList->m_lstChoices)
    if (c.column == kColumnFps) c.maxCount = static_cast<uint8_t>(std::clamp(m_form.Ceiling(camera), 0, 30));
  // A second click on the row keeps the details as they are and does not ask for the picture
  // again.
  if (row == m_nLastRow) return;
  // Clicking an inactive camera leaves the previous camera current, with its details still shown.
  if (!Host().DisplayCameraActive(camera)) return;
  m_nLastRow = row;
  // Must come before Click and SetLive below, which read the region mode through Cur() and the
  // live camera from m_nCurrent.
  m_nCurrent = camera;
  const bool motion = CellOn(row, kColumnMotion), sensor = CellOn(row, kColumnSensor);
  // The trait is tested first, so the schedule cell is not read on types without that column.
  const bool schedule = ModelTraitsOf(m_nType).troz.schedule && CellOn(row, kColumnSchedule);
  m_enables->Click(camera, motion, sensor, schedule, Cur().regionMode);
  ApplyEnables();
  SetLive(motion);
  if (motion) SelectMotionCamera(camera);
  // The current camera's values stand in its details, usable or not.
  ShowSensorSettings(camera);
  ShowAlarmSettings(camera);
  // A drag begun on the previous camera's hours must not go on into the hours of the new one.
  m_drag.Release();
  update();
}

void CFrmTROZRecord::OnListCellEdited(int column, const std::string& text) {
  // Rate and audio have no details that depend on them, so their new text simply stays in the cell
  // until SaveConfig.
  if (column != kColumnMotion && column != kColumnSensor) return;
  // Uses the row being edited if the list still knows it, otherwise the last clicked one. The next
  // line then lets through just the current camera's row, as the details belong to that camera.
  const int row = m_pList->EditRow() >= 0 ? m_pList->EditRow() : m_nLastRow;
  if (row < 0 || row != m_nLastRow || CameraOfRow(row) != m_nCurrent) return;
  // The new state comes from the message's text; for the other of the two columns the cell is
  // read.
  const bool on = text == OnOffNames[1];
  if (column == kColumnMotion) {
    m_enables->ChooseMotion(m_nCurrent, on, CellOn(row, kColumnSensor), Cur().regionMode);
    ApplyEnables();
    // Switching motion on starts the picture and regions as a click would; switching it off
    // empties the region window.
    SetLive(on);
    if (on) SelectMotionCamera(m_nCurrent);
  } else {
    // The sensor has no part in the live picture, so SetLive is not called on this path.
    m_enables->ChooseSensor(m_nCurrent, on, CellOn(row, kColumnMotion));
    ApplyEnables();
    if (on) ShowSensorSettings(m_nCurrent);
  }
  ShowAlarmSettings(m_nCurrent);
}

void CFrmTROZRecord::OnRegionModeChange() {
  // Index 1 is "Area"; anything else, including no selection, counts as full.
  const int mode = GetCurSel(kIdRegion) == 1 ? 1 : 0;
  Cur().regionMode = mode;
  if (m_enables) m_enables->ChooseRegionMode(mode);
  // Only the reset button is updated here, not the whole set as in ApplyEnables.
  EnableDlgItem(kIdReset, m_enables && m_enables->Enabled(kIdReset));
  if (!m_pArea) return;
  if (mode == 1) {
    m_pArea->SetUserDefined(true);
    // The camera's stored regions are put back, so changing to full and back to area shows them
    // again.
    m_pArea->SetRegions(ToArea(Cur().regions));
    m_pArea->setEnabled(true);
  } else {
    m_pArea->SetFullRegion();
    m_pArea->setEnabled(false);
  }
}

void CFrmTROZRecord::OnRegionReset() {
  // Both copies are emptied: the stored one goes to the record at SaveConfig, the window's is what
  // the user sees.
  Cur().regions.clear();
  if (m_pArea) m_pArea->ClearRegions();
}

void CFrmTROZRecord::OnRegionsChanged(const std::vector<MDRect>& regions) {
  std::vector<CellRect>& mine = Cur().regions;
  mine.clear();
  // Regions beyond kMaxRegions are dropped; the first ones in the window's order are kept.
  for (size_t i = 0; i < regions.size() && i < static_cast<size_t>(kMaxRegions); ++i)
    mine.push_back(CellRect{regions[i].left, regions[i].top, regions[i].right, regions[i].bottom});
}

void CFrmTROZRecord::DrawLiveImage(const QImage& picture) {
  // Pictures arrive some time after the request, so one that comes when motion is off, or after
  // another camera was selected, is ignored, as is an empty one.
  if (!m_bLive || LiveCamera() != m_nCurrent || picture.isNull()) return;
  if (m_pArea) {
    m_pArea->ShowPicture(picture);
    m_pArea->setEnabled(true);
  }
}

void CFrmTROZRecord::showEvent(QShowEvent* e) {
  CConfigPage::showEvent(e);
  // Shown again, the region window waits for a new picture, or for area mode to be applied, before
  // it takes the mouse.
  if (m_pArea) m_pArea->setEnabled(false);
}

void CFrmTROZRecord::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));

  // The ruler: hour k's number centred over the left edge of box k.
  const bool enabled = m_enables && m_enables->Schedule();
  p.setPen(enabled ? QColor(0xE6, 0xEA, 0xEF) : QColor(0x7D, 0x87, 0x93));
  QFont f = font();
  f.setPixelSize(11);
  p.setFont(f);
  // One number more than there are boxes, since the last one marks the end of the final hour.
  for (int k = 0; k <= kHours; ++k) {
    // Boxes are 30 pixels apart, starting at 53: hour 0 is centred on 53, hour 10 on 353. The text
    // field of 30 pixels reaches 15 to either side.
    const int x = 53 + 30 * k;
    p.drawText(QRect(x - 15, 562, 30, 16), Qt::AlignCenter, QString::number(k));
  }
  const TrozRecordCamera& cam = Camera(m_nCurrent);
  p.setPen(QColor(0, 0, 0));
  for (int k = 0; k < kHours; ++k) {
    const CellRect r = HourBoxRect(k);
    QColor fill = Qt::white;
    // A marked hour is green when the schedule is usable and grey when not; an unmarked one is
    // white in both cases.
    if (cam.hours[static_cast<size_t>(k)] == 1) fill = enabled ? QColor(11, 219, 60) : QColor(212, 208, 200);
    p.setBrush(fill);
    // A QRect made of two points includes the second, so 1 is taken off right and bottom: edges 53
    // and 83 give a width of 30, from 53 to 82.
    p.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
  }
}

void CFrmTROZRecord::mousePressEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  const bool inStrip = HourBoxAt(pt.x(), pt.y()) >= 0;
  if (inStrip) setCursor(Qt::IBeamCursor);
  // The drag works directly on the current camera's hours and is told whether the schedule is
  // usable. A result of 0 or more leads to a repaint of the box band, y 575 to 614.
  if (e->button() == Qt::LeftButton && m_drag.Press(Cur().hours, pt.x(), pt.y(), e->buttons() == Qt::LeftButton,
                                                    m_enables && m_enables->Schedule()) >= 0)
    update(QRect(0, 575, width(), 40));
  // A press on an hour box ends here, usable or not; others go on to the base class.
  if (!inStrip) CConfigPage::mousePressEvent(e);
}

void CFrmTROZRecord::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (HourBoxAt(pt.x(), pt.y()) >= 0)
    setCursor(Qt::IBeamCursor);
  else
    unsetCursor();
  // The button test is exact: holding a second button along with the left one does not count as
  // dragging.
  if (m_drag.Move(Cur().hours, pt.x(), pt.y(), e->buttons() == Qt::LeftButton, m_enables && m_enables->Schedule()) >= 0)
    update(QRect(0, 575, width(), 40));
}

void CFrmTROZRecord::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (HourBoxAt(pt.x(), pt.y()) >= 0) setCursor(Qt::IBeamCursor);
  // The drag ends wherever the left button is let go, inside the boxes or not.
  if (e->button() == Qt::LeftButton) m_drag.Release();
  CConfigPage::mouseReleaseEvent(e);
}
