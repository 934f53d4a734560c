// A window's skin: the element index of rsc/<name>.dsc and the bitmaps of the
// matching container rsc/<name>[_kr|_ch|_pt].chk, from which the window takes
// its bitmaps, rectangles, regions and ready-made child controls.
//
// A missing element still gives a hidden, empty child (buttons, labels, region
// windows, sliders), so later calls on it stay valid. An element whose bitmap
// or point chain is damaged counts as missing.
#pragma once
#include <QComboBox>
#include <QImage>
#include <QWidget>
#include <string>

#include "ui/kit/AnimWnd.h"
#include "ui/kit/PictureWnd.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"
#include "ui/kit/SkinFile.h"
#include "ui/kit/SkinLabel.h"
#include "ui/kit/TrackSlider.h"
#include "ui/kit/VolumeSlider.h"

// Combo box style bits (CSkin::CreateComboBox).
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD WS_VISIBLE = 0x10000000;

class CSkin {
 public:
  CSkin() = default;
  virtual ~CSkin() = default;

  // Reads <folder>/rsc/<name>.dsc; an edition reads its own skin
  // <name>_e<vendor code> instead where the folder has one.
  void Open(std::string folder, std::string name, QWidget* owner);

  void LoadBitmap(DWORD id, CSkinBitmap& bitmap);
  void GetRect(DWORD id, SkinRect& rect);
  void CreateButton(std::string caption, DWORD id, int toggle, int autoRepeat, CSkinButton& button, UINT ctrlId);
  void CreateLabel(DWORD id, CSkinLabel& label);
  void LoadSlider(DWORD trackId, DWORD thumbId, DWORD fillId, CTrackSlider& slider);
  void LoadVolumeSlider(DWORD fullId, DWORD emptyId, CVolumeSlider& slider, UINT ctrlId);
  BOOL CreateComboBox(DWORD id, QComboBox& combo, UINT ctrlId, DWORD style);
  // Creates a window as a child of the owner at the element's rectangle; a
  // CRegionWnd builds its children in OnCreate. Three or more points give it
  // a polygon mask.
  void CreateRegion(DWORD id, QWidget& window);
  void CreateAnimWnd(DWORD id, CAnimWnd& anim);
  void CreatePictureWnd(DWORD id, CPictureWnd& picture, std::string path);

  // Edition code from the registry (the argument plays no part).
  DWORD GetVendorCode(std::string unused = std::string());

  // What the skin holds.
  const SkinElement* Find(DWORD id) const;
  const SkinElementMap& Elements() const { return m_elements; }
  DWORD VendorCode() const { return m_nVendorCode; }
  const std::string& IndexPath() const { return m_strIndexPath; }
  const std::string& ContainerPath() const { return m_strContainerPath; }
  QWidget* Owner() const { return m_pOwner; }
  // The bitmap of an element (null when missing or damaged).
  QImage ReadBitmap(const SkinElement& e) const;

 private:
  // The element's polygon region when its point chain gives one.
  void Polygon(const SkinElement& e, bool strict, QPolygon* poly, bool* hasRegion) const;

  std::string m_strIndexPath;
  std::string m_strContainerPath;
  DWORD m_nVendorCode = 0;
  SkinElementMap m_elements;
  QWidget* m_pOwner = nullptr;
};
