// One day of recording status of sixteen cameras, one byte a minute, and the
// month's day flags as the server last sent them.
//
// Threads: the session's receive threads store camera rows while the GUI
// thread clears the map and paints from snapshots, so every access takes the
// map's lock; a reader copies what it needs and draws from the copy.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

class RecordMap {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kMinutes = 1440;
  static constexpr size_t kSize = static_cast<size_t>(kCameras) * kMinutes;  // 23040
  // Written into every minute of a camera that a reply does not carry.
  static constexpr uint8_t kNoData = 239;

  using Bytes = std::array<uint8_t, kSize>;

  RecordMap();
  RecordMap(const RecordMap&) = delete;
  RecordMap& operator=(const RecordMap&) = delete;

  // Every minute 0 and the map marked as not received (a day click).
  void Clear();
  // One camera's 1440 minutes (null: kNoData in each); cameras outside 0 to
  // 15 are ignored.
  void StoreCamera(int camera, const uint8_t* minutes);
  // A complete reply arrived.
  void MarkReceived();
  bool Received() const;
  // 0 for a camera or minute outside the map.
  uint8_t At(int camera, int minute) const;
  // A copy of the whole map (camera-major: camera c, minute m at c * 1440 + m).
  Bytes Snapshot() const;
  // A copy of one camera's row; false (row untouched) for a camera outside.
  bool CopyRow(int camera, std::array<uint8_t, kMinutes>* row) const;
  // Bumped by every change, so a painter knows when its cached picture is old.
  uint32_t Generation() const;

 private:
  mutable std::mutex m_cs;
  Bytes m_bytes{};
  bool m_bReceived = false;
  uint32_t m_nGeneration = 0;
};
