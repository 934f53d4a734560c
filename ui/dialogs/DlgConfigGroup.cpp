/*
 * Builds a grid of 24 hour buttons and keeps one group number per hour in m_nHourGroup, of which
 * the button texts are a mere display. SetHourGroups fills that array, a click changes it through
 * OnHourButton and Next, and ShowHour brings the button in line again. The texts need the word
 * that OnInitDialog loads, so DoModal runs that first and then waits for OK or Cancel.
 */
#include "ui/dialogs/DlgConfigGroup.h"

#include <cstdio>

#include "platform/wnd/MessageBox.h"
#include "ui/dialogs/DialogText.h"
#include "ui/frame/DlgStyle.h"

namespace hourgroups {

int Next(int group) { return group >= 0 && group < kGroups - 1 ? group + 1 : 0; }

std::string ButtonText(const std::string& word, int group) {
  char buf[600];
  std::snprintf(buf, sizeof buf, "%s %d", word.c_str(), group + 1);
  return buf;
}

std::string HourText(int hour) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2d:00 - %.2d:00", hour, hour + 1);
  return buf;
}

}  // namespace hourgroups

namespace {
constexpr int kRowHeight = 30;
constexpr int kTop = 16;
constexpr int kLabelWidth = 112;
constexpr int kButtonWidth = 104;
constexpr int kColumnWidth = 250;
}  // namespace

CDlgConfigGroup::CDlgConfigGroup(QWidget* parent) : plat::CDialogWnd(parent) {
  setWindowTitle("Group Time Configuration");
  framestyle::ApplyDialogLook(this);
  for (int h = 0; h < hourgroups::kHours; ++h) {
    // Twelve hours to a column: hour 13 falls in column 1, row 1, so its label starts at x = 18 +
    // 250 = 268 and y = 16 + 30 = 46.
    const int x = 18 + (h / 12) * kColumnWidth;
    const int y = kTop + (h % 12) * kRowHeight;
    auto* label = new QLabel(QString::fromStdString(hourgroups::HourText(h)), this);
    label->setGeometry(x, y, kLabelWidth, 26);
    m_pHourLabels[static_cast<size_t>(h)] = label;
    auto* b = new QPushButton(this);
    b->setObjectName(QString("hour%1").arg(kFirstHourId + h));
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setGeometry(x + kLabelWidth, y, kButtonWidth, 26);
    connect(b, &QPushButton::clicked, this, [this, h] { OnHourButton(h); });
    m_pHours[static_cast<size_t>(h)] = b;
  }
  const int bottom = kTop + 12 * kRowHeight + 14;
  m_pOk = new QPushButton("OK", this);
  m_pOk->setGeometry(2 * kColumnWidth - 210, bottom, 100, 30);
  m_pOk->setDefault(true);
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  m_pCancel = new QPushButton("Cancel", this);
  m_pCancel->setGeometry(2 * kColumnWidth - 100, bottom, 100, 30);
  m_pCancel->setAutoDefault(false);
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  setFixedSize(2 * kColumnWidth + 16, bottom + 46);
}

CDlgConfigGroup::~CDlgConfigGroup() = default;

void CDlgConfigGroup::SetHourGroups(const Groups& groups) {
  for (int h = 0; h < hourgroups::kHours; ++h) {
    const int16_t g = groups[static_cast<size_t>(h)];
    m_nHourGroup[static_cast<size_t>(h)] = g >= 0 && g < hourgroups::kGroups ? g : 0;
  }
  // Before OnInitDialog the word for the buttons is still empty, so the values are only stored;
  // OnInitDialog shows them.
  if (m_bInitialised)
    for (int h = 0; h < hourgroups::kHours; ++h) ShowHour(h);
}

BOOL CDlgConfigGroup::OnInitDialog() {
  m_strGroup = DialogText("DLG_CONFIGGROUP", "Group");
  m_pCancel->setText(QString::fromStdString(DialogText("TT_ETC", "UserCancel", "Cancel")));
  for (int h = 0; h < hourgroups::kHours; ++h) ShowHour(h);
  m_bInitialised = true;
  return TRUE;
}

int CDlgConfigGroup::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

// The buttons are checkable, so a click on a pressed one releases it. Checking it again here keeps
// all 24 looking pressed, whatever their group.
void CDlgConfigGroup::ShowHour(int hour) {
  QPushButton* b = m_pHours[static_cast<size_t>(hour)];
  b->setText(QString::fromStdString(hourgroups::ButtonText(m_strGroup, m_nHourGroup[static_cast<size_t>(hour)])));
  b->setChecked(true);
}

void CDlgConfigGroup::OnHourButton(int hour) {
  if (hour < 0 || hour >= hourgroups::kHours) return;
  int16_t& g = m_nHourGroup[static_cast<size_t>(hour)];
  g = static_cast<int16_t>(hourgroups::Next(g));
  ShowHour(hour);
}

void CDlgConfigGroup::OnOK() { done(QDialog::Accepted); }

// Clicks write straight into m_nHourGroup and nothing restores it here, so the caller must not
// take HourGroups() after IDCANCEL.
void CDlgConfigGroup::OnCancel() { done(QDialog::Rejected); }
