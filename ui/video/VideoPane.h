// One camera's picture in the display window (a layout pane or the main
// view), a thumbnail or the detail picture: the last picture it was given,
// stretched to its client area (optionally zoomed into by a rubber band),
// with the camera title, record status, live time, zoom and time stamp drawn
// over it, and its right-click menu.
//
// GUI thread only: pictures reach it through its owner, which hands decoded
// pictures over from the receive threads.
#pragma once
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/Wnd.h"
#include "ui/video/DisplayInterfaces.h"
#include "video/codec/PictureResampler.h"
#include "ui/video/PaneLogic.h"

class CVideoPane;
class WindowPixels;

// What a pane reads of its owner and asks of it.
class IVideoPaneOwner {
 public:
  virtual ~IVideoPaneOwner() = default;
  virtual int Layout() const = 0;
  virtual int DisplayMode() const = 0;
  virtual bool IsFullScreen() const = 0;
  virtual int PreviousLayout() const = 0;
  // Mouse tool of the detail view: 1 none, 2 magnify, 3 move.
  virtual int DetailTool() const = 0;
  virtual bool DetailDragging() const = 0;
  virtual void SetDetailDragging(bool on) = 0;
  // A pane's click in the detail view, or its layout command.
  virtual void SelectPane(int index, int kind) = 0;
  // Flips the full-screen flag, applies it and places the panes again.
  virtual void ToggleFullScreen() = 0;
  // During a detail drag: moves or resizes the detail pane.
  virtual void PlaceDetailPane(CVideoPane& pane) = 0;
  virtual void EndDetailDrag(int index) = 0;
  // CMainFrame::IsChannelShown.
  virtual bool IsChannelShown(int camera) const = 0;
  // Date and time of the camera's last live frame; false when none.
  virtual bool LiveFrameTime(int camera, SYSTEMTIME* time) const = 0;
  // A pane of a kind (0 layout pane, 2 main view) shows the camera's live
  // pictures at this size (empty: at no size of its own, as when zoomed in):
  // the next pictures are made at that size.
  virtual void NoteLiveView(int camera, int kind, QSize size) { (void)camera, (void)kind, (void)size; }
  virtual IDisplayContext& Context() const = 0;
};

class CVideoPane : public plat::CWnd, public IDisplayPane {
 public:
  static constexpr size_t kStoreSize = 1244160;  // 720 x 576 x 3
  static constexpr int kLogoWidth = 320;
  static constexpr int kLogoHeight = 240;
  // Selection states.
  static constexpr int kNotSelected = -1;
  static constexpr int kSelected = 0;
  static constexpr int kCurrent = 1;

  explicit CVideoPane(QWidget* parent = nullptr);
  ~CVideoPane() override;

  // While one lives, live pictures are drawn at once (repaint) instead of
  // in a later turn of the event loop: for pictures handed over from
  // another thread, whose hand-over already was that turn.
  class PaintAtOnce {
   public:
    PaintAtOnce() { s_nPaintAtOnce++; }
    ~PaintAtOnce() { s_nPaintAtOnce--; }
    PaintAtOnce(const PaintAtOnce&) = delete;
    PaintAtOnce& operator=(const PaintAtOnce&) = delete;
  };
  // Opaque areas are written straight into the window's pixels where the
  // painter would draw them one to one; false draws everything through
  // the painter (for tests that compare the two).
  static void SetWindowPixels(bool on) { s_bWindowPixels = on; }

  // Creates the pane as a child of parent (zero size), reads the logo
  // picture and sets owner, index and kind (0 layout pane, 1 thumbnail,
  // 2 main-view pane, 3 detail pane).
  bool Create(QWidget* parent, IVideoPaneOwner* owner, int index, int kind);

  // ---- IDisplayPane ----
  void Place(const display::PaneRect& rect, bool shown) override;
  void Reset() override;
  int Camera() const override { return m_nCamera; }
  void SetCamera(int camera) override { m_nCamera = camera; }
  void SetOverlayMode(int mode) override;
  void ShowFrame(int camera, BYTE status, const std::string& title, int64_t seconds, int milliseconds, int width,
                 int height, const BYTE* bits) override;
  void ShowStretchedFrame(const BYTE* bits, int width, int height, BYTE status, const std::string& title) override;
  void ShowLivePicture(const LivePicture& picture, BYTE status, const std::string& title) override;
  const BYTE* Picture(int* width, int* height) const override;

  // ---- the rest of the pane ----
  int Index() const { return m_nIndex; }
  int Kind() const { return m_nKind; }
  void SetShown(bool on);
  bool IsShown() const { return m_bShown; }
  int OverlayMode() const { return m_nOverlayMode; }
  int SelectionState() const { return m_nSelection; }
  void SetSelectionState(int state);
  bool HasPicture() const { return m_bHasPicture; }
  bool HasLogo() const { return m_logo && !m_logo->empty(); }
  int PictureWidth() const { return m_nWidth; }
  int PictureHeight() const { return m_nHeight; }
  BYTE RecordStatus() const { return m_nStatus; }
  int64_t PictureTime() const { return m_nTime; }
  int PictureMilliseconds() const { return m_nMilliseconds; }
  const std::string& Title() const { return m_strTitle; }
  pane::Zoom ZoomState() const { return m_zoom; }
  bool RubberBandActive() const { return m_bRubberBand; }
  // Detail pane: magnification in tenths (10 to 30) and the drag offset.
  double Magnification() const { return m_dMagnification; }
  void SetMagnification(double m) { m_dMagnification = m; }
  QPoint DetailDragOffset() const { return m_detailOffset; }
  void ClearDetailDragOffset() { m_detailOffset = QPoint(); }

  // The overlay texts the pane draws now.
  std::vector<pane::OverlayText> CurrentOverlayTexts() const;
  // The font an overlay text is drawn in: the pane's own for the time
  // stamp, the window's default for the others.
  QFont OverlayFont(pane::FontKind kind) const;
  // The menu the pane's right click shows now.
  std::vector<pane::MenuItem> CurrentMenuItems() const;
  // Runs a pane menu command.
  void OnCommand(UINT id);

  // Reads the 320 x 240 24-bit logo picture of a BMP file: its pixel rows,
  // bottom-up, or empty when the file is missing or not such a picture.
  static std::vector<BYTE> ReadLogo(const std::string& path);
  // Where the logo picture lies: QuadLogo.bmp in the program folder (or in
  // its rsc folder).
  static std::string LogoPath();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  bool StorePicture(const BYTE* bits, int width, int height);
  bool Fixed640(bool ignoreDisplayMode) const;
  void UpdateView();
  void ShowLogo();
  // The picture shown: the logo, or the store.
  const BYTE* Shown() const { return m_bShowsLogo ? m_logo->data() : m_pStore.get(); }
  // Where the picture is drawn now (may reach outside the pane when zoomed).
  QRect PictureTarget() const;
  // A 32-bit picture stretched into a target inside the pane.
  void DrawResized(QPainter& p, const WindowPixels& window, const QImage& picture, const QRect& target);

  int m_nIndex = 0;
  std::shared_ptr<const std::vector<BYTE>> m_logo;  // the same for every pane
  int m_nSelection = kNotSelected;
  int m_nOverlayMode = 1;
  int m_nKind = 0;
  IVideoPaneOwner* m_pOwner = nullptr;
  BYTE m_nStatus = 0;
  int64_t m_nTime = 0;
  int m_nMilliseconds = 0;
  int m_nCamera = -1;
  std::string m_strTitle;
  std::unique_ptr<BYTE[]> m_pStore;
  bool m_bShowsLogo = false;
  bool m_bHasPicture = false;
  int m_nWidth = kLogoWidth;
  int m_nHeight = kLogoHeight;
  QFont m_font;
  bool m_bShown = false;
  double m_dMagnification = 10.0;
  QPoint m_detailOffset;
  QPoint m_detailOrigin;
  bool m_bDetailDragging = false;
  pane::Zoom m_zoom;
  QPoint m_bandStart;
  QPoint m_bandEnd;
  bool m_bRubberBand = false;
  // The last picture came through the live stretch path.
  bool m_bStretched = false;
  static thread_local int s_nPaintAtOnce;
  static bool s_bWindowPixels;
  // The stored picture as drawn: 32-bit, top row first; rebuilt lazily.
  QImage m_view;
  bool m_bViewDirty = true;
  // An overlay text laid out in a font: its glyphs, its outline (the glyphs
  // at the eight neighbouring places, when the text is one run), where the
  // baseline lies in them, and the font's measures of it.
  struct LaidOutText {
    std::string key;  // the text as the overlay gives it
    QFont font;
    QList<QGlyphRun> runs;
    QGlyphRun outline;
    qreal baseline = 0;
    int advance = 0;
    int ascent = 0;
    int descent = 0;
    // The outlined text drawn once in one colour (premultiplied, transparent
    // around it), and where its top left lies from the text's origin
    // rounded down to whole pixels.
    QImage stamp;
    QRgb stampRgb = 0;
    QPoint stampAt;
  };
  LaidOutText& LayOut(const std::string& key, const QFont& font);
  static void MakeStamp(LaidOutText& l, QRgb rgb, qreal yFraction);
  std::vector<LaidOutText> m_texts;  // the last few, latest first

  // A live picture held as it came; the store gets its pixels only when
  // Picture() is asked for them.
  LivePicture m_live;
  mutable bool m_bStoreStale = false;
  // Stretching while drawing: the mapping of the last sizes, the strip.
  PictureResampler m_resampler;
  QImage m_strip;
};
