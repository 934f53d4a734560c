// The skins the client opens and every element each of them holds, as one
// data table; the generator draws them and the tests walk the same table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace skingen {

// What an element is and how the generator draws it.
enum class Look {
  kButton,      // kind 4, strip of three frames with a caption or glyph
  kLamp,        // kind 4, strip of three frames, a round indicator
  kPanel,       // background of a panel or dialog (caption: title)
  kTopBar,      // the main window's title strip
  kAccent,      // a thin accent line
  kBadge,       // a screen-mode badge
  kPicture,     // a plain picture piece with a caption (headings, row pieces)
  kLabel,       // label background (extra: font height, colour: text colour)
  kTrack,       // slider track (extra: stepping flag)
  kThumb,       // slider thumb (extra: 1 = fill follows, link: steps)
  kVolFull,     // volume bar, full look (extra: mode x 100 + step)
  kVolEmpty,    // volume bar, empty look (extra: points, link: first point element)
  kLampStrip,   // two 14-pixel lamp frames (off, on)
  kClockFace,   // the clock panel's face with its gauge well
  kRegion,      // a child window's rectangle, no bitmap
  kRect,        // kind 20 rectangle (GetRect), no bitmap
  kPoint,       // kind 20 point element (extra: 1 or 2 points, link: next)
  kAnim,        // animation window rectangle (visible 1), no bitmap
  kPictureWnd,  // picture window rectangle (visible 1), no bitmap
  kCombo,       // combo box rectangle (extra 1: drop-down list)
};

// One row: an element, or a run of `count` elements laid out in a grid of
// `cols` columns, `stepX` and `stepY` apart. Captions: "a|b|c" one per
// element, "%d" the element's number in the run (1-based), "%m" its column
// (1-based).
struct SkinRow {
  const char* skin;
  int index;
  Look look;
  int x, y, w, h;
  const char* caption = "";
  int count = 1;
  int cols = 1;
  int stepX = 0;
  int stepY = 0;
  int visible = 1;
  int extra = 0;
  uint32_t link = 0;
  uint32_t colour = 0;  // 0x00BBGGRR
  int sourceX = 0;      // extra columns left of the picture (painted from x = 80)

  SkinRow Grid(int n, int columns, int dx, int dy) const {
    SkinRow r = *this;
    r.count = n;
    r.cols = columns;
    r.stepX = dx;
    r.stepY = dy;
    return r;
  }
  SkinRow Hidden() const {
    SkinRow r = *this;
    r.visible = 0;
    return r;
  }
  SkinRow Extra(int e) const {
    SkinRow r = *this;
    r.extra = e;
    return r;
  }
  SkinRow Link(uint32_t l) const {
    SkinRow r = *this;
    r.link = l;
    return r;
  }
  SkinRow Colour(uint32_t c) const {
    SkinRow r = *this;
    r.colour = c;
    return r;
  }
  SkinRow Source(int sx) const {
    SkinRow r = *this;
    r.sourceX = sx;
    return r;
  }
};

// One element after expanding the runs.
struct ElementSpec {
  std::string skin;
  uint32_t id;
  Look look;
  int kind;  // 4, 20 or 0
  int x, y, w, h;
  std::string caption;
  int visible;
  int extra;
  uint32_t link;
  uint32_t colour;
  int sourceX;
  bool hasBitmap;
  // Size of the stored bitmap (0 x 0 without one).
  int bitmapWidth() const;
  int bitmapHeight() const;
};

const std::vector<SkinRow>& SkinRows();
std::vector<ElementSpec> AllElements();
// Skin names in table order, each once.
std::vector<std::string> SkinNames();

// Program bitmap resources (rsc/res/<id>.bmp).
struct ResourceSpec {
  uint32_t id;
  Look look;  // kButton: a strip of three w x h frames
  int w, h;
  const char* caption;
};
const std::vector<ResourceSpec>& Resources();

// Language file entries.
struct LangEntry {
  const char* section;
  const char* key;
  const char* text;
};
const std::vector<LangEntry>& LangEntries();

}  // namespace skingen
