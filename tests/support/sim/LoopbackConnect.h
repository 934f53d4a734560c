// Connecting the real client to a server on 127.0.0.1 the way the connect
// dialog does: host enumeration, connect to the first answer, session start,
// and the wait for the configuration download.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DirectPlay8.h"
#include "session/DvrClientApp.h"
#include "session/ServiceInterfaces.h"

namespace testsim {

// The connect dialog's share of the session messages: the enumeration's
// answers and the connect's result. Called on transport threads; read the
// fields under mu.
class ConnectSink : public ISessionMessageSink {
 public:
  HRESULT OnSessionMessage(void* context, DWORD type, void* message) override;
  // Forgets every answer and the connect result.
  void Reset();

  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::string> names;       // session name of every answer
  plat::dp::AddressPtr host;            // the first answer's sender
  plat::dp::DPN_APPLICATION_DESC desc;  // and its session description
  bool connected = false;               // a connect completed
  HRESULT result = S_OK;                // with this result
};

// Enumerates 127.0.0.1:port through the application's session object and
// connects to the first host that answers; sink must be the application's
// connect dialog. clientName, when given, is set as the player name first.
// Returns "" when connected, else what failed.
std::string ConnectLoopback(CDvrClientApp& app, ConnectSink& sink, uint16_t port, const char* clientName = nullptr);

// What the connect dialog does once connected: a fresh configuration
// download, the session up, the session start record sent.
void StartSession(CDvrClientApp& app);

// The connect dialog's test for the end of the download: a file count, and
// the last file's index reached.
bool ConfigurationDone(const CDvrClientApp& app);

}  // namespace testsim
