// ZN page 4: recording frame rates per camera, record mode and record group
// under each camera's frame-rate ceiling, pre-alarm, durations, hour groups,
// image quality, compression mode and the layout switch interval.
#pragma once
#include <array>
#include <memory>

#include "config/wnd/ConfigPage.h"
#include "config/core/zn/ZnSpeedModel.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"

// A forward declaration is enough because Slider() only returns a pointer; code that uses the
// slider it gets needs the class's full definition.
class CSlider;

// Each camera has a slider, an edit box and a label for its rate and another set for its
// pre-alarm, found through the camera-indexed ID functions below. m_nMode and m_nGroup hold the
// record mode and group on show.
class CFrmSpeed : public CConfigPage {
 public:
  enum : UINT {
    kTemplate = 105,
    kTitle = 8304,
    kIntervalSlider = 1445,
    kIntervalEdit = 1431,
    kQualitySlider = 1447,
    kQualityEdit = 1427,
    kNormal = 1428,
    kEnhanced = 1429,
    kGroupFirst = 1568,  // 1568-1571
    kGroupSetup = 1552,
    kModeNormal = 1455,
    kModeMotion = 1458,
    kModeSensor = 1464,
    kModeAudio = 1467,
    kRateAll = 1433,
    kRateAllSlider = 1450,
    kRateAllEdit = 1435,
    kTotal = 1439,
    kDurationCaption = 1438,
    kDurationSlider = 1453,
    kDurationEdit = 1437,
    kPreAll = 1434,
    kPreAllSlider = 1461,
    kPreAllEdit = 1449,
  };
  // Cameras count from 0 to 15. The step of 6 holds up to camera 13 (1456 + 78 = 1534); by the
  // formula camera 14 would get 1540, which is camera 15's ID, so the last two are given outright.
  // An index above 15 also yields 1540, so it must be in range.
  static UINT RateSlider(int c) { return c < 14 ? 1456 + 6 * c : c == 14 ? 1538 : 1540; }
  static UINT RateEdit(int c) { return 1442 + 6 * c; }
  static UINT PreSlider(int c) { return c < 14 ? 1459 + 6 * c : c == 14 ? 1539 : 1541; }
  // Camera 0 is set apart because the formula would give it 1445, the ID of kIntervalSlider;
  // camera 1 follows the formula with 1451.
  static UINT PreEdit(int c) { return c == 0 ? 1446 : 1445 + 6 * c; }
  static UINT RateLabel(int c) { return 1136 + c; }
  static UINT PreLabel(int c) { return 1152 + c; }

  explicit CFrmSpeed(IConfigPageHost& host);
  ~CFrmSpeed() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void LoadConfig() override;
  bool SaveConfig() override;

  // The camera's frame-rate ceiling as the files and the page stand now.
  int GetFpsCeiling(int camera) const;
  void ApplyFpsCeiling();

  const zn::ZnSpeedModel& Model() const { return m_model; }
  // The page's own model, not a copy: a change made through this reference does not refresh the
  // controls by itself.
  zn::ZnSpeedModel& Model() { return m_model; }
  CSlider* Slider(UINT id) const;
  int ModeShown() const { return m_nMode; }
  int GroupShown() const { return m_nGroup; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  zn::CeilingInputs Ceilings() const;
  void SetCaptions();
  void LayoutSkinVariant();
  void ShowRecordMode(int mode);
  void ShowRateRow(int camera);
  void ShowPrealarmRow(int camera, int value);
  void UpdateTotalFps();
  void TakeRate(int camera, long value);
  void OnModeOrGroup();
  void OnRateAllCamera();
  void OnPrealarmAllCamera();
  void OnGroupSetup();
  std::string Unit(int value) const { return std::to_string(value) + " " + m_strUnit; }

  zn::ZnSpeedModel m_model;
  int m_nMode = 0;
  int m_nGroup = 0;
  std::string m_strUnit = "sec";
  CSkin m_skin;
  CSkinBitmap m_background;
  std::array<std::array<CSkinBitmap, 4>, 16> m_rows;
};
