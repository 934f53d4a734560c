// The client's one frame decompressor. Frames of stream kind 17 and above go
// to the own codec (CFrameCodec); kinds 16 and below carry a bitmap header
// followed by compressed data and go to a Video for Windows stand-in:
// Motion JPEG ("MJPG", 44-byte header), its packed-field form (carrier
// 320 x 136, 640 x 136 or 640 x 272 unpacked to 320 x 240, 640 x 240 or
// 640 x 480), or MPEG-4 ("MP42", or "DIVX" and its relatives; 40-byte
// header). Every path ends in a picture in the first picture buffer (24-bit
// bottom-up in output mode 2, YUY2 in mode 1) described by a bitmap header.
//
// Threads: an instance runs on its caller's thread, one frame at a time (the
// decode manager's is called from the session's receive threads, serialised
// by the frame buffer's busy mark). It is not reentrant: the process-wide
// busy flags (DecodeBusy, FieldBusy), taken and given back by the decoding
// thread around each Video for Windows decode and each packed-field
// decompress, turn a second concurrent decode on another thread into a
// failure instead of a wait.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"
#include "video/codec/BitmapInfo.h"
#include "video/codec/FrameCodec.h"

class CVfwDecompressor;

class CLXDecompress {
 public:
  static constexpr size_t kLumaBufferSize = 414720;
  static constexpr size_t kPictureSize = 1244160;  // 720 x 576 x 3
  static constexpr size_t kYuy2Size = 829440;
  static constexpr size_t kPlaneSize = 207360;
  static constexpr size_t kMjpegHeaderSize = 44;
  static constexpr size_t kMpeg4HeaderSize = 40;
  static constexpr int kMaxWidth = 720;
  static constexpr int kMaxHeight = 576;

  // Why the last Decompress failed.
  enum Error {
    kErrNone = 0,
    kErrBadHeader,          // own codec: header or mask beyond the data, size 0 or too large
    kErrUnsupported,        // own codec: sampling format; any path: output mode
    kErrNoReference,        // own codec inter frame without references
    kErrReferenceMismatch,  // inter or delta frame of another size than its references
    kErrShortHeader,        // bitmap header shorter than its fixed part
    kErrBadSize,            // picture width or height 0 or beyond 720 x 576
    kErrBadCompression,     // Motion JPEG path without "MJPG"
    kErrPackedFieldSize,    // packed-field carrier without an unpacking rule
    kErrMaskTooShort,       // delta mask shorter than the picture's blocks
    kErrBusy,               // another Video for Windows decode is running
    kErrNoDecompressor,     // the decompressor cannot be opened
    kErrDecode,             // the decompressor refused the data
  };

  CLXDecompress();
  virtual ~CLXDecompress();
  CLXDecompress(const CLXDecompress&) = delete;
  CLXDecompress& operator=(const CLXDecompress&) = delete;

  // Decodes one frame of size bytes. outputMode 2: 24-bit picture, 1: YUY2.
  // refs: own-codec references of the channel (null on the live path).
  // fieldLuma and mask: for a packed-field delta frame, the channel's 8-bit
  // key luma (W x H) and the changed-block mask (one bit per 8 x 8 luma
  // block, first block in the top bit; a 0 bit keeps the key's block).
  // TRUE when a picture was produced: *picture and *header describe it.
  // FALSE leaves the caller's references and buffers as they were.
  BOOL Decompress(BYTE streamKind, BYTE* data, DWORD size, int outputMode, BYTE** picture, BITMAPINFOHEADER* header,
                  FrameReferences* refs = nullptr, const BYTE* fieldLuma = nullptr, const BYTE* mask = nullptr,
                  size_t maskSize = 0);

  Error LastError() const { return m_nLastError; }
  // The own codec's result code of the last own-codec frame.
  int LastCodecResult() const { return m_nLastCodecResult; }

  BYTE* FirstPicture() { return m_pPicture1.get(); }
  BYTE* SecondPicture() { return m_pPicture2.get(); }
  // 8-bit luma plane of the last Video for Windows picture (width x height,
  // top row first), or the planar picture of the last packed-field frame.
  const BYTE* LumaPlane() const { return m_pLuma.get(); }
  int LastWidth() const { return m_nLastWidth; }
  int LastHeight() const { return m_nLastHeight; }
  CFrameCodec& Codec() { return m_Codec; }

  void SetResetMode(int mode) { m_nResetMode = mode; }
  int ResetMode() const { return m_nResetMode; }

  // Opens and stream begins of the Video for Windows stand-in so far.
  int OpenCount() const { return m_nOpenCount; }
  int BeginCount() const { return m_nBeginCount; }
  bool Mpeg4Open() const { return m_bMpeg4 != 0; }

  // Process-wide: held during a Video for Windows decode, and around each
  // decompress call of the packed-field path.
  static std::atomic<int>& DecodeBusy();
  static std::atomic<int>& FieldBusy();

 private:
  BOOL DecodeVfw(BYTE* data, DWORD size, int outputMode, BYTE** picture, BITMAPINFOHEADER* header,
                 const BYTE* fieldLuma, const BYTE* mask, size_t maskSize);
  BOOL DecodeMjpeg(const BITMAPINFOHEADER& bih, BYTE* data, DWORD size, int outputMode, BYTE** picture,
                   BITMAPINFOHEADER* header);
  BOOL DecodePackedField(const BITMAPINFOHEADER& bih, BYTE* data, DWORD size, int outputMode, BYTE** picture,
                         BITMAPINFOHEADER* header, const BYTE* fieldLuma, const BYTE* mask, size_t maskSize);
  BOOL DecodeMpeg4(const BITMAPINFOHEADER& bih, BYTE* data, DWORD size, int outputMode, BYTE** picture,
                   BITMAPINFOHEADER* header);
  bool Reopen(DWORD handler, bool mpeg4, size_t headerLength);
  void CloseDecompressor();
  BOOL Fail(Error e);
  // Luma plane (and YUY2 in mode 1) of the 24-bit picture in the first buffer.
  void BuildLuma(int width, int height, BYTE* yuy2Out);
  void UnpackCarrier(const BYTE* carrier, int w, int carrierHeight, int outHeight);
  void PlanarTo24(int w, int h);
  void PlanarToYuy2(int w, int h);

  std::unique_ptr<BYTE[]> m_pLuma;
  int m_bMpeg4 = 0;
  std::unique_ptr<CVfwDecompressor> m_hDecompressor;
  size_t m_nInputHeaderLength = kMjpegHeaderSize;
  std::vector<BYTE> m_InputHeader;
  BYTE m_OutputHeader[44] = {};
  std::unique_ptr<BYTE[]> m_pPicture1;
  std::unique_ptr<BYTE[]> m_pPicture2;
  std::unique_ptr<int16_t[]> m_pYuy2;  // own codec luma plane; YUY2 output
  std::unique_ptr<int16_t[]> m_pPlane2;
  std::unique_ptr<int16_t[]> m_pPlane3;
  int32_t m_ColourFactors[4] = {};  // 16.16: ITU-R BT.709 (ISO/IEC 13818-2 Table 6-9)
  uint8_t m_Clamp[1024] = {};
  uint32_t m_RgbToYuv[3][256] = {};
  int m_nLastWidth = 0;
  int m_nLastHeight = 0;
  CFrameCodec m_Codec;

  std::vector<BYTE> m_Carrier;
  int m_nResetMode = 0;
  int m_nOpenCount = 0;
  int m_nBeginCount = 0;
  Error m_nLastError = kErrNone;
  int m_nLastCodecResult = 0;
};
