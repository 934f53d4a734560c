// Nearest-neighbour resizing of pictures of 32-bit pixels. Each target pixel
// takes the source pixel that Qt's raster engine takes when it draws an image
// stretched without smoothing (16.16 fixed-point steps, starting from the
// centre of the first target pixel), so a picture resized here and drawn one
// to one looks exactly as it did drawn stretched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class PictureResampler {
 public:
  // Maps a source of srcW x srcH pixels onto dstW x dstH; false (and no
  // mapping) for an empty size.
  bool Setup(int srcW, int srcH, int dstW, int dstH);
  bool Ready() const { return m_nDstW > 0; }
  int SourceWidth() const { return m_nSrcW; }
  int SourceHeight() const { return m_nSrcH; }
  int TargetWidth() const { return m_nDstW; }
  int TargetHeight() const { return m_nDstH; }
  // The source row and column of a target row and column (ascending).
  const int* SourceRows() const { return m_Rows.data(); }
  const int* SourceColumns() const { return m_Cols.data(); }

  // One target row of TargetWidth() pixels from a source row of
  // SourceWidth() pixels.
  void ScaleRow(const uint32_t* src, uint32_t* dst) const;
  // A whole picture; rows that show the same source row are copied.
  void Scale(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride) const;

 private:
  int m_nSrcW = 0, m_nSrcH = 0, m_nDstW = 0, m_nDstH = 0;
  std::vector<int> m_Rows;
  std::vector<int> m_Cols;
  // Groups of eight target pixels whose sources lie within sixteen pixels
  // of the group's first source (and inside the row): that first source,
  // and each pixel's offset from it.
  std::vector<int> m_GroupBase;
  std::vector<int32_t> m_GroupOffsets;
  int m_nFastGroups = 0;
};
