// Small pieces shared by the JPEG code: the error manager that turns a fatal
// library error into a jump back to the caller, and a destination that
// collects the compressed bytes in a vector.
//
// Code between setjmp and a library call keeps no C++ objects with
// destructors on its own frame: everything lives in a context object made
// before the jump point.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace jpegglue {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  int warnings = 0;
  // A warning that the coded data was damaged: the library made up
  // coefficients (zeros) for what it could not decode.
  bool dataDamaged = false;
  char message[JMSG_LENGTH_MAX] = {};  // the fatal error
  char warning[JMSG_LENGTH_MAX] = {};  // the first warning
};

// Installs the manager on a compressor or decompressor's error field.
jpeg_error_mgr* InitErrors(ErrorManager* err);

// Collects compressed output in *out (cleared first).
void VectorDest(j_compress_ptr cinfo, std::vector<uint8_t>* out);

// Reads a whole file; false when it cannot be opened or read, or is larger
// than maxBytes.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out, size_t maxBytes, bool* openFailed);

}  // namespace jpegglue
