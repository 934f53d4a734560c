// The application object's links to the video decode manager: the receive
// dispatcher decodes live and search frames through it, and the manager
// reads the session's state and asks for record maps through the other.
#pragma once
#include "session/SessionLinks.h"
#include "video/codec/VideoDecodeMgr.h"

class CDvrClientApp;

class AppFrameDecoder : public IFrameDecoder {
 public:
  explicit AppFrameDecoder(CVideoDecodeMgr& decoder) : m_decoder(decoder) {}
  void OnLiveFrame(BYTE* data, BYTE streamType, DWORD size, int channel) override {
    m_decoder.OnLiveFrame(data, streamType, size, channel);
  }
  void OnSearchFrame(const BYTE* record, size_t recordSize, BYTE* data, size_t dataSize) override {
    m_decoder.OnSearchFrame(record, recordSize, data, dataSize);
  }

 private:
  CVideoDecodeMgr& m_decoder;
};

class AppVideoSession : public IVideoSession {
 public:
  explicit AppVideoSession(CDvrClientApp& app) : m_app(app) {}
  int ServerType() const override;
  int CameraCount() const override;
  bool BlueFrame() const override;
  void ClearBlueFrame() override;
  bool HasRecordOnDay(int year, int month, int day) const override;
  void RequestDayMap(int year, int month, int day) override;
  void RequestCameraDayMaps(int year, int month, int day) override;
  bool ConvertServerTime(int64_t seconds, SYSTEMTIME* out) const override;

 private:
  CDvrClientApp& m_app;
};
