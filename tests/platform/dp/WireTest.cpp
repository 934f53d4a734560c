// The transport's wire records: what decodes, and what is refused.
#include <gtest/gtest.h>

#include "platform/dp/Wire.h"

using namespace plat::dp;
using namespace plat::dp::wire;

namespace {
const GUID kApp = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kInst = {0x99AABBCC, 0xDDEE, 0xFF00, {8, 7, 6, 5, 4, 3, 2, 1}};
}  // namespace

TEST(Wire, RecordsRoundTrip) {
  ConnectBody c{kApp, "DVR CLIENT", {9, 8, 7}};
  Bytes cb = EncodeConnect(c);
  auto c2 = DecodeConnect(cb.data(), cb.size());
  ASSERT_TRUE(c2);
  EXPECT_EQ(c2->application, kApp);
  EXPECT_EQ(c2->name, "DVR CLIENT");
  EXPECT_EQ(c2->data, (Bytes{9, 8, 7}));

  EnumResponse r;
  r.tcpPort = 4321;
  r.queryId = 77;
  r.instance = kInst;
  r.application = kApp;
  r.maxPlayers = 5;
  r.currentPlayers = 2;
  r.sessionName = "Front door";
  Bytes rb = EncodeResponse(r);
  auto r2 = DecodeResponse(rb.data(), rb.size());
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->tcpPort, 4321);
  EXPECT_EQ(r2->queryId, 77u);
  EXPECT_EQ(r2->instance, kInst);
  EXPECT_EQ(r2->maxPlayers, 5u);
  EXPECT_EQ(r2->currentPlayers, 2u);
  EXPECT_EQ(r2->sessionName, "Front door");

  Bytes f = Frame(kData, cb.data(), cb.size());
  ASSERT_EQ(f.size(), cb.size() + kFrameHeader);
  EXPECT_EQ(f[0] | (f[1] << 8) | (f[2] << 16) | (f[3] << 24), static_cast<int>(cb.size() + 1));
  EXPECT_EQ(f[4], kData);
}

// Every shorter prefix and every longer body of each record is refused; the
// buffers are exact so a read past the end would be reported.
TEST(Wire, TruncatedOrPaddedRecordsAreRefused) {
  EnumQuery q{5, kApp, {1, 2, 3}};
  EnumResponse r;
  r.tcpPort = 1;
  r.sessionName = "x";
  const struct {
    const char* name;
    Bytes full;
    bool (*decode)(const uint8_t*, size_t);
  } cases[] = {
      {"connect", EncodeConnect({kApp, "n", {1}}),
       [](const uint8_t* p, size_t n) { return DecodeConnect(p, n).has_value(); }},
      {"accept", EncodeAccept({kInst, {4, 5}}),
       [](const uint8_t* p, size_t n) { return DecodeAccept(p, n).has_value(); }},
      {"reject", EncodeReject(E_FAIL), [](const uint8_t* p, size_t n) { return DecodeReject(p, n).has_value(); }},
      {"query", EncodeQuery(q), [](const uint8_t* p, size_t n) { return DecodeQuery(p, n).has_value(); }},
      {"response", EncodeResponse(r), [](const uint8_t* p, size_t n) { return DecodeResponse(p, n).has_value(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::unique_ptr<uint8_t[]> exact(new uint8_t[c.full.size()]);
      std::copy(c.full.begin(), c.full.end(), exact.get());
      EXPECT_TRUE(c.decode(exact.get(), c.full.size()));
    }
    for (size_t len = 0; len < c.full.size(); ++len) {
      std::unique_ptr<uint8_t[]> part(new uint8_t[len ? len : 1]);
      std::copy(c.full.begin(), c.full.begin() + static_cast<std::ptrdiff_t>(len), part.get());
      EXPECT_FALSE(c.decode(part.get(), len)) << "length " << len;
    }
    Bytes longer = c.full;
    longer.push_back(0);
    EXPECT_FALSE(c.decode(longer.data(), longer.size()));
  }
}

TEST(Wire, LengthsBeyondTheLimitsAreRefused) {
  // A connect whose name length field claims more than the limit.
  Bytes cb = EncodeConnect({kApp, "abc", {}});
  cb[22] = 0xFF;  // name length low byte (after magic 4, version 2, GUID 16)
  cb[23] = 0xFF;
  EXPECT_FALSE(DecodeConnect(cb.data(), cb.size()));
  // A connect data length of 4 GiB.
  Bytes cd = EncodeConnect({kApp, "", {1}});
  cd[24] = cd[25] = cd[26] = cd[27] = 0xFF;
  EXPECT_FALSE(DecodeConnect(cd.data(), cd.size()));
  // Another magic or version.
  Bytes bad = EncodeConnect({kApp, "", {}});
  bad[0] = 'X';
  EXPECT_FALSE(DecodeConnect(bad.data(), bad.size()));
  Bytes ver = EncodeQuery({1, kApp, {}});
  ver[4] = 2;
  EXPECT_FALSE(DecodeQuery(ver.data(), ver.size()));
  // A response that names no TCP port cannot be connected to.
  EnumResponse r;
  Bytes rb = EncodeResponse(r);
  EXPECT_FALSE(DecodeResponse(rb.data(), rb.size()));
}

// Cutting the received stream into frames: a frame is taken only when all of
// it is there; a length of 0 or beyond the limit ends the stream.
TEST(Wire, StreamCutIntoFrames) {
  const Bytes body = {7, 8, 9};
  const Bytes frame = Frame(kData, body.data(), body.size());
  Bytes huge = {0, 0, 0, 0, kData};
  const uint32_t tooLong = static_cast<uint32_t>(kMaxFrameBody + 2);
  for (int i = 0; i < 4; ++i) huge[static_cast<size_t>(i)] = static_cast<uint8_t>(tooLong >> (8 * i));
  struct Case {
    const char* what;
    Bytes bytes;
    FrameCut want;
  } cases[] = {
      {"nothing", {}, FrameCut::kNeedMore},
      {"part of the length", {4, 0}, FrameCut::kNeedMore},
      {"the header only", Bytes(frame.begin(), frame.begin() + 5), FrameCut::kNeedMore},
      {"all but the last byte", Bytes(frame.begin(), frame.end() - 1), FrameCut::kNeedMore},
      {"a whole frame", frame, FrameCut::kFrame},
      {"length 0", {0, 0, 0, 0, kData}, FrameCut::kBad},
      {"length beyond the limit", huge, FrameCut::kBad},
  };
  for (const Case& c : cases) {
    FrameView f;
    EXPECT_EQ(CutFrame(c.bytes.data(), c.bytes.size(), &f), c.want) << c.what;
  }
  // Two frames in one read: the first, then the second from where it ended.
  const Bytes keepAlive = Frame(kKeepAlive, nullptr, 0);
  Bytes two = frame;
  two.insert(two.end(), keepAlive.begin(), keepAlive.end());
  FrameView f;
  ASSERT_EQ(CutFrame(two.data(), two.size(), &f), FrameCut::kFrame);
  EXPECT_EQ(f.kind, kData);
  EXPECT_EQ(Bytes(f.body, f.body + f.size), body);
  ASSERT_EQ(f.consumed, frame.size());
  ASSERT_EQ(CutFrame(two.data() + f.consumed, two.size() - f.consumed, &f), FrameCut::kFrame);
  EXPECT_EQ(f.kind, kKeepAlive);
  EXPECT_EQ(f.size, 0u);
}
