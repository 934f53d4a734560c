// The server address books. Besides reading any file safely, a book read
// and saved must read back as the same book and save as the same bytes:
// reading and writing agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzInput.h"
#include "protocol/ServerAddressBook.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

template <class Book>
void RoundTrip(const std::string& path) {
  Book book;
  book.Read(path);
  const std::string first = path + ".1", second = path + ".2";
  if (!book.Write(first)) return;
  Book again;
  again.Read(first);
  if (!again.Write(second)) return;
  if (Bytes(first) != Bytes(second)) std::abort();  // a save changed the book
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const bool phone = in.Byte() & 1;
  const std::string path = fuzz::ScratchFile(phone ? "phoneserver.lst" : "ipserver.lst", in.Rest(), in.RestSize());
  if (phone)
    RoundTrip<CPhoneServerBook>(path);
  else
    RoundTrip<CIpServerBook>(path);
  return 0;
}
