// Measures decoded test sound by its signal, not its bytes: the strongest
// frequency (a Goertzel scan in 10 Hz steps) and the RMS level.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tone {

inline std::vector<int16_t> Samples(const uint8_t* pcm, size_t bytes) {
  std::vector<int16_t> s(bytes / 2);
  std::memcpy(s.data(), pcm, s.size() * 2);
  return s;
}

inline double Power(const std::vector<int16_t>& s, double freq, int rate) {
  const double w = 2 * M_PI * freq / rate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (int16_t x : s) {
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

inline double DominantFrequency(const std::vector<int16_t>& s, int rate, double lo = 100, double hi = 3500) {
  double best = 0, bestPower = -1;
  for (double f = lo; f <= hi; f += 10) {
    const double p = Power(s, f, rate);
    if (p > bestPower) {
      bestPower = p;
      best = f;
    }
  }
  return best;
}

inline double Rms(const std::vector<int16_t>& s) {
  if (s.empty()) return 0;
  double sum = 0;
  for (int16_t x : s) sum += static_cast<double>(x) * x;
  return std::sqrt(sum / s.size());
}

inline bool Silent(const uint8_t* pcm, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i)
    if (pcm[i]) return false;
  return true;
}

}  // namespace tone
