// Decoder of the own still-picture codec: 8 x 8 blocks, the JPEG standard
// Huffman tables, quantisation tables scaled by a quality band, a 16-bit
// inverse DCT, three colour planes coded one after another, and inter frames
// that add the last intra frame to chosen luma blocks and to both colour
// planes. Frame layout: PictureHeader (7 bytes), for inter frames the
// predicted-block mask, then the entropy-coded blocks of the three planes.
//
// The picture is written while the last colour plane is decoded, one block
// row at a time, so that the rows it needs are still in the cache: as 24-bit
// rows, packed YUY2, or 32-bit pixels (optionally resized on the way).
//
// One codec serves every channel; the caller decodes one frame at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "video/codec/CodecTables.h"
#include "video/codec/PictureHeader.h"

class PictureResampler;

// The planes of the last intra frame of one channel, kept by the caller.
// Each plane holds its blocks one after another, 64 samples per block.
struct FrameReferences {
  static constexpr size_t kLumaSamples = 720 * 576;
  static constexpr size_t kChromaSamples = 103680;

  int16_t* y = nullptr;   // kLumaSamples
  int16_t* p2 = nullptr;  // kChromaSamples
  int16_t* p3 = nullptr;  // kChromaSamples
  // Picture the planes hold (width 0: none yet).
  int width = 0, height = 0, sampling = -1;

  bool Complete() const { return y && p2 && p3; }
  bool Filled() const { return Complete() && width > 0; }
  void Forget() { width = height = 0, sampling = -1; }
};

class CFrameCodec {
 public:
  enum Result {
    kOk = 0,
    kBadHeader = 1,         // header or mask beyond the data, size 0 or beyond 720 x 560
    kUnsupported = 3,       // sampling format or output mode
    kNoReference = 4,       // inter frame without references
    kReferenceMismatch = 5  // inter frame of another size or sampling than its references
  };
  static constexpr size_t kOutputSize = 720 * 576 * 3;
  static constexpr size_t kMaskFlags = 6487;

  CFrameCodec();
  virtual ~CFrameCodec();
  CFrameCodec(const CFrameCodec&) = delete;
  CFrameCodec& operator=(const CFrameCodec&) = delete;

  // Takes the owner's buffers: the picture output (kOutputSize bytes), the
  // luma plane (FrameReferences::kLumaSamples) and the two colour planes
  // (kChromaSamples each). The owner keeps them alive.
  void Attach(BYTE* output, int16_t* luma, int16_t* plane2, int16_t* plane3);
  // For a codec used on its own: allocates and attaches buffers of its own.
  void AttachOwnBuffers();

  // Decodes one frame. refs: the channel's references or null. outputMode 2
  // gives a 24-bit bottom-up picture, 1 packed YUY2 top row first. lumaOut,
  // when given, receives the 8-bit luma plane (width x height, top row first).
  // Anything other than kOk leaves the output and the references untouched.
  int Decode(const BYTE* data, size_t size, FrameReferences* refs, int outputMode, BYTE** picture, int* width,
             int* height, int* frameType, BYTE* lumaOut);

  // Where Decode32 writes: width x height pixels 0xFFRRGGBB
  // (QImage::Format_RGB32), top row first, rows stride bytes apart. Target
  // row y shows picture row rows[y] (ascending; null: row y); columns, when
  // given, resizes each row from the picture's width to width (its source
  // width must be the picture's), else width is the picture's.
  struct Rgb32Target {
    uint8_t* bits = nullptr;
    size_t stride = 0;
    int width = 0;
    int height = 0;
    const int* rows = nullptr;
    const PictureResampler* columns = nullptr;
  };
  // Decodes one frame into a 32-bit target (the attached picture output is
  // not used). The same pixels as output mode 2, in another layout.
  // kUnsupported for a target that does not fit the picture; like Decode,
  // anything but kOk leaves the target and the references untouched.
  int Decode32(const BYTE* data, size_t size, FrameReferences* refs, const Rgb32Target& target, int* width,
               int* height);

  // Highest instruction set the picture writer may use: 0 SSE2, 1 SSSE3,
  // 2 AVX2 (the default; each only where the processor has it). For tests.
  static void LimitSimd(int level);

  const codec::Geometry& geometry() const { return m_Geo; }
  int quality() const { return m_nQuality; }
  int frameType() const { return m_nFrameType; }
  // The decoded planes of the last frame (block layout, clamped samples).
  const int16_t* LumaPlane() const { return m_pLuma; }
  const int16_t* Plane2() const { return m_pPlane2; }
  const int16_t* Plane3() const { return m_pPlane3; }

 private:
  struct Output;
  enum class Store { kClamp, kLumaInter, kChromaInter };
  template <Store kStore>
  void DecodeBlocks(int16_t* plane, int first, int count, const void* dcTable, const void* acTable,
                    const uint16_t* quant, const int16_t* ref);
  int Check(const BYTE* data, size_t size, FrameReferences* refs, codec::Geometry* geo, size_t* pos) const;
  void DecodeFrame(const BYTE* data, size_t size, size_t pos, const codec::Geometry& geo, FrameReferences* refs,
                   Output& out);
  void WritePictureYuy2(BYTE* lumaOut);

  codec::Geometry m_Geo;
  int m_nQuality = 70;
  int m_nFrameType = kFrameIntra;
  std::unique_ptr<uint8_t[]> m_pMaskFlags;

  BYTE* m_pOutput = nullptr;
  int16_t* m_pLuma = nullptr;
  int16_t* m_pPlane2 = nullptr;
  int16_t* m_pPlane3 = nullptr;
  std::unique_ptr<BYTE[]> m_pOwnOutput;
  std::unique_ptr<int16_t[]> m_pOwnPlanes;

  uint64_t m_nBits = 0;
  int m_nBitCount = 0;
  const BYTE* m_pRead = nullptr;
  const BYTE* m_pEnd = nullptr;
  int16_t m_nDcPred = 0;

  alignas(32) int16_t m_Block[64];
  uint16_t m_LumaQuant[64];
  uint16_t m_ChromaQuant[64];
  int m_nQuantQuality = -1;
};
