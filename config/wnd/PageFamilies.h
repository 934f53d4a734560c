// The configuration pages' part of each model family's descriptor (the
// protocol's part is protocol/ModelFamily.h): which pages the family has, in
// which order the page bar creates, loads, saves and destroys them, which
// page shows a camera live, the page buttons' captions and tooltips, and the
// page bar's steps that differ by family. ZN and the older ZN share one
// table. The family's page library registers the pages themselves with the
// factory (config/wnd/ConfigPageFactory.h).
#pragma once
#include <array>
#include <cstddef>
#include <vector>

class CConfigPage;

enum class PageFamily { kNone, kLX, kZN, kTROZ, kKW };

// The family of a server model type (ZN and the older ZN share one).
PageFamily PageFamilyOf(int modelType);

// What the page bar offers the families' steps.
class IPageSteps {
 public:
  virtual ~IPageSteps() = default;
  virtual CConfigPage* Page(int index) const = 0;
  // Hides the password page and every page but `keep` (-1: all).
  virtual void HideAllBut(int keep) = 0;
  // Shows and raises the page at index, when there is one.
  virtual void ShowOne(int index) = 0;
  // A page could not write its values: the user is told, nothing is sent.
  virtual void ReportFailedSave() = 0;
  // Asks for the live pictures of the page's camera (camera 0 when it shows none).
  virtual void RequestPageLive(int index) = 0;
};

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
  std::vector<int> saveOrder;     // SaveConfig before the upload
  std::vector<int> fillOrder;     // FillControls after the loads (LX)
  std::vector<int> refreshOrder;  // RefreshPage after those (LX)
  // The upload saves the current page only: the others wrote their values
  // when they were left (ZN).
  bool saveCurrentOnly = false;
  // x of each button of `buttons` in editions 0, 5 and 6 (58 x 57 at y 0).
  std::vector<int> buttonX;
  int livePage = -1;            // the page that shows a camera
  bool liveOnUnlock = false;    // its camera is asked for when the password is accepted (LX)
  bool wideInEdition3 = false;  // the page rectangle of edition 3 is the wide one
  int activeFlagsPage = -1;     // the page that knows which cameras are active (TROZ)

  // The page buttons' captions (their faces carry no words) and the
  // [TT_Bottom] keys of their tooltips.
  std::array<const char*, 6> captions{};
  std::array<const char*, 6> tips{};
  // Captions and the first three tooltips of its own while its pages exist
  // (TROZ).
  bool ownLook = false;
  // The buttons whose tooltips differ from the usual ones carry the
  // family's from the entry into configuration until its pages go or the
  // upload starts (KW).
  bool entryTips = false;

  // ShowPage's steps between the page left (current) and the page shown;
  // the bar then marks the button and the current page.
  void (*showPage)(IPageSteps& bar, int page, int current) = nullptr;
  // What a page button does after showing its page.
  void (*afterCommand)(IPageSteps& bar, int page) = nullptr;

  bool HasPage(int index) const { return index >= 0 && index < 6 && classNames[static_cast<size_t>(index)]; }
};

// The table of a family; the kNone table has no pages and the usual look.
const PageFamilyTable& FamilyTable(PageFamily family);
