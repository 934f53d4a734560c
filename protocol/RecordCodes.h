// Codes of the records exchanged with a DVR server. Client records carry the
// prefix CMD_, server records SVR_. A server selector ("word") is a*100+b.
#pragma once
#include <cstdint>

enum CmdCode : uint8_t {
  CMD_SESSION_START = 1,
  CMD_CONFIG_FILE_REQUEST = 2,
  CMD_USER_GRADE_REQUEST = 3,
  CMD_LIVE_REQUEST = 10,
  CMD_AUDIO_SELECT = 11,
  CMD_AUDIO_STOP = 12,
  CMD_SEARCH_OPEN = 20,
  CMD_MONTH_MAP_REQUEST = 21,
  CMD_DAY_MAP_REQUEST = 22,
  CMD_PLAY_FORWARD = 23,
  CMD_PLAY_BACKWARD = 24,
  CMD_PLAY_SKIP_BACK = 25,
  CMD_PLAY_SKIP_FORWARD = 26,
  CMD_PLAY_GOTO = 27,
  CMD_SEARCH_CANCEL = 32,
  CMD_SEARCH_OPEN_KW = 33,
  CMD_CAMERA_DAY_MAP_REQUEST = 34,
  CMD_MP4_GOP_REQUEST = 35,
  CMD_MP4_SEARCH_START = 36,
  CMD_PTZ = 40,
  CMD_PTZ_EXIT = 41,
  CMD_LIVE_COLOR = 50,
  CMD_ALARM_OUTPUT_OFF = 51,
  CMD_CONFIG_DATA = 54,
  CMD_BACKUP_INFO_REQUEST = 60,
  CMD_BACKUP_RANGE = 61,
  CMD_BACKUP_START = 62,
  CMD_BACKUP_CANCEL = 63,
  CMD_MP4_LIVE_REQUEST = 80,
  CMD_MP4_LIVE_SELECT = 81,
};

enum SvrCode : uint8_t {
  SVR_NOTICE = 55,
  SVR_SERVER_INFO = 129,
  SVR_CONFIG_FILE = 130,
  SVR_USER_GRADE = 131,
  SVR_LIVE_FRAME = 138,
  SVR_AUDIO_RESET = 139,
  SVR_AUDIO_DATA = 140,
  SVR_SEARCH_OPENED = 148,
  SVR_MONTH_MAP = 149,
  SVR_DAY_MAP = 150,
  SVR_SEARCH_FRAME = 156,
  SVR_SEARCH_STATUS = 157,
  SVR_SEARCH_OPENED_2 = 161,
  SVR_CAMERA_DAY_MAP = 162,
  SVR_MP4_GOP_FIRST = 163,
  SVR_MP4_GOP_NEXT = 164,
  SVR_MP4_BUFFERING = 165,
  SVR_REQUEST_RESULT = 168,
  SVR_PTZ_INFO = 169,
  SVR_REQUEST_RESULT_2 = 178,
  SVR_ALARM_OUTPUTS = 180,
  SVR_CONFIG_APPLY_RESULT = 182,
  SVR_BACKUP_INFO = 188,
  SVR_BACKUP_SIZE = 189,
  SVR_BACKUP_GO = 190,
  SVR_BACKUP_RESULT = 192,
  SVR_MP4_LIVE_REPLY = 208,
  SVR_MP4_LIVE_HEADER = 210,
  SVR_MP4_LIVE_DATA = 211,
  SVR_MP4_LIVE_END = 212,
};

// The user grade before the server answered a grade request.
constexpr int kGradeUnanswered = 238;

// Largest file content one CMD_CONFIG_DATA carries.
constexpr uint32_t kMaxConfigDataBytes = 102400;

// The server selector word of a record: serverHigh * 100 + serverLow. A
// record for the connected server has serverLow kThisServer (word % 100).
constexpr int kThisServer = 99;
inline uint16_t ServerWord(int serverHigh, int serverLow) {
  return static_cast<uint16_t>(serverHigh * 100 + serverLow);
}
inline bool IsThisServer(uint16_t word) { return word % 100 == kThisServer; }
