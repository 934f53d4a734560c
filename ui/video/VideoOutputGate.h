// The decoder's picture output for the whole run: forwards to the window
// attached now, and lets a window go safely while pictures may arrive.
// Detach waits until no receive thread is inside a call to the old window.
#pragma once
#include <mutex>
#include <shared_mutex>

#include "protocol/DvrTypes.h"
#include "video/codec/VideoSinks.h"

class VideoOutputGate : public IVideoOutput {
 public:
  void Attach(IVideoOutput* target) {
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_pTarget = target;
  }
  // Detaches target when it is the one attached.
  void Detach(IVideoOutput* target) {
    std::unique_lock<std::shared_mutex> lock(m_lock);
    if (m_pTarget == target) m_pTarget = nullptr;
  }

  int DisplayMode() const override {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_pTarget ? m_pTarget->DisplayMode() : kDisplayNone;
  }
  void StretchPane(int channel, const VideoPicture& picture) override {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (m_pTarget) m_pTarget->StretchPane(channel, picture);
  }
  void ShowLive(int channel, ILivePictureSource& source) override {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (m_pTarget) m_pTarget->ShowLive(channel, source);
  }
  void DrawFrame(int channel, BYTE recordStatus, int64_t seconds, int milliseconds, int timeZoneMinutes,
                 const VideoPicture& picture) override {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (m_pTarget) m_pTarget->DrawFrame(channel, recordStatus, seconds, milliseconds, timeZoneMinutes, picture);
  }
  void DrawLiveImage(int pageIndex, const VideoPicture& picture) override {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (m_pTarget) m_pTarget->DrawLiveImage(pageIndex, picture);
  }

 private:
  mutable std::shared_mutex m_lock;
  IVideoOutput* m_pTarget = nullptr;
};
