// The simulator's TROZ record uploads, fed straight to the simulator: what it
// takes, what it counts as malformed, and backup mode.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "protocol/CommandRecords.h"
#include "tools/dvrsim/Simulator.h"

namespace {

// Uploads the record's bytes as a client would, shaped by the caller.
void Upload(dvrsim::Simulator& sim, std::vector<uint8_t> bytes, uint8_t count = 1,
            uint16_t code = dvrsim::ConfigModule::kTrozCodeWord) {
  std::vector<uint8_t> rec = cmd::ConfigData(count, code, static_cast<uint32_t>(bytes.size()), bytes.data());
  sim.OnPlayerReceive(1, rec.data(), rec.size());
}

dvrsim::Options Troz(int type) {
  dvrsim::Options o;
  o.modelType = type;
  o.liveForm = dvrsim::LiveForm::kStatusOnly;
  return o;
}

}  // namespace

TEST(SimulatorConfig, RecordUploadsAreCheckedAgainstTheServedRecord) {
  for (int type : {3, 7, 8}) {
    SCOPED_TRACE(type);
    dvrsim::Simulator sim(Troz(type));
    const std::vector<uint8_t> served = sim.Config().Record()->Bytes();
    const TrozReserved firstReserved = TROZConfigRecord::ReservedStretches(type).front();
    const TrozReserved lastReserved = TROZConfigRecord::ReservedStretches(type).back();

    struct Bad {
      const char* what;
      std::function<void(std::vector<uint8_t>&, uint8_t&, uint16_t&)> shape;
    } bad[] = {
        {"count 2", [](std::vector<uint8_t>&, uint8_t& count, uint16_t&) { count = 2; }},
        {"code word 0", [](std::vector<uint8_t>&, uint8_t&, uint16_t& code) { code = 0; }},
        {"one byte short", [](std::vector<uint8_t>& b, uint8_t&, uint16_t&) { b.pop_back(); }},
        {"one byte long", [](std::vector<uint8_t>& b, uint8_t&, uint16_t&) { b.push_back(0); }},
        {"a reserved byte", [&](std::vector<uint8_t>& b, uint8_t&, uint16_t&) { b[firstReserved.offset] ^= 0xFF; }},
        {"the last reserved byte",
         [&](std::vector<uint8_t>& b, uint8_t&, uint16_t&) { b[lastReserved.offset + lastReserved.length - 1] = 0; }},
    };
    int n = 0;
    for (const Bad& b : bad) {
      std::vector<uint8_t> bytes = served;
      bytes[TROZConfigRecord::Spec(type, TrozField::Rotation).offset] = 3;
      uint8_t count = 1;
      uint16_t code = dvrsim::ConfigModule::kTrozCodeWord;
      b.shape(bytes, count, code);
      Upload(sim, bytes, count, code);
      EXPECT_EQ(sim.Config().MalformedUploads(), ++n) << b.what;
      EXPECT_EQ(sim.Config().Record()->Bytes(), served) << b.what << ": not taken";
    }

    // A well-formed upload is taken.
    std::vector<uint8_t> edited = served;
    edited[TROZConfigRecord::Spec(type, TrozField::Rotation).offset] = 3;
    Upload(sim, edited);
    EXPECT_EQ(sim.Config().MalformedUploads(), n);
    EXPECT_EQ(sim.Config().Record()->Get(TrozField::Rotation), 3u);
    EXPECT_EQ(sim.Config().Uploads().size(), static_cast<size_t>(n + 1));

    // A server in backup mode keeps its removable disk as BACKUP.
    sim.Config().SetUploadReply(97);
    ASSERT_EQ(sim.Config().Record()->Get(TrozField::RemovableHddType), 1u);
    Upload(sim, edited);
    EXPECT_EQ(sim.Config().Record()->Get(TrozField::RemovableHddType), 0u);
    EXPECT_EQ(sim.Config().MalformedUploads(), n);
  }
}

TEST(SimulatorConfig, RecordOptions) {
  dvrsim::Options o = Troz(8);
  o.pal = true;
  o.noEmail = true;
  dvrsim::Simulator sim(o);
  auto r = sim.Config().Record();
  EXPECT_EQ(r->Get(TrozField::VideoStandard), 3u);
  EXPECT_EQ(r->Get(TrozField::EmailFunction), 0u);
  EXPECT_EQ(r->Get(TrozField::SpotOutput), 1u);
  EXPECT_EQ(r->CameraName(1), "LOBBY");
  dvrsim::Simulator plain(Troz(7));
  auto r7 = plain.Config().Record();
  EXPECT_EQ(r7->Get(TrozField::VideoStandard), 1u);
  EXPECT_EQ(r7->Get(TrozField::EmailOnOff), 1u);
  EXPECT_EQ(r7->CameraName(1), "Lobby");
}
