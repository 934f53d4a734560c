/*
 * Places the camera panes and carries decoded pictures from the receive threads to the GUI thread.
 * A receive thread fills the camera's slot under its lock and calls MarkReady; the posted
 * DeliverReady then empties the marked slots through DeliverSlot into the display model. The
 * pending flags, the ready mask and the packed view sizes are atomics shared by both sides, while
 * panes and frame times belong to the GUI thread. Create has to succeed before the layout and mode
 * operations run, since many of them use m_pModel without a check.
 */
#include "ui/video/DisplayWnd.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <cstring>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "protocol/DvrTypes.h"
#include "ui/kit/Language.h"
#include "ui/video/GuiThread.h"

namespace {
bool FitsStore(int width, int height) {
  // The product is taken in 64 bits so that huge dimensions cannot wrap round and pass. A picture
  // counts as 3 bytes a pixel: 720 x 576 needs 1,244,160 bytes.
  return width > 0 && height > 0 &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3 <= DisplayModel::kStillSize;
}
bool FitsStore(const VideoPicture& p) { return !p.Empty() && FitsStore(p.width, p.height); }
}  // namespace

CDisplayWnd::CDisplayWnd(IDisplayContext* context) : plat::CWnd(nullptr), m_pContext(context) {}

CDisplayWnd::~CDisplayWnd() {
  // No receive thread is inside the picture output after this; calls posted
  // to this window are discarded with it.
  if (m_pGate) m_pGate->Detach(this);
}

// Leaves the old gate before joining the new one, so the window is attached to one gate at a time.
// A null gate only disconnects.
void CDisplayWnd::ConnectOutput(VideoOutputGate* gate) {
  if (m_pGate) m_pGate->Detach(this);
  m_pGate = gate;
  if (gate) gate->Attach(this);
}

bool CDisplayWnd::Create(QWidget* parent, IDisplayHost* host, UINT id) { return Create(parent, host, m_pContext, id); }

bool CDisplayWnd::Create(QWidget* parent, IDisplayHost* frame, IDisplayContext* context, UINT id) {
  (void)id;
  // An existing model means the window was already created; a second call is refused before it
  // changes anything.
  if (!frame || !context || m_pModel) return false;
  m_pFrame = frame;
  m_pContext = context;
  if (parent) setParent(parent);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  // The panes come before the model, which is built with pointers to them. The main-view pane gets
  // index -1, the layout panes 0 to 15.
  m_pMain = new CVideoPane(this);
  m_pMain->Create(this, this, -1, DisplayModel::kMainViewPane);
  std::array<IDisplayPane*, kCameras> panes{};
  for (int i = 0; i < kCameras; ++i) {
    m_pPanes[i] = new CVideoPane(this);
    m_pPanes[i]->Create(this, this, i, DisplayModel::kLayoutPane);
    panes[i] = m_pPanes[i];
  }
  m_pModel = std::make_unique<DisplayModel>(m_pMain, panes, m_pFrame, m_pContext);
  m_pOwnDetail = std::make_unique<CDetailSearchViews>(*this);
  // Views set through SetDetailViews before Create keep their place; the window's own are used
  // only when there are none.
  if (!m_pDetail) m_pDetail = m_pOwnDetail.get();
  m_pModel->SetDetailViews(m_pDetail);
  m_pModel->SetClientSize(width(), height());
  m_pModel->LayoutPanes(m_pModel->Layout());
  m_pModel->ResetView();
  show();
  return true;
}

void CDisplayWnd::SetDetailViews(IDetailSearchViews* views) {
  m_pDetail = views;
  if (m_pModel) m_pModel->SetDetailViews(views);
}

QRect CDisplayWnd::ViewRect() const {
  if (IsFullScreen()) return QRect(0, 0, 1024, 768);
  if (m_pFrame && TraitsOf(m_pFrame->VendorCode()).remoteBackup) return QRect(14, 31, 885, 663);
  return QRect(16, 24, 853, 640);
}

// Reads the full-screen flag, which the caller has to set beforehand. The frame's panels are
// hidden before the window grows and shown again only after it has shrunk, so the two do not
// overlap on the way.
void CDisplayWnd::SetFullScreen() {
  CheckWindowThread(this, "CDisplayWnd::SetFullScreen");
  const bool full = IsFullScreen();
  if (full) m_pFrame->ShowFramePanels(false);
  setGeometry(ViewRect());
  if (!full) m_pFrame->ShowFramePanels(true);
  update();
}

void CDisplayWnd::ToggleFullScreen() {
  // The flag changes first because SetFullScreen and ViewRect both read it. The layout comes last,
  // when the window has its new geometry.
  m_pModel->SetFullScreenFlag(!m_pModel->IsFullScreen());
  SetFullScreen();
  m_pModel->LayoutPanes(m_pModel->Layout());
}

void CDisplayWnd::LeaveDetailSearch() {
  if (m_pDetail) m_pDetail->LeaveDetailSearch();
}

void CDisplayWnd::ShowDetailSearch(int camera) {
  m_pModel->SetDisplayMode(kDisplayDetailSearch);
  m_pModel->SetThumbnailsOn(true);
  m_pModel->SetLayout(camera, 1);
  m_pModel->SetSelectedCamera(camera);
  if (m_pDetail) m_pDetail->SetDetailCamera(camera);
  // Enter belongs to the window's own views and is not part of the replaceable interface calls
  // above, so it is skipped when other views have been set.
  if (m_pOwnDetail && m_pDetail == m_pOwnDetail.get()) m_pOwnDetail->Enter(camera);
  update();
}

bool CDisplayWnd::ShowThumbnails(bool on) {
  if (!m_pOwnDetail || m_pDetail != m_pOwnDetail.get()) return false;
  m_pOwnDetail->ShowThumbnails(on);
  return true;
}

bool CDisplayWnd::AdjustPicture(uint8_t brightness, uint8_t contrast) {
  if (!m_pOwnDetail || m_pDetail != m_pOwnDetail.get() || DisplayMode() != kDisplayDetailSearch) return false;
  return m_pOwnDetail->AdjustPicture(brightness, contrast);
}

bool CDisplayWnd::FilterDetailPicture() {
  if (!m_pOwnDetail || m_pDetail != m_pOwnDetail.get() || DisplayMode() != kDisplayDetailSearch) return false;
  return m_pOwnDetail->FilterDetailPicture();
}

void CDisplayWnd::mouseReleaseEvent(QMouseEvent* e) {
  // A detail drag that ends over the display window outside the views.
  if (e->button() == Qt::LeftButton && DisplayMode() == kDisplayDetailSearch && m_bDetailDragging) {
    EndDetailDrag(0);
    m_bDetailDragging = false;
  }
  plat::CWnd::mouseReleaseEvent(e);
}

void CDisplayWnd::ResetPanes() {
  DropUndrawn();
  m_pModel->ResetPanes();
}

void CDisplayWnd::ResetView() {
  DropUndrawn();
  m_pModel->ResetView();
}

// Clears the flags without taking the slot locks. A picture still waiting in a slot stays there,
// and the next live one may now replace it before it is drawn.
void CDisplayWnd::ClearLiveBusy() {
  for (Slot& s : m_slots) s.pending = false;
}

void CDisplayWnd::PlaceDetailPane(CVideoPane& pane) {
  if (!m_pDetail) return;
  const QPoint off = pane.DetailDragOffset();
  m_pDetail->PlaceDetailPane(off.x(), off.y(), pane.Magnification());
  // Cleared once applied, so that the next call does not move the picture by the same distance
  // again.
  pane.ClearDetailDragOffset();
}

void CDisplayWnd::EndDetailDrag(int index) {
  if (m_pDetail) m_pDetail->EndDetailDrag(index);
}

bool CDisplayWnd::IsChannelShown(int camera) const { return m_pFrame && m_pFrame->IsChannelShown(camera); }

void CDisplayWnd::NoteLiveView(int camera, int kind, QSize size) {
  if (camera < 0 || camera >= kCameras) return;
  // Both dimensions go into one 32-bit atomic, so a receive thread cannot read the width of one
  // size with the height of another. For example 704 x 576 becomes 0x02C00240. A size that is
  // empty or does not fit 16 bits a side is stored as 0, which LiveViewsOf reads as no view.
  const uint32_t packed = size.isEmpty() || size.width() > 0xFFFF || size.height() > 0xFFFF
                              ? 0
                              : (static_cast<uint32_t>(size.width()) << 16) | static_cast<uint32_t>(size.height());
  m_liveView[camera][kind == DisplayModel::kMainViewPane ? 1 : 0] = packed;
}

LiveViews CDisplayWnd::LiveViewsOf(int camera) const {
  LiveViews v;
  if (camera < 0 || camera >= kCameras) return v;
  for (int k = 0; k < LivePicture::kViews; ++k) {
    const uint32_t packed = m_liveView[camera][k];
    if (packed) v.size[k] = QSize(static_cast<int>(packed >> 16), static_cast<int>(packed & 0xFFFF));
  }
  return v;
}

// Returns false until a live picture with a time has been delivered through the camera's slot. A
// null time pointer just asks whether there is one.
bool CDisplayWnd::LiveFrameTime(int camera, SYSTEMTIME* time) const {
  if (camera < 0 || camera >= kCameras || !m_hasLiveTime[camera]) return false;
  if (time) *time = m_liveTime[camera];
  return true;
}

void CDisplayWnd::paintEvent(QPaintEvent*) {
  // The panes cover the window; the gaps between them show the frame colour.
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void CDisplayWnd::resizeEvent(QResizeEvent* e) {
  plat::CWnd::resizeEvent(e);
  PlacePanesForSize();
}

void CDisplayWnd::PlacePanesForSize() {
  // A resize can arrive before Create has built the model, and there are no panes to place then.
  if (!m_pModel) return;
  m_pModel->SetClientSize(width(), height());
  // Only the panes' places follow the new size; cameras and selection stay.
  const int layout = m_pModel->Layout();
  const display::PaneGeometry g = display::ComputePaneGeometry(layout, width(), height());
  for (int i = 0; i < kCameras; ++i)
    if (m_pPanes[i]->IsShown()) m_pPanes[i]->Place(g.pane[i], g.shown[i]);
  if (m_pMain->IsShown()) m_pMain->Place(g.main, g.mainShown);
  if (m_pOwnDetail && m_pDetail == m_pOwnDetail.get()) m_pOwnDetail->Relayout();
}

// ---- picture hand-over -------------------------------------------------------

bool CDisplayWnd::OnGuiThread() const { return QThread::currentThread() == thread(); }

// Expects the caller to hold the slot's lock and to have checked the picture with FitsStore. The
// buffer is allocated once at the full store size, so later pictures of other sizes reuse it.
bool CDisplayWnd::CopyIntoSlot(Slot& slot, const VideoPicture& picture) {
  if (!slot.bits) slot.bits.reset(new BYTE[DisplayModel::kStillSize]);
  std::memcpy(slot.bits.get(), picture.bits, picture.Size());
  slot.width = picture.width;
  slot.height = picture.height;
  return true;
}

// Sets the camera's bit before testing the posted flag, so a call that is already queued will find
// it. If cameras 0 and 3 become ready together, the mask is 0x9 and one posted call serves both.
void CDisplayWnd::MarkReady(int camera) {
  m_nReadyMask.fetch_or(1u << camera);
  if (!m_bDeliveryPosted.exchange(true)) plat::PostCall(Hwnd(), [this] { DeliverReady(); });
}

void CDisplayWnd::DropUndrawn() {
  // The slots stay marked ready: their delivery still comes and frees them.
  for (Slot& s : m_slots) {
    std::lock_guard<std::mutex> lock(s.lock);
    if (!s.live.Empty()) ++m_counters.droppedHidden;
    s.live = LivePicture{};
    s.search = false;
  }
}

void CDisplayWnd::DeliverReady() {
  // The flag has to be cleared before the mask is taken. In the other order a camera marked
  // between the two steps would see a call still posted, post none itself, and its bit would wait
  // for some later picture.
  m_bDeliveryPosted = false;
  uint32_t mask = m_nReadyMask.exchange(0);
  const CVideoPane::PaintAtOnce paintNow;
  // Ends as soon as no higher bit is left: mask 0x9 runs c from 0 to 3 and delivers cameras 0 and
  // 3.
  for (int c = 0; mask; ++c, mask >>= 1)
    if (mask & 1) DeliverSlot(c);
}

// Holds the slot's lock while drawing, so a receive thread cannot overwrite the search pixels in
// use; it waits in DrawFrame instead. A slot emptied by DropUndrawn draws nothing and is only
// freed.
void CDisplayWnd::DeliverSlot(int camera) {
  Slot& s = m_slots[camera];
  std::lock_guard<std::mutex> lock(s.lock);
  if (s.search) {
    if (s.bits)
      m_pModel->DrawFrame(camera, s.status, s.seconds, s.milliseconds, s.timeZone, s.width, s.height, s.bits.get());
  } else if (!s.live.Empty()) {
    if (s.hasLiveTime) {
      m_liveTime[camera] = s.liveTime;
      m_hasLiveTime[camera] = true;
    }
    // The slot lets go of the picture: once drawn over, its images go back
    // to the pool. The panes that show it say at which sizes they draw it.
    const LivePicture live = std::move(s.live);
    s.live = LivePicture{};
    // Old sizes are wiped before drawing, so a pane that no longer shows the camera does not go on
    // asking for images of its size.
    for (auto& v : m_liveView[camera]) v = 0;
    if (m_pModel->ShowLivePicture(camera, live))
      ++m_counters.drawn;
    else
      ++m_counters.droppedHidden;
  }
  // Released last, after drawing. Until then ShowLiveChecked turns away further live pictures of
  // this camera and counts them as droppedBusy.
  s.pending = false;
}

void CDisplayWnd::StretchPane(int channel, const VideoPicture& picture) {
  if (channel < 0 || channel >= kCameras || !FitsStore(picture)) {
    ++m_counters.droppedBad;
    return;
  }
  PictureSource source(picture);
  ShowLiveChecked(channel, source);
}

// Only the channel can be checked here, as the picture's size is not known until the source has
// rendered it. ShowLiveChecked tests the size afterwards.
void CDisplayWnd::ShowLive(int channel, ILivePictureSource& source) {
  if (channel < 0 || channel >= kCameras) {
    ++m_counters.droppedBad;
    return;
  }
  ShowLiveChecked(channel, source);
}

// Takes a channel already checked to be 0 to 15. On the GUI thread it renders from the GUI pool
// and draws at once; on another thread it claims the slot, renders from the slot's pool and hands
// the result over. Both ways test mode and visibility first, so no rendering is spent on a hidden
// camera.
void CDisplayWnd::ShowLiveChecked(int channel, ILivePictureSource& source) {
  if (!m_pModel) return;
  if (OnGuiThread()) {
    if (m_pModel->DisplayMode() != kDisplayLive || !m_pModel->IsCameraShownLive(channel)) {
      ++m_counters.droppedHidden;
      return;
    }
    LivePicture live;
    if (!source.Render(LiveViewsOf(channel), m_guiPools[channel], &live)) return;
    if (!FitsStore(live.width, live.height)) {
      ++m_counters.droppedBad;
      return;
    }
    for (auto& v : m_liveView[channel]) v = 0;
    if (m_pModel->ShowLivePicture(channel, live))
      ++m_counters.drawn;
    else
      ++m_counters.droppedHidden;
    return;
  }
  if (m_pModel->DisplayMode() != kDisplayLive || !m_pModel->IsCameraShownLive(channel)) {
    ++m_counters.droppedHidden;
    return;
  }
  Slot& s = m_slots[channel];
  // The exchange tests and claims the slot in one step. From here on each early return has to
  // clear the flag, or the camera's live pictures would be turned away as busy.
  if (s.pending.exchange(true)) {
    ++m_counters.droppedBusy;
    return;
  }
  LivePicture live;
  bool made;
  {
    // The pool has a lock of its own, so a slow render does not hold up the GUI thread, which
    // takes only s.lock to deliver.
    std::lock_guard<std::mutex> lock(s.poolLock);
    made = source.Render(LiveViewsOf(channel), s.pool, &live);
  }
  if (!made) {
    s.pending = false;
    return;
  }
  if (!FitsStore(live.width, live.height)) {
    s.pending = false;
    ++m_counters.droppedBad;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(s.lock);
    s.live = std::move(live);
    s.search = false;
    // The time is taken at hand-over and travels with the picture, so the time drawn is not that
    // of a later frame.
    s.hasLiveTime = m_pContext->LiveFrameTime(channel, &s.liveTime);
  }
  ++m_counters.handedOver;
  MarkReady(channel);
}

// On the GUI thread the model draws directly from the caller's pixels. On other threads the pixels
// are copied, because the drawing happens after this call has returned. Unfit pictures are dropped
// without being counted.
void CDisplayWnd::DrawFrame(int channel, BYTE recordStatus, int64_t seconds, int milliseconds, int timeZoneMinutes,
                            const VideoPicture& picture) {
  if (channel < 0 || channel >= kCameras || !FitsStore(picture)) return;
  if (OnGuiThread()) {
    if (m_pModel)
      m_pModel->DrawFrame(channel, recordStatus, seconds, milliseconds, timeZoneMinutes, picture.width, picture.height,
                          picture.bits);
    return;
  }
  if (!m_pModel) return;
  const int mode = m_pModel->DisplayMode();
  if (mode != kDisplaySearch && mode != kDisplayDetailSearch) return;
  Slot& s = m_slots[channel];
  {
    // The latest search picture of a camera wins over one not drawn yet.
    std::lock_guard<std::mutex> lock(s.lock);
    CopyIntoSlot(s, picture);
    s.live = LivePicture{};
    s.search = true;
    s.status = recordStatus;
    s.seconds = seconds;
    s.milliseconds = milliseconds;
    s.timeZone = timeZoneMinutes;
  }
  // While an earlier search picture waits, its queued delivery will draw the newer pixels. Three
  // pictures in a row before delivery thus cost one post, and the third is drawn.
  if (!s.pending.exchange(true)) MarkReady(channel);
}

void CDisplayWnd::DrawLiveImage(int pageIndex, const VideoPicture& picture) {
  // The pointer is loaded once, so the test and the call use the same value even if
  // SetConfigPageOutput changes it meanwhile.
  if (IVideoOutput* pages = m_pConfigPages) pages->DrawLiveImage(pageIndex, picture);
}

// ---- snapshots -----------------------------------------------------------------

namespace {
// Errors with a message key get the translated text and a failed JPEG write a fixed one; other
// errors show nothing.
void ShowSnapshotError(QWidget* owner, snapshot::SnapshotError e) {
  if (const char* key = snapshot::SnapshotMessageKey(e))
    plat::MessageBox(owner, GetLangString("MESSAGE", key));
  else if (e == snapshot::SnapshotError::JpegWriteFailed)
    plat::MessageBox(owner, snapshot::kCannotWriteJpg);
}
}  // namespace

std::string CDisplayWnd::SnapshotFileFor(int thumbnail, const std::string& target, bool jpeg) const {
  IDetailSearchViews::Thumbnail t;
  if (!m_pDetail || !m_pDetail->GetThumbnail(thumbnail, &t)) return std::string();
  const snapshot::SnapshotTime st = snapshot::MakeSnapshotTime(t.seconds, t.milliseconds);
  const std::string server = m_pContext->ServerName(), camera = m_pContext->CameraName(t.camera);
  return jpeg ? snapshot::JpegSnapshotPath(target, server, camera, t.camera, st)
              : snapshot::BmpSnapshotPath(target, server, camera, st);
}

// Passes both the selected camera's name and that of the thumbnail's own camera, as the two can
// differ. Without such a thumbnail it returns null and shows no message.
const BYTE* CDisplayWnd::SaveBmpSnapshot(int thumbnail, int write, const std::string& target, int keepHeight) {
  CheckWindowThread(this, "CDisplayWnd::SaveBmpSnapshot");
  IDetailSearchViews::Thumbnail t;
  if (!m_pDetail || !m_pDetail->GetThumbnail(thumbnail, &t)) return nullptr;
  const snapshot::SnapshotPicture pic{t.bits, t.width, t.height, t.seconds, t.milliseconds};
  const snapshot::SnapshotNames names{m_pContext->ServerName(), m_pContext->CameraName(SelectedCamera()),
                                      m_pContext->CameraName(t.camera), t.camera};
  const BYTE* px = m_snapshot.SaveBmpSnapshot(pic, names, write, target, keepHeight);
  if (!px)
    ShowSnapshotError(this, m_snapshot.LastError());
  else if (write == 1 && !m_snapshot.LastMarkWritten())
    DVR_LOG("Snapshot %s is written without a mark: the picture is too small to carry one",
            m_snapshot.LastPath().c_str());
  return px;
}

const BYTE* CDisplayWnd::SaveJpegSnapshot(int thumbnail, int flip, const std::string& target) {
  CheckWindowThread(this, "CDisplayWnd::SaveJpegSnapshot");
  IDetailSearchViews::Thumbnail t;
  if (!m_pDetail || !m_pDetail->GetThumbnail(thumbnail, &t)) return nullptr;
  const snapshot::SnapshotPicture pic{t.bits, t.width, t.height, t.seconds, t.milliseconds};
  const snapshot::SnapshotNames names{m_pContext->ServerName(), m_pContext->CameraName(SelectedCamera()),
                                      m_pContext->CameraName(t.camera), t.camera};
  const BYTE* px = m_snapshot.SaveJpegSnapshot(pic, names, flip, target);
  if (!px) {
    ShowSnapshotError(this, m_snapshot.LastError());
    return px;
  }
  // The picture was saved at this point, so a read-back warning or an absent mark goes to the log
  // and not into a message box.
  const snapshot::JpegReadBack& back = m_snapshot.LastReadBack();
  if (!back.warning.empty()) DVR_LOG("Snapshot %s: %s", m_snapshot.LastPath().c_str(), back.warning.c_str());
  if (!m_snapshot.LastMarkWritten())
    DVR_LOG("Snapshot %s keeps its unmarked picture: %s", m_snapshot.LastPath().c_str(), back.error.c_str());
  return px;
}
