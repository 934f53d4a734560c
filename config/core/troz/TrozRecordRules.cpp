/*
 * Calculates what the record page may offer and converts record words to and from what it draws. A
 * motion area goes from its word through AreaToRects to rectangles and back through RectsToArea;
 * both use the grid that the model's traits give, so both need the same server type. Hours go from
 * HoursFromWord into an array that HourDrag edits in place and WordFromHours packs again. Only
 * HourDrag keeps state between calls.
 */
#include "config/core/troz/TrozRecordRules.h"

#include <algorithm>

#include "protocol/ModelTraits.h"
#include "protocol/TrozConfigRecord.h"

namespace trozrec {

// Active cameras are counted per group first, then each camera below the count gets its group's
// share, inactive ones included. With base 30 and three active cameras in a group, (60 + 9 - 1) /
// 9 gives 7, which is 60 / 9 rounded up.
std::array<int, kCameras> GroupCeilings(uint32_t groupCount, int cameraCount,
                                        const std::array<uint8_t, kCameras>& active, int base) {
  std::array<int, kCameras> ceiling;
  ceiling.fill(base);
  if (groupCount == 0) return ceiling;
  const int count = std::clamp(cameraCount, 0, kCameras);
  std::array<int, kCameras> inGroup{};  // groups beyond 16 hold one camera at most
  auto group = [groupCount](int i) { return static_cast<int>(static_cast<uint32_t>(i) % groupCount); };
  for (int i = 0; i < count; ++i)
    if (active[static_cast<size_t>(i)] && group(i) < kCameras) ++inGroup[static_cast<size_t>(group(i))];
  for (int i = 0; i < count; ++i) {
    const int g = group(i);
    const int n = g < kCameras ? inGroup[static_cast<size_t>(g)] : 0;
    ceiling[static_cast<size_t>(i)] = n > 1 ? (2 * base + 3 * n - 1) / (3 * n) : base;
  }
  return ceiling;
}

int GetFrameBudget(int mode, int base, uint64_t cameras) {
  if (cameras == 0 || base <= 0) return std::max(base, 0);
  const uint64_t f = mode == 1 ? 16 : mode == 2 ? 8 : 4;
  const uint64_t budget = (static_cast<uint64_t>(base) * f + cameras - 1) / cameras;
  // Capping in 64 bits before the cast keeps the result within int. Base 30 in mode 3 with 16
  // cameras gives (120 + 15) / 16 = 8.
  return static_cast<int>(std::min<uint64_t>(budget, static_cast<uint64_t>(base)));
}

int GetFpsCeiling(int height, int width, int mode, uint64_t cameras) {
  // Height alone picks the PAL branch. The divisions round down: a PAL budget of 7 leaves 3 for
  // 704 x 288 and 1 for height 576.
  if (height == 288 || height == 576) {
    const int pal = GetFrameBudget(mode, 25, cameras);
    if (height == 576) return pal / 4;
    return width == 704 ? pal / 2 : pal;
  }
  const int ntsc = GetFrameBudget(mode, 30, cameras);
  if (width == 704 && height == 232) return ntsc / 2;
  if (width == 704 && height == 464) return ntsc / 4;
  return ntsc;
}

const AreaGrid& AreaGridOf(int serverType) { return ModelTraitsOf(serverType).troz.areaGrid; }

int CellAt(int serverType, int x, int y) {
  const AreaGrid& g = AreaGridOf(serverType);
  // Negative points must be turned away before the division, which truncates toward zero and would
  // put x = -5 in column 0.
  if (g.Cells() == 0 || x < 0 || y < 0) return -1;
  const int column = x / g.cellWidth, row = y / g.cellHeight;
  if (column >= g.columns || row >= g.rows) return -1;
  // Cells are numbered row by row: with ten columns of 29 and rows of 46, point (30, 50) is column
  // 1, row 1, cell 11.
  return column + g.columns * row;
}

CellRect CellRectOf(int serverType, int cell) {
  const AreaGrid& g = AreaGridOf(serverType);
  // The all-zero rectangle returned here has its corner in cell 0 for CellAt, so a caller must
  // check the range itself to tell the two apart.
  if (cell < 0 || cell >= g.Cells()) return CellRect{};
  const int column = cell % g.columns, row = cell / g.columns;
  return CellRect{g.cellWidth * column, g.cellHeight * row, g.cellWidth * (column + 1), g.cellHeight * (row + 1)};
}

std::vector<CellRect> AreaToRects(int serverType, uint64_t word) {
  std::vector<CellRect> rects;
  const int cells = AreaGridOf(serverType).Cells();
  for (int bit = 0; bit < cells; ++bit)
    if (word & (uint64_t{1} << bit)) rects.push_back(CellRectOf(serverType, bit));
  return rects;
}

uint64_t RectsToArea(int serverType, const std::vector<CellRect>& rects) {
  uint64_t word = 0;
  for (const CellRect& r : rects) {
    const int cell = CellAt(serverType, r.left, r.top);
    // The shifted one must be 64 bits wide, as cells go up to 49. Rectangles in the same cell
    // merge into one bit.
    if (cell >= 0) word |= uint64_t{1} << cell;
  }
  return word;
}

std::array<uint8_t, kHours> HoursFromWord(uint32_t word) {
  std::array<uint8_t, kHours> hours{};
  for (int k = 0; k < kHours; ++k) hours[static_cast<size_t>(k)] = (word >> k) & 1u;
  return hours;
}

// Only the value 1 counts as on, and bits 24-31 of the result are clear whatever the word first
// read held.
uint32_t WordFromHours(const std::array<uint8_t, kHours>& hours) {
  uint32_t word = 0;
  for (int k = 0; k < kHours; ++k)
    if (hours[static_cast<size_t>(k)] == 1) word |= 1u << k;
  return word;
}

CellRect HourBoxRect(int hour) { return CellRect{53 + 30 * hour, 580, 84 + 30 * hour, 606}; }

int HourBoxAt(int x, int y) {
  if (x < 53 || x >= 773 || y < 580 || y >= 606) return -1;
  // Boxes are 31 pixels wide at a step of 30, so neighbours share a column, which goes to the
  // later box: x = 83 gives hour 1.
  return (x - 53) / 30;
}

int HourDrag::Press(std::array<uint8_t, kHours>& hours, int x, int y, bool leftOnly, bool enabled) {
  const int box = HourBoxAt(x, y);
  if (box < 0 || !leftOnly || !enabled) return -1;
  uint8_t& h = hours[static_cast<size_t>(box)];
  h = h == 1 ? 0 : 1;
  // Remembering the box stops the moves that follow inside it from switching an hour just turned
  // off back on.
  lastBox_ = box;
  return box;
}

int HourDrag::Move(std::array<uint8_t, kHours>& hours, int x, int y, bool leftOnly, bool enabled) {
  if (!leftOnly || !enabled) {
    Release();
    return -1;
  }
  dragging_ = true;
  const int box = HourBoxAt(x, y);
  // A move acts only on a box it has newly entered, and only switches on.
  if (box < 0 || box == lastBox_) return -1;
  lastBox_ = box;
  uint8_t& h = hours[static_cast<size_t>(box)];
  if (h == 1) return -1;
  h = 1;
  return box;
}

void HourDrag::Release() {
  dragging_ = false;
  lastBox_ = -1;
}

int AlarmChoiceFromByte(uint32_t value) { return TROZConfigRecord::AlarmOutputOfByte(value); }

uint8_t AlarmByteFromChoice(int choice) {
  return choice >= 1 && choice <= 7 ? static_cast<uint8_t>(1u << (choice - 1)) : 0;
}

}  // namespace trozrec
