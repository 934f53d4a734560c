/*
 * Lays out each server record as one byte vector: Rec sizes the writer for the whole record and
 * puts the code at byte 0, the builder writes its fields at fixed offsets, and take() hands over
 * the bytes. FixedLength answers the opposite question, how many bytes of a received code are
 * fixed, from the same length constants, so builder and length check stay in step. Records with a
 * variable tail carry its size or count in the fixed part. The functions share no state and may be
 * called in any order.
 */
#include "platform/ByteIO.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"

using plat::RecordWriter;

namespace svr {
namespace {
// The length must be the full record, tail included, because the fields are then written by offset
// into a record of that size rather than appended.
RecordWriter Rec(uint8_t code, size_t length) {
  RecordWriter w(length);
  w.u8(0, code);
  return w;
}

// The MPEG-4 group records of search and live: the group's frame descriptors,
// and a run of its data bytes.
Bytes Mp4Descriptors(uint8_t code, size_t header, uint16_t channel, uint16_t frameCount, uint32_t daylight,
                     const uint8_t* descriptors) {
  // The record carries the number of descriptors, not their size in bytes, so descriptors must
  // point to frameCount x 32 bytes. With 30 frames n is 960, and behind a 14-byte header the
  // record is 974 bytes long.
  size_t n = static_cast<size_t>(frameCount) * kMp4DescSize;
  return Rec(code, header + n).u16(6, channel).u16(8, frameCount).u32(10, daylight).bytes(14, descriptors, n).take();
}

// Offset 12 for the data is written out here while the length comes from header, so both callers
// must pass a header of 12. A change to either header constant needs the same change here. With n
// = 1000 the record takes 1012 bytes.
Bytes Mp4Data(uint8_t code, size_t header, uint16_t channel, const uint8_t* data, uint32_t n) {
  return Rec(code, header + n).u16(6, channel).u32(8, n).bytes(12, data, n).take();
}
}  // namespace

// For a record with a variable tail this is only the header; the caller still has to add the tail
// from the count or size field inside it. SVR_DAY_MAP gives 13, and a record with count 2 is 13 +
// 2 x 1500 = 3013 bytes long. The value 0 is free to mean an ignored code because even the
// shortest record, SVR_BACKUP_GO, has its code byte. A new code needs its case here as well as a
// builder.
size_t FixedLength(uint8_t code) {
  switch (code) {
    case SVR_NOTICE:
      return kNoticeLen;
    case SVR_SERVER_INFO:
      return kServerInfoLen;
    case SVR_CONFIG_FILE:
      return kConfigFileHeader;
    case SVR_USER_GRADE:
      return kUserGradeLen;
    case SVR_LIVE_FRAME:
      return kLiveFrameHeader;
    case SVR_AUDIO_RESET:
      return kAudioResetLen;
    case SVR_AUDIO_DATA:
      return kAudioDataLen;
    case SVR_SEARCH_OPENED:
    case SVR_SEARCH_OPENED_2:
      return kSearchOpenedLen;
    case SVR_MONTH_MAP:
      return kMonthMapLen;
    case SVR_DAY_MAP:
      return kDayMapHeader;
    case SVR_SEARCH_FRAME:
      return kSearchFrameHeader;
    case SVR_SEARCH_STATUS:
      return kSearchStatusLen;
    case SVR_CAMERA_DAY_MAP:
      return kCameraDayMapLen;
    case SVR_MP4_GOP_FIRST:
      return kMp4GopFirstHeader;
    case SVR_MP4_GOP_NEXT:
      return kMp4GopNextHeader;
    case SVR_MP4_BUFFERING:
      return kMp4BufferingLen;
    case SVR_REQUEST_RESULT:
    case SVR_REQUEST_RESULT_2:
      return kRequestResultLen;
    case SVR_PTZ_INFO:
      return kPtzInfoLen;
    case SVR_ALARM_OUTPUTS:
      return kAlarmOutputsLen;
    case SVR_CONFIG_APPLY_RESULT:
      return kConfigApplyResultLen;
    case SVR_BACKUP_INFO:
      return kBackupInfoLen;
    case SVR_BACKUP_SIZE:
      return kBackupSizeLen;
    case SVR_BACKUP_GO:
      return kBackupGoLen;
    case SVR_BACKUP_RESULT:
      return kBackupResultLen;
    case SVR_MP4_LIVE_REPLY:
      return kMp4LiveReplyLen;
    case SVR_MP4_LIVE_HEADER:
      return kMp4LiveHeaderHeader;
    case SVR_MP4_LIVE_DATA:
      return kMp4LiveDataHeader;
    case SVR_MP4_LIVE_END:
      return kMp4LiveEndLen;
    default:
      return 0;
  }
}

Bytes Notice(uint8_t noticeCode) { return Rec(SVR_NOTICE, kNoticeLen).u8(2, noticeCode).take(); }

Bytes ServerInfo(uint8_t byte1, uint8_t modelType, uint8_t versionHi, uint8_t versionLo) {
  return Rec(SVR_SERVER_INFO, kServerInfoLen).u8(1, byte1).u8(2, modelType).u8(3, versionHi).u8(4, versionLo).take();
}

// The size field at 5 takes four bytes, so the data begin at 9, which is also kConfigFileHeader. A
// piece of 100 bytes makes a record of 109.
Bytes ConfigFile(uint8_t fileCount, uint16_t fileIndex, const uint8_t* data, uint32_t n) {
  return Rec(SVR_CONFIG_FILE, kConfigFileHeader + n)
      .u8(2, fileCount)
      .u16(3, fileIndex)
      .u32(5, n)
      .bytes(9, data, n)
      .take();
}

Bytes UserGrade(uint16_t grade, uint32_t granted) {
  return Rec(SVR_USER_GRADE, kUserGradeLen).u16(2, grade).u32(4, granted).take();
}

// The time fills bytes 4 to 19 and the stream type follows only at 24; bytes 3 and 20 to 23 are
// given no value here. The size at 25 ends where the data start, at 29.
Bytes LiveFrame(uint8_t channel, const SYSTEMTIME& time, uint8_t streamType, const uint8_t* data, uint32_t n) {
  return Rec(SVR_LIVE_FRAME, kLiveFrameHeader + n)
      .u8(2, channel)
      .time(4, time)
      .u8(24, streamType)
      .u32(25, n)
      .bytes(29, data, n)
      .take();
}

Bytes AudioReset(uint8_t channel, uint8_t value) {
  return Rec(SVR_AUDIO_RESET, kAudioResetLen).u8(2, channel).u8(3, value).take();
}

// The record keeps its full 3258 bytes with or without sound, since its length is fixed. The flag
// at 3 comes from hasAudio alone, so a caller can pass a null gsm and still choose the flag; a
// non-null gsm must hold 3250 bytes, which fill offsets 8 to 3257.
Bytes AudioData(uint8_t channel, bool hasAudio, const uint8_t* gsm) {
  RecordWriter w = Rec(SVR_AUDIO_DATA, kAudioDataLen);
  w.u8(2, channel).u8(3, hasAudio ? 1 : 0);
  if (gsm) w.bytes(kAudioGsmOffset, gsm, kAudioGsmBytes);
  return w.take();
}

// The code is a parameter because SVR_SEARCH_OPENED and SVR_SEARCH_OPENED_2 share this layout.
Bytes SearchOpened(uint8_t code, uint16_t word, uint16_t searchId) {
  return Rec(code, kSearchOpenedLen).u16(2, word).u16(4, searchId).take();
}

Bytes MonthMap(uint32_t dayMask) { return Rec(SVR_MONTH_MAP, kMonthMapLen).u32(22, dayMask).take(); }

// The blocks have no size field of their own: the count at 11 times 1500 gives their length, so
// blocks must hold that many bytes. The mask ends at byte 9 and byte 10 is given no value.
Bytes DayMap(uint16_t word, uint32_t cameraMask, uint16_t count, const uint8_t* blocks) {
  size_t n = static_cast<size_t>(count) * kDayMapBlock;
  return Rec(SVR_DAY_MAP, kDayMapHeader + n).u16(2, word).u32(6, cameraMask).u16(11, count).bytes(13, blocks, n).take();
}

Bytes SearchFrame(uint8_t flags, uint16_t word, uint16_t searchId, uint8_t channel, uint8_t status,
                  const SYSTEMTIME& time, uint8_t streamType, uint32_t noDraw, uint16_t width, uint16_t height,
                  const uint8_t* data, uint32_t n) {
  // These offsets repeat the constants of namespace search_frame in the header, so a moved field
  // has to be changed in both places. The length at 34 counts the data only: n = 5000 makes a
  // record of 5038 bytes.
  return Rec(SVR_SEARCH_FRAME, kSearchFrameHeader + n)
      .u8(1, flags)
      .u16(2, word)
      .u16(4, searchId)
      .u8(6, channel)
      .u8(7, status)
      .time(8, time)
      .u8(24, streamType)  // the stream kind is read at 33; 24 carries the same value
      .u32(25, noDraw)
      .u16(29, width)
      .u16(31, height)
      .u8(33, streamType)
      .u32(34, n)
      .bytes(38, data, n)
      .take();
}

Bytes SearchStatus(uint16_t word) { return Rec(SVR_SEARCH_STATUS, kSearchStatusLen).u16(2, word).take(); }

// No length travels with the minutes; minutes must always hold 1440 bytes, one per minute of the
// day, which end the 1449-byte record.
Bytes CameraDayMap(uint16_t camera, const uint8_t* minutes) {
  return Rec(SVR_CAMERA_DAY_MAP, kCameraDayMapLen).u16(6, camera).bytes(9, minutes, kMinutesPerDay).take();
}

// Same layout as Mp4LiveHeader; only the code tells a search group from a live one.
Bytes Mp4GopFirst(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) {
  return Mp4Descriptors(SVR_MP4_GOP_FIRST, kMp4GopFirstHeader, channel, frameCount, daylight, descriptors);
}

Bytes Mp4GopNext(uint16_t channel, const uint8_t* data, uint32_t n) {
  return Mp4Data(SVR_MP4_GOP_NEXT, kMp4GopNextHeader, channel, data, n);
}

Bytes Mp4Buffering(uint16_t channel) { return Rec(SVR_MP4_BUFFERING, kMp4BufferingLen).u16(6, channel).take(); }

// Serves both SVR_REQUEST_RESULT and SVR_REQUEST_RESULT_2, which have the same length.
Bytes RequestResult(uint8_t code, uint8_t result) { return Rec(code, kRequestResultLen).u8(3, result).take(); }

Bytes PtzInfo(uint8_t dwell, uint8_t state, uint8_t tour, uint16_t functionBits) {
  return Rec(SVR_PTZ_INFO, kPtzInfoLen).u8(1, dwell).u8(2, state).u8(3, tour).u16(4, functionBits).take();
}

Bytes AlarmOutputs(uint32_t bits) { return Rec(SVR_ALARM_OUTPUTS, kAlarmOutputsLen).u32(6, bits).take(); }

Bytes ConfigApplyResult(uint16_t result) {
  return Rec(SVR_CONFIG_APPLY_RESULT, kConfigApplyResultLen).u16(2, result).take();
}

// Each time takes 16 bytes, so the two lie back to back at 2 to 17 and 18 to 33, and the status is
// the last of the 35 bytes.
Bytes BackupInfo(const SYSTEMTIME& oldest, const SYSTEMTIME& newest, uint8_t status) {
  return Rec(SVR_BACKUP_INFO, kBackupInfoLen).time(2, oldest).time(18, newest).u8(34, status).take();
}

Bytes BackupSize(uint32_t size, uint8_t status) {
  return Rec(SVR_BACKUP_SIZE, kBackupSizeLen).u32(2, size).u8(6, status).take();
}

// The code byte is the whole record, so there is no field to fill in.
Bytes BackupGo() { return Rec(SVR_BACKUP_GO, kBackupGoLen).take(); }

Bytes BackupResult(uint8_t result) { return Rec(SVR_BACKUP_RESULT, kBackupResultLen).u8(2, result).take(); }

// The fields are packed without padding: the 32-bit value starts at the odd offset 3 and ends the
// record at 7 bytes.
Bytes Mp4LiveReply(uint8_t channel, uint32_t granted) {
  return Rec(SVR_MP4_LIVE_REPLY, kMp4LiveReplyLen).u8(2, channel).u32(3, granted).take();
}

Bytes Mp4LiveHeader(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) {
  return Mp4Descriptors(SVR_MP4_LIVE_HEADER, kMp4LiveHeaderHeader, channel, frameCount, daylight, descriptors);
}

Bytes Mp4LiveData(uint16_t channel, const uint8_t* data, uint32_t n) {
  return Mp4Data(SVR_MP4_LIVE_DATA, kMp4LiveDataHeader, channel, data, n);
}

// The channel sits at 6, as in the live header and data records, so a reader finds it in the same
// place in all three.
Bytes Mp4LiveEnd(uint16_t channel) { return Rec(SVR_MP4_LIVE_END, kMp4LiveEndLen).u16(6, channel).take(); }

}  // namespace svr
