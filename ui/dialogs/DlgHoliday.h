// The holiday list dialog of the schedule pages: a month calendar, the list
// of holidays, and buttons that add the chosen day as a one-time date, as a
// monthly day or as a yearly day, or remove entries. OK drops past dates and
// writes the holiday list file (when it cannot, it says so and stays open);
// Cancel leaves the file as it was.
//
// Use: CDlgHoliday dlg(dataFolder, serverType); dlg.DoModal(); then upload
// the file (HolidayList::FileName(serverType) in the data folder) with the
// rest of the configuration. A family's own page names its family instead.
#pragma once
#include <QCalendarWidget>
#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <ctime>
#include <functional>
#include <string>

#include "platform/wnd/Wnd.h"
#include "protocol/DvrTypes.h"
#include "protocol/HolidayList.h"

class CDlgHoliday : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 455;
  static constexpr UINT kCalendarId = 1674;
  static constexpr UINT kListId = 1676;
  static constexpr UINT kAddDateId = 1552;
  static constexpr UINT kAddMonthlyId = 1553;
  static constexpr UINT kAddYearlyId = 1554;
  static constexpr UINT kRemoveId = 1555;
  static constexpr UINT kRemoveAllId = 1556;

  // The file of the server type's family in the data folder.
  CDlgHoliday(const std::string& dataFolder, int serverType, QWidget* parent = nullptr);
  // The file of the family in the data folder.
  CDlgHoliday(const std::string& dataFolder, ServerFamily family, QWidget* parent = nullptr);
  ~CDlgHoliday() override;

  const std::string& FilePath() const { return m_strFile; }
  // Captions, the edition's placement, the file's entries in the list.
  BOOL OnInitDialog();
  // IDOK (the file written) or IDCANCEL.
  int DoModal();

  // The calendar's day (the current day at construction).
  void SelectDay(const QDate& day);
  QDate SelectedDay() const;
  // Adds the selected day; false when the list holds that line already or is
  // full (which a message says).
  bool OnAddDate();
  bool OnAddMonthly();
  bool OnAddYearly();
  // "<": the selected lines; "<<": every line.
  void OnRemove();
  void OnRemoveAll();
  void OnOK();
  void OnCancel();

  const HolidayList& List() const { return m_List; }
  std::vector<std::string> Lines() const;
  QListWidget* ListBox() { return m_pList; }
  QCalendarWidget* Calendar() { return m_pCalendar; }
  QPushButton* Button(UINT id);

  // The clock that decides which dates have passed (tests); null: the system's.
  static void SetClock(std::function<std::time_t()> clock);

 private:
  bool Add(const HolidayEntry& entry);
  void FillList();

  std::string m_strFile;
  HolidayList m_List;
  QCalendarWidget* m_pCalendar = nullptr;
  QListWidget* m_pList = nullptr;
  QPushButton* m_pAddDate = nullptr;
  QPushButton* m_pAddMonthly = nullptr;
  QPushButton* m_pAddYearly = nullptr;
  QPushButton* m_pRemove = nullptr;
  QPushButton* m_pRemoveAll = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
};
