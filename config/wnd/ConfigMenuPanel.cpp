/*
 * Runs configuration mode from the bottom bar: it makes a model family's pages, keeps them behind
 * the password page, and shows, saves and destroys them in the orders given by the family's table.
 * CreatePages builds the pages hidden, OnPasswordAccepted copies the configuration, loads the
 * pages and enables the buttons, and the button commands then lead through OnPageButton to
 * ShowPage. The array m_pages belongs to the GUI thread; live pictures from the receive thread use
 * the atomic slots in m_live and are posted across. OnCreate has to run before App() is used,
 * because it sets m_pFrame.
 */
#include "config/wnd/ConfigMenuPanel.h"

#include <QApplication>
#include <algorithm>
#include <QPainter>

#include "config/wnd/FrmPassword.h"
#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "protocol/TrozConfigRecord.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"

namespace {

// Restores the cursor when the scope is left, by whichever way; Qt keeps override cursors on a
// stack, so the calls have to stay paired.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

constexpr const char* kSaveFailedText =
    "The configuration could not be written to the local files; nothing is sent to the server.";

// QRect takes a width and a height, not the far edges: 16, 24, 869, 664 becomes 853 wide and 640
// high.
QRect FromEdges(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

}  // namespace

CConfigMenuPanel::CConfigMenuPanel(IFrameServices& frame, CConfigPageFactory& factory)
    : m_factory(factory), m_frame(frame) {
  // Qt does not clear the background under this attribute, so paintEvent has to fill the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CConfigMenuPanel::~CConfigMenuPanel() {
  // The pages and the password page are children of the main window; the
  // bar takes down what is left of them, without the frame that is going.
  m_pFrame = nullptr;
  // With m_pFrame null, UpdatePageCamera returns before it reaches App(), which would dereference
  // the pointer.
  DestroyAllPages();
  DestroyPasswordPage();
}

int CConfigMenuPanel::OnCreate() {
  // Set before anything else, since Text, PageRect and MainWindow below read the frame through
  // this pointer.
  m_pFrame = &m_frame;
  m_skin.Open(plat::ProgramFolder(), "Data06", this);
  for (int i = 0; i < kButtons; ++i) {
    m_skin.CreateButton("", static_cast<DWORD>(i), 0, 0, m_buttons[i], kFirstCommand + static_cast<UINT>(i));
    m_buttons[i].hide();
  }
  m_skin.LoadBitmap(6, m_background);
  m_pPassword = new CFrmPassword(*this, [this] { OnPasswordAccepted(); });
  if (m_pPassword->Create(nullptr, nullptr, plat::WS_CHILD | plat::WS_VISIBLE, PageRect(PageFamily::kNone),
                          MainWindow(), 0)) {
    m_pPassword->OnInitialUpdate();
    m_pPassword->hide();
  } else {
    delete m_pPassword;
    m_pPassword = nullptr;
  }
  m_tooltip.Create(this);
  const PageFamilyTable& usual = FamilyTable(PageFamily::kNone);
  for (int i = 0; i < kButtons; ++i) m_tooltip.AddTool(&m_buttons[i], Text("TT_Bottom", usual.tips[i]));
  SetFamilyLook(PageFamily::kNone);
  return 0;
}

void CConfigMenuPanel::SetFamilyLook(PageFamily family) {
  const PageFamilyTable& table = FamilyTable(family);
  for (int i = 0; i < kButtons; ++i) {
    m_buttons[i].SetCaption(table.captions[i]);
    m_buttons[i].SetCaptionOverStrip(true);
  }
  // Tips are rewritten when the family has its own look or the last one did; two ordinary families
  // in a row leave them alone.
  if (table.ownLook == m_bOwnTips) return;
  m_bOwnTips = table.ownLook;
  // The entry tooltips, when wanted, were set before the pages are made.
  for (int i = 0; i < 3; ++i) m_tooltip.UpdateTipText(&m_buttons[i], Text("TT_Bottom", table.tips[i]));
}

void CConfigMenuPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_background.Draw(p);
}

QRect CConfigMenuPanel::PageRect(PageFamily family) const {
  const bool wide =
      VendorCode() == kEditionBackup && (family == PageFamily::kNone || FamilyTable(family).wideInEdition3);
  return wide ? FromEdges(14, 31, 899, 694) : FromEdges(16, 24, 869, 664);
}

// ---- creating and destroying ---------------------------------------------------

void CConfigMenuPanel::CreatePages(PageFamily family, bool create) {
  if (family == PageFamily::kNone) return;
  const PageFamilyTable& table = FamilyTable(family);
  if (!create) {
    // This resets m_family to kNone, so the code below works from the family argument and the
    // table already fetched.
    DestroyAllPages();
    if (m_pPassword) m_pPassword->hide();
    for (int b : table.buttons) m_buttons[b].hide();
    // Leaving without an upload keeps no entry tooltips for the next server.
    if (table.entryTips) SetEntryTooltips(family, false);
    if (table.ownLook) SetFamilyLook(PageFamily::kNone);
    return;
  }
  if (table.entryTips) SetEntryTooltips(family, true);
  // Pages left from a session that ended without leaving configuration.
  DestroyAllPages();
  // Set after DestroyAllPages, which needs the old family for its order and then resets the
  // member.
  m_family = family;
  SetFamilyLook(family);
  const QRect rect = PageRect(family);
  for (int index : table.createOrder) {
    CConfigPage* page = m_factory.Make(family, index, *this);
    if (!page) continue;
    if (!page->Create(nullptr, nullptr, plat::WS_CHILD, rect, MainWindow(), 0)) {
      DVR_LOG("Configuration page %d of family %s could not be created", index, table.name);
      // The slot stays null, and the loops that go through Page() skip the index.
      delete page;
      continue;
    }
    m_pages[static_cast<size_t>(index)] = page;
    LiveSlot& slot = m_live[static_cast<size_t>(index)];
    slot.generation.fetch_add(1);
    // Read here because the page was not in m_pages while it was built, so OnLiveCameraChanged
    // could not find it; changes made from OnInitialUpdate on are found.
    slot.camera = page->LiveCamera();
    if (table.firstUpdate[static_cast<size_t>(index)]) page->OnInitialUpdate();
  }
  if (m_pPassword) {
    m_pPassword->show();
    m_pPassword->raise();
    m_pPassword->setFocus();
  }
  const bool fixed = TraitsOf(VendorCode()).fixedLayout;
  for (size_t i = 0; i < table.buttons.size(); ++i) {
    CSkinButton& b = m_buttons[table.buttons[i]];
    if (fixed) {
      b.setGeometry(table.buttonX[i], 0, 58, 57);
      b.update();
    }
    b.show();
    // Shown but disabled until OnPasswordAccepted calls EnablePageButtons.
    b.EnableWindow(false);
  }
}

// Destroys the pages in the family's order, then those the order leaves out: an order of 2, 0
// becomes 2, 0, 1, 3, 4, 5. Empty indexes are skipped, so it may be called with no pages left.
void CConfigMenuPanel::DestroyAllPages() {
  const PageFamilyTable& table = FamilyTable(m_family);
  std::vector<int> order = table.destroyOrder;
  for (int i = 0; i < kPages; ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  for (int index : order) {
    CConfigPage*& page = m_pages[static_cast<size_t>(index)];
    if (!page) continue;
    LiveSlot& slot = m_live[static_cast<size_t>(index)];
    // The slot changes before the page goes: new pictures of a known channel no longer match -1,
    // and one already posted finds a different generation.
    slot.camera = -1;
    slot.generation.fetch_add(1);
    CConfigPage* gone = page;
    page = nullptr;
    gone->DestroyWindow();
  }
  m_family = PageFamily::kNone;
  // The next entry starts without a page to save (no drawing while the
  // frame goes).
  if (m_nCurrentPage.load() != -1 && m_pFrame) {
    for (CSkinButton& b : m_buttons) {
      b.m_bPressed = 0;
      b.Redraw();
    }
  }
  SetCurrentPage(-1);
}

void CConfigMenuPanel::DestroyPasswordPage() {
  if (!m_pPassword) return;
  CFrmPassword* gone = m_pPassword;
  m_pPassword = nullptr;
  gone->DestroyWindow();
}

// ---- loading, showing, saving ----------------------------------------------------

void CConfigMenuPanel::LoadAllPages() {
  // Three separate passes, so the whole load list is done before the first page fills its
  // controls, and the whole fill list before the first refresh; a page can then read what another
  // has loaded.
  const PageFamilyTable& table = FamilyTable(m_family);
  for (int i : table.loadOrder)
    if (CConfigPage* p = Page(i)) p->LoadConfig();
  for (int i : table.fillOrder)
    if (CConfigPage* p = Page(i)) p->FillControls();
  for (int i : table.refreshOrder)
    if (CConfigPage* p = Page(i)) p->RefreshPage();
}

void CConfigMenuPanel::ShowPage(int page) {
  WaitCursor wait;
  // The family's step gets both the new page and the one being left; m_nCurrentPage changes last,
  // so during the step it still names the page being left.
  const int current = m_nCurrentPage.load();
  if (const auto show = FamilyTable(m_family).showPage) show(*this, page, current);
  for (int i = 0; i < kButtons; ++i) {
    m_buttons[i].m_bPressed = i == page ? 1 : 0;
    m_buttons[i].Redraw();
  }
  SetCurrentPage(page);
}

void CConfigMenuPanel::HideAllBut(int keep) {
  if (m_pPassword) m_pPassword->hide();
  for (int i = 0; i < kPages; ++i)
    if (m_pages[i] && i != keep) m_pages[i]->hide();
}

void CConfigMenuPanel::ShowOne(int index) {
  if (CConfigPage* p = Page(index)) {
    p->show();
    p->raise();
  }
}

void CConfigMenuPanel::SetCurrentPage(int page) {
  m_nCurrentPage = page;
  UpdatePageCamera();
}

void CConfigMenuPanel::UpdatePageCamera() {
  if (!m_pFrame) return;
  const int current = m_nCurrentPage.load();
  const PageFamilyTable& table = FamilyTable(m_family);
  int camera = -1;
  if (current >= 0 && current == table.livePage)
    if (CConfigPage* p = Page(current)) camera = p->LiveCamera();
  App().Shown().SetLivePage(current, camera);
}

void CConfigMenuPanel::ReportFailedSave() {
  m_bSaveFailed = true;
  plat::MessageBox(MainWindow(), kSaveFailedText, "Configuration");
}

bool CConfigMenuPanel::SaveAllPages() {
  // A save that failed when a page was left keeps the result false, even if each save below
  // succeeds; only the next accepted password clears the flag.
  bool ok = !m_bSaveFailed;
  const PageFamilyTable& table = FamilyTable(m_family);
  if (table.saveCurrentOnly) {
    // The other pages were saved when they were left.
    if (CConfigPage* p = Page(m_nCurrentPage.load())) ok = p->SaveConfig() && ok;
  } else {
    // SaveConfig stands left of && so that a failed page does not keep the later ones from being
    // saved.
    for (int i : table.saveOrder)
      if (CConfigPage* p = Page(i)) ok = p->SaveConfig() && ok;
  }
  return ok;
}

void CConfigMenuPanel::TakeSnapshot() {
  // Cleared first, so that a record that cannot be copied leaves an empty snapshot and not the
  // previous session's.
  m_snapshot.Clear();
  const int type = App().Server().Type();
  const ModelFamily& family = ModelFamilyOf(type);
  if (family.record) {
    if (const std::unique_ptr<TROZConfigRecord> copy = App().Transfer().CopyTrozRecord(type))
      m_snapshot.TakeRecord(*copy);
    return;
  }
  if (const ConfigFileSet* set = family.files) {
    std::vector<std::string> names;
    for (int i = 0; i < ConfigFileSet::kUsed; ++i) names.push_back((*set)[i]);
    m_snapshot.TakeFiles(DataFolder(), names);
  }
}

void CConfigMenuPanel::RestoreConfig() {
  const int type = App().Server().Type();
  if (ModelFamilyOf(type).record) {
    bool restored = false;
    App().Transfer().EditTrozRecord(type,
                                    [&](TROZConfigRecord& record) { restored = m_snapshot.RestoreRecord(record); });
    if (!restored) DVR_LOG("The configuration record of type %d was not put back", type);
    return;
  }
  if (!m_snapshot.RestoreFiles()) DVR_LOG("Some configuration files could not be put back");
}

void CConfigMenuPanel::OnPasswordAccepted() {
  // The copy comes before loading and before the page buttons are enabled, so RestoreConfig
  // returns to the state at this moment.
  TakeSnapshot();
  m_bSaveFailed = false;
  LoadAllPages();
  const PageFamilyTable& table = FamilyTable(m_family);
  if (table.liveOnUnlock) RequestPageLive(table.livePage);
  ShowPage(0);
  EnablePageButtons(true);
}

void CConfigMenuPanel::EnablePageButtons(bool enable) {
  for (int b : FamilyTable(m_family).buttons) {
    m_buttons[b].EnableWindow(enable);
    m_buttons[b].show();
  }
}

void CConfigMenuPanel::HideAllPages() {
  if (m_pPassword) m_pPassword->hide();
  for (CConfigPage* p : m_pages)
    if (p) p->hide();
}

void CConfigMenuPanel::ShowPageHost(bool show) {
  if (show) {
    if (m_pPassword) {
      m_pPassword->show();
      m_pPassword->raise();
      m_pPassword->setFocus();
    }
    return;
  }
  // Leaving also clears the snapshot below, so RestoreConfig has to be called before this.
  DestroyAllPages();
  if (m_pPassword) m_pPassword->hide();
  ShowPageButtons(false);
  m_snapshot.Clear();
}

// Despite the name this tells whether the password page is unlocked, not whether a value changed.
bool CConfigMenuPanel::Modified() const { return m_pPassword && m_pPassword->m_bUnlocked; }

void CConfigMenuPanel::SetModified(bool on) {
  if (m_pPassword) m_pPassword->m_bUnlocked = on ? TRUE : FALSE;
}

void CConfigMenuPanel::SetEntryTooltips(PageFamily family, bool on) {
  const PageFamilyTable& usual = FamilyTable(PageFamily::kNone);
  const PageFamilyTable& table = FamilyTable(family);
  // Only buttons whose tip differs from the usual one are rewritten, in both directions, so
  // switching off undoes just what switching on changed.
  for (int i = 0; i < kButtons; ++i)
    if (std::string(table.tips[i]) != usual.tips[i])
      m_tooltip.UpdateTipText(&m_buttons[i], Text("TT_Bottom", on ? table.tips[i] : usual.tips[i]));
}

void CConfigMenuPanel::UploadStarting() {
  if (FamilyTable(m_family).entryTips) SetEntryTooltips(m_family, false);
}

void CConfigMenuPanel::ShowPageButtons(bool show) {
  for (CSkinButton& b : m_buttons) b.setVisible(show);
}

// ---- commands --------------------------------------------------------------------

void CConfigMenuPanel::RequestPageLive(int index) {
  int camera = 0;
  if (CConfigPage* p = Page(index))
    if (p->LiveCamera() >= 0) camera = p->LiveCamera();
  App().RequestLiveVideo(static_cast<uint8_t>(camera));
}

void CConfigMenuPanel::OnPageButton(int page) {
  ShowPage(page);
  if (const auto after = FamilyTable(m_family).afterCommand) after(*this, page);
}

void CConfigMenuPanel::OnConfigCamera() { OnPageButton(0); }

void CConfigMenuPanel::OnConfigSensor() { OnPageButton(1); }

void CConfigMenuPanel::OnConfigSchedule() { OnPageButton(2); }

void CConfigMenuPanel::OnConfigDOSchedule() { OnPageButton(3); }

void CConfigMenuPanel::OnConfigSpeed() { OnPageButton(4); }

void CConfigMenuPanel::OnConfigMotion() { OnPageButton(5); }

LRESULT CConfigMenuPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  switch (static_cast<UINT>(wParam & 0xFFFF)) {
    case kFirstCommand:
      OnConfigCamera();
      break;
    case kFirstCommand + 1:
      OnConfigSensor();
      break;
    case kFirstCommand + 2:
      OnConfigSchedule();
      break;
    case kFirstCommand + 3:
      OnConfigDOSchedule();
      break;
    case kFirstCommand + 4:
      OnConfigSpeed();
      break;
    case kFirstCommand + 5:
      OnConfigMotion();
      break;
    default:
      break;
  }
  return 0;
}

// ---- live pictures ---------------------------------------------------------------

int CConfigMenuPanel::ConfigPageCamera(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= kPages) return -1;
  return m_live[static_cast<size_t>(pageIndex)].camera.load();
}

void CConfigMenuPanel::DrawLiveImage(int pageIndex, const VideoPicture& picture) {
  if (pageIndex < 0 || pageIndex >= kPages || picture.Empty()) return;
  LiveSlot& slot = m_live[static_cast<size_t>(pageIndex)];
  // The exchange sets the flag and tests it in one step, so a page has at most one picture
  // waiting; the flag then has to be released on every later way out.
  if (slot.busy.exchange(true)) {
    m_counters.droppedBusy.fetch_add(1);
    return;
  }
  // A picture that knows its channel is drawn only while the page shows it.
  const int camera = picture.channel >= 0 ? picture.channel : slot.camera.load();
  // A picture without a channel takes the slot's own camera and passes unless the slot changes in
  // between. With the page on camera 3, a picture of channel 5 is dropped here.
  if (camera != slot.camera.load()) {
    slot.busy = false;
    m_counters.droppedOther.fetch_add(1);
    return;
  }
  // Travels with the picture: the first page at an index has generation 1, its removal makes 2 and
  // the next page 3, so a picture stamped 1 is not drawn on the new page.
  const uint32_t generation = slot.generation.load();
  QImage copy = picture.ToImage();
  const bool posted = plat::PostCall(Hwnd(), [this, pageIndex, camera, generation, copy = std::move(copy)] {
    LiveSlot& s = m_live[static_cast<size_t>(pageIndex)];
    // Released before the checks, so a picture dropped below does not block the ones that follow.
    s.busy = false;
    CConfigPage* page = Page(pageIndex);
    if (!page || s.generation.load() != generation || page->LiveCamera() != camera) {
      m_counters.droppedGone.fetch_add(1);
      return;
    }
    page->DrawLiveImage(copy);
    m_counters.drawn.fetch_add(1);
  });
  // If the post fails the lambda never runs, so the flag is released here.
  if (posted)
    m_counters.handedOver.fetch_add(1);
  else
    slot.busy = false;
}

void CConfigMenuPanel::OnLiveCameraChanged(CConfigPage& page) {
  for (int i = 0; i < kPages; ++i)
    if (m_pages[i] == &page) {
      m_live[static_cast<size_t>(i)].camera = page.LiveCamera();
      if (i == m_nCurrentPage.load()) UpdatePageCamera();
    }
}

// ---- the host of the pages ---------------------------------------------------------

CDvrClientApp& CConfigMenuPanel::App() { return m_pFrame->App(); }

// Before OnCreate and during the destructor there is no frame: these getters then give 0, an empty
// string, the default text or null, while App() has no such fallback.
DWORD CConfigMenuPanel::VendorCode() const { return m_pFrame ? m_pFrame->VendorCode() : 0; }

std::string CConfigMenuPanel::DataFolder() const { return m_pFrame ? m_pFrame->DataFolder() : std::string(); }

std::string CConfigMenuPanel::Text(const std::string& section, const std::string& key, const std::string& def) const {
  return m_pFrame ? m_pFrame->Text(section, key, def) : def;
}

QWidget* CConfigMenuPanel::MainWindow() { return m_pFrame ? m_pFrame->MainWindow() : nullptr; }

int CConfigMenuPanel::DisplayCameraActive(int camera) const {
  const CConfigPage* display = Page(FamilyTable(m_family).activeFlagsPage);
  return display ? display->IsCameraActive(camera) : 0;
}
