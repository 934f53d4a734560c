// Stand-in for an installed Video for Windows decompressor, on FFmpeg's
// libavcodec: the same open / get format / begin / decompress / end steps
// and result codes, for the handlers 'MJPG' (Motion JPEG), 'mp42'
// (Microsoft MPEG-4 version 2) and 'DIVX' (MPEG-4 part 2; also XVID, DX50,
// FMP4, MP4V). Output is 24-bit BGR (bottom-up for a positive height,
// top-down for a negative one) or YUY2 (16 bits, top row first).
//
// One object decodes one stream; it is not reentrant.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"
#include "video/codec/BitmapInfo.h"
#include "video/codec/VideoSinks.h"

constexpr UINT ICMODE_DECOMPRESS = 2;
constexpr UINT ICMODE_FASTDECOMPRESS = 3;
constexpr DWORD ICDECOMPRESS_HURRYUP = 0x80000000u;
constexpr DWORD ICDECOMPRESS_NOTKEYFRAME = 0x08000000u;
constexpr LRESULT ICERR_OK = 0;
constexpr LRESULT ICERR_UNSUPPORTED = -1;
constexpr LRESULT ICERR_BADFORMAT = -2;
constexpr LRESULT ICERR_MEMORY = -3;
constexpr LRESULT ICERR_ERROR = -100;
constexpr LRESULT ICERR_BADSIZE = -203;

class CVfwDecompressor {
 public:
  ~CVfwDecompressor();
  CVfwDecompressor(const CVfwDecompressor&) = delete;
  CVfwDecompressor& operator=(const CVfwDecompressor&) = delete;

  // Opens the decompressor for a handler code (compared without regard to
  // case); null when no such decoder exists.
  static std::unique_ptr<CVfwDecompressor> Open(DWORD fccType, DWORD fccHandler, UINT mode);
  // True when a handler code names a decoder that Open can give.
  static bool Supports(DWORD fccHandler);

  // Suggested output for an input: same size, 24 bits, BI_RGB.
  LRESULT GetFormat(const BITMAPINFOHEADER& in, BITMAPINFOHEADER* out) const;
  // Starts a stream of the input's size into the given output format.
  LRESULT Begin(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out);
  // Decodes one frame of size bytes into bits (capacity bytes).
  LRESULT Decompress(DWORD flags, const BITMAPINFOHEADER& in, const void* data, size_t size,
                     const BITMAPINFOHEADER& out, void* bits, size_t capacity);
  LRESULT End();

  // Decompress in two steps: the frame decoded and kept (until the next
  // decode or End), then turned into pixels as Decompress would, or into a
  // live picture of 32-bit pixels with the same colours (its views resized
  // from it).
  LRESULT DecodeFrame(const void* data, size_t size);
  bool FrameSize(int* width, int* height) const;
  LRESULT ConvertFrame(const BITMAPINFOHEADER& out, void* bits, size_t capacity);
  bool RenderFrame(const LiveViews& views, LiveImagePool& pool, LivePicture* picture);

  DWORD Handler() const { return m_fccHandler; }
  bool Begun() const { return m_bBegun; }

 private:
  struct Impl;
  explicit CVfwDecompressor(DWORD handler, int codecId);

  DWORD m_fccHandler;
  int m_nCodecId;
  bool m_bBegun = false;
  std::unique_ptr<Impl> m_pImpl;
};
