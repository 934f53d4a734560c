// The display window's view of the application object.
#pragma once
#include "ui/video/DisplayInterfaces.h"

class CDvrClientApp;

// Implements the display's interface on top of the application object and keeps no state besides
// the reference to it.
class CAppDisplayContext : public IDisplayContext {
 public:
  explicit CAppDisplayContext(CDvrClientApp& app) : m_app(app) {}

  int ServerType() const override;
  int CameraCount() const override;
  bool CameraPresent(int camera) const override;
  std::string CameraName(int camera) const override;
  int ScreenMode() const override;
  bool CameraAllowed(int camera) const override;
  bool LiveFrameTime(int camera, SYSTEMTIME* time) const override;
  std::string ServerName() const override;
  int Mp4LiveChannel() const override;
  // Hour, minute and second are written only when the result is true.
  bool Mp4PlayClock(int* hour, int* minute, int* second) const override;
  void RequestLiveVideo(int camera) override;
  void StartLiveStreaming(int camera) override;
  void EndLiveStreaming() override;
  CShownCameras* Shown() override;

 private:
  // Not owned: the application object must outlive this context and whatever still calls it.
  CDvrClientApp& m_app;
};
