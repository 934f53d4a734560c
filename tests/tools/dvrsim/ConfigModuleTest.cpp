// The simulator's uploads (TROZ records and file sets), fed straight to the simulator: what it
// takes, what it counts as malformed, and backup mode.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ByteIO.h"
#include "protocol/CommandRecords.h"
#include "protocol/RecordCodes.h"
#include "tools/dvrsim/Simulator.h"

namespace {

// Uploads the record's bytes as a client would, shaped by the caller.
void Upload(dvrsim::Simulator& sim, std::vector<uint8_t> bytes, uint8_t count = 1,
            uint16_t code = dvrsim::ConfigModule::kTrozCodeWord) {
  // The size argument follows the bytes as shaped, so a short or long upload agrees with itself
  // and differs only from the served record's length.
  std::vector<uint8_t> rec = cmd::ConfigData(count, code, static_cast<uint32_t>(bytes.size()), bytes.data());
  // Handed in directly as player 1's data, with no Start and no connection; the tests read the
  // outcome straight after the call.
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
    // A copy, so later comparisons are against the record as first served, whatever the uploads
    // do.
    const std::vector<uint8_t> served = sim.Config().Record()->Bytes();
    const TrozReserved firstReserved = TROZConfigRecord::ReservedStretches(type).front();
    // Its final byte sits at offset + length - 1. The case that zeroes it needs a nonzero byte
    // served there, otherwise the upload would equal a good one.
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
      // Every bad upload also carries a real edit. Without it, a wrongly accepted count or code
      // word would leave the record equal to served and go unnoticed.
      bytes[TROZConfigRecord::Spec(type, TrozField::Rotation).offset] = 3;
      uint8_t count = 1;
      uint16_t code = dvrsim::ConfigModule::kTrozCodeWord;
      b.shape(bytes, count, code);
      Upload(sim, bytes, count, code);
      // The total must grow by exactly one per case, so n is 6 after the table.
      EXPECT_EQ(sim.Config().MalformedUploads(), ++n) << b.what;
      EXPECT_EQ(sim.Config().Record()->Bytes(), served) << b.what << ": not taken";
    }

    // A well-formed upload is taken.
    std::vector<uint8_t> edited = served;
    edited[TROZConfigRecord::Spec(type, TrozField::Rotation).offset] = 3;
    Upload(sim, edited);
    EXPECT_EQ(sim.Config().MalformedUploads(), n);
    EXPECT_EQ(sim.Config().Record()->Get(TrozField::Rotation), 3u);
    // Refused uploads are kept in the list too: 6 bad and 1 good make 7.
    EXPECT_EQ(sim.Config().Uploads().size(), static_cast<size_t>(n + 1));

    // A server in backup mode keeps its removable disk as BACKUP.
    sim.Config().SetUploadReply(97);
    // The record was just replaced by edited, so edited itself carries 1 here; the 0 read after
    // sending it again comes from the simulator, not from the upload.
    ASSERT_EQ(sim.Config().Record()->Get(TrozField::RemovableHddType), 1u);
    Upload(sim, edited);
    EXPECT_EQ(sim.Config().Record()->Get(TrozField::RemovableHddType), 0u);
    EXPECT_EQ(sim.Config().MalformedUploads(), n);
  }
}

// Options given at construction shape the record: type 8 with pal and noEmail reads VideoStandard
// 3 and EmailFunction 0, a plain type 7 reads VideoStandard 1 and EmailOnOff 1. Camera 1's name
// differs only in case between the two.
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

TEST(SimulatorConfig, FileUploadsAreCheckedAndTheSetChangesOnlyWhenComplete) {
  dvrsim::Options o;
  o.modelType = 1;
  o.cameras = 2;
  o.liveForm = dvrsim::LiveForm::kStatusOnly;
  dvrsim::Simulator sim(o);
  const std::vector<simfiles::ConfigFile> served = sim.Config().Files();
  // Five files are why a good upload below carries count 5 and runs through indexes 0 to 4.
  ASSERT_EQ(served.size(), 5u);
  // A failed ASSERT in here leaves only the lambda; the test itself goes on.
  auto send = [&](uint8_t count, uint16_t file, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> rec = cmd::ConfigData(count, file, static_cast<uint32_t>(bytes.size()), bytes.data());
    ASSERT_FALSE(rec.empty());
    sim.OnPlayerReceive(1, rec.data(), rec.size());
  };
  // One extra byte makes each edited file differ from its served one, so the checks can tell which
  // set is in use.
  auto edited = [&](size_t i) {
    std::vector<uint8_t> b = served[i].bytes;
    b.push_back('#');
    return b;
  };

  // Malformed: another count byte, a file out of order, a record above the limit.
  send(4, 0, edited(0));
  // File 0 was just refused for its count of 4, so no upload is under way and file 1 cannot come
  // first.
  send(5, 1, edited(1));
  std::vector<uint8_t> huge(kMaxConfigDataBytes + 1, 'x');
  std::vector<uint8_t> rec = cmd::ConfigData(5, 0, 0, nullptr);
  // Built from an empty record by overwriting the size at offset 5 and appending the bytes, one
  // more than the limit.
  plat::PutU32(&rec[5], static_cast<uint32_t>(huge.size()));
  rec.insert(rec.end(), huge.begin(), huge.end());
  sim.OnPlayerReceive(1, rec.data(), rec.size());
  EXPECT_EQ(sim.Config().MalformedUploads(), 3);

  // A good upload stopped after file 2 changes nothing that is served.
  for (uint16_t f = 0; f < 3; ++f) send(5, f, edited(f));
  EXPECT_EQ(sim.Config().MalformedUploads(), 3);
  for (size_t i = 0; i < served.size(); ++i) EXPECT_EQ(sim.Config().Files()[i].bytes, served[i].bytes) << i;
  // Starting again at file 0 is allowed; the whole set is then served.
  for (uint16_t f = 0; f < 5; ++f) send(5, f, edited(f));
  // Going back to file 0 after file 2 drops the unfinished upload without counting as malformed.
  EXPECT_EQ(sim.Config().MalformedUploads(), 3);
  for (size_t i = 0; i < served.size(); ++i) EXPECT_EQ(sim.Config().Files()[i].bytes, edited(i)) << i;
  const auto uploads = sim.Config().Uploads();
  // Each file received is one entry: 3 malformed, 3 of the stopped upload and 5 of the complete
  // one. Index 3 is therefore the first good file.
  ASSERT_EQ(uploads.size(), 11u);
  EXPECT_TRUE(uploads[0].malformed);
  EXPECT_FALSE(uploads[3].malformed);
}
