// The time-out socket against a loopback peer: data, a silent peer, a shut
// socket woken from another thread, a refused connection.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "search/backup/TimeOutSocket.h"
#include "tests/search/backup/StreamServer.h"

using backuptest::StreamServer;
using Clock = std::chrono::steady_clock;

// The 10000 bytes do not fit the 4096-byte buffer, so at least three Receive calls are needed and
// their pieces must join up in order.
TEST(TimeOutSocket, ReceivesUntilThePeerCloses) {
  StreamServer server;
  server.Serve(backuptest::Pattern(10000, 5), StreamServer::After::kClose, false);
  CTimeOutSocket s;
  ASSERT_TRUE(s.Create());
  ASSERT_TRUE(s.Connect("127.0.0.1", server.Port()));
  std::vector<uint8_t> got;
  uint8_t buf[4096];
  long n;
  while ((n = s.Receive(buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
  // A failed Receive would end the loop as well; 0 tells the peer's close from an error.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(got, backuptest::Pattern(10000, 5));
  EXPECT_FALSE(s.TimedOut());
}

TEST(TimeOutSocket, SilentPeerTimesOutAndShutDownWakes) {
  StreamServer server;
  server.Serve({1, 2}, StreamServer::After::kStall, false);
  CTimeOutSocket s;
  s.SetTimeOutMs(300);
  ASSERT_TRUE(s.Create());
  ASSERT_TRUE(s.Connect("127.0.0.1", server.Port()));
  uint8_t buf[16];
  EXPECT_EQ(s.Receive(buf, sizeof buf), 2);
  // The server stays silent after its two bytes, so this call waits out the 300 ms.
  EXPECT_EQ(s.Receive(buf, sizeof buf), -1);
  EXPECT_TRUE(s.TimedOut());

  // A long time-out, shut from another thread: the wait ends at once.
  StreamServer server2;
  server2.Serve({}, StreamServer::After::kStall, false);
  CTimeOutSocket s2;
  s2.SetTimeOutMs(60000);
  ASSERT_TRUE(s2.Create());
  ASSERT_TRUE(s2.Connect("127.0.0.1", server2.Port()));
  const auto start = Clock::now();
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    s2.ShutDown();
  });
  EXPECT_EQ(s2.Receive(buf, sizeof buf), -1);
  t.join();
  // An expired wait and a shut socket both return -1; TimedOut tells them apart.
  EXPECT_FALSE(s2.TimedOut());
  // 20 s lies far above the 200 ms sleep and far below the 60 s time-out, so a slow machine passes
  // and a missed wake fails.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(s2.Receive(buf, sizeof buf), -1);  // and every later call
}

TEST(TimeOutSocket, RefusedConnectionAndSend) {
  uint16_t closedPort;
  {
    // The constructor binds a free port and the end of the block closes it, which leaves a port
    // number with no listener behind it.
    StreamServer gone;
    closedPort = gone.Port();
  }
  CTimeOutSocket s;
  s.SetTimeOutMs(2000);
  ASSERT_TRUE(s.Create());
  EXPECT_FALSE(s.Connect("127.0.0.1", closedPort));
  EXPECT_NE(s.LastError(), 0);

  StreamServer server;
  server.Serve({}, StreamServer::After::kStall, false);
  CTimeOutSocket c;
  ASSERT_TRUE(c.Create());
  ASSERT_TRUE(c.Connect("127.0.0.1", server.Port()));
  EXPECT_EQ(c.Send("abc", 0), 0);
  EXPECT_EQ(c.Send("abc", 3), 3);
}
