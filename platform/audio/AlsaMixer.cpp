/*
 * Controls the playback volume and switch of the default card's "Master" element through ALSA's
 * simple mixer. Open finds the element, its range and its channels, and then ties the mixer's
 * descriptors to Qt's event loop. When one becomes readable, ALSA handles its events and calls
 * OnElem, which runs the change handler. CreateMixer hands out this mixer unless a factory has
 * been set.
 */
#include <alsa/asoundlib.h>
#include <poll.h>

#include <QSocketNotifier>
#include <mutex>
#include <vector>

#include "platform/audio/Mixer.h"

namespace plat {
namespace {

// A missing card is an answer, not something to print.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class CAlsaMixer : public IMixer {
 public:
  ~CAlsaMixer() override {
    // The notifiers go first, because they watch descriptors that belong to the mixer closed next.
    m_notifiers.clear();
    if (m_pMixer) snd_mixer_close(m_pMixer);
  }

  bool Open() override {
    // A mixer already open is kept as it is; a failed attempt resets the pointer, so a later call
    // starts over.
    if (m_pMixer) return m_pElem != nullptr;
    snd_lib_error_set_handler(&QuietAlsa);
    if (snd_mixer_open(&m_pMixer, 0) < 0) {
      m_pMixer = nullptr;
      return false;
    }
    // Order matters: elements can be looked up only after the card is attached, the simple element
    // class registered and the elements loaded.
    if (snd_mixer_attach(m_pMixer, "default") < 0 || snd_mixer_selem_register(m_pMixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(m_pMixer) < 0) {
      Fail();
      return false;
    }
    snd_mixer_selem_id_t* id = nullptr;
    // Allocated on the stack, so it needs no free and must not outlive this call.
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, "Master");
    m_pElem = snd_mixer_find_selem(m_pMixer, id);
    // A range with no width is refused too, so after success Maximum() is above Minimum().
    if (!m_pElem || !snd_mixer_selem_has_playback_volume(m_pElem) ||
        snd_mixer_selem_get_playback_volume_range(m_pElem, &m_nMin, &m_nMax) < 0 || m_nMax <= m_nMin) {
      Fail();
      return false;
    }
    // Collects the channels the element really has. GetVolume's channel is a position in this
    // list, not ALSA's own number.
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c)
      if (snd_mixer_selem_has_playback_channel(m_pElem, static_cast<snd_mixer_selem_channel_id_t>(c)))
        m_channels.push_back(static_cast<snd_mixer_selem_channel_id_t>(c));
    if (m_channels.empty()) {
      Fail();
      return false;
    }
    snd_mixer_elem_set_callback_private(m_pElem, this);
    snd_mixer_elem_set_callback(m_pElem, &CAlsaMixer::OnElem);
    WatchEvents();
    return true;
  }

  bool HasVolume() const override { return m_pElem != nullptr; }
  long Minimum() const override { return m_nMin; }
  long Maximum() const override { return m_nMax; }
  int Channels() const override { return static_cast<int>(m_channels.size()); }

  bool GetVolume(int channel, long* value) const override {
    if (!m_pElem || channel < 0 || channel >= Channels() || !value) return false;
    return snd_mixer_selem_get_playback_volume(m_pElem, m_channels[channel], value) >= 0;
  }

  bool SetVolume(long value) override {
    // A value outside the range is refused, not clamped.
    if (!m_pElem || value < m_nMin || value > m_nMax) return false;
    return snd_mixer_selem_set_playback_volume_all(m_pElem, value) >= 0;
  }

  bool SetSwitch(bool on) override {
    if (!m_pElem || !snd_mixer_selem_has_playback_switch(m_pElem)) return false;
    return snd_mixer_selem_set_playback_switch_all(m_pElem, on ? 1 : 0) >= 0;
  }

  void SetChangeHandler(std::function<void()> handler) override { m_onChange = std::move(handler); }

 private:
  void Fail() {
    snd_mixer_close(m_pMixer);
    m_pMixer = nullptr;
    m_pElem = nullptr;
  }

  // The mixer's descriptors on the opening thread's event loop, in place of
  // a notification window.
  void WatchEvents() {
    const int n = snd_mixer_poll_descriptors_count(m_pMixer);
    // Without descriptors the volume still works, but no changes are reported.
    if (n <= 0) return;
    std::vector<pollfd> fds(static_cast<size_t>(n));
    const int got = snd_mixer_poll_descriptors(m_pMixer, fds.data(), static_cast<unsigned>(n));
    for (int i = 0; i < got; ++i) {
      auto notifier = std::make_unique<QSocketNotifier>(fds[i].fd, QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { snd_mixer_handle_events(m_pMixer); });
      m_notifiers.push_back(std::move(notifier));
    }
  }

  static int OnElem(snd_mixer_elem_t* elem, unsigned int mask) {
    auto* self = static_cast<CAlsaMixer*>(snd_mixer_elem_get_callback_private(elem));
    // ALSA signals removal with all mask bits set, which includes the value bit, so removal has to
    // be excluded separately.
    if (self && (mask & SND_CTL_EVENT_MASK_VALUE) && mask != SND_CTL_EVENT_MASK_REMOVE && self->m_onChange)
      self->m_onChange();
    return 0;
  }

  snd_mixer_t* m_pMixer = nullptr;
  snd_mixer_elem_t* m_pElem = nullptr;
  long m_nMin = 0, m_nMax = 0;
  std::vector<snd_mixer_selem_channel_id_t> m_channels;
  std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
  std::function<void()> m_onChange;
};

}  // namespace

std::unique_ptr<IMixer> CreateAlsaMixer() { return std::make_unique<CAlsaMixer>(); }

namespace {
std::mutex g_factoryLock;
std::function<std::unique_ptr<IMixer>()> g_factory;
}  // namespace

std::unique_ptr<IMixer> CreateMixer() {
  std::function<std::unique_ptr<IMixer>()> f;
  {
    std::lock_guard<std::mutex> g(g_factoryLock);
    // Copied so that the factory runs without the lock and may itself call SetMixerFactory.
    f = g_factory;
  }
  return f ? f() : CreateAlsaMixer();
}

// An empty function brings the ALSA mixer back; mixers already created are unaffected.
void SetMixerFactory(std::function<std::unique_ptr<IMixer>()> factory) {
  std::lock_guard<std::mutex> g(g_factoryLock);
  g_factory = std::move(factory);
}

}  // namespace plat
