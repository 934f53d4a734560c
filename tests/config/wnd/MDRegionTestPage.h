// A page stand-in for the region window tests: it paints a picture under the
// window at (30, 20), 362 x 274, and keeps what the window stores.
#pragma once
#include <QBrush>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <type_traits>
#include <vector>

#include "config/wnd/MDWnd20.h"

namespace mdtest {

template <class Wnd>
class RegionPage : public QWidget, public IMDWndOwner {
 public:
  explicit RegionPage(QBrush picture) : m_picture(std::move(picture)) {
    resize(420, 320);
    wnd = new Wnd(this);
    wnd->setGeometry(30, 20, 362, 274);
    if constexpr (std::is_base_of_v<CMDWnd20, Wnd>)
      wnd->SetOwner(this);  // the ZN page's way
    else
      wnd->SetOwner([this](const std::vector<MDRect>& r) { StoreRegions(r); }, [this] { OnRegionLimit(); });
  }
  void StoreRegions(const std::vector<MDRect>& r) override {
    stored = r;
    ++stores;
  }
  void OnRegionLimit() override { ++refusals; }

  Wnd* wnd;
  std::vector<MDRect> stored;
  int stores = 0;
  int refusals = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(30, 30, 30));
    p.fillRect(QRect(30, 20, 362, 274), m_picture);
  }

 private:
  QBrush m_picture;
};

inline void Drag(QWidget* w, QPoint from, QPoint to) {
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  QTest::mouseMove(w, (from + to) / 2);
  QTest::mouseMove(w, to);
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

}  // namespace mdtest
