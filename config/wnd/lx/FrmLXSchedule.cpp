/*
 * Edits two sets of values on one page: the week of each camera, painted in a bar, and a grid with
 * the quality, rates, durations and compression of all cameras. Weeks live in m_weeks and move
 * through ShowCamera and StoreGridRows; grid values live in m_model, are shown by CellText and
 * come back through TakeCell and ChooseCell. Create must run before FillControls, which uses the
 * grid and day labels unchecked, and LoadConfig before both FillControls and RefreshPage, which
 * take the camera count from the model. The bar belongs to m_nCamera, and -1 means that no camera
 * is enabled.
 */
#include "config/wnd/lx/FrmLXSchedule.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <cstdio>

#include "config/wnd/lx/FrmLXCamera.h"
#include "config/wnd/lx/LxScheduleBar.h"
#include "config/core/lx/LxSpeed.h"
#include "platform/DebugLog.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/dialogs/DlgHoliday.h"

namespace {

using plat::DlgItem;

constexpr DWORD kShown = plat::WS_VISIBLE;
constexpr DWORD kPushLike = plat::WS_VISIBLE | plat::BS_PUSHLIKE;

const char* const kDayKeys[8] = {"Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Holiday"};
const char* const kDayDefaults[8] = {"Sunday",   "Monday", "Tuesday",  "Wednesday",
                                     "Thursday", "Friday", "Saturday", "Holiday"};
const QColor kListColour(255, 255, 224);
const QColor kEraseColour(255, 255, 255);

// Columns without a case fall through to kCompress, so callers must pass only columns from
// kQuality on; the number and name columns have no field of their own.
LxSpeedField FieldOf(int col) {
  switch (col) {
    case CCameraListGrid::kQuality:
      return LxSpeedField::kQuality;
    case CCameraListGrid::kNormal:
      return LxSpeedField::kNormal;
    case CCameraListGrid::kMotion:
      return LxSpeedField::kMotion;
    case CCameraListGrid::kSensor:
      return LxSpeedField::kSensor;
    case CCameraListGrid::kPreAlarm:
      return LxSpeedField::kPreAlarm;
    case CCameraListGrid::kPreDuration:
      return LxSpeedField::kPreDuration;
    case CCameraListGrid::kPostDuration:
      return LxSpeedField::kPostDuration;
    default:
      return LxSpeedField::kCompress;
  }
}

// A header caption too wide for its column, broken at the blank that
// balances its two lines best.
std::string HeaderText(const QFontMetrics& fm, const std::string& text, int width) {
  auto w = [&fm](const std::string& t) {
    return fm.horizontalAdvance(QString::fromLatin1(t.data(), static_cast<int>(t.size())));
  };
  if (w(text) <= width - 8) return text;
  size_t best = std::string::npos;
  int bestWidth = 0;
  for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1)) {
    const int lines = std::max(w(text.substr(0, i)), w(text.substr(i + 1)));
    if (best == std::string::npos || lines < bestWidth) {
      best = i;
      bestWidth = lines;
    }
  }
  if (best == std::string::npos) return text;
  std::string out = text;
  out[best] = '\n';
  return out;
}

// Relies on the grid's column order: normal, motion, sensor and pre-alarm must stay next to each
// other.
bool IsRateColumn(int col) { return col >= CCameraListGrid::kNormal && col <= CCameraListGrid::kPreAlarm; }

}  // namespace

plat::DlgTemplate CFrmLXSchedule::Template() {
  plat::DlgTemplate t = CConfigPage::PageTemplate(kTemplate, 10);
  t.Add(kCameraGroup, DlgItem::kGroupBox, "Camera List", 5, 4, 132, 52, kShown);
  // Eight cameras to a row: the ninth (c = 8) starts the second row at x = 11, y = 17 + 17 = 34.
  for (int c = 0; c < kCameras; ++c)
    t.Add(kCameraFirst + c, DlgItem::kRadio, std::to_string(c + 1), 11 + 16 * (c % 8), 17 + 17 * (c / 8), 14, 14,
          kPushLike | (c == 0 ? plat::WS_GROUP : 0));
  t.Add(kModeGroup, DlgItem::kGroupBox, "Mode", 5, 60, 132, 46, kShown);
  const UINT checks[4] = {kNormal, kMotion, kSensor, kErase};
  const UINT legends[4] = {kNormalLegend, kMotionLegend, kSensorLegend, kEraseLegend};
  const UINT captions[4] = {kNormalCaption, kMotionCaption, kSensorCaption, kEraseCaption};
  const char* const texts[4] = {"Normal", "Motion", "Sensor", "Erase"};
  for (int i = 0; i < 4; ++i) {
    // A two by two block: Erase (i = 3) comes to x = 12 + 64 = 76, y = 73 + 16 = 89.
    const int x = 12 + 64 * (i % 2), y = 73 + 16 * (i / 2);
    t.Add(checks[i], DlgItem::kCheckBox, "", x, y, 10, 10, kShown);
    t.Add(legends[i], DlgItem::kStatic, "", x + 12, y + 1, 8, 8, kShown | plat::WS_BORDER);
    t.Add(captions[i], DlgItem::kStatic, texts[i], x + 23, y, 36, 10, kShown);
  }
  t.Add(kAllDays, DlgItem::kCheckBox, "All Days", 5, 112, 64, 15, kPushLike);
  t.Add(kReset, DlgItem::kButton, "Reset", 73, 112, 64, 15, kShown);
  t.Add(kApplyToAll, DlgItem::kButton, "Apply to All", 5, 131, 64, 15, kShown);
  t.Add(kHoliday, DlgItem::kButton, "Holiday Setting", 73, 131, 64, 15, kShown);
  t.Add(kPresetGroup, DlgItem::kGroupBox, "Schedule Preset", 5, 152, 132, 50, kShown);
  for (int p = 0; p < 6; ++p)
    t.Add(kPresets[p], DlgItem::kButton, "Preset" + std::to_string(p + 1), 10 + 42 * (p % 3), 164 + 18 * (p / 3), 40,
          15, kShown);
  // The time axis beside the bar: every three hours.
  for (int k = 0; k <= 8; ++k) {
    char label[8];
    std::snprintf(label, sizeof(label), "%.2d:00", 3 * k);
    // Spreads the 24 hours over 326 pixels from y = 42, halves that into dialog units and moves up
    // 4, half the label's height. For 12:00 (k = 4): 326 * 12 / 24 = 163, (42 + 163) / 2 = 102, so
    // y = 98. Multiplying before dividing keeps the integer rounding small.
    const int y = (42 + (326 * 3 * k) / 24) / 2 - 4;
    t.Add(0, DlgItem::kStatic, label, 141, y, 22, 8, kShown | plat::SS_RIGHT);
  }
  return t;
}

CFrmLXSchedule::CFrmLXSchedule(IConfigPageHost& host) : CConfigPage(host, Template()) {
  OnCommand(kNormal, [this] { OnModeCheck(); });
  OnCommand(kMotion, [this] { OnModeCheck(); });
  OnCommand(kSensor, [this] { OnModeCheck(); });
  OnCommand(kErase, [this] { OnErase(); });
  OnCommand(kAllDays, [this] { OnAllDays(); });
  OnCommandRange(kCameraFirst, kCameraFirst + kCameras - 1,
                 [this](UINT id) { OnCameraButton(static_cast<int>(id - kCameraFirst)); });
  OnCommand(kReset, [this] { OnReset(); });
  OnCommand(kApplyToAll, [this] { OnApplyToAll(); });
  OnCommand(kHoliday, [this] { OnHoliday(); });
  // The preset ids come from a table, so each gets its own handler. p is captured by value,
  // because the loop variable is gone when the handler runs; presets count from 1.
  for (int p = 0; p < 6; ++p) OnCommand(kPresets[p], [this, p] { OnPreset(p + 1); });
}

CFrmLXSchedule::~CFrmLXSchedule() = default;

BOOL CFrmLXSchedule::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                            QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  setStyleSheet(styleSheet() + kScheduleButtonLook);
  SetAxisLabelPixelSize(11);
  const QRgb legends[4] = {kScheduleNormalColour, kScheduleMotionColour, kScheduleSensorColour, kEraseColour.rgb()};
  const UINT legendIds[4] = {kNormalLegend, kMotionLegend, kSensorLegend, kEraseLegend};
  for (int i = 0; i < 4; ++i) {
    QWidget* w = GetDlgItem(legendIds[i]);
    if (!w) continue;
    w->setStyleSheet(QString("background-color: %1; border: 1px solid #101010;").arg(QColor(legends[i]).name()));
  }
  // The bar, the day labels and the grid are children of the page, so Qt deletes them with it.
  m_pBar = new CScheduleBar(this);
  m_pBar->setGeometry(BarRect());
  m_pBar->m_nCellParts = 3;
  m_pBar->show();
  for (int d = 0; d < 8; ++d) {
    m_dayCaptions[d] = new QLabel(this);
    m_dayCaptions[d]->setAlignment(Qt::AlignCenter);
    m_dayCaptions[d]->setGeometry(330 + 60 * d, 18, 60, 18);
    m_dayCaptions[d]->show();
  }
  m_pList = new CCameraListGrid(this);
  m_pList->setGeometry(ListRect());
  m_pList->SetOwner(this);
  m_pList->show();
  // Comes after the bar is created so that its paint mode is set together with the checks; the
  // page starts in erase mode.
  SetModes(0);
  return TRUE;
}

// ---- loading and saving ---------------------------------------------------------

void CFrmLXSchedule::LoadConfig() {
  // Holds one server info object for the whole load, so the hardware model and both camera counts
  // come from the same one.
  const std::shared_ptr<const CServerInfo> info = App().Server().Info();
  m_model.Load(Host().DataFolder(), info->HardwareModel());
  m_model.SetEnabledCounts(info->EnabledCamerasLow(), info->EnabledCamerasHigh());
  m_weeks.Load(Host().DataFolder());
}

bool CFrmLXSchedule::SaveConfig() {
  StoreGridRows(m_nCamera);
  StoreCameraList();
  // Each store commits before the next reads the files.
  bool ok = m_model.Save(Host().DataFolder());
  // Save stands before "&& ok" so that the weeks are written even when the model failed; the
  // result is true only if both succeeded.
  ok = m_weeks.Save(Host().DataFolder()) && ok;
  return ok;
}

// The bar holds the rows of m_nCamera only, so a request for another camera is ignored and cannot
// overwrite that camera's week.
void CFrmLXSchedule::StoreGridRows(int camera) {
  if (!m_pBar || camera < 0 || camera != m_nCamera) return;
  lx::TakeChangedRows(*m_pBar, m_weeks.Week(camera));
}

// Before FillControls the grid has no cells made from the model, so there is nothing to take from
// it.
void CFrmLXSchedule::StoreCameraList() {
  if (m_pList && m_bFilled) m_pList->StoreToPage();
}

// ---- filling and showing ----------------------------------------------------------

void CFrmLXSchedule::FillControls() {
  SetDlgItemText(kCameraGroup, Caption("CameraList", "Camera List"));
  SetDlgItemText(kModeGroup, Caption("Mode", "Mode"));
  SetDlgItemText(kNormalCaption, Caption("ModeNormal", "Normal"));
  SetDlgItemText(kMotionCaption, Caption("ModeMotion", "Motion"));
  SetDlgItemText(kSensorCaption, Caption("ModeSensor", "Sensor"));
  SetDlgItemText(kEraseCaption, Caption("ModeErase", "Erase"));
  SetDlgItemText(kAllDays, Caption("AllDays", "All Days"));
  SetDlgItemText(kPresetGroup, Caption("SchedulePreset", "Schedule Preset"));
  for (int p = 0; p < 6; ++p) {
    const std::string key = "Preset" + std::to_string(p + 1);
    SetDlgItemText(kPresets[p], Text("FORM_SCHEDULE_LX", key, key));
  }
  SetDlgItemText(kHoliday, Caption("HolidaySetting", "Holiday Setting"));
  SetDlgItemText(kApplyToAll, Caption("ApplyToAll", "Apply to All"));
  SetDlgItemText(kReset, Caption("Reset", "Reset"));
  // These two captions are both what CellText shows and what ChooseCell compares against, so they
  // must be set before the rows are filled below.
  m_strCompNormal = Caption("CompNormal", "Normal");
  m_strEnhanced = Caption("Enhanced", "Enhanced");

  // Day captions in the largest size (up to 14 pixels) at which each fits its column.
  QFont f("DejaVu Sans");
  int size = 14;
  for (; size > 8; --size) {
    f.setPixelSize(size);
    const QFontMetrics fm(f);
    bool fits = true;
    for (int d = 0; d < 8; ++d)
      fits = fits && fm.horizontalAdvance(QString::fromStdString(Caption(kDayKeys[d], kDayDefaults[d]))) <= 58;
    if (fits) break;
  }
  // Needed when no size fitted: the loop then ends with size at 8, while the font was last set to
  // 9.
  f.setPixelSize(size);
  for (int d = 0; d < 8; ++d) {
    m_dayCaptions[d]->setFont(f);
    m_dayCaptions[d]->setText(QString::fromStdString(Caption(kDayKeys[d], kDayDefaults[d])));
  }

  const int count = m_model.CameraCount();
  for (int c = 0; c < kCameras; ++c) ShowDlgItem(kCameraFirst + c, c < count);

  // The camera list.
  CCameraListGrid& list = *m_pList;
  // Row 0 is the header, so camera c sits in row c + 1 throughout this page.
  list.SetRowCount(count + 1);
  list.SetColumnCount(CCameraListGrid::kColumns);
  list.SetFixedRowCount(1);
  list.SetFixedColumnCount(2);
  list.SetCellColours(kListColour, QColor(0, 0, 0));
  static const int kWidths[CCameraListGrid::kColumns] = {35, 115, 80, 80, 80, 80, 80, 80, 85, 85};
  const char* const headKeys[CCameraListGrid::kColumns] = {nullptr,        "CameraName",  "ImageQuality", "Normal",
                                                           "Motion",       "Sensor",      "PreAlarm",     "PreDuration",
                                                           "PostDuration", "CompressMode"};
  const char* const headDefaults[CCameraListGrid::kColumns] = {
      "",       "Camera Name", "Image Quality", "Normal",        "Motion",
      "Sensor", "PreAlarm",    "Pre Duration",  "Post Duration", "Compress Mode"};
  const int hw = m_model.hardwareModel;
  for (int col = 0; col < CCameraListGrid::kColumns; ++col) {
    list.SetColumnWidth(col, kWidths[col]);
    const std::string head = headKeys[col] ? Caption(headKeys[col], headDefaults[col]) : std::string();
    list.SetItemText(0, col, HeaderText(list.fontMetrics(), head, kWidths[col]));
    int kind = col >= CCameraListGrid::kQuality ? plat::CGridCtrl::kListEditor : plat::CGridCtrl::kNoEditor;
    // With hardware model 3 or 4 the compression column is shown but cannot be edited.
    if (col == CCameraListGrid::kCompression && (hw == 3 || hw == 4)) kind = plat::CGridCtrl::kNoEditor;
    list.SetEditorKind(col, kind);
  }
  // Header rows are one and a half default rows and camera rows three quarters of that: a default
  // of 24 gives 36 and 27.
  const int header = list.GetDefaultRowHeight() * 3 / 2;
  list.SetRowHeight(0, header);
  const std::shared_ptr<const CServerInfo> info = App().Server().Info();
  for (int c = 0; c < count; ++c) {
    list.SetItemText(c + 1, 0, std::to_string(c + 1));
    // A camera that is not present keeps its row at height 0. Removing the row instead would break
    // the camera + 1 row numbering.
    list.SetRowHeight(c + 1, info->Camera(c).Present() ? header * 3 / 4 : 0);
  }
  m_bFilled = true;
  for (int c = 0; c < count; ++c) FillRow(c);
}

// Reloads the bar from the weeks without taking its edits back first. The rows are filled again
// too, which picks up names changed on the camera page.
void CFrmLXSchedule::RefreshPage() {
  if (!m_pBar) return;
  m_pBar->m_nCellParts = 3;
  SetModes(0);
  const int count = m_model.CameraCount();
  m_nCamera = -1;
  // Runs downwards so that m_nCamera ends on the lowest enabled camera: with cameras 2 and 5
  // enabled it is set to 4, then to 1.
  for (int c = count - 1; c >= 0; --c) {
    CheckDlgButton(kCameraFirst + c, 0);
    const bool enabled = m_model.IsEnabled(c);
    EnableDlgItem(kCameraFirst + c, enabled);
    if (enabled) m_nCamera = c;
  }
  if (m_nCamera >= 0) {
    CheckDlgButton(kCameraFirst + m_nCamera, 1);
    ShowCamera(m_nCamera);
  } else {
    // No enabled camera: no week to show or edit.
    lx::ClearBar(*m_pBar);
  }
  EnableWeekControls(m_nCamera >= 0);
  if (m_bFilled)
    for (int c = 0; c < count; ++c) FillRow(c);
}

// Holiday Setting is left out, as it does not depend on a camera. The bar is used unchecked here;
// RefreshPage has already tested it.
void CFrmLXSchedule::EnableWeekControls(bool enable) {
  m_pBar->setEnabled(enable);
  for (UINT id : kPresets) EnableDlgItem(id, enable);
  for (UINT id : {kReset, kApplyToAll, kAllDays, kNormal, kMotion, kSensor, kErase}) EnableDlgItem(id, enable);
}

// Leaves m_nCamera alone; the caller must make it match, or StoreGridRows will work with the wrong
// camera.
void CFrmLXSchedule::ShowCamera(int camera) {
  if (camera < 0 || camera >= kCameras || !m_pBar) return;
  const uint32_t modes = lx::ShowWeek(*m_pBar, m_weeks.Week(camera), lx::WeekKind::kCamera);
  SetModes(modes);
}

void CFrmLXSchedule::SetModes(uint32_t modes) {
  CheckDlgButton(kNormal, (modes & lx::kModeNormal) ? 1 : 0);
  CheckDlgButton(kMotion, (modes & lx::kModeMotion) ? 1 : 0);
  CheckDlgButton(kSensor, (modes & lx::kModeSensor) ? 1 : 0);
  // Bits other than these three are dropped, so a value without any of them counts as erase.
  const uint32_t paint = modes & (lx::kModeNormal | lx::kModeMotion | lx::kModeSensor);
  CheckDlgButton(kErase, paint == 0 ? 1 : 0);
  if (m_pBar) m_pBar->m_nPaintMode = paint;
}

std::string CFrmLXSchedule::CameraName(int camera) const {
  // The camera page's name, edits included.
  if (auto* page = dynamic_cast<const CFrmLXCamera*>(Host().Page(0))) return page->Model().Camera(camera).name.value;
  return m_model.Camera(camera).name.value;
}

// Rates are shown through ShownRate, so the text may be lower than the stored value. Any non-zero
// compression value reads as Enhanced. TakeCell depends on this text being reproducible to tell an
// edit from an untouched cell.
std::string CFrmLXSchedule::CellText(int camera, int col) const {
  const uint32_t v = m_model.Speed(camera, FieldOf(col));
  switch (col) {
    case CCameraListGrid::kQuality:
      return LxQualityText(static_cast<int>(v));
    case CCameraListGrid::kNormal:
    case CCameraListGrid::kMotion:
    case CCameraListGrid::kSensor:
    case CCameraListGrid::kPreAlarm:
      return LxRateText(m_model.ShownRate(camera, FieldOf(col)));
    case CCameraListGrid::kPreDuration:
    case CCameraListGrid::kPostDuration:
      return LxSecondsText(static_cast<int>(v));
    case CCameraListGrid::kCompression:
      return v != 0 ? m_strEnhanced : m_strCompNormal;
    default:
      return std::string();
  }
}

void CFrmLXSchedule::FillRow(int camera) {
  if (!m_pList || camera < 0 || camera >= m_model.CameraCount()) return;
  m_pList->SetItemText(camera + 1, 1, CameraName(camera));
  for (int col = CCameraListGrid::kQuality; col <= CCameraListGrid::kCompression; ++col)
    m_pList->SetItemText(camera + 1, col, CellText(camera, col));
}

// ---- the camera list ----------------------------------------------------------------

void CFrmLXSchedule::TakeCell(int camera, int col, const std::string& text) {
  if (camera < 0 || camera >= m_model.CameraCount()) return;
  // A cell as shown keeps its value as read (67 ms stays 67, mode 2 stays 2,
  // a rate shown lowered to its ceiling stays as stored); the grid ends an
  // edit left with Escape the same way.
  if (text == CellText(camera, col)) return;
  ChooseCell(camera, col, text);
}

// Turns the cell's text into a stored value. Compression is matched by caption, and a text that is
// neither caption changes nothing. The other columns are parsed as a number with the column's unit
// letter as delimiter.
void CFrmLXSchedule::ChooseCell(int camera, int col, const std::string& text) {
  const LxSpeedField field = FieldOf(col);
  if (col == CCameraListGrid::kCompression) {
    if (text == m_strEnhanced)
      m_model.SetSpeed(camera, field, 1);
    else if (text == m_strCompNormal)
      m_model.SetSpeed(camera, field, 0);
    return;
  }
  const char delimiter = col == CCameraListGrid::kQuality ? '%' : (IsRateColumn(col) ? 'f' : 's');
  const int n = LxCellNumber(text, delimiter);
  // Accepts 0 to 65535, but a rate must be at least 1: 0 is taken for a duration and refused for a
  // rate. A refused text leaves the model unchanged.
  if (n < 0 || n > 0xFFFF || (IsRateColumn(col) && n < 1)) {
    DVR_LOG("camera %d: cell %d \"%s\" not taken", camera, col, text.c_str());
    return;
  }
  if (IsRateColumn(col))
    m_model.ChooseRate(camera, field, n);
  else
    m_model.SetSpeed(camera, field, static_cast<uint32_t>(n));
}

void CFrmLXSchedule::OnCellEdited(int camera, int col, const std::string& text) {
  TakeCell(camera, col, text);
  // Rewrites the whole row from the model, so a refused entry turns back into the old value and an
  // accepted one appears in its standard form.
  FillRow(camera);
}

// Takes the column's text from every row into the model. Each row must be read before FillRow,
// which overwrites it with the model's value. Rows hidden at height 0 are included.
void CFrmLXSchedule::OnAppliedToAll(int col) {
  for (int c = 0; c < m_model.CameraCount(); ++c) {
    TakeCell(c, col, m_pList->GetItemText(c + 1, col));
    FillRow(c);
  }
}

void CFrmLXSchedule::LimitFrameRates(int camera) {
  // The ceilings apply to what the rows show; the stored rates stay.
  if (!m_bFilled) return;
  for (int c = 0; c < m_model.CameraCount(); ++c)
    if (camera == 256 || c == camera) FillRow(c);
}

// ---- the week -------------------------------------------------------------------------

void CFrmLXSchedule::OnModeCheck() {
  uint32_t paint = 0;
  if (IsDlgButtonChecked(kNormal)) paint += lx::kModeNormal;
  if (IsDlgButtonChecked(kMotion)) paint += lx::kModeMotion;
  if (IsDlgButtonChecked(kSensor)) paint += lx::kModeSensor;
  CheckDlgButton(kErase, paint == 0 ? 1 : 0);
  m_pBar->m_nPaintMode = paint;
}

void CFrmLXSchedule::OnErase() { SetModes(0); }

void CFrmLXSchedule::OnAllDays() { m_pBar->m_bAllRows = IsDlgButtonChecked(kAllDays) ? 1 : 0; }

void CFrmLXSchedule::OnCameraButton(int camera) {
  if (camera < 0 || camera >= m_model.CameraCount() || !m_model.IsEnabled(camera)) return;
  // Must run while m_nCamera and the bar still belong to the old camera; after ShowCamera its
  // edits would be gone.
  StoreGridRows(m_nCamera);
  CheckRadioButton(kCameraFirst, kCameraFirst + kCameras - 1, kCameraFirst + camera);
  ShowCamera(camera);
  m_nCamera = camera;
}

void CFrmLXSchedule::OnReset() {
  if (m_nCamera < 0) return;
  // Clears the weeks of all kCameras cameras, enabled or not, while the values in the camera list
  // stay. The bar is then loaded again from the cleared week.
  for (int c = 0; c < kCameras; ++c) m_weeks.Week(c).Clear();
  ShowCamera(m_nCamera);
  CheckDlgButton(kAllDays, 0);
  m_pBar->m_bAllRows = 0;
  SetModes(0);
}

void CFrmLXSchedule::OnApplyToAll() {
  if (m_nCamera < 0) return;
  // The copies are made from the stored week, so the bar's edits go in first. Disabled cameras
  // below CameraCount get the copy as well.
  StoreGridRows(m_nCamera);
  const lx::LxWeek& from = m_weeks.Week(m_nCamera);
  for (int c = 0; c < m_model.CameraCount(); ++c)
    if (c != m_nCamera) m_weeks.Week(c).CopyFrom(from);
}

void CFrmLXSchedule::OnHoliday() {
  CDlgHoliday dlg(Host().DataFolder(), ServerFamily::kLX, Host().MainWindow());
  dlg.DoModal();
}

void CFrmLXSchedule::OnPreset(int preset) {
  if (m_nCamera < 0) return;
  lx::LxWeek& week = m_weeks.Week(m_nCamera);
  // The preset changes the stored week, and the bar is then loaded from it. The paint mode comes
  // from the preset, not from ShowWeek's result, and a 0 selects Erase.
  const uint32_t paint = lx::ApplyPreset(week, lx::WeekKind::kCamera, preset);
  lx::ShowWeek(*m_pBar, week, lx::WeekKind::kCamera);
  SetModes(paint);
}
