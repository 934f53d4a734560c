// Configuration tests' helpers: a main window with the real page bar, and
// pages that record every call the bar makes into one shared log.
#pragma once
#include <QImage>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/FrmPassword.h"
#include "ui/frame/FrameTestUtil.h"

namespace configtest {

struct CallLog {
  std::vector<std::string> calls;
  // Pages whose SaveConfig fails ("ZN4").
  std::map<std::string, bool> failSave;
  void Add(const std::string& s) { calls.push_back(s); }
  // The calls logged since the last Take.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
};

// A page that logs "<family><index>.<call>" for every operation of the bar.
class RecordingPage : public CConfigPage {
 public:
  RecordingPage(IConfigPageHost& host, CallLog& log, std::string name, int liveCamera)
      : CConfigPage(host, Template()), m_log(log), m_name(std::move(name)) {
    if (liveCamera >= 0) SetLiveCamera(liveCamera);
  }
  ~RecordingPage() override { m_log.Add(m_name + ".destroyed"); }

  static plat::DlgTemplate Template() {
    plat::DlgTemplate t;
    t.cx = 426;
    t.cy = 320;
    return t;
  }
  void OnInitialUpdate() override { m_log.Add(m_name + ".init"); }
  void LoadConfig() override { m_log.Add(m_name + ".load"); }
  bool SaveConfig() override {
    m_log.Add(m_name + ".save");
    return !m_log.failSave[m_name];
  }
  void RefreshPage() override { m_log.Add(m_name + ".refresh"); }
  void FillControls() override { m_log.Add(m_name + ".fill"); }
  void UpdateLinkCaptions(int which) override { m_log.Add(m_name + ".links" + std::to_string(which)); }
  void SelectCamera(int camera) override { m_log.Add(m_name + ".select" + std::to_string(camera)); }
  void CollectActiveFlags() override { m_log.Add(m_name + ".collect"); }
  void StoreGridRows(int index) override { m_log.Add(m_name + ".store" + std::to_string(index)); }
  int GridIndex() const override { return 7; }
  void StoreCameraList() override { m_log.Add(m_name + ".list"); }
  void DrawLiveImage(const QImage& picture) override {
    ++pictures;
    last = picture;
  }

  std::atomic<int> pictures{0};
  QImage last;

 private:
  CallLog& m_log;
  std::string m_name;
};

// Registers recording pages at every index of the family; the live page
// shows liveCamera.
inline void RegisterRecordingPages(CConfigPageFactory& factory, PageFamily family, CallLog& log, int liveCamera = 0) {
  const PageFamilyTable& t = FamilyTable(family);
  for (int i = 0; i < 6; ++i) {
    if (!t.HasPage(i)) continue;
    const std::string name = std::string(t.name) + std::to_string(i);
    const int camera = i == t.livePage ? liveCamera : -1;
    factory.Register(
        family, i, [&log, name, camera](IConfigPageHost& host) { return new RecordingPage(host, log, name, camera); });
  }
}

// The page bar of the window, and how the parts are plugged in for it.
inline FrameParts PartsWithPageBar(CConfigPageFactory& factory, FrameParts parts = FrameParts()) {
  parts.pageBar = [&factory](IFrameServices& f) { return std::make_unique<CConfigMenuPanel>(f, factory); };
  return parts;
}

inline CConfigMenuPanel& Bar(frametest::FrameEnv& env) {
  return *dynamic_cast<CConfigMenuPanel*>(env.frame->BottomBar().PageBar());
}

}  // namespace configtest
