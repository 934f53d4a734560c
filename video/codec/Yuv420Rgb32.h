// Rows of 8-bit 4:2:0 planes (a luma row and its colour rows at half the
// width) as 32-bit pixels 0xFFRRGGBB, in the 16-bit arithmetic of
// swscale's x86 converter: the samples times 8, less their offsets, each
// multiplied by a 13-bit coefficient keeping the high 16 bits, the luma and
// colour terms added with saturation and clamped to 0..255. With the
// coefficients swscale derives from a colour table, the pixels are those
// swscale gives where it uses that converter (the caller checks that it
// does before relying on it).
#pragma once
#include <cstdint>
#include <vector>

struct Yuv420Coefficients {
  int16_t y = 0, yOffset = 0, vr = 0, ub = 0, ug = 0, vg = 0;
  // From swscale's colour details (inverse table, source range, brightness,
  // contrast and saturation in 16.16).
  static Yuv420Coefficients From(const int invTable[4], int fullRange, int brightness, int contrast, int saturation);
};

// One row of width pixels: y has width samples, u and v (width + 1) / 2.
void Yuv420RowToRgb32(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                      uint32_t* out);
// Two rows (luma rows y and y2) that share their colour rows.
void Yuv420RowPairToRgb32(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* y2, const uint8_t* u,
                          const uint8_t* v, int width, uint32_t* out, uint32_t* out2);
// The same one pixel at a time; the reference of the row function.
void Yuv420RowToRgb32Plain(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                           uint32_t* out);

// A row resized on the way (nearest neighbour): target pixel x shows source
// column columns[x]. Groups of sixteen target pixels whose sources lie close
// together take their samples with byte shuffles and are converted once;
// the rest a pixel at a time.
class Yuv420RowScaler {
 public:
  // columns: targetWidth source columns (ascending, below sourceWidth).
  void Setup(int sourceWidth, const int* columns, int targetWidth);
  // One row, or two (y2 and out2 not null) that share their colour rows.
  void Row(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* y2, const uint8_t* u, const uint8_t* v,
           uint32_t* out, uint32_t* out2) const;
  // All groups but a last part one shuffle their samples.
  bool Shuffled() const { return m_nTargetWidth > 0 && static_cast<int>(m_Groups.size()) == m_nTargetWidth / 16; }

  struct Group {
    int base = 0;             // source column of the group's window
    uint8_t lo[16] = {};      // luma bytes from the window's first 16 bytes (0x80: none)
    uint8_t hi[16] = {};      // from its next 16
    uint8_t colour[16] = {};  // colour bytes from column base / 2 on
  };

 private:
  int m_nSourceWidth = 0;
  int m_nTargetWidth = 0;
  std::vector<int> m_Columns;
  std::vector<Group> m_Groups;  // the leading groups that can be shuffled
};
