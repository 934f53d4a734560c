// ZN page 1: which sensor inputs and digital outputs each camera is linked
// to, and the contact types of inputs and outputs. Three looks: plain
// check buttons, camera lamps (edition 1), and skin buttons that link one
// input and one output a camera (edition 3).
#pragma once
#include <array>
#include <memory>

#include "config/wnd/ConfigPage.h"
#include "config/core/zn/ZnSensorModel.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"

class CFrmSensorDO : public CConfigPage {
 public:
  enum : UINT {
    kTemplate = 304,
    kTitle = 8303,
    kSensorOpen = 1008,
    kSensorClose = 1010,
    kOutputOpen = 1009,
    kOutputClose = 1011,
    kDefault = 1391,
    kReset = 1390,
    kLabelFirst = 1136,
    kOffIconFirst = 1120,
    kSensorFirst = 4001,
    kOutputFirst = 4129,
    kSkinSensorFirst = 8351,
    kSkinOutputFirst = 8479,
  };
  static UINT OnIcon(int row) { return row < 6 ? 1057 + row : 1110 + (row - 6); }
  static UINT Button(int kind, int row, int column) {
    return (kind == 0 ? kSensorFirst : kOutputFirst) + static_cast<UINT>(8 * row + column);
  }

  explicit CFrmSensorDO(IConfigPageHost& host);
  ~CFrmSensorDO() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void LoadConfig() override;
  bool SaveConfig() override;

  const zn::ZnSensorModel& Model() const { return m_model; }
  bool Skinned() const { return m_bSkinned; }
  CSkinButton* SkinButton(int kind, int row, int column) const {
    return m_skinButtons[static_cast<size_t>(128 * kind + 8 * row + column)].get();
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void LayoutSkinVariant();
  void SetSensorCaptions();
  void ShowRows();
  void ReadButtons();
  void OnLinkButton(UINT id);

  zn::ZnSensorModel m_model;
  bool m_bSkinned = false;
  CSkin m_skin;
  CSkinBitmap m_background, m_lampOn, m_lampOff;
  std::array<CSkinBitmap, 2> m_headings;
  std::array<CSkinBitmap, 16> m_rowOn, m_rowOff;
  int m_nLampPitch = 30, m_nLampX = 0, m_nLampY = 0;
  std::array<std::unique_ptr<CSkinButton>, 256> m_skinButtons;
};
