// The bottom bar's alarm-output bar: eight lamps showing the server's alarm
// outputs (a click on a lit lamp switches its output off) and, in the
// editions with vendor code 5 or 6, three buttons that start the configured
// external programs.
#pragma once
#include <functional>
#include <string>

#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CMainFrame;

class CAlarmBar : public CRegionWnd {
 public:
  static constexpr UINT kFirstLamp = 8060;
  static constexpr UINT kFirstProgram = 8305;

  explicit CAlarmBar(CMainFrame& frame);
  ~CAlarmBar() override;
  int OnCreate() override;

  CSkinButton& Lamp(int n) { return m_lamps[n]; }
  CSkinButton& ProgramButton(int k) { return m_programs[k]; }
  void OnLamp(int n);
  // Starts external program k (0 to 2); an empty path starts nothing.
  void OnProgram(int k);
  // What starts a program (tests replace it): path and working folder.
  using Starter = std::function<bool(const std::string& path, const std::string& folder)>;
  static void SetStarter(Starter s);

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  CMainFrame& m_frame;
  CSkinBitmap m_background;
  CSkinButton m_lamps[8];
  CSkinButton m_programs[3];
  CToolTipWnd m_tooltip;
  CSkin m_skin;
};
