// Writes the client's skins, pictures, animations and the English language
// file into a program folder: skingen <program folder>.
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/FileReplace.h"
#include "platform/PrivateProfile.h"
#include "tools/skingen/SkinArt.h"
#include "tools/skingen/SkinTable.h"
#include "ui/kit/AviClip.h"
#include "ui/kit/SkinFile.h"

namespace fs = std::filesystem;

namespace {

// Hands the whole file over in one call. A skin without bitmaps gets here with an empty vector, so
// the size may be 0.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  return plat::ReplaceFileContents(path.string(), bytes.data(), bytes.size());
}

// Groups the elements by skin, keeping their table order, then writes two files per skin: an index
// of records and a container of the bitmaps they point into.
bool WriteSkins(const fs::path& rsc) {
  std::map<std::string, std::vector<skingen::ElementSpec>> bySkin;
  for (const auto& e : skingen::AllElements()) bySkin[e.skin].push_back(e);
  for (const std::string& name : skingen::SkinNames()) {
    std::vector<SkinElement> records;
    std::vector<uint8_t> container;
    for (const auto& e : bySkin[name]) {
      SkinElement r;
      r.id = e.id;
      r.kind = e.kind;
      r.left = e.x;
      r.top = e.y;
      // Right and bottom are exclusive: x 10 and w 20 give right 30.
      r.right = e.x + e.w;
      r.bottom = e.y + e.h;
      if (e.look == skingen::Look::kPoint) {  // a point element holds points, not a rectangle
        // For a point, w and h are coordinates already: x 10 and w 40 store 10 and 40, not 10 and
        // 50.
        r.right = e.w;
        r.bottom = e.h;
      }
      r.colour = e.colour;
      r.visible = e.visible;
      r.extra = e.extra;
      r.link = e.link;
      if (e.hasBitmap) {
        const QImage img = skingen::PaintElement(e);
        // A picture of another size than the table declares stops the run before this skin's files
        // are written.
        if (img.width() != e.bitmapWidth() || img.height() != e.bitmapHeight()) {
          fprintf(stderr, "skingen: %s element %u drawn at the wrong size\n", name.c_str(), e.id);
          return false;
        }
        r.hasBitmap = 1;
        // Taken before the append, so it is where this bitmap will start: 0 for the first, the
        // first one's encoded length for the second.
        r.bitmapOffset = static_cast<uint32_t>(container.size());
        const std::vector<uint8_t> bmp = EncodeSkinBitmap(img);
        container.insert(container.end(), bmp.begin(), bmp.end());
      }
      records.push_back(r);
    }
    if (!WriteFile(rsc / (name + ".dsc"), BuildSkinIndex(records))) return false;
    if (!WriteFile(rsc / (name + ".chk"), container)) return false;
  }
  return true;
}

bool WriteLanguage(const fs::path& file) {
  plat::IniDocument doc;
  for (const auto& e : skingen::LangEntries()) {
    std::string text = e.text;
    // Values are trimmed when read; quotes keep the blanks a text starts or ends with.
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) text = "\"" + text + "\"";
    doc.Set(e.section, e.key, text);
  }
  return doc.Save(file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: skingen <program folder>\n");
    return 2;
  }
  // Has to precede the QGuiApplication, which picks its platform while being constructed.
  // Offscreen needs no display, and a value set by the caller wins.
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const fs::path out = argv[1];
  const fs::path rsc = out / "rsc";
  std::error_code ec;
  fs::create_directories(rsc / "res", ec);
  fs::create_directories(out / "windows", ec);
  if (ec) {
    fprintf(stderr, "skingen: cannot create %s\n", rsc.c_str());
    return 1;
  }
  bool ok = WriteSkins(rsc);
  // Once ok is false, the short circuit skips painting and writing in all that follows.
  for (const auto& r : skingen::Resources())
    ok = ok && WriteFile(rsc / "res" / (std::to_string(r.id) + ".bmp"), EncodeSkinBitmap(skingen::PaintResource(r)));
  ok = ok && WriteFile(rsc / "connecting.avi", EncodeAviClip(skingen::ConnectingFrames(127, 120), 80));
  ok = ok && WriteFile(rsc / "logo.avi", EncodeAviClip(skingen::LogoFrames(131, 80), 100));
  ok = ok && WriteFile(out / "Logo.bmp", EncodeSkinBitmap(skingen::LogoPicture(131, 80)));
  ok = ok && WriteFile(out / "QuadLogo.bmp", EncodeSkinBitmap(skingen::PanePlaceholder(320, 240)));
  // DialogText falls back to the copy in the program folder itself.
  ok = ok && WriteLanguage(out / "znclang.ini") && WriteLanguage(out / "windows" / "znclang.ini");
  if (!ok) {
    fprintf(stderr, "skingen: writing into %s failed\n", out.c_str());
    return 1;
  }
  return 0;
}
