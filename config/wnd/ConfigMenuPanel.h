// The configuration page bar: six page buttons (skin "Data06", commands
// 8101-8106) in the bottom bar, the administrator password page for the
// whole run, and while configuration mode lasts the pages of the server's
// model family, made by the page factory. It creates, loads, shows, saves
// and destroys the pages, keeps a copy of the local configuration from the
// moment the password is accepted (RestoreConfig), and hands live pictures
// to the family's page that shows a camera.
//
// Threads: everything runs on the GUI thread except the picture calls of
// IVideoOutput, which the decoder makes on the receive thread: they read
// atomics only, copy the picture and post it to the GUI thread, where the
// page is looked up again (it may have gone meanwhile). A picture that
// arrives while the page's previous one waits to be drawn is dropped.
#pragma once
#include <QRect>
#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/ConfigSnapshot.h"
#include "protocol/DvrTypes.h"
#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"
#include "video/codec/VideoSinks.h"

class IFrameServices;
class CFrmPassword;

class CConfigMenuPanel : public CRegionWnd,
                         public IConfigMenuPanel,
                         public IVideoOutput,
                         public IConfigPageHost,
                         private IPageSteps {
 public:
  static constexpr UINT kFirstCommand = 8101;  // button i: 8101 + i
  static constexpr int kButtons = 6;
  static constexpr int kPages = 6;

  explicit CConfigMenuPanel(IFrameServices& frame, CConfigPageFactory& factory = ConfigPageFactory());
  ~CConfigMenuPanel() override;
  // The bar's creation: skin, buttons (hidden), background, the password
  // page (hidden) and the tooltips. -1 without a main frame.
  int OnCreate() override;

  // ---- IConfigMenuPanel ----
  CRegionWnd& Window() override { return *this; }
  // The pages of a server model type's family (nothing for an unknown type).
  void CreateServerPages(int modelType, bool create) override { CreatePages(PageFamilyOf(modelType), create); }
  void ShowPage(int page) override;
  bool SaveAllPages() override;
  void RestoreConfig() override;
  void HideAllPages() override;
  void DestroyPasswordPage() override;
  void ShowPageHost(bool show) override;
  bool Modified() const override;
  void SetModified(bool on) override;
  void UploadStarting() override;
  // The buttons whose tooltip in the family differs from the usual one get
  // the family's (on) or the usual ones back (KW from the entry into
  // configuration until its pages go or the upload starts).
  void SetEntryTooltips(PageFamily family, bool on);
  // The page buttons' captions of a family, and its first three tooltips
  // when its look is its own or was (TROZ: DISPLAY, RECORD, SYSTEM).
  void SetFamilyLook(PageFamily family);
  void ShowPageButtons(bool show) override;

  // ---- the rest of the bar ----
  // TRUE: the family's pages, hidden, behind the password page; FALSE: they
  // go. A TRUE creator first destroys whatever pages are left. Nothing for
  // kNone.
  void CreatePages(PageFamily family, bool create);
  void LoadAllPages();
  void EnablePageButtons(bool enable);
  // The password page accepted the password: the copy of the local
  // configuration, the pages loaded, page 0 shown, the buttons enabled.
  void OnPasswordAccepted();
  // A page button: its page shown, then the family's step after it.
  void OnPageButton(int page);
  void OnConfigCamera();
  void OnConfigSensor();
  void OnConfigSchedule();
  void OnConfigDOSchedule();
  void OnConfigSpeed();
  void OnConfigMotion();

  int CurrentPage() const { return m_nCurrentPage.load(); }
  PageFamily Family() const { return m_family; }
  CConfigPage* Page(int index) const override { return index >= 0 && index < kPages ? m_pages[index] : nullptr; }
  CFrmPassword* PasswordPage() const { return m_pPassword; }
  CSkinButton& Button(int i) { return m_buttons[i]; }
  CToolTipWnd& ToolTip() { return m_tooltip; }
  // The page rectangle of a family in the main window (the password page's
  // with kNone).
  QRect PageRect(PageFamily family) const;

  // ---- IVideoOutput: the configuration pages' share (receive thread) ----
  int DisplayMode() const override { return kDisplayConfiguration; }
  void StretchPane(int, const VideoPicture&) override {}
  void DrawFrame(int, BYTE, int64_t, int, int, const VideoPicture&) override {}
  void DrawLiveImage(int pageIndex, const VideoPicture& picture) override;
  // The current page index (-1 for none) and the camera that the page with
  // that index shows (-1 while the page does not exist); any thread.
  int ConfigPageIndex() const { return m_nCurrentPage.load(); }
  int ConfigPageCamera(int pageIndex) const;

  struct LiveCounters {
    std::atomic<uint64_t> handedOver{0};   // copied and posted
    std::atomic<uint64_t> droppedBusy{0};  // the page's previous picture was not drawn yet
    std::atomic<uint64_t> droppedGone{0};  // the page went, or shows another camera, before it was drawn
    std::atomic<uint64_t> drawn{0};
    std::atomic<uint64_t> droppedOther{0};  // a picture of another camera than the page's
  };
  const LiveCounters& Counters() const { return m_counters; }

  // ---- IConfigPageHost ----
  CDvrClientApp& App() override;
  DWORD VendorCode() const override;
  std::string DataFolder() const override;
  std::string Text(const std::string& section, const std::string& key,
                   const std::string& def = std::string()) const override;
  QWidget* MainWindow() override;
  void OnLiveCameraChanged(CConfigPage& page) override;
  // Asks page 0 of the TROZ family.
  int DisplayCameraActive(int camera) const override;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct LiveSlot {
    std::atomic<int> camera{-1};          // the camera of the page at this index, -1 while none
    std::atomic<uint32_t> generation{0};  // counts the pages that took this index
    std::atomic<bool> busy{false};        // a picture waits to be drawn
  };
  // ---- IPageSteps: what the families' steps use ----
  void HideAllBut(int keep) override;
  void ShowOne(int index) override;
  void ReportFailedSave() override;
  // The live camera of a page, or camera 0 when it shows none.
  void RequestPageLive(int index) override;

  void DestroyAllPages();
  void SetCurrentPage(int page);
  // The shown cameras follow the live page while it is the current one.
  void UpdatePageCamera();
  void TakeSnapshot();

  CConfigPageFactory& m_factory;
  IFrameServices& m_frame;
  IFrameServices* m_pFrame = nullptr;
  CSkinBitmap m_background;
  CSkinButton m_buttons[kButtons];
  CToolTipWnd m_tooltip;
  CSkin m_skin;
  CFrmPassword* m_pPassword = nullptr;
  PageFamily m_family = PageFamily::kNone;
  std::array<CConfigPage*, kPages> m_pages{};
  std::atomic<int> m_nCurrentPage{-1};
  std::array<LiveSlot, kPages> m_live;
  LiveCounters m_counters;
  ConfigSnapshot m_snapshot;
  bool m_bSaveFailed = false;  // a page could not save when it was left
  bool m_bOwnTips = false;     // buttons 0-2 carry a family's own tooltips (TROZ)
};
