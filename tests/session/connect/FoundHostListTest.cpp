// The found-server list: row texts, one node per server, ageing by the
// latest answer, node reuse, and rows that stay harmless while their node
// ages out, is reused or freed underneath them. Also the command-line target.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/DirectPlay8.h"
#include "session/ConnectTarget.h"
#include "session/FoundHostList.h"

using namespace plat::dp;

namespace {

GUID Instance(uint32_t n) { return GUID{n, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}}; }

struct Answer {
  DPN_APPLICATION_DESC desc;
  AddressPtr sender = CreateAddress();
  AddressPtr device = CreateAddress();
  DPNMSG_ENUM_HOSTS_RESPONSE msg;

  Answer(uint32_t id, const std::string& name, const std::string& ip, DWORD cur = 1, DWORD max = 5, DWORD rtt = 2) {
    desc.guidInstance = Instance(id);
    desc.pwszSessionName = name;
    desc.dwCurrentPlayers = cur;
    desc.dwMaxPlayers = max;
    sender->SetSP(CLSID_DP8SP_TCPIP);
    sender->AddComponentString(DPNA_KEY_HOSTNAME, ip);
    sender->AddComponentDWORD(DPNA_KEY_PORT, 6073);
    msg.pApplicationDescription = &desc;
    msg.pAddressSender = sender;
    msg.pAddressDevice = device;
    msg.dwRoundTripLatencyMS = rtt;
  }
};

TEST(FoundHostText, DisplayAndRowTexts) {
  struct Case {
    std::string name;
    DWORD cur, max, rtt;
    std::string display;
  } cases[] = {
      {"Front door", 2, 5, 3, "Front door (1/4) (3ms)"},
      {"Unlimited", 3, 0, 12, "Unlimited (2) (12ms)"},
      {"Nobody", 0, 1, 0, "Nobody (-1/0) (0ms)"},
      {"", 1, 2, 1, " (0/1) (1ms)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatHostDisplayText(c.name, c.cur, c.max, c.rtt), c.display);

  EXPECT_EQ(FormatHostRowText("A (0/4) (1ms)", "127.0.0.1", false), "A (0/4) (1ms) - IP:127.0.0.1");
  EXPECT_EQ(FormatHostRowText("A (0/4) (1ms)", "127.0.0.1", true), "A (0/4) (1ms)");
}

TEST(FoundHostText, SessionNameLongerThanTheRowIsCut) {
  // 255 bytes at most, never inside a character.
  std::string longName(300, 'x');
  std::string t = FormatHostDisplayText(longName, 1, 5, 9);
  EXPECT_EQ(t.size(), 255u);
  EXPECT_EQ(t, std::string(255, 'x'));

  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "\xC3\xA9";  // 256 bytes of two-byte characters
  t = FormatHostDisplayText(wide, 1, 5, 1);
  std::string expect;
  for (int i = 0; i < 127; ++i) expect += "\xC3\xA9";
  EXPECT_EQ(t, expect);  // byte 255 would split a character: 254 bytes
  // A name that fits keeps its counts at the end.
  EXPECT_EQ(FormatHostDisplayText(std::string(230, 'n'), 1, 5, 7).size(), 230u + 12u);
}

TEST(FoundHostText, ServerNameFromRow) {
  struct Case {
    std::string row, name;
  } cases[] = {
      {"Front door (1/4) (3ms) - IP:127.0.0.1", "Front door"},
      {"A (0) (1ms)", "A"},
      {"No brackets - IP:1.2.3.4", "DVR"},
      {"(0/4) (1ms)", "DVR"},
      {" (0/4) (1ms)", "DVR"},
      {"", "DVR"},
      {"Two (a) (b)", "Two"},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerNameFromRow(c.row), c.name) << c.row;
}

TEST(FoundHostList, OneNodePerServerAndChangedFlag) {
  CFoundHostList list;
  Answer a(1, "A", "127.0.0.1");
  bool isNew = false;
  ASSERT_EQ(list.OnResponse(a.msg, 1000, &isNew), S_OK);
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(list.TakeChanged());
  EXPECT_FALSE(list.TakeChanged());

  // The same server again with the same text: one node, nothing changed.
  ASSERT_EQ(list.OnResponse(a.msg, 1200, &isNew), S_OK);
  EXPECT_FALSE(isNew);
  EXPECT_FALSE(list.Changed());
  EXPECT_EQ(list.NodeCount(), 1u);

  // A changed round trip changes the text.
  a.msg.dwRoundTripLatencyMS = 40;
  list.OnResponse(a.msg, 1300);
  EXPECT_TRUE(list.TakeChanged());
  auto rows = list.ValidRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].displayText, "A (0/4) (40ms)");
  EXPECT_EQ(rows[0].address, "127.0.0.1");

  // A second server comes first (newest first).
  Answer b(2, "B", "127.0.0.2");
  list.OnResponse(b.msg, 1400);
  rows = list.ValidRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].displayText.substr(0, 1), "B");

  // The copies are the node's own: the response's objects may go.
  CFoundHostList::Node node;
  ASSERT_TRUE(list.Find(Instance(1), &node));
  std::string host;
  ASSERT_EQ(node.host->GetComponentString(DPNA_KEY_HOSTNAME, &host), S_OK);
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_EQ(node.desc.pwszSessionName, "A");
  EXPECT_NE(node.host.get(), a.sender.get());
}

TEST(FoundHostList, AgeingByTheLatestAnswer) {
  CFoundHostList list;
  Answer a(1, "A", "127.0.0.1"), b(2, "B", "127.0.0.2");
  list.OnResponse(a.msg, 0);
  list.OnResponse(b.msg, 0);
  list.TakeChanged();
  list.OnResponse(a.msg, 4000);  // A answers again, B stays silent

  EXPECT_EQ(list.Age(4500, 4500), 0);  // exactly the limit is not older
  EXPECT_FALSE(list.Changed());
  EXPECT_EQ(list.Age(4501, 4500), 1);  // B
  EXPECT_TRUE(list.TakeChanged());
  auto rows = list.ValidRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].displayText.substr(0, 1), "A");
  EXPECT_EQ(list.NodeCount(), 2u);  // B's node waits for reuse

  // B answers again: found by its instance, valid again, a change.
  bool isNew = false;
  list.OnResponse(b.msg, 5000, &isNew);
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(list.TakeChanged());
  EXPECT_EQ(list.ValidCount(), 2u);
  EXPECT_EQ(list.NodeCount(), 2u);

  // The millisecond clock wraps.
  CFoundHostList wrap;
  wrap.OnResponse(a.msg, 0xFFFFFF00u);
  EXPECT_EQ(wrap.Age(0x00000100u, 4500), 0);
  EXPECT_EQ(wrap.Age(0x00002000u, 4500), 1);
}

TEST(FoundHostList, RowsStayHarmlessWhileTheirNodeAgesOrIsReused) {
  CFoundHostList list;
  Answer a(1, "A", "127.0.0.1");
  list.OnResponse(a.msg, 0);
  auto shown = list.ValidRows();  // what the list box shows
  ASSERT_EQ(shown.size(), 1u);

  // Aged out while shown: the row still finds its node (its data is intact).
  list.Age(10000, 4500);
  CFoundHostList::Node node;
  EXPECT_TRUE(list.Find(shown[0].instance, &node));

  // Another server takes the aged node: the old row no longer finds anything,
  // and never the new server's data.
  Answer c(3, "C", "127.0.0.3");
  list.OnResponse(c.msg, 10001);
  EXPECT_EQ(list.NodeCount(), 1u);
  EXPECT_FALSE(list.Find(shown[0].instance, &node));
  ASSERT_TRUE(list.Find(Instance(3), &node));
  EXPECT_EQ(node.desc.pwszSessionName, "C");

  // Freed at the enumeration's end: nothing is found.
  list.Clear();
  EXPECT_FALSE(list.Find(Instance(3), &node));
  EXPECT_TRUE(list.ValidRows().empty());
}

TEST(FoundHostList, ResponseWithoutDescriptionIsRefused) {
  CFoundHostList list;
  DPNMSG_ENUM_HOSTS_RESPONSE msg;
  EXPECT_EQ(list.OnResponse(msg, 0), E_POINTER);
  EXPECT_EQ(list.NodeCount(), 0u);
}

TEST(FoundHostList, ResponsesFromManyThreadsWhileTheGuiSideWorks) {
  CFoundHostList list;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      uint32_t now = 0;
      while (!stop) {
        for (uint32_t id = 0; id < 8; ++id) {
          Answer a(100 * t + id, "S" + std::to_string(id), "127.0.0.1", 1, 5, id);
          list.OnResponse(a.msg, now);
        }
        now += 7;
      }
    });
  }
  uint32_t now = 0;
  for (int i = 0; i < 2000; ++i) {
    list.Age(now += 3, 5);
    for (const auto& row : list.ValidRows()) {
      CFoundHostList::Node node;
      if (list.Find(row.instance, &node)) {
        ASSERT_TRUE(node.host != nullptr);
      }
    }
    if (i % 200 == 0) list.Clear();
  }
  stop = true;
  for (auto& t : threads) t.join();
  EXPECT_LE(list.NodeCount(), 32u);
}

TEST(ConnectTarget, CommandLineTargets) {
  struct Case {
    std::string text;
    bool ok;
    std::string host;
    uint32_t port;
  } cases[] = {
      {"127.0.0.1", true, "127.0.0.1", 0},
      {"127.0.0.1:6073", true, "127.0.0.1", 6073},
      {"  dvr-box.local:7000 ", true, "dvr-box.local", 7000},
      {"host:", false, "", 0},
      {"host:0", true, "host", 0},
      {"host:65535", true, "host", 65535},
      {"host:65536", false, "", 0},
      {"host:123456", false, "", 0},
      {"host:-1", false, "", 0},
      {"host:6o73", false, "", 0},
      {":6073", false, "", 0},
      {"", false, "", 0},
      {"a b:1", false, "", 0},
      {"1.2.3.4:5:6", false, "", 0},
      {"../etc:1", false, "", 0},
      {std::string(256, 'h'), false, "", 0},
      {std::string(255, 'h'), true, std::string(255, 'h'), 0},
  };
  for (const Case& c : cases) {
    ConnectTarget t;
    EXPECT_EQ(ParseConnectTarget(c.text, &t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(t.host, c.host) << c.text;
      EXPECT_EQ(t.port, c.port) << c.text;
    }
  }
}

TEST(ConnectTarget, DottedAddresses) {
  for (const char* yes : {"127.0.0.1", "0.0.0.0", "255.255.255.255", "10.01.2.3"})
    EXPECT_TRUE(IsDottedIPv4(yes)) << yes;
  for (const char* no :
       {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.4.", "a.b.c.d", "1234.1.1.1", "localhost"})
    EXPECT_FALSE(IsDottedIPv4(no)) << no;
  std::string dotted;
  ASSERT_TRUE(ResolveIPv4("127.0.0.1", &dotted));
  EXPECT_EQ(dotted, "127.0.0.1");
  ASSERT_TRUE(ResolveIPv4("localhost", &dotted));
  EXPECT_EQ(dotted.substr(0, 4), "127.");
  EXPECT_FALSE(ResolveIPv4("", &dotted));
}

}  // namespace
