/*
 * Wraps a mixer's volume control and converts between its values and the panel's levels. The
 * constructor settles once whether the control is usable; after a failure the getters return -1
 * and the setters do nothing. A change reported by the mixer runs through OnControlChange, which
 * reads the value afresh and passes it to the callback.
 */
#include "video/audio/MasterVolume.h"

#include <climits>
#include <cstdint>

CMasterVolume::CMasterVolume(std::unique_ptr<plat::IMixer> mixer) : m_pMixer(std::move(mixer)) {
  if (!m_pMixer) m_pMixer = plat::CreateMixer();
  m_bDeviceOpen = m_pMixer->Open() ? TRUE : FALSE;
  if (!m_bDeviceOpen || !m_pMixer->HasVolume()) {
    m_bDeviceOpen = FALSE;
    return;
  }
  const long lo = m_pMixer->Minimum(), hi = m_pMixer->Maximum();
  // The bounds come as long, which can be wider than int, so they are checked before the casts
  // below. An empty range or a control without channels also counts as unavailable.
  if (lo < INT_MIN || hi > INT_MAX || hi <= lo || m_pMixer->Channels() <= 0) {
    m_bDeviceOpen = FALSE;
    return;
  }
  m_nMinimum = static_cast<int>(lo);
  m_nMaximum = static_cast<int>(hi);
  m_nSteps = static_cast<int>(hi - lo);
  m_nChannels = m_pMixer->Channels();
  m_bLineFound = TRUE;
  m_bVolumeControl = TRUE;
  m_pMixer->SetChangeHandler([this] { OnControlChange(); });
}

CMasterVolume::~CMasterVolume() {
  // The handler holds this object's pointer, so it is detached before the members go.
  if (m_pMixer) m_pMixer->SetChangeHandler(nullptr);
}

int CMasterVolume::GetSteps() const { return m_bVolumeControl ? m_nSteps : -1; }
int CMasterVolume::GetMinimum() const { return m_bVolumeControl ? m_nMinimum : -1; }
int CMasterVolume::GetMaximum() const { return m_bVolumeControl ? m_nMaximum : -1; }

int CMasterVolume::GetVolume() const {
  if (!m_bVolumeControl) return -1;
  long v = 0;
  if (!m_pMixer->GetVolume(0, &v) || v < m_nMinimum || v > m_nMaximum) return -1;
  return static_cast<int>(v);
}

void CMasterVolume::SetVolume(int value) {
  if (!m_bVolumeControl || value < m_nMinimum || value > m_nMaximum) return;
  m_pMixer->SetVolume(value);
}

void CMasterVolume::SetCallback(ChangeCallback callback, void* context) {
  m_pCallback = callback;
  m_pContext = context;
}

BOOL CMasterVolume::SetLineState(bool on) {
  if (!m_bLineFound) return FALSE;
  return m_pMixer->SetSwitch(on) ? TRUE : FALSE;
}

void CMasterVolume::OnControlChange() {
  const int v = GetVolume();
  // A failed read gives -1 and is not reported.
  if (v >= 0 && m_pCallback) m_pCallback(v, m_pContext);
}

namespace mastervolume {

namespace {
uint32_t Range(int minimum, int maximum) {
  // The subtraction is done in 64 bits because the difference of two ints can overflow an int.
  return static_cast<uint32_t>(static_cast<int64_t>(maximum) - static_cast<int64_t>(minimum));
}
}  // namespace

int ValueForLevel(int minimum, int maximum, int level) {
  // With bounds 0 and 65535, level 5 gives 32767.5, cut to 32767.
  const double v = static_cast<double>(Range(minimum, maximum)) * 0.1 * level;
  // A level outside 0 to 10 gives a value the control ignores.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

int LevelForValue(int minimum, int maximum, int value) {
  const uint32_t range = Range(minimum, maximum);
  if (value < 0 || maximum <= minimum || range == 0) return 0;
  // With bounds 0 and 65535, value 40000 gives 6.1, so level 6.
  const int level = static_cast<int>(static_cast<double>(static_cast<uint32_t>(value)) / range * 10);
  return level > 10 ? 10 : level;
}

}  // namespace mastervolume
