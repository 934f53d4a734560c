// Stand-in for the mixer of the wave-out device: the master playback control
// of the machine's default sound card, with its volume on every channel, its
// mute switch and a notice when someone else changes it.
#pragma once
#include <functional>
#include <memory>

namespace plat {

class IMixer {
 public:
  virtual ~IMixer() = default;
  // Opens the default card's mixer and finds its master playback control;
  // false when there is no card or no such control.
  virtual bool Open() = 0;
  virtual bool HasVolume() const = 0;
  // The volume's bounds (valid with HasVolume).
  virtual long Minimum() const = 0;
  virtual long Maximum() const = 0;
  virtual int Channels() const = 0;
  virtual bool GetVolume(int channel, long* value) const = 0;
  // Sets every channel.
  virtual bool SetVolume(long value) = 0;
  // The playback switch: on is sound, off is muted. False without a switch.
  virtual bool SetSwitch(bool on) = 0;
  // Called on the opening thread (which runs a Qt event loop) whenever the
  // control's value changes.
  virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

// The "Master" element of the default card through ALSA's simple mixer.
std::unique_ptr<IMixer> CreateAlsaMixer();

// The mixer the master volume opens: ALSA's unless a factory was set (tests
// set a fake). An empty factory restores the default.
std::unique_ptr<IMixer> CreateMixer();
void SetMixerFactory(std::function<std::unique_ptr<IMixer>()> factory);

}  // namespace plat
