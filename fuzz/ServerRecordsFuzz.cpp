// Records from a DVR server through the client's dispatcher and its record
// handlers, with no window attached. The first byte is the server's model
// type, the rest one received record.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz/FuzzInput.h"
#include "session/DvrClientApp.h"

namespace {

// A session object that sends nowhere.
class QuietSession : public plat::dp::IDirectPlay8Client {
 public:
  HRESULT Initialize(void*, plat::dp::PFNDPNMESSAGEHANDLER, DWORD) override { return S_OK; }
  HRESULT Send(const plat::dp::DPN_BUFFER_DESC*, DWORD, DWORD, void*, plat::dp::DPNHANDLE*, DWORD) override {
    return S_OK;
  }
  HRESULT Close(DWORD) override { return S_OK; }
};

CDvrClientApp& App() {
  static CDvrClientApp* app = [] {
    av_log_set_level(AV_LOG_QUIET);
    CDvrClientApp::SetSessionFactory([] { return std::make_shared<QuietSession>(); });
    auto* a = new CDvrClientApp();
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/dvrfuzz-" + std::to_string(getpid()) + "-data";
    mkdir(folder.c_str(), 0700);
    a->SetDataFolder(folder);
    a->CreateSession();
    a->Streams().Decoder().Init();
    return a;
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDvrClientApp& app = App();
  fuzz::Input in(data, size);
  app.Server().SetType(in.Byte());
  app.Link().SetUp(true);
  app.DispatchPacket(in.Rest(), in.RestSize());
  return 0;
}
