/*
 * Gives libjpeg callers fatal errors that jump back with their text saved, compressed output that
 * grows a vector, and a size-limited file read. A caller runs InitErrors, calls setjmp on the
 * manager's jump field and only then makes library calls that may fail. VectorDest needs a created
 * compressor, because it allocates from that compressor's memory pool.
 */
#include "video/image/JpegGlue.h"

#include <cstring>
#include <string>

#include <jerror.h>

namespace jpegglue {
namespace {

void ErrorExit(j_common_ptr cinfo) {
  // The cast holds because pub is the first member of ErrorManager. The text is formatted before
  // the jump, while cinfo is still intact.
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  // Level -1 is a warning; trace messages are ignored.
  if (level >= 0) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  // Only the first warning's text is kept; the count and the damage flag also follow later ones.
  if (err->warnings++ == 0) (*cinfo->err->format_message)(cinfo, err->warning);
  switch (cinfo->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
      err->dataDamaged = true;
      break;
    default:
      break;
  }
}

void OutputMessage(j_common_ptr) {}

struct VectorDestination {
  jpeg_destination_mgr pub;
  std::vector<uint8_t>* out;
};

constexpr size_t kChunk = 64 * 1024;

void InitDest(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  d->out->resize(kChunk);
  d->pub.next_output_byte = d->out->data();
  d->pub.free_in_buffer = d->out->size();
}

boolean EmptyBuffer(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  const size_t used = d->out->size();
  // resize may move the data, so the write pointer is taken again afterwards.
  d->out->resize(used + kChunk);
  d->pub.next_output_byte = d->out->data() + used;
  d->pub.free_in_buffer = kChunk;
  return TRUE;
}

void TermDest(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  // Cuts the unwritten tail: after 70000 bytes the vector holds 131072 with 61072 free, and
  // shrinks to 70000.
  d->out->resize(d->out->size() - d->pub.free_in_buffer);
}

}  // namespace

jpeg_error_mgr* InitErrors(ErrorManager* err) {
  jpeg_error_mgr* pub = jpeg_std_error(&err->pub);
  pub->error_exit = ErrorExit;
  pub->emit_message = EmitMessage;
  pub->output_message = OutputMessage;
  err->warnings = 0;
  err->dataDamaged = false;
  err->message[0] = 0;
  err->warning[0] = 0;
  return pub;
}

void VectorDest(j_compress_ptr cinfo, std::vector<uint8_t>* out) {
  out->clear();
  auto* d = static_cast<VectorDestination*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(VectorDestination)));
  d->pub.init_destination = InitDest;
  d->pub.empty_output_buffer = EmptyBuffer;
  d->pub.term_destination = TermDest;
  // The vector is borrowed and must outlive the compression.
  d->out = out;
  cinfo->dest = &d->pub;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out, size_t maxBytes, bool* openFailed) {
  *openFailed = false;
  out->clear();
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    *openFailed = true;
    return false;
  }
  bool ok = true;
  uint8_t buf[64 * 1024];
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) break;
    if (out->size() + n > maxBytes) {
      ok = false;
      break;
    }
    out->insert(out->end(), buf, buf + n);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

}  // namespace jpegglue
