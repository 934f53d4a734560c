// Print preview of the marked thumbnails: two, eight or thirty-two pictures
// to a page, each with its camera name and time, each page with its number
// and a copyright line; shown on a paper window that zooms (10 to 20) and
// drags, and printed through Qt's print support. CPreviewPage is the page
// area, CScaleWnd the white paper inside it. GUI thread only.
#pragma once
#include <QPrinter>
#include <functional>
#include <memory>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"
#include "ui/video/PreviewLayout.h"

class CDisplayWnd;
class CDlgPreview;

class CScaleWnd : public plat::CWnd {
 public:
  CScaleWnd(CDlgPreview& dlg, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  CDlgPreview& m_dlg;
};

class CPreviewPage : public plat::CWnd {
 public:
  CPreviewPage(CDlgPreview& dlg, QWidget* parent);
  // Reads the paper of the default printer; false for a paper it does not
  // know (the dialog then closes).
  bool Create();

  int PaperWidth() const { return m_nPaperW; }  // millimetres
  int PaperHeight() const { return m_nPaperH; }
  int Dpi() const { return m_nDpi; }
  int Zoom() const { return m_nZoom; }
  void SetZoom(int zoom);
  CScaleWnd& Paper() { return *m_pPaper; }
  // The paper window placed for the zoom and the committed drag.
  void LayoutPaper();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  CDlgPreview& m_dlg;
  CScaleWnd* m_pPaper = nullptr;
  int m_nPaperW = 210, m_nPaperH = 297;
  int m_nDpi = 300;
  int m_nZoom = preview::kZoomMin;
  bool m_bDragging = false;
  QPoint m_dragStart;
  int m_nOffsetX = 0, m_nOffsetY = 0;  // committed
};

class CDlgPreview : public plat::CDialogWnd {
 public:
  enum Command : UINT {
    kPrint = 1108,
    kPrintSetup = 1190,
    kPrevious = 1127,
    kNext = 1139,
    kZoomIn = 1172,
    kZoomOut = 1181,
    k1x2 = 1002,
    k2x4 = 1006,
    k4x8 = 1010,
    kClose = 1189,
  };
  static constexpr const char* kDocName = "DVR : Printing";

  // The default printer: the system's (null when there is none). Tests put
  // a PDF printer here.
  using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
  static void SetPrinterSource(PrinterSource source);
  static std::unique_ptr<QPrinter> DefaultPrinter();

  CDlgPreview(CDisplayWnd& display, QWidget* parent);
  ~CDlgPreview() override;

  void OnCommand(UINT id);
  void OnPrintSetup();
  void OnPrint();
  // Prints every page copies times into one document on printer (null: the
  // default printer). False when there is no printer (a message was shown).
  bool Print(int copies, QPrinter* printer);
  // Draws page `page` (from 1) into an output of outW x outH device units.
  void DrawPage(QPainter& p, int outW, int outH, int page);
  // White text outlined in black `step` logical units around, in box (logical
  // units of p's transform; the font's pixel size too).
  static void DrawOutlinedText(QPainter& p, const QRect& box, int flags, const QString& s, int step);

  int Page() const { return m_nPage; }
  int PageCount() const;
  preview::Grid Layout() const { return m_grid; }
  int Zoom() const { return m_pPage ? m_pPage->Zoom() : preview::kZoomMin; }
  CPreviewPage& PageWindow() { return *m_pPage; }
  CSkinButton& Button(Command c);
  int DocumentsPrinted() const { return m_nDocuments; }
  // The paper of the page window in tenths of a millimetre.
  int PaperWidthTenths() const { return m_pPage ? m_pPage->PaperWidth() * 10 : 2100; }
  int PaperHeightTenths() const { return m_pPage ? m_pPage->PaperHeight() * 10 : 2970; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  std::string Text(const std::string& section, const std::string& key) const;
  int SelectedCount() const;
  void FollowPage();
  void SetLayout(Command id);
  void Enable(Command c, bool on);

  CDisplayWnd& m_display;
  bool m_bReady = false;
  CPreviewPage* m_pPage = nullptr;
  CSkin m_skin;
  CSkinBitmap m_background;
  CSkinButton m_buttons[10];
  CToolTipWnd m_tips;
  std::unique_ptr<QPrinter> m_pSetupPrinter;
  int m_nCopies = 1;
  bool m_bCollate = false;
  bool m_bMoving = false;
  QPoint m_moveStart;
  int m_nPage = 1;
  preview::Grid m_grid = preview::kGrid1x2;
  int m_nDocuments = 0;
};
