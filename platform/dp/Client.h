// The client side of the session transport: an IDirectPlay8Client over
// framed TCP and UDP host enumeration (docs/transport.md).
#pragma once
#include "platform/DirectPlay8.h"

namespace plat::dp {

// A fresh client object (CLSID_DirectPlay8Client). Every operation returns at
// once; callbacks run on the object's own threads.
ClientPtr CreateDirectPlay8Client();

}  // namespace plat::dp
