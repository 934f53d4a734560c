// The two pan/tilt/zoom panels as the program plugs them into the right
// panel (FrameParts::panTilt, FrameParts::detailPanTilt), and what they share:
// the decisions (PtzControl), the queue that sends their records in order
// with the gaps between them, and each other.
#pragma once
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

#include "ui/frame/FrameParts.h"
#include "video/ptz/PtzControl.h"

class IFrameServices;
class CPanTiltMenu;
class CDetailPanTiltMenu;

// Sends steps one after another, each after its gap, on the GUI thread's
// timer rather than by waiting on it. Steps still queued when the queue goes
// are dropped.
class CPtzSendQueue : public QObject {
 public:
  using Sender = std::function<void(const ptz::Step&)>;
  explicit CPtzSendQueue(Sender send);
  void Push(const ptz::Steps& steps);
  bool Idle() const { return m_queue.empty(); }

 private:
  void Run();

  Sender m_send;
  std::deque<ptz::Step> m_queue;
  QTimer m_timer;
  bool m_bGapDone = false;  // the front step's gap has passed
};

struct PtzPanelsShared {
  explicit PtzPanelsShared(IFrameServices& f);
  PtzPanelsShared(const PtzPanelsShared&) = delete;
  PtzPanelsShared& operator=(const PtzPanelsShared&) = delete;

  // Queues the steps behind those still waiting.
  void Send(const ptz::Steps& steps) { queue.Push(steps); }
  // Sends one step at once: a CMD_PTZ only for a camera (from 1) that is
  // present with a pan/tilt head while the session is up.
  void SendNow(const ptz::Step& step);
  // The camera the panels steer, from 1 (0: none).
  int CurrentCamera() const;
  // The camera's model name ("" without a session or for a missing camera)
  // and capability byte.
  std::string Model(int camera) const;
  uint8_t Capability(int camera) const;

  IFrameServices& frame;
  ptz::PtzControl control;
  CPtzSendQueue queue;
  CPanTiltMenu* panTilt = nullptr;
  CDetailPanTiltMenu* detail = nullptr;
};

// Fills the two entries with the real panels; both panels of one main frame
// share one PtzPanelsShared.
void PlugPtzPanels(FrameParts& parts);
