/*
 * Keeps one process-wide set of factories for the main frame's windows and services, with each
 * empty entry filled so that it can be called. SetFrameParts replaces the whole set, so entries
 * from an earlier call do not carry over. CurrentFrameParts returns a reference to that same set,
 * which a later SetFrameParts changes in place.
 */
#include "ui/frame/FrameParts.h"

#include "ui/frame/DisplayStandIn.h"
#include "ui/frame/FrameStandIns.h"

namespace {

// Callers name T explicitly: deduction would see a std::function and a lambda as two different
// types and fail.
template <class T>
void Default(T& f, T fallback) {
  // An empty std::function tests false, so an entry the caller did set is kept.
  if (!f) f = std::move(fallback);
}

FrameParts WithStandIns(FrameParts p) {
  Default<decltype(p.display)>(p.display, [](IFrameServices&) { return std::make_unique<CDisplayStandIn>(); });
  Default<decltype(p.playbackBar)>(p.playbackBar,
                                   [](IFrameServices&) { return std::make_unique<CPlaybackBarStandIn>(); });
  Default<decltype(p.searchCalendar)>(p.searchCalendar,
                                      [](IFrameServices&) { return std::make_unique<CSearchCalendarStandIn>(); });
  Default<decltype(p.calendar)>(p.calendar, [](IFrameServices&) { return std::make_unique<CCalendarStandIn>(); });
  Default<decltype(p.panTilt)>(p.panTilt, [](IFrameServices& f) { return std::make_unique<CPanTiltStandIn>(f); });
  Default<decltype(p.detailPanTilt)>(p.detailPanTilt,
                                     [](IFrameServices&) { return std::make_unique<CDetailPanTiltStandIn>(); });
  Default<decltype(p.imagePanel)>(p.imagePanel, [](IFrameServices&) { return std::make_unique<CImagePanelStandIn>(); });
  Default<decltype(p.pageBar)>(p.pageBar, [](IFrameServices& f) { return std::make_unique<CPageBarStandIn>(f); });
  // The entry is callable but yields null, so its user must test the result, not the entry.
  Default<decltype(p.connectDialog)>(
      p.connectDialog, [](CMainMenuPanel&, IFrameServices&) { return std::unique_ptr<IConnectDialog>(); });
  Default<decltype(p.audio)>(p.audio, [](IFrameServices&) { return std::make_unique<CNullAudio>(); });
  Default<decltype(p.mp4)>(p.mp4, [](IFrameServices&) { return std::make_unique<CNullMp4>(); });
  Default<decltype(p.alarmSound)>(p.alarmSound, [](IFrameServices&) { return MakeAlarmSound(); });
  Default<decltype(p.mp4Buffering)>(p.mp4Buffering, [](IFrameServices&) { return std::unique_ptr<IOwnedWindow>(); });
  Default<decltype(p.remoteBackup)>(p.remoteBackup, [](IFrameServices&) { return std::unique_ptr<IOwnedWindow>(); });
  Default<decltype(p.clientConfigDialog)>(p.clientConfigDialog, [](IFrameServices&) {});
  return p;
}

FrameParts& Current() {
  static FrameParts parts = WithStandIns(FrameParts());
  return parts;
}

}  // namespace

void SetFrameParts(FrameParts parts) { Current() = WithStandIns(std::move(parts)); }

const FrameParts& CurrentFrameParts() { return Current(); }
