// The detail view of detail search: one recorded picture in a pane that the
// user magnifies (10 to 30 tenths of its base size) and drags around inside
// the view, with the camera title, the record status and the picture's date
// and time drawn around it on black. GUI thread only.
#pragma once
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/video/DetailLogic.h"
#include "ui/video/VideoPane.h"

class CDetailInfoBar : public plat::CWnd {
 public:
  explicit CDetailInfoBar(QWidget* parent = nullptr);
  ~CDetailInfoBar() override;

  // Creates the view as a hidden child of parent with its detail pane.
  bool Create(QWidget* parent, IVideoPaneOwner* owner);

  // The pane back to the logo, showing picture and frame only.
  void Reset();
  // Moves the view (client coordinates of its parent) and puts the pane at
  // its base rectangle.
  void Place(const detail::Rect& rect);
  // A picture of the view's camera: to the pane, with the view's texts.
  void ShowFrame(int camera, BYTE status, const std::string& title, int64_t seconds, int milliseconds, int width,
                 int height, const BYTE* bits);
  // The pane's picture drawn again (resetPlacement: at its base rectangle).
  void Redraw(bool resetPlacement);
  // The pane resized for its magnification about its centre.
  void Magnify();
  // The pane moved by its drag offset, kept partly inside the view.
  void MovePane(int dx, int dy);

  int Camera() const { return m_nCamera; }
  void SetCamera(int camera) { m_nCamera = camera; }
  void SetClearBackground() { m_bClearBackground = true; }
  CVideoPane& Pane() { return *m_pPane; }
  const detail::Rect& PaneRect() const { return m_pane; }
  const detail::Rect& BaseRect() const { return m_base; }
  BYTE RecordStatus() const { return m_nStatus; }
  const std::string& Title() const { return m_strTitle; }
  int64_t PictureTime() const { return m_nTime; }
  int PictureMilliseconds() const { return m_nMilliseconds; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void MoveTo(const detail::Rect& r);

  CVideoPane* m_pPane = nullptr;
  IVideoPaneOwner* m_pOwner = nullptr;
  detail::Rect m_pane;
  detail::Rect m_base;
  int m_nCamera = 0;
  int64_t m_nTime = 0;
  int m_nMilliseconds = 0;
  BYTE m_nStatus = 0;
  std::string m_strTitle;
  QPoint m_last;
  bool m_bHasLast = false;
  bool m_bClearBackground = false;
};
