// The TROZ system page (page 2 of types 3, 7, 8): video standard,
// remote-control id, motion beep, removable HDD type, DVR name, e-mail switch,
// SMTP server, five mail addresses and (types 7, 8) the spot output. The
// controls hold the values between LoadConfig and SaveConfig; TrozSystemForm
// reads and writes the record.
#pragma once
#include "config/wnd/ConfigPage.h"
#include "config/core/troz/TrozSystemForm.h"

class CFrmTROZSystem : public CConfigPage {
 public:
  static constexpr UINT kTemplateId = 353;
  static constexpr UINT kTitleId = 7051;
  static constexpr UINT kCameraTypeLabelId = 7052, kCameraTypeId = 7053;
  static constexpr UINT kRemoteIdLabelId = 7054, kRemoteIdId = 7055;
  static constexpr UINT kHddLabelId = 7056, kHddId = 7057;
  static constexpr UINT kDvrNameLabelId = 7058, kDvrNameId = 7059;
  static constexpr UINT kEmailLabelId = 7060, kEmailId = 7061;
  static constexpr UINT kSmtpLabelId = 7062, kSmtpId = 7075;
  static constexpr UINT kBeepLabelId = 7063, kBeepId = 7065, kBeepUnitId = 7066;
  static constexpr UINT kMailLabelId = 7064, kFirstMailId = 7070;  // 7070-7074
  static constexpr UINT kSpotLabelId = 7067, kSpotId = 7068;

  explicit CFrmTROZSystem(IConfigPageHost& host);

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;

  // The SMTP server and the five address boxes.
  void EnableMailEdits(bool enable);
  void OnEmailOnOffChange();
  // The beep box lost the focus: an edited value clamped to 0..5.
  void OnMotionBeepKillFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Text limits and typing rules of the boxes for the loaded type.
  void SetTextRules(bool upper);

  TrozSystemForm m_form;
};
