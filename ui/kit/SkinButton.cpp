/*
 * Turns mouse, Enter key and timer events into clicks for the skinned push buttons and draws the
 * face that shows their state. SkinButtonBase hands the events to SkinButtonLogic through Hold,
 * LetGo and OnTimer and sends the resulting clicks out through Notify. The logic runs the window's
 * own timers, so a press that starts them has to end in Release or Cancel. The lit face comes from
 * pressed, which a toggle keeps, or from held_, which ends with the hold.
 */
#include "ui/kit/SkinButton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStringList>

#include "ui/kit/KitTheme.h"
#include "ui/kit/KitWnd.h"

// A toggle flips here, on the way down, and Release flips it back when the pointer has left the
// button. OnTimer calls this too, so a simulated press restarts the timers and sets repeatCount
// back to 0.
bool SkinButtonLogic::Press() {
  if (!enabled) return false;
  if (toggle) pressed ^= 1;
  if (autoRepeat) {
    timers_->Start(kRepeatTimer, repeatMs_);
    if (watchdog_) timers_->Start(kWatchdogTimer, repeatMs_);
    repeatCount = 0;
    armed = 1;
    watchdogCount = 0;
  }
  tracking = true;
  return true;
}

bool SkinButtonLogic::Release(bool inside) {
  if (!enabled) {
    tracking = false;
    return false;
  }
  if (!inside && toggle) pressed ^= 1;
  // A simulated release from OnTimer leaves the timers running, since the real button is still
  // down.
  if (!synthetic && autoRepeat) {
    timers_->Stop(kRepeatTimer);
    if (watchdog_) timers_->Stop(kWatchdogTimer);
    armed = 0;
  }
  // Without a press before it, as after Cancel, a release gives no click.
  const bool click = tracking && inside;
  tracking = false;
  return click;
}

int SkinButtonLogic::OnTimer(UINT id) {
  int clicks = 0;
  if (id == kRepeatTimer && autoRepeat) {
    ++repeatCount;
    // The first tick only counts; the second clicks, and Press sets the count back to 0. At 100 ms
    // a tick, a held button thus clicks about every 200 ms. The second Press leaves tracking set
    // for the real release and undoes the toggle flip of the first.
    if (repeatCount > 1 && armed) {
      synthetic = 1;
      Press();
      if (Release(true)) ++clicks;
      synthetic = 0;
      Press();
    }
    watchdogCount = 0;
  } else if (id == kWatchdogTimer && watchdog_) {
    // A repeat tick clears this count, so it passes 5 only on the sixth watchdog tick with no
    // repeat tick in between. On an enabled button Release then ends the press for real and stops
    // both timers, as synthetic is 0 here.
    if (++watchdogCount > 5 && Release(true)) ++clicks;
  }
  return clicks;
}

void SkinButtonLogic::Cancel() {
  if (armed) {
    timers_->Stop(kRepeatTimer);
    if (watchdog_) timers_->Stop(kWatchdogTimer);
  }
  armed = 0;
  tracking = false;
}

// ---- SkinButtonBase ----------------------------------------------------------

SkinButtonBase::SkinButtonBase(QWidget* parent, UINT repeatMs, bool watchdog)
    : plat::CWnd(parent), logic_(this, repeatMs, watchdog), m_bEnabled(logic_.enabled), m_bPressed(logic_.pressed) {}

SkinButtonBase::~SkinButtonBase() { logic_.Cancel(); }

void SkinButtonBase::Place(bool visible, const SkinRect& rect, QWidget* parent, UINT id) {
  m_nID = id;
  kit::PlaceChild(this, parent, rect, visible);
}

void SkinButtonBase::SetStrip(const QImage& strip) {
  m_strip = strip;
  m_bHasBitmap = strip.isNull() ? 0 : 1;
  update();
}

void SkinButtonBase::SetStrip(const SkinImage& strip) {
  m_strip = strip;
  m_bHasBitmap = strip.isNull() ? 0 : 1;
  update();
}

void SkinButtonBase::Hold() {
  if (!logic_.Press()) return;
  // Lights the face where pressed does not: on a plain button, or on a toggle that this press has
  // just switched off.
  held_ = logic_.enabled && !logic_.pressed;
  repaint();
}

void SkinButtonBase::LetGo(bool inside) {
  const bool click = logic_.Release(inside);
  held_ = false;
  repaint();
  // Last, because a receiver of the click may delete this button.
  Notify(click ? 1 : 0);
}

void SkinButtonBase::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Hold();
}

void SkinButtonBase::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void SkinButtonBase::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) LetGo(rect().contains(e->position().toPoint()));
}

void SkinButtonBase::changeEvent(QEvent* e) {
  // The skin's enabled flag is its owner's (m_bEnabled, EnableWindow): a
  // window disabled and enabled again, the button's or a parent's, ends a
  // press in progress and changes the face, never the flag. (Enabling a
  // parent again must not enable the buttons its owner keeps disabled.)
  if (e->type() == QEvent::EnabledChange) {
    if (!isEnabled()) {
      logic_.Cancel();
      held_ = false;
    }
    update();
  }
  plat::CWnd::changeEvent(e);
}

void SkinButtonBase::hideEvent(QHideEvent* e) {
  logic_.Cancel();
  held_ = false;
  plat::CWnd::hideEvent(e);
}

void SkinButtonBase::OnTimer(uintptr_t id) {
  const int clicks = logic_.OnTimer(static_cast<UINT>(id));
  if (id == SkinButtonLogic::kWatchdogTimer && !logic_.armed) held_ = false;
  if (clicks) repaint();
  Notify(clicks);
}

void SkinButtonBase::Notify(int clicks) {
  // Both the message and the signal may run code that deletes this button, so the guarded pointer
  // is tested before members are used again.
  QPointer<SkinButtonBase> self(this);
  for (int i = 0; i < clicks && self; ++i) {
    if (plat::HWND parent = kit::HwndOf(parentWidget()))
      plat::SendMessage(parent, plat::WM_COMMAND, kit::MakeWParam(m_nID, kit::BN_CLICKED), static_cast<LPARAM>(Hwnd()));
    if (self) emit clicked(m_nID);
  }
}

// ---- CSkinButton --------------------------------------------------------------

CSkinButton::CSkinButton(QWidget* parent) : SkinButtonBase(parent, 100, true) { setFocusPolicy(Qt::ClickFocus); }

BOOL CSkinButton::Create(const std::string& caption, bool visible, const SkinRect& rect, QWidget* parent, UINT id) {
  Place(visible, rect, parent, id);
  m_strCaption = caption;
  return TRUE;
}

void CSkinButton::Redraw() { repaint(); }

void CSkinButton::EnableWindow(bool enable) {
  setEnabled(enable);
  logic_.enabled = enable ? 1 : 0;
  repaint();
}

QImage CSkinButton::CurrentFace() const {
  const int w = width(), h = height();
  QImage img(qMax(1, w), qMax(1, h), QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  const int frame = FaceFrame();
  if (m_bHasBitmap) {
    // The frames lie side by side, each as wide as the button: at width 100, frame 2 starts at x
    // 200.
    p.drawImage(0, 0, m_strip.Image(), frame * w, 0, w, h);
    if (m_bCaptionOverStrip && !m_strCaption.empty()) {
      const COLORREF c = frame == 1   ? kit::theme::kButtonLitText
                         : frame == 2 ? kit::theme::kButtonDisabledText
                                      : kit::theme::kButtonText;
      const QString text = QString::fromStdString(m_strCaption);
      // A caption may have lines of its own; the longest one sets the size.
      const QStringList lines = text.split('\n');
      QString longest;
      for (const QString& l : lines)
        if (l.size() > longest.size()) longest = l;
      QFont f("DejaVu Sans");
      f.setBold(true);
      // 45% of the height is shared among the lines and kept within 7 to 13 pixels: height 27
      // gives 12 for one line, and 6, raised to 7, for two.
      int px = qBound(7, h * 45 / 100 / static_cast<int>(lines.size()), 13);
      f.setPixelSize(px);
      // Smaller until the caption fits the face.
      while (px > 7 && QFontMetrics(f).horizontalAdvance(longest) > w - 4) f.setPixelSize(--px);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.setFont(f);
      p.setPen(ColorFromRef(c));
      p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, text);
    }
  } else {
    p.setPen(Qt::black);
    p.setBrush(QColor(212, 208, 200));
    p.drawRect(0, 0, w - 1, h - 1);
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::black);
    const int top = (h - 14) / 2;
    p.drawText(QRect(0, top, w, 14), Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(m_strCaption));
  }
  return img;
}

void CSkinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, CurrentFace());
}

void CSkinButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
  SkinButtonBase::mousePressEvent(e);
}

void CSkinButton::keyPressEvent(QKeyEvent* e) {
  if (!logic_.enabled) return;
  // Auto-repeated key events are skipped, or a held Enter would press again and flip a toggle each
  // time.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) Hold();
}

void CSkinButton::keyReleaseEvent(QKeyEvent* e) {
  if (!logic_.enabled) return;
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) LetGo(true);
}
