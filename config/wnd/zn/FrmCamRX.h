// ZN page 0: the server's sixteen camera positions with their enabled
// state, name, pan/tilt receiver and picture size, and the video standard.
// Only the names of enabled cameras can be edited, and only they are saved.
#pragma once
#include <QLineEdit>
#include <array>
#include <memory>
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/core/zn/ZnCameraModel.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"

// A camera name box: typing takes printable ASCII up to 19 characters; a
// longer name set by the page is shown whole and can be shortened.
class CNameEdit : public QLineEdit {
 public:
  explicit CNameEdit(QWidget* parent = nullptr);
  static constexpr int kMaxTyped = 19;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent*) override {}

 private:
  void InsertTyped(const QString& text);
};

class CFrmCamRX : public CConfigPage {
 public:
  enum : UINT {
    kTemplate = 101,
    kStandard = 1001,
    kTitle = 8296,
    kCamTypeLabel = 8201,
    kRxPortLabel = 8202,
    kNumberFirst = 8311,
    kPanTiltHeadingFirst = 8203,
    kResolutionHeadingFirst = 8220,
    kResolutionFirst = 1054,
  };
  static UINT EnableButton(int c) { return c == 0 ? 1006 : 1038 + c; }
  static UINT NameEdit(int c);
  static UINT ModelList(int c);

  explicit CFrmCamRX(IConfigPageHost& host);
  ~CFrmCamRX() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;
  void SetCameraRow(int camera, bool enabled, bool absent);

  const zn::ZnCameraModel& Model() const { return m_model; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void CreateSkinControls();

  zn::ZnCameraModel m_model;
  CSkin m_skin;
  CSkinBitmap m_background;
  std::array<std::unique_ptr<CSkinButton>, 16> m_skinButtons;
};
