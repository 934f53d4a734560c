// The simulator's KW file set written into a folder, as a KW server of the
// given camera count serves it.
#pragma once
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace kwtest {

inline void WriteSimulatorFiles(const testutil::TempDir& dir, int cameras) {
  simfiles::FileSetOptions o;
  o.serverType = 9;
  o.cameras = cameras;
  for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(dir.file(f.name), f.bytes);
}

}  // namespace kwtest
