// A main window on a recording session object: the application object with
// its data folder in a temporary folder, the edition from a registry file of
// the test's own, message boxes answered and recorded, and a way to make the
// window look connected to a server.
#pragma once
#include <QImage>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DirectPlay8.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Registry.h"
#include "session/ConfigLoaders.h"
#include "session/DvrClientApp.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"
#include "ui/frame/MainFrame.h"

namespace frametest {

// A configuration upload runs, or its window side (dialog, wait cursor) is
// still up.
inline bool UploadRunning(CMainFrame& f) { return f.App().Transfer().UploadInProgress() || f.Modes().Upload().Shown(); }

// A session object that records every record sent through it.
class RecordingSession : public plat::dp::IDirectPlay8Client {
 public:
  HRESULT Initialize(void*, plat::dp::PFNDPNMESSAGEHANDLER h, DWORD) override {
    handler = std::move(h);
    return S_OK;
  }
  HRESULT Send(const plat::dp::DPN_BUFFER_DESC* buffers, DWORD count, DWORD, void*, plat::dp::DPNHANDLE*,
               DWORD) override {
    std::lock_guard<std::mutex> lock(mu);
    for (DWORD i = 0; i < count; ++i)
      sent.emplace_back(buffers[i].pBufferData, buffers[i].pBufferData + buffers[i].dwBufferSize);
    return S_OK;
  }
  HRESULT Close(DWORD) override {
    ++closes;
    return S_OK;
  }
  // Records sent so far with the given first byte.
  std::vector<std::vector<uint8_t>> Sent(int code = -1) {
    std::lock_guard<std::mutex> lock(mu);
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : sent)
      if (code < 0 || (!r.empty() && r[0] == code)) out.push_back(r);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu);
    sent.clear();
  }

  std::mutex mu;
  std::vector<std::vector<uint8_t>> sent;
  int closes = 0;
  plat::dp::PFNDPNMESSAGEHANDLER handler;
};

class VendorScope {
 public:
  explicit VendorScope(int vendor) {
    setenv("DVR_REGISTRY_FILE", dir_.file("registry.ini").c_str(), 1);
    plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", static_cast<DWORD>(vendor));
  }
  ~VendorScope() { unsetenv("DVR_REGISTRY_FILE"); }

 private:
  testutil::TempDir dir_;
};

// Message boxes: recorded, answered with `answer`.
struct Boxes {
  Boxes() {
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      std::lock_guard<std::mutex> lock(mu);
      shown.push_back(r);
      return answer;
    });
  }
  ~Boxes() { plat::SetMessageBoxHandler(nullptr); }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(mu);
    std::vector<std::string> t;
    for (const auto& r : shown) t.push_back(r.text);
    return t;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu);
    shown.clear();
  }
  std::mutex mu;
  std::vector<plat::MessageBoxRequest> shown;
  int answer = plat::IDYES;
};

// A connect dialog that only counts.
struct FakeConnectDialog : IConnectDialog {
  explicit FakeConnectDialog(int* opened, int* automatic) : automatic_(automatic) { ++*opened; }
  QWidget* Widget() override { return &w; }
  void StartAutomatic() override { ++*automatic_; }
  QWidget w;
  int* automatic_;
};

// An alarm sound that records what it was asked.
struct FakeAlarmSound : IAlarmSound {
  bool PlayLooped(const std::string& path) override {
    played.push_back(path);
    return !path.empty();
  }
  void StopAll() override { ++stops; }
  std::vector<std::string> played;
  int stops = 0;
};

struct FrameEnv {
  // files: written into the data folder before the window is created.
  explicit FrameEnv(int vendor = 0, FrameParts parts = FrameParts(), const std::string& commandLine = "",
                    const std::vector<std::pair<std::string, std::string>>& files = {})
      : registry(vendor) {
    for (const auto& [name, text] : files) testutil::WriteText(data.file(name), text);
    CDvrClientApp::SetSessionFactory([this] {
      session = std::make_shared<RecordingSession>();
      ++sessionsCreated;
      return session;
    });
    SetFrameParts(std::move(parts));
    CMainFrame::SetClock(nullptr);
    app = std::make_unique<CDvrClientApp>();
    CDvrClientApp::Startup s;
    s.currentDir = data.path();
    s.exePath = "/opt/dvr/client";
    s.commandLine = commandLine;
    s.createMainWindow = [this](CDvrClientApp& a) {
      frame = std::make_unique<CMainFrame>(a);
      frame->SetQuitHandler([this](int code) { quitCode = code; });
      return frame->LoadFrame();
    };
    s.showMainWindow = [this] { frame->show(); };
    created = app->InitInstance(s) != 0;
  }
  ~FrameEnv() {
    app->ExitInstance();
    frame.reset();
    app.reset();
    SetFrameParts(FrameParts());
    CDvrClientApp::SetSessionFactory(nullptr);
    CMainFrame::SetClock(nullptr);
  }

  // The window as it looks after a login to a server of `type` with
  // `cameras` cameras: every camera present and named, user 0 with every
  // right and camera, cameras 0 and 1 with pan/tilt, the alarm outputs the
  // family's camera files in the data folder link.
  void Connect(int cameras, int type = 1) {
    testutil::ChangeServerInfo(app->Server(), [&](CServerInfoBuilder& info) {
      info.SetCameraCount(cameras);
      static const char* names[] = {"Entrance",   "Lobby",   "Parking A",   "Parking B", "Loading Bay", "Corridor 1",
                                    "Corridor 2", "Office",  "Server Room", "Stairs",    "Garden",      "Gate",
                                    "Warehouse",  "Cashier", "Back Door",   "Roof"};
      for (int c = 0; c < 16; ++c) {
        info.SetCameraPresent(c, c < cameras ? 1 : 0);
        info.SetCameraName(c, names[c]);
        info.SetCameraPtzModel(c, c < 2 ? "PELCO-D" : "NONE");
        info.SetAudioEnable(c, c < 4 ? 1 : 0);
      }
      info.SetUserCount(1);
      info.SetUserName(0, "admin");
      info.SetUserRights(0, 0x0F);
      info.SetUserCameraMask(0, 0xFFFF);
      info.SetLinkedOutputs(LinkedOutputsOf(info.Info(), type, data.path()));
    });
    app->Server().SetCurrentUser(0);
    app->Server().SetType(static_cast<uint8_t>(type));
    app->Link().SetUp(true);
    app->Server().SetUserGrade(0);
    app->Server().SetConfigRight(1);
    app->Server().SetSearchRight(1);
    frame->BottomBar().EnableControls(true);
    frame->UpdateServerButtons();
    frame->ChannelPanel().UpdateChannelCount();
    frame->EnableMenuByRights();
    frame->LayoutMenu().SelectLayout(cameras >= 16 ? 4 : 2);
    frame->RightPanel().setEnabled(true);
    frame->BottomBar().setEnabled(true);
    frame->RightPanel().MainMenu().NetworkButton().m_bPressed = 1;
  }

  // Saves the window as test-output/<name>.png and returns the picture.
  QImage Shot(const std::string& name) {
    frame->OnTimer(CMainFrame::kTimerClock);
    frame->repaint();
    QImage img = frame->grab().toImage();
    img.save(QString::fromStdString(testutil::OutputDir() + "/" + name + ".png"));
    return img;
  }

  VendorScope registry;
  testutil::TempDir data;
  Boxes boxes;
  std::shared_ptr<RecordingSession> session;
  int sessionsCreated = 0;
  std::unique_ptr<CDvrClientApp> app;
  std::unique_ptr<CMainFrame> frame;
  bool created = false;
  int quitCode = -1;
};

}  // namespace frametest
