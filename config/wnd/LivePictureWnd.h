#pragma once
#include <QImage>
#include <QWidget>

// A window that shows the last live picture scaled into its rectangle, black
// until the first one; pages put it in a template's custom place, the region
// windows under themselves (CMDOverlayWnd::PlacePicture).
class CLivePictureWnd : public QWidget {
 public:
  explicit CLivePictureWnd(QWidget* parent = nullptr);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return m_picture; }
  int Pictures() const { return m_nPictures; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage m_picture;
  int m_nPictures = 0;
};
