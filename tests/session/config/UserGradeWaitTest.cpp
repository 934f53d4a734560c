/*
 * Checks the wait for the server's answer to a user grade request. Start sends the grade through a
 * callback and begins a wait that ends by an answer, by the time limit or by End. The first two
 * post WM_USER_GRADE_RESULT to a window, where ResultWnd records it while testutil::WaitFor lets
 * messages and timers run. A wait stays taken until End is called, even after its result has
 * arrived.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <vector>

#include "platform/wnd/Wnd.h"
#include "session/DvrClientApp.h"
#include "session/WaitUserGradeThread.h"
#include "support/TestUtil.h"

namespace {

// The message's two parameters: how the wait ended and which grade was requested.
struct Result {
  WPARAM wait;
  LPARAM grade;
};

class ResultWnd : public plat::CWnd {
 public:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_USER_GRADE_RESULT) results.push_back({wParam, lParam});
    return 0;
  }
  std::vector<Result> results;
};

class GradeWait : public ::testing::Test {
 protected:
  // The limit is shared by all waits, so a test that shortens it must not pass it on to the next.
  void TearDown() override { CWaitUserGradeThread::SetWaitLimitMs(kUserGradeWaitMs); }
  bool StartWait(uint32_t grade, bool modem) {
    return wait.Start(
        grade, wnd.Hwnd(), [modem] { return modem; }, [this](uint32_t g) { sent.push_back(g); });
  }
  ResultWnd wnd;
  CUserGradeWait wait;
  std::vector<uint32_t> sent;
};

}  // namespace

TEST_F(GradeWait, SilentServerTimesOutAfterFiveSeconds) {
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(StartWait(2, false));
  // The request goes out inside Start, before any message is handled.
  EXPECT_EQ(sent, std::vector<uint32_t>{2});
  ASSERT_TRUE(testutil::WaitFor([&] { return !wnd.results.empty(); }, 8000));
  qint64 ms = clock.elapsed();
  EXPECT_GE(ms, 4900);
  EXPECT_LT(ms, 6500);
  EXPECT_EQ(wnd.results[0].wait, WAIT_TIMEOUT);
  EXPECT_EQ(wnd.results[0].grade, 2);
}

TEST_F(GradeWait, AnswerEndsTheWait) {
  ASSERT_TRUE(StartWait(0xF001, false));
  EXPECT_TRUE(wait.Waiting());
  QTimer::singleShot(150, [this] { EXPECT_TRUE(wait.SignalAnswer()); });
  ASSERT_TRUE(testutil::WaitFor([&] { return !wnd.results.empty(); }, 3000));
  EXPECT_EQ(wnd.results[0].wait, WAIT_OBJECT_0);
  EXPECT_EQ(wnd.results[0].grade, 0xF001);
  wait.End();
  EXPECT_FALSE(wait.Waiting());
  EXPECT_FALSE(wait.SignalAnswer()) << "no wait: the handler confirms the grade itself";
}

TEST_F(GradeWait, OneWaitAtATime) {
  CWaitUserGradeThread::SetWaitLimitMs(100);
  ASSERT_TRUE(StartWait(1, false));
  EXPECT_FALSE(StartWait(2, false)) << "a second request is dropped";
  EXPECT_EQ(sent, std::vector<uint32_t>{1}) << "and not sent";
  ASSERT_TRUE(testutil::WaitFor([&] { return !wnd.results.empty(); }, 3000));
  EXPECT_FALSE(StartWait(2, false)) << "the wait lasts until its result is handled";
  wait.End();
  EXPECT_TRUE(StartWait(2, false));
  EXPECT_EQ(sent, (std::vector<uint32_t>{1, 2}));
}

TEST_F(GradeWait, LateAnswerByTransport) {
  // An answer later than the limit: a time-out on TCP/IP, an answer on a modem.
  CWaitUserGradeThread::SetWaitLimitMs(200);
  struct Case {
    bool modem;
    WPARAM expect;
  } cases[] = {{false, WAIT_TIMEOUT}, {true, WAIT_OBJECT_0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modem);
    wnd.results.clear();
    ASSERT_TRUE(StartWait(1, c.modem));
    // 600 ms is well past the 200 ms limit: on TCP/IP the result has long been posted, while the
    // modem wait has no limit and ends with this answer.
    QTimer::singleShot(600, [this] { wait.SignalAnswer(); });
    ASSERT_TRUE(testutil::WaitFor([&] { return !wnd.results.empty(); }, 3000));
    EXPECT_EQ(wnd.results[0].wait, c.expect);
    testutil::WaitFor([] { return false; }, 700);  // let the late answer pass
    EXPECT_EQ(wnd.results.size(), 1u);
    wait.End();
  }
}

TEST_F(GradeWait, EndingAnUnboundedWaitReturnsAtOnce) {
  // A modem wait has no time limit and nobody answers, so only End can finish it.
  ASSERT_TRUE(StartWait(1, true));
  QElapsedTimer clock;
  clock.start();
  wait.End();
  EXPECT_LT(clock.elapsed(), 1000);
  testutil::WaitFor([] { return false; }, 100);
  EXPECT_TRUE(wnd.results.empty()) << "an ended wait posts nothing";
}

TEST(GradeEvent, ManualReset) {
  CGradeEvent ev;
  EXPECT_FALSE(ev.Wait(10));
  ev.Set();
  EXPECT_TRUE(ev.Wait(0));
  EXPECT_TRUE(ev.Wait(-1)) << "stays set";
  ev.Reset();
  EXPECT_FALSE(ev.IsSet());
  ev.Cancel();
  // The event was reset and -1 means no limit, so without the cancel this call would block.
  EXPECT_FALSE(ev.Wait(-1)) << "cancelled: no wait";
}
