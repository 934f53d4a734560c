// The simulator's live sound, seen by a bare transport client: a select is
// answered with a reset, each stop with the next second of the camera's
// tone; a camera without sound sends one packet without sound and stops.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/DirectPlay8.h"
#include "platform/dp/Client.h"
#include "protocol/CommandRecords.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tests/video/audio/ToneMeasure.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/framegen/TestSound.h"
#include "video/audio/AudGSMCodec.h"

using namespace plat::dp;
using namespace std::chrono_literals;

namespace {

const GUID kApp = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};

// A client that keeps every audio record it receives.
class AudioClient {
 public:
  explicit AudioClient(uint16_t port) : c_(CreateDirectPlay8Client()) {
    c_->Initialize(
        nullptr, [this](void*, DWORD t, void* m) { return Handle(t, m); }, 0);
    DPN_APPLICATION_DESC desc;
    desc.guidApplication = kApp;
    AddressPtr host = CreateAddress();
    host->SetSP(CLSID_DP8SP_TCPIP);
    host->AddComponentString(DPNA_KEY_HOSTNAME, "127.0.0.1");
    host->AddComponentDWORD(DPNA_KEY_PORT, port);
    AddressPtr device = CreateAddress();
    device->SetSP(CLSID_DP8SP_TCPIP);
    DPNHANDLE h = 0;
    c_->Connect(&desc, host, device, nullptr, nullptr, nullptr, 0, nullptr, &h, DPNCONNECT_OKTOQUERYFORADDRESSING);
  }
  ~AudioClient() { c_->Close(0); }

  bool WaitConnected() {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, 5s, [this] { return connected_; });
  }
  void Send(std::vector<uint8_t> rec) {
    DPN_BUFFER_DESC d;
    d.dwBufferSize = static_cast<DWORD>(rec.size());
    d.pBufferData = rec.data();
    DPNHANDLE h;
    c_->Send(&d, 1, 0, nullptr, &h, DPNSEND_GUARANTEED);
  }
  // Waits for the n-th audio record (from 1) and returns it; empty on time-out.
  std::vector<uint8_t> Record(size_t n, std::chrono::milliseconds limit = 5s) {
    std::unique_lock<std::mutex> lock(mu_);
    if (!cv_.wait_for(lock, limit, [&] { return records_.size() >= n; })) return {};
    return records_[n - 1];
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mu_);
    return records_.size();
  }

 private:
  HRESULT Handle(DWORD type, void* m) {
    std::lock_guard<std::mutex> lock(mu_);
    if (type == DPN_MSGID_CONNECT_COMPLETE) connected_ = static_cast<DPNMSG_CONNECT_COMPLETE*>(m)->hResultCode == S_OK;
    if (type == DPN_MSGID_RECEIVE) {
      auto* r = static_cast<DPNMSG_RECEIVE*>(m);
      if (r->dwReceiveDataSize > 0 && (r->pReceiveData[0] == SVR_AUDIO_RESET || r->pReceiveData[0] == SVR_AUDIO_DATA))
        records_.emplace_back(r->pReceiveData, r->pReceiveData + r->dwReceiveDataSize);
    }
    cv_.notify_all();
    return S_OK;
  }

  ClientPtr c_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool connected_ = false;
  std::vector<std::vector<uint8_t>> records_;
};

class SimAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    dvrsim::Options o;
    o.cameras = 8;
    o.audioCameras = (1u << 2) | (1u << 5);
    o.liveForm = dvrsim::LiveForm::kStatusOnly;
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
    client = std::make_unique<AudioClient>(sim->Port());
    ASSERT_TRUE(client->WaitConnected());
  }
  void TearDown() override {
    client.reset();
    sim->Stop();
  }
  std::unique_ptr<dvrsim::Simulator> sim;
  std::unique_ptr<AudioClient> client;
};

TEST_F(SimAudio, EachStopOfTheSelectedCameraBringsItsNextSecondOfTone) {
  client->Send(cmd::AudioSelect(255, 2));
  std::vector<uint8_t> reset = client->Record(1);
  ASSERT_EQ(reset.size(), svr::kAudioResetLen);
  EXPECT_EQ(reset[0], SVR_AUDIO_RESET);
  EXPECT_EQ(reset[2], 2);
  EXPECT_EQ(client->Count(), 1u);  // nothing more until asked

  CAudGSMCodec codec;
  ASSERT_TRUE(codec.Open(16000, 16));
  std::vector<BYTE> pcm;
  for (size_t n = 2; n <= 4; ++n) {
    client->Send(cmd::AudioStop(2));
    std::vector<uint8_t> rec = client->Record(n);
    ASSERT_EQ(rec.size(), svr::kAudioDataLen);
    EXPECT_EQ(rec[0], SVR_AUDIO_DATA);
    EXPECT_EQ(rec[2], 2);
    EXPECT_EQ(rec[3], 1);
    std::vector<BYTE> second(32000);
    DWORD used = 0;
    ASSERT_TRUE(codec.Decode(rec.data() + svr::kAudioGsmOffset, svr::kAudioGsmBytes, second.data(), &used));
    pcm.insert(pcm.end(), second.begin(), second.end());
  }
  const auto s = tone::Samples(pcm.data() + 3200, pcm.size() - 3200);
  EXPECT_NEAR(tone::DominantFrequency(s, 16000), framegen::ToneFrequency(2), 20);
  EXPECT_EQ(sim->GetStats().audioPackets[2], 3);

  // A stop for another camera is no request; switching to none ends the stream.
  client->Send(cmd::AudioStop(3));
  client->Send(cmd::AudioSelect(2, 255));
  client->Send(cmd::AudioStop(2));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client->Count(), 4u);
}

TEST_F(SimAudio, ACameraWithoutSoundSendsOnePacketWithoutSoundThenStops) {
  client->Send(cmd::AudioSelect(255, 3));
  ASSERT_EQ(client->Record(1)[2], 3);
  client->Send(cmd::AudioStop(3));
  std::vector<uint8_t> rec = client->Record(2);
  ASSERT_EQ(rec.size(), svr::kAudioDataLen);
  EXPECT_EQ(rec[3], 0);
  client->Send(cmd::AudioStop(3));
  client->Send(cmd::AudioStop(3));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client->Count(), 2u);
  // A camera the server does not have is no selection.
  client->Send(cmd::AudioSelect(255, 12));
  client->Send(cmd::AudioStop(12));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client->Count(), 2u);
}

}  // namespace
