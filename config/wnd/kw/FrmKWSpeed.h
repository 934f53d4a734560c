// CFrmKWSpeed: page 4 of the KW family, per camera its picture quality and
// frame-rate step (shown only), its pre-alarm term and post-alarm time
// (edited, also for all cameras at once) (KwSpeedForm).
#pragma once
#include <string>

#include "config/wnd/ConfigPage.h"
#include "config/core/kw/KwSpeedForm.h"

class CFrmKWSpeed : public CConfigPage {
 public:
  static constexpr UINT kTemplate = 480;
  static constexpr UINT kTitlePicture = 8305;
  static constexpr UINT kQualityCaption = 8626;
  static constexpr UINT kFrameCaption = 8627;
  static constexpr UINT kPreCaption = 8636;
  static constexpr UINT kPostCaption = 8628;
  static constexpr UINT kRowPictures[16] = {8629, 8630, 8631, 8632, 8635, 8642, 8650, 8685,
                                            8686, 8691, 8692, 8693, 8698, 8699, 8700, 8705};
  static constexpr UINT kRowNumbers[16] = {8706, 8707, 8712, 8713, 8714, 8718, 8719, 8720,
                                           8725, 8726, 8727, 8732, 8733, 8734, 8739, 8740};
  static constexpr UINT kQualityButtons[16] = {8741, 8744, 8745, 8746, 8747, 8748, 8749, 8750,
                                               8751, 8752, 8753, 8754, 8755, 8756, 8757, 8758};
  static constexpr UINT kFirstStepButton = 8759;  // 8759-8774
  static constexpr UINT kPreLists[16] = {8641, 8648, 8657, 8664, 8671, 8678, 8684, 8690,
                                         8697, 8704, 8711, 8717, 8724, 8731, 8738, 8743};
  static constexpr UINT kFirstPostList = 8775;  // 8775-8790
  static constexpr UINT kAllPre = 8644;
  static constexpr UINT kAllPost = 8643;

  static plat::DlgTemplate Template();
  static int SecondsFromIndex(int index) { return kw::KwSpeedForm::SecondsFromIndex(index); }

  explicit CFrmKWSpeed(IConfigPageHost& host);
  ~CFrmKWSpeed() override;

  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void LoadConfig() override;
  bool SaveConfig() override;
  // The 17 pre-alarm lists with the 4 terms, the 17 post-alarm lists with the
  // 7 times, refilled.
  void FillLists();
  // Shows one camera's row from the form.
  void SetSpeedRow(int camera);

  void OnPreChanged(int camera);
  void OnPostChanged(int camera);
  void OnAllPre();
  void OnAllPost();

  kw::KwSpeedForm& Form() { return m_form; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  kw::KwSpeedForm::Texts Texts() const;

  kw::KwSpeedForm m_form;
};
