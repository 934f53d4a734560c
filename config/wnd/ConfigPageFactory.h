// The one factory that makes the configuration pages of every model family
// (which pages a family has: config/wnd/PageFamilies.h). A family's pages are
// registered by its own library (a maker per page index); an index that has
// no maker yet gets a plain placeholder page.
//
// Threads: the libraries register at start-up and the page bar makes pages
// on the GUI thread; tests may register from elsewhere. The mutex guards
// the map of makers only: Make copies the maker under it and calls it (and
// the page it makes is created) outside the lock, on the caller's thread.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "config/wnd/ConfigPage.h"
#include "config/wnd/PageFamilies.h"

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
