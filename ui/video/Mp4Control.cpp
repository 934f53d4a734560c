/*
 * Connects the MPEG-4 live and search managers with the rest of the client. Groups of pictures
 * come in through the two link interfaces and are handed to the matching manager; what the
 * managers ask for goes back out through the application object as requests and packets. Work on
 * windows, such as timers, the buffering dialog and repaints, is sent to the GUI thread by way of
 * a hidden window. The constructor hooks the control into the links and the host, Create supplies
 * the frame, and the destructor undoes the hooks in a fixed order.
 */
#include "ui/video/Mp4Control.h"

#include <ctime>

#include "platform/DebugLog.h"
#include "platform/SystemTime.h"
#include "protocol/CommandRecords.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "video/mp4/Mp4Streams.h"
#include "ui/video/DlgMp4Buffering.h"

// A hidden window that owns the live manager's timers and runs the host's
// window work on the GUI thread.
class CMp4Control::TimerWnd : public plat::CWnd {
 public:
  explicit TimerWnd(CMp4Streams& streams) : m_streams(streams) { hide(); }
  // The id is the one the live manager gave to SetTimer, handed back unchanged.
  void OnTimer(uintptr_t id) override { m_streams.Live().OnTimer(static_cast<int>(id)); }

 private:
  CMp4Streams& m_streams;
};

namespace {
// The buffering dialog as the frame owns it.
class BufferingWindow : public IOwnedWindow {
 public:
  explicit BufferingWindow(std::unique_ptr<CDlgMp4Buffering> dlg) : m_dlg(std::move(dlg)) {}
  QWidget* Widget() override { return m_dlg.get(); }

 private:
  std::unique_ptr<CDlgMp4Buffering> m_dlg;
};
}  // namespace

namespace {
// The control now in use. The sound callbacks hold no pointer of their own and look here on each
// call.
std::atomic<CMp4Control*> g_current{nullptr};
}  // namespace

// The order of the members matters: m_streams refers into the object m_pStreams owns, and the
// timer window takes m_streams.
CMp4Control::CMp4Control(CDvrClientApp& app, IVideoOutput* output)
    : m_app(app),
      m_pOutput(output),
      m_pStreams(std::make_unique<CMp4Streams>(app.Streams().Decoder().PlayClock())),
      m_streams(*m_pStreams),
      m_pTimers(std::make_unique<TimerWnd>(m_streams)) {
  // Hooked up in the body, when the streams and timers exist, because calls may come in from here
  // on.
  m_streams.Host().SetTarget(this);
  m_app.Links().SetMp4LiveLink(this);
  m_app.Links().SetMp4SearchLink(this);
  g_current = this;
}

CMp4Control::~CMp4Control() {
  CMp4Control* self = this;
  // Clears the pointer only if it still names this control, so a newer one that took its place
  // stays registered.
  g_current.compare_exchange_strong(self, nullptr);
  // The links go first so that no further groups are delivered while the managers stop. The host
  // keeps its target until both have stopped, since they may still call it, for instance to end a
  // timer.
  m_app.Links().SetMp4LiveLink(nullptr);
  m_app.Links().SetMp4SearchLink(nullptr);
  m_streams.Live().EndLiveStreaming();
  m_streams.Search().StopMp4Channels(0xFFFFFFFFu);
  m_streams.Host().SetTarget(nullptr);
  m_streams.Audio().Close();
}

CMp4Control* CMp4Control::Current() { return g_current.load(); }

void CMp4Control::Create(IFrameServices& frame) {
  // Before this is set, methods that need the frame use a substitute: PaneCamera gives -1 and
  // Layout asks the application.
  m_pFrame = &frame;
  // The sound of the streams, when the frame found a sound device (opened
  // already where the frame's sound part opens it).
  if (!m_streams.Audio().IsOpen() && !m_streams.Audio().Init(frame.Audio().Ready()))
    DVR_LOG("MPEG-4 streams play without sound");
}

bool CMp4Control::InitSound() { return m_streams.Audio().Init(true) != 0; }

void CMp4Control::CloseSound() { m_streams.Audio().Close(); }

// ---- IMp4LiveLink, IMp4SearchLink -------------------------------------------------

int CMp4Control::OnGOPHeader(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) {
  return m_streams.Live().OnGOPHeader(channel, frameCount, daylight, descriptors);
}

int CMp4Control::OnGOPData(uint16_t channel, uint32_t size, const uint8_t* data) {
  return m_streams.Live().OnGOPData(channel, size, data);
}

int CMp4Control::OnGOPEnd(uint16_t channel) { return m_streams.Live().OnGOPEnd(channel); }

void CMp4Control::OnGopFirst(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) {
  m_streams.Search().OnGopFirst(channel, frameCount, daylight, descriptors);
}

void CMp4Control::OnGopNext(uint16_t channel, uint32_t size, const uint8_t* data) {
  m_streams.Search().OnGopNext(channel, size, data);
}

void CMp4Control::OnBuffering(uint16_t channel) { m_streams.Search().OnBuffering(channel); }

// The one way to the GUI thread for the methods below. They capture values, not references to
// their arguments, so the function does not depend on the caller's stack.
void CMp4Control::OnWindowThread(std::function<void()> fn) { m_pTimers->RunOnWindowThread(std::move(fn)); }

// ---- IMp4Control ------------------------------------------------------------------

void CMp4Control::EndLiveStreaming() { m_streams.Live().EndLiveStreaming(); }

void CMp4Control::CheckCameraVisible() { m_streams.Live().CheckCameraVisible(); }

bool CMp4Control::Buffering() const { return m_streams.Live().Waiting() || m_bSearchBuffering; }

void CMp4Control::StopChannels(uint32_t mask) { m_streams.Search().StopMp4Channels(mask); }

// Run ahead of the search commands that start, turn or step playback, so that speed and direction
// match the bar. The bar counts modes from 0 while the speed starts at 1: mode 2 gives speed 3.
// With no bar the last values stay.
void CMp4Control::TakeBarState() {
  IPlaybackBar* bar = m_pFrame ? m_pFrame->PlaybackBarInUse() : nullptr;
  if (!bar) return;
  m_nSpeed = 1 + bar->Mp4PlayMode();
  m_nDirection = bar->PlayDirection();
}

void CMp4Control::StartSearch(uint32_t mask, uint8_t playMode, int year, int month, int day, int hour, int minute) {
  TakeBarState();
  m_streams.Search().StartMp4Search(mask, playMode, year, month, day, hour, minute);
}

void CMp4Control::StopAll() {
  m_streams.Search().StopAllMp4Channels();
  // Without this Buffering() would stay true after a search stopped while it was still filling.
  m_bSearchBuffering = false;
}

void CMp4Control::PlayForward(uint32_t mask) {
  TakeBarState();
  m_streams.Search().PlayMp4Forward(mask);
}

void CMp4Control::PlayBackward(uint32_t mask) {
  TakeBarState();
  m_streams.Search().PlayMp4Backward(mask);
}

void CMp4Control::SetDirection(uint32_t mask, int direction) {
  TakeBarState();
  m_streams.Search().SetMp4PlayDirection(mask, direction);
}

void CMp4Control::StepForward(uint32_t mask) {
  TakeBarState();
  m_streams.Search().StepMp4Forward(mask);
}

void CMp4Control::StepBackward(uint32_t mask) {
  TakeBarState();
  m_streams.Search().StepMp4Backward(mask);
}

int CMp4Control::NextFrame(int camera, int pullMode) {
  // Players exist for cameras 0 to 15; another index gets 3 back before the bar or a player is
  // touched.
  if (camera < 0 || camera >= 16) return 3;
  TakeBarState();
  return m_streams.Search().Player(camera).NextFrame(pullMode);
}

bool CMp4Control::StartAudio() { return m_streams.Audio().Start() != 0; }

void CMp4Control::ResumeAudio() { m_streams.Audio().Resume(); }

void CMp4Control::StopAudio() { m_streams.Audio().Stop(); }

void CMp4Control::ResetAudio() { m_streams.Audio().Reset(); }

// ---- IMp4Host ---------------------------------------------------------------------

int CMp4Control::LiveChannel() const { return m_app.Streams().Mp4LiveChannel(); }

void CMp4Control::SetLiveChannel(int channel) { m_app.Streams().SetMp4LiveChannel(channel); }

void CMp4Control::RequestMp4Live(int channel) {
  // Checked before the cast to eight bits, which would turn 256 into camera 0 and -1 into 255.
  if (channel >= 0 && channel < 16) m_app.RequestMp4Live(static_cast<uint8_t>(channel));
}

void CMp4Control::SelectMp4LiveChannel(int channel) { m_app.SelectMp4LiveChannel(channel); }

void CMp4Control::RequestMp4Gop(uint8_t direction, uint16_t channel, uint8_t speed, uint8_t flag) {
  m_app.RequestMp4Gop(0, kThisServer, m_app.Search().Id(), direction, channel, speed, flag);
}

void CMp4Control::SendMp4SearchStart(uint16_t channel, uint8_t flag, int year, int month, int day, int hour,
                                     int minute) {
  m_app.SendPacket(cmd::Mp4SearchStart(ServerWord(0, kThisServer), m_app.Search().Id(), channel, flag,
                                       static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                       static_cast<uint16_t>(day), static_cast<uint16_t>(hour),
                                       static_cast<uint16_t>(minute)));
}

void CMp4Control::SetTimer(int id, int ms) {
  // A window's timer has to be started and stopped on the window's own thread, whichever thread
  // asks.
  OnWindowThread([this, id, ms] { m_pTimers->SetTimer(static_cast<uintptr_t>(id), static_cast<UINT>(ms)); });
}

void CMp4Control::KillTimer(int id) {
  OnWindowThread([this, id] { m_pTimers->KillTimer(static_cast<uintptr_t>(id)); });
}

void CMp4Control::ShowBuffering(const char* caption, int mode, int range) {
  // Copied into a string because the caller's pointer may be gone when the function runs.
  const std::string text = caption ? caption : "";
  OnWindowThread([this, text, mode, range] {
    // The dialog is looked up when the function runs, not when it is handed over. Without one the
    // main window is still disabled, so each ShowBuffering needs a HideBuffering to enable it
    // again.
    if (m_pDialog)
      m_pDialog->Start(text, mode, range);
    else if (m_pFrame)
      m_pFrame->MainWindow()->setEnabled(false);
  });
}

void CMp4Control::StepBuffering() {
  OnWindowThread([this] {
    if (m_pDialog) m_pDialog->StepIt();
  });
}

void CMp4Control::HideBuffering() {
  OnWindowThread([this] {
    if (m_pDialog)
      m_pDialog->Finish();
    else if (m_pFrame)
      m_pFrame->MainWindow()->setEnabled(true);
  });
}

void CMp4Control::InvalidateBufferingText() {
  OnWindowThread([this] {
    // Repaints just the strip at the top left, not the whole window.
    if (m_pFrame) m_pFrame->MainWindow()->update(QRect(0, 0, 380, 24));
  });
}

int CMp4Control::ServerType() const { return m_app.Server().Type(); }

int CMp4Control::Layout() const {
  // The display window can be missing, and then the application's own layout value is used.
  IDisplayWnd* d = m_pFrame ? m_pFrame->Display() : nullptr;
  return d ? d->Layout() : m_app.Layout();
}

int CMp4Control::PaneCamera(int pane) const {
  IDisplayWnd* d = m_pFrame ? m_pFrame->Display() : nullptr;
  return d ? d->PaneCamera(pane) : -1;
}

int CMp4Control::MainViewCamera() const {
  IDisplayWnd* d = m_pFrame ? m_pFrame->Display() : nullptr;
  return d ? d->MainViewCamera() : -1;
}

IVideoOutput* CMp4Control::Output() { return m_pOutput; }

// The same clock the constructor passed to the streams, so the decoder and the MPEG-4 players
// share one time base.
std::atomic<int64_t>& CMp4Control::PlayTimeBase() { return m_app.Streams().Decoder().PlayClock(); }

void CMp4Control::UpdatePlayTime() {
  OnWindowThread([this] { m_app.Streams().Decoder().UpdatePlayTime(); });
}

void CMp4Control::LocalTimeZone(int* minutes, int* daylight) const {
  // Worked out for the present moment on each call, as daylight saving can begin or end while the
  // program runs.
  plat::StandardTimeZone(std::time(nullptr), minutes, daylight);
}

void CMp4Control::CountFrame(uint32_t bytes) {
  IFrameLink* frame = m_pFrame ? m_app.Links().Frame() : nullptr;
  // Counts one frame and its size in kilobits, rounded to the nearest: 1500 bytes give 12, 100
  // bytes give 1 and 60 bytes give 0. Nothing is counted outside debug mode.
  if (frame && m_app.DebugMode()) frame->AddFrameCounters(1, static_cast<uint32_t>(bytes * 8 * 0.001 + 0.5));
}

// The callbacks capture nothing and may outlive the control: with none in use, init reports false
// and close does nothing.
Mp4Sound Mp4ControlSound() {
  Mp4Sound sound;
  sound.init = [] {
    CMp4Control* c = CMp4Control::Current();
    return c && c->InitSound();
  };
  sound.close = [] {
    if (CMp4Control* c = CMp4Control::Current()) c->CloseSound();
  };
  return sound;
}

void PlugMp4(FrameParts& parts, IVideoOutput* output) {
  // Both are made while the application object creates its main window,
  // the control first.
  parts.mp4 = [output](IFrameServices&) { return std::make_unique<CMp4Control>(*CDvrClientApp::Get(), output); };
  parts.mp4Buffering = [](IFrameServices& frame) -> std::unique_ptr<IOwnedWindow> {
    // The frame may run another implementation of the interface; the buffering dialog needs this
    // one's streams, so null is returned then.
    auto* control = dynamic_cast<CMp4Control*>(&frame.Mp4());
    if (!control) return nullptr;
    auto dlg = std::make_unique<CDlgMp4Buffering>(frame, control->Streams());
    dlg->hide();
    // The control gets a bare pointer while the wrapper returned to the frame owns the dialog, so
    // the frame decides how long that pointer is valid. The dialog stays hidden until Start.
    control->SetDialog(dlg.get());
    return std::make_unique<BufferingWindow>(std::move(dlg));
  };
}
