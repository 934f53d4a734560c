/*
 * Lets the user listen to one of sixteen audio channels at a time. A button's command reaches
 * SelectAudioChannel, where m_selection decides what the click means and the chosen branch updates
 * the player, the server request and the button light together. Starting or stopping also starts a
 * cool-down timer, whose tick is passed back to m_selection.
 */
#include "ui/frame/AudioPanel.h"

#include <QPainter>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "session/AudioLinks.h"
#include "ui/frame/MainFrame.h"

CAudioPanel::CAudioPanel(CMainFrame& frame) : m_frame(frame) {}

CAudioPanel::~CAudioPanel() = default;

int CAudioPanel::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data03", this);
  for (int i = 0; i < 16; ++i) m_skin.CreateButton("", static_cast<DWORD>(i), 0, 0, m_buttons[i], kFirstCommand + i);
  m_skin.LoadVolumeSlider(16, 17, m_volume, kVolumeId);
  m_skin.LoadBitmap(18, m_background);
  const DWORD vendor = m_frame.VendorCode();
  // The controls are hidden, not left out, so lighting and tooltips work on them in this layout
  // too.
  if (TraitsOf(vendor).compactBottomBar) {
    for (CSkinButton& b : m_buttons) b.hide();
    m_volume.hide();
  }
  m_tooltip.Create(this);
  m_tooltip.AddTool(&m_volume, m_frame.Text("TT_Bottom", "Volume"));
  const std::string audio = m_frame.Text("TT_Bottom", "Audio");
  for (int i = 0; i < 16; ++i) {
    m_tooltip.AddTool(&m_buttons[i], audio + " : " + std::to_string(i + 1));
    // Buttons start disabled, and Light changes only their pressed state, so lighting one does not
    // enable it.
    m_buttons[i].m_bEnabled = 0;
  }
  return 0;
}

void CAudioPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_background.DrawPart(p, 0, 0, 0, 0, m_background.m_nWidth, m_background.m_nHeight);
}

LRESULT CAudioPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == plat::WM_COMMAND) {
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    if (id >= kFirstCommand && id < kFirstCommand + 16) SelectAudioChannel(static_cast<int>(id - kFirstCommand));
  }
  return 0;
}

void CAudioPanel::OnTimer(uintptr_t id) {
  if (id == kCoolDownTimer) {
    // Stopping the timer on its first tick makes it fire once for each start.
    KillTimer(kCoolDownTimer);
    m_selection.CoolDownOver();
  }
}

void CAudioPanel::Light(int n, bool on) {
  if (n < 0 || n >= 16) return;
  m_buttons[n].m_bPressed = on ? 1 : 0;
  m_buttons[n].Redraw();
}

void CAudioPanel::SendChannelRequest(int previous, int next) { AudioSendChannelRequest(previous, next); }

// Only the tips and the enabled state change; a channel that is playing goes on until
// StopOpenChannel or a stop click.
void CAudioPanel::ShowUnavailable(const std::string& text) {
  m_tooltip.UpdateTipText(&m_volume, text);
  for (CSkinButton& b : m_buttons) {
    m_tooltip.UpdateTipText(&b, text);
    b.m_bEnabled = 0;
    b.Redraw();
  }
}

void CAudioPanel::SelectAudioChannel(int n) {
  if (n < 0 || n >= 16) return;
  ILiveAudio& audio = m_frame.Audio();
  int channel = audio.Channel();
  const auto r = m_selection.Click(n, m_frame.App().ScreenMode(), m_frame.App().Server().Type(), &channel);
  using A = framelogic::AudioSelection::Action;
  switch (r.action) {
    case A::kReleaseOnly:
      // Nothing is sent to the server here, and neither the player nor the cool-down timer is
      // touched.
      audio.SetChannel(-1);
      Light(n, false);
      return;
    case A::kIgnored:
      return;
    case A::kStop:
      SetTimer(kCoolDownTimer, framelogic::AudioSelection::kCoolDownMs);
      audio.ClosePlayer();
      audio.SetChannel(-1);
      Light(n, false);
      // A next channel of -1 asks for none.
      SendChannelRequest(n, -1);
      return;
    case A::kStart:
      SetTimer(kCoolDownTimer, framelogic::AudioSelection::kCoolDownMs);
      // Switching from 2 to 5 closes the player and darkens button 2, then sets channel 5,
      // requests (2, 5) and lights button 5. A negative previous means nothing was playing.
      if (r.previous >= 0) {
        audio.ClosePlayer();
        Light(r.previous, false);
      }
      // The channel first: the server's first packet may come back before
      // the next statement runs, and a packet of another channel is dropped.
      audio.SetChannel(n);
      SendChannelRequest(r.previous, n);
      Light(n, true);
      return;
  }
}

void CAudioPanel::StopOpenChannel() {
  ILiveAudio& audio = m_frame.Audio();
  // The number is kept in a local because the request and the light still need it; with no channel
  // open the call does nothing. No click is evaluated, so no cool-down starts.
  const int channel = audio.Channel();
  if (channel < 0 || channel >= 16) return;
  audio.ClosePlayer();
  SendChannelRequest(channel, -1);
  Light(channel, false);
  audio.SetChannel(-1);
}
