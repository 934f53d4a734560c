// Server records (SVR_): the fixed length of each and builders that lay them
// out byte for byte as the client reads them. The client's dispatcher checks
// lengths with these; the simulator and the tests build records with them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

namespace svr {

using Bytes = std::vector<uint8_t>;

// Fixed parts (bytes from the code up to the first variable field).
constexpr size_t kNoticeLen = 3;
constexpr size_t kServerInfoLen = 5;
constexpr size_t kConfigFileHeader = 9;  // + n at 5
constexpr size_t kUserGradeLen = 8;
constexpr size_t kLiveFrameHeader = 29;  // + n at 25
constexpr size_t kAudioResetLen = 4;
constexpr size_t kAudioDataLen = 3258;  // GSM bytes 8..3257
constexpr size_t kAudioGsmOffset = 8;
constexpr size_t kAudioGsmBytes = 3250;
constexpr size_t kSearchOpenedLen = 6;
constexpr size_t kMonthMapLen = 26;
constexpr size_t kDayMapHeader = 13;  // + count x kDayMapBlock
constexpr size_t kDayMapBlock = 1500;
constexpr size_t kMinutesPerDay = 1440;
constexpr size_t kSearchFrameHeader = 38;  // + n at 34
constexpr size_t kSearchStatusLen = 4;
constexpr size_t kCameraDayMapLen = 9 + kMinutesPerDay;
constexpr size_t kMp4GopFirstHeader = 14;  // + f x 32
constexpr size_t kMp4DescSize = 32;
constexpr size_t kMp4GopNextHeader = 12;  // + n at 8
constexpr size_t kMp4BufferingLen = 8;
constexpr size_t kRequestResultLen = 4;
constexpr size_t kPtzInfoLen = 6;
constexpr size_t kAlarmOutputsLen = 10;
constexpr size_t kConfigApplyResultLen = 4;
constexpr size_t kBackupInfoLen = 35;
constexpr size_t kBackupSizeLen = 7;
constexpr size_t kBackupGoLen = 1;
constexpr size_t kBackupResultLen = 3;
constexpr size_t kMp4LiveReplyLen = 7;
constexpr size_t kMp4LiveHeaderHeader = 14;  // + count (at 8) x 32
constexpr size_t kMp4LiveDataHeader = 12;    // + size at 8
constexpr size_t kMp4LiveEndLen = 8;

// The largest frame a live or search record may carry (the frame buffer).
constexpr size_t kMaxFrameBytes = 403200;

// Fixed length of a handled code; 0 for codes the dispatcher ignores.
size_t FixedLength(uint8_t code);

Bytes Notice(uint8_t noticeCode);
Bytes ServerInfo(uint8_t byte1, uint8_t modelType, uint8_t versionHi, uint8_t versionLo);
Bytes ConfigFile(uint8_t fileCount, uint16_t fileIndex, const uint8_t* data, uint32_t n);
Bytes UserGrade(uint16_t grade, uint32_t granted);
Bytes LiveFrame(uint8_t channel, const SYSTEMTIME& time, uint8_t streamType, const uint8_t* data, uint32_t n);
Bytes AudioReset(uint8_t channel, uint8_t value);
Bytes AudioData(uint8_t channel, bool hasAudio, const uint8_t* gsm3250);
Bytes SearchOpened(uint8_t code, uint16_t word, uint16_t searchId);
Bytes MonthMap(uint32_t dayMask);
// blocks: count x 1500 bytes.
Bytes DayMap(uint16_t word, uint32_t cameraMask, uint16_t count, const uint8_t* blocks);
Bytes SearchFrame(uint8_t flags, uint16_t word, uint16_t searchId, uint8_t channel, uint8_t status,
                  const SYSTEMTIME& time, uint8_t streamType, uint32_t noDraw, uint16_t width, uint16_t height,
                  const uint8_t* data, uint32_t n);
Bytes SearchStatus(uint16_t word);
Bytes CameraDayMap(uint16_t camera, const uint8_t* minutes1440);
Bytes Mp4GopFirst(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors);
Bytes Mp4GopNext(uint16_t channel, const uint8_t* data, uint32_t n);
Bytes Mp4Buffering(uint16_t channel);
Bytes RequestResult(uint8_t code, uint8_t result);
Bytes PtzInfo(uint8_t dwell, uint8_t state, uint8_t tour, uint16_t functionBits);
Bytes AlarmOutputs(uint32_t bits);
Bytes ConfigApplyResult(uint16_t result);
Bytes BackupInfo(const SYSTEMTIME& oldest, const SYSTEMTIME& newest, uint8_t status);
Bytes BackupSize(uint32_t size, uint8_t status);
Bytes BackupGo();
Bytes BackupResult(uint8_t result);
Bytes Mp4LiveReply(uint8_t channel, uint32_t granted);
Bytes Mp4LiveHeader(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors);
Bytes Mp4LiveData(uint16_t channel, const uint8_t* data, uint32_t n);
Bytes Mp4LiveEnd(uint16_t channel);

}  // namespace svr

// Field offsets of the search frame record (SVR_SEARCH_FRAME).
namespace search_frame {
constexpr size_t kChannel = 6;
constexpr size_t kStatus = 7;
constexpr size_t kTime = 8;
constexpr size_t kNoDraw = 25;
constexpr size_t kWidth = 29;
constexpr size_t kHeight = 31;
constexpr size_t kStreamType = 33;
constexpr size_t kLength = 34;
constexpr size_t kData = 38;
}  // namespace search_frame
