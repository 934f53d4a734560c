/*
 * Lets the user paint a weekly schedule for one digital output at a time and keeps the weeks of
 * all outputs in m_store. The bar holds a working copy of the current output's week: ShowOutput
 * loads it, and StoreGridRows must bring its edits back before another output is shown, copied or
 * saved. SetModes is the one place that keeps the mode checks and the bar's paint type in step,
 * with paint type 0 meaning erase. Create has to build the bar and LoadConfig fill the store
 * before FillControls and RefreshPage can show anything useful. A current output of -1 turns the
 * editing handlers into no-ops.
 */
#include "config/wnd/lx/FrmLXDOSchedule.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include "config/wnd/lx/LxScheduleBar.h"
#include "ui/dialogs/DlgHoliday.h"

namespace {

using plat::DlgItem;

constexpr DWORD kShown = plat::WS_VISIBLE;
constexpr DWORD kPushLike = plat::WS_VISIBLE | plat::BS_PUSHLIKE;

const char* const kDayKeys[lx::kDays] = {"Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Holiday"};
const char* const kDayDefaults[lx::kDays] = {"Sunday",   "Monday", "Tuesday",  "Wednesday",
                                             "Thursday", "Friday", "Saturday", "Holiday"};

// Day captions: centred on x = 314 + 66 d at y = 26.
constexpr int kCaptionX = 314, kCaptionStep = 66, kCaptionY = 26;

}  // namespace

plat::DlgTemplate CFrmLXDOSchedule::Template() {
  plat::DlgTemplate t = CConfigPage::PageTemplate(kTemplate, 10);
  // Dialog units (two pixels); the bar lies at 140-405 x 20-305.
  t.Add(kDoListGroup, DlgItem::kGroupBox, " DO List ", 4, 12, 110, 54, kShown);
  // Four buttons to a row: output 6 (o = 5) lands at x = 11 + 25 = 36, y = 25 + 20 = 45. Only the
  // first carries WS_GROUP, which starts the radio group.
  for (int o = 0; o < lx::kOutputs; ++o)
    t.Add(kOutputFirst + o, DlgItem::kRadio, std::to_string(o + 1), 11 + 25 * (o % 4), 25 + 20 * (o / 4), 22, 16,
          kPushLike | (o == 0 ? plat::WS_GROUP : 0));
  t.Add(kModeGroup, DlgItem::kGroupBox, "Mode", 4, 72, 110, 66, kShown);
  const UINT checks[3] = {kMotion, kSensor, kErase};
  const UINT legends[3] = {kMotionLegend, kSensorLegend, kEraseLegend};
  const UINT captions[3] = {kMotionCaption, kSensorCaption, kEraseCaption};
  const char* const names[3] = {"Motion", "Sensor", "Erase"};
  for (int i = 0; i < 3; ++i) {
    t.Add(checks[i], DlgItem::kCheckBox, "", 12, 86 + 17 * i, 12, 11, kShown);
    t.Add(legends[i], DlgItem::kStatic, "", 28, 86 + 17 * i, 12, 11, kShown);
    t.Add(captions[i], DlgItem::kStatic, names[i], 46, 87 + 17 * i, 62, 10, kShown);
  }
  t.Add(kAllDays, DlgItem::kCheckBox, "All Days", 4, 146, 53, 16, kPushLike);
  t.Add(kReset, DlgItem::kButton, "Reset", 61, 146, 53, 16, kShown);
  t.Add(kApplyToAll, DlgItem::kButton, "Apply to All", 4, 167, 110, 16, kShown);
  t.Add(kHolidaySetting, DlgItem::kButton, "Holiday Setting", 4, 188, 110, 16, kShown);
  t.Add(kPresetGroup, DlgItem::kGroupBox, "DO Schedule Preset", 4, 212, 110, 82, kShown);
  // Two presets to a row: p = 3 gives x = 10 + 51 = 61 and y = 227 + 21 = 248.
  for (int p = 0; p < 6; ++p)
    t.Add(kPresetFirst + p, DlgItem::kButton, "Preset " + std::to_string(p + 1), 10 + 51 * (p % 2), 227 + 21 * (p / 2),
          47, 16, kShown);
  // The time axis beside the bar; placed on the hours by the page.
  for (int h = 0; h <= 24; ++h) t.Add(0, DlgItem::kStatic, TwoDigits(h) + ":00", 119, 20 + 11 * h, 20, 8, kShown);
  return t;
}

// The range handlers turn control ids into indexes: outputs count from 0, presets from 1. The day
// names start with their defaults because paintEvent draws them and may run before FillControls
// has set the translated ones.
CFrmLXDOSchedule::CFrmLXDOSchedule(IConfigPageHost& host) : CConfigPage(host, Template()) {
  OnCommandRange(kOutputFirst, kOutputFirst + lx::kOutputs - 1,
                 [this](UINT id) { OnOutputButton(static_cast<int>(id - kOutputFirst)); });
  OnCommand(kMotion, [this] { OnModeCheck(); });
  OnCommand(kSensor, [this] { OnModeCheck(); });
  OnCommand(kErase, [this] { OnErase(); });
  OnCommand(kAllDays, [this] { OnAllDays(); });
  OnCommand(kReset, [this] { OnReset(); });
  OnCommand(kApplyToAll, [this] { OnApplyToAll(); });
  OnCommand(kHolidaySetting, [this] { OnHolidaySetting(); });
  OnCommandRange(kPresetFirst, kPresetFirst + 5,
                 [this](UINT id) { OnPreset(static_cast<int>(id - kPresetFirst) + 1); });
  for (int d = 0; d < lx::kDays; ++d) m_days[d] = kDayDefaults[d];
}

BOOL CFrmLXDOSchedule::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                              QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  setStyleSheet(styleSheet() + kScheduleButtonLook);
  // The legend boxes in the bar's colours.
  const std::pair<UINT, QRgb> legends[3] = {
      {kMotionLegend, kScheduleMotionColour}, {kSensorLegend, kScheduleSensorColour}, {kEraseLegend, 0xFFFFFFFF}};
  for (const auto& [legend, colour] : legends)
    if (QWidget* w = GetDlgItem(legend))
      w->setStyleSheet(
          QStringLiteral("background-color: %1; border: 1px solid #56606E;").arg(QColor::fromRgb(colour).name()));
  m_pBar = new CScheduleBar(this);
  m_pBar->setGeometry(BarRect());
  // After the size, so that the cells are laid out for the hour labels.
  m_pBar->SetCellsPerRow(kCellsPerRow);
  m_pBar->show();
  PlaceHourLabels();
  return TRUE;
}

// Finds the axis labels by the object name "0", the id Template gave them, and takes them as hours
// 0 to 24 in the order they were added. Another direct child label with id 0 would shift the
// hours. It reads cell positions from the bar, so the bar must already have its size and its cells
// per row.
void CFrmLXDOSchedule::PlaceHourLabels() {
  int h = 0;
  for (QLabel* l : findChildren<QLabel*>(QStringLiteral("0"), Qt::FindDirectChildrenOnly)) {
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    // Centred on the top edge of hour h (the last hour's bottom for 24:00).
    const int y = h < kCellsPerRow ? m_pBar->CellRect(0, h).top() : m_pBar->CellRect(0, h - 1).bottom() + 1;
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(BarRect().left() - 42, BarRect().top() + y - 7, 38, 14);
    ++h;
  }
}

void CFrmLXDOSchedule::DoDataExchange(plat::CDataExchange* pDX) {
  plat::DDX_Check(pDX, kMotion, m_bMotion);
  plat::DDX_Check(pDX, kSensor, m_bSensor);
  plat::DDX_Check(pDX, kErase, m_bErase);
  plat::DDX_Check(pDX, kAllDays, m_bAllDays);
}

void CFrmLXDOSchedule::LoadConfig() { m_store.Load(Host().DataFolder()); }

// Needs the store loaded first, since OutputCount decides which output buttons are visible. The
// final UpdateData(FALSE) puts the check members back into the controls.
void CFrmLXDOSchedule::FillControls() {
  SetDlgItemText(kDoListGroup, Caption("DoList", "DO List"));
  SetDlgItemText(kModeGroup, Caption("Mode", "Mode"));
  SetDlgItemText(kMotionCaption, Caption("ModeMotion", "Motion"));
  SetDlgItemText(kSensorCaption, Caption("ModeSensor", "Sensor"));
  SetDlgItemText(kEraseCaption, Caption("ModeErase", "Erase"));
  SetDlgItemText(kAllDays, Caption("AllDays", "All Days"));
  SetDlgItemText(kPresetGroup, Caption("DoSchedulePreset", "DO Schedule Preset"));
  for (int p = 0; p < 6; ++p) {
    const std::string key = "Preset" + std::to_string(p + 1);
    SetDlgItemText(kPresetFirst + p, Caption(key.c_str(), key.c_str()));
  }
  SetDlgItemText(kHolidaySetting, Caption("HolidaySetting", "Holiday Setting"));
  SetDlgItemText(kApplyToAll, Text("FORM_SCHEDULE_LX", "ApplyToAll", "Apply to All"));
  SetDlgItemText(kReset, Text("FORM_SCHEDULE_LX", "Reset", "Reset"));
  for (int d = 0; d < lx::kDays; ++d) m_days[d] = Caption(kDayKeys[d], kDayDefaults[d]);
  for (int o = 0; o < lx::kOutputs; ++o) ShowDlgItem(kOutputFirst + o, o < m_store.OutputCount());
  UpdateData(FALSE);
}

// Covers just the controls that change a week. The mode checks, All Days and Holiday Setting stay
// usable even when there is no output.
void CFrmLXDOSchedule::EnableEditing(bool enable) {
  for (UINT id : {kReset, kApplyToAll}) EnableDlgItem(id, enable);
  for (int p = 0; p < 6; ++p) EnableDlgItem(kPresetFirst + p, enable);
  if (m_pBar) m_pBar->setEnabled(enable);
}

// With motion and sensor both set, those two checks go on and Erase goes off; with 0 it is the
// other way round. UpdateData(FALSE) writes every bound member, m_bAllDays included, so a member
// changed before this call reaches its control too.
void CFrmLXDOSchedule::SetModes(uint32_t paint) {
  m_bMotion = (paint & lx::kModeMotion) ? 1 : 0;
  m_bSensor = (paint & lx::kModeSensor) ? 1 : 0;
  m_bErase = paint == 0 ? 1 : 0;
  if (m_pBar) m_pBar->m_nPaintMode = paint;
  UpdateData(FALSE);
}

// Starts again from the store at the first output. Rows still unsaved in the bar are not taken
// back here, so a caller that wants them must call StoreGridRows first.
void CFrmLXDOSchedule::RefreshPage() {
  SetModes(0);
  for (int o = 0; o < lx::kOutputs; ++o) CheckDlgButton(kOutputFirst + o, 0);
  if (m_store.OutputCount() <= 0) {
    // No output to show: nothing in the bar, nothing to store.
    m_nCurrentOutput = -1;
    if (m_pBar) lx::ClearBar(*m_pBar);
    EnableEditing(false);
    return;
  }
  EnableEditing(true);
  CheckDlgButton(kOutputFirst, 1);
  m_nCurrentOutput = 0;
  ShowOutput(0);
}

// Repaints the strip of day captions above the bar, then loads the week. The modes that ShowWeek
// reports become the new paint type, so painting goes on with what the week uses.
void CFrmLXDOSchedule::ShowOutput(int output) {
  if (!m_pBar) return;
  update(QRect(QPoint(300, 16), QPoint(849, 37)));
  SetModes(lx::ShowWeek(*m_pBar, m_store.Week(output), lx::WeekKind::kOutput));
}

// Writes the bar's rows to whichever output is passed, without checking that the bar shows it; the
// handlers here therefore pass m_nCurrentOutput. With no current output it does nothing, which
// lets SaveConfig call it unconditionally.
void CFrmLXDOSchedule::StoreGridRows(int output) {
  if (!m_pBar || m_nCurrentOutput < 0 || output < 0 || output >= lx::kOutputs) return;
  lx::TakeChangedRows(*m_pBar, m_store.Week(output));
}

void CFrmLXDOSchedule::OnOutputButton(int output) {
  if (m_nCurrentOutput < 0 || output < 0 || output >= m_store.OutputCount()) return;
  // Must come before m_nCurrentOutput changes and ShowOutput reloads the bar, or the edits would
  // be lost or land in the wrong week.
  StoreGridRows(m_nCurrentOutput);
  m_nCurrentOutput = output;
  for (int o = 0; o < lx::kOutputs; ++o) CheckDlgButton(kOutputFirst + o, o == output ? 1 : 0);
  ShowOutput(output);
}

// Reads the checks and ignores m_bErase: the paint type comes from Motion and Sensor alone.
// Clearing both gives 0, and SetModes then ticks Erase by itself.
void CFrmLXDOSchedule::OnModeCheck() {
  UpdateData(TRUE);
  SetModes((m_bMotion ? lx::kModeMotion : 0) | (m_bSensor ? lx::kModeSensor : 0));
}

// Clicking Erase while it is ticked ticks it again, because a paint type of 0 is what the tick
// stands for.
void CFrmLXDOSchedule::OnErase() { SetModes(0); }

void CFrmLXDOSchedule::OnAllDays() {
  UpdateData(TRUE);
  if (m_pBar) m_pBar->m_bAllRows = m_bAllDays;
}

void CFrmLXDOSchedule::OnReset() {
  if (m_nCurrentOutput < 0) return;
  // Every output, shown or not.
  for (int o = 0; o < lx::kOutputs; ++o) m_store.Week(o).Clear();
  ShowOutput(m_nCurrentOutput);
  // Has to be cleared before SetModes, whose UpdateData(FALSE) carries it to the All Days button.
  m_bAllDays = 0;
  if (m_pBar) m_pBar->m_bAllRows = 0;
  SetModes(0);
}

void CFrmLXDOSchedule::OnApplyToAll() {
  if (m_nCurrentOutput < 0) return;
  // Takes the bar's edits first so that the copies include them. The loop below runs over all
  // lx::kOutputs weeks, including those of outputs whose buttons are hidden.
  StoreGridRows(m_nCurrentOutput);
  for (int o = 0; o < lx::kOutputs; ++o)
    if (o != m_nCurrentOutput) m_store.Week(o).CopyFrom(m_store.Week(m_nCurrentOutput));
}

void CFrmLXDOSchedule::OnPreset(int preset) {
  if (m_nCurrentOutput < 0 || !m_pBar) return;
  const uint32_t paint = lx::ApplyPreset(m_store.Week(m_nCurrentOutput), lx::WeekKind::kOutput, preset);
  // A result of 0 leaves the bar and the modes as they were. Otherwise the week is shown again and
  // the preset's own paint type is used, not the one ShowWeek returns.
  if (paint == 0) return;
  lx::ShowWeek(*m_pBar, m_store.Week(m_nCurrentOutput), lx::WeekKind::kOutput);
  SetModes(paint);
}

void CFrmLXDOSchedule::OnHolidaySetting() {
  CDlgHoliday dlg(Host().DataFolder(), ServerType(), Host().MainWindow());
  dlg.DoModal();
}

bool CFrmLXDOSchedule::SaveConfig() {
  // The bar may hold rows that no output switch has taken back yet, so they go into the store
  // before it is written.
  StoreGridRows(m_nCurrentOutput);
  return m_store.Save(Host().DataFolder());
}

// The day captions are drawn here, not held in labels. One size serves all of them: it steps down
// from 14 until the widest fits 66 - 4 = 62 pixels, and stays at 10 if none does.
void CFrmLXDOSchedule::paintEvent(QPaintEvent* e) {
  CConfigPage::paintEvent(e);
  QPainter p(this);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(14);
  // Captions wider than their column get a smaller font.
  for (int px = 14; px > 9; --px) {
    f.setPixelSize(px);
    const QFontMetrics fm(f);
    bool fits = true;
    for (const std::string& day : m_days) fits &= fm.horizontalAdvance(QString::fromStdString(day)) <= kCaptionStep - 4;
    if (fits) break;
  }
  p.setFont(f);
  p.setPen(QColor(0xE6, 0xEA, 0xEF));
  const QFontMetrics fm(f);
  for (int d = 0; d < lx::kDays; ++d) {
    const QString text = QString::fromStdString(m_days[d]);
    // Column centres: Sunday (d = 0) at 314, Holiday (d = 7) at 314 + 66 * 7 = 776, each caption
    // in a box one step wide.
    const int x = kCaptionX + kCaptionStep * d;
    p.drawText(QRect(x - kCaptionStep / 2, kCaptionY - fm.height() / 2, kCaptionStep, fm.height()), Qt::AlignCenter,
               text);
  }
}
