// The backup dialog's period as the user sets it: yesterday 10:00:00 to
// 12:00:00 in the date and time fields; the entries of the simulator's plan
// in that period and their size, which the dialog must come to show.
#pragma once
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QTimeEdit>
#include <vector>

#include "search/backupwnd/DlgRemoteBackup.h"
#include "support/TestUtil.h"
#include "support/sim/ProgramRun.h"
#include "tools/recplan/BackupPlan.h"

namespace backuptest {

inline void ChooseYesterdayTenToNoon(CDlgRemoteBackup& dlg, const recplan::RecordingPlan& plan,
                                     std::vector<recplan::BackupEntry>* entries, uint32_t* megabytes) {
  auto* fromDate = static_cast<QDateEdit*>(dlg.Control(CDlgRemoteBackup::kIdFromDate));
  auto* fromTime = static_cast<QTimeEdit*>(dlg.Control(CDlgRemoteBackup::kIdFromTime));
  auto* toDate = static_cast<QDateEdit*>(dlg.Control(CDlgRemoteBackup::kIdToDate));
  auto* toTime = static_cast<QTimeEdit*>(dlg.Control(CDlgRemoteBackup::kIdToTime));
  const recplan::Date y = testsim::kYesterday;
  const QDate day(y.year, y.month, y.day);
  fromDate->setDate(day);
  fromTime->setTime(QTime(10, 0, 0));
  toDate->setDate(day);
  toTime->setTime(QTime(12, 0, 0));
  *entries = recplan::BackupEntries(plan, {y, 10 * 3600}, {y, 12 * 3600});
  *megabytes = recplan::BackupMegabytes(*entries);
  ASSERT_GT(*megabytes, 0u);
  const uint32_t mb = *megabytes;
  ASSERT_TRUE(testutil::WaitFor([&] { return dlg.SelectedSize() == mb && fromDate->isEnabled(); }));
}

}  // namespace backuptest
