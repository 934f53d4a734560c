// The TROZ display page (page 0 of types 3, 7, 8): the camera list with
// channel, active flag, name and pan/tilt model, the rotation time and the
// border line. Only names, rotation and border line can be changed. A thin
// window over TrozDisplayForm, which reads and writes the record.
#pragma once
#include <cstdint>
#include <vector>

#include "config/wnd/ConfigPage.h"
#include "config/core/troz/TrozDisplayForm.h"
#include "ui/kit/EditListCtrl.h"

// The camera list: an edit list whose name editor takes what the record can
// store (printable ASCII, upper case on type 8).
class CTrozCameraList : public CEditListCtrl {
 public:
  explicit CTrozCameraList(QWidget* parent = nullptr) : CEditListCtrl(parent) {}
  void SetUpperCase(bool upper) { m_bUpper = upper; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  bool m_bUpper = false;
};

class CFrmTROZDisplay : public CConfigPage {
 public:
  static constexpr UINT kTemplateId = 351;
  static constexpr UINT kTitleId = 7051;
  static constexpr UINT kListId = 7036;
  static constexpr UINT kRotationLabelId = 7039;
  static constexpr UINT kBorderLabelId = 7040;
  static constexpr UINT kRotationId = 7041;
  static constexpr UINT kBorderId = 7042;

  explicit CFrmTROZDisplay(IConfigPageHost& host);

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void LoadConfig() override;
  bool SaveConfig() override;
  void CollectActiveFlags() override;
  int IsCameraActive(int camera) const override;

  // The camera lists' order (this page's and the record page's): the
  // channel numbers of column 0, smallest first. Sorts the list.
  static void SortByChannel(CEditListCtrl& list);
  // The sort comparison: context is the list's channel texts by item data
  // (SortByChannel gathers them, since a sort takes the rows out).
  static int CompareChannels(uintptr_t first, uintptr_t second, uintptr_t context);

  CTrozCameraList* List() const { return m_pList; }

 private:
  TrozDisplayForm m_form;
  CTrozCameraList* m_pList = nullptr;
};
