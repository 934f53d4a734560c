/*
 * Fills a grid of panes with successive pictures of one camera and keeps each pane's frame colour
 * in step with the ring that picks the slots. AddFrame asks the ring for a slot, shows the picture
 * there and unmarks the pane the ring names. SetCamera restarts the ring and resets the panes.
 * Create must come first, because the other methods dereference the panes it makes.
 */
#include "ui/video/ThumbnailView.h"

#include <QPainter>
#include <vector>

#include "ui/video/GuiThread.h"

CThumbnailView::CThumbnailView(QWidget* parent) : plat::CWnd(parent) {}
CThumbnailView::~CThumbnailView() = default;

bool CThumbnailView::Create(QWidget* parent, IVideoPaneOwner* owner) {
  // A second call is refused, as it would replace the panes already in the grid.
  if (m_pPanes[0]) return false;
  if (parent) setParent(parent);
  m_pOwner = owner;
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int i = 0; i < detail::kThumbnails; ++i) {
    m_pPanes[static_cast<size_t>(i)] = new CVideoPane(this);
    Pane(i).Create(this, owner, i, 1);
  }
  hide();
  return true;
}

void CThumbnailView::SetCamera(int camera) {
  CheckWindowThread(this, "CThumbnailView::SetCamera");
  m_ring.SetCamera(camera);
  for (CVideoPane* p : m_pPanes) p->Reset();
}

void CThumbnailView::Layout() {
  for (int i = 0; i < detail::kThumbnails; ++i) {
    const detail::Rect r = detail::ThumbnailCell(width(), height(), i);
    Pane(i).Place(display::PaneRect{r.left, r.top, r.Width(), r.Height()}, true);
  }
}

void CThumbnailView::Arrange() {
  CheckWindowThread(this, "CThumbnailView::Arrange");
  for (CVideoPane* p : m_pPanes) {
    p->Reset();
    p->SetOverlayMode(2);
  }
  Layout();
}

void CThumbnailView::AddFrame(int camera, BYTE status, const std::string& title, int64_t seconds, int milliseconds,
                              int width, int height, const BYTE* bits, uint32_t& mask) {
  CheckWindowThread(this, "CThumbnailView::AddFrame");
  const detail::ThumbnailRing::Added a = m_ring.Add(camera, mask);
  // A negative slot means the ring did not take the picture, so no pane changes.
  if (a.written < 0) return;
  CVideoPane& p = Pane(a.written);
  p.SetSelectionState(detail::kCurrent);
  p.ShowFrame(camera, status, title, seconds, milliseconds, width, height, bits);
  if (a.unmarked >= 0) Pane(a.unmarked).SetSelectionState(detail::kUnmarked);
}

int CThumbnailView::ToggleSelect(int i, uint32_t& mask) {
  if (i < 0 || i >= detail::kThumbnails) return detail::kUnmarked;
  uint32_t changed = 0;
  const int state = m_ring.Toggle(i, mask, &changed);
  // Bit j of changed stands for thumbnail j, so a value of 5 updates panes 0 and 2 only.
  for (int j = 0; j < detail::kThumbnails; ++j)
    if ((changed >> j) & 1) Pane(j).SetSelectionState(m_ring.State(j));
  return state;
}

void CThumbnailView::Redraw(int i) {
  for (int j = 0; j < detail::kThumbnails; ++j) {
    if (i != -1 && j != i) continue;
    CVideoPane& p = Pane(j);
    int w = 0, h = 0;
    const BYTE* bits = p.Picture(&w, &h);
    // The pixels are copied first because ShowFrame writes them with memcpy into the pane's store,
    // where bits may already point, and memcpy must not overlap.
    const std::vector<BYTE> copy(bits, bits + static_cast<size_t>(w) * h * 3);
    p.ShowFrame(Camera(), p.RecordStatus(), p.Title(), p.PictureTime(), p.PictureMilliseconds(), w, h, copy.data());
  }
}

void CThumbnailView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void CThumbnailView::resizeEvent(QResizeEvent* e) {
  plat::CWnd::resizeEvent(e);
  Layout();
}
