// A window that plays a short clip (the logo and the connecting animation),
// repeating without end while playing.
#pragma once
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/AviClip.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinTypes.h"

class CSkin;

class CAnimWnd : public plat::CWnd {
  Q_OBJECT
  Q_DISABLE_COPY(CAnimWnd)
 public:
  static constexpr UINT kFrameTimer = 1;

  explicit CAnimWnd(QWidget* parent = nullptr);
  ~CAnimWnd() override;

  // Creates the window and opens the clip named by m_strPath.
  BOOL Create(bool visible, const SkinRect& rect, QWidget* parent);
  void Play();
  void Stop();

  bool IsPlaying() const { return m_bPlaying; }
  bool HasClip() const { return !m_clip.frames.empty(); }
  int CurrentFrame() const { return m_nFrame; }
  int FrameCount() const { return static_cast<int>(m_clip.frames.size()); }

  std::string m_strPath;  // the clip; set before creation
  SkinRect m_rcAnim;      // the animation size; set by the skin

  void OnTimer(uintptr_t id) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AviClip m_clip;
  bool m_bPlaying = false;
  int m_nFrame = 0;
};
