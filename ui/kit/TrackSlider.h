// The skinned horizontal slider: a track, a thumb and an optional fill strip
// below the track. It posts WM_TRACK_PRESSED / MOVED / RELEASED (thumb x in
// pixels as wParam) to its own window; on delivery they are passed on to the
// parent window (lParam: the slider's handle) and emitted as trackMessage().
#pragma once
#include <QImage>
#include <vector>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinTypes.h"

constexpr UINT WM_TRACK_RELEASED = 0x6BD;
constexpr UINT WM_TRACK_MOVED = 0x6BE;
constexpr UINT WM_TRACK_PRESSED = 0x6C0;

// Position rules of the slider, free of any window.
class TrackSliderModel {
 public:
  struct Notice {
    UINT msg;
    int pos;
    bool operator==(const Notice& o) const { return msg == o.msg && pos == o.pos; }
  };

  int steps = 0;
  int thumbX = 0;
  int dragX = 0;
  int lastX = 0, lastY = 0;
  int pressed = 0;
  int stepping = 1;
  int trackW = 295, trackH = 12;
  int thumbW = 10, thumbH = 12;
  int minimum = 0, maximum = 1440;
  int reported = 0;
  int dragging = 0;
  int fillH = 0;
  bool hasFill = false;
  int clientW = 295;  // the window's client width

  // The two ends in either order; equal ends change nothing.
  void SetRange(int first, int last);
  void SetPos(int n);
  int GetPos() const { return thumbX; }
  int Mapped(int x) const;
  // Moves the thumb to the step under mouse x; false when no step holds it.
  bool Snap(int mouseX);
  bool OnThumb(int x, int y) const { return x >= thumbX && x < thumbX + thumbW && y >= 0 && y < thumbH; }

  // Mouse handlers; each returns what to post. press/release report whether
  // the slider wants the mouse grabbed.
  std::vector<Notice> ButtonDown(int x, int y, bool* grab);
  std::vector<Notice> MouseMove(int x, int y, bool onlyLeftDown);
  std::vector<Notice> ButtonUp(int x, int y);
  // Thumb x as painting clamps it (the model keeps the clamp).
  int PaintThumbX();

 private:
  int ClampDrag(int v) const;
  int StepWidth() const;
  // The thumb follows a drag to x, y; true when the reported place changed.
  bool FollowDrag(int x, int y);
};

class CTrackSlider : public plat::CWnd {
  Q_OBJECT
  Q_DISABLE_COPY(CTrackSlider)
 public:
  explicit CTrackSlider(QWidget* parent = nullptr);
  ~CTrackSlider() override = default;

  BOOL Create(bool visible, const SkinRect& rect, QWidget* parent);
  void SetRange(int first, int last) { m_model.SetRange(first, last); }
  void SetPos(int n);
  int GetPos() const { return m_model.GetPos(); }
  TrackSliderModel& Model() { return m_model; }
  QImage Render();

  QImage m_track, m_thumb, m_fill;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 signals:
  void trackMessage(UINT msg, int pos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void PostAll(const std::vector<TrackSliderModel::Notice>& n);
  TrackSliderModel m_model;
};
