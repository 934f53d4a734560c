/*
 * Runs the time bar dialog, where the user picks a minute of one day and OK starts the search
 * there. Create builds the controls once; Open then sets the day, empties the map and locks OK
 * until OnMapArrived. Mouse, slider and zoom input change the chosen time or the hour window, and
 * Redraw brings the marker and label into line. Painting has two layers: a cached image of scale
 * and rows, rebuilt when the scale or map changes, and the marker drawn over it at each paint.
 * While the bar is open the main window is disabled, so both ways out enable it again.
 */
#include "search/wnd/DlgSearchTime.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "protocol/RecordCodes.h"
#include "search/wnd/SearchDrawing.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/AppCursors.h"

using timebar::Box;

namespace {

const QColor kGrey(128, 128, 128);

}  // namespace

CDlgSearchTime::CDlgSearchTime(CSearchViews& views, IFrameServices& frame, CSearchViews::Calendar owner)
    : m_views(views), m_frame(frame), m_owner(owner), m_slider(Qt::Horizontal) {}

CDlgSearchTime::~CDlgSearchTime() = default;

bool CDlgSearchTime::Edition3() const { return m_views.App().Edition().remoteBackup; }

BOOL CDlgSearchTime::Create(QWidget* parent) {
  m_skin.Open(plat::ProgramFolder(), "Data21", this);
  m_skin.LoadBitmap(2, m_background);
  // If the bitmap did not load, the size members keep the values they already have.
  if (m_background.m_nWidth > 0 && m_background.m_nHeight > 0) {
    m_nWidth = m_background.m_nWidth;
    m_nHeight = m_background.m_nHeight;
  }
  // The dialog has no title bar to hold, so moving it is done by hand in OnLButtonDown and
  // OnMouseMove.
  setParent(parent, Qt::Dialog | Qt::FramelessWindowHint);
  setModal(false);
  setFixedSize(m_nWidth, m_nHeight);
  setMouseTracking(true);
  setWindowTitle("Search Time");
  m_skin.CreateButton("", 0, 0, 0, m_ok, kOkCommand);
  m_skin.CreateButton("", 1, 0, 0, m_hide, kHideCommand);
  // Edition 3 gets zoom buttons and no label, the others a label and no buttons. UpdateZoomButtons
  // relies on this split, and DrawChosenTime paints the time itself whenever m_bLabel is false.
  if (Edition3()) {
    m_skin.CreateButton("ZOOM +", 3, 0, 0, m_zoomIn, kZoomInCommand);
    m_skin.CreateButton("ZOOM -", 4, 0, 0, m_zoomOut, kZoomOutCommand);
    // A skin without the zoom buttons: captioned buttons beside OK.
    if (m_zoomIn.width() == 0) m_zoomIn.Create("ZOOM +", true, SkinRect{400, 432, 500, 464}, this, kZoomInCommand);
    if (m_zoomOut.width() == 0) m_zoomOut.Create("ZOOM -", true, SkinRect{510, 432, 610, 464}, this, kZoomOutCommand);
    m_zoomOut.m_bEnabled = 0;
    m_zoomIn.setCursor(kit::AppCursor(kit::kCursorZoom));
    m_zoomOut.setCursor(kit::AppCursor(kit::kCursorZoom));
  } else {
    m_skin.CreateLabel(3, m_label);
    m_bLabel = m_label.m_bCreated != 0;
  }
  m_tips.Create(this);
  m_tips.AddTool(&m_ok, searchdraw::Text("TT_ETC", "SearchOpen"));
  m_tips.AddTool(&m_hide, searchdraw::Text("TT_ETC", "SearchHide"));
  m_slider.setParent(this);
  m_slider.setObjectName("HourSlider");
  // Set before the signal is connected, so these first values do not reach OnSliderChange.
  // PlaceSlider later replaces the range with one that fits the zoom.
  m_slider.setRange(0, 23);
  m_slider.setPageStep(1);
  m_slider.setSingleStep(1);
  m_slider.hide();
  QObject::connect(&m_slider, &QSlider::valueChanged, this, [this](int v) { OnSliderChange(v); });
  // The dialog's first show: centred over the main window, the map empty.
  if (parent) {
    const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
    move(origin.x() + 512 - m_nWidth / 2, origin.y() + 384 - m_nHeight / 2);
  }
  Map().Clear();
  m_bCreated = true;
  hide();
  return TRUE;
}

// Shows the bar for a new day. The hour window and the chosen time are not reset here, so they
// carry over from the last use. An empty area means the parent's whole rectangle. OK stays
// disabled until the map has come.
void CDlgSearchTime::Open(int year, int month, int day, const QRect& area) {
  m_nYear = year;
  m_nMonth = month;
  m_nDay = day;
  if (QWidget* p = parentWidget()) {
    const QRect in = area.isEmpty() ? p->rect() : area;
    const QPoint origin = p->mapToGlobal(in.topLeft());
    move(origin.x() + (in.width() - m_nWidth) / 2, origin.y() + (in.height() - m_nHeight) / 2);
  }
  // Clearing bumps the map's generation, so the old day's bars are not kept in the cached image.
  Map().Clear();
  m_ok.m_bEnabled = 0;
  m_ok.Redraw();
  setEnabled(true);
  Redraw(true);
  show();
  raise();
}

void CDlgSearchTime::OnMapArrived() {
  m_ok.m_bEnabled = 1;
  m_ok.Redraw();
  Redraw(true);
}

// ---- commands ------------------------------------------------------------------

LRESULT CDlgSearchTime::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  // The command number is in the low 16 bits of wParam; the rest is ignored.
  switch (static_cast<UINT>(wParam & 0xFFFF)) {
    case kOkCommand:
      OnOK();
      break;
    case kHideCommand:
      OnHide();
      break;
    case kZoomInCommand:
      OnZoomIn();
      break;
    case kZoomOutCommand:
      OnZoomOut();
      break;
    default:
      break;
  }
  return 0;
}

// Tells the calendars that the bar is no longer open, whichever of them opened it. Either window
// may be absent, and the strip is asked only in edition 3.
void CDlgSearchTime::ClearOwnersFlags() {
  if (IMonthCalendar* c = CSearchViews::CalendarWindow(CSearchViews::kPanel)) c->ClearTimeBarOpen();
  if (Edition3())
    if (IMonthCalendar* c = CSearchViews::CalendarWindow(CSearchViews::kStrip)) c->ClearTimeBarOpen();
}

// Commits the chosen time. Playback is stopped before the search clock changes, the bar is redrawn
// after it, and the frame is requested last, with the time read back from the clock. Without a
// playback bar the clock is still set and the dialog still closes, but no frame is requested.
void CDlgSearchTime::OnOK() {
  if (!m_ok.m_bEnabled) return;  // the map has not come
  IPlaybackBar* bar = CSearchViews::ActiveBar();
  if (bar) bar->OnStop();
  TheSearchClock().Set(m_nYear, m_nMonth, m_nDay, m_nChosenHour, m_nChosenMinute);
  if (bar) {
    bar->DrawSearchTime();
    bar->SyncSlider();
    bar->DrawTimeline();
  }
  ClearOwnersFlags();
  // Enabled before the activation and before the dialog hides, because a disabled window takes no
  // input.
  m_frame.MainWindow()->setEnabled(true);
  m_frame.MainWindow()->activateWindow();
  m_frame.MainWindow()->raise();
  hide();
  if (bar) {
    bar->Window().update(QRect(13, 20, 210, 6));
    const SearchClock& c = TheSearchClock();
    bar->RequestFrame(0, c.year, c.month, c.day, c.hour, c.minute);
  }
}

// Closes the bar without touching the search clock, so the chosen time is not applied. The server
// is told to cancel only if a map is still awaited and its model is busy while building one; the
// busy popup and wait animation end with that request. The cancel carries the day given to Open.
void CDlgSearchTime::OnHide() {
  ClearOwnersFlags();
  m_frame.MainWindow()->setEnabled(true);
  CDvrClientApp& app = m_views.App();
  if (m_frame.WaitingForRecordMap() && app.Server().Traits().busyWhileMapBuilds) {
    app.SendSearchCancel(0, kThisServer, app.Search().Id(), 65535, static_cast<uint16_t>(m_nYear),
                         static_cast<uint16_t>(m_nMonth), static_cast<uint16_t>(m_nDay));
    m_frame.HideBusyPopup();
    m_frame.PlayWaitAnimation(false);
  }
  hide();
}

void CDlgSearchTime::UpdateZoomButtons() {
  if (!Edition3()) return;
  // The ends of the zoom range switch their button off: at 8 only ZOOM - works, at 1 only ZOOM +.
  // OnZoomIn and OnZoomOut test the same flags.
  m_zoomIn.m_bEnabled = m_window.zoom >= 8 ? 0 : 1;
  m_zoomOut.m_bEnabled = m_window.zoom <= 1 ? 0 : 1;
  m_zoomIn.Redraw();
  m_zoomOut.Redraw();
}

void CDlgSearchTime::OnZoomIn() {
  if (!m_zoomIn.m_bEnabled) return;
  setCursor(kit::AppCursor(kit::kCursorZoom));
  // Read before SetWindow, which moves the marker to its place in the new window; the hour must be
  // worked out with the window the marker was placed in.
  const int h = timebar::CentreHour(m_window, m_nMarkerX);
  SetWindow(timebar::WindowAround(m_window.zoom * 2 > 8 ? 8 : m_window.zoom * 2, h));
  UpdateZoomButtons();
  Redraw(true);
}

void CDlgSearchTime::OnZoomOut() {
  if (!m_zoomOut.m_bEnabled) return;
  setCursor(kit::AppCursor(kit::kCursorZoom));
  const int h = timebar::CentreHour(m_window, m_nMarkerX);
  SetWindow(timebar::WindowAround(m_window.zoom / 2 < 1 ? 1 : m_window.zoom / 2, h));
  UpdateZoomButtons();
  Redraw(true);
}

void CDlgSearchTime::SetWindow(const timebar::Window& w) {
  m_window = w;
  // The marker's x depends on both zoom and start, so it is worked out again with each new window.
  // 09:30 lies at 80 + 270 + 15 = 365 at zoom 1, but at 80 + 360 + 60 = 500 at zoom 4 from hour 6.
  m_nMarkerX = timebar::MarkerX(m_window, m_nChosenHour, m_nChosenMinute);
}

void CDlgSearchTime::SetChosenTime(int hour, int minute) {
  // The values are stored without a range check, so the caller has to pass a valid hour and
  // minute.
  m_nChosenHour = hour;
  m_nChosenMinute = minute;
  Redraw(false);
}

std::string CDlgSearchTime::ChosenTimeText() const {
  char b[40];
  std::snprintf(b, sizeof b, "Search Time : %.2d:%.2d", m_nChosenHour, m_nChosenMinute);
  return b;
}

// ---- mouse ---------------------------------------------------------------------

void CDlgSearchTime::PickTime(int x) {
  // Callers pass an x inside rowsHit, 81 to 800, which keeps the hour within the window. At zoom 1
  // a pixel is two minutes, so x = 82 picks 00:02 and x = 800 picks 23:58.
  m_nChosenHour = timebar::HourAtX(m_window, x);
  m_nChosenMinute = timebar::MinuteAtX(m_window, x);
  if (m_nChosenMinute < 0) m_nChosenMinute = 0;
  Redraw(false);
}

void CDlgSearchTime::OnLButtonDown(int x, int y) {
  const timebar::Geometry& g = Geo();
  // The drag strip is tested first, so it wins where areas overlap. Grabbing the mouse keeps the
  // moves coming when the pointer runs ahead of the dialog; OnLButtonUp releases it.
  if (DragStrip().contains(x, y)) {
    grabMouse();
    m_bDragging = true;
    m_dragOrigin = QPoint(x, y);
  } else if (g.hourHit.Contains(x, y)) {
    setCursor(kit::AppCursor(kit::kCursorZoom));
    // The hour clicked becomes the centre, not the chosen time. Clicking x = 501 at zoom 1 gives
    // hour 14, and the new window at zoom 2 is 9 to 21. A click at zoom 8 returns to the whole
    // day.
    const int h = timebar::HourAtX(m_window, x);
    SetWindow(timebar::WindowAround(timebar::NextZoom(m_window.zoom), h));
    UpdateZoomButtons();
    Redraw(true);
  } else if (g.rowsHit.Contains(x, y)) {
    setCursor(kit::AppCursor(kit::kCursorPick));
    PickTime(x);
  }
}

void CDlgSearchTime::OnLButtonUp(int x, int y) {
  if (m_bDragging) {
    releaseMouse();
    m_bDragging = false;
  }
  const timebar::Geometry& g = Geo();
  if (g.hourHit.Contains(x, y))
    setCursor(kit::AppCursor(kit::kCursorZoom));
  else if (g.rowsHit.Contains(x, y))
    setCursor(kit::AppCursor(kit::kCursorPick));
}

void CDlgSearchTime::OnMouseMove(bool onlyLeft, int x, int y) {
  const timebar::Geometry& g = Geo();
  if (m_bDragging) {
    // The dialog moves by the pointer's distance from where it was pressed. Pressed at (100, 10)
    // and now at (112, 13), it moves 12 right and 3 down, which puts the pressed point back under
    // the pointer.
    move(pos() + QPoint(x, y) - m_dragOrigin);
    return;
  }
  if (g.hourHit.Contains(x, y)) {
    setCursor(kit::AppCursor(kit::kCursorZoom));
  } else if (g.rowsHit.Contains(x, y)) {
    setCursor(kit::AppCursor(kit::kCursorPick));
    // Holding the left button over the rows keeps choosing, so the marker follows the pointer.
    if (onlyLeft) PickTime(x);
  } else if (g.dragBand.Contains(x, y) && onlyLeft) {
    setCursor(kit::AppCursor(kit::kCursorPick));
    const timebar::DragStep d = timebar::DragBeyondRows(m_window, x);
    m_nChosenHour = d.hour;
    m_nChosenMinute = d.minute;
    if (d.shift != 0) {
      // Both ends move by the same amount, so the window keeps its width. The cursor is then
      // shifted in screen coordinates to match, and the rows need a full redraw because other
      // hours are shown.
      SetWindow(timebar::Window{m_window.zoom, m_window.start + d.shift, m_window.end + d.shift});
      QCursor::setPos(QCursor::pos() + QPoint(d.cursorDx, 0));
      Redraw(true);
    } else {
      Redraw(false);
    }
  } else {
    unsetCursor();
  }
}

void CDlgSearchTime::OnSliderChange(int position) {
  // A position already recorded by PlaceSlider needs no work, and at zoom 1 the whole day is
  // shown, so there is nothing to scroll.
  if (position == m_nSliderPos || m_window.zoom <= 1) return;
  m_nSliderPos = position;
  SetWindow(timebar::WindowFromSlider(m_window.zoom, position));
  Redraw(true);
}

void CDlgSearchTime::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnLButtonDown(e->pos().x(), e->pos().y());
  plat::CDialogWnd::mousePressEvent(e);
}

void CDlgSearchTime::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnLButtonUp(e->pos().x(), e->pos().y());
  plat::CDialogWnd::mouseReleaseEvent(e);
}

void CDlgSearchTime::mouseMoveEvent(QMouseEvent* e) {
  // Compared for equality, not tested as a bit, so a second button or a held Shift or Ctrl stops
  // the time from being picked.
  const bool onlyLeft = e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier;
  OnMouseMove(onlyLeft, e->pos().x(), e->pos().y());
  plat::CDialogWnd::mouseMoveEvent(e);
}

void CDlgSearchTime::keyPressEvent(QKeyEvent* e) {
  // Enter and Escape close the bar as Hide does, so the main window is never
  // left disabled.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
    OnHide();
    return;
  }
  plat::CDialogWnd::keyPressEvent(e);
}

// ---- drawing -------------------------------------------------------------------

void CDlgSearchTime::Redraw(bool scale) {
  if (scale) {
    m_bScaleDirty = true;
    PlaceSlider();
  }
  m_nMarkerX = timebar::MarkerX(m_window, m_nChosenHour, m_nChosenMinute);
  if (m_bLabel) m_label.SetText(ChosenTimeText());
  update();
}

void CDlgSearchTime::PlaceSlider() {
  const Box& r = Geo().slider;
  m_slider.setGeometry(r.left, r.top, r.Width(), r.Height());
  // Setting the range or value would emit valueChanged and re-enter OnSliderChange. Going from
  // zoom 8 at hour 20 to zoom 4, for instance, setRange alone cuts the value to 18.
  const QSignalBlocker block(m_slider);
  if (m_window.zoom <= 1) {
    m_slider.setEnabled(false);
    m_slider.setRange(0, 0);
    m_slider.setValue(0);
  } else {
    m_slider.setEnabled(true);
    m_slider.setRange(0, timebar::SliderMax(m_window.zoom));
    m_slider.setValue(m_window.start);
  }
  m_nSliderPos = m_slider.value();
  m_slider.show();
}

// Draws into m_rows what stays the same while the user picks a time. The order matters: the
// background lies lowest, the white area must come before the bars, and the grid lines go over the
// bars to stay visible. The marker is left out, so moving it does not need this work.
void CDlgSearchTime::RebuildRows() {
  m_rows = QImage(m_nWidth, m_nHeight, QImage::Format_RGB32);
  m_rows.fill(QColor(51, 51, 51));
  QPainter p(&m_rows);
  m_background.Draw(p);
  const timebar::Geometry& g = Geo();
  const int zoom = m_window.zoom;
  const int hours = 24 / zoom;
  const bool ed3 = Edition3();
  const EditionTraits traits = m_views.App().Edition();
  // The white map area, then the rows.
  p.fillRect(searchdraw::Rect(g.mapArea), Qt::white);
  DrawRows(p);
  // The hour box.
  p.setPen(Qt::white);
  p.setBrush(ed3 ? QColor(201, 201, 197) : QColor(0, 255, 255));
  p.drawRect(g.hourBox.left, g.hourBox.top, g.hourBox.Width() - 1, g.hourBox.Height() - 1);
  // Hour and half-hour lines.
  p.setPen(kGrey);
  // The last step draws the closing line. 30 * zoom * hours is 720 at zooms 1, 2, 4 and 8, so the
  // scale runs from 80 to 800 at each of them.
  for (int k = 0; k <= hours; ++k) {
    const int x = 80 + 30 * zoom * k;
    p.drawLine(x, g.lineTop, x, g.lineBottom);
  }
  // Half-hour lines appear only when an hour is at least 120 pixels wide; at zoom 4 they stand 60
  // pixels after the hour line.
  if (zoom >= 4)
    for (int k = 0; k < hours; ++k) {
      const int x = 80 + 15 * zoom + 30 * zoom * k;
      p.drawLine(x, g.lineTop, x, g.lineBottom);
    }
  // Hour labels.
  const QFont font = searchdraw::Font(14, true);
  p.setFont(font);
  p.setPen(Qt::black);
  const int labelTop = g.top + 10;
  const int lineH = p.fontMetrics().height();
  // At zoom 1 a column is 30 pixels, so only the two-digit hour is centred in it. Wider columns
  // have room for minutes, written 10 pixels right of their line.
  if (zoom == 1) {
    for (int i = 0; i < 24; ++i)
      p.drawText(QRect(80 + 30 * i, labelTop, 30, lineH), Qt::AlignHCenter | Qt::AlignTop,
                 QString::fromStdString(searchdraw::TwoDigits(m_window.start + i)));
  } else {
    for (int i = 0; i < hours; ++i)
      p.drawText(QPoint(90 + 30 * zoom * i, labelTop + p.fontMetrics().ascent()),
                 QString::fromStdString(searchdraw::TwoDigits(m_window.start + i) + ":00"));
    if (zoom >= 4) {
      // A darker blue than the chosen-time marker's, readable on the light hour box.
      p.setPen(QColor(0, 0, 150));
      for (int i = 0; i < hours; ++i)
        p.drawText(QPoint(90 + 15 * zoom + 30 * zoom * i, labelTop + p.fontMetrics().ascent()),
                   QString::fromStdString(searchdraw::TwoDigits(m_window.start + i) + ":30"));
    }
  }
  // Row separators, row ticks and the camera names.
  p.setPen(kGrey);
  // Seventeen lines enclose sixteen rows, hence the inclusive end.
  for (int k = 0; k <= 16; ++k) p.drawLine(80, g.separatorTop + 16 * k, 800, g.separatorTop + 16 * k);
  p.setPen(Qt::white);
  for (int c = 0; c < 16; ++c) {
    p.drawLine(73, g.tickTop + 16 * c, 80, g.tickTop + 16 * c);
    p.drawText(QRect(0, g.labelTop + 16 * c, 71, 16), Qt::AlignRight | Qt::AlignTop,
               QString::fromStdString("CH-" + searchdraw::TwoDigits(c + 1)));
  }
  // The date box and the date.
  const QColor dateBox = traits.lightSearchBoxes ? QColor(235, 235, 235)
                         : ed3                   ? QColor(222, 219, 212)
                                                 : QColor(51, 51, 51);
  const QColor dateText = traits.lightSearchBoxes ? QColor(0, 0, 0) : ed3 ? QColor(80, 77, 61) : QColor(163, 255, 2);
  p.fillRect(searchdraw::Rect(g.dateBox), dateBox);
  char date[24];
  std::snprintf(date, sizeof date, "%.4d.%.2d.%.2d", m_nYear, m_nMonth, m_nDay);
  p.setFont(searchdraw::Font(17, true));
  p.setPen(dateText);
  const int w = 160;
  p.drawText(QRect(g.dateX - w / 2, g.dateY, w, 24), Qt::AlignHCenter | Qt::AlignTop, date);
  p.end();
  m_bScaleDirty = false;
}

// Paints the bars of the hours in the window, and the legend for models that have one. It works
// from one copy of the map, because At would take the lock for each of up to 23040 minutes.
void CDlgSearchTime::DrawRows(QPainter& p) {
  const RecordMap::Bytes map = Map().Snapshot();
  m_nMapGeneration = Map().Generation();
  const int server = m_views.App().Server().Type();
  const timebar::BarColours colours = timebar::ColoursFor(server, Edition3());
  const timebar::Geometry& g = Geo();
  const int zoom = m_window.zoom;
  if (ModelTraitsOf(server).mapLegendColours) {
    const auto legend = timebar::LegendBoxes(Edition3());
    const timebar::BarColour order[4] = {timebar::kNormal, timebar::kSensor, timebar::kMotion, timebar::kAudio};
    static const char* const kNames[4][2] = {
        {"LegendNormal", "Normal"}, {"LegendSensor", "Sensor"}, {"LegendMotion", "Motion"}, {"LegendAudio", "Audio"}};
    // Saved and restored so that the legend's font and pen do not leak into the caller's later
    // drawing.
    p.save();
    p.setFont(searchdraw::Font(13, true));
    p.setPen(QColor(230, 230, 230));
    for (int i = 0; i < 4; ++i) {
      const QRect square = searchdraw::Rect(legend[i]);
      p.fillRect(square, searchdraw::Colour(colours[order[i]]));
      p.drawText(QRect(square.right() + 5, square.top() - 2, 72, square.height() + 4), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdString(searchdraw::Text("TT_Search", kNames[i][0], kNames[i][1])));
    }
    p.restore();
  }
  std::array<timebar::Stripe, 3> stripes;
  const int width = timebar::MarkWidth(zoom);
  for (int i = 0; i < 24 / zoom; ++i) {
    const int hour = m_window.start + i;
    // Minutes run upwards, so a later one paints over an earlier one where they overlap. At zoom 1
    // minutes 2 and 3 of an hour share one column: minute 3 covers the rows it has stripes for,
    // and minute 2 shows through if it has none.
    for (int m = 0; m < 60; ++m) {
      const int x1 = timebar::MinuteX(zoom, i, m);
      for (int c = 0; c < RecordMap::kCameras; ++c) {
        // The column counts from the window's first hour, the map from midnight. At zoom 4 from
        // hour 6, i = 1 and m = 30 is 07:30: camera 2 reads byte 2880 + 450 = 3330 and is drawn at
        // x = 260.
        const int n = timebar::StripesOf(map[static_cast<size_t>(c) * RecordMap::kMinutes + hour * 60 + m], &stripes);
        const int y0 = g.barTop + 16 * c;
        for (int k = 0; k < n; ++k)
          p.fillRect(x1, y0 + stripes[k].top, width, stripes[k].bottom - stripes[k].top,
                     searchdraw::Colour(colours[stripes[k].colour]));
      }
    }
  }
}

void CDlgSearchTime::DrawChosenTime(QPainter& p) {
  const timebar::Geometry& g = Geo();
  // A chosen time outside the window keeps its value but gets no marker: 05:30 in a window from
  // hour 6 at zoom 4 gives x = 20.
  if (m_nMarkerX >= 80 && m_nMarkerX <= 801)
    p.fillRect(m_nMarkerX, g.separatorTop, timebar::MarkWidth(m_window.zoom), g.lineBottom - g.separatorTop,
               QColor(0, 0, 255));
  if (m_bLabel) return;
  const bool ed3 = Edition3();
  const EditionTraits traits = m_views.App().Edition();
  // Edition 3 is tested first here, unlike for the date box, so its time box is black even with
  // light boxes set.
  const QColor box = ed3 ? QColor(0, 0, 0) : traits.lightSearchBoxes ? QColor(205, 205, 205) : QColor(51, 51, 51);
  p.fillRect(searchdraw::Rect(g.timeBox), box);
  p.setFont(searchdraw::Font(16, true));
  p.setPen(ed3 ? QColor(255, 255, 255) : QColor(163, 255, 2));
  // Drawing at a point places the baseline, so the ascent is added to make timeY the top of the
  // text.
  p.drawText(QPoint(g.timeX, g.timeY + p.fontMetrics().ascent()), QString::fromStdString(ChosenTimeText()));
}

void CDlgSearchTime::paintEvent(QPaintEvent*) {
  // The image is rebuilt on the first paint, after a scale change, or when the map's generation
  // differs from the one noted at the last rebuild. Otherwise a paint is one image copy plus the
  // marker.
  if (m_bScaleDirty || m_rows.isNull() || m_nMapGeneration != Map().Generation()) RebuildRows();
  QPainter p(this);
  p.drawImage(0, 0, m_rows);
  DrawChosenTime(p);
}
