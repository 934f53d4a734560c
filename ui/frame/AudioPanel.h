// The bottom bar's audio panel: sixteen buttons that choose the one camera
// whose live audio plays, with a 2 s cool-down between choices, and the
// master volume bar.
#pragma once
#include <memory>

#include "ui/frame/FrameLogic.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"
#include "ui/kit/VolumeSlider.h"

class CMainFrame;

class CAudioPanel : public CRegionWnd {
 public:
  static constexpr UINT kFirstCommand = 8080;
  static constexpr UINT kVolumeId = 8100;
  static constexpr UINT kCoolDownTimer = 100;

  explicit CAudioPanel(CMainFrame& frame);
  ~CAudioPanel() override;
  int OnCreate() override;

  // Audio button n (0 to 15) clicked.
  void SelectAudioChannel(int n);
  // Stops the channel that plays: player closed, the server told, its button
  // released, no channel.
  void StopOpenChannel();
  // There is no sound: every button and the volume bar say why.
  void ShowUnavailable(const std::string& text);

  CSkinButton& Button(int n) { return m_buttons[n]; }
  CVolumeSlider& Volume() { return m_volume; }
  CToolTipWnd& Tooltip() { return m_tooltip; }
  const framelogic::AudioSelection& Selection() const { return m_selection; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(uintptr_t id) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void SendChannelRequest(int previous, int next);
  void Light(int n, bool on);

  CMainFrame& m_frame;
  CSkinButton m_buttons[16];
  CVolumeSlider m_volume;
  CSkinBitmap m_background;
  CSkin m_skin;
  CToolTipWnd m_tooltip;
  framelogic::AudioSelection m_selection;
};
