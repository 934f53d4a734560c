// The thumbnail view of detail search: the last 27 pictures of one camera
// in a 9 x 3 grid. The picture written last is current (cyan); the user
// marks thumbnails (yellow) for printing and saving; the display window's
// thumbnail mask follows the marks. GUI thread only.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/video/DetailLogic.h"
#include "ui/video/VideoPane.h"

class CThumbnailView : public plat::CWnd {
 public:
  explicit CThumbnailView(QWidget* parent = nullptr);
  ~CThumbnailView() override;

  bool Create(QWidget* parent, IVideoPaneOwner* owner);

  // Camera whose pictures fill the view: writing starts again at 0, every
  // thumbnail back to the logo.
  void SetCamera(int camera);
  int Camera() const { return m_ring.Camera(); }
  // The panes reset and laid out in the view's grid.
  void Arrange();
  // A picture of the view's camera into the next thumbnail; mask loses the
  // bit of the thumbnail that stops being current.
  void AddFrame(int camera, BYTE status, const std::string& title, int64_t seconds, int milliseconds, int width,
                int height, const BYTE* bits, uint32_t& mask);
  // A click on thumbnail i; returns its new state.
  int ToggleSelect(int i, uint32_t& mask);
  // Thumbnail i (-1: all) drawn again from its stored picture.
  void Redraw(int i);

  CVideoPane& Pane(int i) { return *m_pPanes[static_cast<size_t>(i)]; }
  const detail::ThumbnailRing& Ring() const { return m_ring; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();

  std::array<CVideoPane*, detail::kThumbnails> m_pPanes{};
  IVideoPaneOwner* m_pOwner = nullptr;
  detail::ThumbnailRing m_ring;
};
