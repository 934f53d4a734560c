// Exported entry points of the watermark library.
#include "inkseal/Inkseal.h"

#include "inkseal/InksealCore.h"

// Passes both C calls to one embedder that runs the detector before writing; DVRWMEmbed supplies
// the computed size as its length, so unsupported dimensions give 0 and are refused.
extern "C" INKSEAL_API int DVRWMEmbed(unsigned char* pixels, int rows, int columns, int bitsPerPixel) {
  const size_t need = inkseal::PictureBytes(rows, columns, bitsPerPixel);
  return inkseal::EmbedIfUnmarked(pixels, need, rows, columns, bitsPerPixel);
}

extern "C" INKSEAL_API int DVRWMEmbedChecked(unsigned char* pixels, size_t length, int rows, int columns,
                                             int bitsPerPixel) {
  // A 40x40 picture at 24 bits needs 4800 bytes, so a length of 4799 returns 0 with nothing
  // written.
  return inkseal::EmbedIfUnmarked(pixels, length, rows, columns, bitsPerPixel);
}

extern "C" INKSEAL_API int fnInkseal(void) { return 42; }

extern "C" {
INKSEAL_API int nInkseal = 0;
}

CInkseal::CInkseal() {}

CInkseal& CInkseal::operator=(const CInkseal& other) {
  m_nValue = other.m_nValue;
  return *this;
}
