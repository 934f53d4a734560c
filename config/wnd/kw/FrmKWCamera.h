// CFrmKWCamera: page 0 of the KW family, the 16 cameras: whether each is
// there and enabled, its name (the only thing edited), pan/tilt model,
// picture size and sound, and the recorder's video standard (KwCameraForm).
#pragma once
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/core/kw/KwCameraForm.h"

// Maps sixteen cameras to their controls through parallel id tables and keeps the loaded settings
// in one KwCameraForm. The same zero-based camera number indexes every table and the form's rows,
// so an entry moved in one table alone would mix two cameras. LoadConfig fills the form and shows
// the rows through SetCameraRow, and SaveConfig writes the form back.
class CFrmKWCamera : public CConfigPage {
 public:
  static constexpr UINT kTemplate = 484;
  static constexpr UINT kTitlePicture = 8625;
  static constexpr UINT kCameraTypeCaption = 8626;
  static constexpr UINT kCameraTypeText = 8743;
  static constexpr UINT kEnableCaption = 8642;
  static constexpr UINT kNameCaption = 8648;
  static constexpr UINT kPtzCaption = 8996;
  static constexpr UINT kResolutionCaption = 8641;
  static constexpr UINT kAudioCaption = 8635;
  static constexpr UINT kFirstRowPicture = 9033;  // 9033-9048
  // These ids follow no fixed step: entry 11 is 8709 and entry 12 is 8322, so they have to be
  // looked up and cannot be computed.
  static constexpr UINT kRowNumbers[16] = {8633, 8639, 8646, 8653, 8660, 8667, 8674, 8681,
                                           8688, 8695, 8702, 8709, 8322, 8722, 8729, 8736};
  static constexpr UINT kEnableButtons[16] = {8634, 8640, 8647, 8654, 8661, 8668, 8675, 8682,
                                              8689, 8696, 8703, 8710, 8716, 8723, 8730, 8737};
  static constexpr UINT kNameEdits[16] = {8636, 8643, 8650, 8657, 8664, 8671, 8678, 8685,
                                          8692, 8699, 8706, 8713, 8719, 8726, 8733, 8740};
  // These ids fill gaps between those of the other tables: 8655 and 8656 lie between camera 3's
  // enable button, 8654, and its name box, 8657. A new id has to be checked against all the
  // tables.
  static constexpr UINT kPtzButtons[16] = {8637, 8649, 8651, 8655, 8656, 8658, 8662, 8663,
                                           8665, 8669, 8670, 8672, 8676, 8677, 8679, 8683};
  static constexpr UINT kResolutionButtons[16] = {8644, 8686, 8690, 8691, 8693, 8697, 8698, 8700,
                                                  8704, 8705, 8707, 8711, 8712, 8714, 8717, 8718};
  static constexpr UINT kAudioLists[16] = {8638, 8645, 8652, 8659, 8666, 8673, 8680, 8687,
                                           8694, 8701, 8708, 8715, 8721, 8728, 8735, 8742};

  static plat::DlgTemplate Template();

  explicit CFrmKWCamera(IConfigPageHost& host);
  ~CFrmKWCamera() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;
  // Shows one camera's row from the form.
  void SetCameraRow(int camera);

  // Gives write access to the form; the page shows a change made this way only when SetCameraRow
  // or LoadConfig runs again.
  kw::KwCameraForm& Form() { return m_form; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // Built anew for each row shown, so no copy of the words is kept in the page.
  kw::KwCameraForm::Texts Texts() const;

  kw::KwCameraForm m_form;
};
