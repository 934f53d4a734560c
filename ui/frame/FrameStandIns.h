// Stand-ins for the windows and services of other components (FrameParts.h)
// until those are plugged in: skinned panels that show their skin's
// background and buttons, disabled, and services that do nothing.
//
// Threads: the panels and services are made and driven on the GUI thread,
// which alone writes their values. Those their interfaces (FrameParts.h)
// let other threads read are atomic, as in the parts they stand in for: the
// null sound's live channel (read by the sound player's thread) and ready
// mark, and the null MPEG-4 control's buffering mark (read from any thread).
#pragma once
#include <QImage>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"

// A panel that opens its skin and shows the given bitmap elements and
// buttons; the buttons are disabled, the panel does nothing.
class CSkinPanelStandIn : public CRegionWnd {
 public:
  struct Piece {
    DWORD element;
    int sourceX;  // columns of the bitmap left of what is drawn
  };
  CSkinPanelStandIn(std::string skin, std::vector<Piece> pieces, std::vector<DWORD> buttons);
  ~CSkinPanelStandIn() override;
  int OnCreate() override;
  const std::string& SkinName() const { return m_strSkin; }
  size_t ButtonCount() const { return m_buttons.size(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string m_strSkin;
  std::vector<Piece> m_pieces;
  std::vector<DWORD> m_buttonIds;
  CSkin m_skin;
  std::vector<CSkinBitmap> m_bitmaps;
  std::vector<std::unique_ptr<CSkinButton>> m_buttons;
};

class CPlaybackBarStandIn : public CSkinPanelStandIn, public IPlaybackBar {
 public:
  CPlaybackBarStandIn();
  CRegionWnd& Window() override { return *this; }
  void EnableButtons(bool) override {}
  void DisableStepButtons() override {}
  void ReleasePlayButtons() override {}
  void PressStop() override {}
  void KillPlayTimer() override {}
  void OnStop() override { ++stops; }
  void DrawChannel() override {}
  void DrawTimeline() override {}
  void RequestFrame(int, int, int, int, int, int) override {}
  void RequestFrameAtSearchClock() override {}
  void DrawSearchTime() override {}
  void DrawSeconds() override {}
  void SyncSlider() override {}
  int PlayState() const override { return kStopped; }
  bool PlayLit() const override { return false; }
  int PlayDirection() const override { return 0; }
  void SetPlayDirection(int) override {}
  int Mp4PlayMode() const override { return 0; }
  float SecondsShown() const override { return 0.0f; }
  void SetSecondsShown(float) override {}
  int stops = 0;
};

class CSearchCalendarStandIn : public CSkinPanelStandIn, public ISearchCalendarPanel {
 public:
  CSearchCalendarStandIn();
  CRegionWnd& Window() override { return *this; }
  void StartSearch(std::time_t now) override { started = now; }
  void SetRemoteBackupEnabled(bool) override {}
  std::time_t started = 0;
};

class CCalendarStandIn : public CSkinPanelStandIn, public ICalendarWnd {
 public:
  CCalendarStandIn();
  CRegionWnd& Window() override { return *this; }
  void StartSearch(std::time_t) override {}
};

class CPanTiltStandIn : public CSkinPanelStandIn, public IPanTiltMenu {
 public:
  explicit CPanTiltStandIn(IFrameServices& frame);
  CRegionWnd& Window() override { return *this; }
  void Refresh() override { ++refreshes; }
  int GetCurrentCamera() const override;
  void EnableForModel(const std::string&, int) override {}
  void ExitPtzControl(int) override {}
  // Sends only for a present camera with a pan/tilt protocol.
  void SendPTZCommand(int camera, int command, int parameter, int extra) override;
  int refreshes = 0;

 private:
  IFrameServices& m_frame;
};

class CDetailPanTiltStandIn : public CSkinPanelStandIn, public IDetailPanTiltMenu {
 public:
  CDetailPanTiltStandIn();
  CRegionWnd& Window() override { return *this; }
  void UpdateForModel() override {}
};

class CImagePanelStandIn : public CSkinPanelStandIn, public IProcessingMenu {
 public:
  CImagePanelStandIn();
  CRegionWnd& Window() override { return *this; }
};

class CPageBarStandIn : public CSkinPanelStandIn, public IConfigMenuPanel {
 public:
  explicit CPageBarStandIn(IFrameServices& frame);
  CRegionWnd& Window() override { return *this; }
  void CreateServerPages(int modelType, bool create) override;
  void ShowPage(int page) override { shownPage = page; }
  bool SaveAllPages() override {
    ++saves;
    return true;
  }
  void RestoreConfig() override { ++restores; }
  void HideAllPages() override { ++hides; }
  void DestroyPasswordPage() override {}
  void ShowPageHost(bool show) override;
  bool Modified() const override { return modified; }
  void SetModified(bool on) override { modified = on; }
  void UploadStarting() override {}
  void ShowPageButtons(bool show) override { buttonsShown = show; }

  std::string family;  // name of the family whose pages exist ("" none)
  int shownPage = -1;
  int saves = 0;
  int restores = 0;
  int hides = 0;
  bool modified = false;
  bool hostShown = false;
  bool buttonsShown = true;

 private:
  IFrameServices& m_frame;
  std::unique_ptr<CSkinPanelStandIn> m_host;  // the page host over the display's place
};

// Audio without a device: everything opens, nothing sounds.
class CNullAudio : public ILiveAudio {
 public:
  bool OpenMasterVolume(int* value) override;
  IMasterVolume* MasterVolume() override;
  bool OpenDecoder() override { return true; }
  bool InitMp4Audio() override { return true; }
  void CloseMp4Audio() override {}
  void SetReady(bool ready) override { m_bReady = ready; }
  bool Ready() const override { return m_bReady; }
  int Channel() const override { return m_nChannel; }
  void SetChannel(int channel) override { m_nChannel = channel; }
  void ClosePlayer() override { ++closes; }
  int closes = 0;

 private:
  std::atomic<bool> m_bReady{false};
  std::atomic<int> m_nChannel{-1};
  std::unique_ptr<IMasterVolume> m_pVolume;
};

class CNullMp4 : public IMp4Control {
 public:
  void Create(IFrameServices&) override {}
  void EndLiveStreaming() override { ++ends; }
  void CheckCameraVisible() override {}
  bool Buffering() const override { return buffering; }
  void StopChannels(uint32_t) override { ++stops; }
  void SetBuffering(bool on) override { buffering = on; }
  int ends = 0;
  int stops = 0;
  std::atomic<bool> buffering{false};
};

// The alarm sound through Qt Multimedia, made when first played.
std::unique_ptr<IAlarmSound> MakeAlarmSound();
