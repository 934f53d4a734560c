// The MPEG-4 stream managers, built on one host link: the sound ring, the
// live manager and the search control with its sixteen players. Their
// owner plugs its host in with Host().SetTarget.
#pragma once
#include "video/mp4/MP4AudStreamMgr.h"
#include "video/mp4/MP4LiveMgr.h"
#include "video/mp4/Mp4HostLink.h"
#include "video/mp4/Mp4SearchControl.h"

class CMp4Streams {
 public:
  explicit CMp4Streams(std::atomic<int64_t>& playTimeBase)
      : m_Host(playTimeBase), m_Mp4Live(m_Host, &m_Audio), m_Mp4Search(m_Host, &m_Audio) {
    m_Audio.SetClocks([this] { return static_cast<int64_t>(m_Mp4Live.PlayClock()); },
                      [this] { return m_Host.PlayTimeBase().load(); });
  }
  // The player's thread reads the live clock: it stops before the managers go.
  ~CMp4Streams() { m_Audio.Close(); }
  CMp4HostLink& Host() { return m_Host; }
  CMP4AudStreamMgr& Audio() { return m_Audio; }
  CMP4LiveMgr& Live() { return m_Mp4Live; }
  const CMP4LiveMgr& Live() const { return m_Mp4Live; }
  CMp4SearchControl& Search() { return m_Mp4Search; }

 private:
  CMp4HostLink m_Host;
  CMP4AudStreamMgr m_Audio;
  CMP4LiveMgr m_Mp4Live;
  CMp4SearchControl m_Mp4Search;
};
