// Helpers for the kit's tests: skins built in a temporary program folder, a
// registry file of the test's own, and a window that records its messages.
#pragma once
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/wnd/Wnd.h"
#include "support/TestUtil.h"
#include "ui/kit/Language.h"
#include "ui/kit/SkinFile.h"

namespace kittest {

inline QImage Solid(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Builds a skin pair under <folder>/rsc: elements with a non-null picture get
// it stored in the container (hasBitmap and offset filled in).
struct SkinBuilder {
  struct Item {
    SkinElement e;
    QImage picture;
  };
  std::vector<Item> items;

  SkinBuilder& Add(SkinElement e, const QImage& picture = QImage()) {
    items.push_back({e, picture});
    return *this;
  }
  // Writes name.dsc and name<suffix>.chk; returns the container bytes.
  std::vector<uint8_t> Write(const std::string& folder, const std::string& name,
                             const std::string& containerSuffix = "") {
    std::filesystem::create_directories(folder + "/rsc");
    std::vector<SkinElement> records;
    std::vector<uint8_t> container;
    for (Item& it : items) {
      SkinElement e = it.e;
      if (!it.picture.isNull()) {
        e.hasBitmap = 1;
        e.bitmapOffset = static_cast<uint32_t>(container.size());
        auto bmp = EncodeSkinBitmap(it.picture);
        container.insert(container.end(), bmp.begin(), bmp.end());
      }
      records.push_back(e);
    }
    testutil::WriteBytes(folder + "/rsc/" + name + ".dsc", BuildSkinIndex(records));
    testutil::WriteBytes(folder + "/rsc/" + name + containerSuffix + ".chk", container);
    return container;
  }
};

inline SkinElement El(uint32_t id, int kind, int l, int t, int r, int b, int visible = 1, int extra = 0,
                      uint32_t link = 0) {
  SkinElement e;
  e.id = id;
  e.kind = kind;
  e.left = l;
  e.top = t;
  e.right = r;
  e.bottom = b;
  e.visible = visible;
  e.extra = extra;
  e.link = link;
  return e;
}

// Points the registry stand-in at a file of the test's own and sets the edition.
class VendorScope {
 public:
  explicit VendorScope(int vendor) {
    const char* old = std::getenv("DVR_REGISTRY_FILE");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("DVR_REGISTRY_FILE", dir_.file("registry.ini").c_str(), 1);
    if (vendor >= 0) plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", static_cast<DWORD>(vendor));
  }
  ~VendorScope() {
    if (had_)
      setenv("DVR_REGISTRY_FILE", old_.c_str(), 1);
    else
      unsetenv("DVR_REGISTRY_FILE");
  }

 private:
  testutil::TempDir dir_;
  bool had_ = false;
  std::string old_;
};

class LocaleScope {
 public:
  explicit LocaleScope(const std::string& id) { SetLocaleIdOverride(id); }
  ~LocaleScope() { SetLocaleIdOverride(""); }
};

// A parent window that records the messages it receives.
class RecordingWnd : public plat::CWnd {
 public:
  struct Msg {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Msg> got;
  LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
    got.push_back({msg, w, l});
    return 0;
  }
  int Count(UINT msg) const {
    int n = 0;
    for (const auto& m : got) n += m.msg == msg;
    return n;
  }
};

}  // namespace kittest
