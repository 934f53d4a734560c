/*
 * Shows one picture scaled and zoomed into a pane, with a frame and outlined overlay texts, and
 * turns mouse input into zooming, detail dragging and menu commands. A picture arrives either as
 * bytes copied into the pane's store or as a live picture that is held and copied there only when
 * Picture asks; Reset goes back to the logo. These calls record state and request a repaint, and
 * paintEvent then converts, scales and draws. Create must come first, since it allocates the
 * store. While a zoom rectangle is being dragged, new pictures are dropped.
 */
#include "ui/video/VideoPane.h"

#include <QContextMenuEvent>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/BitmapTypes.h"
#include "platform/ByteIO.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "ui/video/GuiThread.h"
#include "ui/video/WindowPixels.h"

namespace {

constexpr size_t kLogoBytes = static_cast<size_t>(CVideoPane::kLogoWidth) * CVideoPane::kLogoHeight * 3;

QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Guards every copy into the store. The sides are widened before they are multiplied, because
// 46341 x 46341 already exceeds a 32-bit int and could pass the test after wrapping.
bool FitsStore(int width, int height) {
  return width > 0 && height > 0 &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3 <= CVideoPane::kStoreSize;
}

// Bottom-up blue-green-red rows into a 32-bit picture, top row first.
void ConvertToView(const BYTE* src, int width, int height, QImage& view) {
  if (view.width() != width || view.height() != height || view.format() != QImage::Format_RGB32)
    view = QImage(width, height, QImage::Format_RGB32);
  // The non-const bits() detaches the image first, so a view that still shares its pixels with the
  // logo or a live picture gets its own copy and the shared one is not overwritten.
  pane::ConvertToRgb32(src, width, height, view.bits(), static_cast<size_t>(view.bytesPerLine()));
}

// The 32-bit picture of a shared logo, converted once for every pane that
// shows it (panes paint on the window thread only).
QImage LogoView(const std::shared_ptr<const std::vector<BYTE>>& logo, int width, int height) {
  // A weak pointer does not keep an old logo alive. Once that logo is freed, lock() gives null, so
  // a new logo at the same address is still converted afresh.
  static std::weak_ptr<const std::vector<BYTE>> source;
  static QImage view;
  if (source.lock() != logo || view.width() != width || view.height() != height) {
    // Panes may still share the old pixels. Dropping this reference makes ConvertToView allocate a
    // new image instead of copying pixels it is about to overwrite.
    view = QImage();
    ConvertToView(logo->data(), width, height, view);
    source = logo;
  }
  return view;
}

// The logo of every pane from one read of its file; read again when the
// file is another or has changed (or cannot be looked at).
std::shared_ptr<const std::vector<BYTE>> SharedLogo(const std::string& path) {
  // Guards the cached values below. The file's time and size are read before the lock is taken, so
  // that wait on the disk does not hold up other callers.
  static std::mutex mutex;
  static std::string cachedPath;
  static std::filesystem::file_time_type cachedTime;
  static uintmax_t cachedSize = 0;
  static std::shared_ptr<const std::vector<BYTE>> cached;
  std::error_code timeError, sizeError;
  const auto time = std::filesystem::last_write_time(path, timeError);
  const uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (timeError || sizeError) return std::make_shared<const std::vector<BYTE>>(CVideoPane::ReadLogo(path));
  std::lock_guard<std::mutex> lock(mutex);
  // A failed read is cached too, as a non-null pointer to an empty vector, so a malformed file is
  // not read again for each pane until its time or size changes.
  if (!cached || path != cachedPath || time != cachedTime || size != cachedSize) {
    cached = std::make_shared<const std::vector<BYTE>>(CVideoPane::ReadLogo(path));
    cachedPath = path;
    cachedTime = time;
    cachedSize = size;
  }
  return cached;
}

}  // namespace

CVideoPane::CVideoPane(QWidget* parent) : plat::CWnd(parent) {}

CVideoPane::~CVideoPane() = default;

bool CVideoPane::Create(QWidget* parent, IVideoPaneOwner* owner, int index, int kind) {
  if (parent) setParent(parent);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(false);
  setGeometry(0, 0, 0, 0);
  m_pOwner = owner;
  m_nIndex = index;
  m_nKind = kind;
  // Not cleared: only what ShowLogo or StorePicture wrote is ever read, so
  // the pages beyond the picture shown stay untouched.
  m_pStore.reset(new BYTE[kStoreSize]);
  // The pane's own font (height 16, weight 700) draws the time stamp; the
  // other overlay texts use the window's default font. Height 16 is the
  // line height, as the skins' labels take theirs.
  m_font = QFont("DejaVu Sans");
  m_font.setWeight(QFont::Bold);
  // Steps the size down until the line height fits. If 14 pixels gave a height of 17 and 13 gave
  // 16, the loop would stop at 13; the smallest size tried is 7, kept even if it is still too
  // high.
  for (int px = 16; px > 6; --px) {
    m_font.setPixelSize(px);
    if (QFontMetrics(m_font).height() <= 16) break;
  }
  // The logo has to be set, and the store allocated, before ShowLogo: it tests for the logo and
  // clears part of the store when there is none.
  m_logo = SharedLogo(LogoPath());
  ShowLogo();
  show();
  return true;
}

// Looks beside the program first, then in its rsc folder. The second path is returned without a
// check, so the result may name no file; ReadLogo then returns an empty vector.
std::string CVideoPane::LogoPath() {
  const std::string folder = plat::ProgramFolder();
  std::string path = plat::ResolveCaseInsensitive(plat::JoinPath(folder, "QuadLogo.bmp"));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    path = plat::ResolveCaseInsensitive(plat::JoinPath(plat::JoinPath(folder, "rsc"), "QuadLogo.bmp"));
  return path;
}

// Returns the pixel rows alone, without headers, or an empty vector when the file cannot be opened
// or is not an uncompressed 24-bit bitmap of exactly the logo's size.
std::vector<BYTE> CVideoPane::ReadLogo(const std::string& path) {
  std::vector<BYTE> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  std::vector<uint8_t> file;
  uint8_t buf[65536];
  size_t n;
  // The limit is tested before each append, so the buffer can pass 8 MB by less than one block. A
  // longer file is cut off there, and the checks below decide whether enough of it was read.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && file.size() < 8u * 1024 * 1024)
    file.insert(file.end(), buf, buf + n);
  std::fclose(f);
  constexpr size_t kHeaders = kBitmapFileHeaderSize + BITMAPINFOHEADER::kSize;
  // The length is tested first because the signature, the pixel offset at byte 10 and the info
  // header are all read without further checks.
  if (file.size() < kHeaders || file[0] != 'B' || file[1] != 'M') return out;
  BITMAPINFOHEADER info;
  BITMAPINFOHEADER::Read(file.data() + kBitmapFileHeaderSize, BITMAPINFOHEADER::kSize, &info);
  const uint32_t offset = plat::GetU32(file.data() + 10);
  // A positive height in a bitmap means the bottom row comes first, which is the order
  // ConvertToView expects. A top-down file has a negative height and is refused here.
  if (info.biWidth != kLogoWidth || info.biHeight != kLogoHeight || info.biBitCount != 24 ||
      info.biCompression != BI_RGB)
    return out;
  // The subtraction is unsigned, so offset > size must be ruled out before it; otherwise the
  // difference would wrap to a huge number and pass.
  if (offset < kHeaders || offset > file.size() || file.size() - offset < kLogoBytes) return out;
  out.assign(file.begin() + offset, file.begin() + offset + kLogoBytes);
  return out;
}

void CVideoPane::ShowLogo() {
  // The shared logo is shown where it lies; without one, black.
  m_live = LivePicture{};
  m_bStoreStale = false;
  m_bShowsLogo = HasLogo();
  // Clearing the logo's area is enough, since the width and height set below limit what is read
  // from the store.
  if (!m_bShowsLogo) std::memset(m_pStore.get(), 0, kLogoBytes);
  m_nWidth = kLogoWidth;
  m_nHeight = kLogoHeight;
  m_bViewDirty = true;
}

// Hiding here removes the widget itself, whereas SetShown(false) leaves it in place and painted
// black. In both cases m_bShown is false, so ShowFrame and its stretched and live variants ignore
// new pictures.
void CVideoPane::Place(const display::PaneRect& rect, bool shown) {
  CheckWindowThread(this, "CVideoPane::Place");
  m_bShown = shown;
  if (shown) {
    setGeometry(rect.x, rect.y, rect.width, rect.height);
    show();
    update();
  } else {
    hide();
  }
}

void CVideoPane::SetShown(bool on) {
  m_bShown = on;
  update();
}

void CVideoPane::SetOverlayMode(int mode) { m_nOverlayMode = mode; }

void CVideoPane::SetSelectionState(int state) {
  m_nSelection = state;
  update();
}

// Returns the pane to the state of having no camera, where -1 keeps ShowLivePicture from reporting
// a size to the owner. Zoom and overlay mode are left as they are.
void CVideoPane::Reset() {
  CheckWindowThread(this, "CVideoPane::Reset");
  m_nCamera = -1;
  m_nMilliseconds = 0;
  m_nTime = 0;
  m_bHasPicture = false;  // the logo is no picture of a camera
  m_nStatus = 0;
  m_strTitle.clear();
  m_nSelection = kNotSelected;
  m_bStretched = false;
  ShowLogo();
  update();
}

// Checks before it changes anything, so a refused picture leaves the previous one complete.
// Letting go of the live picture matters as well, because UpdateView prefers it to the store.
bool CVideoPane::StorePicture(const BYTE* bits, int width, int height) {
  if (!bits || !FitsStore(width, height)) return false;
  m_live = LivePicture{};
  m_bStoreStale = false;
  std::memcpy(m_pStore.get(), bits, static_cast<size_t>(width) * height * 3);
  m_bShowsLogo = false;
  m_bHasPicture = true;
  m_nWidth = width;
  m_nHeight = height;
  m_bViewDirty = true;
  return true;
}

void CVideoPane::ShowFrame(int camera, BYTE status, const std::string& title, int64_t seconds, int milliseconds,
                           int width, int height, const BYTE* bits) {
  CheckWindowThread(this, "CVideoPane::ShowFrame");
  // A picture arriving during a rubber-band drag is dropped, so the image under the rectangle
  // stays still until the button is released.
  if (!m_bShown || m_bRubberBand || camera < 0 || camera >= 16) return;
  if (!StorePicture(bits, width, height)) return;
  m_nStatus = status;
  // Keeps the low 32 bits as an unsigned count: -1 becomes 4294967295, and 4294967297 becomes 1.
  m_nTime = seconds & 0xFFFFFFFFll;
  m_nMilliseconds = milliseconds;
  m_strTitle = title;
  m_nCamera = camera;
  m_bStretched = false;
  update();
}

// Leaves the camera and time of the earlier picture in place, unlike ShowFrame. The stretched flag
// makes Fixed640 disregard the detail search mode when the picture is placed.
void CVideoPane::ShowStretchedFrame(const BYTE* bits, int width, int height, BYTE status, const std::string& title) {
  CheckWindowThread(this, "CVideoPane::ShowStretchedFrame");
  if (!m_bShown || m_bRubberBand) return;
  if (!StorePicture(bits, width, height)) return;
  m_nStatus = status;
  m_strTitle = title;
  m_bStretched = true;
  update();
}

thread_local int CVideoPane::s_nPaintAtOnce = 0;
bool CVideoPane::s_bWindowPixels = true;

// Black at the eight neighbours, then the text in rgb; the glyphs' origin
// lies yFraction of a pixel below a whole pixel row, as where it is drawn.
void CVideoPane::MakeStamp(LaidOutText& l, QRgb rgb, qreal yFraction) {
  // The fraction need not be compared. It comes from a whole y minus the baseline stored with this
  // text, so it is the same in every paint: a baseline of 14.3 gives 0.7 whether y is 20 or 40.
  if (!l.stamp.isNull() && l.stampRgb == rgb) return;
  QRectF bounds;
  for (const QGlyphRun& r : l.runs) bounds |= r.boundingRect();
  // A text with no visible glyphs, such as blanks, leaves a null stamp, which paintEvent skips.
  if (bounds.isEmpty()) {
    l.stamp = QImage();
    return;
  }
  // Two spare pixels on each side leave room for the outline, which is shifted by one pixel, and
  // for soft glyph edges.
  const int left = static_cast<int>(std::floor(bounds.left())) - 2;
  const int top = static_cast<int>(std::floor(bounds.top() + yFraction)) - 2;
  const int right = static_cast<int>(std::ceil(bounds.right())) + 2;
  const int bottom = static_cast<int>(std::ceil(bounds.bottom() + yFraction)) + 2;
  QImage stamp(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  {
    QPainter p(&stamp);
    // Moves the text's origin inside the image, and stampAt undoes the move when drawing. With
    // left at -2 the text starts at x = 2 in the stamp, and the stamp is drawn 2 pixels further
    // left.
    const QPointF origin(-left, yFraction - top);
    p.setPen(Qt::black);
    if (l.runs.size() == 1) {
      p.drawGlyphRun(origin, l.outline);
    } else {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy)
            for (const QGlyphRun& r : l.runs) p.drawGlyphRun(origin + QPointF(dx, dy), r);
    }
    p.setPen(QColor::fromRgb(rgb));
    for (const QGlyphRun& r : l.runs) p.drawGlyphRun(origin, r);
  }
  l.stamp = std::move(stamp);
  l.stampRgb = rgb;
  l.stampAt = QPoint(left, top);
}

void CVideoPane::ShowLivePicture(const LivePicture& picture, BYTE status, const std::string& title) {
  CheckWindowThread(this, "CVideoPane::ShowLivePicture");
  // The size is tested against the store although nothing is copied yet, because Picture may later
  // write this picture there.
  if (!m_bShown || m_bRubberBand || picture.Empty() || !FitsStore(picture.width, picture.height)) return;
  m_live = picture;
  // The store still holds older pixels. Converting on request spares that work for live pictures
  // whose bytes nobody asks for.
  m_bStoreStale = true;
  m_bShowsLogo = false;
  m_bHasPicture = true;
  m_nWidth = picture.width;
  m_nHeight = picture.height;
  m_bViewDirty = true;
  m_nStatus = status;
  m_strTitle = title;
  m_bStretched = true;
  if (m_pOwner && m_nCamera >= 0) {
    // The next pictures are made at the size this one is drawn at, while the
    // pane holds all of it.
    // Smaller than the picture: the next pictures come at that size. Larger,
    // they are enlarged here while drawn (see DrawResized).
    const QRect target = PictureTarget();
    // Areas are compared in 64 bits, and equal areas do not count as smaller. A 352 x 240 target
    // for a 704 x 480 picture reports 352 x 240; a target of the same size or larger, or one
    // zoomed past the pane's edge, reports an empty size.
    const bool smaller =
        static_cast<int64_t>(target.width()) * target.height() < static_cast<int64_t>(picture.width) * picture.height;
    m_pOwner->NoteLiveView(m_nCamera, m_nKind, rect().contains(target) && smaller ? target.size() : QSize());
  }
  // repaint() draws before this call returns, while update() only queues a paint and may merge
  // several pictures into one.
  if (s_nPaintAtOnce > 0)
    repaint();
  else
    update();
}

// Although const, this may write the store: the first call after a live picture converts it, and
// later calls find the flag cleared. The byte count must match the size exactly before the copy,
// so a conversion of another size cannot overrun the store.
const BYTE* CVideoPane::Picture(int* width, int* height) const {
  if (m_bStoreStale) {
    std::vector<BYTE> bits;
    if (m_live.ToBits(&bits) && bits.size() == static_cast<size_t>(m_nWidth) * m_nHeight * 3)
      std::memcpy(m_pStore.get(), bits.data(), bits.size());
    m_bStoreStale = false;
  }
  if (width) *width = m_nWidth;
  if (height) *height = m_nHeight;
  return Shown();
}

QRect CVideoPane::PictureTarget() const {
  const pane::Rect r =
      pane::PicturePlacement(width(), height(), m_zoom.factor, m_zoom.panX, m_zoom.panY, Fixed640(m_bStretched));
  return QRect(r.x, r.y, r.width, r.height);
}

// True only in the single-pane layout on a model with mp4 streams. In detail search it is false
// unless the caller asks for the display mode to be ignored, as PictureTarget does for stretched
// pictures.
bool CVideoPane::Fixed640(bool ignoreDisplayMode) const {
  if (!m_pOwner || m_pOwner->Layout() != 1 || !ModelTraitsOf(m_pOwner->Context().ServerType()).mp4Streams) return false;
  return ignoreDisplayMode || m_pOwner->DisplayMode() != kDisplayDetailSearch;
}

// Converts at most once per picture, however often the pane repaints. The live picture comes
// first, then the logo, then the store.
void CVideoPane::UpdateView() {
  if (!m_bViewDirty) return;
  if (!m_live.Empty())
    m_view = m_live.WholeImage();
  else if (m_bShowsLogo)
    m_view = LogoView(m_logo, m_nWidth, m_nHeight);
  else
    ConvertToView(Shown(), m_nWidth, m_nHeight, m_view);
  m_bViewDirty = false;
}

// Gathers the state into a plain struct and leaves the choice and position of texts to
// pane::OverlayTexts. Without an owner, only the pane's own values are filled in.
std::vector<pane::OverlayText> CVideoPane::CurrentOverlayTexts() const {
  pane::OverlayState s;
  s.width = width();
  s.height = height();
  s.overlayMode = m_nOverlayMode;
  s.shown = m_bShown;
  s.hasPicture = m_bHasPicture;
  s.camera = m_nCamera;
  s.title = m_strTitle;
  s.status = m_nStatus;
  s.zoom = m_zoom.factor;
  s.seconds = m_nTime;
  s.milliseconds = m_nMilliseconds;
  if (m_pOwner) {
    const IDisplayContext& ctx = m_pOwner->Context();
    s.serverType = ctx.ServerType();
    s.ownerDisplayMode = m_pOwner->DisplayMode();
    if (ModelTraitsOf(s.serverType).mp4Streams && s.ownerDisplayMode == kDisplayLive && m_nCamera >= 0) {
      s.isMp4LiveChannel = ctx.Mp4LiveChannel() == m_nCamera;
      if (s.isMp4LiveChannel) {
        int h = 0, m = 0, sec = 0;
        // With no play clock the text stays as the struct set it, so a time of 00:00:00 is not
        // made up.
        if (ctx.Mp4PlayClock(&h, &m, &sec)) {
          char buf[32];
          std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, sec);
          s.mp4ClockText = buf;
        }
      } else {
        s.cameraEnabled = ctx.CameraPresent(m_nCamera);
        SYSTEMTIME st{};
        // The time is cleared again when the owner has none for this camera, so nothing
        // half-written by the failed call reaches LiveTimeText.
        if (s.cameraEnabled && !m_pOwner->LiveFrameTime(m_nCamera, &st)) st = SYSTEMTIME{};
        if (s.cameraEnabled) s.liveTimeText = pane::LiveTimeText(st);
      }
    }
  }
  return pane::OverlayTexts(s);
}

std::vector<pane::MenuItem> CVideoPane::CurrentMenuItems() const {
  pane::MenuState s;
  if (m_pOwner) {
    const IDisplayContext& ctx = m_pOwner->Context();
    s.layout = m_pOwner->Layout();
    s.previousLayout = m_pOwner->PreviousLayout();
    s.fullScreen = m_pOwner->IsFullScreen();
    // The camera is tested first so that a pane without one, at -1, does not match a negative live
    // channel.
    s.isMp4LiveChannel = m_nCamera >= 0 && ctx.Mp4LiveChannel() == m_nCamera;
    s.liveStreamAllowed = m_pOwner->DisplayMode() == kDisplayLive && ModelTraitsOf(ctx.ServerType()).mp4Streams &&
                          m_nCamera >= 0 && m_pOwner->IsChannelShown(m_nCamera) && ctx.CameraAllowed(m_nCamera);
  }
  return pane::PaneMenuItems(s);
}

void CVideoPane::OnCommand(UINT id) {
  CheckWindowThread(this, "CVideoPane::OnCommand");
  if (!m_pOwner) return;
  IDisplayContext& ctx = m_pOwner->Context();
  switch (id) {
    case pane::ID_PANE_LAYOUT:
      m_pOwner->SelectPane(m_nIndex, m_nKind);
      break;
    case pane::ID_PANE_FULLSCREEN:
      m_pOwner->ToggleFullScreen();
      break;
    case pane::ID_PANE_LIVESTREAM: {
      if (m_nCamera < 0 || m_nCamera >= 16) break;
      // Read before streaming starts or ends, because the channel that was streaming until now is
      // needed afterwards.
      const int current = ctx.Mp4LiveChannel();
      if (current == m_nCamera) {
        ctx.EndLiveStreaming();
        ctx.RequestLiveVideo(m_nCamera);
      } else {
        ctx.StartLiveStreaming(m_nCamera);
        // The camera that loses the stream goes back to ordinary live video if it is still
        // present, shown and allowed. With camera 2 streaming and camera 5 chosen, 5 starts
        // streaming and live video is requested for 2.
        if (current >= 0 && current < 16 && ctx.CameraPresent(current) && m_pOwner->IsChannelShown(current) &&
            ctx.CameraAllowed(current))
          ctx.RequestLiveVideo(current);
      }
      break;
    }
    default:
      break;
  }
}

QFont CVideoPane::OverlayFont(pane::FontKind kind) const { return kind == pane::FontKind::kPane ? m_font : font(); }

// Keeps up to eight laid-out texts, the most recently used first. The reference returned is good
// only until the next call, which may reorder or drop entries; paintEvent finishes with each text
// before asking for the next.
CVideoPane::LaidOutText& CVideoPane::LayOut(const std::string& key, const QFont& font) {
  for (size_t i = 0; i < m_texts.size(); ++i) {
    if (m_texts[i].key == key && m_texts[i].font == font) {
      // Moves the hit to the front and keeps the order of the rest: with A, B, C stored, a hit on
      // C gives C, A, B.
      if (i)
        std::rotate(m_texts.begin(), m_texts.begin() + static_cast<std::ptrdiff_t>(i),
                    m_texts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return m_texts.front();
    }
  }
  LaidOutText t;
  const QString text = QString::fromStdString(key);
  t.key = key;
  t.font = font;
  const QFontMetrics fm(font);
  t.advance = fm.horizontalAdvance(text);
  t.ascent = fm.ascent();
  t.descent = fm.descent();
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setPosition(QPointF(0, 0));
  layout.endLayout();
  if (line.isValid()) {
    // Glyph positions count from the top of the line, with the baseline this far below it.
    // paintEvent subtracts it from the text's baseline on screen to find that top.
    t.baseline = line.ascent();
    t.runs = layout.glyphRuns();
  }
  // A time such as 12:34:56 has 8 glyphs, so its outline is one run of 64 glyphs drawn in a single
  // call. Text that needs several fonts yields several runs, and MakeStamp then draws the
  // neighbours one by one.
  if (t.runs.size() == 1) {
    // The eight neighbours in one run, in the order they are drawn one by one.
    const QList<quint32> glyphs = t.runs[0].glyphIndexes();
    const QList<QPointF> at = t.runs[0].positions();
    QList<quint32> outlineGlyphs;
    QList<QPointF> outlineAt;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy)
          for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i) {
            outlineGlyphs.append(glyphs[i]);
            outlineAt.append(at[i] + QPointF(dx, dy));
          }
    t.outline = t.runs[0];
    t.outline.setGlyphIndexes(outlineGlyphs);
    t.outline.setPositions(outlineAt);
  }
  // The last entry is the one unused for longest. Dropping it before the insert keeps the list at
  // eight.
  if (m_texts.size() >= 8) m_texts.pop_back();
  m_texts.insert(m_texts.begin(), std::move(t));
  return m_texts.front();
}

void CVideoPane::DrawResized(QPainter& p, const WindowPixels& window, const QImage& picture, const QRect& target) {
  // The pixels Qt would take for the picture drawn stretched: straight into
  // the window's pixels where it can, else a strip of rows at a time in a
  // strip that stays in the cache, each drawn as it is.
  if (picture.format() != QImage::Format_RGB32 ||
      !m_resampler.Setup(picture.width(), picture.height(), target.width(), target.height())) {
    p.drawImage(target, picture, picture.rect());
    return;
  }
  const int* rows = m_resampler.SourceRows();
  const size_t rowBytes = static_cast<size_t>(target.width()) * 4;
  if (window.Ok()) {
    for (int y = 0; y < target.height(); ++y) {
      uint32_t* out = window.Row(target.y() + y) + target.x();
      // When enlarging, neighbouring target rows often come from the same source row, and copying
      // the finished row above is cheaper than scaling again. If rows 10 and 11 both map to source
      // row 5, only row 10 is scaled.
      if (y > 0 && rows[y] == rows[y - 1])
        std::memcpy(out, window.Row(target.y() + y - 1) + target.x(), rowBytes);
      else
        m_resampler.ScaleRow(reinterpret_cast<const uint32_t*>(picture.constScanLine(rows[y])), out);
    }
    return;
  }
  constexpr int kStrip = 16;
  if (m_strip.width() != target.width()) m_strip = QImage(target.width(), kStrip, QImage::Format_RGB32);
  int last = -1;
  for (int y0 = 0; y0 < target.height(); y0 += kStrip) {
    // The last strip may be shorter: a target 100 rows high takes six strips of 16 and one of 4.
    const int n = std::min(kStrip, target.height() - y0);
    for (int i = 0; i < n; ++i) {
      uchar* out = m_strip.scanLine(i);
      const int sy = rows[y0 + i];
      // The first row of a strip is scaled even if its source row repeats, because the row above
      // it belonged to the previous strip and is not at i - 1.
      if (sy == last && i > 0) {
        std::memcpy(out, m_strip.constScanLine(i - 1), rowBytes);
      } else {
        m_resampler.ScaleRow(reinterpret_cast<const uint32_t*>(picture.constScanLine(sy)),
                             reinterpret_cast<uint32_t*>(out));
      }
      last = sy;
    }
    p.drawImage(QPoint(target.x(), target.y() + y0), m_strip, QRect(0, 0, target.width(), n));
  }
}

void CVideoPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int W = width(), H = height();
  // The widget is marked opaque, so Qt does not clear it beforehand and each path through here has
  // to cover the whole area itself.
  if (!m_bShown) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  // Opaque rectangles go straight into the window's pixels where the
  // painter would draw them one to one.
  const WindowPixels window(p, s_bWindowPixels ? rect() : QRect());
  auto fill = [&](const QRect& r, QRgb colour) {
    if (window.Ok())
      window.Fill(r, colour);
    else
      p.fillRect(r, QColor::fromRgb(colour));
  };
  const QRect target = PictureTarget();
  if (W >= 4 && H >= 4 && target == rect().adjusted(2, 2, -2, -2)) {
    // The frame below covers the margin but for its two left corners.
    fill(QRect(0, 0, 1, 1), qRgb(0, 0, 0));
    fill(QRect(0, H - 1, 1, 1), qRgb(0, 0, 0));
  } else if (rect().contains(target)) {
    // The top and bottom gaps take the full width and the side gaps only the target's height, so
    // none overlap. QRect's bottom() and right() are the last pixel inside, hence the + 1. In a
    // 100 x 80 pane with an 80 x 80 target at x = 10, the side gaps are 10 wide at x = 0 and x =
    // 90.
    const QRect gaps[4] = {QRect(0, 0, W, target.top()), QRect(0, target.bottom() + 1, W, H - target.bottom() - 1),
                           QRect(0, target.top(), target.left(), target.height()),
                           QRect(target.right() + 1, target.top(), W - target.right() - 1, target.height())};
    for (const QRect& gap : gaps)
      if (!gap.isEmpty()) fill(gap, qRgb(0, 0, 0));
  } else {
    // Here the zoomed picture reaches past the pane. Subtracting regions yields only the uncovered
    // parts inside it, where the four-gap sums could give negative sizes.
    for (const QRect& gap : QRegion(rect()).subtracted(QRegion(target))) fill(gap, qRgb(0, 0, 0));
  }
  if (target.width() > 0 && target.height() > 0) {
    // A live picture made at this size is drawn as it is; anything else is
    // stretched here.
    const QImage made = m_live.Empty() ? QImage() : m_live.View(target.size());
    if (!made.isNull()) {
      p.drawImage(target.topLeft(), made);
    } else {
      // The conversion is put off until no ready-made live view exists. DrawResized may write
      // straight to window rows without clipping, so it is used only when the target lies inside
      // the pane; a larger target goes through the painter, which clips.
      UpdateView();
      if (m_view.size() == target.size())
        p.drawImage(target.topLeft(), m_view);
      else if (rect().contains(target))
        DrawResized(p, window, m_view, target);
      else
        p.drawImage(target, m_view, m_view.rect());
    }
  }

  // Frame one pixel inside the client area, as a 2-pixel pen draws it:
  // the outer two pixels all round but the two left corners.
  QRgb frame = qRgb(255, 255, 255);
  if (m_nSelection == kSelected) frame = qRgb(255, 255, 0);
  if (m_nSelection == kCurrent) frame = qRgb(0, 255, 255);
  if (W >= 4 && H >= 4) {
    // The six strips do not overlap. In a pane 80 high, rows 0, 1, 78 and 79 are drawn across, and
    // the side strips cover rows 2 to 77.
    fill(QRect(1, 0, W - 1, 1), frame);
    fill(QRect(0, 1, W, 1), frame);
    fill(QRect(0, H - 2, W, 1), frame);
    fill(QRect(1, H - 1, W - 1, 1), frame);
    fill(QRect(0, 2, 2, H - 4), frame);
    fill(QRect(W - 2, 2, 2, H - 4), frame);
  } else {
    p.setPen(QPen(QColor::fromRgb(frame), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(1, 1, W - 2, H - 2));
  }

  // Outlined texts: black at the eight neighbours, then the text's colour;
  // each text laid out once and kept while it is shown.
  const std::vector<pane::OverlayText> texts = CurrentOverlayTexts();
  for (const pane::OverlayText& t : texts) {
    LaidOutText& l = LayOut(t.text, OverlayFont(t.font));
    int x = t.x, y = t.y;
    // A right anchor gives the text's right edge, so x = 300 with an advance of 90 starts at 210.
    // For y, a top anchor adds the ascent and a bottom anchor subtracts the descent; both arrive
    // at the baseline.
    if (t.anchor == pane::Anchor::kTopRight || t.anchor == pane::Anchor::kBottomRight) x -= l.advance;
    if (t.anchor == pane::Anchor::kTopLeft || t.anchor == pane::Anchor::kTopRight)
      y += l.ascent;
    else
      y -= l.descent;
    // Drawn from a picture of the text made once: it looks as the nine
    // glyph runs drawn here did, at a fraction of the cost.
    const qreal top = y - l.baseline;
    // floor keeps the fraction between 0 and 1 for negative positions too: -0.4 gives row -1 and
    // 0.6, where a plain cast would give 0 and -0.4.
    const int whole = static_cast<int>(std::floor(top));
    MakeStamp(l, Rgb(t.rgb).rgb(), top - whole);
    if (!l.stamp.isNull()) p.drawImage(QPoint(x, whole) + l.stampAt, l.stamp);
  }

  // The rectangle appears only at zoom 1 and once the mouse has moved, so a plain click draws
  // none.
  if (m_bRubberBand && m_zoom.factor == 1.0f && m_bandEnd != m_bandStart) {
    const pane::Rect b = pane::RubberBand(W, H, m_bandStart.x(), m_bandStart.y(), m_bandEnd.x());
    p.setPen(QPen(QColor(100, 100, 100), 3, Qt::DashLine));
    p.drawRect(QRect(b.x, b.y, b.width, b.height).normalized());
  }
}

void CVideoPane::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_pOwner) return;
  const QPoint pt = e->position().toPoint();
  if (m_pOwner->DisplayMode() == kDisplayDetailSearch) {
    // A detail drag starts only on a pane of kind 3 that holds a camera picture, but the press
    // selects the pane in either case.
    if (m_nKind == 3 && m_nCamera >= 0 && m_bHasPicture) {
      const int tool = m_pOwner->DetailTool();
      if (tool == 2) setCursor(Qt::SizeHorCursor);
      if (tool == 3) setCursor(Qt::SizeAllCursor);
      m_detailOrigin = pt;
      m_bDetailDragging = true;
      m_pOwner->SetDetailDragging(true);
    }
    m_pOwner->SelectPane(m_nIndex, m_nKind);
    return;
  }
  if (m_nKind == 3) return;
  if (m_nCamera >= 0 && m_bHasPicture) {
    // Both ends start at the same point, so nothing is drawn until the mouse moves. The flag set
    // below also holds back new pictures until the release.
    m_bandStart = m_bandEnd = pt;
    setFocus();
    m_bRubberBand = true;
  }
}

void CVideoPane::mouseMoveEvent(QMouseEvent* e) {
  if (!m_pOwner) return;
  const QPoint pt = e->position().toPoint();
  if (m_pOwner->DisplayMode() == kDisplayDetailSearch) {
    if (!m_pOwner->DetailDragging()) return;
    const int tool = m_pOwner->DetailTool();
    if (tool == 3 && m_bDetailDragging) {
      m_detailOffset = pt - m_detailOrigin;
      update();
      setCursor(Qt::SizeAllCursor);
    } else if (tool == 2 && m_bDetailDragging) {
      m_detailOffset = pt - m_detailOrigin;
      setCursor(Qt::SizeHorCursor);
      // The distance is cut to a whole number twice: 50 pixels give 2.5, then 2, then a step of 1,
      // so 20 becomes 21, while 30 pixels give no step. The result is held between 10 and 30.
      int step = static_cast<int>((pt.x() - m_detailOrigin.x()) * 0.05);
      step /= 2;
      int next = static_cast<int>(step + m_dMagnification);
      if (next < 10) next = 10;
      if (next > 30) next = 30;
      // Returning here keeps the drag's origin, so short moves add up until they make a step.
      // After a step the origin moves to the mouse, or the same distance would be counted again.
      if (next == m_dMagnification) return;
      m_dMagnification = next;
      m_detailOrigin = pt;
    }
    m_pOwner->PlaceDetailPane(*this);
    return;
  }
  if (e->buttons() == Qt::LeftButton && m_bRubberBand && m_zoom.factor == 1.0f) {
    m_bandEnd = pt;
    update();
  }
}

void CVideoPane::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_pOwner) return;
  const QPoint pt = e->position().toPoint();
  if (m_pOwner->DisplayMode() == kDisplayDetailSearch) {
    if (!m_pOwner->DetailDragging()) return;
    unsetCursor();
    // Origin and offset are cleared before the owner's EndDetailDrag, which therefore finds no
    // leftover offset, while the owner's dragging flag is cleared only after it.
    m_detailOrigin = QPoint();
    m_detailOffset = QPoint();
    m_bDetailDragging = false;
    m_pOwner->EndDetailDrag(m_nIndex);
    m_pOwner->SetDetailDragging(false);
    return;
  }
  if (m_nKind == 3) return;
  // The zoom is worked out from the release point itself, not from the last move. A release with
  // no band begun, as on a pane without a picture, sets the zoom back to its default.
  if (m_bRubberBand)
    m_zoom = pane::ZoomAfterBand(width(), height(), m_zoom, m_bandStart.x(), m_bandStart.y(), pt.x(), pt.y());
  else
    m_zoom = pane::Zoom{};
  m_bRubberBand = false;
  update();
}

void CVideoPane::contextMenuEvent(QContextMenuEvent* e) {
  if (!m_pOwner || m_pOwner->DisplayMode() == kDisplayDetailSearch) return;
  QMenu menu(this);
  for (const pane::MenuItem& item : CurrentMenuItems()) {
    QAction* a = menu.addAction(QString::fromStdString(item.text));
    a->setData(item.id);
    a->setEnabled(item.enabled);
  }
  // exec() runs its own event loop until the menu closes, so pictures can keep arriving meanwhile.
  // It returns null when nothing is chosen, and no command is sent.
  if (QAction* chosen = menu.exec(e->globalPos())) OnCommand(chosen->data().toUInt());
}
