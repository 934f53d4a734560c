// CFrmKWAlarm: page 3 of the KW family, the 8 alarm outputs: names, how long
// each stays on, and the one contact type of all outputs (KwAlarmForm).
#pragma once
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/core/kw/KwAlarmForm.h"

// Ties the control ids of eight alarm rows to one KwAlarmForm, the working copy between the data
// folder and the screen. Handlers and row methods take a zero-based output number, which is added
// to the first id of each run. LoadConfig has to come before the handlers and SaveConfig, since
// they change and write the form it fills.
class CFrmKWAlarm : public CConfigPage {
 public:
  static constexpr UINT kTemplate = 483;
  static constexpr UINT kTitlePicture = 9049;
  static constexpr UINT kNameCaption = 9050;
  static constexpr UINT kTypeCaption = 8951;
  static constexpr UINT kDurationCaption = 8267;
  // The picture, number and name runs lie end to end: a ninth picture would get 9063 + 8 = 9071,
  // the first number's id.
  static constexpr UINT kFirstRowNumber = 9071;     // 9071-9078
  static constexpr UINT kFirstRowPicture = 9063;    // 9063-9070
  static constexpr UINT kFirstNameEdit = 9079;      // 9079-9086
  static constexpr UINT kFirstTypeList = 1637;      // 1637-1644
  static constexpr UINT kFirstDurationList = 1629;  // 1629-1636
  static constexpr UINT kAllDurations = 1654;
  static constexpr UINT kDefault = 9061;
  static constexpr UINT kReset = 9062;

  static plat::DlgTemplate Template();
  // The duration list's texts in table order.
  std::vector<std::string> DurationTexts() const;

  explicit CFrmKWAlarm(IConfigPageHost& host);
  ~CFrmKWAlarm() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;
  void ShowAlarmRow(int output);
  // Moves the lists only; the form's type stays as it was.
  void SetAllTypes(int type);

  void OnTypeChanged(int output);
  void OnDurationChanged(int output);
  void OnAllDurations();
  void OnDefault();
  void OnReset();

  kw::KwAlarmForm& Form() { return m_form; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  kw::KwAlarmForm m_form;
};
