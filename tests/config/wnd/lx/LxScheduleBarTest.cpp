// A week in the schedule bar and back: only rows the user changed are taken,
// so blocks the bar cannot show exactly (08:10-09:05 on hour cells, odd
// modes, minutes outside the day) stay as read.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "config/wnd/lx/LxScheduleBar.h"

namespace {

TEST(LxScheduleBar, OnlyChangedRowsComeBack) {
  QWidget page;
  page.resize(853, 640);
  auto* bar = new CScheduleBar(&page);
  bar->SetCellsPerRow(24);
  bar->setGeometry(280, 40, 530, 570);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

  lx::LxWeek week;
  week.days[1].Add(4, 490, 545);     // 08:10-09:05
  week.days[2].Add(0x41, 60, 2000);  // an odd mode past the day's end
  week.days[2].Add(2, 900, 600);     // reversed
  week.days[4].Add(4, 0, 59);
  week.days[4].Add(4, 120, 179);  // two motion runs
  EXPECT_EQ(lx::ShowWeek(*bar, week, lx::WeekKind::kOutput), 6u);
  EXPECT_EQ(bar->Model().Cell(1, 8), 4u) << "08:10-09:05 shows as the hour it covers whole";
  EXPECT_EQ(bar->Model().Cell(2, 1), 0u) << "a mode the page does not paint shows nothing";
  const lx::LxWeek read = week;

  EXPECT_EQ(lx::TakeChangedRows(*bar, week), 0);
  for (int d = 0; d < lx::kDays; ++d) {
    EXPECT_EQ(week.days[d], read.days[d]) << d;
    EXPECT_FALSE(week.edited[d]);
  }

  // Paint Wednesday 10:00-11:59 with sensor.
  bar->m_nPaintMode = 2;
  QTest::mousePress(bar, Qt::LeftButton, {}, bar->CellRect(3, 10).center());
  QTest::mouseMove(bar, bar->CellRect(3, 11).center());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->CellRect(3, 11).center());
  EXPECT_EQ(lx::TakeChangedRows(*bar, week), 1);
  ASSERT_EQ(week.days[3].count, 1);
  EXPECT_EQ(week.days[3].starts[0], 600);
  EXPECT_EQ(week.days[3].stops[0], 719);
  EXPECT_TRUE(week.edited[3]);
  EXPECT_FALSE(week.edited[1]);
  EXPECT_EQ(week.days[1], read.days[1]);
  EXPECT_EQ(week.days[2], read.days[2]);

  // Shown again: nothing changed until the next drag.
  lx::ShowWeek(*bar, week, lx::WeekKind::kOutput);
  EXPECT_EQ(lx::TakeChangedRows(*bar, week), 0);
  lx::ClearBar(*bar);
  EXPECT_EQ(bar->Model().Cell(3, 10), 0u);
  EXPECT_EQ(lx::TakeChangedRows(*bar, week), 0);

  lx::LxWeek camera;
  camera.days[0].Add(4, 0, 59);
  camera.days[0].Add(4, 120, 179);
  camera.days[6].Add(16, 0, 1439);
  EXPECT_EQ(lx::ShowWeek(*bar, camera, lx::WeekKind::kCamera), 20u) << "bits ORed, not added";
}

}  // namespace
