/*
 * Arranges the marked thumbnails on sheets of paper, shows one sheet at a time and prints the
 * whole set. DrawPage serves both the paper widget and the printer: it works in tenths of a
 * millimetre and lets the painter scale to the output. Button presses arrive as command messages
 * and go through OnCommand, which changes the page, grid or zoom and refreshes the view. The marks
 * are not copied here but read from the display when needed, so FollowPage has to bring the page
 * number back into range after a change. The page area keeps its own zoom and drag offset, and its
 * paper size is the one DrawPage lays out for.
 */
#include "ui/video/DlgPreview.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <mutex>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/AppCursors.h"
#include "ui/video/DetailLogic.h"
#include "ui/video/DisplayWnd.h"

namespace {

// One index ties together a button, its skin element, its command here and its tip in kTips, so
// both tables must change in step. The last entry is also what Button() falls back to.
const CDlgPreview::Command kElementCommand[10] = {
    CDlgPreview::kPrint, CDlgPreview::kPrevious, CDlgPreview::kNext, CDlgPreview::kZoomIn,     CDlgPreview::kZoomOut,
    CDlgPreview::k1x2,   CDlgPreview::k2x4,      CDlgPreview::k4x8,  CDlgPreview::kPrintSetup, CDlgPreview::kClose};
const char* const kTips[10] = {"PreviewPrint", "PreviewPrevious", "PreviewNext", "PreviewZoomIn",     "PreviewZoomOut",
                               "Preview1X2",   "Preview2X4",      "Preview4X8",  "PreviewPrintSetup", "PreviewClose"};

std::mutex g_sourceLock;
CDlgPreview::PrinterSource g_source;

// The paper of a printer in millimetres; false for a paper code outside 1 to 41.
bool PaperOf(const QPrinter& printer, int* w, int* h) {
  const QPageLayout layout = printer.pageLayout();
  // The Windows paper code of the page size; a custom size has none in the range. On false w and h
  // are left untouched.
  const int code = layout.pageSize().windowsId();
  if (code < 1 || code > 41) return false;
  // The size comes from the standard paper, and the casts cut off fractions: Letter, 215.9 by
  // 279.4 mm, becomes 215 by 279.
  const QSizeF mm = QPageSize(QPageSize::id(code)).size(QPageSize::Millimeter);
  *w = static_cast<int>(mm.width());
  *h = static_cast<int>(mm.height());
  // The looked-up size is upright, so a landscape A4 has to be turned into 297 by 210.
  if (layout.orientation() == QPageLayout::Landscape) std::swap(*w, *h);
  return true;
}

}  // namespace

void CDlgPreview::DrawOutlinedText(QPainter& p, const QRect& box, int flags, const QString& s, int step) {
  // In device pixels: on a page shown smaller than print, a step of a
  // fraction of a pixel lets the eight black copies drift apart from the
  // text and it reads as written twice.
  const QTransform t = p.combinedTransform();
  // The root of the determinant is the mean scale of both axes: 0.3 each way gives 0.09 and so 0.3
  // again. A collapsed transform gives 0 and nothing is drawn.
  const double scale = std::sqrt(std::abs(t.determinant()));
  if (scale <= 0) return;
  const QRect device = t.mapRect(QRectF(box)).toAlignedRect();
  QFont font = p.font();
  // A font set in points reports -1 here and keeps its size. A 60 pixel font at scale 0.2 becomes
  // 12.
  if (font.pixelSize() > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
  // The outline is at least one device pixel wide; a step of 1 at scale 0.3 would otherwise round
  // to 0 and the black copies would hide behind the white text.
  const int d = std::max(1, static_cast<int>(std::lround(step * scale)));
  p.save();
  // Box, font and step are in device pixels by now, so a transform left on would scale them a
  // second time. The restore at the end gives the caller its mapping back for the next cell.
  p.resetTransform();
  p.setViewTransformEnabled(false);
  p.setFont(font);
  p.setPen(Qt::black);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) p.drawText(device.translated(dx * d, dy * d), flags, s);
  // White goes last, over the middle of the eight black copies.
  p.setPen(Qt::white);
  p.drawText(device, flags, s);
  p.restore();
}

// ---- the paper window --------------------------------------------------------

CScaleWnd::CScaleWnd(CDlgPreview& dlg, QWidget* parent) : plat::CWnd(parent), m_dlg(dlg) {
  // Clicks and drags fall through to the page window, which handles them in its own coordinates.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CScaleWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int W = width(), H = height();
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  // A one pixel pen draws an outline one pixel beyond the given width and height, hence the minus
  // one.
  p.drawRect(0, 0, W - 1, H - 1);
  m_dlg.DrawPage(p, W, H, m_dlg.Page());
}

// ---- the page window ---------------------------------------------------------

CPreviewPage::CPreviewPage(CDlgPreview& dlg, QWidget* parent) : plat::CWnd(parent), m_dlg(dlg) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(pal);
}

bool CPreviewPage::Create() {
  m_pPaper = new CScaleWnd(m_dlg, this);
  m_pPaper->show();
  // Having no printer is no failure: the preview works on A4 and returns true. An unknown paper
  // takes A4 as well but returns false, which makes the constructor close the dialog.
  std::unique_ptr<QPrinter> printer = CDlgPreview::DefaultPrinter();
  if (!printer) {
    m_nPaperW = 210;
    m_nPaperH = 297;
    return true;
  }
  if (!PaperOf(*printer, &m_nPaperW, &m_nPaperH)) {
    m_nPaperW = 210;
    m_nPaperH = 297;
    return false;
  }
  m_nDpi = printer->resolution();
  return true;
}

void CPreviewPage::SetZoom(int zoom) {
  m_nZoom = zoom;
  // A new zoom starts from the paper's plain place: no drag, no offset.
  m_bDragging = false;
  m_dragStart = QPoint();
  m_nOffsetX = m_nOffsetY = 0;
  LayoutPaper();
}

void CPreviewPage::LayoutPaper() {
  if (!m_pPaper) return;
  int ox = m_nOffsetX, oy = m_nOffsetY;
  if (m_bDragging) {
    // A layout in the middle of a drag, such as after a resize, has no mouse event to go by, so
    // the travel is taken from the cursor itself.
    const QPoint travel = mapFromGlobal(QCursor::pos()) - m_dragStart;
    ox += travel.x();
    oy += travel.y();
  }
  // The smallest zoom has no drag, so the committed offsets are cleared along with the working
  // copies.
  if (m_nZoom == preview::kZoomMin) ox = oy = m_nOffsetX = m_nOffsetY = 0;
  const preview::Rect r = preview::PaperPlace(width(), height(), m_nPaperW, m_nPaperH, m_nZoom, &ox, &oy);
  m_pPaper->setGeometry(r.left, r.top, r.Width(), r.Height());
  // Setting an unchanged geometry does not repaint, so the repaint is asked for.
  m_pPaper->update();
}

void CPreviewPage::resizeEvent(QResizeEvent* e) {
  plat::CWnd::resizeEvent(e);
  LayoutPaper();
}

void CPreviewPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
}

void CPreviewPage::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (m_nZoom == preview::kZoomMin) {
    setCursor(kit::AppCursor(kit::kCursorZoom));
    // Goes through the dialog's command rather than SetZoom so that the zoom buttons are switched
    // to match. This click starts no drag.
    m_dlg.OnCommand(CDlgPreview::kZoomIn);
    return;
  }
  setCursor(Qt::ClosedHandCursor);
  m_bDragging = true;
  m_dragStart = e->position().toPoint();
}

void CPreviewPage::mouseMoveEvent(QMouseEvent* e) {
  if (m_nZoom == preview::kZoomMin) {
    setCursor(kit::AppCursor(kit::kCursorZoom));
    return;
  }
  setCursor(Qt::OpenHandCursor);
  if (!m_bDragging || !(e->buttons() & Qt::LeftButton)) return;
  // The travel is added to the committed offset, which stays as it is until the button is
  // released. With an offset of 20, a press at 100 and the mouse at 130, the paper is placed for
  // 50.
  int ox = m_nOffsetX + e->position().toPoint().x() - m_dragStart.x();
  int oy = m_nOffsetY + e->position().toPoint().y() - m_dragStart.y();
  const preview::Rect r = preview::PaperPlace(width(), height(), m_nPaperW, m_nPaperH, m_nZoom, &ox, &oy);
  m_pPaper->setGeometry(r.left, r.top, r.Width(), r.Height());
}

void CPreviewPage::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_bDragging || e->button() != Qt::LeftButton) return;
  int ox = m_nOffsetX + e->position().toPoint().x() - m_dragStart.x();
  int oy = m_nOffsetY + e->position().toPoint().y() - m_dragStart.y();
  // Called for the offsets it leaves in ox and oy; the rectangle is not used, as LayoutPaper works
  // it out again.
  preview::PaperPlace(width(), height(), m_nPaperW, m_nPaperH, m_nZoom, &ox, &oy);
  m_nOffsetX = ox;
  m_nOffsetY = oy;
  // Must be cleared before LayoutPaper, which would otherwise add the travel to offsets that
  // already contain it.
  m_bDragging = false;
  LayoutPaper();
}

// ---- the dialog ----------------------------------------------------------------

void CDlgPreview::SetPrinterSource(PrinterSource source) {
  std::lock_guard<std::mutex> lock(g_sourceLock);
  g_source = std::move(source);
}

std::unique_ptr<QPrinter> CDlgPreview::DefaultPrinter() {
  PrinterSource source;
  {
    // The source is copied under the lock and called after it is released, so a source that calls
    // SetPrinterSource itself does not deadlock.
    std::lock_guard<std::mutex> lock(g_sourceLock);
    source = g_source;
  }
  if (source) return source();
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

CDlgPreview::CDlgPreview(CDisplayWnd& display, QWidget* parent) : plat::CDialogWnd(parent), m_display(display) {
  setWindowTitle("ZN Preview");
  setModal(true);
  setFixedSize(799, 600);
  m_pPage = new CPreviewPage(*this, this);
  // The reject is queued because the dialog's event loop is not running yet in the constructor.
  if (!m_pPage->Create()) {
    // A paper the dialog does not know: it ends at once.
    QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
  }
  m_pPage->show();
  m_skin.Open(plat::ProgramFolder(), "Data20", this);
  for (int i = 0; i < 10; ++i) m_skin.CreateButton("", static_cast<DWORD>(i), 0, 0, m_buttons[i], kElementCommand[i]);
  // Elements 0 to 9 are the buttons; 10 is the backdrop.
  m_skin.LoadBitmap(10, m_background);
  m_tips.Create(this);
  for (int i = 0; i < 10; ++i) m_tips.AddTool(&m_buttons[i], Text("TT_ETC", kTips[i]));
  Enable(kZoomIn, true);
  Enable(kZoomOut, false);
  Button(k1x2).m_bPressed = 1;
  Button(k1x2).Redraw();
  if (parent) {
    const QPoint origin = parent->window()->mapToGlobal(QPoint(113, 84));
    move(origin);
  }
  // Until now resizeEvent returned without doing anything, so the first layout is made by hand.
  // The event is not read there, which is why null will do.
  m_bReady = true;
  resizeEvent(nullptr);
  FollowPage();
}

CDlgPreview::~CDlgPreview() = default;

std::string CDlgPreview::Text(const std::string& section, const std::string& key) const {
  IFrameServices* f = FrameServices();
  return f ? f->Text(section, key) : std::string();
}

CSkinButton& CDlgPreview::Button(Command c) {
  for (int i = 0; i < 10; ++i)
    if (kElementCommand[i] == c) return m_buttons[i];
  // A command missing from the table yields the Close button, not a null reference.
  return m_buttons[9];
}

void CDlgPreview::Enable(Command c, bool on) {
  CSkinButton& b = Button(c);
  b.m_bEnabled = on ? 1 : 0;
  b.Redraw();
}

int CDlgPreview::SelectedCount() const { return detail::MarkedCount(m_display.ThumbnailMask()); }

int CDlgPreview::PageCount() const { return preview::PageCount(SelectedCount(), m_grid); }

void CDlgPreview::FollowPage() {
  const int pages = PageCount();
  // The upper limit goes first: with no pages the number drops to 0 here and the next line lifts
  // it to 1.
  if (m_nPage > pages) m_nPage = pages;
  if (m_nPage < 1) m_nPage = 1;
  Enable(kPrevious, pages > 1 && m_nPage > 1);
  Enable(kNext, pages > 1 && m_nPage < pages);
  if (m_pPage) m_pPage->Paper().update();
}

LRESULT CDlgPreview::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  // The low word of wParam carries the command id.
  if (msg == plat::WM_COMMAND) OnCommand(static_cast<UINT>(wParam & 0xFFFF));
  return 0;
}

void CDlgPreview::SetLayout(Command id) {
  m_grid = id == k1x2 ? preview::kGrid1x2 : id == k2x4 ? preview::kGrid2x4 : preview::kGrid4x8;
  for (Command c : {k1x2, k2x4, k4x8}) {
    Button(c).m_bPressed = c == id ? 1 : 0;
    Button(c).Redraw();
  }
  // Page numbers do not carry over between grids: ten pictures fill five pages of two but just two
  // pages of eight.
  m_nPage = 1;
  m_bReady = true;
  FollowPage();
}

void CDlgPreview::OnCommand(UINT id) {
  switch (id) {
    case kPrint:
      OnPrint();
      break;
    case kPrintSetup:
      OnPrintSetup();
      break;
    case kPrevious:
      if (m_nPage > 1) --m_nPage;
      FollowPage();
      break;
    case kNext:
      if (m_nPage < PageCount()) ++m_nPage;
      FollowPage();
      break;
    case kZoomIn:
    case kZoomOut: {
      const int z = id == kZoomIn ? preview::ZoomIn(Zoom()) : preview::ZoomOut(Zoom());
      m_pPage->SetZoom(z);
      Enable(kZoomIn, z < preview::kZoomMax);
      Enable(kZoomOut, z > preview::kZoomMin);
      m_pPage->Paper().update();
      break;
    }
    case k1x2:
    case k2x4:
    case k4x8:
      SetLayout(static_cast<Command>(id));
      break;
    case kClose:
      reject();
      break;
    default:
      break;
  }
}

void CDlgPreview::OnPrintSetup() {
  // The printer is made once and kept, so a second visit finds the earlier settings. OnPrint uses
  // it from then on, also after Cancel.
  if (!m_pSetupPrinter) m_pSetupPrinter = DefaultPrinter();
  if (!m_pSetupPrinter) m_pSetupPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dlg(m_pSetupPrinter.get(), this);
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
  dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
  dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  if (dlg.exec() != QDialog::Accepted) return;
  m_nCopies = m_pSetupPrinter->copyCount() > 0 ? m_pSetupPrinter->copyCount() : 1;
  m_bCollate = m_pSetupPrinter->collateCopies();
  m_pSetupPrinter->setCopyCount(1);  // the copies are printed here
}

void CDlgPreview::OnPrint() {
  QPrinter* printer = m_pSetupPrinter.get();
  // Collated copies are separate documents, uncollated ones a single document. Three copies of two
  // pages come out as 1 2, 1 2, 1 2 or as 1 1 1 2 2 2. A failed document stops the remaining ones,
  // and the dialog closes either way.
  if (m_bCollate) {
    for (int c = 0; c < m_nCopies; ++c)
      if (!Print(1, printer)) break;
  } else {
    Print(m_nCopies, printer);
  }
  accept();
}

bool CDlgPreview::Print(int copies, QPrinter* printer) {
  FollowPage();
  // Declared ahead of the painter so that a printer made here outlives it.
  std::unique_ptr<QPrinter> own;
  if (!printer) {
    own = DefaultPrinter();
    printer = own.get();
  }
  if (!printer) {
    plat::MessageBox(this, Text("MESSAGE", "DlgPreview_1"));
    return false;
  }
  int paperW = 210, paperH = 297;
  // A paper outside the known codes can still be printed; its full sheet size is then taken from
  // the layout.
  if (!PaperOf(*printer, &paperW, &paperH)) {
    const QSizeF mm = printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    paperW = static_cast<int>(mm.width());
    paperH = static_cast<int>(mm.height());
  }
  const int dpi = printer->resolution();
  const int outW = preview::OutputExtent(paperW * 10, dpi);
  const int outH = preview::OutputExtent(paperH * 10, dpi);
  // Name and copy count must be set before the painter begins, since the job starts there. The
  // count is 1 because the loop below repeats the pages itself.
  printer->setDocName(kDocName);
  printer->setCopyCount(1);
  QPainter p;
  if (!p.begin(printer)) {
    plat::MessageBox(this, Text("MESSAGE", "DlgPreview_1"));
    return false;
  }
  const int pages = PageCount();
  // The loop moves m_nPage along with the printed page, so the one on screen is remembered and put
  // back.
  const int shown = m_nPage;
  bool first = true;
  for (int page = 1; page <= pages; ++page) {
    m_nPage = page;
    for (int c = 0; c < (copies > 0 ? copies : 1); ++c) {
      // The painter's start already opens the first sheet; a new page there would leave it blank.
      if (!first) printer->newPage();
      first = false;
      p.save();
      DrawPage(p, outW, outH, page);
      p.restore();
    }
  }
  p.end();
  m_nPage = shown;
  ++m_nDocuments;
  plat::MessageBox(this, Text("MESSAGE", "DlgPreview_2"), "Print");
  return true;
}

void CDlgPreview::DrawPage(QPainter& p, int outW, int outH, int page) {
  if (outW <= 0 || outH <= 0) outW = 210, outH = 297;
  const int paperW = PaperWidthTenths(), paperH = PaperHeightTenths();
  const preview::Mapping m = preview::PageMapping(outW, outH);
  // From here on a coordinate is a tenth of a millimetre: A4 is 2100 by 2970 whatever the output's
  // resolution. The size is the page window's paper, also when another printer is drawn to.
  p.setWindow(0, 0, paperW, paperH);
  p.setViewport(m.originX, m.originY, m.extentX, m.extentY);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);

  // Room for the densest grid, four by eight.
  int cells[32];
  const int n = preview::PageThumbnails(m_display.ThumbnailMask(), m_grid, page, cells, 32);
  QFont nameFont("DejaVu Sans");
  // In tenths of a millimetre: two columns give 30, or 3 mm, and four give 15.
  nameFont.setPixelSize(60 / m_grid.columns);
  nameFont.setBold(true);
  const std::string name = m_display.Context().CameraName(m_display.SelectedCamera());
  for (int k = 0; k < n; ++k) {
    const preview::Rect c = preview::Cell(paperW, paperH, m_grid, k);
    const QRect cell(c.left, c.top, c.Width(), c.Height());
    IDetailSearchViews::Thumbnail t;
    // Without a thumbnail the cell still gets the camera name, but neither picture nor time.
    const bool have = m_display.GetThumbnail(cells[k], &t);
    const BYTE* px = have ? m_display.SaveBmpSnapshot(cells[k], 0, std::string(), 0) : nullptr;
    if (px) {
      const snapshot::CSnapshotWriter& w = m_display.SnapshotWriter();
      // The image is laid over the writer's own pixels with the writer's stride, and flipped
      // because the bitmap's rows run from the bottom up.
      const QImage img =
          QImage(px, w.Width(), w.Height(), static_cast<qsizetype>(w.Stride()), QImage::Format_BGR888).mirrored();
      p.drawImage(cell, img);
    }
    p.setFont(nameFont);
    DrawOutlinedText(p, QRect(c.left + 5, c.top + 3, c.Width() - 10, c.Height() - 6), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(name), 1);
    if (have)
      DrawOutlinedText(p, QRect(c.left + 5, c.top + 3, c.Width() - 10, c.Height() - 6),
                       Qt::AlignRight | Qt::AlignBottom,
                       QString::fromStdString(preview::PrintTimeText(t.seconds, t.milliseconds)), 1);
  }

  // The footer below the paper: the page number and the copyright line.
  QFont footer("DejaVu Sans");
  footer.setPixelSize(30);
  p.setFont(footer);
  p.setPen(Qt::black);
  char text[32];
  std::snprintf(text, sizeof text, "Page : %d", page);
  // The box begins at the lower edge of the logical window. The painter does not clip to that
  // window, so the text appears where the mapping leaves room below it.
  p.drawText(QRect(0, paperH, paperW, 50), Qt::AlignHCenter | Qt::AlignBottom, text);
  const CDvrClientApp* app = CDvrClientApp::Get();
  if (!app || app->ExeName() != "DVR Client") {
    char company[500] = {0};
    plat::GetPrivateProfileString("Name", "Company", "", company, sizeof company, "DvrAppName.ini");
    if (company[0])
      p.drawText(QRect(0, paperH, paperW, 50), Qt::AlignRight | Qt::AlignBottom,
                 QString("Copyright (c) %1. All rights reserved.").arg(QString::fromLocal8Bit(company)));
  }
}

void CDlgPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_background.Draw(p);
}

void CDlgPreview::resizeEvent(QResizeEvent*) {
  if (!m_bReady || !m_pPage) return;
  // Leaves a 7 pixel border at the sides and bottom and 60 above for the buttons; the 799 by 600
  // dialog gives a page area of 785 by 533.
  m_pPage->setGeometry(7, 60, width() - 14, height() - 67);
  m_pPage->LayoutPaper();
}

void CDlgPreview::mousePressEvent(QMouseEvent* e) {
  // The strip above the page area acts as a title bar for moving the dialog.
  if (e->button() == Qt::LeftButton && e->position().y() <= 53) {
    m_bMoving = true;
    m_moveStart = e->globalPosition().toPoint();
  }
}

void CDlgPreview::mouseMoveEvent(QMouseEvent* e) {
  if (!m_bMoving) return;
  const QPoint now = e->globalPosition().toPoint();
  // Global positions are used because local ones shift as the window moves. The start point
  // follows each event, so each step adds just the latest travel.
  move(pos() + now - m_moveStart);
  m_moveStart = now;
}

void CDlgPreview::mouseReleaseEvent(QMouseEvent*) { m_bMoving = false; }
