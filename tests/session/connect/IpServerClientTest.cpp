// The directory-server client against the test directory server on
// 127.0.0.1: records reassembled however the stream cuts them, the list
// fetched one entry per round trip, probes answered at any time, bad records
// dropped without reading past them, the owner told when the server closes.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowMessage.h"
#include "session/IpServerClient.h"
#include "support/TestUtil.h"
#include "tools/dirsrv/DirectoryServer.h"

namespace {

using ipserver::Record;

// Heading and entries share rows, so three entries make four rows, while items holds entries
// alone: items[2] belongs to rows[3].
struct Sink : IIpServerListSink {
  std::vector<std::string> rows;
  std::vector<ipserver::Item> items;
  void AddHeading() override { rows.push_back(CIpServerClient::kHeading); }
  void AddEntry(const std::string& row, const ipserver::Item& item) override {
    rows.push_back(row);
    items.push_back(item);
  }
};

// Stands in for the window that owns the client. The client gets port.hwnd(), the port hands its
// messages to OnMessage, and the message numbers are kept in order of arrival.
struct Owner : plat::MessageTarget {
  plat::MessagePort port{this};
  std::vector<UINT> messages;
  LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override {
    messages.push_back(msg);
    return 0;
  }
};

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// An entry record whose name fills its 48 bytes with no terminator.
std::vector<uint8_t> UnterminatedEntry() {
  // Index 1 of count 2, which Describe later shows as "30/0/1/2".
  std::vector<uint8_t> rec = ipserver::BuildEntry(1, 2, "", "10.0.0.9", "");
  // The text fields follow six bytes of header: name at 6 to 53, address at 54 to 101, third at
  // 102 to 149, 150 bytes in all. Filling all 48 bytes overwrites the terminator, and the last
  // letter, at i = 47, is 'a' + 21 = 'v'.
  for (size_t i = 0; i < ipserver::kTextField; ++i) rec[6 + i] = static_cast<uint8_t>('a' + i % 26);
  // The third text is filled to the record's last byte, so a reader that looked for a terminator
  // here would run into whatever follows in the buffer.
  for (size_t i = 0; i < ipserver::kTextField; ++i) rec[102 + i] = 'T';
  return rec;
}

// Flattens a record to one string, so lists of records compare with == and a failure prints
// readable text. Empty texts still leave their slashes: a probe gives "4/0/0/0///".
std::string Describe(const Record& r) {
  return std::to_string(r.code) + "/" + std::to_string(r.status) + "/" + std::to_string(r.index) + "/" +
         std::to_string(r.count) + "/" + r.name + "/" + r.address + "/" + r.third;
}

TEST(IpServerStream, RecordsReassembledWhereverTheStreamIsCut) {
  // Short records stand before, between and after the 150-byte entries, so the cuts below fall
  // inside headers, inside texts and exactly between two records.
  const std::vector<uint8_t> bytes =
      Concat({ipserver::BuildProbe(), ipserver::BuildStatus(20, 7),
              ipserver::BuildEntry(0, 3, "Front", "127.0.0.1", "x"), UnterminatedEntry(), ipserver::BuildProbe()});
  std::vector<std::string> whole;
  {
    ipserver::Stream s;
    std::vector<Record> out;
    s.Append(bytes.data(), bytes.size(), &out);
    for (const auto& r : out) whole.push_back(Describe(r));
    // The last record ends on the last byte, so nothing may be left waiting for more input.
    EXPECT_EQ(s.Buffered(), 0u);
  }
  // The expected name is built by the same i % 26 rule as in UnterminatedEntry: all 48 characters
  // belong to it, and nothing of the address field after it may leak in.
  const std::string name48 = [] {
    std::string s;
    for (size_t i = 0; i < 48; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
  }();
  EXPECT_EQ(whole,
            (std::vector<std::string>{"4/0/0/0///", "20/7/0/0///", "30/0/0/3/Front/127.0.0.1/x",
                                      "30/0/1/2/" + name48 + "/10.0.0.9/" + std::string(48, 'T'), "4/0/0/0///"}));
  // Two reads, cut at every position.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    // A stream keeps unfinished bytes between reads, so each cut needs a new one. The cut runs
    // from 1 to size - 1, which leaves neither read empty.
    ipserver::Stream s;
    std::vector<Record> out;
    s.Append(bytes.data(), cut, &out);
    s.Append(bytes.data() + cut, bytes.size() - cut, &out);
    std::vector<std::string> got;
    for (const auto& r : out) got.push_back(Describe(r));
    // Stops at the first cut that changes the result and names it, rather than repeating the
    // failure for the cuts after it.
    ASSERT_EQ(got, whole) << "cut at " << cut;
  }
  // One byte a read.
  ipserver::Stream s;
  std::vector<Record> out;
  // The smallest reads possible: a record may come out only when its last byte is in. Just the
  // number of records is compared here.
  for (uint8_t b : bytes) s.Append(&b, 1, &out);
  EXPECT_EQ(out.size(), whole.size());
}

TEST(IpServerStream, UnknownCodeDropsWhatCannotBeDelimited) {
  ipserver::Stream s;
  std::vector<Record> out;
  // Code 99 has no known length, so the start of the probe behind it cannot be found and that
  // probe is lost with it.
  std::vector<uint8_t> bad = Concat({ipserver::BuildProbe(), {99, 1, 2, 3, 4}, ipserver::BuildProbe()});
  s.Append(bad.data(), bad.size(), &out);
  ASSERT_EQ(out.size(), 1u);  // the probe before the unknown code
  // Counts the event, not the bytes: five bytes and a whole probe went, yet the count is 1.
  EXPECT_EQ(s.Dropped(), 1);
  EXPECT_EQ(s.Buffered(), 0u);
  // The next read starts afresh.
  auto status = ipserver::BuildStatus(10, 1);
  // Append adds to the end of out, so the status record becomes out[1] behind the earlier probe.
  s.Append(status.data(), status.size(), &out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].status, 1);
  // A half record stays buffered and is never read past.
  auto entry = ipserver::BuildEntry(0, 1, "n", "a", "t");
  // One byte short of the 150 an entry takes.
  s.Append(entry.data(), 149, &out);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(s.Buffered(), 149u);
}

TEST(IpServerStream, ClientRecordsAreLaidOutByteForByte) {
  EXPECT_EQ(ipserver::BuildAskList(), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(ipserver::BuildProbeAnswer(), (std::vector<uint8_t>{40, 0}));
  // The 52 bytes are a four-byte header and a 48-byte name. The index goes low byte first, so
  // 0x0102 is sent as 02 01.
  auto ask = ipserver::BuildAskEntry(0x0102, "");
  ASSERT_EQ(ask.size(), 52u);
  EXPECT_EQ(ask[0], 3);
  EXPECT_EQ(ask[1], 0);
  EXPECT_EQ(ask[2], 0x02);
  EXPECT_EQ(ask[3], 0x01);
  for (size_t i = 4; i < 52; ++i) EXPECT_EQ(ask[i], 0) << i;
  // A name never fills its field: the terminator stays.
  auto named = ipserver::BuildAskEntry(1, std::string(60, 'n'));
  // Sixty letters are cut to 47: the last sits at byte 50 and byte 51 stays zero.
  EXPECT_EQ(named[4 + 46], 'n');
  EXPECT_EQ(named[4 + 47], 0);
}

TEST(IpServerItem, FieldsAndLimits) {
  auto item = ipserver::Item::Make("Front", "127.0.0.1", "third");
  EXPECT_EQ(item.Name(), "Front");
  EXPECT_EQ(item.Address(), "127.0.0.1");
  EXPECT_EQ(item.Third(), "third");
  // An item keeps at most 47 characters of a text, the same limit as the name in an entry request.
  auto longItem = ipserver::Item::Make(std::string(100, 'n'), std::string(100, 'a'), "");
  EXPECT_EQ(longItem.Name(), std::string(47, 'n'));
  EXPECT_EQ(longItem.Address(), std::string(47, 'a'));
}

// Runs a real server and client over the loopback address. The sink and the owner are declared
// after the client and so are destroyed before it, which is why TearDown closes the client while
// both still exist.
class IpServerClientTest : public ::testing::Test {
 protected:
  void Start(dirsrv::Options o) {
    server = std::make_unique<dirsrv::DirectoryServer>(std::move(o));
    ASSERT_TRUE(server->Start());
    // Sink and owner are set before connecting, so that no record or message can arrive without a
    // receiver.
    client.SetListSink(&sink);
    client.SetOwner(owner.port.hwnd());
    // A true result means only that the attempt has begun; the connection itself is waited for on
    // the next line.
    ASSERT_TRUE(client.Connect("127.0.0.1", server->Port()));
    ASSERT_TRUE(testutil::WaitFor([&] { return client.IsConnected(); }));
    // The server has taken the connection too: what it sends from now on reaches the client.
    ASSERT_TRUE(WaitServer([](const dirsrv::Stats& s) { return s.connects == 1; }));
  }
  void TearDown() override {
    // The client goes first, so the server's stop is not what ends the connection. The server
    // pointer is null when a test never got as far as creating it.
    client.Close();
    if (server) server->Stop();
  }
  // Asks for the statistics again at each poll, since the server's counts change while the test
  // waits.
  bool WaitServer(const std::function<bool(const dirsrv::Stats&)>& pred) {
    return testutil::WaitFor([&] { return pred(server->GetStats()); });
  }

  std::unique_ptr<dirsrv::DirectoryServer> server;
  CIpServerClient client;
  Sink sink;
  Owner owner;
};

TEST_F(IpServerClientTest, ThreeEntriesTakeExactlyTwoFollowUpRequests) {
  dirsrv::Options o;
  o.entries = {{"Front", "127.0.0.1", "f"}, {"Yard", "10.0.0.2", ""}, {"Gate", "10.0.0.3", "g"}};
  Start(o);
  // The test asks for entry 0 alone. The client asks for 1 and 2 itself as the replies come in.
  client.RequestEntry(0, "");
  ASSERT_TRUE(testutil::WaitFor([&] { return sink.rows.size() == 4; }));
  EXPECT_EQ(sink.rows,
            (std::vector<std::string>{"From IP Server", "Front [127.0.0.1]", "Yard [10.0.0.2]", "Gate [10.0.0.3]"}));
  EXPECT_EQ(sink.items[2].Third(), "g");
  // Nothing more is asked after the last entry.
  testutil::WaitFor([] { return false; }, 200);
  // Read after a wait whose condition is never true, so a surplus request would have had time to
  // show up.
  auto st = server->GetStats();
  EXPECT_EQ(st.entryRequests, (std::vector<uint16_t>{0, 1, 2}));
  // Code 3 is the entry request, as built by BuildAskEntry.
  EXPECT_EQ(st.recordsByCode[3], 3);
  EXPECT_EQ(client.EntriesReceived(), 3);
}

TEST_F(IpServerClientTest, EmptyListAddsTheHeadingOnly) {
  Start(dirsrv::Options());
  client.RequestEntry(0, "");
  // An empty list is still answered with an entry record. The client counts it and adds the
  // heading, but no row.
  ASSERT_TRUE(testutil::WaitFor([&] { return client.EntriesReceived() == 1; }));
  testutil::WaitFor([] { return false; }, 150);
  EXPECT_EQ(sink.rows, (std::vector<std::string>{"From IP Server"}));
  EXPECT_EQ(server->GetStats().entryRequests, (std::vector<uint16_t>{0}));
}

TEST_F(IpServerClientTest, ProbeIsAnsweredBeforeAnyRequest) {
  Start(dirsrv::Options());
  server->SendProbe();
  // count() is asked before at(), because at() throws for a code that has not been received yet.
  ASSERT_TRUE(
      WaitServer([](const dirsrv::Stats& s) { return s.recordsByCode.count(40) && s.recordsByCode.at(40) == 1; }));
  // Code 1 is the list request: the probe was answered without one having been sent.
  EXPECT_EQ(server->GetStats().recordsByCode.count(1), 0u);
  EXPECT_EQ(client.ProbesAnswered(), 1);
}

TEST_F(IpServerClientTest, ListRequestIsAnsweredWithItsStatus) {
  dirsrv::Options o;
  o.statusCode = 20;
  o.status = 5;
  Start(o);
  EXPECT_FALSE(client.Answered());
  client.RequestList();
  ASSERT_TRUE(testutil::WaitFor([&] { return client.Answered(); }));
  EXPECT_EQ(client.Status(), 5);
  EXPECT_EQ(server->GetStats().recordsByCode[1], 1);
}

TEST_F(IpServerClientTest, RecordsSplitAcrossWritesArriveWhole) {
  dirsrv::Options o;
  o.entries = {{"Front", "127.0.0.1", ""}, {"Yard", "10.0.0.2", ""}};
  // Seven bytes a write cut a 150-byte entry into 22 pieces, so the client has to join many reads
  // into one record.
  o.writeChunk = 7;
  o.chunkPauseMs = 5;
  Start(o);
  client.RequestEntry(0, "");
  server->SendProbe();
  // Three rows are the heading and two entries. The probe may be answered at any point among them,
  // so both conditions are awaited together.
  ASSERT_TRUE(testutil::WaitFor([&] { return sink.rows.size() == 3 && client.ProbesAnswered() == 1; }));
  EXPECT_EQ(sink.rows[2], "Yard [10.0.0.2]");
}

TEST_F(IpServerClientTest, BadRecordsAreDroppedAndTheConnectionGoesOn) {
  Start(dirsrv::Options());
  // An unterminated name is read to its field's end, no further.
  server->SendRaw(UnterminatedEntry());
  // Nobody asked for this entry, yet it is shown. Its index is 1 and no heading precedes it, so
  // rows[0] is the entry itself.
  ASSERT_TRUE(testutil::WaitFor([&] { return sink.rows.size() == 1; }));
  std::string name48;
  for (size_t i = 0; i < 48; ++i) name48.push_back(static_cast<char>('a' + i % 26));
  EXPECT_EQ(sink.rows[0], name48 + " [10.0.0.9]");
  // A code of no known length: dropped; the next record is handled.
  server->SendRaw({77, 0, 1, 2, 3});
  ASSERT_TRUE(testutil::WaitFor([&] { return client.DroppedBytesEvents() == 1; }));
  // Sent only after the drop has been counted: in the same read as the bad code, the probe would
  // be thrown away with it.
  server->SendProbe();
  ASSERT_TRUE(testutil::WaitFor([&] { return client.ProbesAnswered() == 1; }));
  EXPECT_TRUE(client.IsConnected());
}

TEST_F(IpServerClientTest, ServerClosingTellsTheOwner) {
  Start(dirsrv::Options());
  client.RequestList();
  ASSERT_TRUE(testutil::WaitFor([&] { return client.Answered(); }));
  server->CloseClients();
  ASSERT_TRUE(testutil::WaitFor([&] { return !owner.messages.empty(); }));
  // Being the first message, it also shows that connecting and the answered request sent the owner
  // nothing.
  EXPECT_EQ(owner.messages[0], WM_IPSERVER_CLOSED);
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(client.Status(), 0);
  // Requests on a closed client send nothing and do no harm.
  client.RequestList();
  client.RequestEntry(0, "");
}

TEST(IpServerClient, RefusedConnectionNeverConnects) {
  // A port that was free a moment ago.
  QTcpServer probe;
  // Port 0 lets the system choose a free port. Closing the listener then leaves a port number at
  // which nobody answers.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  quint16 port = probe.serverPort();
  probe.close();
  CIpServerClient client;
  // The refusal comes later than this call, so the result is still true.
  ASSERT_TRUE(client.Connect("127.0.0.1", port));
  testutil::WaitFor([] { return false; }, 300);
  EXPECT_FALSE(client.IsConnected());
  client.RequestList();
  // An empty address, port 0 and a port above 65535 are turned down at once, with no attempt to
  // connect.
  EXPECT_FALSE(client.Connect("", 3111));
  EXPECT_FALSE(client.Connect("127.0.0.1", 0));
  EXPECT_FALSE(client.Connect("127.0.0.1", 70000));
}

}  // namespace
