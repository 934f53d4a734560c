// Builders of every client record, byte by byte in little-endian order. Each
// returns the record exactly as it goes on the wire.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

namespace cmd {

using Bytes = std::vector<uint8_t>;

Bytes SessionStart();
Bytes ConfigFileRequest(uint16_t fileIndex);
Bytes UserGradeRequest(uint8_t flag, uint16_t grade);
Bytes LiveRequest(uint8_t liveSettings, uint8_t channel);
Bytes AudioSelect(uint8_t channel, uint8_t value);
Bytes AudioStop(uint8_t value);
Bytes SearchOpen(uint16_t word);
Bytes MonthMapRequest(uint16_t word, uint16_t searchId, uint16_t year, uint16_t month);
// camera: the field carries 1 << (camera % 32).
Bytes DayMapRequest(uint16_t word, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month, uint16_t day);
Bytes PlayForward(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask, uint8_t speed);
Bytes PlayBackward(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask, uint8_t speed);
Bytes PlaySkipBack(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask);
Bytes PlaySkipForward(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask);
Bytes PlayGoto(uint8_t flag, uint16_t word, uint16_t searchId, uint32_t cameraMask, uint16_t year, uint16_t month,
               uint16_t day, uint16_t hour, uint16_t minute);
Bytes SearchCancel(uint16_t word, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month, uint16_t day);
Bytes SearchOpenKW(uint16_t word, uint16_t value);
Bytes CameraDayMapRequest(uint16_t word, uint16_t searchId, uint16_t camera, uint16_t year, uint16_t month,
                          uint16_t day);
// speed is sent only when flag is set; otherwise the last byte is 1.
Bytes Mp4GopRequest(uint16_t word, uint16_t searchId, uint8_t direction, uint16_t channel, uint8_t speed, uint8_t flag);
// 25 bytes: word at 2, search id at 4, channel at 6, flag at 8, then year,
// month, day, hour and minute as five uint16 at 9, 11, 13, 15 and 17, zeros
// from 19. Not a SYSTEMTIME: there is no day of week, the day is at 13. This
// is the layout of the client records' table; another description of the
// record puts a SYSTEMTIME at 9 (day at 15), and we do not follow it.
Bytes Mp4SearchStart(uint16_t word, uint16_t searchId, uint16_t channel, uint8_t flag, uint16_t year, uint16_t month,
                     uint16_t day, uint16_t hour, uint16_t minute);
Bytes Ptz(uint8_t camera, uint8_t command, uint8_t parameter, uint8_t extra);
Bytes PtzExit(uint8_t camera);
Bytes LiveColor(uint8_t camera, uint32_t item, uint32_t value);
Bytes AlarmOutputOff(uint8_t output, uint32_t value);
// Empty when n exceeds the record's limit or data is missing.
Bytes ConfigData(uint8_t subCode, uint16_t fileCode, uint32_t n, const uint8_t* data);
Bytes BackupInfoRequest();
Bytes BackupRange(const SYSTEMTIME& from, const SYSTEMTIME& to);
Bytes BackupStart();
Bytes BackupCancel();
Bytes Mp4LiveRequest(uint8_t channel);
// A negative channel (or one beyond the mask) gives mask 0: stop the stream.
Bytes Mp4LiveSelect(int channel);

}  // namespace cmd
