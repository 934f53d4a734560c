/*
 * Plays a clip by letting a timer advance a frame index and painting that frame centred on white.
 * Create loads the clip; Play and Stop have no effect until m_rcAnim has a width.
 */
#include "ui/kit/AnimWnd.h"

#include <QPainter>

#include "platform/Paths.h"
#include "ui/kit/KitWnd.h"

CAnimWnd::CAnimWnd(QWidget* parent) : plat::CWnd(parent) {}

CAnimWnd::~CAnimWnd() { KillTimer(kFrameTimer); }

BOOL CAnimWnd::Create(bool visible, const SkinRect& rect, QWidget* parent) {
  kit::PlaceChild(this, parent, rect, visible);
  // Drops the clip of an earlier Create, even when the path is now empty.
  m_clip = AviClip();
  if (!m_strPath.empty()) LoadAviClip(plat::NormalizeSeparators(m_strPath), &m_clip);
  m_nFrame = 0;
  update();
  return TRUE;
}

void CAnimWnd::Play() {
  if (m_rcAnim.Width() < 1 || m_bPlaying) return;
  m_bPlaying = true;
  m_nFrame = 0;
  // A single frame needs no timer, though IsPlaying is still true.
  if (FrameCount() > 1) SetTimer(kFrameTimer, static_cast<UINT>(m_clip.frameMs));
  update();
}

void CAnimWnd::Stop() {
  if (m_rcAnim.Width() < 1) return;
  m_bPlaying = false;
  KillTimer(kFrameTimer);
  m_nFrame = 0;
  update();
}

void CAnimWnd::OnTimer(uintptr_t id) {
  if (id != kFrameTimer || !m_bPlaying || FrameCount() == 0) return;
  // Wraps at the end: three frames run 0, 1, 2, 0.
  m_nFrame = (m_nFrame + 1) % FrameCount();
  update();
}

void CAnimWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (m_clip.frames.empty()) return;
  const QImage& f = m_clip.frames[static_cast<size_t>(m_nFrame) % m_clip.frames.size()];
  p.drawImage((width() - f.width()) / 2, (height() - f.height()) / 2, f);
}
