// The media services the session feeds for the whole run: the video decode
// manager with the frame buffer the live and search handlers copy a frame
// into, the time of each channel's last live frame, the channel that
// streams MPEG-4 live, and the live audio manager. The MPEG-4 stream
// managers join them here.
//
// Threads: the frame buffer is taken by one receive thread at a time
// (TakeFrameBuffer); the live frame time of a channel is written on the
// thread that delivers its picture, before the picture is decoded, and read
// there; the MPEG-4 channel is an atomic.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "video/audio/AudioMgr.h"
#include "video/codec/VideoDecodeMgr.h"

class CStreamServices {
 public:
  static constexpr size_t kFrameBufferSize = 403200;
  static constexpr int kChannels = 16;

  CStreamServices();
  CStreamServices(const CStreamServices&) = delete;
  CStreamServices& operator=(const CStreamServices&) = delete;

  // The video decode manager; its pictures go to the output the window layer
  // sets with Decoder().SetOutput.
  CVideoDecodeMgr& Decoder() { return m_VideoDecoder; }
  // The live audio manager (the main window's audio manager); its requests
  // go to the session through the application's IAudioRequests.
  CAudioMgr& Audio() { return m_Audio; }

  // The frame buffer: false while another frame is in it.
  bool TakeFrameBuffer() { return !m_bDecoding.exchange(true); }
  void ReleaseFrameBuffer() { m_bDecoding = false; }
  bool FrameBufferBusy() const { return m_bDecoding; }
  uint8_t* FrameBuffer() { return m_pFrameBuffer.get(); }

  // Date and time of the channel's last live frame as the server sent it.
  SYSTEMTIME LiveFrameTime(int channel) const;
  void SetLiveFrameTime(int channel, const SYSTEMTIME& time);

  // The channel that streams MPEG-4 live, -1 for none.
  int Mp4LiveChannel() const { return m_nMp4LiveChannel; }
  void SetMp4LiveChannel(int channel) { m_nMp4LiveChannel = channel; }

 private:
  CVideoDecodeMgr m_VideoDecoder;
  std::unique_ptr<uint8_t[]> m_pFrameBuffer;
  std::atomic<bool> m_bDecoding{false};
  SYSTEMTIME m_LiveFrameTime[kChannels] = {};
  std::atomic<int> m_nMp4LiveChannel{-1};
  CAudioMgr m_Audio;
};
