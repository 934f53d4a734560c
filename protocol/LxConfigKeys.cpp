#include "protocol/LxConfigKeys.h"

#include <cstdio>

std::string LxRectKey(int index) {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "rect%.2d", index);
  return buf;
}

namespace {
std::string UserKey(int user, const char* what) {
  char buf[48];
  std::snprintf(buf, sizeof(buf), "User%02d %s", user, what);
  return buf;
}
}  // namespace

std::string LxUserNameKey(int user) { return UserKey(user, "Name"); }
std::string LxUserCamAuthorityKey(int user) { return UserKey(user, "CamAuthority"); }
std::string LxUserAuthorityKey(int user) { return UserKey(user, "Authority"); }
std::string LxUserIdKey(int user) { return UserKey(user, "UserID"); }

bool ParseLxFrameSize(const std::string& text, int* width, int* height) {
  auto three = [](const char* p) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < '0' || p[i] > '9') return 0;
      n = n * 10 + (p[i] - '0');
    }
    return n;
  };
  // Room for three digits, a separator and three digits.
  const bool room = text.size() >= 7;
  const int w = room ? three(text.data()) : 0;
  const int h = room ? three(text.data() + text.size() - 3) : 0;
  if (width) *width = w;
  if (height) *height = h;
  return w > 0 && h > 0;
}

const char* const kLxDaySections[kLxScheduleDays] = {"Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Holi"};

namespace {

std::string KeyOf(const char* format, int a, int b = 0, int c = 0) {
  char buf[48];
  std::snprintf(buf, sizeof(buf), format, a, b, c);
  return buf;
}

}  // namespace

std::string LxScheduleNumKey(int camera) { return KeyOf("ScheduleNum%.2d", camera); }
std::string LxScheduleBlockKey(int camera, int day, int block) {
  return KeyOf("ScheduleBlock%.2dDay%d%d", camera, day + 1, block);
}
std::string LxOutputScheduleNumKey(int output) { return KeyOf("DO%.2dScheduleNum", output); }
std::string LxOutputBlockKey(int output, int day, int block) { return KeyOf("DO%.2dDay%d%d", output, day + 1, block); }

std::array<uint8_t, LxScheduleBlock::kSize> LxScheduleBlock::Pack() const {
  return {mode,
          0,
          static_cast<uint8_t>(start),
          static_cast<uint8_t>(start >> 8),
          static_cast<uint8_t>(stop),
          static_cast<uint8_t>(stop >> 8)};
}

LxScheduleBlock LxScheduleBlock::Unpack(const uint8_t* b) {
  LxScheduleBlock r;
  r.mode = b[0];
  r.start = static_cast<uint16_t>(b[2] | b[3] << 8);
  r.stop = static_cast<uint16_t>(b[4] | b[5] << 8);
  return r;
}

std::array<uint8_t, LxScheduleNum::kSize> LxScheduleNum::Pack() const {
  std::array<uint8_t, kSize> out{};
  for (int d = 0; d < kLxScheduleDays; ++d)
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(4 * d + i)] = static_cast<uint8_t>(count[d] >> (8 * i));
  return out;
}

LxScheduleNum LxScheduleNum::Unpack(const uint8_t* b) {
  LxScheduleNum r;
  for (int d = 0; d < kLxScheduleDays; ++d) {
    const uint8_t* p = b + 4 * d;
    r.count[d] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
  }
  return r;
}
