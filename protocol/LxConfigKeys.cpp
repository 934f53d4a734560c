#include "protocol/LxConfigKeys.h"

#include <cstdio>

std::string LxRectKey(int index) {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "rect%.2d", index);
  return buf;
}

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
