/*
 * Maps a family and page index to a maker and turns the entry into a new page on request. Make
 * asks the family's table first, then the map, and falls back to a placeholder, so the caller gets
 * null only for an index the table does not have.
 */
#include "config/wnd/ConfigPageFactory.h"

#include "config/wnd/PlaceholderPage.h"

void CConfigPageFactory::Register(PageFamily family, int index, ConfigPageMaker maker) {
  std::lock_guard<std::mutex> lock(m_mu);
  m_makers[{family, index}] = std::move(maker);
}

void CConfigPageFactory::Unregister(PageFamily family, int index) {
  std::lock_guard<std::mutex> lock(m_mu);
  m_makers.erase({family, index});
}

void CConfigPageFactory::Clear() {
  std::lock_guard<std::mutex> lock(m_mu);
  m_makers.clear();
}

bool CConfigPageFactory::IsRegistered(PageFamily family, int index) const {
  std::lock_guard<std::mutex> lock(m_mu);
  return m_makers.count({family, index}) != 0;
}

CConfigPage* CConfigPageFactory::Make(PageFamily family, int index, IConfigPageHost& host) const {
  const PageFamilyTable& table = FamilyTable(family);
  if (!table.HasPage(index)) return nullptr;
  ConfigPageMaker maker;
  {
    // The mutex is not recursive: a maker run under it would deadlock as soon as it called back
    // into this factory.
    std::lock_guard<std::mutex> lock(m_mu);
    auto it = m_makers.find({family, index});
    if (it != m_makers.end()) maker = it->second;
  }
  // A maker that returns null ends at the placeholder too.
  if (maker)
    if (CConfigPage* page = maker(host)) return page;
  return new CPlaceholderPage(host, table.name, index, index == table.livePage);
}

CConfigPageFactory& ConfigPageFactory() {
  static CConfigPageFactory factory;
  return factory;
}
