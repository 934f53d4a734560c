/*
 * Sends the panels' pan/tilt/zoom steps in order with their gaps, looks up the steered camera, and
 * builds both panels around one shared object. A panel hands its steps to the queue, which calls
 * back into SendNow for each one as its turn comes. SendNow checks the session again at that
 * moment, because time may have passed since the step was queued.
 */
#include "ui/ptz/PtzPanels.h"

#include <memory>

#include "session/DvrClientApp.h"
#include "ui/frame/FrameStandIns.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/ptz/DetailPanTiltMenu.h"
#include "ui/ptz/PanTiltMenu.h"

// ---- the send queue ----

CPtzSendQueue::CPtzSendQueue(Sender send) : m_send(std::move(send)) {
  m_timer.setSingleShot(true);
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
    m_bGapDone = true;
    Run();
  });
}

void CPtzSendQueue::Push(const ptz::Steps& steps) {
  // Taken before the insert: if steps are already waiting, a timer or an outer Run will get to the
  // new ones, and a second Run would restart the front step's gap.
  const bool idle = m_queue.empty();
  m_queue.insert(m_queue.end(), steps.begin(), steps.end());
  if (idle) Run();
}

void CPtzSendQueue::Run() {
  while (!m_queue.empty()) {
    // A copy, because pop_front destroys the queued step before it is sent.
    const ptz::Step step = m_queue.front();
    // With gaps 0 and 200 the first step goes out at once. The second starts the timer and
    // returns; 200 ms later the timeout sets m_bGapDone and runs the loop again, which now sends
    // it.
    if (step.gapMs > 0 && !m_bGapDone) {
      m_timer.start(step.gapMs);
      return;
    }
    m_queue.pop_front();
    // Cleared for each step, so that the next one waits for its own gap.
    m_bGapDone = false;
    m_send(step);
  }
}

// ---- what the panels share ----

PtzPanelsShared::PtzPanelsShared(IFrameServices& f) : frame(f), queue([this](const ptz::Step& s) { SendNow(s); }) {}

int PtzPanelsShared::CurrentCamera() const {
  IDisplayWnd* d = frame.Display();
  if (!d) return 0;
  const int camera = d->PanTiltCamera();
  // The display counts cameras from 0 and the panels from 1: 0 becomes 1, and a value outside the
  // range becomes 0 for none.
  return camera >= 0 && camera < ptz::kCameras ? camera + 1 : 0;
}

std::string PtzPanelsShared::Model(int camera) const {
  CDvrClientApp& app = frame.App();
  if (camera < 1 || camera > ptz::kCameras || !app.Link().IsUp()) return std::string();
  const std::shared_ptr<const CServerInfo> info = app.Server().Info();
  const CCameraInfo& cam = info->Camera(camera - 1);
  return cam.Present() ? cam.PtzModel() : std::string();
}

uint8_t PtzPanelsShared::Capability(int camera) const {
  if (camera < 1 || camera > ptz::kCameras) return 0;
  return static_cast<uint8_t>(frame.App().Server().Info()->Camera(camera - 1).PtzModelInfo());
}

void PtzPanelsShared::SendNow(const ptz::Step& step) {
  CDvrClientApp& app = frame.App();
  if (step.exit) {
    // The exit step needs a session but no pan/tilt model, unlike the commands below.
    if (app.Link().IsUp()) app.SendPtzExit(static_cast<uint8_t>(step.camera));
    return;
  }
  if (!ptz::HasPtz(Model(step.camera))) return;
  app.SendPtzCommand(static_cast<uint8_t>(step.camera), step.command, step.parameter, step.extra);
}

// ---- plugging in ----

namespace {

// The state of the frame being built; the second panel of a frame finds
// what the first one made.
struct Hub {
  IFrameServices* frame = nullptr;
  // Weak, so that the panels own the shared object. Once both are gone it goes too, and the next
  // frame gets a new one.
  std::weak_ptr<PtzPanelsShared> shared;

  std::shared_ptr<PtzPanelsShared> For(IFrameServices& f) {
    std::shared_ptr<PtzPanelsShared> s = shared.lock();
    if (!s || frame != &f) {
      s = std::make_shared<PtzPanelsShared>(f);
      shared = s;
      frame = &f;
    }
    return s;
  }
};

}  // namespace

void PlugPtzPanels(FrameParts& parts) {
  // Both factories hold the hub, which therefore lives as long as either of them.
  auto hub = std::make_shared<Hub>();
  parts.panTilt = [hub](IFrameServices& f) -> std::unique_ptr<IPanTiltMenu> {
    return std::make_unique<CPanTiltMenu>(hub->For(f));
  };
  parts.detailPanTilt = [hub](IFrameServices& f) -> std::unique_ptr<IDetailPanTiltMenu> {
    return std::make_unique<CDetailPanTiltMenu>(hub->For(f));
  };
}
