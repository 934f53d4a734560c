/*
 * Makes the key names of the LX configuration, reads a frame size from its text, and converts
 * schedule records to and from little-endian bytes. The bytes are shifted by hand, so the layout
 * does not depend on the machine's byte order. Pack returns a sized array, while Unpack takes a
 * bare pointer and relies on the caller for the length.
 */
#include "protocol/LxConfigKeys.h"

#include "protocol/KeyFormat.h"

std::string LxRectKey(int index) { return FormatKey("rect%.2d", index); }

std::string LxUserNameKey(int user) { return FormatKey("User%02d Name", user); }
std::string LxUserCamAuthorityKey(int user) { return FormatKey("User%02d CamAuthority", user); }
std::string LxUserAuthorityKey(int user) { return FormatKey("User%02d Authority", user); }
std::string LxUserIdKey(int user) { return FormatKey("User%02d UserID", user); }

// Reads the first and last three characters, whatever separates them: "720x480" gives 720 and 480.
// Either pointer may be null. The outputs are written on failure too, with 0 for a side that is
// not three digits.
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

std::string LxScheduleNumKey(int camera) { return FormatKey("ScheduleNum%.2d", camera); }
std::string LxScheduleBlockKey(int camera, int day, int block) {
  return FormatKey("ScheduleBlock%.2dDay%d%d", camera, day + 1, block);
}
std::string LxOutputScheduleNumKey(int output) { return FormatKey("DO%.2dScheduleNum", output); }
// Output 2, day 7, block 1 gives "DO02Day81".
std::string LxOutputBlockKey(int output, int day, int block) {
  return FormatKey("DO%.2dDay%d%d", output, day + 1, block);
}

std::array<uint8_t, LxScheduleBlock::kSize> LxScheduleBlock::Pack() const {
  return {mode,
          0,
          static_cast<uint8_t>(start),
          static_cast<uint8_t>(start >> 8),
          static_cast<uint8_t>(stop),
          static_cast<uint8_t>(stop >> 8)};
}

// Reads up to b[5], so the caller must supply at least six bytes.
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
    // Widened before the shift, since a byte of 128 or more moved up 24 bits would not fit a
    // signed int.
    r.count[d] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
  }
  return r;
}
