/*
 * Builds the bar from skin images and turns button commands into actions: a command's number picks
 * a lamp or a program button, and the matching handler runs. A lamp's m_bPressed holds the lit
 * state that OnLamp tests and clears. Programs start through the replaceable starter if one is
 * set, otherwise through QProcess.
 */
#include "ui/frame/AlarmBar.h"

#include <QPainter>
#include <QProcess>
#include <filesystem>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/frame/MainFrame.h"

namespace {

// A function-local static is constructed on first use, so a starter may be set at any point of
// start-up.
CAlarmBar::Starter& StarterRef() {
  static CAlarmBar::Starter s;
  return s;
}

}  // namespace

void CAlarmBar::SetStarter(Starter s) { StarterRef() = std::move(s); }

CAlarmBar::CAlarmBar(CMainFrame& frame) : m_frame(frame) {}

CAlarmBar::~CAlarmBar() = default;

int CAlarmBar::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data07", this);
  const DWORD vendor = m_frame.VendorCode();
  const bool programs = TraitsOf(vendor).alarmPrograms;
  for (int i = 0; i < 7; ++i) m_skin.CreateButton("", static_cast<DWORD>(i), 0, 0, m_lamps[i], kFirstLamp + i);
  // With program buttons the eighth lamp takes skin entry 12 instead of 7; entries 9 to 11 go to
  // those buttons and 8 is the background.
  m_skin.CreateButton("", programs ? 12 : 7, 0, 0, m_lamps[7], kFirstLamp + 7);
  if (programs) {
    for (int k = 0; k < 3; ++k)
      m_skin.CreateButton("", static_cast<DWORD>(9 + k), 0, 0, m_programs[k], kFirstProgram + k);
    for (CSkinButton& l : m_lamps) l.m_bEnabled = 0;  // they show state only
  }
  m_skin.LoadBitmap(8, m_background);
  m_tooltip.Create(this);
  const std::string text = m_frame.Text("TT_Bottom", "DO");
  for (int i = 0; i < 8; ++i) m_tooltip.AddTool(&m_lamps[i], text + " : " + std::to_string(i + 1));
  return 0;
}

void CAlarmBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_background.Draw(p);
}

LRESULT CAlarmBar::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  // The low 16 bits carry the control number: 8062 is lamp 2, 8306 is program 1.
  const UINT id = static_cast<UINT>(wParam & 0xFFFF);
  if (id >= kFirstLamp && id < kFirstLamp + 8)
    OnLamp(static_cast<int>(id - kFirstLamp));
  else if (id >= kFirstProgram && id < kFirstProgram + 3)
    OnProgram(static_cast<int>(id - kFirstProgram));
  return 0;
}

void CAlarmBar::OnLamp(int n) {
  if (n < 0 || n >= 8 || !m_lamps[n].m_bPressed) return;
  // The lamp goes dark at once, without waiting for an answer, and a playing beep stops even if
  // other lamps are still lit.
  m_frame.App().SendAlarmOutputOff(static_cast<uint8_t>(n), 0);
  m_lamps[n].m_bPressed = 0;
  m_lamps[n].Redraw();
  if (m_frame.AlarmBeep().enabled && m_frame.AlarmBeep().playing) {
    m_frame.AlarmSound().StopAll();
    m_frame.AlarmBeep().playing = 0;
  }
}

void CAlarmBar::OnProgram(int k) {
  if (k < 0 || k >= 3) return;
  const std::string path = plat::NormalizeSeparators(m_frame.App().Settings().ProgramPath(k));
  if (path.empty()) return;
  // The program starts in its own folder, with an argument list and no shell;
  // the client's current folder stays as it was.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A set starter replaces QProcess entirely, and its result is not used.
  if (Starter& s = StarterRef()) {
    s(path, folder);
    return;
  }
  if (!QProcess::startDetached(QString::fromStdString(path), {}, QString::fromStdString(folder)))
    DVR_LOG("External program %s could not be started", path.c_str());
}
