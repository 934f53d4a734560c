#include "video/image/JpegFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/FileReplace.h"
#include "video/image/JpegGlue.h"
#include "video/image/JpegMark.h"

// After jpeglib.h: the entropy coder's interface, to mark the coefficients
// on their way to it.
#include <jerror.h>
#include <jpegint.h>

// The functions that call the library keep nothing with a destructor on
// their own frames: a fatal library error jumps back to their setjmp.
namespace {

struct DecodeJob {
  jpeg_decompress_struct cinfo;
  jpegglue::ErrorManager err;
  const uint8_t* data = nullptr;
  size_t size = 0;
  CImageBuf* image = nullptr;
  bool allocated = false;
};

int DecodePixels(DecodeJob* job) {
  std::memset(&job->cinfo, 0, sizeof job->cinfo);
  job->cinfo.err = jpegglue::InitErrors(&job->err);
  if (setjmp(job->err.jump)) {
    jpeg_destroy_decompress(&job->cinfo);
    return CJpegFile::kReadDamaged;
  }
  jpeg_create_decompress(&job->cinfo);
  jpeg_mem_src(&job->cinfo, job->data, static_cast<unsigned long>(job->size));
  jpeg_read_header(&job->cinfo, TRUE);
  const int comps = job->cinfo.num_components;
  if (comps != 1 && comps != 3) {
    std::snprintf(job->err.message, sizeof job->err.message, "%d colour components (1 or 3 are read)", comps);
    jpeg_destroy_decompress(&job->cinfo);
    return CJpegFile::kReadBadComponents;
  }
  CImageBuf* img = job->image;
  img->Free();
  if (img->Alloc(std::string(), static_cast<int>(job->cinfo.image_width), static_cast<int>(job->cinfo.image_height),
                 comps * 8) != CImageBuf::kOk) {
    std::snprintf(job->err.message, sizeof job->err.message, "a picture of %u x %u pixels is too large",
                  static_cast<unsigned>(job->cinfo.image_width), static_cast<unsigned>(job->cinfo.image_height));
    jpeg_destroy_decompress(&job->cinfo);
    return CJpegFile::kReadTooLarge;
  }
  job->allocated = true;
  if (job->cinfo.density_unit == 1)
    img->SetResolution(job->cinfo.X_density, job->cinfo.Y_density, 0);
  else if (job->cinfo.density_unit == 2)
    img->SetResolution(job->cinfo.X_density * 100, job->cinfo.Y_density * 100, 1);
  job->cinfo.out_color_space = comps == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_start_decompress(&job->cinfo);
  if (job->cinfo.output_components != comps) {
    std::snprintf(job->err.message, sizeof job->err.message, "unexpected output of %d components",
                  job->cinfo.output_components);
    jpeg_destroy_decompress(&job->cinfo);
    return CJpegFile::kReadDamaged;
  }
  const int width = img->Width();
  while (job->cinfo.output_scanline < job->cinfo.output_height) {
    uint8_t* row = img->Row(static_cast<int>(job->cinfo.output_scanline));
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&job->cinfo, rows, 1) != 1) break;
    if (comps == 3)
      for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
  // Warnings (a missing end marker, stray bytes, damaged data made up as
  // grey) leave a picture, as the library's own tools show it.
  jpeg_finish_decompress(&job->cinfo);
  jpeg_destroy_decompress(&job->cinfo);
  return CJpegFile::kReadOk;
}

struct CheckJob {
  jpeg_decompress_struct cinfo;
  jpegglue::ErrorManager err;
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint8_t key = 0;
  jpegmark::TamperMap map;
};

JpegMarkCheck CheckCoefficients(CheckJob* job) {
  std::memset(&job->cinfo, 0, sizeof job->cinfo);
  job->cinfo.err = jpegglue::InitErrors(&job->err);
  if (setjmp(job->err.jump)) {
    jpeg_destroy_decompress(&job->cinfo);
    return JpegMarkCheck::CannotVerify;
  }
  jpeg_create_decompress(&job->cinfo);
  jpeg_mem_src(&job->cinfo, job->data, static_cast<unsigned long>(job->size));
  jpeg_read_header(&job->cinfo, TRUE);
  jvirt_barray_ptr* coefs = jpeg_read_coefficients(&job->cinfo);
  const bool singleScan = jpegmark::CheckMark(&job->cinfo, coefs, job->key, &job->map);
  jpeg_finish_decompress(&job->cinfo);
  jpeg_destroy_decompress(&job->cinfo);
  // Coefficients the library made up for damaged data would pass unflagged.
  if (!singleScan || job->err.dataDamaged) return JpegMarkCheck::CannotVerify;
  if (job->map.checkedMcus == 0) return JpegMarkCheck::NothingToVerify;
  return JpegMarkCheck::Checked;
}

// A block held back to be marked.
struct HeldBlock {
  JBLOCK coef;
};

struct EncodeJob {
  jpeg_compress_struct cinfo;
  jpegglue::ErrorManager err;
  const CImageBuf* image = nullptr;
  int quality = -1;
  bool mark = false;
  uint8_t key = 0;
  uint16_t xDensity = 0, yDensity = 0;
  std::vector<uint8_t>* out = nullptr;
  // The marking: the library's entropy coder calls, the chain of digests and
  // the MCUs held back to be marked together (their blocks copied).
  void (*startPass)(j_compress_ptr, boolean) = nullptr;
  boolean (*encodeMcu)(j_compress_ptr, JBLOCKROW*) = nullptr;
  void (*finishPass)(j_compress_ptr) = nullptr;
  jpegmark::MarkChainState chain;
  HeldBlock* held = nullptr;  // kHeldMcus x C_MAX_BLOCKS_IN_MCU blocks
  int heldMcus = 0;
};

constexpr int kHeldMcus = 64;

// Buffers of the writing thread, kept from one write to the next.
struct WriteBuffers {
  std::vector<uint8_t> out;
  std::vector<HeldBlock> held;
};

WriteBuffers& ThreadWriteBuffers() {
  thread_local WriteBuffers buffers;
  return buffers;
}

uint16_t DensityFromPpm(LONG ppm) {
  const double dpi = ppm * 0.0254;
  return static_cast<uint16_t>(std::clamp(dpi, 0.0, 65535.0));
}

void SetDensity(jpeg_compress_struct* c, const EncodeJob* job) {
  c->density_unit = 1;
  c->X_density = job->xDensity;
  c->Y_density = job->yDensity;
}

// The mark goes into each MCU's quantised coefficients just before the
// entropy coder codes them: the MCUs in the order, and with the blocks, that
// EmbedMark walks in a written file, so the file is the one that marking the
// plain file's coefficients and coding them again gives. The MCUs are held
// back and marked kHeldMcus at a time, so that their digests are computed
// together, then coded in their order.
void CodeHeldMcus(j_compress_ptr cinfo) {
  auto* job = static_cast<EncodeJob*>(cinfo->client_data);
  const int perMcu = cinfo->blocks_in_MCU, marked = std::min(perMcu, jpegmark::kMarkBlocks);
  JCOEF* firstBlocks[kHeldMcus][jpegmark::kMarkBlocks];
  JCOEF* const* mcus[kHeldMcus];
  int counts[kHeldMcus];
  for (int i = 0; i < job->heldMcus; ++i) {
    HeldBlock* mcu = job->held + static_cast<size_t>(i) * C_MAX_BLOCKS_IN_MCU;
    for (int b = 0; b < marked; ++b) firstBlocks[i][b] = mcu[b].coef;
    mcus[i] = firstBlocks[i];
    counts[i] = marked;
  }
  jpegmark::mark_embed_mcus(job->chain, mcus, counts, job->heldMcus, job->key);
  for (int i = 0; i < job->heldMcus; ++i) {
    HeldBlock* mcu = job->held + static_cast<size_t>(i) * C_MAX_BLOCKS_IN_MCU;
    JBLOCKROW rows[C_MAX_BLOCKS_IN_MCU];
    for (int b = 0; b < perMcu; ++b) rows[b] = &mcu[b].coef;
    if (!job->encodeMcu(cinfo, rows)) ERREXIT(cinfo, JERR_CANT_SUSPEND);  // a vector never suspends
  }
  job->heldMcus = 0;
}

boolean HoldMcu(j_compress_ptr cinfo, JBLOCKROW* data) {
  auto* job = static_cast<EncodeJob*>(cinfo->client_data);
  HeldBlock* slot = job->held + static_cast<size_t>(job->heldMcus) * C_MAX_BLOCKS_IN_MCU;
  for (int b = 0; b < cinfo->blocks_in_MCU; ++b) std::memcpy(slot[b].coef, data[b][0], sizeof(JBLOCK));
  if (++job->heldMcus == kHeldMcus) CodeHeldMcus(cinfo);
  return TRUE;
}

void StartMarkedPass(j_compress_ptr cinfo, boolean gatherStatistics) {
  auto* job = static_cast<EncodeJob*>(cinfo->client_data);
  job->startPass(cinfo, gatherStatistics);
  job->encodeMcu = cinfo->entropy->encode_mcu;
  cinfo->entropy->encode_mcu = HoldMcu;
}

void FinishMarkedPass(j_compress_ptr cinfo) {
  auto* job = static_cast<EncodeJob*>(cinfo->client_data);
  CodeHeldMcus(cinfo);
  job->finishPass(cinfo);
}

// Once the compressor has started: a single sequential Huffman-coded scan
// (what the defaults give) has its entropy coder wrapped; anything else
// cannot be marked.
bool HookMarking(EncodeJob* job) {
  j_compress_ptr c = &job->cinfo;
  if (c->optimize_coding || c->progressive_mode || c->arith_code || c->num_scans > 1 || !c->entropy) return false;
  if (c->blocks_in_MCU < 1 || c->blocks_in_MCU > C_MAX_BLOCKS_IN_MCU) return false;
  c->client_data = job;
  job->startPass = c->entropy->start_pass;
  c->entropy->start_pass = StartMarkedPass;
  job->encodeMcu = c->entropy->encode_mcu;
  c->entropy->encode_mcu = HoldMcu;
  job->finishPass = c->entropy->finish_pass;
  c->entropy->finish_pass = FinishMarkedPass;
  return true;
}

bool Encode(EncodeJob* job) {
  std::memset(&job->cinfo, 0, sizeof job->cinfo);
  job->cinfo.err = jpegglue::InitErrors(&job->err);
  if (setjmp(job->err.jump)) {
    jpeg_destroy_compress(&job->cinfo);
    return false;
  }
  jpeg_create_compress(&job->cinfo);
  jpegglue::VectorDest(&job->cinfo, job->out);
  const CImageBuf* img = job->image;
  const bool colour = img->Header().biBitCount == 24;
  job->cinfo.image_width = static_cast<JDIMENSION>(img->Width());
  job->cinfo.image_height = static_cast<JDIMENSION>(img->Height());
  job->cinfo.input_components = colour ? 3 : 1;
  // Rows go to the library as they are stored: blue, green, red.
  job->cinfo.in_color_space = colour ? JCS_EXT_BGR : JCS_GRAYSCALE;
  jpeg_set_defaults(&job->cinfo);
  if (job->quality != -1) jpeg_set_quality(&job->cinfo, job->quality, TRUE);
  SetDensity(&job->cinfo, job);
  jpeg_start_compress(&job->cinfo, TRUE);
  if (job->mark && !HookMarking(job)) {
    std::snprintf(job->err.message, sizeof job->err.message, "the picture's coding cannot carry the mark");
    jpeg_destroy_compress(&job->cinfo);
    return false;
  }
  while (job->cinfo.next_scanline < job->cinfo.image_height) {
    // The library only reads the rows it is given.
    JSAMPROW rows[16];
    const JDIMENSION first = job->cinfo.next_scanline;
    const JDIMENSION n = std::min<JDIMENSION>(16, job->cinfo.image_height - first);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = const_cast<uint8_t*>(img->Row(static_cast<int>(first + i)));
    jpeg_write_scanlines(&job->cinfo, rows, n);
  }
  jpeg_finish_compress(&job->cinfo);
  jpeg_destroy_compress(&job->cinfo);
  return true;
}

}  // namespace

const char* JpegMarkCheckText(JpegMarkCheck check) {
  switch (check) {
    case JpegMarkCheck::CannotVerify:
      return "cannot be verified";
    case JpegMarkCheck::NothingToVerify:
      return "nothing to verify";
    default:
      return nullptr;
  }
}

int CJpegFile::AttachImage(CImageBuf* image) {
  if (m_flags & 1) return 1;
  m_image = image;
  m_flags |= 1;
  return 0;
}

void CJpegFile::DetachImage() {
  m_image = nullptr;
  m_flags &= static_cast<uint8_t>(~1u);
}

int CJpegFile::Read(const std::string& path, uint8_t check, uint8_t key, int* tamperedPercent) {
  m_error.clear();
  m_warning.clear();
  m_check = JpegMarkCheck::NotChecked;
  if (!(m_flags & 1) || !m_image) {
    m_error = "no picture attached";
    return kReadNoImage;
  }
  std::vector<uint8_t> data;
  bool openFailed = false;
  if (!jpegglue::ReadWholeFile(path.c_str(), &data, kMaxFileBytes, &openFailed)) {
    m_error = openFailed ? "the file cannot be opened" : "the file cannot be read, or is too large";
    return openFailed ? kReadCannotOpen : kReadDamaged;
  }
  if (check == 1) jpegmark::jpeg_set_mark_key(key);

  DecodeJob decode;
  decode.data = data.data();
  decode.size = data.size();
  decode.image = m_image;
  const int rc = DecodePixels(&decode);
  m_warning = decode.err.warning;
  if (rc != kReadOk) {
    m_error = decode.err.message[0] ? decode.err.message : "damaged JPEG data";
    if (decode.allocated) m_image->Free();
    return rc;
  }
  if (check == 1) {
    CheckJob job;
    job.data = data.data();
    job.size = data.size();
    job.key = jpegmark::jpeg_get_mark_key();
    m_check = CheckCoefficients(&job);
    if (m_check != JpegMarkCheck::Checked) {
      if (tamperedPercent) *tamperedPercent = kPercentUnknown;
      return kReadOk;
    }
    const int64_t w = m_image->Width(), h = m_image->Height();
    const int64_t before = tamperedPercent ? *tamperedPercent : 0;
    const int64_t pct = (before + job.map.FlaggedPixels(static_cast<int>(w), static_cast<int>(h))) * 100 / (w * h);
    if (tamperedPercent) *tamperedPercent = static_cast<int>(pct);
  }
  return kReadOk;
}

int CJpegFile::Write(const std::string& path, uint8_t mark, int quality, uint8_t key) {
  m_error.clear();
  if (!(m_flags & 1) || !m_image || !m_image->IsAllocated()) {
    m_error = "no picture attached";
    return kWriteNoImage;
  }
  const int bits = m_image->Header().biBitCount;
  if (bits != 8 && bits != 24) {
    m_error = "only 8- and 24-bit pictures are written";
    return kWriteBadBitCount;
  }

  WriteBuffers& buffers = ThreadWriteBuffers();
  EncodeJob job;
  job.image = m_image;
  job.quality = quality;
  job.xDensity = DensityFromPpm(m_image->Header().biXPelsPerMeter);
  job.yDensity = DensityFromPpm(m_image->Header().biYPelsPerMeter);
  job.out = &buffers.out;
  if (mark == 1) {
    jpegmark::jpeg_set_mark_key(key);
    job.mark = true;
    job.key = jpegmark::jpeg_get_mark_key();
    buffers.held.resize(static_cast<size_t>(kHeldMcus) * C_MAX_BLOCKS_IN_MCU);
    job.held = buffers.held.data();
  }
  if (!Encode(&job)) {
    m_error = job.err.message;
    return kWriteFailed;
  }
  const std::vector<uint8_t>* result = job.out;
  if (!plat::ReplaceFileContents(path, result->data(), result->size())) {
    m_error = "the file cannot be created";
    return kWriteCannotCreate;
  }
  return kWriteOk;
}
