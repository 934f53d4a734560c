// The base of every configuration page: a form view that the page bar
// creates, loads, shows, saves and destroys (CConfigMenuPanel), with the
// page operations the bar calls and the live camera of the pages that show
// one.
//
// A page is created with new by the page factory and belongs to its window:
// DestroyWindow frees it. Everything runs on the GUI thread except
// LiveCamera, which the decoder's thread may read.
#pragma once
#include <QImage>
#include <QRect>
#include <atomic>
#include <string>

#include "config/wnd/LivePictureWnd.h"
#include "platform/wnd/FormView.h"

class CDvrClientApp;
class CConfigPage;
class QWidget;

// What a page reaches of the program. The page bar implements it.
class IConfigPageHost {
 public:
  virtual ~IConfigPageHost() = default;
  virtual CDvrClientApp& App() = 0;
  // The edition (vendor code).
  virtual DWORD VendorCode() const = 0;
  // The folder of the downloaded configuration files.
  virtual std::string DataFolder() const = 0;
  // A text of the language file; def when the key is missing.
  virtual std::string Text(const std::string& section, const std::string& key,
                           const std::string& def = std::string()) const = 0;
  // The main window: the parent of the pages and of their message boxes.
  virtual QWidget* MainWindow() = 0;
  // A page changed the camera it shows live (CConfigPage::SetLiveCamera).
  virtual void OnLiveCameraChanged(CConfigPage& page) = 0;
  // The TROZ display page's active flag of camera 0-15 (what its list shows
  // at the last CollectActiveFlags); 0 without that page.
  virtual int DisplayCameraActive(int /*camera*/) const { return 0; }
  // The family's page at index (0-5) while it exists; nullptr otherwise.
  virtual CConfigPage* Page(int /*index*/) const { return nullptr; }
};

class CConfigPage : public plat::CFormView {
 public:
  CConfigPage(IConfigPageHost& host, plat::DlgTemplate tmpl);
  ~CConfigPage() override;

  // Creates the window with the configuration pages' look (light text on the
  // dark face); then as plat::CFormView::Create.
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;

  // A page's template without controls: 426 x 320 dialog units (the 853 x 640
  // page) in "System" of the given size.
  static plat::DlgTemplate PageTemplate(UINT id, int pointSize = 8);
  // "01", "02", ...: the number of a row, a button or an hour.
  static std::string TwoDigits(int n);

  // The schedule pages' push buttons: dark, blue while in, dimmed while greyed.
  static constexpr char kScheduleButtonLook[] =
      "QPushButton { background-color: #2C3440; color: #E6EAEF; border: 1px solid #56606E; border-radius: 3px; }"
      "QPushButton:checked { background-color: #2F8FE8; color: #FFFFFF; border-color: #8CC4F5; }"
      "QPushButton:disabled { background-color: #232932; color: #5D6673; border-color: #39414C; }";
  // The template's labels without an id (a time axis) in a font of the size.
  void SetAxisLabelPixelSize(int pixelSize);

  // ---- what the page bar calls ----
  // Reads the page's values from the local configuration files (or the
  // TROZ record) into the page.
  virtual void LoadConfig() {}
  // Writes the page's values back; false when a file could not be written
  // (the bar then tells the user and sends nothing).
  virtual bool SaveConfig() { return true; }
  virtual void RefreshPage() {}
  virtual void FillControls() {}
  // Family extras, no-ops on the pages that do not have them.
  virtual void UpdateLinkCaptions(int /*which*/) {}  // KW sensor page: 1, then 2
  virtual void SelectCamera(int /*camera*/) {}       // KW motion page
  virtual void CollectActiveFlags() {}               // TROZ display page
  // TROZ display page: the active flag of camera 0-15, else 0.
  virtual int IsCameraActive(int /*camera*/) const { return 0; }
  // LX schedule pages: the grid's rows back into the page data, for the
  // camera or output GridIndex names.
  virtual void StoreGridRows(int /*index*/) {}
  virtual int GridIndex() const { return 0; }
  // LX recording page: its camera list back into the page data.
  virtual void StoreCameraList() {}

  // ---- the live picture (pages that show a camera) ----
  // The camera the page shows live, -1 for none. Any thread.
  int LiveCamera() const { return m_nLiveCamera.load(); }
  // Makes a camera the page's live camera (-1: none) and tells the host,
  // which keeps its live requests going. The page asks for its first picture
  // itself (App().RequestLiveVideo) where its Part says so.
  void SetLiveCamera(int camera);
  // A decoded picture of the live camera, a copy handed over on the GUI
  // thread (top row first, 24-bit).
  virtual void DrawLiveImage(const QImage& /*picture*/) {}

  // ---- what the page reaches ----
  IConfigPageHost& Host() { return m_host; }
  const IConfigPageHost& Host() const { return m_host; }
  CDvrClientApp& App() { return m_host.App(); }
  int ServerType() const;
  DWORD VendorCode() const { return m_host.VendorCode(); }
  // A file of the data folder by its set name, matched without regard to case.
  std::string DataFile(const std::string& name) const;
  std::string Text(const std::string& section, const std::string& key, const std::string& def = std::string()) const {
    return m_host.Text(section, key, def);
  }
  // A message box over the main window.
  int Message(const std::string& text, const std::string& caption = std::string(), UINT flags = 0);

 private:
  IConfigPageHost& m_host;
  std::atomic<int> m_nLiveCamera{-1};
};
