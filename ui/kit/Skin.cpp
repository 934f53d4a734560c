/*
 * Turns the elements of a skin index into bitmaps, rectangles and placed child controls. Open
 * comes first: it picks the index and container files and sets the owner, and the other methods
 * work from that state. A typical call finds its element by id, reads the bitmap at the element's
 * offset in the container, fills the control and then creates it under the owner, with a polygon
 * mask where the points allow one. What happens without a usable element differs from method to
 * method.
 */
#include "ui/kit/Skin.h"

#include <QBitmap>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <filesystem>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Language.h"

namespace fs = std::filesystem;

namespace {

// Editions with a fixed layout accept an element of any kind as a button; for the others
// CreateButton insists on the button kind.
bool VendorTakesAnyButton(DWORD vendor) { return TraitsOf(vendor).fixedLayout; }

// The old mask goes first, so fewer than three points leave the full rectangle. With the odd-even
// rule, an area that a self-crossing outline encloses twice becomes a hole.
void ApplyMask(QWidget& w, const QPolygon& poly) {
  w.clearMask();
  if (poly.size() >= 3) w.setMask(QRegion(poly, Qt::OddEvenFill));
}

// Suffix of the skins an edition has of its own, beside the common ones.
std::string EditionSkinSuffix(DWORD vendor) { return "_e" + std::to_string(vendor); }

}  // namespace

void CSkin::Open(std::string folder, std::string name, QWidget* owner) {
  m_pOwner = owner;
  const std::string rsc = plat::JoinPath(folder, "rsc");
  m_nVendorCode = GetVendorCode(std::string());
  // The edition's own skin of that name, when there is one, in its place.
  const std::string own = name + EditionSkinSuffix(m_nVendorCode);
  std::error_code ec;
  // From here on name is the edition's own, so the container is looked for under that name too.
  if (fs::exists(plat::JoinPath(rsc, own + ".dsc"), ec)) name = own;
  m_strIndexPath = plat::JoinPath(rsc, name + ".dsc");
  std::string suffix;
  switch (GetLanguageIndex()) {
    case kLangKorean:
      suffix = "_kr";
      break;
    case kLangChinese:
      suffix = "_ch";
      break;
    case kLangPortuguese:
      suffix = "_pt";
      break;
    default:
      break;
  }
  const std::string candidate = plat::JoinPath(rsc, name + suffix + ".chk");
  bool found = false;
  // Looks for the language's container in the folder listing. If the folder cannot be read, ec
  // ends the loop and the container without a suffix is used, as it is when the listing has no
  // match.
  for (fs::directory_iterator it(rsc, ec), end; !ec && it != end; it.increment(ec)) {
    if (plat::JoinPath(rsc, it->path().filename().string()) == candidate) {
      found = true;
      break;
    }
  }
  m_strContainerPath = found ? candidate : plat::JoinPath(rsc, name + ".chk");
  SkinElementMap elements;
  // Reading into a local map keeps a failed read from leaving m_elements half filled. An index
  // that exists but cannot be read empties the map, so its elements all count as missing.
  if (ReadSkinIndexFile(m_strIndexPath, &elements)) {
    m_elements = std::move(elements);
  } else if (fs::exists(m_strIndexPath, ec)) {
    m_elements.clear();
    DVR_LOG("skin index %s unreadable", m_strIndexPath.c_str());
  }
}

DWORD CSkin::GetVendorCode(std::string) { return ::GetVendorCode(); }

const SkinElement* CSkin::Find(DWORD id) const {
  auto it = m_elements.find(id);
  return it == m_elements.end() ? nullptr : &it->second;
}

QImage CSkin::ReadBitmap(const SkinElement& e) const {
  QImage img;
  if (!ReadSkinBitmapFile(m_strContainerPath, e.bitmapOffset, &img))
    DVR_LOG("skin %s: element %u has no readable bitmap", m_strContainerPath.c_str(), e.id);
  return img;
}

void CSkin::Polygon(const SkinElement& e, bool strict, QPolygon* poly, bool* hasRegion) const {
  poly->clear();
  *hasRegion = false;
  // For a region, extra is the number of points. A broken chain costs only the mask: the control
  // is still made, as a plain rectangle.
  if (e.extra < 3) return;
  std::vector<QPoint> pts;
  if (BuildPolygonPoints(m_elements, e, strict, &pts) != PolygonChain::kOk) {
    DVR_LOG("skin %s: element %u gets no region", m_strIndexPath.c_str(), e.id);
    return;
  }
  for (const QPoint& p : pts) *poly << p;
  *hasRegion = true;
}

void CSkin::LoadBitmap(DWORD id, CSkinBitmap& bitmap) {
  const SkinElement* e = Find(id);
  if (!e) {
    bitmap.m_bitmap = QImage();
    bitmap.m_nWidth = bitmap.m_nHeight = 0;
    bitmap.m_rect = SkinRect();
    return;
  }
  // An element that has no bitmap leaves the caller's object as it was, while a missing element or
  // a damaged bitmap clears it.
  if (e->hasBitmap == 0) return;
  QImage img = ReadBitmap(*e);
  if (img.isNull()) {  // a damaged bitmap counts as missing
    bitmap.m_bitmap = QImage();
    bitmap.m_nWidth = bitmap.m_nHeight = 0;
    bitmap.m_rect = SkinRect();
    return;
  }
  bitmap.m_bitmap = img;
  bitmap.m_nWidth = img.width();
  bitmap.m_nHeight = img.height();
  bitmap.m_rect = e->Rect();
}

void CSkin::GetRect(DWORD id, SkinRect& rect) {
  const SkinElement* e = Find(id);
  // An element of another kind is answered like a missing one, with -1 on all four sides.
  if (!e || e->kind != SkinElement::kKindPoint) {
    rect = {-1, -1, -1, -1};
    return;
  }
  rect = e->Rect();
}

void CSkin::CreateButton(std::string caption, DWORD id, int toggle, int autoRepeat, CSkinButton& button, UINT ctrlId) {
  const SkinElement* e = Find(id);
  if (e && !VendorTakesAnyButton(m_nVendorCode) && e->kind != SkinElement::kKindButton) e = nullptr;
  QImage strip;
  QPolygon poly;
  bool hasRegion = false;
  // An element without a bitmap still gives a button, with an empty strip; only a bitmap that
  // cannot be read turns it into the hidden one.
  if (e && e->hasBitmap > 0) {
    strip = ReadBitmap(*e);
    if (strip.isNull()) e = nullptr;
  }
  if (e) Polygon(*e, false, &poly, &hasRegion);
  if (!e) {
    button.SetStrip(QImage());
    button.Create(caption, false, SkinRect(), m_pOwner, ctrlId);
    return;
  }
  button.SetStrip(strip);
  button.SetToggle(toggle);
  button.SetAutoRepeat(autoRepeat);
  button.Create(caption, e->visible != 0, e->Rect(), m_pOwner, ctrlId);
  if (hasRegion) ApplyMask(button, poly);
}

void CSkin::CreateLabel(DWORD id, CSkinLabel& label) {
  const SkinElement* e = Find(id);
  QImage bg;
  if (e) {
    bg = ReadBitmap(*e);
    if (bg.isNull()) e = nullptr;
  }
  if (!e) {
    label.Create("", false, SkinRect(), m_pOwner, 0);
    label.m_bCreated = 0;
    return;
  }
  label.m_background = bg;
  // For a label, extra is the font height.
  label.m_nFontHeight = e->extra;
  label.m_crText = e->colour;
  label.Create("", e->visible != 0, e->Rect(), m_pOwner, 0);
}

void CSkin::LoadSlider(DWORD trackId, DWORD thumbId, DWORD fillId, CTrackSlider& slider) {
  const SkinElement* track = Find(trackId);
  const SkinElement* thumb = Find(thumbId);
  QImage trackImg, thumbImg;
  if (track && thumb) {
    trackImg = ReadBitmap(*track);
    thumbImg = ReadBitmap(*thumb);
  }
  if (!track || !thumb || trackImg.isNull() || thumbImg.isNull()) {
    slider.Create(false, SkinRect(), m_pOwner);
    return;
  }
  TrackSliderModel& m = slider.Model();
  // The index fields are reused here: the track's extra is the stepping, the thumb's link the
  // number of steps, and a thumb extra of 1 asks for a fill.
  m.stepping = track->extra;
  slider.m_track = trackImg;
  slider.m_thumb = thumbImg;
  m.steps = static_cast<int>(thumb->link);
  m.trackW = track->Rect().Width();
  m.trackH = track->Rect().Height();
  m.thumbW = thumb->Rect().Width();
  m.thumbH = thumb->Rect().Height();
  SkinRect rect = track->Rect();
  m.hasFill = false;
  m.fillH = 0;
  if (thumb->extra == 1) {
    const SkinElement* fill = Find(fillId);
    QImage fillImg = fill ? ReadBitmap(*fill) : QImage();
    if (fill && !fillImg.isNull()) {
      slider.m_fill = fillImg;
      m.hasFill = true;
      m.fillH = fill->Rect().Height();
      // The window grows downwards to make room for the fill: a track 20 high with a fill 8 high
      // gives a window 28 high, while trackH stays 20.
      rect.bottom += m.fillH;
    }
    // Without its fill element the slider is still made, without a fill.
  }
  slider.Create(track->visible != 0, rect, m_pOwner);
}

void CSkin::LoadVolumeSlider(DWORD fullId, DWORD emptyId, CVolumeSlider& slider, UINT ctrlId) {
  const SkinElement* full = Find(fullId);
  const SkinElement* empty = Find(emptyId);
  QImage fullImg, emptyImg;
  QPolygon poly;
  bool hasRegion = false;
  if (full && empty) {
    fullImg = ReadBitmap(*full);
    emptyImg = ReadBitmap(*empty);
    if (fullImg.isNull() || emptyImg.isNull())
      full = nullptr;
    else
      Polygon(*empty, true, &poly, &hasRegion);
  }
  if (!full || !empty) {
    slider.Create("", false, SkinRect(), m_pOwner, ctrlId);
    return;
  }
  slider.m_full = fullImg;
  slider.m_empty = emptyImg;
  slider.m_bHasBitmaps = 1;
  // One number carries both settings: 205 gives mode 2 and step 5.
  slider.Model().mode = full->extra / 100;
  slider.Model().step = full->extra % 100;
  slider.Create("", full->visible != 0, full->Rect(), m_pOwner, ctrlId);
  if (hasRegion) ApplyMask(slider, poly);
}

BOOL CSkin::CreateComboBox(DWORD id, QComboBox& combo, UINT, DWORD style) {
  const SkinElement* e = Find(id);
  if (!e) return FALSE;
  // Style 0 means "take it from the element"; any other value replaces the element's visibility,
  // type and sorting together.
  if (style == 0) {
    style = (e->visible ? WS_VISIBLE : 0) | (e->extra == 1 ? CBS_DROPDOWNLIST : CBS_DROPDOWN) |
            (e->link == 1 ? CBS_SORT : 0);
  }
  // Both low bits are compared because CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN (2);
  // testing that bit alone would make every list editable.
  combo.setEditable((style & 0x3) == CBS_DROPDOWN);
  combo.setInsertPolicy((style & CBS_SORT) ? QComboBox::InsertAlphabetically : QComboBox::InsertAtBottom);
  kit::PlaceChild(&combo, m_pOwner, e->Rect(), (style & WS_VISIBLE) != 0);
  return TRUE;
}

void CSkin::CreateRegion(DWORD id, QWidget& window) {
  const SkinElement* e = Find(id);
  QPolygon poly;
  bool hasRegion = false;
  if (e) Polygon(*e, false, &poly, &hasRegion);
  const SkinRect rect = e ? e->Rect() : SkinRect();
  const bool visible = e && e->visible != 0;
  // Only a CRegionWnd gets its OnCreate run, even for a missing element, so its children exist
  // although the panel is empty and hidden.
  if (auto* r = dynamic_cast<CRegionWnd*>(&window))
    r->Create(rect, m_pOwner, 0, visible);
  else
    kit::PlaceChild(&window, m_pOwner, rect, visible);
  if (hasRegion) ApplyMask(window, poly);
}

void CSkin::CreateAnimWnd(DWORD id, CAnimWnd& anim) {
  const SkinElement* e = Find(id);
  if (!e) {
    anim.m_rcAnim = SkinRect();
    anim.Create(false, SkinRect(), m_pOwner);
    return;
  }
  // Unlike a missing element, one that is not visible leaves the animation window untouched and
  // not created.
  if (e->visible != 1) return;
  anim.m_rcAnim = e->Rect();
  anim.Create(true, e->Rect(), m_pOwner);
}

void CSkin::CreatePictureWnd(DWORD id, CPictureWnd& picture, std::string path) {
  const SkinElement* e = Find(id);
  if (!e || e->visible != 1) return;
  picture.m_bVersionBox = e->extra != 0 ? 1 : 0;
  picture.Create(true, e->Rect(), m_pOwner);
  // Loaded after Create, so that the picture is drawn at the window's final size.
  picture.LoadPicture(path);
}
