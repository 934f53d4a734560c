// CFrmKWSchedule: page 2 of the KW family, the recording schedule. Each of
// the 8 days belongs to one of three renamable day groups; each camera has
// one row per group, painted in the group grid (3 rows of 12 two-hour
// cells). Saving gives every day the blocks of its group (KwScheduleForm).
#pragma once
#include <array>
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/core/kw/KwScheduleForm.h"
#include "config/wnd/schedule/GroupScheduleGrid.h"
#include "ui/kit/Skin.h"

class CFrmKWSchedule : public CConfigPage {
 public:
  static constexpr UINT kTemplate = 471;
  static constexpr UINT kTitlePicture = 8796;
  static constexpr UINT kCornerPicture = 8298;
  static constexpr UINT kFirstCamera = 8797;  // camera c: 8797 + c
  static constexpr UINT kHoliday = 8813;
  static constexpr UINT kOverwrite = 8814;
  static constexpr UINT kAllCameras = 8815;
  static constexpr UINT kAllDays = 8816;
  static constexpr UINT kReset = 8817;
  static constexpr UINT kRowLabels[3] = {8827, 8828, 8829};
  static constexpr UINT kSetMode = 8830;
  static constexpr UINT kModeRadios[5] = {8284, 8285, 8286, 8628, 8629};
  static constexpr UINT kSwatches[4] = {8818, 8820, 8822, 8627};
  static constexpr int kModeCodes[5] = {16, 4, 2, 6, 0};
  static constexpr UINT kDayGroupCaption = 8632;
  static constexpr UINT kGroupButtons[3] = {8630, 8631, 1552};  // WEEKDAY, WEEKEND, HOLIDAY
  static constexpr UINT kNameCaption = 8648;
  static constexpr UINT kNameEdit = 8645;
  static constexpr UINT kSetGroup = 8644;
  static constexpr UINT kCancelGroup = 8649;
  static constexpr UINT kPanelFrame = 8650;
  static constexpr UINT kDayButtons[8] = {8638, 8639, 8640, 8641, 8642, 8643, 8646, 8647};
  // The grid's place on the page (pixels).
  static constexpr int kGridLeft = 85, kGridTop = 212, kGridRight = 420, kGridBottom = 612;

  static plat::DlgTemplate Template();

  explicit CFrmKWSchedule(IConfigPageHost& host);
  ~CFrmKWSchedule() override;

  // The form, the skin ("Data06" 13 and 8) and the grid.
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void LoadConfig() override;
  bool SaveConfig() override;

  // The grid wrote row (ScheduleEditModel::kAllRows: every row).
  void OnGridChanged(int row);
  void OnCameraButton(int camera);
  void OnAllCameras();
  void OnAllDays();
  void OnModeChanged();
  void OnReset();
  void OnGroupButton(int group);
  void OnSetGroup();
  void OnCancelGroup();
  void OnHoliday();

  kw::KwScheduleForm& Form() { return m_form; }
  CGroupScheduleGrid* Grid() { return m_pGrid; }
  int CurrentCamera() const { return m_nCurrentCamera; }
  bool RenamePanelShown() const;

 protected:
  void DoDataExchange(plat::CDataExchange* pDX) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void ResetEditState();
  void InitCameraButton(int camera, bool enable, bool check);
  void ShowSlot(int slot);
  void StoreGridRow(int slot, int row);
  void ShowRenamePanel(bool show);
  void ShowGroupNames();
  void SetCaptions();
  int PressedGroup() const;

  kw::KwScheduleForm m_form;
  CGroupScheduleGrid* m_pGrid = nullptr;
  CSkin m_skin;
  CSkinBitmap m_background;
  CSkinBitmap m_title;
  int m_nTitleDx = 0, m_nTitleDy = 0;
  int m_nCurrentCamera = 0;
  // Data exchange.
  int m_nMode = 0;
  int m_bAllDays = 0;
  std::array<int, 8> m_bDays{};
  std::string m_strGroupName;
  bool m_bInitialised = false;
};
