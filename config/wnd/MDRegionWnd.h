// The region window of the ZN and LX motion pages (CMDWnd20, CMDWnd): over a
// camera's live picture it draws the camera's detection rectangles (outline
// and both diagonals, red), lets the user add them in add mode and move or
// size them by corners, edges and centre otherwise. After every release it
// hands the rectangles, in picture coordinates, to its owner; rectangles the
// user did not touch keep theirs exactly.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "config/wnd/MDOverlayWnd.h"
#include "config/core/MDRegionModel.h"

class CMDRegionWnd : public CMDOverlayWnd {
 public:
  // Where the ZN and LX windows differ.
  struct Options {
    MDDragOptions drag;
    // The cursor of a centre drag, set when the centre is grabbed and when
    // the button is released within 4 pixels of it (elsewhere the release
    // shows the cursor of the handle under the mouse); none: a grab and a
    // release leave the cursor as it is.
    std::optional<Qt::CursorShape> moveCursor;
  };

  // The owner: store takes the current camera's rectangles after every
  // change; refused is told of a press that would add one past the limit.
  void SetOwner(std::function<void(const std::vector<MDRect>&)> store, std::function<void()> refused) {
    m_store = std::move(store);
    m_refused = std::move(refused);
  }
  // On: a press adds a rectangle; off: a press grabs one.
  void SetAddMode(bool on) { m_bAddMode = on; }
  bool AddMode() const { return m_bAddMode; }

  // The camera's regions in picture coordinates (at most 50 are taken).
  void SetRegions(const std::vector<MDRect>& regions, int pictureW, int pictureH);
  // No region; stored to the owner.
  void ClearRegions();
  // One rectangle over the whole picture, add mode off; stored to the owner.
  void SetFullRegion();
  // The rectangles, in picture coordinates, to the owner.
  void StoreToPage();

  const CMDRegionModel& Model() const { return m_model; }

 protected:
  CMDRegionWnd(QWidget* parent, const Options& options);

  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  std::optional<Qt::CursorShape> m_moveCursor;
  std::function<void(const std::vector<MDRect>&)> m_store;
  std::function<void()> m_refused;
  bool m_bAddMode = false;
  CMDRegionModel m_model;
};
