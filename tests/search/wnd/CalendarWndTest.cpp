// The backup edition's month strip in the bottom bar: circles from the month
// table, a click on a circled day opens the time bar and asks for the day's
// map, a click on a plain day does nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "search/wnd/CalendarWnd.h"
#include "SearchEnv.h"

namespace {

using searchtest::SearchEnv;

CCalendarWnd& Strip(SearchEnv& e) { return *dynamic_cast<CCalendarWnd*>(e.frame().BottomBar().Calendar()); }

// Green pixels on the circle's left edge around day d.
int GreenAround(const QImage& img, const calendar::StripDay& d) {
  const calendar::StripRect r = calendar::StripMarkRect(d);
  int green = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left - 1; x <= r.left + 2; ++x) {
      const QRgb c = img.pixel(x, y);
      green += qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80;
    }
  return green;
}

TEST(CalendarStripWindow, CirclesTheRecordedDaysAndOpensOnlyThose) {
  SearchEnv e(3, 16, 1, true);
  ASSERT_NE(e.frame().BottomBar().Calendar(), nullptr);
  CCalendarWnd& strip = Strip(e);
  e.EnterSearch(2026, 3, (1u << 8) | (1u << 13));  // the 9th and the 14th
  strip.ShowMonth(2026, 3);
  e.frame().BottomBar().ShowCalendar();
  ASSERT_TRUE(strip.isVisible());
  EXPECT_EQ(strip.width(), 600);
  const calendar::StripMonth m = strip.Strip();
  ASSERT_EQ(m.days, 31);
  const QImage img = strip.grab().toImage();
  img.save(QString::fromStdString(testutil::OutputDir() + "/calendar_strip_2026_03.png"));
  EXPECT_GT(GreenAround(img, m.day[8]), 4);
  EXPECT_GT(GreenAround(img, m.day[13]), 4);
  EXPECT_EQ(GreenAround(img, m.day[10]), 0);

  // A plain day: nothing happens.
  e.session().Clear();
  const calendar::StripDay& plain = m.day[10];
  EXPECT_FALSE(strip.OnDayClick(plain.x + 8, plain.y + 10));
  EXPECT_FALSE(strip.TimeBarOpen());
  EXPECT_TRUE(e.session().Sent().empty());
  EXPECT_TRUE(e.frame().isEnabled());

  // The 14th: the time bar opens on it and its map is asked for.
  const calendar::StripDay& marked = m.day[13];
  ASSERT_TRUE(strip.OnDayClick(marked.x + 8, marked.y + 10));
  EXPECT_TRUE(strip.TimeBarOpen());
  EXPECT_EQ(strip.SelectedDay(), 14);
  EXPECT_TRUE(strip.TimeBar().isVisible());
  // Centred in (0, 0)-(852, 480) of the main window, not in the whole window.
  const QSize bar = strip.TimeBar().size();
  EXPECT_EQ(strip.TimeBar().pos(), e.frame().mapToGlobal(QPoint((852 - bar.width()) / 2, (480 - bar.height()) / 2)));
  EXPECT_EQ(e.session().Sent(CMD_DAY_MAP_REQUEST).size(), 1u);
  {
    QImage shot = e.frame().grab().toImage();
    QPainter p(&shot);
    p.drawImage(strip.TimeBar().pos() - e.frame().pos(), strip.TimeBar().grab().toImage());
    p.end();
    shot.save(QString::fromStdString(testutil::OutputDir() + "/calendar_strip_timebar.png"));
  }
  strip.TimeBar().hide();
  e.frame().setEnabled(true);

  // February of a leap year and of a common year.
  strip.ShowMonth(2024, 2);
  EXPECT_EQ(strip.Strip().days, 29);
  strip.ShowMonth(2026, 2);
  EXPECT_EQ(strip.Strip().days, 28);
  EXPECT_EQ(CCalendarWnd::GetDaysInMonth(2100, 2), 28);
  strip.ShowMonth(2026, 13);  // ignored
  EXPECT_EQ(strip.ShownMonth(), 2);
}

}  // namespace
