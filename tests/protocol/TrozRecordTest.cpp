/*
 * Checks the fixed binary record kept for types 3, 7 and 8, whose fields lie at different offsets
 * in each type. The layout test walks the field specifications and reserved stretches to prove
 * that they cover the record without gap or overlap. The others write through the typed setters
 * and inspect raw bytes, or damage raw bytes and read through the getters, so both the positions
 * and the limits are pinned. Option name lookups and the video standard helpers are covered at the
 * end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/OptionNames.h"
#include "protocol/TrozConfigRecord.h"

namespace {

// The layout test sees only the fields listed here. The assertion below compares the length with
// kCount, so a new field has to be added to this list before the test compiles.
constexpr TrozField kAllFields[] = {
    TrozField::GroupCount,        TrozField::CamerasPerGroup,   TrozField::VideoStandard,    TrozField::BorderLine,
    TrozField::Password,          TrozField::RemoteControlId,   TrozField::RemovableHddType, TrozField::DvrName,
    TrozField::EmailOnOff,        TrozField::SmtpServer,        TrozField::MailAddress,      TrozField::SpotOutput,
    TrozField::EmailFunction,     TrozField::CameraActive,      TrozField::CameraName,       TrozField::PtzModel,
    TrozField::Rotation,          TrozField::RecordRate,        TrozField::SensorRecording,  TrozField::AlarmOutput,
    TrozField::MotionAlarmOutput, TrozField::SensorAlarmOutput, TrozField::RecordSchedule,   TrozField::PreAlarm,
    TrozField::SensorType,        TrozField::Resolution,        TrozField::MotionRegionMode, TrozField::MotionRecording,
    TrozField::MotionArea,        TrozField::MotionSensitivity, TrozField::MotionDuration,   TrozField::SensorDuration,
    TrozField::MotionBeep,        TrozField::AudioRecording,    TrozField::ImageQuality,     TrozField::EmailOnEvent,
};
static_assert(sizeof(kAllFields) / sizeof(kAllFields[0]) == static_cast<size_t>(TrozField::kCount), "");

}  // namespace

// Every byte of each layout belongs to exactly one field or reserved stretch:
// a wrong offset or width shows up as a gap or an overlap.
TEST(TrozRecord, LayoutTilesTheRecordExactly) {
  for (int type : {3, 7, 8}) {
    SCOPED_TRACE(type);
    size_t size = TROZConfigRecord::SizeForType(type);
    // Counts how many fields or reserved stretches claim each byte; in the end each count must be
    // exactly 1.
    std::vector<int> owners(size, 0);
    for (TrozField f : kAllFields) {
      TrozFieldSpec s = TROZConfigRecord::Spec(type, f);
      // A negative offset marks a field that this type doesn't have.
      if (s.offset < 0) continue;
      // This has to stop the test and not merely report, since the loop below would otherwise
      // index past the end of the vector.
      ASSERT_LE(static_cast<size_t>(s.offset + s.width * s.count), size) << static_cast<int>(f);
      for (int i = 0; i < s.width * s.count; ++i) ++owners[static_cast<size_t>(s.offset + i)];
    }
    for (const TrozReserved& r : TROZConfigRecord::ReservedStretches(type))
      for (int i = 0; i < r.length; ++i) ++owners[static_cast<size_t>(r.offset + i)];
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(owners[i], 1) << "byte " << i;
  }
}

TEST(TrozRecord, SizesAndFieldsPerType) {
  EXPECT_EQ(TROZConfigRecord::SizeForType(3), 2048u);
  EXPECT_EQ(TROZConfigRecord::SizeForType(7), 2081u);
  EXPECT_EQ(TROZConfigRecord::SizeForType(8), 2132u);
  for (int other : {0, 1, 2, 9, 255}) EXPECT_EQ(TROZConfigRecord::SizeForType(other), 0u);

  TROZConfigRecord t3(3), t7(7), t8(8);
  EXPECT_FALSE(t3.Has(TrozField::SpotOutput));
  EXPECT_TRUE(t3.Has(TrozField::AlarmOutput));
  EXPECT_FALSE(t7.Has(TrozField::AlarmOutput));
  EXPECT_FALSE(t8.Has(TrozField::RecordSchedule));
  EXPECT_FALSE(t3.Set(TrozField::SpotOutput, 0, 1)) << "a field the type lacks is not written";
  EXPECT_FALSE(t3.Set(TrozField::CameraActive, 16, 1)) << "camera 16 does not exist";
  EXPECT_FALSE(t3.Set(TrozField::CameraActive, -1, 1));
  // The refused writes above must not have touched anything, so the record is still all zeros.
  for (uint8_t b : t3.Bytes()) ASSERT_EQ(b, 0);
}

TEST(TrozRecord, FieldsLandAtTheirOffsets) {
  // Offsets are given for the element, not for the field: camera 15 of a one-byte field that
  // starts at 1455 lies at 1470. The first case ends at byte 2047, the last one of a type 3
  // record.
  struct Case {
    int type;
    TrozField field;
    int index;
    uint32_t value;
    size_t offset;
    int width;
  } cases[] = {
      {3, TrozField::Rotation, 0, 0x01020304, 2044, 4}, {7, TrozField::Rotation, 0, 9, 2061, 4},
      {8, TrozField::Rotation, 0, 10, 210, 4},          {8, TrozField::GroupCount, 0, 4, 246, 4},
      {8, TrozField::CamerasPerGroup, 0, 2, 250, 4},    {3, TrozField::CameraActive, 15, 1, 1455 + 15, 1},
      {7, TrozField::CameraActive, 2, 1, 1458, 1},      {8, TrozField::PtzModel, 3, 5, 195, 1},
      {7, TrozField::PtzModel, 0, 5, 1986, 1},          {3, TrozField::RemovableHddType, 0, 1, 642, 1},
      {8, TrozField::RemovableHddType, 0, 1, 970, 1},   {8, TrozField::RecordRate, 1, 0x1E, 1787, 2},
      {7, TrozField::EmailOnEvent, 15, 1, 2080, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    TROZConfigRecord r(c.type);
    ASSERT_TRUE(r.Set(c.field, c.index, c.value));
    // Values are stored low byte first: 0x01020304 at offset 2044 gives 04, 03, 02, 01.
    for (int i = 0; i < c.width; ++i)
      EXPECT_EQ(r.Data()[c.offset + static_cast<size_t>(i)], (c.value >> (8 * i)) & 0xFF);
    EXPECT_EQ(r.Get(c.field, c.index), c.value);
  }
}

TEST(TrozRecord, NameSlots) {
  for (int type : {3, 7, 8}) {
    SCOPED_TRACE(type);
    TROZConfigRecord r(type);
    // A slot takes 9 bytes, a length byte and 8 characters, so camera 1 starts at slot0 + 9 and
    // the 16 slots end at slot0 + 144.
    size_t slot0 = static_cast<size_t>(TROZConfigRecord::Spec(type, TrozField::CameraName).offset);
    // A name of exactly 8 characters fills its slot; the next slot stays untouched.
    r.Data()[slot0 + 9] = 0xAA;
    // Ten characters are cut to eight and the call still succeeds, whereas a password that is too
    // long is refused.
    ASSERT_TRUE(r.SetCameraName(0, "ABCDEFGHIJ"));
    EXPECT_EQ(r.Data()[slot0], 8);
    EXPECT_EQ(r.Data()[slot0 + 8], 'H');
    EXPECT_EQ(r.Data()[slot0 + 9], 0xAA);
    EXPECT_EQ(r.CameraName(0), "ABCDEFGH");
    // The last slot leaves the field after it alone.
    size_t after = slot0 + 16 * 9;
    r.Data()[after] = 0x55;
    r.SetCameraName(15, "LASTCAM1");
    EXPECT_EQ(r.Data()[after], 0x55);
    // A length byte beyond the field is read as 8 characters, never further.
    r.Data()[slot0 + 9] = 200;
    EXPECT_EQ(r.CameraName(1).size(), 8u);
    EXPECT_EQ(r.CameraName(16), "");
  }
}

TEST(TrozRecord, PasswordSlots) {
  TROZConfigRecord t8(8);
  ASSERT_TRUE(t8.SetPassword(0, "1234"));
  ASSERT_TRUE(t8.SetPassword(1, "22"));
  ASSERT_TRUE(t8.SetPassword(2, "87654321"));
  // Three slots of 9 bytes start at 590, 599 and 608, each with its length first. The third is
  // full, so its last character sits at 616, the slot's final byte.
  EXPECT_EQ(t8.Data()[590], 4);
  EXPECT_EQ(t8.Data()[591], '1');
  EXPECT_EQ(t8.Data()[599], 2);
  EXPECT_EQ(t8.Data()[608], 8);
  EXPECT_EQ(t8.Data()[616], '1');
  EXPECT_FALSE(t8.SetPassword(3, "1"));
  EXPECT_FALSE(t8.SetPassword(0, "123456789")) << "nine characters do not fit";
  std::string pw;
  ASSERT_TRUE(t8.Password(2, &pw));
  EXPECT_EQ(pw, "87654321");
  t8.Data()[599] = 9;  // beyond the field
  // A bad length makes the password unreadable and the call fails; for a camera name the length is
  // limited to 8 instead. Shortening it here could make a damaged password match.
  EXPECT_FALSE(t8.Password(1, &pw));

  TROZConfigRecord t3(3);
  ASSERT_TRUE(t3.SetPassword(0, "0000"));
  EXPECT_EQ(t3.Data()[280], 4);
  EXPECT_FALSE(t3.Password(1, &pw)) << "types 3 and 7 have one password";
}

TEST(TrozRecord, CameraCountIsClampedProduct) {
  // The last two cases overflow 32 bits: 0x10000 times 0x10000 would wrap to 0, and 0xFFFFFFFF
  // times 2 would be -2 when read as signed. Both must still give the limit of 16.
  struct Case {
    uint32_t a, b;
    int count;
  } cases[] = {{4, 4, 16}, {4, 1, 4}, {0, 7, 0}, {5, 4, 16}, {0x10000, 0x10000, 16}, {0xFFFFFFFF, 2, 16}};
  for (int type : {3, 7, 8})
    for (const Case& c : cases) {
      TROZConfigRecord r(type);
      r.Set(TrozField::GroupCount, 0, c.a);
      r.Set(TrozField::CamerasPerGroup, 0, c.b);
      EXPECT_EQ(r.CameraCount(), c.count) << type << " " << c.a << "x" << c.b;
    }
}

TEST(TrozRecord, PictureSizes) {
  // Only type 8 has the full list of codes 0 to 7 and refuses those tested above it. Type 7
  // accepts code 5 and reads it as 640 by 240, where type 8 gives 704 by 576.
  struct Case {
    int type;
    uint32_t code;
    bool ok;
    int w, h;
  } cases[] = {
      {3, 0, true, 320, 240}, {3, 1, true, 640, 240}, {7, 5, true, 640, 240}, {8, 0, true, 320, 240},
      {8, 1, true, 640, 240}, {8, 2, true, 352, 232}, {8, 3, true, 352, 288}, {8, 4, true, 704, 464},
      {8, 5, true, 704, 576}, {8, 6, true, 704, 232}, {8, 7, true, 704, 288}, {8, 8, false, 0, 0},
      {8, 255, false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(TROZConfigRecord::PictureSizeForCode(c.type, c.code, &w, &h), c.ok) << c.type << "/" << c.code;
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST(TrozRecord, FromBytesTakesTheRecordsLength) {
  // Longer than any of the three records, so the surplus bytes have to be ignored. Type 8 needs
  // 2132 bytes, and 2131 just misses that.
  std::vector<uint8_t> data(2264, 0x11);
  auto r3 = TROZConfigRecord::FromBytes(3, data.data(), data.size());
  ASSERT_NE(r3, nullptr);
  EXPECT_EQ(r3->Size(), 2048u);
  EXPECT_EQ(TROZConfigRecord::FromBytes(8, data.data(), 2131), nullptr) << "shorter than the record";
  EXPECT_EQ(TROZConfigRecord::FromBytes(2, data.data(), data.size()), nullptr);
  EXPECT_EQ(TROZConfigRecord::FromBytes(7, nullptr, 5000), nullptr);
}

TEST(TrozRecord, TextFieldsStayInsideTheirWidth) {
  TROZConfigRecord r(7);
  size_t name = static_cast<size_t>(TROZConfigRecord::Spec(7, TrozField::DvrName).offset);
  // A marker in the byte after the 9-byte name field, to catch a write that runs over.
  r.Data()[name + 9] = 0x77;
  ASSERT_TRUE(r.SetText(TrozField::DvrName, 0, "A-VERY-LONG-NAME"));
  EXPECT_EQ(r.GetText(TrozField::DvrName), "A-VERY-L");
  EXPECT_EQ(r.Data()[name + 8], 0) << "terminating zero";
  EXPECT_EQ(r.Data()[name + 9], 0x77);
  // No terminator in the stored bytes: still at most width - 1 characters.
  for (int i = 0; i < 9; ++i) r.Data()[name + static_cast<size_t>(i)] = 'x';
  EXPECT_EQ(r.GetText(TrozField::DvrName).size(), 8u);
  ASSERT_TRUE(r.SetText(TrozField::MailAddress, 4, "last@example.com"));
  // Index 4 is the last mail address; index 5 is refused and not written into the field behind it.
  EXPECT_EQ(r.GetText(TrozField::MailAddress, 4), "last@example.com");
  EXPECT_FALSE(r.SetText(TrozField::MailAddress, 5, "x"));
}

TEST(OptionNames, Lookups) {
  EXPECT_STREQ(PtzModelNames[0], "NONE");
  EXPECT_STREQ(PtzModelNames[20], "WV-CS850");
  EXPECT_EQ(FindPtzModelIndex("PELCO-D"), 5);
  EXPECT_EQ(FindPtzModelIndex("pelco-d"), -1) << "case-sensitive";
  EXPECT_EQ(FindPtzModelIndex("NOT A MODEL"), -1);
  EXPECT_EQ(PtzModelName(21), nullptr);
  EXPECT_EQ(PtzModelName(-1), nullptr);
  EXPECT_EQ(FindOnOffIndex("ON"), 1);
  // An unknown text gives 0 here, not the -1 of the model lookup, so a caller can't tell it from
  // OFF by the result.
  EXPECT_EQ(FindOnOffIndex("on"), 0);
}

// Only 3 is PAL; every other standard byte is NTSC with 30 frames a second.
TEST(TrozRecord, VideoStandard) {
  EXPECT_TRUE(IsPal(3));
  // The value 0x103 has 3 as its low byte, which shows that the whole number is compared and not
  // just that byte.
  for (uint32_t other : {0u, 1u, 2u, 4u, 255u, 0x103u}) {
    EXPECT_FALSE(IsPal(other)) << other;
    EXPECT_EQ(BaseFrameRate(other), 30) << other;
  }
  EXPECT_EQ(BaseFrameRate(3), 25);
  EXPECT_EQ(VideoStandardByte(true), 3);
  EXPECT_EQ(VideoStandardByte(false), 1);
}
