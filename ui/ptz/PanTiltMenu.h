// The right panel's pan/tilt/zoom panel (skin "Data12"): hold-to-move zoom,
// focus, tilt and pan buttons, the auto-run, light, wiper and extra toggles,
// the Preset button that opens the detailed panel, the speed slider of some
// editions, and the camera's number and model. It is also the session's
// link for the server's pan/tilt state (SVR_PTZ_INFO).
#pragma once
#include <memory>
#include <string>

#include "session/ServiceInterfaces.h"
#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"
#include "ui/ptz/PtzPanels.h"

class IFrameServices;

class CPanTiltMenu : public CRegionWnd, public IPanTiltMenu, public IPanTiltPanels {
 public:
  static constexpr UINT kZoomInCommand = 8112;
  static constexpr UINT kZoomOutCommand = 8113;
  static constexpr UINT kFocusInCommand = 8114;
  static constexpr UINT kFocusOutCommand = 8115;
  static constexpr UINT kPresetCommand = 8116;
  static constexpr UINT kAutoRunCommand = 8119;
  static constexpr UINT kTiltUpCommand = 8121;
  static constexpr UINT kTiltDownCommand = 8122;
  static constexpr UINT kPanLeftCommand = 8123;
  static constexpr UINT kPanRightCommand = 8124;
  static constexpr UINT kLightCommand = 8193;
  static constexpr UINT kWiperCommand = 8194;
  static constexpr UINT kExtraCommand = 8195;

  explicit CPanTiltMenu(std::shared_ptr<PtzPanelsShared> shared);
  ~CPanTiltMenu() override;
  int OnCreate() override;

  // ---- IPanTiltMenu ----
  CRegionWnd& Window() override { return *this; }
  void Refresh() override;
  int GetCurrentCamera() const override;
  void EnableForModel(const std::string& model, int capability) override;
  void ExitPtzControl(int value) override;
  void SendPTZCommand(int camera, int command, int parameter, int extra) override;

  // ---- IPanTiltPanels (any thread; the work is done on the GUI thread) ----
  void SetDwellTime(int seconds, int tourValue) override;
  void SetFunctionStates(uint8_t state, bool extra, bool light, bool wiper, bool autoRun, bool tourValid,
                         uint8_t tourValue) override;

  void OnPreset();
  void OnToggle(ptz::Function f);
  // Shows the control's toggle states on the four toggle buttons.
  void ShowStates();

  CSkinButton& Button(ptz::PanTiltButton b) { return m_buttons[b]; }
  CTrackSlider* Slider() { return m_bHasSlider ? &m_slider : nullptr; }
  CSkinLabel& NumberLabel() { return m_labelNumber; }
  CSkinLabel& ModelLabel() { return m_labelModel; }
  bool HasLabels() const { return m_bHasLabels; }
  // The slider's step 0..10 (its thumb x read back as a step).
  int SliderStep() const;
  const std::string& NumberText() const { return m_strNumber; }
  const std::string& ModelText() const { return m_strModel; }
  ptz::PtzControl& Control() { return m_pShared->control; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void OnMovePress(ptz::PanTiltButton b);
  void EndHold();

  std::shared_ptr<PtzPanelsShared> m_pShared;
  IFrameServices& m_frame;
  CSkin m_skin;
  CSkinBitmap m_bitmapTop;
  CSkinBitmap m_bitmapBottom;
  CSkinButton m_buttons[ptz::kPanTiltButtons];
  CSkinLabel m_labelNumber;
  CSkinLabel m_labelModel;
  CTrackSlider m_slider;
  CToolTipWnd m_tooltip;
  CSkinButton* m_pHeld = nullptr;  // the move button whose hold runs
  bool m_bHasLabels = false;
  bool m_bHasSlider = false;
  std::string m_strNumber;
  std::string m_strModel;
};
