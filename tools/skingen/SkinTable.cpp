#include "tools/skingen/SkinTable.h"

#include <cstdio>
#include <set>
#include <string_view>

namespace skingen {
namespace {

constexpr uint32_t kText = 0x00F0ECE8;    // light grey
constexpr uint32_t kAccent = 0x00FFC17F;  // light blue
constexpr uint32_t kAmber = 0x0040C8FF;   // amber
const char* const kCams9To16 = "CAM 9|CAM 10|CAM 11|CAM 12|CAM 13|CAM 14|CAM 15|CAM 16";

SkinRow R(const char* skin, int index, Look look, int x, int y, int w, int h, const char* caption = "") {
  SkinRow r{skin, index, look, x, y, w, h};
  r.caption = caption;
  return r;
}

std::vector<SkinRow> BuildRows() {
  using L = Look;
  std::vector<SkinRow> rows = {
      // Main window, 1024 x 768.
      R("data01", 0, L::kPanel, 0, 24, 16, 640),
      R("data01", 1, L::kTopBar, 0, 0, 869, 24),
      R("data01", 2, L::kPanel, 0, 664, 11, 104),
      R("data01", 3, L::kAccent, 0, 22, 869, 2),
      R("data01", 4, L::kBadge, 330, 3, 130, 18, "LIVE"),
      R("data01", 5, L::kBadge, 330, 3, 130, 18, "SEARCH"),
      R("data01", 6, L::kBadge, 330, 3, 130, 18, "DETAIL SEARCH"),
      R("data01", 7, L::kBadge, 330, 3, 130, 18, "PAN / TILT"),
      R("data01", 8, L::kBadge, 330, 3, 130, 18, "SETUP"),
      R("data01", 9, L::kLampStrip, 133, 6, 28, 14),
      R("data01", 10, L::kLabel, 662, 3, 92, 18).Extra(13).Colour(kText),
      R("data01", 11, L::kLabel, 758, 3, 100, 18).Extra(14).Colour(kAccent),
      R("data01", 12, L::kLabel, 470, 3, 186, 18).Extra(12).Colour(kText).Hidden(),
      R("data01", 13, L::kRegion, 11, 664, 865, 104),
      R("data01", 14, L::kRegion, 869, 0, 155, 664),
      R("data01", 15, L::kRegion, 869, 664, 155, 104),

      // Bottom bar, 865 x 104.
      R("data02", 0, L::kPanel, 0, 0, 865, 104),
      R("data02", 1, L::kPanel, 0, 0, 865, 104),
      R("data02", 2, L::kPanel, 0, 0, 865, 104),
      R("data02", 3, L::kPanel, 0, 0, 865, 104),
      R("data02", 4, L::kButton, 748, 30, 104, 32, "SETUP"),
      R("data02", 5, L::kRegion, 215, 35, 170, 49),
      R("data02", 6, L::kRegion, 94, 18, 672, 57).Hidden(),
      R("data02", 7, L::kRegion, 757, 10, 97, 83),
      R("data02", 8, L::kRegion, 396, 36, 231, 47),
      R("data02", 9, L::kRegion, 642, 36, 91, 47),
      R("data02", 10, L::kRegion, 9, 11, 193, 82),
      R("data02", 11, L::kRegion, 9, 0, 600, 104).Hidden(),
      R("data02", 12, L::kButton, 640, 4, 70, 24, "CALENDAR"),
      R("data02", 13, L::kButton, 715, 4, 70, 24, "CAMERA"),

      // Audio panel, 170 x 49 (161 wide in search mode): sixteen channel
      // buttons and the volume wedge.
      R("Data03", 0, L::kButton, 4, 5, 14, 18, "%d").Grid(16, 8, 15, 21),
      R("Data03", 16, L::kVolFull, 125, 5, 36, 39).Extra(210),
      R("Data03", 17, L::kVolEmpty, 125, 5, 36, 39).Extra(4).Link(100),
      R("Data03", 18, L::kPanel, 0, 0, 170, 49),
      R("Data03", 100, L::kPoint, 0, 37, 36, 0).Extra(2).Link(101),
      R("Data03", 101, L::kPoint, 36, 39, 0, 39).Extra(2).Link(0),

      // Clock panel, 97 x 83.
      R("data04", 0, L::kClockFace, 0, 0, 97, 83),

      // Channel panel, 231 x 47.
      R("Data05", 0, L::kButton, 23, 4, 22, 19, "%d").Grid(16, 8, 23, 20),
      R("Data05", 16, L::kButton, 3, 4, 18, 39, "@left"),
      R("Data05", 17, L::kButton, 210, 4, 18, 39, "@right"),
      R("Data05", 18, L::kPanel, 0, 0, 231, 47),

      // Configuration page bar, 672 x 57, and the configuration pages' pictures.
      // Page buttons 58 x 57: the editions that place them themselves do not scale them.
      // Faces without words: the page bar names them by the server's family.
      R("Data06", 0, L::kButton, 96, 0, 58, 57).Grid(6, 6, 84, 0),
      R("Data06", 6, L::kPanel, 0, 0, 672, 57),
      R("Data06", 7, L::kPicture, 292, 20, 270, 42, "DIGITAL OUTPUT SCHEDULE"),
      R("Data06", 8, L::kPicture, 292, 20, 270, 42, "RECORD SCHEDULE"),
      R("Data06", 9, L::kLamp, 30, 130, 16, 16),
      R("Data06", 10, L::kLamp, 30, 130, 16, 16),
      R("Data06", 11, L::kPanel, 0, 0, 853, 640, "CAMERA"),
      R("Data06", 12, L::kPanel, 0, 0, 853, 640, "DIGITAL OUTPUT SCHEDULE"),
      R("Data06", 13, L::kPanel, 0, 0, 853, 640, "RECORD SCHEDULE"),
      R("Data06", 14, L::kPanel, 0, 0, 853, 640, "RECORD SPEED"),
      R("Data06", 15, L::kPanel, 0, 0, 853, 640, "MOTION & COLOUR"),
      R("Data06", 16, L::kPanel, 0, 0, 853, 640, "SENSOR & DIGITAL OUTPUT"),

      // Alarm-output bar, 91 x 47 (260 wide in the editions with program buttons).
      R("Data07", 0, L::kLamp, 3, 4, 20, 19, "%d").Grid(8, 4, 22, 21),
      R("Data07", 8, L::kPanel, 0, 0, 260, 47, "@lamps"),
      R("Data07", 9, L::kButton, 96, 8, 50, 32, "APP 1|APP 2|VIEWER").Grid(3, 3, 55, 0),
      R("Data07", 12, L::kLamp, 69, 25, 20, 19, "8"),

      // Layout menu, 193 x 82.
      // Plain grids on the top row (1X1, 2X2, 3X3, 4X4, pop-up), the layouts
      // with a main view below them (1P5, 1P7, 1P9, 1P12, 1P16).
      R("Data08", 0, L::kButton, 6, 6, 29, 22, "@grid1"),
      R("Data08", 1, L::kButton, 6, 32, 29, 22, "@grid5"),
      R("Data08", 2, L::kButton, 37, 6, 29, 22, "@grid4"),
      R("Data08", 3, L::kButton, 37, 32, 29, 22, "@grid7"),
      R("Data08", 4, L::kButton, 68, 6, 29, 22, "@grid9"),
      R("Data08", 5, L::kButton, 68, 32, 29, 22, "@grid9m"),
      R("Data08", 6, L::kButton, 99, 6, 29, 22, "@grid16"),
      R("Data08", 7, L::kButton, 99, 32, 29, 22, "@grid12"),
      R("Data08", 8, L::kButton, 130, 6, 29, 22, "@popup"),
      R("Data08", 9, L::kButton, 130, 32, 29, 22, "@grid16m"),
      R("Data08", 10, L::kButton, 164, 6, 25, 22, "@rotate"),
      R("Data08", 11, L::kButton, 164, 32, 25, 22, "@full"),
      R("Data08", 12, L::kPanel, 0, 0, 193, 82),
      R("Data08", 13, L::kPanel, 0, 0, 193, 82),
      // Page buttons of one edition; the layout menu shows them there.
      R("Data08", 14, L::kButton, 6, 58, 24, 20, "2A|2B|2C|2D|3A|3B").Grid(6, 6, 26, 0).Hidden(),

      // Playback bar, 234 x 82.
      R("Data09", 0, L::kButton, 100, 56, 22, 22, "@play"),
      R("Data09", 1, L::kButton, 150, 56, 22, 22, "@ffwd").Hidden(),
      R("Data09", 2, L::kButton, 52, 56, 22, 22, "@back"),
      R("Data09", 3, L::kButton, 4, 56, 22, 22, "@first"),
      R("Data09", 4, L::kButton, 28, 56, 22, 22, "@prev"),
      R("Data09", 5, L::kButton, 124, 56, 22, 22, "@next"),
      R("Data09", 6, L::kButton, 148, 56, 22, 22, "@last"),
      R("Data09", 7, L::kButton, 76, 56, 22, 22, "@stop"),
      R("Data09", 8, L::kButton, 4, 30, 15, 10, "@up"),
      R("Data09", 9, L::kButton, 4, 41, 15, 10, "@down"),
      R("Data09", 10, L::kButton, 98, 30, 15, 10, "@up"),
      R("Data09", 11, L::kButton, 98, 41, 15, 10, "@down"),
      R("Data09", 12, L::kButton, 219, 30, 14, 10, "@up"),
      R("Data09", 13, L::kButton, 219, 41, 14, 10, "@down"),
      R("Data09", 14, L::kTrack, 8, 4, 220, 12).Extra(0),
      R("Data09", 15, L::kThumb, 8, 4, 10, 12).Link(220),
      R("Data09", 17, L::kPanel, 0, 0, 234, 82),
      R("Data09", 18, L::kCombo, 176, 56, 54, 20).Extra(1),
      R("Data09", 19, L::kLabel, 21, 31, 32, 19).Extra(14).Colour(kText),
      R("Data09", 20, L::kLabel, 67, 31, 29, 19).Extra(14).Colour(kText),
      R("Data09", 21, L::kLabel, 115, 31, 47, 19).Extra(14).Colour(kAccent),
      R("Data09", 22, L::kLabel, 180, 31, 37, 19).Extra(14).Colour(kAmber),
      R("Data09", 23, L::kRect, 7, 9, 216, 9),

      // Main menu, 155 x 323.
      R("Data10", 0, L::kButton, 12, 16, 131, 58, "SEARCH|PAN / TILT|NETWORK|SETUP").Grid(4, 1, 0, 74),
      R("Data10", 4, L::kPanel, 0, 0, 155, 323),

      // Detailed pan/tilt panel, 155 x 622.
      R("Data11", 0, L::kButton, 10, 150, 42, 28, "%d").Grid(12, 3, 46, 32),
      R("Data11", 14, L::kButton, 10, 290, 42, 28, "SET|CLEAR|MOVE").Grid(3, 3, 46, 0),
      R("Data11", 17, L::kButton, 10, 324, 134, 28, "PRESET TOUR"),
      R("Data11", 18, L::kButton, 57, 368, 40, 32, "@up"),
      R("Data11", 19, L::kButton, 57, 442, 40, 32, "@down"),
      R("Data11", 20, L::kButton, 12, 403, 42, 36, "@left"),
      R("Data11", 21, L::kButton, 100, 403, 42, 36, "@right"),
      R("Data11", 22, L::kButton, 12, 482, 62, 28, "ZOOM +"),
      R("Data11", 23, L::kButton, 80, 482, 62, 28, "ZOOM -"),
      R("Data11", 24, L::kPanel, 0, 0, 155, 300, "PRESETS"),
      R("Data11", 25, L::kPanel, 0, 300, 155, 322).Source(80),
      R("Data11", 26, L::kLabel, 20, 522, 115, 22).Extra(13).Colour(kText),
      R("Data11", 27, L::kLabel, 20, 550, 115, 26).Extra(18).Colour(kAmber),
      R("Data11", 28, L::kLabel, 20, 582, 115, 20).Extra(12).Colour(kText),

      // Pan/tilt panel, 155 x 622: the camera's number right of the caption
      // and its head's model below, then the speed slider of the edition
      // that has both. Edition 0 has its speed slider in place of the
      // labels (Data12_e0, below).
      R("Data12", 0, L::kButton, 12, 40, 62, 28, "ZOOM +|ZOOM -|FOCUS +|FOCUS -").Grid(4, 2, 68, 34),
      R("Data12", 4, L::kButton, 12, 108, 130, 28, "PRESET"),
      R("Data12", 5, L::kButton, 12, 142, 40, 28, "AUX|LIGHT|WIPER").Grid(3, 3, 45, 0),
      R("Data12", 8, L::kButton, 12, 176, 130, 28, "AUTO RUN"),
      R("Data12", 9, L::kButton, 57, 218, 40, 36, "@up"),
      R("Data12", 10, L::kButton, 57, 300, 40, 36, "@down"),
      R("Data12", 11, L::kButton, 12, 256, 42, 42, "@left"),
      R("Data12", 12, L::kButton, 100, 256, 42, 42, "@right"),
      R("Data12", 13, L::kPanel, 0, 0, 155, 400, "PAN / TILT"),
      R("Data12", 14, L::kPanel, 0, 400, 155, 222, "@camera").Source(80),
      R("Data12", 15, L::kLabel, 56, 427, 80, 28).Extra(18).Colour(kAmber),
      R("Data12", 16, L::kLabel, 20, 513, 115, 22).Extra(13).Colour(kText),
      R("Data12", 17, L::kTrack, 20, 400, 115, 12).Extra(1),
      R("Data12", 18, L::kThumb, 20, 400, 12, 12).Link(10),

      // Image processing panel, 155 x 622.
      R("Data13", 0, L::kButton, 103, 187, 32, 24, "+"),
      R("Data13", 1, L::kButton, 20, 187, 32, 24, "-"),
      R("Data13", 2, L::kButton, 103, 235, 32, 24, "+"),
      R("Data13", 3, L::kButton, 20, 235, 32, 24, "-"),
      R("Data13", 4, L::kButton, 12, 280, 62, 30, "ZOOM|PAN|FILTER|PREVIEW|PRINT|THUMBS|LOCK").Grid(7, 2, 68, 36),
      R("Data13", 11, L::kButton, 12, 424, 130, 34, "SAVE"),
      R("Data13", 12, L::kPanel, 0, 0, 155, 300, "IMAGE"),
      R("Data13", 13, L::kPanel, 0, 300, 155, 322).Source(80),
      R("Data13", 14, L::kLabel, 55, 190, 43, 18).Extra(14).Colour(kText),
      R("Data13", 15, L::kLabel, 55, 238, 43, 18).Extra(14).Colour(kText),

      // Right panel, 155 x 664.
      R("Data14", 0, L::kButton, 12, 624, 131, 34, "EXIT"),
      R("Data14", 1, L::kPanel, 0, 0, 155, 664),
      R("Data14", 2, L::kAnim, 14, 30, 127, 120),
      R("Data14", 3, L::kRegion, 0, 164, 155, 323),
      R("Data14", 4, L::kRegion, 0, 0, 155, 622).Hidden().Grid(4, 1, 0, 0),
      R("Data14", 8, L::kRegion, 0, 487, 155, 135),

      // Search calendar, 155 x 622.
      R("Data15", 0, L::kButton, 21, 207, 21, 20, "@up|@down").Grid(2, 2, 22, 0),
      R("Data15", 2, L::kButton, 79, 207, 21, 20, "@up|@down").Grid(2, 2, 22, 0),
      R("Data15", 4, L::kButton, 12, 420, 131, 30, "DETAIL SEARCH|DAYLIGHT").Grid(2, 1, 0, 36),
      // The day grid (y 259 to 400) lies on the upper picture, above the seam.
      R("Data15", 6, L::kPanel, 0, 0, 155, 410, "SEARCH"),
      R("Data15", 7, L::kPanel, 0, 410, 155, 212).Source(80),
      R("Data15", 8, L::kButton, 12, 492, 131, 30, "REMOTE BACKUP"),
      R("Data15", 9, L::kLabel, 79, 229, 43, 19).Extra(15).Colour(kText),
      R("Data15", 10, L::kRect, 44, 259, 102, 140),
      R("Data15", 11, L::kPanel, 0, 0, 155, 410, "SEARCH"),
      R("Data15", 12, L::kPanel, 0, 410, 155, 212).Source(80),

      // Login dialog, 256 x 365.
      R("Data16", 0, L::kButton, 28, 315, 96, 32, "OK|CANCEL").Grid(2, 2, 104, 0),
      R("Data16", 2, L::kButton, 40, 140, 54, 34, "%d").Grid(9, 3, 60, 40),
      R("Data16", 11, L::kButton, 100, 260, 54, 34, "0"),
      R("Data16", 12, L::kButton, 40, 260, 54, 34, "CLR"),
      R("Data16", 13, L::kPanel, 0, 0, 256, 365, "LOGIN"),
      R("Data16", 14, L::kRect, 28, 70, 200, 22),
      R("Data16", 15, L::kRect, 28, 104, 200, 22),

      // Server list dialog, 363 x 305.
      R("Data17", 0, L::kButton, 140, 262, 100, 30, "OK|CANCEL").Grid(2, 2, 108, 0),
      R("Data17", 2, L::kPanel, 0, 0, 363, 305, "SERVER LIST"),
      R("Data17", 3, L::kPicture, 20, 196, 150, 22, "PHONE NUMBER"),
      R("Data17", 4, L::kPicture, 180, 196, 163, 22, "MODEM"),

      // Connect dialog, 550 x 467.
      R("Data18", 0, L::kButton, 320, 340, 100, 32, "CONNECT|CANCEL").Grid(2, 2, 110, 0),
      R("Data18", 2, L::kButton, 20, 340, 110, 32, "SEARCH"),
      R("Data18", 3, L::kPanel, 0, 0, 550, 467, "CONNECT TO DVR"),

      // Administrator password page, 853 x 640.
      R("Data19", 0, L::kButton, 339, 240, 60, 42, "%d").Grid(9, 3, 66, 48),
      R("Data19", 9, L::kButton, 405, 384, 60, 42, "0"),
      R("Data19", 10, L::kButton, 339, 384, 60, 42, "CLR"),
      R("Data19", 11, L::kButton, 471, 384, 60, 42, "OK"),
      R("Data19", 12, L::kPanel, 0, 0, 853, 640, "ADMINISTRATOR PASSWORD"),

      // Print preview dialog, 799 x 600.
      R("Data20", 0, L::kButton, 10, 12, 72, 30, "PRINT|@left|@right|ZOOM +|ZOOM -|1X2|2X4|4X8|SETUP|CLOSE")
          .Grid(10, 10, 78, 0),
      R("Data20", 10, L::kPanel, 0, 0, 799, 600),

      // Search time bar dialog, 852 x 480.
      R("Data21", 0, L::kButton, 620, 432, 100, 32, "OK|HIDE").Grid(2, 2, 110, 0),
      R("Data21", 2, L::kPanel, 0, 0, 852, 480),
      R("Data21", 3, L::kLabel, 20, 14, 200, 26).Extra(16).Colour(kText),
      R("Data21", 4, L::kButton, 510, 432, 100, 32, "ZOOM -"),

      // Logo window, 155 x 135.
      R("Data22", 0, L::kPanel, 0, 0, 155, 135),
      R("Data22", 1, L::kPictureWnd, 12, 12, 131, 80),
      R("Data22", 2, L::kAnim, 12, 12, 131, 80),

      // Month strip of the bottom bar (one edition), 600 x 104.
      R("Data23", 0, L::kPanel, 0, 0, 600, 104),

      // Skinned configuration pages of one edition, 885 x 663.
      R("Data24", 0, L::kPanel, 0, 0, 885, 663, "CAMERA"),
      // Camera buttons above the name edits: cameras 1-8 left, 9-16 right.
      R("Data24", 1, L::kButton, 20, 125, 138, 24, "CAM %d").Grid(8, 1, 0, 64),
      R("Data24", 9, L::kButton, 454, 125, 138, 24, kCams9To16).Grid(8, 1, 0, 64),

      R("Data25", 0, L::kPicture, 120, 70, 316, 24, "SENSOR INPUT"),
      R("Data25", 1, L::kPicture, 480, 70, 316, 24, "DIGITAL OUTPUT"),
      // Sensor buttons without digits: the page names the input of each.
      R("Data25", 2, L::kButton, 120, 100, 36, 26).Grid(128, 8, 40, 30),
      R("Data25", 130, L::kButton, 480, 100, 36, 26, "%m").Grid(128, 8, 40, 30),
      R("Data25", 258, L::kPicture, 20, 100, 90, 26, "CAM %d").Grid(16, 1, 0, 30),
      R("Data25", 274, L::kPicture, 20, 100, 90, 26, "CAM %d").Grid(16, 1, 0, 30),
      R("Data25", 290, L::kPanel, 0, 0, 885, 663, "SENSOR & DIGITAL OUTPUT"),

      R("Data26", 0, L::kPanel, 0, 0, 885, 663, "RECORD SCHEDULE"),
      // Right of the automatic reboot row (y 602-626, combos up to x 488).
      R("Data26", 1, L::kPicture, 500, 600, 380, 36, "FULL  MOTION  SENSOR  AUDIO"),
      R("Data26", 2, L::kButton, 40, 70, 46, 28, "%d").Grid(16, 16, 50, 0),

      R("Data27", 0, L::kPanel, 0, 0, 885, 663, "RECORD SPEED"),
      // Row labels left of the moved sliders: rate rows (enabled 1 + c,
      // disabled 17 + c), pre-alarm rows (33 + c, 49 + c); cameras 9-16 right.
      R("Data27", 1, L::kPicture, 20, 278, 70, 20, "CAM %d").Grid(8, 1, 0, 44),
      R("Data27", 9, L::kPicture, 236, 278, 70, 20, kCams9To16).Grid(8, 1, 0, 44),
      R("Data27", 17, L::kPicture, 20, 278, 70, 20, "CAM %d").Grid(8, 1, 0, 44),
      R("Data27", 25, L::kPicture, 236, 278, 70, 20, kCams9To16).Grid(8, 1, 0, 44),
      R("Data27", 33, L::kPicture, 454, 264, 70, 20, "CAM %d").Grid(8, 1, 0, 46),
      R("Data27", 41, L::kPicture, 662, 264, 70, 20, kCams9To16).Grid(8, 1, 0, 46),
      R("Data27", 49, L::kPicture, 454, 264, 70, 20, "CAM %d").Grid(8, 1, 0, 46),
      R("Data27", 57, L::kPicture, 662, 264, 70, 20, kCams9To16).Grid(8, 1, 0, 46),

      R("Data28", 0, L::kButton, 670, 180, 42, 42, "@dot"),
      R("Data28", 1, L::kButton, 642, 167, 30, 70, "@left"),
      R("Data28", 2, L::kButton, 657, 152, 71, 30, "@up"),
      R("Data28", 3, L::kButton, 709, 166, 32, 70, "@right"),
      R("Data28", 4, L::kButton, 656, 219, 70, 32, "@down"),
      R("Data28", 6, L::kPanel, 0, 0, 885, 663, "MOTION & COLOUR"),
      R("Data28", 7, L::kPicture, 400, 272, 380, 40, "MOTION REGIONS"),
      R("Data28", 24, L::kPicture, 20, 610, 380, 36, "CAPTURE  DISPLAY"),
      R("Data28", 8, L::kButton, 40, 70, 46, 28, "%d").Grid(16, 16, 50, 0),

      // Remote backup dialog, 480 x 420.
      R("Data29", 0, L::kPanel, 0, 0, 480, 420, "REMOTE BACKUP"),

      // The backup edition's own skins (CSkin opens them in place of the
      // common ones of the same name). Its display window takes (14, 31)
      // to (899, 694), which leaves a column of 125 x 694 on the right for
      // the right panel, 888 x 74 below for the bottom bar and the corner
      // of 125 x 74 for the logo.
      R("data01_e3", 0, L::kPanel, 0, 31, 14, 663),
      R("data01_e3", 1, L::kTopBar, 0, 0, 899, 31),
      R("data01_e3", 2, L::kPanel, 0, 694, 11, 74),
      R("data01_e3", 3, L::kAccent, 0, 29, 899, 2),
      R("data01_e3", 4, L::kBadge, 330, 6, 130, 18, "LIVE"),
      R("data01_e3", 5, L::kBadge, 330, 6, 130, 18, "SEARCH"),
      R("data01_e3", 6, L::kBadge, 330, 6, 130, 18, "DETAIL SEARCH"),
      R("data01_e3", 7, L::kBadge, 330, 6, 130, 18, "PAN / TILT"),
      R("data01_e3", 8, L::kBadge, 330, 6, 130, 18, "SETUP"),
      // The lamp of the right-hand panels, in their coordinates.
      R("data01_e3", 9, L::kLampStrip, 103, 8, 28, 14),
      R("data01_e3", 10, L::kLabel, 662, 6, 92, 18).Extra(13).Colour(kText),
      R("data01_e3", 11, L::kLabel, 758, 6, 100, 18).Extra(14).Colour(kAccent),
      R("data01_e3", 13, L::kRegion, 11, 694, 888, 74),
      R("data01_e3", 14, L::kRegion, 899, 0, 125, 694),
      R("data01_e3", 15, L::kRegion, 899, 694, 125, 74),

      // Bottom bar, 888 x 74: layout menu and channel panel on the left (the
      // month strip takes their place), then the audio panel, and on the
      // right the alarm bar (live) or the Calendar and Camera buttons
      // (search) above the set-up button.
      R("data02_e3", 0, L::kPanel, 0, 0, 888, 74),
      R("data02_e3", 1, L::kPanel, 0, 0, 888, 74),
      R("data02_e3", 2, L::kPanel, 0, 0, 888, 74),
      R("data02_e3", 3, L::kPanel, 0, 0, 888, 74),
      R("data02_e3", 4, L::kButton, 792, 52, 91, 20, "SETUP"),
      R("data02_e3", 5, L::kRegion, 614, 13, 170, 49),
      R("data02_e3", 6, L::kRegion, 108, 8, 672, 57).Hidden(),
      R("data02_e3", 7, L::kRegion, 792, 0, 91, 74),
      R("data02_e3", 8, L::kRegion, 314, 14, 231, 47),
      R("data02_e3", 9, L::kRegion, 792, 2, 91, 47),
      R("data02_e3", 10, L::kRegion, 4, 0, 304, 74),
      R("data02_e3", 11, L::kRegion, 4, 0, 600, 74).Hidden(),
      R("data02_e3", 12, L::kButton, 792, 2, 91, 22, "CALENDAR"),
      R("data02_e3", 13, L::kButton, 792, 27, 91, 22, "CAMERA"),

      // Layout menu, 304 x 74: the page buttons right of the layouts.
      R("Data08_e3", 0, L::kButton, 6, 8, 29, 22, "@grid1"),
      R("Data08_e3", 1, L::kButton, 6, 40, 29, 22, "@grid5"),
      R("Data08_e3", 2, L::kButton, 37, 8, 29, 22, "@grid4"),
      R("Data08_e3", 3, L::kButton, 37, 40, 29, 22, "@grid7"),
      R("Data08_e3", 4, L::kButton, 68, 8, 29, 22, "@grid9"),
      R("Data08_e3", 5, L::kButton, 68, 40, 29, 22, "@grid9m"),
      R("Data08_e3", 6, L::kButton, 99, 8, 29, 22, "@grid16"),
      R("Data08_e3", 7, L::kButton, 99, 40, 29, 22, "@grid12"),
      R("Data08_e3", 8, L::kButton, 130, 8, 29, 22, "@popup"),
      R("Data08_e3", 9, L::kButton, 130, 40, 29, 22, "@grid16m"),
      R("Data08_e3", 10, L::kButton, 164, 8, 25, 22, "@rotate"),
      R("Data08_e3", 11, L::kButton, 164, 40, 25, 22, "@full"),
      R("Data08_e3", 12, L::kPanel, 0, 0, 304, 74),
      R("Data08_e3", 13, L::kPanel, 0, 0, 304, 74),
      R("Data08_e3", 14, L::kButton, 197, 8, 24, 22, "2A|2B|2C|2D|3A|3B").Grid(6, 4, 26, 32),

      // Playback bar of the right panel, 125 x 150: the time slider, the
      // boxes the bar draws itself with their steppers, the record timeline
      // (a rectangle: the marks lie under it), the play buttons, the speed.
      R("Data09_e3", 0, L::kButton, 22, 102, 22, 22, "@play"),
      R("Data09_e3", 1, L::kButton, 94, 102, 22, 22, "@ffwd").Hidden(),
      R("Data09_e3", 2, L::kButton, 58, 78, 22, 22, "@back"),
      R("Data09_e3", 3, L::kButton, 10, 78, 22, 22, "@first"),
      R("Data09_e3", 4, L::kButton, 34, 78, 22, 22, "@prev"),
      R("Data09_e3", 5, L::kButton, 46, 102, 22, 22, "@next"),
      R("Data09_e3", 6, L::kButton, 70, 102, 22, 22, "@last"),
      R("Data09_e3", 7, L::kButton, 82, 78, 22, 22, "@stop"),
      R("Data09_e3", 8, L::kButton, 13, 18, 15, 9, "@up"),
      R("Data09_e3", 9, L::kButton, 13, 28, 15, 9, "@down"),
      R("Data09_e3", 10, L::kButton, 104, 18, 15, 9, "@up"),
      R("Data09_e3", 11, L::kButton, 104, 28, 15, 9, "@down"),
      R("Data09_e3", 12, L::kButton, 104, 42, 15, 9, "@up"),
      R("Data09_e3", 13, L::kButton, 104, 52, 15, 9, "@down"),
      R("Data09_e3", 14, L::kTrack, 8, 3, 109, 12).Extra(0),
      R("Data09_e3", 15, L::kThumb, 8, 3, 10, 12).Link(109),
      R("Data09_e3", 17, L::kPanel, 0, 0, 125, 150),
      R("Data09_e3", 18, L::kCombo, 8, 126, 109, 20).Extra(1),
      R("Data09_e3", 19, L::kRect, 6, 62, 109, 2),

      // Main menu, 125 x 323.
      R("Data10_e3", 0, L::kButton, 10, 16, 105, 58, "SEARCH|PAN / TILT|NETWORK|SETUP").Grid(4, 1, 0, 74),
      R("Data10_e3", 4, L::kPanel, 0, 0, 125, 323),

      // Detailed pan/tilt panel, 125 x 646.
      R("Data11_e3", 0, L::kButton, 6, 150, 36, 28, "%d").Grid(12, 3, 38, 32),
      R("Data11_e3", 14, L::kButton, 6, 290, 36, 28, "SET|CLEAR|MOVE").Grid(3, 3, 38, 0),
      R("Data11_e3", 17, L::kButton, 6, 324, 112, 28, "PRESET TOUR"),
      R("Data11_e3", 18, L::kButton, 42, 368, 40, 32, "@up"),
      R("Data11_e3", 19, L::kButton, 42, 442, 40, 32, "@down"),
      R("Data11_e3", 20, L::kButton, 4, 403, 40, 36, "@left"),
      R("Data11_e3", 21, L::kButton, 81, 403, 40, 36, "@right"),
      R("Data11_e3", 22, L::kButton, 6, 482, 55, 28, "ZOOM +"),
      R("Data11_e3", 23, L::kButton, 64, 482, 55, 28, "ZOOM -"),
      R("Data11_e3", 24, L::kPanel, 0, 0, 125, 300, "PRESETS"),
      R("Data11_e3", 25, L::kPanel, 0, 300, 125, 346).Source(80),
      R("Data11_e3", 26, L::kLabel, 10, 522, 105, 22).Extra(13).Colour(kText),
      R("Data11_e3", 27, L::kLabel, 10, 550, 105, 26).Extra(18).Colour(kAmber),
      R("Data11_e3", 28, L::kLabel, 10, 582, 105, 20).Extra(12).Colour(kText),

      // Pan/tilt panel, 125 x 646.
      R("Data12_e3", 0, L::kButton, 8, 40, 52, 28, "ZOOM +|ZOOM -|FOCUS +|FOCUS -").Grid(4, 2, 57, 34),
      R("Data12_e3", 4, L::kButton, 8, 108, 109, 28, "PRESET"),
      R("Data12_e3", 5, L::kButton, 8, 142, 35, 28, "AUX|LIGHT|WIPER").Grid(3, 3, 37, 0),
      R("Data12_e3", 8, L::kButton, 8, 176, 109, 28, "AUTO RUN"),
      R("Data12_e3", 9, L::kButton, 42, 218, 40, 36, "@up"),
      R("Data12_e3", 10, L::kButton, 42, 300, 40, 36, "@down"),
      R("Data12_e3", 11, L::kButton, 4, 256, 40, 42, "@left"),
      R("Data12_e3", 12, L::kButton, 81, 256, 40, 42, "@right"),
      R("Data12_e3", 13, L::kPanel, 0, 0, 125, 400, "PAN / TILT"),
      R("Data12_e3", 14, L::kPanel, 0, 400, 125, 246, "@camera").Source(80),
      R("Data12_e3", 15, L::kLabel, 52, 427, 64, 28).Extra(18).Colour(kAmber),
      R("Data12_e3", 16, L::kLabel, 10, 513, 105, 22).Extra(13).Colour(kText),

      // Image processing panel, 125 x 494, above the playback bar.
      R("Data13_e3", 0, L::kButton, 87, 187, 30, 24, "+"),
      R("Data13_e3", 1, L::kButton, 8, 187, 30, 24, "-"),
      R("Data13_e3", 2, L::kButton, 87, 235, 30, 24, "+"),
      R("Data13_e3", 3, L::kButton, 8, 235, 30, 24, "-"),
      R("Data13_e3", 4, L::kButton, 8, 280, 52, 30, "ZOOM|PAN|FILTER|PREVIEW|PRINT|THUMBS|LOCK").Grid(7, 2, 57, 34),
      R("Data13_e3", 11, L::kButton, 8, 420, 109, 34, "SAVE"),
      R("Data13_e3", 12, L::kPanel, 0, 0, 125, 300, "IMAGE"),
      R("Data13_e3", 13, L::kPanel, 0, 300, 125, 194).Source(80),

      // Right panel, 125 x 694: the search calendar and the image panel
      // above the playback bar, the Exit button at the foot.
      R("Data14_e3", 0, L::kButton, 10, 654, 105, 34, "EXIT"),
      R("Data14_e3", 1, L::kPanel, 0, 0, 125, 694),
      R("Data14_e3", 2, L::kAnim, 0, 26, 125, 120),
      R("Data14_e3", 3, L::kRegion, 0, 150, 125, 323),
      R("Data14_e3", 4, L::kRegion, 0, 0, 125, 646).Hidden().Grid(2, 1, 0, 0),
      R("Data14_e3", 6, L::kRegion, 0, 0, 125, 494).Hidden().Grid(2, 1, 0, 0),
      R("Data14_e3", 8, L::kRegion, 0, 498, 125, 150),

      // Search calendar, 125 x 494: the year and the month the panel draws
      // at 205, their steppers under them, the day grid from (12, 259).
      R("Data15_e3", 0, L::kButton, 29, 226, 20, 18, "@up|@down").Grid(2, 2, 22, 0),
      R("Data15_e3", 2, L::kButton, 79, 226, 20, 18, "@up|@down").Grid(2, 2, 22, 0),
      R("Data15_e3", 4, L::kButton, 10, 404, 105, 26, "DETAIL SEARCH|DAYLIGHT").Grid(2, 1, 0, 29),
      R("Data15_e3", 6, L::kPanel, 0, 0, 125, 402, "SEARCH"),
      R("Data15_e3", 7, L::kPanel, 0, 402, 125, 92).Source(80),
      R("Data15_e3", 8, L::kButton, 10, 464, 105, 26, "REMOTE BACKUP"),
      R("Data15_e3", 10, L::kRect, 12, 259, 102, 140),

      // Administrator password page, 885 x 663: the keypad where the common one has it.
      R("Data19_e3", 0, L::kButton, 339, 240, 60, 42, "%d").Grid(9, 3, 66, 48),
      R("Data19_e3", 9, L::kButton, 405, 384, 60, 42, "0"),
      R("Data19_e3", 10, L::kButton, 339, 384, 60, 42, "CLR"),
      R("Data19_e3", 11, L::kButton, 471, 384, 60, 42, "OK"),
      R("Data19_e3", 12, L::kPanel, 0, 0, 885, 663, "ADMINISTRATOR PASSWORD"),

      // Search time bar: the zoom buttons left of OK.
      R("Data21_e3", 0, L::kButton, 620, 432, 100, 32, "OK|HIDE").Grid(2, 2, 110, 0),
      R("Data21_e3", 2, L::kPanel, 0, 0, 852, 480),
      R("Data21_e3", 3, L::kButton, 400, 432, 100, 32, "ZOOM +"),
      R("Data21_e3", 4, L::kButton, 510, 432, 100, 32, "ZOOM -"),

      // Logo corner, 125 x 74.
      R("Data22_e3", 0, L::kPanel, 0, 0, 125, 74),
      R("Data22_e3", 2, L::kAnim, 0, 0, 125, 74),

      // Month strip, 600 x 74.
      R("Data23_e3", 0, L::kPanel, 0, 0, 600, 74),
  };
  // Edition 0's pan/tilt panel: the common one with the speed slider in
  // place of the camera labels (the panel paints the camera's texts).
  const size_t common = rows.size();
  for (size_t i = 0; i < common; ++i) {
    if (std::string_view(rows[i].skin) != "Data12" || rows[i].index > 14) continue;
    SkinRow r = rows[i];
    r.skin = "Data12_e0";
    rows.push_back(r);
  }
  rows.push_back(R("Data12_e0", 15, L::kTrack, 20, 400, 115, 12).Extra(1));
  rows.push_back(R("Data12_e0", 16, L::kThumb, 20, 400, 12, 12).Link(10));
  return rows;
}

int KindOf(Look look) {
  switch (look) {
    case Look::kButton:
    case Look::kLamp:
      return 4;
    case Look::kRect:
    case Look::kPoint:
      return 20;
    default:
      return 0;
  }
}

bool HasBitmap(Look look) {
  switch (look) {
    case Look::kRegion:
    case Look::kRect:
    case Look::kPoint:
    case Look::kAnim:
    case Look::kPictureWnd:
    case Look::kCombo:
      return false;
    default:
      return true;
  }
}

std::string CaptionFor(const SkinRow& r, int i) {
  std::string c = r.caption ? r.caption : "";
  if (c.find('|') != std::string::npos) {
    size_t start = 0;
    for (int k = 0; k < i; ++k) {
      const size_t bar = c.find('|', start);
      if (bar == std::string::npos) return std::string();
      start = bar + 1;
    }
    const size_t end = c.find('|', start);
    return c.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  const size_t d = c.find("%d");
  if (d != std::string::npos) return c.substr(0, d) + std::to_string(i + 1) + c.substr(d + 2);
  const size_t m = c.find("%m");
  if (m != std::string::npos)
    return c.substr(0, m) + std::to_string(i % (r.cols > 0 ? r.cols : 1) + 1) + c.substr(m + 2);
  return c;
}

}  // namespace

int ElementSpec::bitmapWidth() const {
  if (!hasBitmap) return 0;
  if (look == Look::kButton || look == Look::kLamp) return 3 * w;
  return w + sourceX;
}

int ElementSpec::bitmapHeight() const { return hasBitmap ? h : 0; }

const std::vector<SkinRow>& SkinRows() {
  static const std::vector<SkinRow> rows = BuildRows();
  return rows;
}

std::vector<ElementSpec> AllElements() {
  std::vector<ElementSpec> out;
  for (const SkinRow& r : SkinRows()) {
    for (int i = 0; i < r.count; ++i) {
      ElementSpec e;
      e.skin = r.skin;
      e.id = static_cast<uint32_t>(r.index + i);
      e.look = r.look;
      e.kind = KindOf(r.look);
      const int cols = r.cols > 0 ? r.cols : 1;
      e.x = r.x + (i % cols) * r.stepX;
      e.y = r.y + (i / cols) * r.stepY;
      e.w = r.w;
      e.h = r.h;
      e.caption = CaptionFor(r, i);
      e.visible = r.visible;
      e.extra = r.extra;
      e.link = r.link;
      e.colour = r.colour;
      e.sourceX = r.sourceX;
      e.hasBitmap = HasBitmap(r.look);
      out.push_back(e);
    }
  }
  return out;
}

std::vector<std::string> SkinNames() {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const SkinRow& r : SkinRows())
    if (seen.insert(r.skin).second) names.push_back(r.skin);
  return names;
}

const std::vector<ResourceSpec>& Resources() {
  static const std::vector<ResourceSpec> res = {
      {302, Look::kVolFull, 79, 15, ""},          // clock panel gauge
      {359, Look::kPanel, 450, 252, "MESSAGE"},   // skinned dialog face
      {360, Look::kButton, 102, 27, "OK"},        // its OK button strip
      {203, Look::kPicture, 51, 17, "@folders"},  // folder tree images, 17 wide
      {325, Look::kButton, 42, 42, "@dot"},       // motion page delay buttons
      {326, Look::kButton, 30, 70, "@left"},
      {329, Look::kButton, 71, 30, "@up"},
      {330, Look::kButton, 32, 70, "@right"},
      {331, Look::kButton, 70, 32, "@down"},
      {138, Look::kPicture, 135, 21, "CAMERA"},  // page title pictures
      {143, Look::kPicture, 135, 21, "SENSOR / DO"},
      {148, Look::kPicture, 135, 21, "SCHEDULE"},
      {150, Look::kPicture, 135, 21, "SPEED"},
      {159, Look::kPicture, 135, 21, "PASSWORD"},
      {324, Look::kPicture, 135, 21, "MOTION"},
      {334, Look::kPicture, 135, 21, "D/O SCHEDULE"},
      {484, Look::kPicture, 135, 21, "SENSOR"},
      {485, Look::kPicture, 135, 21, "ALARM"},
      {486, Look::kPicture, 135, 21, "MOTION"},
      {487, Look::kPicture, 135, 21, "SPEED"},
      {146, Look::kLamp, 13, 13, "on"},  // camera icons
      {147, Look::kLamp, 13, 13, "off"},
      {333, Look::kLamp, 13, 13, "on"},
  };
  return res;
}

}  // namespace skingen
