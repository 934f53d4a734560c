/*
 * Shows one picture in a child pane and paints the black surround, title, record status and time
 * itself. m_base is the pane's rectangle at base size and m_pane the present one; placing,
 * magnifying and dragging all end in MoveTo, which sets m_pane and the child window together.
 * ShowFrame passes the picture to the pane and keeps the values that paintEvent turns into text.
 * Create must come first, because placing and showing use the pane without a check. Drags depend
 * on the mode, tool and dragging flag held by the owner.
 */
#include "ui/video/DetailInfoBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "protocol/DvrTypes.h"
#include "ui/video/GuiThread.h"
#include "ui/video/PaneLogic.h"

namespace {
// Draws the text in black at the eight neighbouring pixels and then in colour on top, which gives
// a one-pixel outline; y is the baseline.
void OutlinedText(QPainter& p, int x, int y, const QString& s, const QColor& colour) {
  p.setPen(Qt::black);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) p.drawText(QPoint(x + dx, y + dy), s);
  p.setPen(colour);
  p.drawText(QPoint(x, y), s);
}
}  // namespace

CDetailInfoBar::CDetailInfoBar(QWidget* parent) : plat::CWnd(parent) {}
CDetailInfoBar::~CDetailInfoBar() = default;

bool CDetailInfoBar::Create(QWidget* parent, IVideoPaneOwner* owner) {
  // A second call changes nothing and returns false; the first pane stays in use.
  if (m_pPane) return false;
  if (parent) setParent(parent);
  m_pOwner = owner;
  // paintEvent fills everything outside the pane itself, so Qt can skip erasing the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events arrive only while a button is held, which is all that a drag
  // needs.
  setMouseTracking(false);
  m_pPane = new CVideoPane(this);
  m_pPane->Create(this, owner, 0, 3);
  m_pPane->SetOverlayMode(2);
  hide();
  return true;
}

void CDetailInfoBar::Reset() {
  m_pPane->Reset();
  m_pPane->SetOverlayMode(2);
}

void CDetailInfoBar::MoveTo(const detail::Rect& r) {
  m_pane = r;
  m_pPane->Place(display::PaneRect{r.left, r.top, r.Width(), r.Height()}, true);
  update();
}

void CDetailInfoBar::Place(const detail::Rect& rect) {
  CheckWindowThread(this, "CDetailInfoBar::Place");
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  m_base = detail::BaseRect(rect.Width(), rect.Height());
  MoveTo(m_base);
}

void CDetailInfoBar::ShowFrame(int camera, BYTE status, const std::string& title, int64_t seconds, int milliseconds,
                               int width, int height, const BYTE* bits) {
  CheckWindowThread(this, "CDetailInfoBar::ShowFrame");
  // A picture of another camera is dropped, so one that arrives late after a change of camera
  // cannot replace the new camera's.
  if (camera != m_nCamera) return;
  m_bClearBackground = false;  // the whole view is repainted below
  m_pPane->ShowFrame(camera, status, title, seconds, milliseconds, width, height, bits);
  m_nStatus = status;
  m_strTitle = title;
  // Only the low 32 bits are kept here, while the pane was given the full value.
  m_nTime = seconds & 0xFFFFFFFFll;
  m_nMilliseconds = milliseconds;
  update();
}

void CDetailInfoBar::Redraw(bool resetPlacement) {
  if (resetPlacement) MoveTo(m_base);
  int w = 0, h = 0;
  const BYTE* bits = m_pPane->Picture(&w, &h);
  // The pane copies what it is given into its own store: hand it a copy.
  const std::vector<BYTE> copy(bits, bits + static_cast<size_t>(w) * h * 3);
  m_pPane->ShowFrame(m_nCamera, m_nStatus, m_strTitle, m_nTime, m_nMilliseconds, w, h, copy.data());
  update();
}

// The size is worked out from m_base, so repeated calls at one magnification do not add up; m_pane
// supplies the centre.
void CDetailInfoBar::Magnify() { MoveTo(detail::Magnify(m_pane, m_base, m_pPane->Magnification())); }

void CDetailInfoBar::MovePane(int dx, int dy) { MoveTo(detail::MovePane(m_pane, dx, dy, width(), height())); }

void CDetailInfoBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int W = width(), H = height();
  // Black around the pane.
  const QRect pane(m_pane.left, m_pane.top, m_pane.Width(), m_pane.Height());
  for (const QRect& r : QRegion(rect()).subtracted(QRegion(pane))) p.fillRect(r, Qt::black);

  QFont f = font();
  p.setFont(f);
  QFontMetrics fm(f);
  if (!m_strTitle.empty())
    OutlinedText(p, 2, 2 + fm.ascent(), QString::fromStdString(m_strTitle), QColor(250, 250, 250));
  uint32_t rgb = 0;
  // The colour comes back as 0xRRGGBB and is taken apart below; an empty text draws nothing.
  const std::string status = pane::RecordStatusText(m_nStatus, &rgb);
  if (!status.empty()) {
    const QString s = QString::fromStdString(status);
    OutlinedText(p, W - 3 - fm.horizontalAdvance(s), 1 + fm.ascent(), s,
                 QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  }
  // Zero seconds together with zero milliseconds count as no time, and no stamp is drawn.
  if (m_nTime != 0 || m_nMilliseconds != 0) {
    QFont bold("DejaVu Sans");
    bold.setPixelSize(13);
    bold.setBold(true);
    p.setFont(bold);
    const QFontMetrics bm(bold);
    const QString s = QString::fromStdString(pane::TimeStampText(m_nTime, m_nMilliseconds));
    OutlinedText(p, W - 3 - bm.horizontalAdvance(s), H - 20 + bm.ascent(), s, QColor(255, 255, 0));
  }
}

void CDetailInfoBar::mouseMoveEvent(QMouseEvent* e) {
  if (!m_pOwner || m_pOwner->DisplayMode() != kDisplayDetailSearch || !m_pOwner->DetailDragging() ||
      m_pOwner->DetailTool() != 3)
    return;
  const QPoint pt = e->position().toPoint();
  setCursor(Qt::SizeAllCursor);
  int dx = 0, dy = 0;
  // The first move of a drag has no earlier point: it gives an offset of 0 and just records the
  // position. Going on from (40, 30) to (46, 28) then gives 6 and -2.
  if (m_bHasLast) dx = pt.x() - m_last.x(), dy = pt.y() - m_last.y();
  m_last = pt;
  m_bHasLast = true;
  MovePane(dx, dy);
}

void CDetailInfoBar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_pOwner || m_pOwner->DisplayMode() != kDisplayDetailSearch) return;
  if (!m_pOwner->DetailDragging()) return;
  unsetCursor();
  // The dragging flag is still set during this call and is cleared afterwards;
  // CDetailSearchViews::EndDetailDrag does nothing once it is off.
  m_pOwner->EndDetailDrag(0);
  // Forgotten so that the next drag does not start with a jump from this one's last point.
  m_bHasLast = false;
  m_pOwner->SetDetailDragging(false);
}
