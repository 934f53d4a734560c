// CFrmKWSensor: page 1 of the KW family, the 16 sensor inputs: names,
// linked cameras and alarm outputs (chosen in CPopCamera and CPopAlarm) and
// the one contact type of all sensors (KwSensorForm).
#pragma once
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/core/kw/KwSensorForm.h"

class CFrmKWSensor : public CConfigPage {
 public:
  static constexpr UINT kTemplate = 481;
  static constexpr UINT kTitlePicture = 8949;
  static constexpr UINT kTypeCaption = 9051;
  static constexpr UINT kNameCaption = 8265;
  static constexpr UINT kCameraCaption = 8954;
  static constexpr UINT kAlarmCaption = 8956;
  static constexpr UINT kFirstRowPicture = 8957;  // 8957-8972
  static constexpr UINT kFirstRowNumber = 8973;   // 8973-8988
  static constexpr UINT kNameEdits[16] = {1021, 1009, 1011, 1012, 1013, 1014, 1015, 1016,
                                          1019, 1020, 8990, 1022, 1023, 1024, 8991, 1026};
  static constexpr UINT kCameraButtons[16] = {1552, 1556, 1557, 1558, 1559, 1560, 1561, 1562,
                                              1563, 1564, 1565, 1566, 1567, 1568, 1569, 1570};
  static constexpr UINT kAlarmButtons[16] = {1555, 1571, 1572, 1573, 1574, 1575, 1576, 1577,
                                             1578, 1579, 1580, 1581, 1582, 1583, 1584, 1585};
  static constexpr UINT kTypeLists[16] = {1629, 1630, 1631, 1632, 1633, 1634, 1635, 1636,
                                          9053, 9054, 9055, 9056, 9057, 9058, 9059, 9060};
  static constexpr UINT kAllCameras = 1553;
  static constexpr UINT kAllAlarms = 1554;
  static constexpr UINT kDefault = 8992;
  static constexpr UINT kReset = 8993;

  static plat::DlgTemplate Template();

  explicit CFrmKWSensor(IConfigPageHost& host);
  ~CFrmKWSensor() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;
  // The row's link captions from its masks; its type list refilled with the
  // two types and the shared type selected.
  void UpdateLinkCaptions(int sensor) override;
  void SetAllTypes(int type);

  void OnLinkedCamera(int sensor);
  void OnLinkedAlarm(int sensor);
  void OnAllCameras();
  void OnAllAlarms();
  void OnTypeChanged(int sensor);
  void OnDefault();
  void OnReset();

  kw::KwSensorForm& Form() { return m_form; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  kw::LinkTexts Texts() const;

  kw::KwSensorForm m_form;
};
