// Common sliders for skinned faces: CBitmapSliderCtrl draws its channel over
// a snapshot of the parent's background taken the first time it paints;
// CTransparentSlider is a plain slider with no drawing of its own.
#pragma once
#include <QImage>
#include <QSlider>

class CBitmapSliderCtrl : public QSlider {
  Q_OBJECT
 public:
  explicit CBitmapSliderCtrl(QWidget* parent = nullptr);
  ~CBitmapSliderCtrl() override = default;

  // Bitmaps an owner may fill; the class itself draws none of them.
  QImage m_bitmaps[5];
  const QImage& Background() const { return m_background; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage m_background;
  bool m_grabbing = false;
};

class CTransparentSlider : public QSlider {
  Q_OBJECT
 public:
  explicit CTransparentSlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}
  ~CTransparentSlider() override = default;
};
