// The bottom bar's clock panel: a gauge with its percentage and a date and
// time, repainted every minute.
#pragma once
#include <ctime>
#include <QImage>

#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"

class CMainFrame;

class CClockPanel : public CRegionWnd {
 public:
  static constexpr UINT kRepaintTimer = 1;
  explicit CClockPanel(CMainFrame& frame);
  ~CClockPanel() override;
  int OnCreate() override;
  void OnTimer(uintptr_t id) override;
  QImage Render() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  CMainFrame& m_frame;
  int m_nPercent = 0;       // the gauge
  std::time_t m_tTime = 0;  // the time shown
  CSkinBitmap m_background;
  QImage m_gauge;
  CSkin m_skin;
};
