// The two sound decoders against the simulator's encoders: a camera's tone
// comes out at its frequency and level; bad input is refused or bounded.
#include <gtest/gtest.h>

#include <vector>

#include "tests/video/audio/ToneMeasure.h"
#include "tools/framegen/TestSound.h"
#include "video/audio/AudGSMCodec.h"
#include "video/audio/ImaAdpcmDecoder.h"

namespace {

// The RMS of a sine is its peak divided by the square root of two, so this is the level a decoded
// tone should come back with. The tests allow 30 percent either way for GSM and 10 percent for
// ADPCM.
constexpr double kToneRms = framegen::kToneAmplitude / M_SQRT2;

std::vector<int16_t> Tone(int camera, int rate, size_t samples) {
  framegen::CToneSource src(framegen::ToneFrequency(camera), rate);
  std::vector<int16_t> pcm(samples);
  src.Next(pcm.data(), samples);
  return pcm;
}

// One second of a camera's live sound as the simulator sends it.
std::vector<uint8_t> GsmSecond(int camera) {
  framegen::CGsmEncoder enc(16000);
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
  // void. A failure is recorded here and the helper runs on.
  EXPECT_TRUE(enc.Ok());
  // 16000 samples make 50 blocks of 320, and at 65 bytes a block that gives the 3250 bytes the
  // tests expect.
  const std::vector<int16_t> pcm = Tone(camera, 16000, 16000);
  return enc.Encode(pcm.data(), pcm.size());
}

std::vector<uint8_t> AdpcmRecord(int camera) {
  framegen::CImaAdpcmEncoder enc;
  // Eight whole blocks make one record. With 1009 samples a block that is 8072 samples, slightly
  // more than a second at 8000 Hz.
  const std::vector<int16_t> pcm = Tone(camera, 8000, 8 * framegen::CImaAdpcmEncoder::kBlockSamples);
  return enc.Encode(pcm.data(), pcm.size());
}

// The steady part of decoded sound (the codecs need a few blocks to settle).
std::vector<int16_t> Steady(const std::vector<uint8_t>& pcm, size_t skipSamples) {
  std::vector<int16_t> s = tone::Samples(pcm.data(), pcm.size());
  // The sound must hold at least skipSamples samples, since erasing beyond the end is undefined.
  s.erase(s.begin(), s.begin() + static_cast<long>(skipSamples));
  return s;
}

TEST(GsmCodec, OpenSetsTheFormatsOfOneSecond) {
  CAudGSMCodec codec;
  ASSERT_TRUE(codec.Open(16000, 16));
  // 16000 samples of two bytes each; the 3250 source bytes below are the same second as 50 GSM
  // blocks.
  EXPECT_EQ(codec.SecondBytes(), 32000u);
  EXPECT_EQ(codec.SecondSourceBytes(), 3250u);
  EXPECT_EQ(codec.GsmFormat().wFormatTag, WAVE_FORMAT_GSM610);
  EXPECT_EQ(codec.GsmFormat().nBlockAlign, 65);
  EXPECT_EQ(codec.GsmFormat().wSamplesPerBlock, 320);
  EXPECT_EQ(codec.PcmFormat().nBlockAlign, 2);
  // Only the sample width differs from the accepted call above, so the refusal is due to the 8
  // bits.
  EXPECT_FALSE(CAudGSMCodec().Open(16000, 8));
}

TEST(GsmCodec, DecodesEachCamerasToneAtItsFrequencyAndLevel) {
  CAudGSMCodec codec;
  ASSERT_TRUE(codec.Open(16000, 16));
  for (int camera : {0, 2, 5, 15}) {
    SCOPED_TRACE(camera);
    const std::vector<uint8_t> gsm = GsmSecond(camera);
    ASSERT_EQ(gsm.size(), 3250u);
    // The filler is not silence, so a stretch the decoder left unwritten would disturb the
    // measured tone.
    std::vector<uint8_t> pcm(32000, 0xAA);
    DWORD used = 0;
    ASSERT_TRUE(codec.Decode(gsm.data(), static_cast<DWORD>(gsm.size()), pcm.data(), &used));
    EXPECT_EQ(used, 32000u);
    // 1600 samples are the first tenth of a second, or five GSM blocks.
    const std::vector<int16_t> s = Steady(pcm, 1600);
    EXPECT_NEAR(tone::DominantFrequency(s, 16000), framegen::ToneFrequency(camera), 20);
    EXPECT_NEAR(tone::Rms(s), kToneRms, 0.3 * kToneRms);
  }
}

// Decode takes whole 65-byte blocks, at least one and at most 3250 bytes. Anything else fails,
// reports zero bytes and leaves the output alone.
TEST(GsmCodec, RefusesPartialBlocksMoreThanASecondAndAClosedDecoder) {
  CAudGSMCodec codec;
  ASSERT_TRUE(codec.Open(16000, 16));
  const std::vector<uint8_t> gsm = GsmSecond(1);
  std::vector<uint8_t> big(3250 + 65, 0);
  struct Case {
    const char* name;
    const uint8_t* src;
    DWORD len;
  } cases[] = {
      {"partial block", gsm.data(), 64},
      {"one block and a byte", gsm.data(), 66},
      {"more than a second", big.data(), static_cast<DWORD>(big.size())},
      {"empty", gsm.data(), 0},
      {"null", nullptr, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> pcm(32000, 0x5A);
    // Starts at a value other than zero, so the check below proves that a failing call resets it.
    DWORD used = 99;
    EXPECT_FALSE(codec.Decode(c.src, c.len, pcm.data(), &used));
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(pcm[0], 0x5A);  // untouched
  }
  // A part of a second decodes what it has.
  std::vector<uint8_t> pcm(32000, 0);
  DWORD used = 0;
  EXPECT_TRUE(codec.Decode(gsm.data(), 650, pcm.data(), &used));
  // 650 bytes are ten blocks, each giving 320 samples or 640 bytes.
  EXPECT_EQ(used, 10u * 640);
  codec.Close();
  EXPECT_FALSE(codec.Decode(gsm.data(), 3250, pcm.data(), &used));
}

TEST(ImaAdpcmDecoder, DecodesARecordToEverySampleOfTheTone) {
  CImaAdpcmDecoder dec;
  ASSERT_TRUE(dec.Open());
  EXPECT_EQ(dec.SourceFormat().wFormatTag, WAVE_FORMAT_IMA_ADPCM);
  EXPECT_EQ(dec.SourceFormat().nBlockAlign, 508);
  // A 508-byte block has a 4-byte header that carries the first sample, then 504 bytes with two
  // samples each: 1 + 1008 = 1009.
  EXPECT_EQ(dec.SourceFormat().wSamplesPerBlock, 1009);
  EXPECT_EQ(dec.DestFormat().nAvgBytesPerSec, 16000u);
  for (int camera : {0, 3, 9}) {
    SCOPED_TRACE(camera);
    const std::vector<uint8_t> rec = AdpcmRecord(camera);
    ASSERT_EQ(rec.size(), CImaAdpcmDecoder::kRecordBytes);
    std::vector<uint8_t> pcm(CImaAdpcmDecoder::kRecordPcmBytes);
    DWORD used = 0;
    ASSERT_TRUE(
        dec.Convert(rec.data(), static_cast<DWORD>(rec.size()), pcm.data(), static_cast<DWORD>(pcm.size()), &used));
    EXPECT_EQ(used, 16144u);  // 8 x 1009 samples, not cut to 16000
    const std::vector<int16_t> s = Steady(pcm, 200);
    EXPECT_NEAR(tone::DominantFrequency(s, 8000), framegen::ToneFrequency(camera), 20);
    EXPECT_NEAR(tone::Rms(s), kToneRms, 0.1 * kToneRms);
  }
}

TEST(ImaAdpcmDecoder, StaysInsideSourceAndDestination) {
  CImaAdpcmDecoder dec;
  ASSERT_TRUE(dec.Open());
  const std::vector<uint8_t> rec = AdpcmRecord(2);
  struct Case {
    const char* name;
    DWORD srcLen;
    DWORD capacity;
    // Expected output in bytes. In the second case the 104-byte piece is a header and 100 data
    // bytes, so it adds 1 + 200 samples, or 402 bytes, to the 2018 of the whole block. In the last
    // two cases the capacity sets the limit, not the source.
    DWORD used;
  } cases[] = {
      {"two blocks", 2 * 508, 16144, 2 * 2018},
      {"a block and a piece", 508 + 104, 16144, 2018 + 2 * (1 + 100 * 2)},
      {"less than a block header", 3, 16144, 0},
      {"a second's room only", 4064, 16000, 16000},
      {"room for one block and a half", 4064, 3000, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly the capacity, so the sanitizer sees any write past it.
    std::vector<uint8_t> pcm(c.capacity);
    // The source is cut to its exact length as well, so a read past its end is caught like a
    // write.
    std::vector<uint8_t> src(rec.begin(), rec.begin() + c.srcLen);
    DWORD used = 0;
    // Short input and a small destination are not errors: even three bytes, which decode to
    // nothing, return true with zero bytes used.
    EXPECT_TRUE(dec.Convert(src.data(), c.srcLen, pcm.data(), c.capacity, &used));
    EXPECT_EQ(used, c.used);
  }
  dec.Close();
  std::vector<uint8_t> pcm(16144);
  DWORD used = 7;
  EXPECT_FALSE(dec.Convert(rec.data(), 4064, pcm.data(), 16144, &used));
  EXPECT_EQ(used, 0u);
}

}  // namespace
