/*
 * Converts bitmap headers between their structs and the byte layout of a file, giving each field
 * an explicit offset so that compiler padding cannot shift anything.
 */
#include "video/image/BmpTypes.h"

#include "platform/ByteIO.h"

void BITMAPINFOHEADER::Store(uint8_t out[kBitmapInfoHeaderSize]) const {
  plat::PutU32(out + 0, biSize);
  // Signed fields travel as their 32-bit pattern: a top-down height of -2 is stored as 0xFFFFFFFE,
  // and Load casts it back to -2.
  plat::PutU32(out + 4, static_cast<uint32_t>(biWidth));
  plat::PutU32(out + 8, static_cast<uint32_t>(biHeight));
  plat::PutU16(out + 12, biPlanes);
  plat::PutU16(out + 14, biBitCount);
  plat::PutU32(out + 16, biCompression);
  plat::PutU32(out + 20, biSizeImage);
  plat::PutU32(out + 24, static_cast<uint32_t>(biXPelsPerMeter));
  plat::PutU32(out + 28, static_cast<uint32_t>(biYPelsPerMeter));
  plat::PutU32(out + 32, biClrUsed);
  plat::PutU32(out + 36, biClrImportant);
}

BITMAPINFOHEADER BITMAPINFOHEADER::Load(const uint8_t in[kBitmapInfoHeaderSize]) {
  BITMAPINFOHEADER h;
  h.biSize = plat::GetU32(in + 0);
  h.biWidth = static_cast<LONG>(plat::GetU32(in + 4));
  h.biHeight = static_cast<LONG>(plat::GetU32(in + 8));
  h.biPlanes = plat::GetU16(in + 12);
  h.biBitCount = plat::GetU16(in + 14);
  h.biCompression = plat::GetU32(in + 16);
  h.biSizeImage = plat::GetU32(in + 20);
  h.biXPelsPerMeter = static_cast<LONG>(plat::GetU32(in + 24));
  h.biYPelsPerMeter = static_cast<LONG>(plat::GetU32(in + 28));
  h.biClrUsed = plat::GetU32(in + 32);
  h.biClrImportant = plat::GetU32(in + 36);
  return h;
}

// pixelOffset counts from the first byte of this header: with a 40-byte info header and 256
// colours it is 14 + 40 + 1024 = 1078.
void StoreBitmapFileHeader(uint8_t out[kBitmapFileHeaderSize], DWORD fileSize, DWORD pixelOffset) {
  out[0] = 'B';
  out[1] = 'M';
  plat::PutU32(out + 2, fileSize);
  plat::PutU16(out + 6, 0);
  plat::PutU16(out + 8, 0);
  plat::PutU32(out + 10, pixelOffset);
}
