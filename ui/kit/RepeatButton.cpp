#include "ui/kit/RepeatButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/Paths.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/SkinFile.h"

std::string ResourceBitmapPath(UINT resourceId) {
  return plat::JoinPath(plat::ProgramFolder(), "rsc/res/" + std::to_string(resourceId) + ".bmp");
}

QImage LoadResourceBitmap(UINT resourceId) {
  QImage img;
  ReadSkinBitmapFile(ResourceBitmapPath(resourceId), 0, &img);
  return img;
}

CRepeatButton::CRepeatButton(QWidget* parent)
    : plat::CWnd(parent),
      logic_(this, 40, false),
      m_bEnabled(logic_.enabled),
      m_bPressed(logic_.pressed),
      m_bAutoRepeat(logic_.autoRepeat) {
  setCursor(Qt::PointingHandCursor);
}

CRepeatButton::~CRepeatButton() { logic_.Cancel(); }

BOOL CRepeatButton::Create(const std::string&, bool visible, const SkinRect& rect, QWidget* parent, UINT id) {
  m_nID = id;
  kit::PlaceChild(this, parent, rect, visible);
  return TRUE;
}

BOOL CRepeatButton::LoadBitmap(UINT resourceId) {
  QImage img = LoadResourceBitmap(resourceId);
  if (img.isNull()) return FALSE;
  SetStrip(img);
  return TRUE;
}

void CRepeatButton::SetStrip(const QImage& strip) {
  m_strip = strip;
  m_bHasBitmap = strip.isNull() ? 0 : 1;
  update();
}

QImage CRepeatButton::CurrentFace() const {
  QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  img.fill(Qt::black);
  if (m_bHasBitmap) {
    QPainter p(&img);
    const int frame = held_ ? 1 : logic_.Frame();
    p.drawImage(0, 0, m_strip, frame * width(), 0, width(), height());
  }
  return img;
}

void CRepeatButton::paintEvent(QPaintEvent*) {
  if (!m_bHasBitmap) return;
  QPainter p(this);
  p.drawImage(0, 0, CurrentFace());
}

void CRepeatButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (!logic_.Press()) return;
  held_ = logic_.enabled && !logic_.pressed;
  repaint();
}

void CRepeatButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CRepeatButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const bool click = logic_.Release(rect().contains(e->position().toPoint()));
  held_ = false;
  repaint();
  Notify(click ? 1 : 0);
}

void CRepeatButton::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange) {
    logic_.enabled = isEnabled() ? 1 : 0;
    if (!logic_.enabled) {
      logic_.Cancel();
      held_ = false;
    }
    update();
  }
  plat::CWnd::changeEvent(e);
}

void CRepeatButton::hideEvent(QHideEvent* e) {
  logic_.Cancel();
  held_ = false;
  plat::CWnd::hideEvent(e);
}

void CRepeatButton::OnTimer(uintptr_t id) {
  const int clicks = logic_.OnTimer(static_cast<UINT>(id));
  if (clicks) repaint();
  Notify(clicks);
}

void CRepeatButton::Notify(int clicks) {
  QPointer<CRepeatButton> self(this);
  for (int i = 0; i < clicks && self; ++i) {
    if (plat::HWND parent = kit::HwndOf(parentWidget()))
      plat::SendMessage(parent, plat::WM_COMMAND, kit::MakeWParam(m_nID, kit::BN_CLICKED),
                        static_cast<LPARAM>(Hwnd()));
    if (self) emit clicked(m_nID);
  }
}
