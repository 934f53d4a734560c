/*
 * Buffers ADPCM sound between the receive threads and the player's writer thread. PutGOPAudio
 * copies a group's audio frames in at the write offset; GetNextPCM first moves the read offset
 * past stale records, then decodes one record into m_Pcm. Both offsets count bytes in steps of one
 * record, and equal offsets mean an empty ring. Where both locks are needed, m_csLife is taken
 * before m_cs, and m_cs is let go before the player is opened or closed.
 */
#include "video/mp4/MP4AudStreamMgr.h"

#include <cstring>

#include "platform/DebugLog.h"

namespace {
// One subtraction is enough to wrap because the steps used here, one or kLiveSkip records, are
// shorter than the ring: one step from record 255 gives record 0.
int Next(int offset, int step) {
  offset += step;
  return offset >= CMP4AudStreamMgr::kRingBytes ? offset - CMP4AudStreamMgr::kRingBytes : offset;
}
}  // namespace

CMP4AudStreamMgr::CMP4AudStreamMgr() : m_Lengths(kRecords, 0), m_Pcm(CImaAdpcmDecoder::kRecordPcmBytes, 0) {}

CMP4AudStreamMgr::~CMP4AudStreamMgr() {
  m_Player.Close();
  Close();
}

void CMP4AudStreamMgr::SetClocks(std::function<int64_t()> live, std::function<int64_t()> search) {
  std::lock_guard<std::mutex> g(m_cs);
  m_LiveClock = std::move(live);
  m_SearchClock = std::move(search);
}

BOOL CMP4AudStreamMgr::Init(bool audioReady) {
  if (!audioReady) return FALSE;
  std::lock_guard<std::mutex> life(m_csLife);
  std::lock_guard<std::mutex> g(m_cs);
  if (m_bOpen) return TRUE;
  if (!m_Decoder.Open()) return FALSE;
  m_pRing = std::make_unique<MP4AudioRecord[]>(kRecords);
  m_nReadOffset = m_nWriteOffset = 0;
  m_bOpen = true;
  return TRUE;
}

BOOL CMP4AudStreamMgr::Close() {
  std::lock_guard<std::mutex> life(m_csLife);
  {
    // Closed first: a group or a pull from now on finds nothing to use.
    std::lock_guard<std::mutex> g(m_cs);
    if (!m_bOpen) return FALSE;
    m_bOpen = false;
  }
  // m_cs must not be held here: the writer thread may be waiting for it inside GetNextPCM. With
  // the mark already cleared, its next pull returns nullptr.
  m_Player.Close();  // its writer thread ends here
  std::lock_guard<std::mutex> g(m_cs);
  m_Decoder.Close();
  m_pRing.reset();
  return TRUE;
}

bool CMP4AudStreamMgr::IsOpen() const {
  std::lock_guard<std::mutex> g(m_cs);
  return m_bOpen;
}

BOOL CMP4AudStreamMgr::Start() {
  std::lock_guard<std::mutex> life(m_csLife);
  if (!IsOpen()) return FALSE;
  m_Player.Pause();
  m_Player.Close();
  return m_Player.Open(this);
}

BOOL CMP4AudStreamMgr::Resume() {
  std::lock_guard<std::mutex> life(m_csLife);
  if (!IsOpen()) return FALSE;
  m_Player.Restart();
  return TRUE;
}

BOOL CMP4AudStreamMgr::Stop() {
  std::lock_guard<std::mutex> life(m_csLife);
  if (!IsOpen()) return FALSE;
  m_Player.Pause();
  m_Player.Close();
  return TRUE;
}

BOOL CMP4AudStreamMgr::Reset() {
  std::lock_guard<std::mutex> g(m_cs);
  if (!m_bOpen) return FALSE;
  m_nReadOffset = m_nWriteOffset = 0;
  return TRUE;
}

BOOL CMP4AudStreamMgr::PutGOPAudio(const GOPSlot& slot, BOOL live) {
  std::lock_guard<std::mutex> g(m_cs);
  if (!m_bOpen) return FALSE;
  m_bLive = live != 0;
  const uint32_t base = slot.Base(!live);
  for (int i = 0; i < slot.frameCount; ++i) {
    const mp4::MP4FrameDesc d = slot.Desc(i);
    if (!d.IsAudio()) continue;
    uint32_t start = 0, length = 0;
    if (!mp4::AudioSpan(d, base, slot.dataSize, &start, &length)) {
      DVR_LOG("MP4 audio frame %d skipped (offset %u, size %u, group data %u)", i, d.offset, d.size, slot.dataSize);
      continue;
    }
    MP4AudioRecord& r = m_pRing[static_cast<size_t>(m_nWriteOffset / kRecordSize)];
    r.secondsLow = static_cast<uint32_t>(d.seconds);
    r.secondsHigh = static_cast<uint32_t>(d.seconds >> 32);
    r.milliseconds = d.milliseconds;
    std::memcpy(r.adpcm, slot.data.data() + start, length);
    // Zeroes the rest of a short frame so that bytes from the ring's previous lap don't stay
    // behind it; the record has no length field, hence m_Lengths.
    if (length < mp4::kAudioBytes) std::memset(r.adpcm + length, 0, mp4::kAudioBytes - length);
    m_Lengths[static_cast<size_t>(m_nWriteOffset / kRecordSize)] = static_cast<uint16_t>(length);
    m_nWriteOffset = Next(m_nWriteOffset, kRecordSize);
  }
  return TRUE;
}

const BYTE* CMP4AudStreamMgr::GetNextPCM(int* hasData, DWORD* length) {
  *hasData = 0;
  *length = 0;
  uint8_t adpcm[mp4::kAudioBytes];
  DWORD adpcmLength = 0;
  std::lock_guard<std::mutex> g(m_cs);
  if (!m_bOpen) return nullptr;
  {
    if (m_nReadOffset == m_nWriteOffset) {
      DVR_LOG("NO PCM : GetNextPCM CurrPlayOffset:%d, NextWriteOffset:%d  Sleep 1Sec PCM.", m_nReadOffset,
              m_nWriteOffset);
      return nullptr;
    }
    const bool live = m_bLive;
    const std::function<int64_t()>& clock = live ? m_LiveClock : m_SearchClock;
    // The clock runs under m_cs, so it must not call back into this manager. Unset, it counts as
    // 0, which makes present-day records look early and drops none.
    const int64_t clockSeconds = clock ? clock() / 1000 : 0;
    auto late = [&](int offset) {
      return static_cast<int32_t>(static_cast<uint32_t>(clockSeconds) -
                                  m_pRing[static_cast<size_t>(offset / kRecordSize)].secondsLow);
    };
    if (live) {
      // A wrapped write offset gives a negative distance: read at record 254 and write at 3 gives
      // -251, and adding 256 records gives 5, just enough backlog to skip.
      int buffered = m_nWriteOffset - m_nReadOffset;
      if (buffered < 0) buffered += kRingBytes;
      if (buffered >= kLiveBacklog * kRecordSize && late(m_nReadOffset) >= 2) {
        m_nReadOffset = Next(m_nReadOffset, kLiveSkip * kRecordSize);
        DVR_LOG("Audio is too late, so delete 3sec buffer");
      }
    } else if (late(m_nReadOffset) >= 2) {
      // Walks to the first record later than the clock: at 100 with records 97 to 101, four go and
      // 101 plays. If none is later, it steps back to the newest: with only 97 and 98, one goes
      // and 98 plays.
      int pos = m_nReadOffset, n = 0;
      for (;;) {
        if (pos == m_nWriteOffset) {
          pos = m_nWriteOffset - kRecordSize;
          if (pos < 0) pos = kRingBytes - kRecordSize;
          --n;
          break;
        }
        if (late(pos) < 0) break;  // later than the clock
        pos = Next(pos, kRecordSize);
        ++n;
      }
      m_nReadOffset = pos;
      DVR_LOG("Audio is too late, so delete %d sec", n);
    }
    const size_t index = static_cast<size_t>(m_nReadOffset / kRecordSize);
    adpcmLength = m_Lengths[index];
    std::memcpy(adpcm, m_pRing[index].adpcm, adpcmLength);
    m_nReadOffset = Next(m_nReadOffset, kRecordSize);
  }
  DWORD used = 0;
  // The read offset has already moved, so a record that fails to decode is dropped, not tried
  // again. The next pull overwrites the PCM returned here.
  if (!m_Decoder.Convert(adpcm, adpcmLength, m_Pcm.data(), static_cast<DWORD>(m_Pcm.size()), &used) || used == 0)
    return nullptr;
  *hasData = 1;
  *length = used;
  return m_Pcm.data();
}

int CMP4AudStreamMgr::ReadOffset() const {
  std::lock_guard<std::mutex> g(m_cs);
  return m_nReadOffset;
}

int CMP4AudStreamMgr::WriteOffset() const {
  std::lock_guard<std::mutex> g(m_cs);
  return m_nWriteOffset;
}
