/*
 * Holds the statuses in one flat array behind one mutex, with a received flag and a change counter
 * beside it. Clear starts a new day, StoreCamera fills rows and MarkReceived ends the reply; these
 * three bump the counter under the same lock as the change itself. The range checks run before the
 * lock because they read only arguments and constants.
 */
#include "search/core/RecordMap.h"

#include <cstring>

RecordMap::RecordMap() { m_bytes.fill(0); }

void RecordMap::Clear() {
  std::lock_guard<std::mutex> lock(m_cs);
  m_bytes.fill(0);
  m_bReceived = false;
  ++m_nGeneration;
}

void RecordMap::StoreCamera(int camera, const uint8_t* minutes) {
  if (camera < 0 || camera >= kCameras) return;
  std::lock_guard<std::mutex> lock(m_cs);
  uint8_t* row = m_bytes.data() + static_cast<size_t>(camera) * kMinutes;
  if (minutes)
    std::memcpy(row, minutes, kMinutes);
  else
    std::memset(row, kNoData, kMinutes);
  ++m_nGeneration;
}

void RecordMap::MarkReceived() {
  std::lock_guard<std::mutex> lock(m_cs);
  m_bReceived = true;
  ++m_nGeneration;
}

bool RecordMap::Received() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_bReceived;
}

uint8_t RecordMap::At(int camera, int minute) const {
  if (camera < 0 || camera >= kCameras || minute < 0 || minute >= kMinutes) return 0;
  std::lock_guard<std::mutex> lock(m_cs);
  // Rows lie end to end, so camera 2 at minute 61 is byte 2 * 1440 + 61 = 2941.
  return m_bytes[static_cast<size_t>(camera) * kMinutes + minute];
}

RecordMap::Bytes RecordMap::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_bytes;
}

bool RecordMap::CopyRow(int camera, std::array<uint8_t, kMinutes>* row) const {
  if (camera < 0 || camera >= kCameras || !row) return false;
  std::lock_guard<std::mutex> lock(m_cs);
  std::memcpy(row->data(), m_bytes.data() + static_cast<size_t>(camera) * kMinutes, kMinutes);
  return true;
}

uint32_t RecordMap::Generation() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_nGeneration;
}
