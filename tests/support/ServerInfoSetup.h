// A test's set-up of the loaded configuration: a copy of the published one,
// changed through the builder and published again, as a load would.
#pragma once
#include <functional>

#include "session/ServerState.h"

namespace testutil {

inline void ChangeServerInfo(CServerState& server, const std::function<void(CServerInfoBuilder&)>& change) {
  CServerInfoBuilder info(*server.Info());
  change(info);
  server.SetInfo(info.Build());
}

}  // namespace testutil
