// The detailed pan/tilt/zoom panel (skin "Data11") that the pan/tilt panel's
// Preset button opens: presets 1 to 12 with the Set, Clear and Move modes,
// the server's preset tour with its dwell time and current preset, and its
// own move and zoom buttons at the fixed speed.
#pragma once
#include <memory>
#include <string>

#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"
#include "ui/ptz/PtzPanels.h"

class IFrameServices;

class CDetailPanTiltMenu : public CRegionWnd, public IDetailPanTiltMenu {
 public:
  static constexpr UINT kFirstPresetCommand = 8130;  // presets 1..12: 8130..8141
  static constexpr UINT kSetCommand = 8152;
  static constexpr UINT kClearCommand = 8153;
  static constexpr UINT kMoveCommand = 8154;
  static constexpr UINT kTourCommand = 8155;

  explicit CDetailPanTiltMenu(std::shared_ptr<PtzPanelsShared> shared);
  ~CDetailPanTiltMenu() override;
  int OnCreate() override;

  // ---- IDetailPanTiltMenu ----
  CRegionWnd& Window() override { return *this; }
  // Enables the buttons for the current camera's model: none without a head,
  // no Clear and no PresetTour for a "VC-C50i".
  void UpdateForModel() override;

  // The camera number and model name (labels 27 and 28, or painted).
  void SetCameraTexts(const std::string& number, const std::string& model);
  // Shows the dwell time, "%3d Sec".
  void DrawDwellTime();
  // Shows the control's preset mode, tour flag and tour preset on the buttons.
  void ShowState();
  void ShowTourPreset(uint8_t index);

  void OnPreset(int preset);  // 1..12
  void OnMode(ptz::PresetMode mode);
  void OnTour();

  CSkinButton& PresetButton(int index) { return m_presets[index]; }  // 0..11
  CSkinButton& Button(ptz::DetailButton b) { return m_buttons[b]; }
  CSkinLabel& DwellLabel() { return m_labelDwell; }
  CSkinLabel& NumberLabel() { return m_labelNumber; }
  CSkinLabel& ModelLabel() { return m_labelModel; }
  std::string DwellText() const;
  ptz::PtzControl& Control() { return m_pShared->control; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Shows both panels' buttons after a change of the shared state.
  void ShowBoth();

  std::shared_ptr<PtzPanelsShared> m_pShared;
  IFrameServices& m_frame;
  CSkin m_skin;
  CSkinBitmap m_bitmapTop;
  CSkinBitmap m_bitmapBottom;
  CSkinButton m_presets[ptz::kPresets];
  CSkinButton m_buttons[ptz::kDetailButtons];
  CSkinLabel m_labelDwell;
  CSkinLabel m_labelNumber;
  CSkinLabel m_labelModel;
  CToolTipWnd m_tooltip;
  CSkinButton* m_pHeld = nullptr;  // the move button whose hold runs
  std::string m_strNumber;
  std::string m_strModel;
};
