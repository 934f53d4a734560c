// The directory server's TCP stream, arriving in pieces whose sizes the
// first bytes choose.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "protocol/DirectoryRecords.h"

// One stream parses all the pieces in order and adds to a shared record list; only then is each
// record made into an item, whose results are dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t pieces[4];
  for (uint8_t& b : pieces) b = in.Byte();
  const uint8_t* p = in.Rest();
  size_t n = in.RestSize();
  ipserver::Stream stream;
  std::vector<ipserver::Record> records;
  for (size_t i = 0; n; ++i) {
    // A zero size byte means 1024, so every pass consumes something and the loop ends: sizes 3, 0,
    // 5, 0 cut 2000 bytes into 3, 1024, 5 and 968.
    const size_t piece = std::min<size_t>(n, pieces[i % 4] ? pieces[i % 4] : 1024);
    stream.Append(p, piece, &records);
    p += piece;
    n -= piece;
  }
  for (const ipserver::Record& r : records) {
    const ipserver::Item item = ipserver::Item::Make(r.name, r.address, r.third);
    item.Name();
    item.Address();
  }
  return 0;
}
