/*
 * Draws camera panes with a title and a status text where pictures would be, and turns clicks into
 * layout, selection and main-view changes. Mode, layout and camera assignments sit in the
 * CShownCameras object behind m_pShown; rectangles, the selection and the state saved for leaving
 * the single-camera view are kept here. SetLayout chooses the cameras and calls LayoutPanes, which
 * stores the layout, recomputes the rectangles and resets the selection; painting and hit testing
 * then read those rectangles. Requests to the main window go through the host and are skipped when
 * there is none.
 */
#include "ui/frame/DisplayStandIn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameLogic.h"

namespace {

struct Grid {
  // g is the number of cells per side; the main view covers blocks x blocks cells from (row0,
  // col0), and 0 blocks means no main view. Layout 9 has 5 x 5 = 25 cells less 3 x 3 = 9, which
  // leaves 16 panes. Entry 0 has g = 1, so ComputeRects cannot divide by zero for layout 0.
  int g, blocks, row0, col0;
};
// Grid size and main-view block (cells, first row and column) by layout.
constexpr Grid kGrid[10] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0},
                            {3, 2, 0, 0}, {4, 3, 0, 0}, {5, 4, 0, 0}, {4, 2, 0, 0}, {5, 3, 1, 1}};

std::string CameraName(int camera) {
  CDvrClientApp* app = CDvrClientApp::Get();
  if (!app || camera < 0 || camera >= 16) return std::string();
  return app->Server().Info()->Camera(camera).Name();
}

// A camera counts as present only while the link is up, so a lost session turns the titles grey
// and the state to NO VIDEO at the next repaint.
bool CameraPresent(int camera) {
  CDvrClientApp* app = CDvrClientApp::Get();
  return app && app->Link().IsUp() && camera >= 0 && camera < 16 && app->Server().Info()->Camera(camera).Present();
}

}  // namespace

CDisplayStandIn::CDisplayStandIn() {
  // What it shows goes to the application's shown cameras, which the live
  // requests follow.
  CDvrClientApp* app = CDvrClientApp::Get();
  // The destructor still calls Release through this pointer, so the application's object has to
  // outlive the window.
  m_pShown = app ? &app->Shown() : &m_OwnShown;
  m_pShown->Claim(this);
  // Pane i starts with camera i, so leaving a single-camera view that was not entered through
  // SetLayout still restores a full set.
  for (int i = 0; i < 16; ++i) m_savedPanes[static_cast<size_t>(i)] = i;
  // Qt no longer erases the background, so paintEvent has to fill the whole window itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CDisplayStandIn::~CDisplayStandIn() { m_pShown->Release(this); }

bool CDisplayStandIn::Create(QWidget* parent, IDisplayHost* host, UINT) {
  m_pHost = host;
  setParent(parent);
  const bool wide = host && TraitsOf(host->VendorCode()).remoteBackup;
  m_rcView = wide ? QRect(14, 31, 885, 663) : QRect(16, 24, 853, 640);
  setGeometry(m_rcView);
  // The rectangles are computed here directly because Qt holds back a hidden widget's resize event
  // until it is shown.
  LayoutPanes(m_pShown->Layout());
  ResetView();
  show();
  return true;
}

int CDisplayStandIn::PaneCamera(int pane) const {
  if (pane < 0 || pane >= 16) return -1;
  return m_pShown->PaneCamera(pane);
}

void CDisplayStandIn::SetDisplayMode(int mode) {
  m_pShown->SetDisplayMode(mode);
  update();
}

void CDisplayStandIn::SetSelectedCamera(int camera) {
  // An invalid camera falls back to 0, so the selection is not negative.
  m_nSelected = framelogic::CameraOrNone(camera) < 0 ? 0 : camera;
  update();
}

void CDisplayStandIn::SetMainViewCamera(int camera) {
  if (camera >= 0 && camera < 16) m_pShown->SetMainViewCamera(camera);
  update();
}

void CDisplayStandIn::SetPanTiltCamera(int camera) {
  if (camera >= 0 && camera < 16) m_nPanTilt = camera;
}

// Applies the flag set earlier through SetFullScreenFlag; it does not toggle it. The geometry
// change leads to resizeEvent, which recomputes the panes.
void CDisplayStandIn::SetFullScreen() {
  if (m_bFullScreen) {
    if (m_pHost) m_pHost->ShowFramePanels(false);
    setGeometry(0, 0, 1024, 768);
    raise();
  } else {
    setGeometry(m_rcView);
    if (m_pHost) m_pHost->ShowFramePanels(true);
  }
  update();
}

void CDisplayStandIn::ComputeRects() {
  const int layout = m_pShown->Layout();
  const int w = width(), h = height();
  const Grid& gr = kGrid[layout];
  const int n = framelogic::PaneCount(layout);
  // Each cell gives up one pixel as a grid line, and the +1 makes up for the last cell, which
  // needs none. At width 853 and g = 4, cw is 854 / 4 = 213 and a pane is 212 wide.
  const int cw = (w + 1) / gr.g, ch = (h + 1) / gr.g;
  int k = 0;
  for (int r = 0; r < gr.g; ++r) {
    for (int c = 0; c < gr.g; ++c) {
      const bool inMain =
          gr.blocks > 0 && r >= gr.row0 && r < gr.row0 + gr.blocks && c >= gr.col0 && c < gr.col0 + gr.blocks;
      // Cells under the main view use no pane number, so numbering runs on row by row around it.
      if (inMain || k >= 16) continue;
      m_rcPane[static_cast<size_t>(k++)] = QRect(c * cw, r * ch, cw - 1, ch - 1);
    }
  }
  // Panes beyond the layout's count become empty, so an old rectangle cannot be drawn or returned
  // by PaneRect.
  for (int i = n; i < 16; ++i) m_rcPane[static_cast<size_t>(i)] = QRect();
  m_rcMain =
      framelogic::HasMainView(layout) ? QRect(gr.col0 * cw, gr.row0 * ch, gr.blocks * cw, gr.blocks * ch) : QRect();
}

void CDisplayStandIn::resizeEvent(QResizeEvent*) { ComputeRects(); }

// Resets the selection to 0 and, in layouts without a main view, the main-view camera to 0.
// Callers that want other values must save them before and set them after.
void CDisplayStandIn::LayoutPanes(int layout) {
  if (!IsValidLayout(layout)) return;
  m_pShown->SetLayout(layout);
  ComputeRects();
  m_nSelected = 0;
  if (framelogic::HasMainView(layout)) {
    m_bMainView = true;
  } else {
    m_bMainView = false;
    m_pShown->SetMainViewCamera(0);
  }
  update();
}

// Going from several panes to one saves the arrangement; other changes either restore it, when a
// restore is pending, or put camera i in pane i. The camera argument matters only on the way to
// one pane. A call for the current layout is ignored, and m_bGuard blocks re-entry, for instance
// from the host call below.
void CDisplayStandIn::SetLayout(int camera, int layout) {
  if (m_bGuard || layout == m_pShown->Layout() || !IsValidLayout(layout)) return;
  m_bGuard = true;
  if (m_pShown->Layout() > 1 && layout == 1) {
    // Must be read before LayoutPanes(1), which stores the new layout and clears the main-view
    // camera.
    m_nSavedMain = m_pShown->MainViewCamera();
    m_nPrevLayout = m_pShown->Layout();
    for (int i = 0; i < 16; ++i) m_savedPanes[static_cast<size_t>(i)] = m_pShown->PaneCamera(i);
    LayoutPanes(1);
    const int c = camera < 0 ? 0 : framelogic::CameraOrNone(camera);
    m_pShown->SetPaneCamera(0, c);
    m_nSelected = c < 0 ? 0 : c;
  } else {
    if (m_bRestorePending) {
      // Restored before LayoutPanes, which keeps the main-view camera if the target layout has a
      // main view and otherwise sets it to 0.
      m_pShown->SetMainViewCamera(m_nSavedMain);
      for (int i = 0; i < 16; ++i) m_pShown->SetPaneCamera(i, m_savedPanes[static_cast<size_t>(i)]);
      m_bRestorePending = false;
    } else {
      for (int i = 0; i < 16; ++i) m_pShown->SetPaneCamera(i, i);
      m_pShown->SetMainViewCamera(0);
    }
    LayoutPanes(layout);
  }
  if (layout > 4) AssignCamera(m_pShown->MainViewCamera(), -1);
  CDvrClientApp* app = CDvrClientApp::Get();
  if (m_pShown->DisplayMode() == kDisplaySearch && app && app->Server().Traits().mp4Streams && m_pHost)
    m_pHost->RequestSearchFrameAtClock();
  m_bGuard = false;
  update();
}

// Keeps a camera in at most one pane: with camera i in pane i, giving camera 3 to pane 0 empties
// pane 3. Pane -1 means the main view, which may repeat a pane's camera and ignores an invalid
// one.
void CDisplayStandIn::AssignCamera(int camera, int pane) {
  if (pane < -1 || pane > 15) return;
  const int c = framelogic::CameraOrNone(camera);
  if (pane == -1) {
    if (c >= 0 && m_bMainView) m_pShown->SetMainViewCamera(c);
  } else {
    if (m_pShown->PaneCamera(pane) == c) return;
    if (c >= 0)
      for (int i = 0; i < 16; ++i)
        if (i != pane && m_pShown->PaneCamera(i) == c) m_pShown->SetPaneCamera(i, -1);
    m_pShown->SetPaneCamera(pane, c);
  }
  update();
}

void CDisplayStandIn::ResetPanes() {
  for (int i = 0; i < 16; ++i) m_pShown->SetPaneCamera(i, i);
  update();
}

void CDisplayStandIn::ResetView() {
  if (m_pShown->DisplayMode() == kDisplayDetailSearch) LeaveDetailSearch();
  m_pShown->SetDisplayMode(kDisplayLive);
  if (m_bRestorePending) SetLayout(-1, m_nPrevLayout);
  update();
}

void CDisplayStandIn::LeaveDetailSearch() {
  if (m_pShown->DisplayMode() == kDisplayDetailSearch) m_pShown->SetDisplayMode(kDisplaySearch);
  update();
}

void CDisplayStandIn::ShowDetailSearch(int camera) {
  // The mode is set first, so SetLayout does not see kDisplaySearch and sends no search frame
  // request.
  m_pShown->SetDisplayMode(kDisplayDetailSearch);
  SetLayout(camera, 1);
  update();
}

// Works in live and search modes alone. One pane returns to the previous layout, layouts 2 to 4
// hand the camera to the host as the selected channel, and layouts with a main view move it there.
void CDisplayStandIn::SelectPane(int pane) {
  const int mode = m_pShown->DisplayMode();
  if (mode != kDisplayLive && mode != kDisplaySearch) return;
  const int layout = m_pShown->Layout();
  if (pane >= 0 && framelogic::CameraOrNone(PaneCamera(pane)) < 0) return;
  if (pane < 0) return;  // the main view takes no selection
  if (layout == 1 && pane == 0) {
    m_bRestorePending = true;
    const int back = m_nPrevLayout;
    SetLayout(-1, back);
    // Set after SetLayout, because LayoutPanes has just put the selection back to 0.
    m_nSelected = framelogic::CameraOrNone(PaneCamera(0)) < 0 ? 0 : PaneCamera(0);
    if (m_pHost) {
      m_pHost->ShowLayoutButtons(back);
      if (mode == kDisplayLive) m_pHost->RequestLive(255);
      m_pHost->RefreshPanTilt();
      m_pHost->UpdateRotationButton();
    }
  } else if (layout <= 4) {
    CDvrClientApp* app = CDvrClientApp::Get();
    const int count = app ? app->Server().CameraCount() : 0;
    if (PaneCamera(pane) < count && m_pHost) m_pHost->SelectChannel(PaneCamera(pane));
  } else {
    AssignCamera(PaneCamera(pane), -1);
  }
  if (m_pHost) {
    m_pHost->UpdateChannelButtons(m_pShown->Layout());
    m_pHost->ResetLiveRequested(m_nSelected);
    m_pHost->RedrawPlaybackChannel();
  }
  update();
}

QRect CDisplayStandIn::PaneRect(int pane) const {
  if (pane < 0 || pane >= 16) return QRect();
  return m_rcPane[static_cast<size_t>(pane)];
}

void CDisplayStandIn::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pt = e->position().toPoint();
  const int n = framelogic::PaneCount(m_pShown->Layout());
  for (int i = 0; i < n; ++i)
    if (m_rcPane[static_cast<size_t>(i)].contains(pt)) {
      SelectPane(i);
      return;
    }
}

void CDisplayStandIn::DrawPane(QPainter& p, const QRect& r, int camera, bool selected, bool big) {
  if (r.isEmpty()) return;
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(22, 26, 33));
  g.setColorAt(1, QColor(12, 14, 18));
  p.fillRect(r, g);
  if (camera < 0) return;
  const bool present = CameraPresent(camera);
  QFont f("DejaVu Sans");
  f.setBold(true);
  f.setPixelSize(big ? 13 : 11);
  p.setFont(f);
  std::string name = CameraName(camera);
  char title[96];
  // Cameras count from 0 and titles from 1, so camera 0 reads CAM 01. A long name is cut to fit
  // the buffer.
  std::snprintf(title, sizeof title, "CAM %02d%s%s", camera + 1, name.empty() ? "" : "  ", name.c_str());
  const QRect tr = r.adjusted(8, 5, -8, 0);
  p.setPen(QColor(0, 0, 0));
  p.drawText(tr.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(title));
  p.setPen(present ? QColor(230, 234, 239) : QColor(150, 158, 170));
  p.drawText(tr, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(title));

  // A camera glyph and the state in the middle.
  const int s = std::max(10, std::min(r.width(), r.height()) / (big ? 7 : 6));
  const QPoint c = r.center();
  QPainterPath cam;
  cam.addRoundedRect(QRectF(c.x() - s, c.y() - s * 0.6, s * 1.5, s * 1.2), s * 0.2, s * 0.2);
  QPolygonF lens;
  lens << QPointF(c.x() + s * 0.55, c.y() - s * 0.15) << QPointF(c.x() + s, c.y() - s * 0.5)
       << QPointF(c.x() + s, c.y() + s * 0.5) << QPointF(c.x() + s * 0.55, c.y() + s * 0.15);
  cam.addPolygon(lens);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(cam, QColor(48, 55, 66));
  p.setRenderHint(QPainter::Antialiasing, false);
  if (r.height() > 3 * s) {
    QFont small("DejaVu Sans");
    small.setPixelSize(big ? 12 : 10);
    p.setFont(small);
    p.setPen(QColor(110, 118, 130));
    p.drawText(QRect(r.left(), c.y() + s, r.width(), s + 14), Qt::AlignHCenter | Qt::AlignTop,
               present && m_pShown->DisplayMode() == kDisplayLive ? "WAITING FOR VIDEO" : "NO VIDEO");
  }
  if (selected) {
    p.setPen(QPen(QColor(0x2F, 0x8F, 0xE8), 2));
    p.drawRect(r.adjusted(1, 1, -1, -1));
  }
}

void CDisplayStandIn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const int n = framelogic::PaneCount(m_pShown->Layout());
  const bool searchLike = IsSearchDisplay(m_pShown->DisplayMode());
  for (int i = 0; i < n; ++i) {
    const int cam = PaneCamera(i);
    DrawPane(p, m_rcPane[static_cast<size_t>(i)], cam, searchLike && cam >= 0 && cam == m_nSelected, n == 1);
  }
  // The main rectangle spans whole cells, so one pixel is trimmed to keep the grid line the panes
  // have.
  if (m_bMainView) DrawPane(p, m_rcMain.adjusted(0, 0, -1, -1), m_pShown->MainViewCamera(), false, true);
}
