// The machine's master output volume: the volume control of the default
// sound card's master playback line, read and written as the control's own
// values, with a callback when the control changes.
#pragma once
#include <memory>

#include "platform/WinTypes.h"
#include "platform/audio/Mixer.h"

class CMasterVolume {
 public:
  using ChangeCallback = void (*)(int value, void* context);

  // Opens the mixer (plat::CreateMixer's when none is given) and finds its
  // volume control; without one the object is not available.
  explicit CMasterVolume(std::unique_ptr<plat::IMixer> mixer = nullptr);
  virtual ~CMasterVolume();
  CMasterVolume(const CMasterVolume&) = delete;
  CMasterVolume& operator=(const CMasterVolume&) = delete;

  virtual BOOL IsAvailable() const { return m_bVolumeControl; }
  // The line on (mute off) or off (muted).
  virtual BOOL Enable() { return SetLineState(true); }
  virtual BOOL Disable() { return SetLineState(false); }
  // -1 without a volume control.
  virtual int GetSteps() const;
  virtual int GetMinimum() const;
  virtual int GetMaximum() const;
  // The first channel's value; -1 without a control or when it cannot be read.
  virtual int GetVolume() const;
  // Every channel; values outside the control's bounds are ignored.
  virtual void SetVolume(int value);
  virtual void SetCallback(ChangeCallback callback, void* context);

 private:
  BOOL SetLineState(bool on);
  void OnControlChange();

  BOOL m_bDeviceOpen = FALSE;
  BOOL m_bLineFound = FALSE;
  BOOL m_bVolumeControl = FALSE;
  int m_nChannels = 0;
  int m_nMinimum = -1;
  int m_nMaximum = -1;
  int m_nSteps = 0;
  ChangeCallback m_pCallback = nullptr;
  void* m_pContext = nullptr;
  std::unique_ptr<plat::IMixer> m_pMixer;
};

// The audio panel's levels 0 to 10 against the control's values.
namespace mastervolume {
// (int)((maximum - minimum) x 0.1 x level), the difference as an unsigned
// 32-bit number.
int ValueForLevel(int minimum, int maximum, int level);
// value / (maximum - minimum) x 10, truncated; 0 when the value cannot be
// read or the range is empty, at most 10.
int LevelForValue(int minimum, int maximum, int value);
}  // namespace mastervolume
