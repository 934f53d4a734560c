#include "config/wnd/PageFamilies.h"

#include <iterator>

#include "config/wnd/ConfigPage.h"
#include "protocol/DvrTypes.h"

namespace {

constexpr int kPages = 6;

constexpr std::array<const char*, 6> kStandardCaptions = {"CAMERA",      "SENSOR", "REC.\nSCHED.",
                                                          "D/O\nSCHED.", "SPEED",  "MOTION"};
constexpr std::array<const char*, 6> kStandardTips = {"ConfigCamera",     "ConfigSensor", "ConfigSchedule",
                                                      "ConfigDOSchedule", "ConfigSpeed",  "ConfigMotion"};

// ---- the families' steps -----------------------------------------------------------

void ShowLX(IPageSteps& bar, int page, int current) {
  if (page == -1) {
    bar.HideAllBut(-1);
  } else if (page == 0 || page == 2 || page == 3) {
    bar.HideAllBut(page);
    bar.ShowOne(page);
    // A schedule page shown again keeps its grid as the user left it.
    if (page == 0 || page != current)
      if (CConfigPage* p = bar.Page(page)) p->RefreshPage();
  }
}

// The camera page stores the schedule pages' grids and asks for its live
// camera; each schedule page stores the other's grid (and the recording
// schedule its camera list).
void CommandLX(IPageSteps& bar, int page) {
  auto storeRows = [&bar](int index, bool cameraList) {
    if (CConfigPage* p = bar.Page(index)) {
      p->StoreGridRows(p->GridIndex());
      if (cameraList) p->StoreCameraList();
    }
  };
  switch (page) {
    case 0:
      storeRows(3, false);
      storeRows(2, true);
      bar.RequestPageLive(0);
      break;
    case 2:
      storeRows(3, false);
      break;
    case 3:
      storeRows(2, true);
      break;
    default:
      break;
  }
}

void ShowZN(IPageSteps& bar, int page, int current) {
  // The page left writes its values; the page shown again keeps its edits.
  if (current != page && current >= 0 && current < kPages)
    if (CConfigPage* p = bar.Page(current))
      if (!p->SaveConfig()) bar.ReportFailedSave();
  if (page >= -1 && page < kPages) {
    bar.HideAllBut(page);
    if (page != current && (page == 2 || page == 3))
      if (CConfigPage* p = bar.Page(page)) p->LoadConfig();
    bar.ShowOne(page);
  }
}

// The motion page asks for its own camera, which need not be camera 0.
void CommandMotionLive(IPageSteps& bar, int page) {
  if (page == 5) bar.RequestPageLive(5);
}

void ShowTROZ(IPageSteps& bar, int page, int current) {
  if (CConfigPage* p = bar.Page(0)) p->CollectActiveFlags();
  // The record page reloads whenever it shows: it writes its values first
  // when it is left or shown again, so no edit is lost.
  if (current == 1)
    if (CConfigPage* p = bar.Page(1))
      if (!p->SaveConfig()) bar.ReportFailedSave();
  if (page >= -1 && page <= 2) {
    bar.HideAllBut(page);
    if (page == 1)
      if (CConfigPage* p = bar.Page(1)) p->LoadConfig();
    bar.ShowOne(page);
  }
}

void ShowKW(IPageSteps& bar, int page, int) {
  if (page < -1 || page >= kPages) return;
  bar.HideAllBut(page);
  if (page == 1) {
    bar.ShowOne(1);
    if (CConfigPage* p = bar.Page(1)) {
      p->UpdateLinkCaptions(1);
      p->UpdateLinkCaptions(2);
    }
  } else if (page == 5) {
    // The page's own camera (the first enabled one after loading), never a
    // camera 0 that may be disabled.
    if (CConfigPage* p = bar.Page(5)) p->SelectCamera(p->LiveCamera() >= 0 ? p->LiveCamera() : 0);
    bar.ShowOne(5);
  } else {
    bar.ShowOne(page);
  }
}

// ---- the tables ----------------------------------------------------------------------

PageFamilyTable MakeNone() {
  PageFamilyTable t;
  t.captions = kStandardCaptions;
  t.tips = kStandardTips;
  return t;
}

PageFamilyTable MakeLX() {
  PageFamilyTable t = MakeNone();
  t.family = PageFamily::kLX;
  t.name = "LX";
  t.classNames = {"CFrmLXCamera", nullptr, "CFrmLXSchedule", "CFrmLXDOSchedule", nullptr, nullptr};
  t.buttons = {0, 2, 3};
  t.createOrder = {0, 2, 3};
  t.firstUpdate = {true, false, false, false, false, false};
  t.destroyOrder = {0, 2, 3};
  t.loadOrder = {0, 2, 3};
  t.fillOrder = {0, 2, 3};
  t.refreshOrder = {2, 3};
  t.saveOrder = {0, 2, 3};
  t.buttonX = {220, 342, 464};
  t.livePage = 0;
  t.liveOnUnlock = true;
  t.showPage = ShowLX;
  t.afterCommand = CommandLX;
  return t;
}

// The families of six pages (ZN, KW): a button each, every page updated
// once made, the motion page (5) live on its own camera, wide in edition 3.
PageFamilyTable MakeSixPages() {
  PageFamilyTable t = MakeNone();
  t.buttons = {0, 1, 2, 3, 4, 5};
  t.firstUpdate = {true, true, true, true, true, true};
  t.destroyOrder = {0, 1, 2, 4, 5, 3};
  t.buttonX = {130, 210, 290, 370, 450, 530};
  t.livePage = 5;
  t.wideInEdition3 = true;
  t.afterCommand = CommandMotionLive;
  return t;
}

PageFamilyTable MakeZN() {
  PageFamilyTable t = MakeSixPages();
  t.family = PageFamily::kZN;
  t.name = "ZN";
  t.classNames = {"CFrmCamRX", "CFrmSensorDO", "CFrmSchedule", "CFrmDOSchedule", "CFrmSpeed", "CFrmMotionColor"};
  t.createOrder = {0, 1, 2, 3, 4, 5};
  t.loadOrder = {0, 1, 2, 3, 4, 5};
  t.saveCurrentOnly = true;
  t.showPage = ShowZN;
  return t;
}

PageFamilyTable MakeTROZ() {
  PageFamilyTable t = MakeNone();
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
  t.activeFlagsPage = 0;
  t.captions = {"DISPLAY", "RECORD", "SYSTEM", "", "", ""};
  t.tips = {"ConfigTROZDisplay", "ConfigTROZRecord", "ConfigTROZSystem",
            "ConfigDOSchedule",  "ConfigSpeed",      "ConfigMotion"};
  t.ownLook = true;
  t.showPage = ShowTROZ;
  return t;
}

PageFamilyTable MakeKW() {
  PageFamilyTable t = MakeSixPages();
  t.family = PageFamily::kKW;
  t.name = "KW";
  t.classNames = {"CFrmKWCamera", "CFrmKWSensor", "CFrmKWSchedule", "CFrmKWAlarm", "CFrmKWSpeed", "CFrmKWMotionColor"};
  t.createOrder = {0, 1, 3, 2, 4, 5};
  t.loadOrder = {0, 5, 2, 1, 3, 4};
  t.saveOrder = {0, 3, 5, 2, 1, 4};
  t.tips = {"ConfigCamera", "ConfigKWSensor", "ConfigSchedule", "ConfigKWAlarm", "ConfigKWRecord", "ConfigKWMotion"};
  t.entryTips = true;
  t.showPage = ShowKW;
  return t;
}

}  // namespace

PageFamily PageFamilyOf(int modelType) {
  // In the order of ServerFamily.
  static constexpr PageFamily kOfServerFamily[] = {PageFamily::kLX,   PageFamily::kZN, PageFamily::kZN,
                                                   PageFamily::kTROZ, PageFamily::kKW, PageFamily::kNone};
  static_assert(static_cast<size_t>(ServerFamily::kNone) == std::size(kOfServerFamily) - 1);
  return kOfServerFamily[static_cast<size_t>(FamilyOf(modelType))];
}

const PageFamilyTable& FamilyTable(PageFamily family) {
  // In the order of PageFamily.
  static const PageFamilyTable kTables[] = {MakeNone(), MakeLX(), MakeZN(), MakeTROZ(), MakeKW()};
  const size_t i = static_cast<size_t>(family);
  return i < std::size(kTables) ? kTables[i] : kTables[0];
}
