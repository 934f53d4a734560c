// The image panel of detail search (right panel, skin "Data13"): brightness
// and contrast of the still, the mouse's zoom and pan modes, the 720 x 576
// filter, the thumbnail view on and off, print preview, printing, and saving
// the marked thumbnails as watermarked BMP or JPEG files. Every picture
// operation waits for playback to stop (the Stop button of the playback bar
// in use lit); the mouse modes and the thumbnail switch do not. GUI thread
// only.
#pragma once
#include <string>
#include <vector>

#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CDisplayWnd;

class CProcessingMenu : public CRegionWnd, public IProcessingMenu {
 public:
  enum Command : UINT {
    kBrightnessUp = 8165,
    kBrightnessDown = 8166,
    kContrastUp = 8167,
    kContrastDown = 8168,
    kZoom = 8169,
    kPan = 8170,
    kFilter = 8171,
    kPreview = 8172,
    kPrint = 8173,
    kThumbnail = 8174,
    kShareLock = 8175,
    kSave = 8176,
  };
  static constexpr const char* kInitialName = "DvrName_CamName_Date_Time";
  static constexpr const char* kSaveFilter = "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|";

  explicit CProcessingMenu(IFrameServices& frame);
  ~CProcessingMenu() override;
  int OnCreate() override;
  CRegionWnd& Window() override { return *this; }

  void OnCommand(UINT id);
  void OnSave();

  // Brightness and contrast back at 128 (a new still was chosen), shown.
  void ResetAdjustment();
  int Brightness() const { return m_nBrightness; }
  int Contrast() const { return m_nContrast; }
  CSkinButton& Button(Command c) { return m_buttons[c - kBrightnessUp]; }
  // The files the last save wrote.
  const std::vector<std::string>& SavedFiles() const { return m_saved; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  CDisplayWnd* Display() const;
  // Playback of the bar in use is stopped (no bar counts as stopped).
  bool Stopped() const;
  std::string Text(const std::string& key) const;
  void Message(const std::string& key);
  void ShowValues();
  void Adjust();

  IFrameServices& m_frame;
  CSkinBitmap m_bitmapA, m_bitmapB;
  CSkinButton m_buttons[12];
  CSkinLabel m_brightLabel, m_contrastLabel;
  CToolTipWnd m_tips;
  CSkin m_skin;
  int m_nBrightness = 128;
  int m_nContrast = 128;
  std::vector<std::string> m_saved;
};
