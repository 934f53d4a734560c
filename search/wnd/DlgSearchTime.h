// The search time bar: a skinned modeless dialog over the main window that
// shows one day of recordings of sixteen cameras on a 24-hour scale, lets
// the user zoom into part of the day, pick a time with the mouse, and start
// playback there (OK) or close (Hide, Enter, Escape).
//
// Two exist: the search calendar's and, in the backup edition, the bottom
// calendar strip's; each draws the day map of its owner kept by the search
// views. Everything runs on the GUI thread; the day-map replies reach it
// through the owner (OnMapArrived). The scale and the rows are drawn into a
// cached picture, the chosen-time marker over it.
#pragma once
#include <QImage>
#include <QPoint>
#include <QSlider>
#include <array>
#include <string>

#include "platform/wnd/Wnd.h"
#include "search/wnd/SearchViews.h"
#include "search/core/TimeBarLogic.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class IFrameServices;

class CDlgSearchTime : public plat::CDialogWnd {
 public:
  enum : UINT {
    kTemplate = 303,
    kOkCommand = 8189,
    kHideCommand = 8190,
    kZoomInCommand = 8310,
    kZoomOutCommand = 8311,
    kHourSliderId = 1003
  };
  static constexpr int kDefaultWidth = 852;
  static constexpr int kDefaultHeight = 480;

  CDlgSearchTime(CSearchViews& views, IFrameServices& frame, CSearchViews::Calendar owner);
  ~CDlgSearchTime() override;

  // Opens skin "Data21" and builds the hidden dialog over parent (the main
  // window). False when the dialog cannot be made.
  BOOL Create(QWidget* parent);
  bool Created() const { return m_bCreated; }

  // The owner's day click: the date, the cleared map, OK with the disabled
  // look, centred in area (main window coordinates; empty: the whole main
  // window) and shown.
  void Open(int year, int month, int day, const QRect& area = QRect());
  // The day's map came: OK takes clicks, the rows are drawn again.
  void OnMapArrived();

  // ---- commands ----
  void OnOK();
  void OnHide();
  void OnZoomIn();
  void OnZoomOut();
  // ---- mouse, in client coordinates; onlyLeft: the left button alone is down ----
  void OnLButtonDown(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnMouseMove(bool onlyLeft, int x, int y);
  // The hour slider moved to a position.
  void OnSliderChange(int position);

  // ---- state ----
  int Zoom() const { return m_window.zoom; }
  const timebar::Window& HourWindow() const { return m_window; }
  int ChosenHour() const { return m_nChosenHour; }
  int ChosenMinute() const { return m_nChosenMinute; }
  // The playback bar's slider moved (CPlaybackBar::SyncSlider).
  void SetChosenTime(int hour, int minute);
  int MarkerX() const { return m_nMarkerX; }
  std::array<int, 3> SearchDate() const { return {m_nYear, m_nMonth, m_nDay}; }
  RecordMap& Map() { return m_views.Map(m_owner); }
  CSkinButton& OkButton() { return m_ok; }
  CSkinButton& HideButton() { return m_hide; }
  CSkinButton& ZoomInButton() { return m_zoomIn; }
  CSkinButton& ZoomOutButton() { return m_zoomOut; }
  QSlider& HourSlider() { return m_slider; }
  // The chosen-time text ("Search Time : hh:mm").
  std::string ChosenTimeText() const;
  QRect DragStrip() const { return QRect(0, 0, m_nWidth, 53); }
  // The picture of the scale and rows as painted last (no marker).
  const QImage& RowsPicture() const { return m_rows; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void reject() override { OnHide(); }

 private:
  bool Edition3() const;
  const timebar::Geometry& Geo() const { return timebar::GeometryFor(Edition3()); }
  // A change of zoom, window or chosen time: the slider follows, the scale
  // and the marker are drawn again.
  void Redraw(bool scale);
  void PlaceSlider();
  void RebuildRows();
  void DrawRows(QPainter& p);
  void DrawChosenTime(QPainter& p);
  void UpdateZoomButtons();
  void PickTime(int x);
  void SetWindow(const timebar::Window& w);
  void ClearOwnersFlags();

  CSearchViews& m_views;
  IFrameServices& m_frame;
  CSearchViews::Calendar m_owner;
  bool m_bCreated = false;
  int m_nYear = 2000, m_nMonth = 1, m_nDay = 1;
  timebar::Window m_window;
  int m_nMarkerX = 81;
  int m_nChosenHour = 0, m_nChosenMinute = 0;
  int m_nWidth = kDefaultWidth, m_nHeight = kDefaultHeight;
  CSkin m_skin;
  CSkinBitmap m_background;
  CSkinButton m_ok, m_hide, m_zoomIn, m_zoomOut;
  CSkinLabel m_label;
  bool m_bLabel = false;
  CToolTipWnd m_tips;
  QSlider m_slider;
  int m_nSliderPos = 0;
  bool m_bDragging = false;
  QPoint m_dragOrigin;
  QImage m_rows;
  bool m_bScaleDirty = true;
  uint32_t m_nMapGeneration = 0;
};
