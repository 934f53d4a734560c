/*
 * Edits one weekly schedule per output, plus a bulk one, through a single grid. An output button
 * brings its slot into the grid, and OnGridChanged writes dragged rows back to the slot on show.
 * Whether that is the bulk slot or the current output is read from the ALL D/O button itself, so
 * the button's state steers most handlers. Releasing it merges the bulk schedule into each output.
 * SaveConfig leaves the writing to the store.
 */
#include "config/wnd/zn/FrmDOSchedule.h"

#include "config/wnd/zn/ZnSchedulePages.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/kit/Language.h"
#include "ui/kit/RepeatButton.h"

namespace {

using plat::DlgItem;

constexpr UINT kPictureResource = 333;
constexpr UINT kTitleResource = 334;
constexpr DWORD kShown = plat::WS_VISIBLE;
constexpr DWORD kPushLike = plat::WS_VISIBLE | plat::BS_PUSHLIKE;

}  // namespace

plat::DlgTemplate CFrmDOSchedule::Template() {
  plat::DlgTemplate t = CConfigPage::PageTemplate(kTemplate, 12);
  for (int i = 0; i < kOutputs; ++i)
    t.Add(kOutputFirst + i, DlgItem::kCheckBox, TwoDigits(i + 1), 38 + 46 * i, 39, 43, 13, kPushLike);
  t.Add(kOverlapped, DlgItem::kCheckBox, "OVERLAPPED", 84, 55, 66, 13, kPushLike);
  t.Add(kAllOutputs, DlgItem::kCheckBox, "ALL D/O", 171, 55, 94, 13, kPushLike);
  t.Add(kAllDays, DlgItem::kCheckBox, "ALL DAYS", 268, 55, 66, 13, kPushLike);
  t.Add(kReset, DlgItem::kButton, "RESET", 337, 55, 66, 13, kShown);
  t.Add(kMotionSwatch, DlgItem::kStatic, "", 182, 70, 13, 13, kShown);
  t.Add(kMotion, DlgItem::kCheckBox, "MOTION", 198, 72, 51, 9, kShown);
  t.Add(kSensorSwatch, DlgItem::kStatic, "", 260, 70, 13, 13, kShown);
  t.Add(kSensor, DlgItem::kCheckBox, "SENSOR", 276, 72, 56, 9, kShown);
  t.Add(kErase, DlgItem::kCheckBox, "ERASE", 340, 72, 51, 9, kShown);
  AddWeekAxis(t, kDayFirst);
  t.Add(kPicture, DlgItem::kPicture, "", 22, 39, 13, 13, kShown);
  t.Add(kTitlePicture, DlgItem::kPicture, "", 146, 10, 135, 21, kShown);
  return t;
}

CFrmDOSchedule::CFrmDOSchedule(IConfigPageHost& host) : CZnSchedulePage(host, Template()) {
  // The id's distance from the first gives the zero-based output: 1546 is output 2, the button
  // labelled 03.
  OnCommandRange(kOutputFirst, kOutputFirst + kOutputs - 1,
                 [this](UINT id) { OnOutputButton(static_cast<int>(id - kOutputFirst)); });
  OnCommand(kAllOutputs, [this] { OnAllOutputs(); });
  OnCommand(kAllDays, [this] { OnAllDays(); });
  OnCommand(kReset, [this] { OnReset(); });
  OnCommand(kMotion, [this] { OnModeCheck(); });
  OnCommand(kSensor, [this] { OnModeCheck(); });
  OnCommand(kErase, [this] { OnErase(); });
}

CFrmDOSchedule::~CFrmDOSchedule() = default;

BOOL CFrmDOSchedule::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                            QWidget* parent, UINT id, void* context) {
  if (!CZnSchedulePage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  m_skin.Open(plat::ProgramFolder(), "Data06", this);
  m_skin.LoadBitmap(12, m_background);
  m_skin.LoadBitmap(7, m_second);
  SetDlgItemImage(kPicture, LoadResourceBitmap(kPictureResource));
  SetDlgItemImage(kTitlePicture, LoadResourceBitmap(kTitleResource));

  // The grid settings below need m_pGrid, so the grid is placed first.
  PlaceGrid();
  m_pGrid->SetCellsPerRow(kCellsPerRow);
  m_pGrid->m_bRecordPage = 0;
  return TRUE;
}

void CFrmDOSchedule::OnInitialUpdate() {
  CConfigPage::OnInitialUpdate();
  FillLegend({{kMotionSwatch, kScheduleMotionColour}, {kSensorSwatch, kScheduleSensorColour}});
  ShowDlgItem(kOverlapped, false);
}

// UpdateData(TRUE) copies the boxes into the members and UpdateData(FALSE) the other way. ALL D/O
// is left out because AllOutputs asks the button directly.
void CFrmDOSchedule::DoDataExchange(plat::CDataExchange* pDX) {
  plat::DDX_Check(pDX, kMotion, m_bMotion);
  plat::DDX_Check(pDX, kSensor, m_bSensor);
  plat::DDX_Check(pDX, kErase, m_bErase);
  plat::DDX_Check(pDX, kAllDays, m_bAllDays);
}

std::string CFrmDOSchedule::MainFile() const { return zn::ZnRecordScheduleStore::MainFile(Host().DataFolder()); }

void CFrmDOSchedule::ResetPage() {
  m_bMotion = m_bSensor = 1;
  m_bErase = 0;
  m_bAllDays = 0;
  if (m_pGrid) {
    m_pGrid->m_bAllRows = 0;
    // 3 is motion (1) plus sensor (2), matching the two members set above; OnModeCheck builds the
    // same bits.
    m_pGrid->m_nPaintMode = 3;
    m_pGrid->m_bRecordPage = 0;
  }
  // Must be cleared before LoadConfig calls OnOutputButton(0), which would otherwise return early
  // without showing a schedule.
  CheckDlgButton(kAllOutputs, 0);
  for (int o = 0; o < kOutputs; ++o) CheckDlgButton(kOutputFirst + o, 0);
  UpdateData(FALSE);
}

void CFrmDOSchedule::LoadConfig() {
  ResetPage();
  if (!TraitsOf(VendorCode()).formPictures) {
    ShowDlgItem(kPicture, false);
    ShowDlgItem(kTitlePicture, false);
  }
  struct Caption {
    UINT id;
    const char* key;
  };
  static const Caption kCaptions[] = {
      {kAllOutputs, "CheckAllChannel"}, {kAllDays, "AllDays"},    {kReset, "Reset"},
      {kMotion, "CheckWrite"},          {kSensor, "CheckWrite2"}, {kErase, "Erase"},
  };
  for (const Caption& c : kCaptions) SetDlgItemText(c.id, Text("FORM_DOSCHEDULE", c.key));
  SetDayCaptions("FORM_DOSCHEDULE", kDayFirst);

  m_store.Load(MainFile());
  for (int o = 0; o < kOutputs; ++o) CheckDlgButton(kOutputFirst + o, o == 0 ? 1 : 0);
  m_nCurrentOutput = 0;
  OnOutputButton(0);
  UpdateData(FALSE);
}

void CFrmDOSchedule::OnOutputButton(int output) {
  if (output < 0 || output >= kOutputs) return;
  // The click has already toggled the button, so it is pressed again: with ALL D/O down, all
  // outputs stay down and the bulk schedule stays on show.
  if (AllOutputs()) {
    CheckDlgButton(kOutputFirst + output, 1);
    return;
  }
  CheckDlgButton(kAllOutputs, 0);
  // Makes the check boxes act like radio buttons; clicking the pressed one keeps it pressed.
  for (int o = 0; o < kOutputs; ++o) CheckDlgButton(kOutputFirst + o, o == output ? 1 : 0);
  m_nCurrentOutput = output;
  ShowSchedule(m_store.Slot(output));
}

void CFrmDOSchedule::OnGridChanged(int row) {
  if (!m_pGrid) return;
  // A bulk drag changes only the bulk slot and marks no output as edited here; the outputs take it
  // over in the merge.
  if (AllOutputs()) {
    zn::TakeGridRows(*m_pGrid, m_store.Slot(zn::ZnOutputScheduleStore::kBulk), row);
    return;
  }
  zn::TakeGridRows(*m_pGrid, m_store.Slot(m_nCurrentOutput), row);
  m_store.MarkEdited(m_nCurrentOutput);
}

void CFrmDOSchedule::OnAllOutputs() {
  // The button already has its new state here, so true means it was just pressed.
  if (AllOutputs()) {
    CheckDlgButton(kAllOutputs, 1);
    for (int o = 0; o < kOutputs; ++o) CheckDlgButton(kOutputFirst + o, 1);
    ShowSchedule(m_store.Slot(zn::ZnOutputScheduleStore::kBulk));
    return;
  }
  // Merging comes before the display, so the current output appears with the bulk hours included.
  for (int o = 0; o < kOutputs; ++o) m_store.MergeBulkSchedule(o);
  OnOutputButton(m_nCurrentOutput);
}

void CFrmDOSchedule::OnReset() {
  m_store.ResetAll();
  // Shows an empty week directly; the output and ALL D/O buttons keep their state.
  ShowSchedule(zn::WeekSchedule{});
}

void CFrmDOSchedule::OnModeCheck() {
  // Reads the clicked boxes first, or the mode would come from old members. SENSOR alone gives 2,
  // both give 3, and neither gives 0, which turns ERASE on.
  UpdateData(TRUE);
  const uint32_t mode = (m_bMotion ? 1u : 0u) | (m_bSensor ? 2u : 0u);
  if (m_pGrid) m_pGrid->m_nPaintMode = mode;
  m_bErase = mode == 0 ? 1 : 0;
  UpdateData(FALSE);
}

void CFrmDOSchedule::OnErase() {
  // Set rather than toggled, so clicking ERASE while it is on leaves it on. Painting resumes by
  // checking MOTION or SENSOR.
  m_bErase = 1;
  m_bMotion = m_bSensor = 0;
  if (m_pGrid) m_pGrid->m_nPaintMode = 0;
  UpdateData(FALSE);
}

// The store is told whether ALL D/O is still down, since the page itself merges the bulk schedule
// only on release.
bool CFrmDOSchedule::SaveConfig() { return m_store.Save(MainFile(), AllOutputs()); }
