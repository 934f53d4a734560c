// The motion region window of the LX camera page: a transparent child over
// the camera's live picture in which the user draws up to five rectangles and
// moves or sizes them by corners, edges and centre. A centre drag keeps the
// whole rectangle inside the window and shows the move cursor. After every
// release the rectangles go to the owner in picture coordinates; rectangles
// the user did not touch keep theirs exactly.
#pragma once
#include <QWidget>
#include <functional>
#include <vector>

#include "config/lx/LxRegionEditor.h"

class CMDWnd : public QWidget {
 public:
  explicit CMDWnd(QWidget* parent = nullptr);

  // The owner: store takes the current camera's rectangles after every
  // change; refused is told of a press that would add a sixth.
  void SetOwner(std::function<void(const std::vector<LxRect>&)> store, std::function<void()> refused) {
    m_store = std::move(store);
    m_refused = std::move(refused);
  }
  // On: a press adds a rectangle; off: a press grabs one.
  void SetAddMode(bool on) { m_bAddMode = on; }
  bool AddMode() const { return m_bAddMode; }

  // A camera's regions in the coordinates of a picture of the space's size
  // (at most 50 are taken).
  void SetRegions(const std::vector<LxRect>& regions, LxSize space);
  // No region; stored to the owner.
  void ClearRegions();
  // One rectangle over the whole picture, add mode off; stored to the owner.
  void SetFullRegion();
  // The rectangles, in picture coordinates, to the owner.
  void StoreToPage();

  const LxRegionEditor& Model() const { return m_model; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void UpdateCursor(int x, int y);

  std::function<void(const std::vector<LxRect>&)> m_store;
  std::function<void()> m_refused;
  bool m_bAddMode = false;
  LxRegionEditor m_model;
};
