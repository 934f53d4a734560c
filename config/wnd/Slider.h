// The picture-adjustment slider of the configuration pages: a horizontal
// slider read and set as one long value. Setting the value from code raises
// no value event; only the user's moves reach onValue.
#pragma once
#include <QSlider>
#include <functional>

class CSlider : public QSlider {
 public:
  explicit CSlider(QWidget* parent = nullptr);

  long GetValue() const { return value(); }
  // Outside the range the slider stands at its nearest end.
  void SetValue(long value);
  // A new range; the position follows into it without a value event.
  void SetRange(int lo, int hi);

  // The user moved the slider (mouse, wheel or keys).
  std::function<void(long)> onValue;

 private:
  bool m_bSetting = false;
};
