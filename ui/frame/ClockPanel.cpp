/*
 * Draws a percentage gauge with the date and time below it. The values come from m_nPercent and
 * m_tTime at the moment of painting, not from the system clock. A timer asks for a repaint once a
 * minute, and paintEvent copies the image that Render builds off screen.
 */
#include "ui/frame/ClockPanel.h"

#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "platform/Paths.h"
#include "ui/frame/MainFrame.h"
#include "ui/kit/RepeatButton.h"

CClockPanel::CClockPanel(CMainFrame& frame) : m_frame(frame) {}

CClockPanel::~CClockPanel() = default;

int CClockPanel::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "data04", this);
  m_skin.LoadBitmap(0, m_background);
  m_gauge = LoadResourceBitmap(302);
  SetTimer(kRepaintTimer, 60000);
  return 0;
}

void CClockPanel::OnTimer(uintptr_t id) {
  if (id == kRepaintTimer) update();
}

QImage CClockPanel::Render() const {
  // The size is at least 1 by 1, because an empty QImage is null and cannot be painted on.
  QImage img(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  img.fill(QColor(0x1A, 0x1F, 0x26));
  QPainter p(&img);
  m_background.DrawPart(p, 0, 0, 0, 0, m_background.m_nWidth, m_background.m_nHeight);
  // Limits both gauge and text: a stored 130 prints as 100% and uses 79 gauge pixels instead of
  // 102.
  const int pct = std::clamp(m_nPercent, 0, 100);
  if (!m_gauge.isNull()) p.drawImage(9, 24, m_gauge, 0, 0, pct * 79 / 100, 15);
  p.setPen(Qt::white);
  QFont f("DejaVu Sans");
  f.setBold(true);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3d%%", pct);
  f.setPixelSize(16);
  p.setFont(f);
  p.drawText(QRect(0, 5, width(), 18), Qt::AlignHCenter | Qt::AlignTop, buf);
  const std::time_t t = m_tTime;
  std::tm tm{};
  // Converts to the computer's local time zone. Years count from 1900 and months from 0, hence the
  // additions below.
  localtime_r(&t, &tm);
  std::snprintf(buf, sizeof buf, "%.4d.%.2d.%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  f.setPixelSize(14);
  p.setFont(f);
  p.drawText(QRect(0, 43, width(), 16), Qt::AlignHCenter | Qt::AlignTop, buf);
  std::snprintf(buf, sizeof buf, "%.2d:%.2d:%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  f.setPixelSize(18);
  p.setFont(f);
  p.drawText(QRect(0, 58, width(), 22), Qt::AlignHCenter | Qt::AlignTop, buf);
  return img;
}

void CClockPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}
