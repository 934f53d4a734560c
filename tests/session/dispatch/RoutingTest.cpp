// The session's message callback: what goes to the dispatcher, to the main
// frame and to the connect dialog, and when.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Fakes.h"
#include "platform/dp/Client.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"

using fakes::Harness;
using namespace plat::dp;

namespace {

// Plays the transport by calling the callback the application registered, and checks where each
// message ends up. Deliver passes on any message, while Receive wraps a record as a received
// packet and then pumps the frame so that posts become visible. Dialog notes the message types it
// is handed, in order. The last two tests cover clearing the dialog link during a hand-over and
// the transport used when no factory is set.
struct Dialog : ISessionMessageSink {
  std::vector<DWORD> types;
  HRESULT OnSessionMessage(void*, DWORD type, void*) override {
    types.push_back(type);
    return S_OK;
  }
};

HRESULT Deliver(Harness& h, DWORD type, void* msg) { return h.session->handler(nullptr, type, msg); }

// Takes the whole path through the callback, where Harness::Dispatch starts at DispatchPacket. The
// message only points at the bytes of rec, which stay alive for the length of the call.
HRESULT Receive(Harness& h, const std::vector<uint8_t>& rec) {
  DPNMSG_RECEIVE m;
  m.pReceiveData = rec.data();
  m.dwReceiveDataSize = static_cast<DWORD>(rec.size());
  HRESULT hr = Deliver(h, DPN_MSGID_RECEIVE, &m);
  h.frame.Pump();
  return hr;
}

}  // namespace

TEST(Routing, RecordsBeforeTheSessionIsUpGoNowhere) {
  Harness h;
  Dialog dlg;
  h.app.Links().SetConnectDialog(&dlg);
  // Harness brings the link up in its constructor, so this test has to take it down first.
  h.app.Link().SetUp(false);
  EXPECT_EQ(Receive(h, svr::Notice(3)), S_OK);
  EXPECT_EQ(h.Effects(), 0u);
  EXPECT_TRUE(dlg.types.empty());
  // Up: dispatched, and then the dialog gets it too.
  h.app.Link().SetUp(true);
  Receive(h, svr::Notice(3));
  EXPECT_EQ(h.frame.posted.size(), 2u);
  EXPECT_EQ(dlg.types, (std::vector<DWORD>{DPN_MSGID_RECEIVE}));
  // dlg is declared after h and so destroyed before it; the link is cleared while both still
  // exist.
  h.app.Links().SetConnectDialog(nullptr);
}

TEST(Routing, SessionEndsPostToTheFrameAndReachTheDialog) {
  Harness h;
  Dialog dlg;
  h.app.Links().SetConnectDialog(&dlg);
  DPNMSG_SESSION_LOST lost;
  DPNMSG_TERMINATE_SESSION term;
  Deliver(h, DPN_MSGID_SESSION_LOST, &lost);
  Deliver(h, DPN_MSGID_TERMINATE_SESSION, &term);
  h.frame.Pump();
  // Comparing the whole vector checks the order and that nothing else was posted: 0x78C for the
  // lost session, then 0x78B for the terminated one.
  EXPECT_EQ(h.frame.posted, (std::vector<std::pair<UINT, WPARAM>>{{0x78C, 0}, {0x78B, 0}}));
  EXPECT_EQ(dlg.types, (std::vector<DWORD>{DPN_MSGID_SESSION_LOST, DPN_MSGID_TERMINATE_SESSION}));
  h.app.Links().SetConnectDialog(nullptr);
}

TEST(Routing, OtherMessagesReachOnlyTheDialog) {
  Harness h;
  Dialog dlg;
  h.app.Links().SetConnectDialog(&dlg);
  DPNMSG_CONNECT_COMPLETE cc;
  DPNMSG_ENUM_HOSTS_RESPONSE er;
  DPNMSG_ASYNC_OP_COMPLETE ac;
  Deliver(h, DPN_MSGID_CONNECT_COMPLETE, &cc);
  Deliver(h, DPN_MSGID_ENUM_HOSTS_RESPONSE, &er);
  Deliver(h, DPN_MSGID_ASYNC_OP_COMPLETE, &ac);
  h.frame.Pump();
  // Checked after the pump, since a post would not be recorded earlier. The count includes sent
  // buffers, so it also shows that nothing was sent in reply.
  EXPECT_EQ(h.Effects(), 0u);
  EXPECT_EQ(dlg.types, (std::vector<DWORD>{DPN_MSGID_CONNECT_COMPLETE, DPN_MSGID_ENUM_HOSTS_RESPONSE,
                                           DPN_MSGID_ASYNC_OP_COMPLETE}));
  // Once the user asked to leave, the dialog gets nothing more.
  h.frame.exitRequested = true;
  Deliver(h, DPN_MSGID_CONNECT_COMPLETE, &cc);
  EXPECT_EQ(dlg.types.size(), 3u);
  // Without a dialog nothing breaks.
  h.frame.exitRequested = false;
  h.app.Links().SetConnectDialog(nullptr);
  EXPECT_EQ(Deliver(h, DPN_MSGID_CONNECT_COMPLETE, &cc), S_OK);
  EXPECT_EQ(dlg.types.size(), 3u);
}

// Clearing the dialog waits for a message being handed to it right now.
TEST(Routing, ClearingTheDialogWaitsForARunningHandOver) {
  Harness h;
  struct SlowDialog : ISessionMessageSink {
    // Atomic because the worker thread sets them while the test thread reads them.
    std::atomic<bool> inside{false}, done{false};
    HRESULT OnSessionMessage(void*, DWORD, void*) override {
      inside = true;
      // Holds the hand-over open. If clearing the link did not wait, done would still be false at
      // the check below.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      done = true;
      return S_OK;
    }
  } dlg;
  h.app.Links().SetConnectDialog(&dlg);
  std::thread worker([&] {
    DPNMSG_CONNECT_COMPLETE cc;
    Deliver(h, DPN_MSGID_CONNECT_COMPLETE, &cc);
  });
  while (!dlg.inside) std::this_thread::yield();
  h.app.Links().SetConnectDialog(nullptr);
  EXPECT_TRUE(dlg.done);
  // The worker uses h and dlg, so it must end before they are destroyed; destroying a thread that
  // was not joined would also end the program.
  worker.join();
}

// With no factory set the application uses the real transport.
TEST(Routing, TheRealTransportIsTheDefault) {
  CDvrClientApp::SetSessionFactory(nullptr);
  CDvrClientApp app;
  ASSERT_EQ(app.CreateSession(), S_OK);
  ASSERT_NE(app.Session(), nullptr);
  DWORD size = 0, count = 0;
  // With no buffer and a size of 0 the call can only report that more room is needed. The fake
  // Session does not override it, so the answer comes from the real transport.
  EXPECT_EQ(app.Session()->EnumServiceProviders(nullptr, nullptr, nullptr, &size, &count, 0), DPNERR_BUFFERTOOSMALL);
  app.CloseAndRecreateSession();
  EXPECT_NE(app.Session(), nullptr);
  app.ExitInstance();
}
