// The time group dialog of the recording-speed page: 24 push-like buttons,
// one per hour of the day, each showing its hour's group (1 to 4) after the
// localised word for "group"; a click moves the hour to the next group.
//
// Use: construct, SetHourGroups, DoModal; on IDOK take HourGroups() back.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <string>

#include "platform/wnd/Wnd.h"

namespace hourgroups {
constexpr int kHours = 24;
constexpr int kGroups = 4;
// The group after g: 0, 1, 2, 3, 0; a value outside 0-3 starts again at 0.
int Next(int group);
// "<word> <group + 1>" ("%s 1" to "%s 4").
std::string ButtonText(const std::string& word, int group);
// "00:00 - 01:00" to "23:00 - 24:00".
std::string HourText(int hour);
}  // namespace hourgroups

class CDlgConfigGroup : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 456;
  static constexpr UINT kFirstHourId = 1675;  // hour h: 1675 + h
  using Groups = std::array<int16_t, hourgroups::kHours>;

  explicit CDlgConfigGroup(QWidget* parent = nullptr);
  ~CDlgConfigGroup() override;

  // The 24 groups 0-3 of hours 0 to 23; a value outside 0-3 is taken as 0.
  void SetHourGroups(const Groups& groups);
  const Groups& HourGroups() const { return m_nHourGroup; }

  // Captions and button texts; DoModal runs it first.
  BOOL OnInitDialog();
  // IDOK or IDCANCEL.
  int DoModal();
  // Button h clicked: the hour's next group.
  void OnHourButton(int hour);
  void OnOK();
  void OnCancel();

  QPushButton* HourButton(int hour) { return m_pHours[static_cast<size_t>(hour)]; }
  QPushButton* CancelButton() { return m_pCancel; }
  const std::string& GroupWord() const { return m_strGroup; }
  bool Initialised() const { return m_bInitialised; }

 private:
  void ShowHour(int hour);

  std::array<QPushButton*, hourgroups::kHours> m_pHours{};
  std::array<QLabel*, hourgroups::kHours> m_pHourLabels{};
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::string m_strGroup;
  Groups m_nHourGroup{};
  bool m_bInitialised = false;
};
