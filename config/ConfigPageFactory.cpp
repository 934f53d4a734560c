/*
 * Holds the fixed page tables of the model families and creates page objects for the page bar. A
 * server type maps to a family, the family to its table, and the table tells which indexes have a
 * page and in what order they are handled. Make looks up a registered maker for the index and
 * falls back to a placeholder, so the bar can treat unfinished families like finished ones. The
 * maker map is guarded by a mutex; the tables are built once and then only read.
 */
#include "config/ConfigPageFactory.h"

#include "config/PlaceholderPage.h"
#include "protocol/DvrTypes.h"

PageFamily PageFamilyOf(int modelType) {
  switch (FamilyOf(modelType)) {
    case ServerFamily::kLX:
      return PageFamily::kLX;
    case ServerFamily::kZN:
    case ServerFamily::kOlderZN:
      return PageFamily::kZN;
    case ServerFamily::kTROZ:
      return PageFamily::kTROZ;
    case ServerFamily::kKW:
      return PageFamily::kKW;
    default:
      return PageFamily::kNone;
  }
}

namespace {

PageFamilyTable MakeLX() {
  PageFamilyTable t;
  t.family = PageFamily::kLX;
  t.name = "LX";
  t.classNames = {"CFrmLXCamera", nullptr, "CFrmLXSchedule", "CFrmLXDOSchedule", nullptr, nullptr};
  t.buttons = {0, 2, 3};
  t.createOrder = {0, 2, 3};
  // Only page 0 gets OnInitialUpdate at creation; the schedule pages are filled and refreshed by
  // LoadAllPages instead.
  t.firstUpdate = {true, false, false, false, false, false};
  t.destroyOrder = {0, 2, 3};
  t.loadOrder = {0, 2, 3};
  t.fillOrder = {0, 2, 3};
  // Page 0 is left out because ShowPage refreshes it each time it is shown, including right after
  // the unlock.
  t.refreshOrder = {2, 3};
  t.saveOrder = {0, 2, 3};
  t.buttonX = {220, 342, 464};
  t.livePage = 0;
  return t;
}

PageFamilyTable MakeZN() {
  PageFamilyTable t;
  t.family = PageFamily::kZN;
  t.name = "ZN";
  t.classNames = {"CFrmCamRX", "CFrmSensorDO", "CFrmSchedule", "CFrmDOSchedule", "CFrmSpeed", "CFrmMotionColor"};
  t.buttons = {0, 1, 2, 3, 4, 5};
  t.createOrder = {0, 1, 2, 3, 4, 5};
  t.firstUpdate = {true, true, true, true, true, true};
  t.destroyOrder = {0, 1, 2, 4, 5, 3};
  // saveOrder stays empty for this family: pages are saved as they are left, and SaveAllPages
  // writes just the current one.
  t.loadOrder = {0, 1, 2, 3, 4, 5};
  t.buttonX = {130, 210, 290, 370, 450, 530};
  t.livePage = 5;
  t.wideInEdition3 = true;
  return t;
}

PageFamilyTable MakeTROZ() {
  PageFamilyTable t;
  t.family = PageFamily::kTROZ;
  t.name = "TROZ";
  t.classNames = {"CFrmTROZDisplay", "CFrmTROZRecord", "CFrmTROZSystem", nullptr, nullptr, nullptr};
  t.buttons = {0, 1, 2};
  t.createOrder = {0, 1, 2};
  t.firstUpdate = {true, true, true, false, false, false};
  t.destroyOrder = {0, 1, 2};
  t.loadOrder = {0, 1, 2};
  t.saveOrder = {0, 1, 2};
  t.buttonX = {220, 342, 464};
  t.livePage = 1;
  return t;
}

PageFamilyTable MakeKW() {
  PageFamilyTable t;
  t.family = PageFamily::kKW;
  t.name = "KW";
  t.classNames = {"CFrmKWCamera", "CFrmKWSensor", "CFrmKWSchedule", "CFrmKWAlarm", "CFrmKWSpeed", "CFrmKWMotionColor"};
  t.buttons = {0, 1, 2, 3, 4, 5};
  t.createOrder = {0, 1, 3, 2, 4, 5};
  t.firstUpdate = {true, true, true, true, true, true};
  // The orders differ on purpose from one another; this one takes page 3 last, while creation puts
  // it before page 2.
  t.destroyOrder = {0, 1, 2, 4, 5, 3};
  t.loadOrder = {0, 5, 2, 1, 3, 4};
  t.saveOrder = {0, 3, 5, 2, 1, 4};
  t.buttonX = {130, 210, 290, 370, 450, 530};
  t.livePage = 5;
  t.wideInEdition3 = true;
  return t;
}

}  // namespace

const PageFamilyTable& FamilyTable(PageFamily family) {
  // Local statics are initialised once, even with several threads, and live until the program
  // ends, so callers may keep the reference.
  static const PageFamilyTable none;
  static const PageFamilyTable lx = MakeLX();
  static const PageFamilyTable zn = MakeZN();
  static const PageFamilyTable troz = MakeTROZ();
  static const PageFamilyTable kw = MakeKW();
  switch (family) {
    case PageFamily::kLX:
      return lx;
    case PageFamily::kZN:
      return zn;
    case PageFamily::kTROZ:
      return troz;
    case PageFamily::kKW:
      return kw;
    default:
      return none;
  }
}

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
  // The maker is copied under the lock but called outside it. One that used the factory itself
  // would otherwise lock the same non-recursive mutex twice.
  ConfigPageMaker maker;
  {
    std::lock_guard<std::mutex> lock(m_mu);
    auto it = m_makers.find({family, index});
    if (it != m_makers.end()) maker = it->second;
  }
  if (maker)
    if (CConfigPage* page = maker(host)) return page;
  // The caller owns the new page. The last argument tells the placeholder whether it stands in for
  // the live page.
  return new CPlaceholderPage(host, table.name, index, index == table.livePage);
}

CConfigPageFactory& ConfigPageFactory() {
  static CConfigPageFactory factory;
  return factory;
}
