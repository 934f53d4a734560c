// Which configuration pages each model family has, in which order the page
// bar creates, loads, saves and destroys them, and the one factory that makes
// them. A family's pages are registered by its own library (a maker per page
// index); an index that has no maker yet gets a plain placeholder page.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "config/ConfigPage.h"

enum class PageFamily { kNone, kLX, kZN, kTROZ, kKW };

// The family of a server model type (ZN and the older ZN share one).
PageFamily PageFamilyOf(int modelType);

struct PageFamilyTable {
  PageFamily family = PageFamily::kNone;
  const char* name = "";  // "LX", "ZN", "TROZ", "KW"
  // Class of the page at each index 0-5; null where the family has none.
  std::array<const char*, 6> classNames{};
  // Page indexes, each list in its own order.
  std::vector<int> buttons;      // the page buttons the family uses
  std::vector<int> createOrder;  // creation
  std::array<bool, 6> firstUpdate{};
  std::vector<int> destroyOrder;
  std::vector<int> loadOrder;     // LoadConfig at unlock
  std::vector<int> saveOrder;     // SaveConfig before the upload (ZN: the current page only)
  std::vector<int> fillOrder;     // FillControls after the loads (LX)
  std::vector<int> refreshOrder;  // RefreshPage after those (LX)
  // x of each button of `buttons` in editions 0, 5 and 6 (58 x 57 at y 0).
  std::vector<int> buttonX;
  int livePage = -1;            // the page that shows a camera
  bool wideInEdition3 = false;  // the page rectangle of edition 3 is the wide one

  bool HasPage(int index) const { return index >= 0 && index < 6 && classNames[static_cast<size_t>(index)]; }
};

// The table of a family; the kNone table has no pages.
const PageFamilyTable& FamilyTable(PageFamily family);

// Makes a new page object; the page bar then creates its window.
using ConfigPageMaker = std::function<CConfigPage*(IConfigPageHost& host)>;

class CConfigPageFactory {
 public:
  // The maker of a family's page index (replacing any earlier one). A family
  // library registers its pages; tests register fakes.
  void Register(PageFamily family, int index, ConfigPageMaker maker);
  void Unregister(PageFamily family, int index);
  // Every index back to its placeholder.
  void Clear();
  bool IsRegistered(PageFamily family, int index) const;
  // A new page of the family's index: the registered page, else a
  // placeholder; null for an index the family has no page at.
  CConfigPage* Make(PageFamily family, int index, IConfigPageHost& host) const;

 private:
  mutable std::mutex m_mu;
  std::map<std::pair<PageFamily, int>, ConfigPageMaker> m_makers;
};

// The program's factory.
CConfigPageFactory& ConfigPageFactory();
