/*
 * Works out which frame rates a recorder can offer and converts between rates, intervals and cell
 * texts. GetFpsCeiling starts from a total set by the hardware model, shares it among enabled
 * cameras on some models, scales it by frame size and caps it at the video standard. LxListCeiling
 * turns its 0 into the standard's maximum, and LxPreAlarmLimit takes that list value. No function
 * keeps state.
 */
#include "config/core/lx/LxSpeed.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

int LxSizeClass(int w, int h) {
  if (w == 704 && h == 232) return 5;
  if (w == 704 && h == 464) return 6;
  if (w == 672 && h == 280) return 8;
  if (w == 672 && h == 560) return 9;
  if (w == 320) return 0;
  if (w == 640) return 1;
  return 4;
}

int GetFpsCeiling(const LxCeilingInput& in) {
  const int cls = LxSizeClass(in.width, in.height);
  const bool high = in.camera >= 8;
  int n = high ? in.enabledHigh : in.enabledLow;
  // Other sizes share among 8 however many cameras are enabled; models 3 and 4 raise this to 16
  // below.
  if (cls == 4) n = 8;
  auto divide = [](double r, int by) { return by > 0 ? r / by : r; };
  double r = 0;
  const double base = in.ntsc ? 120.0 : 100.0;
  switch (in.hardwareModel) {
    case 3:
    case 4: {
      r = base;
      if (in.compressed) r *= (cls >= 4) ? 1.0 : 0.75;
      // On these models camera 0 takes no part in the sharing.
      if (in.camera == 0) {
        r = 30;
      } else {
        int all = n;
        if (cls == 4) all = 16;
        if (cls == 5 || cls == 6 || cls == 8 || cls == 9) all = in.enabledLow + in.enabledHigh;
        r = divide(r, all);
      }
      break;
    }
    case 2:
      r = base * (in.compressed ? 0.75 : 1.0);
      r = divide(r, n);
      break;
    case 1:
      r = (in.ntsc ? 480.0 : 400.0) * (in.compressed ? 0.375 : 1.0) * 0.0625;
      break;
    case 255:
      r = (in.ntsc ? 480.0 : 400.0) * (in.compressed ? 0.75 : 1.0) * 0.0625;
      break;
    default:
      return 0;
  }
  if (cls == 1 || cls == 5 || cls == 8) r *= 0.5;
  if (cls == 6 || cls == 9) r *= 0.25;
  r = std::min(r, static_cast<double>(LxStandardMaxFps(in.ntsc)));
  // Halves up, on tenths.
  const int k = static_cast<int>(r * 10);
  return k % 10 >= 5 ? k / 10 + 1 : k / 10;
}

int LxStandardMaxFps(bool ntsc) { return ntsc ? 30 : 25; }

int LxListCeiling(int ceiling, bool ntsc) { return ceiling > 0 ? ceiling : LxStandardMaxFps(ntsc); }

int LxPreAlarmLimit(int w, int h, int listCeiling) {
  int limit = 10;
  if ((w == 704 && h == 232) || (w == 672 && h == 280)) limit = 5;
  if ((w == 704 && h == 464) || (w == 672 && h == 560)) limit = 2;
  limit = std::min(limit, listCeiling / 2);
  // Applied last, because a list ceiling of 1 halves to 0.
  return std::max(limit, 1);
}

int LxRateOf(uint32_t interval) {
  if (interval == 0) return kLxUnboundedRate;
  return std::max<int>(1, static_cast<int>(1000 / interval));
}

// 30 fps gives 33 ms, which LxRateOf turns back into 30. kLxUnboundedRate divides to 0, the
// unbounded interval.
uint16_t LxIntervalOf(int fps) { return static_cast<uint16_t>(fps >= 1 ? 1000 / fps : 1000); }

int LxCellNumber(const std::string& text, char delimiter) {
  // Without a delimiter find returns npos and the whole text is taken.
  std::string s = text.substr(0, text.find(delimiter));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i == s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
  long v = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    v = v * 10 + (s[i] - '0');
    // Checked at each digit, so a long run of digits cannot overflow v.
    if (v > 1000000) return -1;
  }
  return static_cast<int>(v);
}

std::string LxQualityText(int quality) { return std::to_string(quality) + " %"; }
std::string LxRateText(int fps) { return std::to_string(fps) + " fps"; }
std::string LxSecondsText(int seconds) { return std::to_string(seconds) + " sec"; }
