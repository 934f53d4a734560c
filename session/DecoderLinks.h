// The application's two links with the video decode manager: the receive
// handlers decode live and search frames through the first, and the manager
// reads the session's state and asks for record maps through the second.
#pragma once
#include "session/ServiceInterfaces.h"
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
  bool IsFlagsMonth(int year, int month) const override;
  void RequestMonthMap(int year, int month) override;
  void RequestDayMap(int year, int month, int day) override;
  void RequestCameraDayMaps(int year, int month, int day) override;
  bool ConvertServerTime(int64_t seconds, SYSTEMTIME* out) const override;

 private:
  CDvrClientApp& m_app;
};
