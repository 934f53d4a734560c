// The TROZ record page (page 1 of types 3, 7, 8): the camera list with rate,
// resolution, audio, motion, sensor and schedule; below it the current
// camera's live picture under its motion-region window, the motion, sensor,
// alarm, pre-alarm, e-mail and quality settings, and the 24 hour boxes of
// its schedule. A thin window over TrozRecordForm (values, load and save)
// and trozrec::RecordEnables (which details are usable).
#pragma once
#include <QImage>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/wnd/ConfigPage.h"
#include "config/wnd/MDAreaWnd.h"
#include "config/core/troz/TrozRecordEnables.h"
#include "config/core/troz/TrozRecordForm.h"
#include "ui/kit/EditListCtrl.h"

class CFrmTROZRecord : public CConfigPage {
 public:
  static constexpr UINT kTemplateId = 352;
  // The picture and its region window, in page pixels.
  static constexpr int kPictureX = 15, kPictureY = 257, kPictureW = 290, kPictureH = 230;
  static constexpr const char* kResolutionError = "Resolution Error";

  explicit CFrmTROZRecord(IConfigPageHost& host);

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void LoadConfig() override;
  bool SaveConfig() override;
  void DrawLiveImage(const QImage& picture) override;

  CEditListCtrl* List() const { return m_pList; }
  CMDAreaWnd* AreaWnd() const { return m_pArea; }
  int CurrentCamera() const { return m_nCurrent; }
  bool LivePictureOn() const { return m_bLive; }
  const QImage& Picture() const { return CMDOverlayWnd::PictureOf(m_pArea); }
  const TrozRecordForm& Form() const { return m_form; }
  // The page's values of a camera (details, hours, regions).
  const TrozRecordCamera& Camera(int camera) const;
  const trozrec::RecordEnables& Enables() const { return *m_enables; }
  // The row of a camera in the list, -1 when none.
  int RowOf(int camera) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  TrozRecordCamera& Cur();
  int CameraOfRow(int row) const;
  bool CellOn(int row, int column) const;
  void OnListCellClicked(int row, int column);
  void OnListCellEdited(int column, const std::string& text);
  void OnRegionModeChange();
  void OnRegionReset();
  void OnRegionsChanged(const std::vector<MDRect>& regions);
  void ApplyEnables();
  // Motion controls on or off: the live picture follows them.
  void SetLive(bool on);
  void SelectMotionCamera(int camera, bool request = true);
  void ShowSensorSettings(int camera);
  void ShowAlarmSettings(int camera);
  void ReportResolutionErrors();

  TrozRecordForm m_form;
  TrozRecordValues m_values;
  std::unique_ptr<trozrec::RecordEnables> m_enables;
  CEditListCtrl* m_pList = nullptr;
  CMDAreaWnd* m_pArea = nullptr;
  int m_nType = 0;
  int m_nCurrent = 0;
  int m_nLastRow = -1;
  bool m_bLive = false;
  trozrec::HourDrag m_drag;
  std::set<int> m_reported;  // cameras told of a resolution error in this visit
};
