/*
 * Drives windows through their handles and checks when messages, calls, timers and message boxes
 * are delivered. Work posted to a window waits in the queue of the GUI thread until WaitFor or
 * processEvents runs the event loop, while a send or call made on the window's own thread runs at
 * once. Workers are joined before the loop runs, which makes "nothing yet" a firm check and keeps
 * the recorded data on one thread at a time. Windows are also destroyed with work still pending,
 * to show that it is dropped.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/wnd/MessageBox.h"
#include "platform/wnd/Wnd.h"
#include "support/TestUtil.h"

using namespace plat;

namespace {

// Keeps every message in arrival order and counts ticks per timer id. Ids must stay below 8, the
// size of ticks.
class Recorder : public CWnd {
 public:
  LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
    got.push_back({msg, w, l});
    // The answer depends on both values, so a sender can tell that it came from this call: message
    // 10 with 5 gives 15.
    return static_cast<LRESULT>(msg + w);
  }
  void OnTimer(uintptr_t id) override { ++ticks[id]; }
  struct Msg {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Msg> got;
  int ticks[8] = {};
};

TEST(WindowMessage, PostedFromWorkerThreadsArriveOnGuiThreadInOrder) {
  Recorder wnd;
  HWND h = wnd.Hwnd();
  ASSERT_NE(h, 0u);
  std::thread worker([h] {
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(PostMessage(h, 0x785, static_cast<WPARAM>(i), -i));
  });
  worker.join();
  EXPECT_TRUE(wnd.got.empty()) << "nothing is delivered before the event loop runs";
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd.got.size() == 100; }));
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(wnd.got[i].msg, 0x785u);
    EXPECT_EQ(wnd.got[i].w, static_cast<WPARAM>(i));
    EXPECT_EQ(wnd.got[i].l, -i);
  }
}

// Calls handed over from a worker keep their order with the messages posted
// in between; on the window's own thread a call runs at once.
TEST(WindowMessage, CallsTravelInOrderWithMessages) {
  Recorder wnd;
  std::vector<int> order;
  wnd.RunOnWindowThread([&] { order.push_back(-1); });
  EXPECT_EQ(order, std::vector<int>{-1}) << "on the window's thread the call runs at once";
  order.clear();
  HWND h = wnd.Hwnd();
  std::thread worker([&wnd, &order, h] {
    for (int i = 0; i < 50; ++i) {
      // i is captured by value because the call runs after the worker's loop has ended.
      wnd.RunOnWindowThread([&order, i] { order.push_back(i); });
      EXPECT_TRUE(PostMessage(h, 0x700, static_cast<WPARAM>(i)));
    }
  });
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the event loop";
  // Each call is queued ahead of its message, so once the 50th message is in, all 50 calls must
  // have run.
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd.got.size() == 50; }));
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(WindowMessage, CallToAWindowThatWentIsDropped) {
  auto wnd = std::make_unique<Recorder>();
  HWND h = wnd->Hwnd();
  bool ran = false;
  EXPECT_TRUE(PostCall(h, [&] { ran = true; }));  // pending when the window goes
  wnd.reset();
  EXPECT_FALSE(PostCall(h, [&] { ran = true; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST(WindowMessage, PostToDestroyedWindowIsDroppedSafely) {
  auto wnd = std::make_unique<Recorder>();
  HWND h = wnd->Hwnd();
  EXPECT_TRUE(PostMessage(h, 1));  // pending when the window goes
  wnd.reset();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, 2));
  QCoreApplication::processEvents();  // the pending one must not reach freed memory
  // A new window may land at the old one's address, so a fresh handle keeps late messages for the
  // old window from reaching it.
  Recorder other;
  EXPECT_NE(other.Hwnd(), h) << "handles are not reused";
}

TEST(WindowMessage, SendOnOwnThreadCallsAtOnce) {
  Recorder wnd;
  EXPECT_EQ(SendMessage(wnd.Hwnd(), 10, 5), 15);
  ASSERT_EQ(wnd.got.size(), 1u);
  EXPECT_EQ(SendMessage(0, 10, 5), 0);
}

TEST(WindowMessage, TimersById) {
  Recorder wnd;
  wnd.SetTimer(1, 5);
  wnd.SetTimer(2, 5);
  EXPECT_TRUE(wnd.IsTimerRunning(1));
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd.ticks[1] >= 3 && wnd.ticks[2] >= 3; }));
  EXPECT_TRUE(wnd.KillTimer(2));
  EXPECT_FALSE(wnd.KillTimer(2));
  int before = wnd.ticks[2];
  wnd.SetTimer(1, 5);  // setting a running id restarts it, still one timer
  // Ticks of timer 1 serve as the clock here: they give timer 2 time to fire again if it were
  // still alive.
  testutil::WaitFor([&] { return wnd.ticks[1] >= 10; });
  EXPECT_EQ(wnd.ticks[2], before);
}

TEST(MessageBoxes, HandlerAnswersAndWorkersNeverWait) {
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const MessageBoxRequest& r) {
    shown.push_back(r.text);
    return IDNO;
  });
  EXPECT_EQ(MessageBox(nullptr, "on gui", "", MB_YESNO), IDNO);
  int fromWorker = 0;
  // The GUI thread is blocked in join, so a worker that waited for an answer would hang. It gets
  // IDOK at once, not the handler's IDNO, and the box is shown later from the event loop.
  std::thread t([&] { fromWorker = MessageBox(nullptr, "from worker"); });
  t.join();
  EXPECT_EQ(fromWorker, IDOK);
  ASSERT_TRUE(testutil::WaitFor([&] { return shown.size() == 2; }));
  EXPECT_EQ(shown[1], "from worker");
  SetMessageBoxHandler(nullptr);
}

}  // namespace

TEST(WindowMessage, FindWindowByExactTitleOfShownTopLevelWindows) {
  Recorder shown;
  shown.setWindowTitle("DVR Client");
  shown.show();
  Recorder hidden;
  hidden.setWindowTitle("ZNShell");
  // Declared after shown so that it is destroyed first; a parent destroyed earlier would try to
  // delete this stack object.
  Recorder child;
  child.setParent(&shown);
  child.setWindowTitle("PLOX");
  child.show();

  EXPECT_EQ(FindWindow("DVR Client"), shown.Hwnd());
  EXPECT_EQ(FindWindow("DVR Client Uninstall"), 0u);
  EXPECT_EQ(FindWindow("dvr client"), 0u);
  EXPECT_EQ(FindWindow("ZNShell"), 0u);
  EXPECT_EQ(FindWindow("PLOX"), 0u);
  // A hidden window stops being found even though its title and handle remain.
  shown.hide();
  EXPECT_EQ(FindWindow("DVR Client"), 0u);
}
