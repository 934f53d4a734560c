/*
 * Runs the configuration mode: it builds the pages of one model family behind a password page,
 * switches between them from a row of skin buttons, and saves their values or puts the old ones
 * back. CreatePages makes the pages and leaves the buttons disabled; the password callback then
 * takes a snapshot, loads the pages, shows page 0 and enables the buttons. After that, button
 * commands arrive in OnMessage and lead to ShowPage, whose save and load rules differ by family.
 * Live pictures pass through one slot of atomics per page, which lets DrawLiveImage hand over a
 * copy without touching the page object itself.
 */
#include "config/ConfigMenuPanel.h"

#include <QApplication>
#include <algorithm>
#include <QPainter>

#include "config/FrmPassword.h"
#include "platform/DebugLog.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/TrozConfigRecord.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"

namespace {

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
// keeps it matched on every way out.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

constexpr const char* kStandardTips[6] = {"ConfigCamera",     "ConfigSensor", "ConfigSchedule",
                                          "ConfigDOSchedule", "ConfigSpeed",  "ConfigMotion"};
// Differs from the standard keys at 1, 3, 4 and 5 only; SetKWTooltips depends on that and leaves 0
// and 2 alone.
constexpr const char* kKWTips[6] = {"ConfigCamera",  "ConfigKWSensor", "ConfigSchedule",
                                    "ConfigKWAlarm", "ConfigKWRecord", "ConfigKWMotion"};

// The page buttons' captions (faces without words) and the TROZ tooltips.
constexpr const char* kStandardCaptions[6] = {"CAMERA", "SENSOR", "REC.\nSCHED.", "D/O\nSCHED.", "SPEED", "MOTION"};
// The empty captions belong to buttons the TROZ table does not use; they let SetFamilyLook index
// all the buttons in one loop.
constexpr const char* kTrozCaptions[6] = {"DISPLAY", "RECORD", "SYSTEM", "", "", ""};
constexpr const char* kTrozTips[3] = {"ConfigTROZDisplay", "ConfigTROZRecord", "ConfigTROZSystem"};

constexpr const char* kSaveFailedText =
    "The configuration could not be written to the local files; nothing is sent to the server.";

// The right and bottom edges are exclusive: 16, 24, 869, 664 gives a rectangle 853 wide and 640
// high.
QRect FromEdges(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

}  // namespace

CConfigMenuPanel::CConfigMenuPanel(CConfigPageFactory& factory) : m_factory(factory) {
  // With this attribute Qt does not clear the widget before painting, so paintEvent must cover the
  // whole rectangle. Its fillRect does so, even where the bitmap does not reach.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CConfigMenuPanel::~CConfigMenuPanel() {
  // The pages and the password page are children of the main window; the
  // bar takes down what is left of them, without the frame that is going.
  m_pFrame = nullptr;
  // With no frame pointer, this skips the button redraw, and UpdatePageCamera returns before it
  // needs the application object.
  DestroyAllPages();
  DestroyPasswordPage();
}

// Returns -1 only when there are no frame services. A password page that cannot be created is no
// failure: the pointer stays null and its users check for that.
int CConfigMenuPanel::OnCreate() {
  m_pFrame = FrameServices();
  if (!m_pFrame) return -1;
  m_skin.Open(plat::ProgramFolder(), "Data06", this);
  for (int i = 0; i < kButtons; ++i) {
    // The button's index is carried in its command id, kFirstCommand + i, which OnMessage maps
    // back to a handler. A change to one needs the same change in the other.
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
    // The window was never made, so the object is deleted directly and not taken down through
    // DestroyWindow as in DestroyPasswordPage.
    delete m_pPassword;
    m_pPassword = nullptr;
  }
  m_tooltip.Create(this);
  for (int i = 0; i < kButtons; ++i) m_tooltip.AddTool(&m_buttons[i], Text("TT_Bottom", kStandardTips[i]));
  SetFamilyLook(PageFamily::kNone);
  return 0;
}

// Captions are set on every call, tooltips only when the look changes to or from TROZ. Entering KW
// straight from TROZ therefore puts KW texts on buttons 0 to 2, not the standard ones.
void CConfigMenuPanel::SetFamilyLook(PageFamily family) {
  const bool troz = family == PageFamily::kTROZ;
  for (int i = 0; i < kButtons; ++i) {
    m_buttons[i].SetCaption(troz ? kTrozCaptions[i] : kStandardCaptions[i]);
    m_buttons[i].SetCaptionOverStrip(true);
  }
  // Stopping here when TROZ is neither entered nor left keeps the texts that SetKWTooltips may
  // have set. The loop below covers three buttons because TROZ changes no others.
  if (troz == m_bTrozTips) return;
  m_bTrozTips = troz;
  // The KW tooltips, when wanted, were set before the KW pages are made.
  for (int i = 0; i < 3; ++i)
    m_tooltip.UpdateTipText(&m_buttons[i], Text("TT_Bottom", troz                        ? kTrozTips[i]
                                                             : family == PageFamily::kKW ? kKWTips[i]
                                                                                         : kStandardTips[i]));
}

void CConfigMenuPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_background.Draw(p);
}

// The password page is made with kNone, before a family is known, so that case takes the wide
// rectangle in kEditionBackup too. Wide is 885 x 663, the other 853 x 640.
QRect CConfigMenuPanel::PageRect(PageFamily family) const {
  const bool wide =
      VendorCode() == kEditionBackup && (family == PageFamily::kNone || FamilyTable(family).wideInEdition3);
  return wide ? FromEdges(14, 31, 899, 694) : FromEdges(16, 24, 869, 664);
}

// ---- creating and destroying ---------------------------------------------------

void CConfigMenuPanel::CreatePages(PageFamily family, bool create) {
  // The table is a static object picked by the argument, not by m_family, so it stays usable after
  // DestroyAllPages has set m_family back to kNone.
  const PageFamilyTable& table = FamilyTable(family);
  if (!create) {
    DestroyAllPages();
    if (m_pPassword) m_pPassword->hide();
    for (int b : table.buttons) m_buttons[b].hide();
    // Leaving without an upload keeps no KW tooltips for the next server.
    if (family == PageFamily::kKW) SetKWTooltips(false);
    if (family == PageFamily::kTROZ) SetFamilyLook(PageFamily::kNone);
    return;
  }
  // Pages left from a session that ended without leaving configuration.
  DestroyAllPages();
  // Must follow DestroyAllPages, which needs the old family for its destroy order and then resets
  // the member.
  m_family = family;
  SetFamilyLook(family);
  const QRect rect = PageRect(family);
  for (int index : table.createOrder) {
    CConfigPage* page = m_factory.Make(family, index, *this);
    // Null means that the family has no page at this index; the slot stays empty and Page users
    // skip it.
    if (!page) continue;
    if (!page->Create(nullptr, nullptr, plat::WS_CHILD, rect, MainWindow(), 0)) {
      DVR_LOG("Configuration page %d of family %s could not be created", index, table.name);
      delete page;
      continue;
    }
    m_pages[static_cast<size_t>(index)] = page;
    LiveSlot& slot = m_live[static_cast<size_t>(index)];
    // A new generation marks pictures still queued for an earlier page at this index as stale, so
    // they are not drawn on the new one.
    slot.generation.fetch_add(1);
    slot.camera = page->LiveCamera();
    if (table.firstUpdate[static_cast<size_t>(index)]) page->OnInitialUpdate();
  }
  if (m_pPassword) {
    // The password page goes on top and takes the keyboard; the configuration pages stay hidden
    // until OnPasswordAccepted calls ShowPage.
    m_pPassword->show();
    m_pPassword->raise();
    m_pPassword->setFocus();
  }
  const bool fixed = TraitsOf(VendorCode()).fixedLayout;
  for (size_t i = 0; i < table.buttons.size(); ++i) {
    CSkinButton& b = m_buttons[table.buttons[i]];
    if (fixed) {
      // buttonX runs parallel to the buttons list, not to button numbers. For LX, position 1 is
      // button 2, which goes to x 342.
      b.setGeometry(table.buttonX[i], 0, 58, 57);
      b.update();
    }
    b.show();
    // Visible but dead until the password is accepted; EnablePageButtons then turns them on.
    b.EnableWindow(false);
  }
}

void CConfigMenuPanel::DestroyAllPages() {
  const PageFamilyTable& table = FamilyTable(m_family);
  // A copy, because the indexes missing from the family's order are appended. For LX, {0, 2, 3}
  // becomes {0, 2, 3, 1, 4, 5}, so a page outside the table's list is destroyed as well.
  std::vector<int> order = table.destroyOrder;
  for (int i = 0; i < kPages; ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  for (int index : order) {
    CConfigPage*& page = m_pages[static_cast<size_t>(index)];
    if (!page) continue;
    LiveSlot& slot = m_live[static_cast<size_t>(index)];
    // The slot is closed before the window goes: camera -1 turns away pictures of a known channel,
    // and the new generation makes those already posted drop themselves.
    slot.camera = -1;
    slot.generation.fetch_add(1);
    CConfigPage* gone = page;
    // Cleared before DestroyWindow, so that anything reached during the teardown finds an empty
    // slot and not a page half gone.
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
  // Runs after m_family is kNone, whose table has no live page, so the shown page camera becomes
  // -1.
  SetCurrentPage(-1);
}

void CConfigMenuPanel::DestroyPasswordPage() {
  if (!m_pPassword) return;
  CFrmPassword* gone = m_pPassword;
  // The member is cleared first for the same reason as the page slots in DestroyAllPages.
  m_pPassword = nullptr;
  gone->DestroyWindow();
}

// ---- loading, showing, saving ----------------------------------------------------

void CConfigMenuPanel::LoadAllPages() {
  // Three full passes, not one pass per page: every page has loaded before the first one fills its
  // controls. Only the LX table has fill and refresh lists; for the other families the last two
  // loops are empty.
  const PageFamilyTable& table = FamilyTable(m_family);
  for (int i : table.loadOrder)
    if (CConfigPage* p = Page(i)) p->LoadConfig();
  for (int i : table.fillOrder)
    if (CConfigPage* p = Page(i)) p->FillControls();
  for (int i : table.refreshOrder)
    if (CConfigPage* p = Page(i)) p->RefreshPage();
}

// Page -1 hides all pages and releases all buttons. The family decides what is saved or loaded on
// the way; the member still holds the page being left until the last line, and the branches
// compare against that old value.
void CConfigMenuPanel::ShowPage(int page) {
  WaitCursor wait;
  const int current = m_nCurrentPage.load();
  // Also hides the password page, which is how it disappears after the unlock.
  auto hideAllBut = [this](int keep) {
    if (m_pPassword) m_pPassword->hide();
    for (int i = 0; i < kPages; ++i)
      if (m_pages[i] && i != keep) m_pages[i]->hide();
  };
  auto show = [this](int index) {
    if (CConfigPage* p = Page(index)) {
      p->show();
      p->raise();
    }
  };
  // LX writes nothing here: its pages are saved together in SaveAllPages, and the command handlers
  // store the schedule grids.
  switch (m_family) {
    case PageFamily::kLX:
      if (page == -1) {
        hideAllBut(-1);
      } else if (page == 0 || page == 2 || page == 3) {
        hideAllBut(page);
        show(page);
        // A schedule page shown again keeps its grid as the user left it.
        if (page == 0 || page != current)
          if (CConfigPage* p = Page(page)) p->RefreshPage();
      }
      break;
    case PageFamily::kZN:
      // The page left writes its values; the page shown again keeps its edits.
      if (current != page && current >= 0 && current < kPages)
        if (CConfigPage* p = Page(current))
          if (!p->SaveConfig()) ReportFailedSave();
      if (page >= -1 && page < kPages) {
        hideAllBut(page);
        if (page != current && (page == 2 || page == 3))
          if (CConfigPage* p = Page(page)) p->LoadConfig();
        show(page);
      }
      break;
    case PageFamily::kTROZ:
      // Done on every switch, whichever page is left, so that the display page's flags are current
      // before another page shows.
      if (CConfigPage* p = Page(0)) p->CollectActiveFlags();
      // The record page reloads whenever it shows: it writes its values
      // first when it is left or shown again, so no edit is lost.
      if (current == 1)
        if (CConfigPage* p = Page(1))
          if (!p->SaveConfig()) ReportFailedSave();
      if (page >= -1 && page <= 2) {
        hideAllBut(page);
        if (page == 1)
          if (CConfigPage* p = Page(1)) p->LoadConfig();
        show(page);
      }
      break;
    case PageFamily::kKW:
      if (page >= -1 && page < kPages) {
        hideAllBut(page);
        if (page == 1) {
          show(1);
          // The captions are renewed each time the sensor page shows, since other pages may have
          // been edited since.
          if (CConfigPage* p = Page(1)) {
            p->UpdateLinkCaptions(1);
            p->UpdateLinkCaptions(2);
          }
        } else if (page == 5) {
          // The page's own camera (the first enabled one after loading), never
          // a camera 0 that may be disabled.
          if (CConfigPage* p = Page(5)) p->SelectCamera(p->LiveCamera() >= 0 ? p->LiveCamera() : 0);
          show(5);
        } else {
          show(page);
        }
      }
      break;
    default:
      break;
  }
  for (int i = 0; i < kButtons; ++i) {
    // With page -1 no index matches, so every button comes up released.
    m_buttons[i].m_bPressed = i == page ? 1 : 0;
    m_buttons[i].Redraw();
  }
  SetCurrentPage(page);
}

// Every change of the current page goes through here, so the camera told to the shown state cannot
// lag behind the page.
void CConfigMenuPanel::SetCurrentPage(int page) {
  m_nCurrentPage = page;
  UpdatePageCamera();
}

void CConfigMenuPanel::UpdatePageCamera() {
  if (!m_pFrame) return;
  const int current = m_nCurrentPage.load();
  const PageFamilyTable& table = FamilyTable(m_family);
  // Stays -1 unless the current page is the family's live page. On KW that is page 5, so moving
  // from 5 to 2 reports -1.
  int camera = -1;
  if (current >= 0 && current == table.livePage)
    if (CConfigPage* p = Page(current)) camera = p->LiveCamera();
  App().Shown().SetPageCamera(camera);
}

void CConfigMenuPanel::ReportFailedSave() {
  // The flag lasts until the next unlock, so a save that failed on a page switch still makes
  // SaveAllPages return false later.
  m_bSaveFailed = true;
  plat::MessageBox(MainWindow(), kSaveFailedText, "Configuration");
}

bool CConfigMenuPanel::SaveAllPages() {
  bool ok = !m_bSaveFailed;
  const PageFamilyTable& table = FamilyTable(m_family);
  if (m_family == PageFamily::kZN) {
    // The other pages were saved when they were left.
    if (CConfigPage* p = Page(m_nCurrentPage.load())) ok = p->SaveConfig() && ok;
  } else {
    // SaveConfig stands before && so that it runs for every page even after one has failed; the
    // other way round, the first failure would skip the rest.
    for (int i : table.saveOrder)
      if (CConfigPage* p = Page(i)) ok = p->SaveConfig() && ok;
  }
  return ok;
}

void CConfigMenuPanel::TakeSnapshot() {
  // Emptied first, so a server type with neither a TROZ record nor a file set leaves no older
  // snapshot behind.
  m_snapshot.Clear();
  const int type = App().Server().Type();
  if (TROZConfigRecord::IsTrozType(type)) {
    // TROZ settings live in a record held by the transfer object, the other types' settings in
    // files, hence the two kinds of snapshot. A null copy leaves the snapshot empty.
    if (const std::unique_ptr<TROZConfigRecord> copy = App().Transfer().CopyTrozRecord(type))
      m_snapshot.TakeRecord(*copy);
    return;
  }
  if (const ConfigFileSet* set = FileSetForServerType(type)) {
    std::vector<std::string> names;
    for (int i = 0; i < ConfigFileSet::kUsed; ++i) names.push_back((*set)[i]);
    m_snapshot.TakeFiles(DataFolder(), names);
  }
}

void CConfigMenuPanel::RestoreConfig() {
  const int type = App().Server().Type();
  if (TROZConfigRecord::IsTrozType(type)) {
    // Stays false both when the edit callback is not run and when the snapshot has nothing it can
    // restore.
    bool restored = false;
    App().Transfer().EditTrozRecord(type,
                                    [&](TROZConfigRecord& record) { restored = m_snapshot.RestoreRecord(record); });
    if (!restored) DVR_LOG("The configuration record of type %d was not put back", type);
    return;
  }
  if (!m_snapshot.RestoreFiles()) DVR_LOG("Some configuration files could not be put back");
}

void CConfigMenuPanel::OnPasswordAccepted() {
  // The snapshot must come before the pages load and show, because a page switch can already write
  // values and RestoreConfig needs the state from before that.
  TakeSnapshot();
  m_bSaveFailed = false;
  LoadAllPages();
  if (m_family == PageFamily::kLX) RequestPageLive(0);
  // After CreatePages the current page is -1, so this first switch has no page to save.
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
  // Only visibility changes: the pages, their edits and the current page index all stay.
  if (m_pPassword) m_pPassword->hide();
  for (CConfigPage* p : m_pages)
    if (p) p->hide();
}

void CConfigMenuPanel::ShowPageHost(bool show) {
  // Showing brings up just the password page. Hiding ends the whole configuration session: pages
  // destroyed, buttons hidden and the snapshot dropped, so RestoreConfig has nothing to put back
  // afterwards.
  if (show) {
    if (m_pPassword) {
      m_pPassword->show();
      m_pPassword->raise();
      m_pPassword->setFocus();
    }
    return;
  }
  DestroyAllPages();
  if (m_pPassword) m_pPassword->hide();
  ShowPageButtons(false);
  m_snapshot.Clear();
}

// There is no separate change flag: a session counts as modified once the password page is
// unlocked. Without a password page the answer is false and SetModified has no effect.
bool CConfigMenuPanel::Modified() const { return m_pPassword && m_pPassword->m_bUnlocked; }

void CConfigMenuPanel::SetModified(bool on) {
  if (m_pPassword) m_pPassword->m_bUnlocked = on ? TRUE : FALSE;
}

void CConfigMenuPanel::SetKWTooltips(bool kw) {
  // Indexes 0 and 2 have the same keys in both lists and need no update.
  for (int i : {1, 3, 4, 5})
    m_tooltip.UpdateTipText(&m_buttons[i], Text("TT_Bottom", kw ? kKWTips[i] : kStandardTips[i]));
}

void CConfigMenuPanel::ShowPageButtons(bool show) {
  for (CSkinButton& b : m_buttons) b.setVisible(show);
}

// ---- commands --------------------------------------------------------------------

void CConfigMenuPanel::RequestPageLive(int index) {
  // Camera 0 is the fallback when the page is missing or reports a negative camera, which would
  // not survive the cast to uint8_t.
  int camera = 0;
  if (CConfigPage* p = Page(index))
    if (p->LiveCamera() >= 0) camera = p->LiveCamera();
  App().RequestLiveVideo(static_cast<uint8_t>(camera));
}

void CConfigMenuPanel::OnConfigCamera() {
  ShowPage(0);
  if (m_family != PageFamily::kLX) return;
  // ShowPage saves nothing on LX, so both schedule pages store the rows of the grid they were
  // showing. OnConfigSchedule and OnConfigDOSchedule do the same for the other schedule page.
  if (CConfigPage* p = Page(3)) p->StoreGridRows(p->GridIndex());
  if (CConfigPage* p = Page(2)) {
    p->StoreGridRows(p->GridIndex());
    p->StoreCameraList();
  }
  RequestPageLive(0);
}

void CConfigMenuPanel::OnConfigSensor() { ShowPage(1); }

void CConfigMenuPanel::OnConfigSchedule() {
  ShowPage(2);
  if (m_family == PageFamily::kLX)
    if (CConfigPage* p = Page(3)) p->StoreGridRows(p->GridIndex());
}

void CConfigMenuPanel::OnConfigDOSchedule() {
  ShowPage(3);
  if (m_family == PageFamily::kLX)
    if (CConfigPage* p = Page(2)) {
      p->StoreGridRows(p->GridIndex());
      p->StoreCameraList();
    }
}

void CConfigMenuPanel::OnConfigSpeed() { ShowPage(4); }

void CConfigMenuPanel::OnConfigMotion() {
  ShowPage(5);
  // The motion page's own camera, which need not be camera 0.
  if (m_family == PageFamily::kZN || m_family == PageFamily::kKW) RequestPageLive(5);
}

// The low 16 bits of wParam hold the command id; the upper bits are masked off before the
// comparison.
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
  // Reads only the atomic slot, not the page, and gives -1 for a bad index or a destroyed page.
  if (pageIndex < 0 || pageIndex >= kPages) return -1;
  return m_live[static_cast<size_t>(pageIndex)].camera.load();
}

void CConfigMenuPanel::DrawLiveImage(int pageIndex, const VideoPicture& picture) {
  if (pageIndex < 0 || pageIndex >= kPages || picture.Empty()) return;
  LiveSlot& slot = m_live[static_cast<size_t>(pageIndex)];
  // One picture at a time may be on its way to a page. While it is, newer ones are dropped and
  // counted, so a slow page does not build up a queue. Each later exit has to clear the flag, or
  // the page would stay frozen.
  if (slot.busy.exchange(true)) {
    m_counters.droppedBusy.fetch_add(1);
    return;
  }
  // A picture that knows its channel is drawn only while the page shows it.
  const int camera = picture.channel >= 0 ? picture.channel : slot.camera.load();
  if (camera != slot.camera.load()) {
    slot.busy = false;
    m_counters.droppedOther.fetch_add(1);
    return;
  }
  const uint32_t generation = slot.generation.load();
  // The queued call may run after the caller's picture has gone, so it owns an image of its own.
  QImage copy = picture.ToImage();
  const bool posted = plat::PostCall(Hwnd(), [this, pageIndex, camera, generation, copy = std::move(copy)] {
    LiveSlot& s = m_live[static_cast<size_t>(pageIndex)];
    // Cleared before the checks, so a picture that is dropped below still lets the next one in.
    s.busy = false;
    CConfigPage* page = Page(pageIndex);
    // The page may have changed since the post. If the generation was 4 and the page was
    // destroyed, it is now 5 and the picture is dropped, even if a new page stands at the same
    // index.
    if (!page || s.generation.load() != generation || page->LiveCamera() != camera) {
      m_counters.droppedGone.fetch_add(1);
      return;
    }
    page->DrawLiveImage(copy);
    m_counters.drawn.fetch_add(1);
  });
  if (posted)
    m_counters.handedOver.fetch_add(1);
  else
    slot.busy = false;
}

void CConfigMenuPanel::OnLiveCameraChanged(CConfigPage& page) {
  for (int i = 0; i < kPages; ++i)
    if (m_pages[i] == &page) {
      // Keeps the slot in step with the page; from here on, pictures of the former channel are
      // turned away in DrawLiveImage.
      m_live[static_cast<size_t>(i)].camera = page.LiveCamera();
      if (i == m_nCurrentPage.load()) UpdatePageCamera();
    }
}

// ---- the host of the pages ---------------------------------------------------------

CDvrClientApp& CConfigMenuPanel::App() { return m_pFrame->App(); }

DWORD CConfigMenuPanel::VendorCode() const { return m_pFrame ? m_pFrame->VendorCode() : 0; }

std::string CConfigMenuPanel::DataFolder() const { return m_pFrame ? m_pFrame->DataFolder() : std::string(); }

std::string CConfigMenuPanel::Text(const std::string& section, const std::string& key, const std::string& def) const {
  return m_pFrame ? m_pFrame->Text(section, key, def) : def;
}

QWidget* CConfigMenuPanel::MainWindow() { return m_pFrame ? m_pFrame->MainWindow() : nullptr; }

int CConfigMenuPanel::DisplayCameraActive(int camera) const {
  // Only the TROZ display page can answer; for other families, or without that page, the result is
  // 0.
  const CConfigPage* display = m_family == PageFamily::kTROZ ? Page(0) : nullptr;
  return display ? display->IsCameraActive(camera) : 0;
}
