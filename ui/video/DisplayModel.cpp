/*
 * Decides which camera each pane shows and keeps one stored picture per camera. Live pictures come
 * in through ShowLivePicture or StretchPane and search pictures through DrawFrame; each is stored
 * and then drawn in the panes of its camera. Outside live and configuration mode, AssignCamera
 * fills a pane from that store through StoredPicture. SetLayout updates the shared shown cameras,
 * lets LayoutPanes place the panes and then calls AssignCamera for those whose camera differs, so
 * the client size must be set before it.
 */
#include "ui/video/DisplayModel.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"

using display::ComputePaneGeometry;
using display::LayoutHasMainView;
using display::LayoutPaneCount;

namespace {
bool ValidCamera(int c) { return c >= 0 && c < DisplayModel::kCameras; }

// The product is taken in 64 bits so that large sizes cannot wrap and pass the test. 720 x 576 x 3
// = 1244160 just fits.
bool FitsStore(int width, int height) {
  return width > 0 && height > 0 &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3 <= DisplayModel::kStillSize;
}
}  // namespace

DisplayModel::DisplayModel(IDisplayPane* mainPane, const std::array<IDisplayPane*, kPanes>& panes, IDisplayHost* frame,
                           IDisplayContext* context)
    : m_pMain(mainPane), m_pPanes(panes), m_pFrame(frame), m_pContext(context) {
  // What the display shows goes to the application's shown cameras, which
  // the live requests follow.
  if (CShownCameras* shown = context ? context->Shown() : nullptr) m_pShown = shown;
  // The destructor calls Release on the same object, so shown cameras supplied by the context must
  // outlive the model.
  m_pShown->Claim(this);
  for (int i = 0; i < kPanes; ++i) m_nSavedPaneCamera[i] = i;
  // Allocated once; cleared so that a picture never stored shows black.
  // calloc's pages read as zeros and take no memory until a picture is stored.
  m_pStillStore.reset(static_cast<BYTE*>(std::calloc(kStillSize, kCameras)));
  // calloc reports failure with null instead of throwing, and every later store would write
  // through these pointers.
  if (!m_pStillStore) throw std::bad_alloc();
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  // Each camera owns one fixed slot of the block, camera 2 starting at byte 2488320. The bits
  // pointers do not change afterwards; new pictures are copied into the slot.
  for (int c = 0; c < kCameras; ++c) {
    m_Still[c].bits = m_pStillStore.get() + kStillSize * c;
    m_Still[c].seconds = now;
  }
}

DisplayModel::~DisplayModel() { m_pShown->Release(this); }

// Looks only at the panes of the current layout, because higher panes keep a camera number too: in
// layout 2 only panes 0 to 3 count. The display mode is not tested here; LiveAllowed does that.
bool DisplayModel::IsCameraShownLive(int camera) const {
  if (!ValidCamera(camera)) return false;
  const int n = LayoutPaneCount(m_pShown->Layout());
  for (int i = 0; i < n; ++i)
    if (m_pShown->PaneCamera(i) == camera) return true;
  return m_bMainViewShown && m_pShown->MainViewCamera() == camera;
}

// Places the panes and records the layout, but leaves the cameras held by the pane objects alone;
// SetLayout brings those in line afterwards. An unknown layout changes nothing.
void DisplayModel::LayoutPanes(int layout) {
  const display::LayoutSpec* spec = display::FindLayout(layout);
  if (!spec) return;
  const display::PaneGeometry g = ComputePaneGeometry(layout, m_nClientWidth, m_nClientHeight);
  m_pShown->SetLayout(layout);
  for (int k = 0; k < kPanes; ++k) Pane(k).Place(g.pane[k], g.shown[k]);
  m_nSelectedCamera = 0;
  if (g.mainShown) {
    m_bMainViewShown = true;
    m_pMain->Place(g.main, true);
  } else {
    m_bMainViewShown = false;
    m_pShown->SetMainViewCamera(0);
    m_pMain->Place(display::kOutOfSight, false);
  }
  // With thumbnails off, the layout's panes go back to camera i in pane i, replacing what
  // SetLayout recorded just before the call.
  if (!m_bThumbnailsOn) {
    if (m_pDetail) m_pDetail->HideThumbnails();
    for (int i = 0; i < spec->panes; ++i) m_pShown->SetPaneCamera(i, i);
  }
}

void DisplayModel::SetLayout(int camera, int layout) {
  // Frame calls made further down may come back here, and the guard drops such a nested switch.
  // Asking for the current layout also does nothing, so no pane is redrawn.
  if (m_bLayoutGuard || layout == m_pShown->Layout() || !display::FindLayout(layout)) return;
  m_bLayoutGuard = true;
  // The cameras are saved before LayoutPanes(1) runs, since that sets the main view camera to 0
  // and may renumber the panes. Coming from layout 6 with camera 9, the previous layout becomes 6
  // and pane 0 gets camera 9.
  if (m_pShown->Layout() > 1 && layout == 1) {
    // The single-camera view remembers the layout it came from.
    m_nSavedMainCamera = m_pShown->MainViewCamera();
    m_nPreviousLayout = m_pShown->Layout();
    for (int i = 0; i < kPanes; ++i) m_nSavedPaneCamera[i] = m_pShown->PaneCamera(i);
    m_pShown->SetLayout(1);
    LayoutPanes(1);
    const int c = camera < 0 ? 0 : camera;
    m_pShown->SetPaneCamera(0, c);
    m_nSelectedCamera = c;
  } else {
    // SelectPane sets this flag when the single-camera view ends, and it serves for one switch.
    // Without it every pane i returns to camera i and the main view to camera 0.
    if (m_bRestorePending) {
      m_pShown->SetMainViewCamera(m_nSavedMainCamera);
      for (int i = 0; i < kPanes; ++i) m_pShown->SetPaneCamera(i, m_nSavedPaneCamera[i]);
      m_bRestorePending = false;
    } else {
      for (int i = 0; i < kPanes; ++i) m_pShown->SetPaneCamera(i, i);
      m_pShown->SetMainViewCamera(0);
    }
    m_pShown->SetLayout(layout);
    LayoutPanes(layout);
  }
  const int n = LayoutPaneCount(layout);
  // LayoutPanes must have run by now: AssignCamera accepts pane -1 only once the main view is
  // marked as shown.
  if (layout > 4) AssignCamera(m_pShown->MainViewCamera(), -1);
  // Panes that already hold the right camera keep their picture. A pane emptied because its camera
  // moved to an earlier pane differs by the time the loop reaches it, and is filled then.
  for (int i = 0; i < n; ++i)
    if (Pane(i).Camera() != m_pShown->PaneCamera(i)) AssignCamera(m_pShown->PaneCamera(i), i);
  if (m_pShown->DisplayMode() == kDisplaySearch && ModelTraitsOf(m_pContext->ServerType()).mp4Streams)
    m_pFrame->RequestSearchFrameAtClock();
  m_pFrame->CheckMp4CameraVisible();
  m_bLayoutGuard = false;
}

// Records the camera for the pane, then fills the pane according to the mode: detail search, main
// view, or an ordinary pane. Without a camera to show, pane -1 is left as it is.
void DisplayModel::AssignCamera(int camera, int p) {
  if (p < -1 || p >= kPanes) return;
  if (p >= 0 && Pane(p).Camera() == camera) return;
  if (!ValidCamera(camera)) {
    if (p >= 0) {
      m_pShown->SetPaneCamera(p, -1);
      Pane(p).SetCamera(-1);
      Pane(p).Reset();
    }
    return;
  }
  if (p >= 0) m_pShown->SetPaneCamera(p, camera);
  const int mode = m_pShown->DisplayMode();
  if (mode == kDisplayDetailSearch) {
    const Still& s = StoredPicture(camera);
    const std::string name = m_pContext->CameraName(camera);
    m_nSelectedCamera = camera;
    if (m_pDetail) {
      m_pDetail->SetDetailCamera(camera);
      m_pDetail->ShowDetailFrame(camera, s.status, name, s.seconds, s.milliseconds, s.width, s.height, s.bits);
    }
    // Pane 0 carries the detail camera whatever pane was asked for; DrawFrame compares against it
    // to recognise pictures for the detail view.
    Pane(0).SetCamera(camera);
    Pane(0).ShowFrame(camera, s.status, name, s.seconds, s.milliseconds, s.width, s.height, s.bits);
    // The mask is cleared before the new camera's first thumbnail is added.
    m_nThumbnailMask = 0;
    if (m_pDetail) {
      m_pDetail->SetThumbnailCamera(camera);
      m_pDetail->AddThumbnail(camera, s.status, name, s.seconds, s.milliseconds, s.width, s.height, s.bits);
    }
    m_pFrame->UpdateChannelButtons(m_pShown->Layout());
    return;
  }
  if (m_bMainViewShown && p == -1) {
    m_pShown->SetMainViewCamera(camera);
    m_pMain->Reset();
    // In live and configuration mode the view stays empty until a picture arrives. In the other
    // modes the stored picture is drawn at once.
    if (mode == kDisplayLive || mode == kDisplayConfiguration) {
      m_pMain->SetCamera(camera);
    } else {
      const Still& s = StoredPicture(camera);
      m_pMain->ShowFrame(camera, s.status, m_pContext->CameraName(camera), s.seconds, s.milliseconds, s.width, s.height,
                         s.bits);
    }
    m_pFrame->UpdateChannelButtons(m_pShown->Layout());
    return;
  }
  if (p < 0) return;  // no main view to put the camera in
  // A camera sits in one layout pane at a time, so other panes holding it are emptied first. The
  // main view is not touched and may show the same camera.
  for (int i = 0; i < kPanes; ++i) {
    if (Pane(i).Camera() == camera) {
      Pane(i).Reset();
      Pane(i).SetCamera(-1);
    }
  }
  // Reset drops the pane's camera, so it has to come before SetCamera or ShowFrame.
  Pane(p).Reset();
  if (mode == kDisplayLive || mode == kDisplayConfiguration) {
    Pane(p).SetCamera(camera);
  } else {
    const Still& s = StoredPicture(camera);
    Pane(p).ShowFrame(camera, s.status, m_pContext->CameraName(camera), s.seconds, s.milliseconds, s.width, s.height,
                      s.bits);
  }
}

// What a click does depends on mode and layout: detail search passes it on, the single-camera view
// returns to the earlier layout, layouts 2 to 4 select the channel, and layouts 5 to 9 bring the
// camera into the main view.
void DisplayModel::SelectPane(int i, int kind) {
  if (kind == kLayoutPane && (i < 0 || i >= kPanes || !ValidCamera(Pane(i).Camera()))) return;
  if (kind == kMainViewPane) return;
  const int mode = m_pShown->DisplayMode();
  if (mode == kDisplayDetailSearch) {
    if (m_pDetail) m_pDetail->SelectInDetail(i, kind);
    return;
  }
  const int layout = m_pShown->Layout();
  if (mode == kDisplayLive || mode == kDisplaySearch) {
    if (layout == 1 && i == 0) {
      if (mode == kDisplaySearch && m_nSelectedCamera != m_pShown->PaneCamera(0)) {
        AssignCamera(m_pShown->PaneCamera(0), 0);
      } else {
        // The single-camera view ends.
        m_bRestorePending = true;
        const int previous = m_nPreviousLayout;
        SetLayout(-1, previous);
        // LayoutPanes has set the selection to 0, so it is set again from the restored pane 0.
        m_nSelectedCamera = m_pShown->PaneCamera(0);
        m_pFrame->ShowLayoutButtons(previous);
        if (mode == kDisplayLive) m_pFrame->RequestLive(255);
        const int screen = m_pContext->ScreenMode();
        if (IsPanTiltScreen(screen)) m_pFrame->RefreshPanTilt();
        m_pFrame->UpdateRotationButton();
      }
    } else if (layout >= 1 && layout <= 4) {
      // The test at the top checks the index for layout panes only, so other kinds still need the
      // range check here.
      if (i != -1 && i >= 0 && i < kPanes) {
        const int c = Pane(i).Camera();
        if (c >= 0 && c < m_pContext->CameraCount()) m_pFrame->SelectChannel(c);
      }
    } else if (i >= 0 && i < kPanes) {
      // Pane -1 means the main view; the clicked pane keeps its camera.
      AssignCamera(Pane(i).Camera(), -1);
    }
  }
  m_pFrame->UpdateChannelButtons(m_pShown->Layout());
  m_pFrame->ResetLiveRequested(m_nSelectedCamera);
  m_pFrame->RedrawPlaybackChannel();
}

// Takes the logo from pane 0, so callers reset that pane first.
void DisplayModel::StoreLogoPictures() {
  int w = 0, h = 0;
  const BYTE* logo = Pane(0).Picture(&w, &h);
  if (!logo || !FitsStore(w, h)) return;
  // One copy of the logo; a camera's store takes it when first read. Stores
  // left out this time keep the logo they were given.
  const int count = m_pContext->CameraCount();
  // Cameras beyond the count still have the old logo's size, so their copy must be made before
  // m_logo is replaced. If the count falls from 16 to 8, this settles cameras 8 to 15.
  for (int c = count < 0 ? 0 : count; c < kCameras; ++c)
    if (m_bLogoPending[c]) {
      std::memcpy(m_Still[c].bits, m_logo.data(), m_logo.size());
      m_bLogoPending[c] = false;
    }
  m_logo.assign(logo, logo + static_cast<size_t>(w) * h * 3);
  for (int c = 0; c < count && c < kCameras; ++c) {
    // A live picture left here would be copied over the logo at the next read.
    m_LiveStill[c] = LivePicture{};
    m_Still[c].width = w;
    m_Still[c].height = h;
    m_bLogoPending[c] = true;
  }
}

void DisplayModel::ResetPanes() {
  for (int i = 0; i < kPanes; ++i) {
    m_pShown->SetPaneCamera(i, i);
    Pane(i).Reset();
  }
  m_pMain->Reset();
  StoreLogoPictures();
}

void DisplayModel::ResetView() {
  if (m_pShown->DisplayMode() == kDisplayDetailSearch && m_pDetail) m_pDetail->LeaveDetailSearch();
  // Live mode is set before the layout changes, so that AssignCamera does not draw stored pictures
  // and SetLayout asks for no search frame.
  m_pShown->SetDisplayMode(kDisplayLive);
  if (m_bRestorePending)
    SetLayout(-1, m_nPreviousLayout);
  else
    SetLayout(-1, m_pShown->Layout());
  // SetLayout returns early when the layout stays the same, so the panes are emptied here in
  // either case and then given back their recorded cameras.
  const int n = LayoutPaneCount(m_pShown->Layout());
  for (int i = 0; i < n; ++i) {
    Pane(i).SetOverlayMode(3);
    Pane(i).Reset();
    Pane(i).SetCamera(m_pShown->PaneCamera(i));
  }
  m_pMain->SetOverlayMode(3);
  m_pMain->Reset();
  m_pMain->SetCamera(m_pShown->PaneCamera(0));
  StoreLogoPictures();
}

// Although const, this finishes postponed copies into the store, the logo first and a live picture
// over it. The camera must be 0 to 15, as it is not checked. The reference stays valid, but the
// next picture changes what it shows.
const DisplayModel::Still& DisplayModel::StoredPicture(int camera) const {
  Still& s = m_Still[camera];
  if (m_bLogoPending[camera]) {
    std::memcpy(s.bits, m_logo.data(), m_logo.size());
    m_bLogoPending[camera] = false;
  }
  LivePicture& live = m_LiveStill[camera];
  if (!live.Empty()) {
    std::vector<BYTE> bits;
    if (live.ToBits(&bits) && FitsStore(live.width, live.height) &&
        bits.size() == static_cast<size_t>(live.width) * live.height * 3) {
      s.width = live.width;
      s.height = live.height;
      std::memcpy(s.bits, bits.data(), bits.size());
    }
    live = LivePicture{};
  }
  return s;
}

// Configuration mode is refused as well, although AssignCamera treats it like live.
bool DisplayModel::LiveAllowed(int camera, int width, int height) const {
  if (!ValidCamera(camera) || !FitsStore(width, height)) return false;
  if (m_pShown->DisplayMode() != kDisplayLive || !m_pContext->CameraPresent(camera)) return false;
  return IsCameraShownLive(camera);
}

bool DisplayModel::ShowLivePicture(int camera, const LivePicture& picture) {
  if (picture.Empty() || !LiveAllowed(camera, picture.width, picture.height)) return false;
  Still& s = m_Still[camera];
  s.status = 0;
  s.seconds = 0;
  s.milliseconds = 0;
  s.width = picture.width;
  s.height = picture.height;
  // Only the newest picture is held: if ten arrive between two reads of the store, one is
  // converted.
  m_LiveStill[camera] = picture;
  const std::string name = m_pContext->CameraName(camera);
  const int layout = m_pShown->Layout();
  if (LayoutHasMainView(layout) && m_pShown->MainViewCamera() == camera) m_pMain->ShowLivePicture(picture, 0, name);
  const int n = LayoutPaneCount(layout);
  for (int i = 0; i < n; ++i)
    if (Pane(i).Camera() == camera) Pane(i).ShowLivePicture(picture, 0, name);
  return true;
}

bool DisplayModel::StretchPane(int camera, const BYTE* bits, int width, int height) {
  if (!bits || !LiveAllowed(camera, width, height)) return false;
  // The panes draw from the store's copy, which lives as long as the model, and not from the
  // caller's buffer.
  Still& s = KeepStill(camera, 0, 0, 0, width, height, bits);
  const std::string name = m_pContext->CameraName(camera);
  const int layout = m_pShown->Layout();
  if (LayoutHasMainView(layout) && m_pShown->MainViewCamera() == camera)
    m_pMain->ShowStretchedFrame(s.bits, width, height, 0, name);
  const int n = LayoutPaneCount(layout);
  for (int i = 0; i < n; ++i)
    if (Pane(i).Camera() == camera) Pane(i).ShowStretchedFrame(s.bits, width, height, 0, name);
  return true;
}

bool DisplayModel::StorePicture(int camera, BYTE status, int64_t seconds, int milliseconds, int width, int height,
                                const BYTE* bits) {
  if (!bits || !ValidCamera(camera) || !FitsStore(width, height)) return false;
  KeepStill(camera, status, seconds, milliseconds, width, height, bits);
  return true;
}

DisplayModel::Still& DisplayModel::KeepStill(int camera, BYTE status, int64_t seconds, int milliseconds, int width,
                                             int height, const BYTE* bits) {
  // Both must go, or the next StoredPicture would copy the older live picture or logo over this
  // one.
  m_LiveStill[camera] = LivePicture{};
  m_bLogoPending[camera] = false;
  Still& s = m_Still[camera];
  s.status = status;
  // Only the low 32 bits are kept, so 4294967301 becomes 5.
  s.seconds = seconds & 0xFFFFFFFFll;
  s.milliseconds = milliseconds;
  s.width = width;
  s.height = height;
  std::memmove(s.bits, bits, static_cast<size_t>(width) * height * 3);  // bits may be the store's own
  return s;
}

// True means the picture was stored, even if no pane shows its camera; AssignCamera can draw it
// later.
bool DisplayModel::DrawFrame(int camera, BYTE status, int64_t seconds, int milliseconds, int timeZoneMinutes, int width,
                             int height, const BYTE* bits) {
  (void)timeZoneMinutes;  // accepted, not used
  const int mode = m_pShown->DisplayMode();
  if ((mode != kDisplaySearch && mode != kDisplayDetailSearch) || !ValidCamera(camera)) return false;
  if (!bits || !FitsStore(width, height)) return false;
  Still& s = KeepStill(camera, status, seconds, milliseconds, width, height, bits);
  const std::string name = m_pContext->CameraName(camera);
  if (mode == kDisplayDetailSearch && Pane(0).Camera() == camera) {
    if (m_pDetail) {
      m_pDetail->ShowDetailFrame(camera, status, name, s.seconds, milliseconds, width, height, s.bits);
      m_pDetail->AddThumbnail(camera, status, name, s.seconds, milliseconds, width, height, s.bits);
    }
    m_bNewDetailPicture = true;
    return true;
  }
  const int layout = m_pShown->Layout();
  if (LayoutHasMainView(layout) && m_pShown->MainViewCamera() == camera) {
    // ResetView leaves the panes in mode 3, so the time stamp is turned on with each search
    // picture.
    m_pMain->SetOverlayMode(1);
    m_pMain->ShowFrame(camera, status, name, s.seconds, milliseconds, width, height, s.bits);
  }
  const int n = LayoutPaneCount(layout);
  for (int i = 0; i < n; ++i) {
    // Compares the recorded camera, not the pane's own, so a pane emptied by ResetPanes still gets
    // its picture.
    if (m_pShown->PaneCamera(i) != camera) continue;
    Pane(i).SetOverlayMode(1);
    Pane(i).ShowFrame(camera, status, name, s.seconds, milliseconds, width, height, s.bits);
  }
  return true;
}
