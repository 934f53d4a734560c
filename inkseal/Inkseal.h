// The watermark library's C interface.
//
// DVRWMEmbed marks a raw picture in place with a fragile, content-derived
// mark in the luma of 40x40 blocks. The mark carries no secret: anyone with
// this library can compute it. It shows that a picture was changed after it
// was marked, not who made it.
#pragma once
#include <stddef.h>

#if defined(INKSEAL_BUILDING)
#define INKSEAL_API __attribute__((visibility("default")))
#else
#define INKSEAL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Results of both entry points.
// INKSEAL_MARKED is also the result for a picture with fewer than 40 rows or
// columns: it holds no whole block, so nothing is marked, its bytes are left
// as they were, and every later call answers the same.
#define INKSEAL_MARKED 1             // the mark was embedded
#define INKSEAL_ALREADY_MARKED (-1)  // a mark was present; the bytes are unchanged
#define INKSEAL_REFUSED 0            // bad arguments or no memory; the bytes are unchanged

// pixels: rows * columns pixels, rows one after another without padding;
// bitsPerPixel 8 (grey levels: a palette picture's indices are no such
// thing, so expand it to 24 bits first) or 24 (three bytes taken as red,
// green, blue).
// The buffer's length is not known here: the caller vouches for
// rows * columns * bitsPerPixel / 8 bytes. Prefer DVRWMEmbedChecked.
INKSEAL_API int DVRWMEmbed(unsigned char* pixels, int rows, int columns, int bitsPerPixel);

// As DVRWMEmbed, refusing a buffer shorter than the picture.
INKSEAL_API int DVRWMEmbedChecked(unsigned char* pixels, size_t length, int rows, int columns, int bitsPerPixel);

// The library's first skeleton, kept exported; nothing uses it.
INKSEAL_API int fnInkseal(void);  // 42
extern INKSEAL_API int nInkseal;  // 0

#ifdef __cplusplus
}

class INKSEAL_API CInkseal {
 public:
  CInkseal();  // does nothing
  CInkseal& operator=(const CInkseal& other);

  int m_nValue;
};
#endif
