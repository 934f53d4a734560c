// The client configuration dialog (the bottom bar's setup button): alarm
// beep and sound file, the beep on motion, the search step interval, live
// scale and quality (or, in editions 5 and 6, the three external programs)
// and the directory server. OK writes ClientConfig.ini and sets the running
// values at once; the interval field takes effect as soon as it is left.
#pragma once
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <map>
#include <string>

#include "platform/wnd/Wnd.h"

class IFrameServices;

class CDlgClientConfig : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 464;
  // Controls.
  static constexpr UINT kBeepCheck = 1569;
  static constexpr UINT kSoundLabel = 1571;
  static constexpr UINT kSoundEdit = 1570;
  static constexpr UINT kSoundBrowse = 465;
  static constexpr UINT kMotionCheck = 1572;
  static constexpr UINT kDigitalOutGroup = 8264;
  static constexpr UINT kMotionGroup = 8271;
  static constexpr UINT kSearchGroup = 8272;
  static constexpr UINT kIntervalEdit = 8199;
  static constexpr UINT kIntervalLabel = 8290;
  static constexpr UINT kIntervalUnit = 8273;
  static constexpr UINT kScaleGroup = 8291;
  static constexpr UINT kScaleOriginal = 8284;
  static constexpr UINT kScaleMedium = 8285;
  static constexpr UINT kScaleSmall = 8286;
  static constexpr UINT kQualityGroup = 8292;
  static constexpr UINT kQualitySlider = 8287;
  static constexpr UINT kQualityLow = 8293;
  static constexpr UINT kQualityHigh = 8294;
  static constexpr UINT kProgramGroup = 7021;
  static constexpr UINT kProgramName[3] = {7157, 7159, 7161};
  static constexpr UINT kProgramPath[3] = {7158, 7160, 7162};
  static constexpr UINT kProgramBrowse[3] = {7164, 7165, 7166};
  static constexpr UINT kProgramLabel[3] = {7185, 7183, 7184};
  static constexpr UINT kIpServerCheck = 8276;
  static constexpr UINT kIpAddressEdit = 8277;
  static constexpr UINT kIpAddressLabel = 8279;
  static constexpr UINT kIpPortEdit = 1563;
  static constexpr UINT kIpPortLabel = 1566;
  static constexpr UINT kVersionText = 8198;
  static constexpr UINT kOk = 1;
  static constexpr UINT kCancel = 2;

  static constexpr const char* kDefaultSound = "Default Sound";
  static constexpr const char* kNoScaleMessage = "Can't control live scale this server or version";

  explicit CDlgClientConfig(IFrameServices& frame, QWidget* parent = nullptr);
  ~CDlgClientConfig() override;

  BOOL OnInitDialog();
  int DoModal();

  // ---- handlers ----
  void OnBeepClicked();
  void OnBrowseSound();
  void OnBrowseProgram(int k);
  // The interval field left: clamped to 100-10000, shown and used at once.
  void OnIntervalKillFocus();
  void OnIpServerClicked();
  void OnQualityChanged();
  void OnOK();
  void OnCancel();

  // A control by its id (null when none).
  QWidget* Control(UINT id) const;
  template <class T>
  T* Get(UINT id) const {
    return qobject_cast<T*>(Control(id));
  }

  // The dialog's data.
  int m_nTimerInterval = 100;
  int m_nLiveScale = 0;
  int m_nLiveQuality = 12;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class T>
  T* Add(UINT id, T* widget, int x, int y, int w, int h);
  void SetCaption(UINT id, const char* key, const char* def = "");
  // DDX: the interval field's number; false when it is no number in 30-10000.
  bool TakeInterval();

  IFrameServices& m_frame;
  std::map<UINT, QWidget*> m_controls;
  QButtonGroup m_scaleGroup;
};
