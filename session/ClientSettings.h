// The client's own settings that the session and the windows use: the
// search step, the live request's scale and quality and the three external
// programs. The main frame fills them from ClientConfig.ini at start, the
// client configuration dialog writes them; nothing of a server is here.
//
// Threads: the numbers are atomics (the receive threads read the live
// settings for every live request); the programs are read and written on
// the GUI thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class CClientSettings {
 public:
  static constexpr int kPrograms = 3;

  int SearchTimerInterval() const { return m_nSearchTimerInterval; }  // milliseconds
  void SetSearchTimerInterval(int ms) { m_nSearchTimerInterval = ms; }
  int LiveScale() const { return m_nLiveScale; }  // 0 full size, 1 medium, 2 small
  void SetLiveScale(int scale) { m_nLiveScale = scale; }
  int LiveQuality() const { return m_nLiveQuality; }  // 1 low to 15 high
  void SetLiveQuality(int quality) { m_nLiveQuality = quality; }
  // The live request's settings byte: scale in the low four bits, quality in
  // the high four bits.
  uint8_t LiveSettings() const { return static_cast<uint8_t>((m_nLiveScale & 0x0F) | ((m_nLiveQuality & 0x0F) << 4)); }

  // External program k (0-2); empty outside that range.
  std::string ProgramName(int k) const { return Valid(k) ? m_strProgramName[k] : std::string(); }
  std::string ProgramPath(int k) const { return Valid(k) ? m_strProgramPath[k] : std::string(); }
  void SetProgram(int k, const std::string& name, const std::string& path) {
    if (!Valid(k)) return;
    m_strProgramName[k] = name;
    m_strProgramPath[k] = path;
  }

 private:
  static bool Valid(int k) { return k >= 0 && k < kPrograms; }

  std::atomic<int> m_nSearchTimerInterval{100};
  std::atomic<int> m_nLiveScale{0};
  std::atomic<int> m_nLiveQuality{12};
  std::string m_strProgramName[kPrograms];
  std::string m_strProgramPath[kPrograms];
};
