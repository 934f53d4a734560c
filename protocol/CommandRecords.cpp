/*
 * Builds client records as byte vectors. Each builder starts with Rec, which sizes the whole
 * record and puts the code in byte 0, then writes its fields at fixed offsets and takes the bytes
 * out. The playback records share their head through Play, while Date and CameraBit prepare the
 * time and camera fields. No state is kept between calls, and only ConfigData can refuse its
 * input.
 */
#include "protocol/CommandRecords.h"

#include "platform/ByteIO.h"
#include "protocol/RecordCodes.h"

using plat::RecordWriter;

namespace cmd {
namespace {

// length counts the code byte too, so every field written later must end within it.
RecordWriter Rec(uint8_t code, size_t length) {
  RecordWriter w(length);
  w.u8(0, code);
  return w;
}

// Without an hour and minute the time is midnight, which is what the day map requests and
// SearchCancel send.
SYSTEMTIME Date(uint16_t y, uint16_t m, uint16_t d, uint16_t h = 0, uint16_t min = 0) {
  SYSTEMTIME t;
  t.wYear = y;
  t.wMonth = m;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = min;
  return t;
}

// The remainder keeps the shift below 32, beyond which it would be undefined. Cameras wrap: 35
// gives 1 << 3 = 8, the same bit as camera 3.
uint32_t CameraBit(uint32_t camera) { return 1u << (camera % 32); }

// The common head fills bytes 0 to 9, the mask being the last four. len is 10 for the skip records
// and 11 for those that add a speed byte.
Bytes Play(uint8_t code, uint8_t flag, uint16_t word, uint16_t searchId, uint32_t mask, size_t len) {
  return Rec(code, len).u8(1, flag).u16(2, word).u16(4, searchId).u32(6, mask).take();
}

}  // namespace

Bytes SessionStart() { return Rec(CMD_SESSION_START, 4).u8(2, 1).take(); }

Bytes ConfigFileRequest(uint16_t fileIndex) { return Rec(CMD_CONFIG_FILE_REQUEST, 4).u16(2, fileIndex).take(); }

Bytes UserGradeRequest(uint8_t flag, uint16_t grade) {
  return Rec(CMD_USER_GRADE_REQUEST, 4).u8(1, flag).u16(2, grade).take();
}

Bytes LiveRequest(uint8_t liveSettings, uint8_t channel) {
  return Rec(CMD_LIVE_REQUEST, 3).u8(1, liveSettings).u8(2, channel).take();
}

Bytes AudioSelect(uint8_t channel, uint8_t value) {
  return Rec(CMD_AUDIO_SELECT, 4).u8(2, channel).u8(3, value).take();
}

Bytes AudioStop(uint8_t value) { return Rec(CMD_AUDIO_STOP, 3).u8(2, value).take(); }

Bytes SearchOpen(uint16_t word) { return Rec(CMD_SEARCH_OPEN, 4).u16(2, word).take(); }

// Year and month lie where a SYSTEMTIME at 6 would have them, and 6 + 16 gives the 22 bytes; the
// rest of that space is not filled here.
Bytes MonthMapRequest(uint16_t word, uint16_t searchId, uint16_t year, uint16_t month) {
  return Rec(CMD_MONTH_MAP_REQUEST, 22).u16(2, word).u16(4, searchId).u16(6, year).u16(8, month).take();
}

Bytes DayMapRequest(uint16_t word, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month, uint16_t day) {
  return Rec(CMD_DAY_MAP_REQUEST, 26)
      .u16(2, word)
      .u16(4, searchId)
      .u32(6, CameraBit(camera))
      .time(10, Date(year, month, day))
      .take();
}

Bytes PlayForward(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask, uint8_t speed) {
  Bytes b = Play(CMD_PLAY_FORWARD, flag, word, searchId, cameraMask, 11);
  // Byte 10 exists only because Play was asked for 11 bytes; with the 10 of the skip records this
  // would write past the end.
  b[10] = speed;
  return b;
}

Bytes PlayBackward(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask, uint8_t speed) {
  Bytes b = Play(CMD_PLAY_BACKWARD, flag, word, searchId, cameraMask, 11);
  b[10] = speed;
  return b;
}

Bytes PlaySkipBack(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask) {
  return Play(CMD_PLAY_SKIP_BACK, flag, word, searchId, cameraMask, 10);
}

Bytes PlaySkipForward(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask) {
  return Play(CMD_PLAY_SKIP_FORWARD, flag, word, searchId, cameraMask, 10);
}

// Unlike DayMapRequest, this takes a ready mask, so one record can name several cameras. The 16
// byte time at 10 ends the record at 26.
Bytes PlayGoto(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask, uint16_t year, uint16_t month,
               uint16_t day, uint16_t hour, uint16_t minute) {
  return Rec(CMD_PLAY_GOTO, 26)
      .u8(1, flag)
      .u16(2, word)
      .u16(4, searchId)
      .u32(6, cameraMask)
      .time(10, Date(year, month, day, hour, minute))
      .take();
}

Bytes SearchCancel(uint16_t word, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month, uint16_t day) {
  return Rec(CMD_SEARCH_CANCEL, 26)
      .u16(2, word)
      .u16(4, searchId)
      .u32(6, CameraBit(camera))
      .time(10, Date(year, month, day))
      .take();
}

Bytes SearchOpenKW(uint16_t word, uint16_t value) {
  return Rec(CMD_SEARCH_OPEN_KW, 6).u16(2, word).u16(4, value).take();
}

// The camera goes as a plain 16-bit number, not as a bit, so the time starts at 8 instead of 10.
// It ends at 24, and the last two bytes of the record are not written here.
Bytes CameraDayMapRequest(uint16_t word, uint16_t searchId, uint16_t camera, uint16_t year, uint16_t month,
                          uint16_t day) {
  return Rec(CMD_CAMERA_DAY_MAP_REQUEST, 26)
      .u16(2, word)
      .u16(4, searchId)
      .u16(6, camera)
      .time(8, Date(year, month, day))
      .take();
}

// The parameter order is not the wire order: channel comes before flag and direction. With flag 0
// a speed of 8 is sent as 1.
Bytes Mp4GopRequest(uint16_t word, uint16_t searchId, uint8_t direction, uint16_t channel, uint8_t speed,
                    uint8_t flag) {
  return Rec(CMD_MP4_GOP_REQUEST, 11)
      .u16(2, word)
      .u16(4, searchId)
      .u16(6, channel)
      .u8(8, flag)
      .u8(9, direction)
      .u8(10, flag ? speed : 1)
      .take();
}

Bytes Mp4SearchStart(uint16_t word, uint16_t searchId, uint16_t channel, uint8_t flag, uint16_t year, uint16_t month,
                     uint16_t day, uint16_t hour, uint16_t minute) {
  // Five plain uint16 from 9 (day at 13), not a SYSTEMTIME: see the header.
  return Rec(CMD_MP4_SEARCH_START, 25)
      .u16(2, word)
      .u16(4, searchId)
      .u16(6, channel)
      .u8(8, flag)
      .u16(9, year)
      .u16(11, month)
      .u16(13, day)
      .u16(15, hour)
      .u16(17, minute)
      .take();
}

Bytes Ptz(uint8_t camera, uint8_t command, uint8_t parameter, uint8_t extra) {
  return Rec(CMD_PTZ, 6).u8(2, camera).u8(3, command).u8(4, parameter).u8(5, extra).take();
}

Bytes PtzExit(uint8_t camera) { return Rec(CMD_PTZ_EXIT, 3).u8(2, camera).take(); }

// The 32-bit fields sit at odd offsets 3 and 7: the record is packed, without alignment padding.
Bytes LiveColor(uint8_t camera, uint32_t item, uint32_t value) {
  return Rec(CMD_LIVE_COLOR, 11).u8(2, camera).u32(3, item).u32(7, value).take();
}

Bytes AlarmOutputOff(uint8_t output, uint32_t value) {
  return Rec(CMD_ALARM_OUTPUT_OFF, 7).u8(2, output).u32(3, value).take();
}

Bytes ConfigData(uint8_t subCode, uint16_t fileCode, uint32_t n, const uint8_t* data) {
  // Null data is accepted when n is 0, giving just the 9 byte head. Callers must check for an
  // empty result before sending.
  if (n > kMaxConfigDataBytes || (n > 0 && !data)) return {};
  // The length field at 5 counts the data alone: 100 data bytes make a record of 109 with 100 in
  // that field.
  return Rec(CMD_CONFIG_DATA, 9 + static_cast<size_t>(n))
      .u8(2, subCode)
      .u16(3, fileCode)
      .u32(5, n)
      .bytes(9, data, n)
      .take();
}

Bytes BackupInfoRequest() { return Rec(CMD_BACKUP_INFO_REQUEST, 2).take(); }

// Two 16 byte times follow each other, 2 to 17 and 18 to 33. Their order is not checked here.
Bytes BackupRange(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  return Rec(CMD_BACKUP_RANGE, 34).time(2, from).time(18, to).take();
}

Bytes BackupStart() { return Rec(CMD_BACKUP_START, 2).take(); }

Bytes BackupCancel() { return Rec(CMD_BACKUP_CANCEL, 2).take(); }

Bytes Mp4LiveRequest(uint8_t channel) { return Rec(CMD_MP4_LIVE_REQUEST, 3).u8(2, channel).take(); }

Bytes Mp4LiveSelect(int channel) {
  // Channel 5 gives mask 0x20. The range check also keeps the shift defined; channel 32 gives 0
  // here, where CameraBit would wrap it to camera 0.
  uint32_t mask = (channel >= 0 && channel < 32) ? (1u << channel) : 0u;
  return Rec(CMD_MP4_LIVE_SELECT, 10).u32(2, mask).take();
}

}  // namespace cmd
