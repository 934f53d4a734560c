// The push button of every skinned window, painted from a strip of three
// frames (normal, pressed or lit, disabled), with optional toggle and
// auto-repeat. A click sends WM_COMMAND (control id, BN_CLICKED) to the parent
// window and emits clicked().
#pragma once
#include <QImage>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinTypes.h"

// Timers as the button logic sees them, so a test can run them on a fake clock.
class IButtonTimers {
 public:
  virtual ~IButtonTimers() = default;
  virtual void Start(UINT id, UINT ms) = 0;
  virtual void Stop(UINT id) = 0;
};

// Press, release, toggle and repeat rules of the skinned buttons.
class SkinButtonLogic {
 public:
  static constexpr UINT kRepeatTimer = 52;
  static constexpr UINT kWatchdogTimer = 53;

  // Strip frame for a state: lit 1, else enabled 0, else 2.
  static int FrameFor(int enabled, int pressed) { return pressed ? 1 : (enabled ? 0 : 2); }

  // repeatMs: 100 for CSkinButton, 40 for CRepeatButton; watchdog: CSkinButton only.
  SkinButtonLogic(IButtonTimers* timers, UINT repeatMs, bool watchdog)
      : timers_(timers), repeatMs_(repeatMs), watchdog_(watchdog) {}

  // Left button down; false when the logical enable flag stops it.
  bool Press();
  // Left button up at a point inside or outside the client area; returns true
  // when a click results.
  bool Release(bool inside);
  // Timer ticks; each returns the number of clicks it caused.
  int OnTimer(UINT id);
  // Cancels a press without a click (window hidden, disabled or destroyed).
  void Cancel();

  int Frame() const { return FrameFor(enabled, pressed); }

  int enabled = 1;
  int pressed = 0;
  int toggle = 0;
  int autoRepeat = 0;
  int armed = 0;
  int repeatCount = 0;
  int watchdogCount = 0;
  int synthetic = 0;
  bool tracking = false;  // a press waits for its release

 private:
  IButtonTimers* timers_;
  UINT repeatMs_;
  bool watchdog_;
};

// What the skinned push buttons share: the logic on the window's timers, the
// strip, the mouse, hiding and disabling, and the click sent to the parent.
class SkinButtonBase : public plat::CWnd, private IButtonTimers {
  Q_OBJECT
  Q_DISABLE_COPY(SkinButtonBase)

 protected:
  SkinButtonLogic logic_;  // first: the public flags below refer into it

 public:
  ~SkinButtonBase() override;

  void SetStrip(const QImage& strip);
  // A skin's strip whose pixels are read when the button is first painted.
  void SetStrip(const SkinImage& strip);
  UINT GetDlgCtrlID() const { return m_nID; }
  SkinButtonLogic& Logic() { return logic_; }

  // Owners write these, then repaint.
  int& m_bEnabled;
  int& m_bPressed;

  void OnTimer(uintptr_t id) override;

 signals:
  void clicked(UINT id);

 protected:
  SkinButtonBase(QWidget* parent, UINT repeatMs, bool watchdog);
  // Stores the id, gives the window its parent, place and visibility.
  void Place(bool visible, const SkinRect& rect, QWidget* parent, UINT id);
  // The strip frame to show: pressed while held, else the logic's.
  // A disabled window (the button's or a parent's) shows the disabled face
  // whatever its flag says, unless lit.
  int FaceFrame() const { return held_ ? 1 : SkinButtonLogic::FrameFor(logic_.enabled && isEnabled(), logic_.pressed); }
  // Press and release by the mouse or a key.
  void Hold();
  void LetGo(bool inside);

  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void changeEvent(QEvent*) override;
  void hideEvent(QHideEvent*) override;

  SkinImage m_strip;
  int m_bHasBitmap = 0;

 private:
  void Start(UINT id, UINT ms) override { SetTimer(id, ms); }
  void Stop(UINT id) override { KillTimer(id); }
  void Notify(int clicks);

  bool held_ = false;  // pressed look while the mouse or Enter holds it
  UINT m_nID = 0;
};

class CSkinButton : public SkinButtonBase {
  Q_OBJECT
  Q_DISABLE_COPY(CSkinButton)

 public:
  explicit CSkinButton(QWidget* parent = nullptr);

  // Stores the id and caption, gives the window its parent, place and visibility.
  BOOL Create(const std::string& caption, bool visible, const SkinRect& rect, QWidget* parent, UINT id);
  void SetCaption(const std::string& text) {
    m_strCaption = text;
    update();
  }
  void GetCaption(std::string& out) const { out = m_strCaption; }
  const std::string& Caption() const { return m_strCaption; }
  // Paints the current frame at once (after an owner changed the flags).
  void Redraw();
  // Enables the window and sets the logical flag (the enable message).
  void EnableWindow(bool enable);

  // Draws the caption over the strip too (faces without words whose owner
  // names them); without a strip the caption is always drawn.
  void SetCaptionOverStrip(bool on) {
    m_bCaptionOverStrip = on;
    update();
  }
  bool HasBitmap() const { return m_bHasBitmap != 0; }
  const QImage& Strip() const { return m_strip.Image(); }
  // The picture of the current state (strip frame or the plain face).
  QImage CurrentFace() const;

  void SetToggle(int on) { logic_.toggle = on; }
  void SetAutoRepeat(int on) { logic_.autoRepeat = on; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;

 private:
  std::string m_strCaption;
  bool m_bCaptionOverStrip = false;
};
