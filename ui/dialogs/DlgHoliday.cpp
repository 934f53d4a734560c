/*
 * Edits the holiday list file of one server family. The constructor fixes the file path and the
 * layout, OnInitDialog loads the file into m_List, and the add and remove handlers change m_List
 * and the list box together. Row i of the box has to stand for entry i of m_List, because OnRemove
 * passes row numbers to it. Nothing reaches the disk before OnOK, which drops past dates, saves,
 * and closes only when the save succeeded.
 */
#include "ui/dialogs/DlgHoliday.h"

#include <QTextCharFormat>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "ui/dialogs/DialogText.h"
#include "ui/frame/DlgStyle.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/Language.h"

namespace {

// One clock shared by all dialogs of this class; it is made on the first call and starts empty,
// which Now() takes as the system time.
std::function<std::time_t()>& ClockRef() {
  static std::function<std::time_t()> clock;
  return clock;
}

std::time_t Now() { return ClockRef() ? ClockRef()() : std::time(nullptr); }

// The main window's edition, else the settings store's.
uint32_t EditionOf() {
  if (IFrameServices* f = FrameServices()) return f->VendorCode();
  return GetVendorCode();
}

}  // namespace

// Now() asks for the clock at each call, so a change also counts for a dialog that is already
// open.
void CDlgHoliday::SetClock(std::function<std::time_t()> clock) { ClockRef() = std::move(clock); }

CDlgHoliday::CDlgHoliday(const std::string& dataFolder, int serverType, QWidget* parent)
    : CDlgHoliday(dataFolder, FamilyOf(serverType), parent) {}

// Only the path is worked out here. The file is first read in OnInitDialog, so FilePath() is valid
// before the dialog has been run.
CDlgHoliday::CDlgHoliday(const std::string& dataFolder, ServerFamily family, QWidget* parent)
    : plat::CDialogWnd(parent), m_strFile(plat::JoinPath(dataFolder, ModelFamilyOf(family).holidayList)) {
  setWindowTitle("Holiday Configuration");
  framestyle::ApplyDialogLook(this);
  m_pCalendar = new QCalendarWidget(this);
  m_pCalendar->setObjectName("calendar");
  m_pCalendar->setGridVisible(false);
  m_pCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  m_pCalendar->setSelectedDate(QDate::currentDate());
  // Qt makes push buttons in a dialog auto-default, so Enter would press whichever has the focus.
  // With that off for each of them, Enter goes to OK, the one set as default below.
  auto makeButton = [this](const char* text, UINT id) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString("button%1").arg(id));
    b->setAutoDefault(false);
    return b;
  };
  m_pAddDate = makeButton("Add", kAddDateId);
  m_pAddMonthly = makeButton("Monthly Add", kAddMonthlyId);
  m_pAddYearly = makeButton("Yearly Add", kAddYearlyId);
  m_pRemove = makeButton("<", kRemoveId);
  m_pRemoveAll = makeButton("<<", kRemoveAllId);
  m_pList = new QListWidget(this);
  m_pList->setObjectName("list");
  m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
  m_pOk = makeButton("OK", plat::IDOK);
  m_pOk->setDefault(true);
  m_pCancel = makeButton("Cancel", plat::IDCANCEL);

  // The edition is looked at once, during construction, and decides the places and the fixed
  // window size; the controls and their handlers are the same in both layouts.
  if (TraitsOf(EditionOf()).remoteBackup) {
    // The backup edition's places: a smaller calendar, the buttons beside it.
    m_pCalendar->setGeometry(15, 14, 211, 183);
    // Day names in a smaller face, so that none is cut in the narrower cells.
    QTextCharFormat names = m_pCalendar->headerTextFormat();
    QFont small = m_pCalendar->font();
    small.setPixelSize(10);
    names.setFont(small);
    m_pCalendar->setHeaderTextFormat(names);
    m_pAddDate->setGeometry(228, 14, 163, 28);
    m_pAddMonthly->setGeometry(228, 42, 163, 28);
    m_pAddYearly->setGeometry(228, 70, 163, 28);
    m_pRemove->setGeometry(228, 132, 163, 28);
    m_pRemoveAll->setGeometry(228, 160, 163, 28);
    m_pList->setGeometry(401, 14, 190, 183);
    m_pOk->setGeometry(381, 209, 100, 30);
    m_pCancel->setGeometry(491, 209, 100, 30);
    setFixedSize(606, 253);
  } else {
    // Calendar, the add and remove column, the list, OK and Cancel below the
    // list.
    m_pCalendar->setGeometry(15, 14, 260, 200);
    m_pAddDate->setGeometry(285, 14, 163, 28);
    m_pAddMonthly->setGeometry(285, 48, 163, 28);
    m_pAddYearly->setGeometry(285, 82, 163, 28);
    m_pRemove->setGeometry(285, 148, 163, 28);
    m_pRemoveAll->setGeometry(285, 182, 163, 28);
    m_pList->setGeometry(458, 14, 190, 200);
    m_pOk->setGeometry(438, 226, 100, 30);
    m_pCancel->setGeometry(548, 226, 100, 30);
    setFixedSize(663, 270);
  }

  connect(m_pAddDate, &QPushButton::clicked, this, [this] { OnAddDate(); });
  connect(m_pAddMonthly, &QPushButton::clicked, this, [this] { OnAddMonthly(); });
  connect(m_pAddYearly, &QPushButton::clicked, this, [this] { OnAddYearly(); });
  connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(m_pRemoveAll, &QPushButton::clicked, this, [this] { OnRemoveAll(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CDlgHoliday::~CDlgHoliday() = default;

QPushButton* CDlgHoliday::Button(UINT id) {
  switch (id) {
    case kAddDateId:
      return m_pAddDate;
    case kAddMonthlyId:
      return m_pAddMonthly;
    case kAddYearlyId:
      return m_pAddYearly;
    case kRemoveId:
      return m_pRemove;
    case kRemoveAllId:
      return m_pRemoveAll;
    case plat::IDOK:
      return m_pOk;
    case plat::IDCANCEL:
      return m_pCancel;
    // Ids that belong to other controls, such as kListId or kCalendarId, also end here and give
    // null.
    default:
      return nullptr;
  }
}

// Runs before exec(), so the box is filled before the dialog appears. A list file that cannot be
// loaded is no error for the user: it is logged and editing starts with an empty list.
BOOL CDlgHoliday::OnInitDialog() {
  m_pAddDate->setText(QString::fromStdString(DialogText("TT_ETC", "HolidayAdd", "Add")));
  m_pAddMonthly->setText(QString::fromStdString(DialogText("TT_ETC", "HolidayMonthlyAdd", "Monthly Add")));
  m_pAddYearly->setText(QString::fromStdString(DialogText("TT_ETC", "HolidayYearlyAdd", "Yearly Add")));
  m_pCancel->setText(QString::fromStdString(DialogText("TT_ETC", "UserCancel", "Cancel")));
  HolidayReadReport report;
  if (!m_List.Load(m_strFile, &report))
    DVR_LOG("holiday list %s missing: the list starts empty", m_strFile.c_str());
  else if (report.skipped || report.truncated)
    DVR_LOG("holiday list %s: %zu entries kept, %zu left out", m_strFile.c_str(), report.read, report.skipped);
  FillList();
  // Told after FillList, so the entries that were kept are already in the box when the message
  // comes up. It is the same message that Add gives when the list is full.
  if (report.overLimit) plat::MessageBox(this, DialogText("MESSAGE", "DlgHoliday_1"));
  return TRUE;
}

int CDlgHoliday::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

void CDlgHoliday::SelectDay(const QDate& day) { m_pCalendar->setSelectedDate(day); }

QDate CDlgHoliday::SelectedDay() const { return m_pCalendar->selectedDate(); }

std::vector<std::string> CDlgHoliday::Lines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < m_pList->count(); ++i) lines.push_back(m_pList->item(i)->text().toStdString());
  return lines;
}

// Rebuilds the box from m_List, which brings row numbers and entry numbers together again. Any
// selection in the box is lost.
void CDlgHoliday::FillList() {
  m_pList->clear();
  for (const std::string& line : m_List.Lines()) m_pList->addItem(QString::fromStdString(line));
}

// The full test comes first, so a full list brings the message even for a day it already holds.
// When m_List.Add itself refuses the entry, the method returns false without a message and the box
// stays as it is.
bool CDlgHoliday::Add(const HolidayEntry& entry) {
  if (m_List.Full()) {
    plat::MessageBox(this, DialogText("MESSAGE", "DlgHoliday_1"));
    return false;
  }
  if (!m_List.Add(entry)) return false;
  m_pList->addItem(QString::fromStdString(entry.Text()));
  return true;
}

bool CDlgHoliday::OnAddDate() {
  const QDate d = SelectedDay();
  return Add(HolidayEntry::Date(d.year(), d.month(), d.day()));
}

// Only the day number is kept: with 15 March 2024 selected this adds day 15 of the month, while
// OnAddYearly adds month 3, day 15, and OnAddDate the full date.
bool CDlgHoliday::OnAddMonthly() { return Add(HolidayEntry::Monthly(SelectedDay().day())); }

bool CDlgHoliday::OnAddYearly() {
  const QDate d = SelectedDay();
  return Add(HolidayEntry::Yearly(d.month(), d.day()));
}

// The selected rows are collected first, in rising order, and removed in one call. Removing them
// one at a time would shift the later rows and make their numbers point at other entries.
void CDlgHoliday::OnRemove() {
  std::vector<size_t> rows;
  for (int i = 0; i < m_pList->count(); ++i)
    if (m_pList->item(i)->isSelected()) rows.push_back(static_cast<size_t>(i));
  m_List.Remove(rows);
  FillList();
}

void CDlgHoliday::OnRemoveAll() {
  m_List.Clear();
  FillList();
}

void CDlgHoliday::OnOK() {
  // Past dates go before the save, so that they do not reach the file. The box is refilled at once
  // because the dialog stays open when the save fails, and it must then show what m_List really
  // holds; the dropped dates do not come back in that case.
  m_List.DropPast(Now());
  FillList();
  if (!m_List.Save(m_strFile)) {
    // The list stays open: the user may try again or cancel.
    DVR_LOG("holiday list %s could not be written", m_strFile.c_str());
    plat::MessageBox(this, DialogText("MESSAGE", "DlgHoliday_2") + "\n" + m_strFile);
    return;
  }
  done(QDialog::Accepted);
}

void CDlgHoliday::OnCancel() { done(QDialog::Rejected); }
