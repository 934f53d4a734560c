// The motion region window: a transparent child laid over a camera's live
// picture that draws the camera's detection rectangles (outline and both
// diagonals, red) and lets the user add them in add mode and move or size
// them by corners, edges and centre otherwise. The owning page paints the
// picture underneath; after every release the window hands the rectangles,
// in picture coordinates, to its owner.
#pragma once
#include <QWidget>
#include <vector>

#include "config/MDRegionModel.h"

// The page that owns a region window.
class IMDWndOwner {
 public:
  virtual ~IMDWndOwner() = default;
  // The current camera's regions, in picture coordinates.
  virtual void StoreRegions(const std::vector<MDRect>& regions) = 0;
  // A press in add mode would pass the limit of added regions.
  virtual void OnRegionLimit() = 0;
};

class CMDWnd20 : public QWidget {
 public:
  explicit CMDWnd20(QWidget* parent = nullptr);

  void SetOwner(IMDWndOwner* owner) { m_pOwner = owner; }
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
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void UpdateCursor(int x, int y);

  IMDWndOwner* m_pOwner = nullptr;
  bool m_bAddMode = false;
  CMDRegionModel m_model;
};
