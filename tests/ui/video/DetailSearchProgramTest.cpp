// Detail search end to end: the client as its program puts it together
// against the simulator on 127.0.0.1. From yesterday's 13:05 in 2X2 the
// user opens camera 2 in detail, plays until the 27 thumbnails are full,
// adjusts the still, marks thumbnails, saves them as BMP and JPEG files
// that carry their marks, prints them to PDF in the three layouts, and
// leaves back to 2X2 with the search clock at camera 2's last picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <fstream>
#include <QTest>
#include <filesystem>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "inkseal/Inkseal.h"
#include "platform/wnd/FileDialog.h"
#include "video/image/ImageBuf.h"
#include "video/image/JpegFile.h"
#include "video/image/PictureAdjust.h"
#include "video/image/SnapshotWriter.h"
#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/SearchProgram.h"
#include "tools/dvrsim/Simulator.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/DlgPreview.h"
#include "ui/video/ProcessingMenu.h"

namespace {

using testsim::kYesterday;

class DetailSearchProgram : public testsim::SearchProgramTest {
 protected:
  void AddParts(FrameParts& parts) override {
    parts.imagePanel = [](IFrameServices& f) { return std::make_unique<CProcessingMenu>(f); };
  }
  void TearDown() override {
    SearchProgramTest::TearDown();
    CDlgPreview::SetPrinterSource(nullptr);
    plat::SetSaveFileHandler(nullptr);
  }
};

// Pages of a PDF file and the size of its first page in points.
struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;
};
PdfInfo ReadPdf(const std::string& path) {
  const std::vector<uint8_t> bytes = testutil::ReadBytes(path);
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  PdfInfo info;
  QRegularExpression page("/Type\\s*/Page(?![s\\w])");
  for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++info.pages;
  const QRegularExpressionMatch box =
      QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)").match(text);
  if (box.hasMatch()) info.width = box.captured(1).toDouble(), info.height = box.captured(2).toDouble();
  return info;
}

std::unique_ptr<QPrinter> PdfPrinter(const std::string& path, QPageLayout::Orientation o) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(QString::fromStdString(path));
  p->setPageSize(QPageSize(QPageSize::A4));
  p->setPageOrientation(o);
  return p;
}

// The BMP file's pixels carry the watermark library's mark.
bool BmpMarked(const std::string& path) {
  const std::vector<uint8_t> f = testutil::ReadBytes(path);
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return false;
  const auto u32 = [&](size_t o) { return f[o] | f[o + 1] << 8 | f[o + 2] << 16 | uint32_t(f[o + 3]) << 24; };
  const uint32_t offset = u32(10);
  const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
  if (w <= 0 || h <= 0 || offset + stride * h > f.size()) return false;
  std::vector<uint8_t> tight;
  for (int y = 0; y < h; ++y)
    tight.insert(tight.end(), f.begin() + offset + stride * y, f.begin() + offset + stride * y + w * 3);
  return DVRWMEmbedChecked(tight.data(), tight.size(), h, w, 24) == INKSEAL_ALREADY_MARKED;
}

// The JPEG file's coefficient mark checks clean.
bool JpegMarked(const std::string& path) {
  CImageBuf img;
  CJpegFile f;
  f.AttachImage(&img);
  int pct = 0;
  return f.Read(path, 1, snapshot::CSnapshotWriter::kJpegMarkKey, &pct) == CJpegFile::kReadOk &&
         f.LastCheck() == JpegMarkCheck::Checked && pct == 0;
}

TEST_F(DetailSearchProgram, ThumbnailsAdjustedSavedMarkedAndPrinted) {
  ASSERT_NO_FATAL_FAILURE(WaitForLoginIn2X2());

  // Search, yesterday at 13:05 in 2X2.
  ASSERT_NO_FATAL_FAILURE(SearchWithYesterdayCircled());
  ASSERT_NO_FATAL_FAILURE(ChooseYesterdayAt(13, 5));
  ASSERT_TRUE(testutil::WaitFor([&] { return PaneTime(2) == (13 * 60 + 5) * 60000LL; }, 10000));

  // Camera 2 in detail: the detail view over the thumbnails, the image panel.
  Display().SetSelectedCamera(2);
  Calendar().OnDetailSearch();
  ASSERT_EQ(Display().DisplayMode(), kDisplayDetailSearch);
  EXPECT_EQ(Display().Layout(), 1);
  CDetailSearchViews& views = *Display().DetailViews();
  CDetailInfoBar& detail = views.DetailView();
  CThumbnailView& thumbs = views.Thumbnails();
  EXPECT_TRUE(detail.isVisible());
  EXPECT_TRUE(thumbs.isVisible());
  EXPECT_FALSE(Display().LayoutPane(0).isVisible());
  EXPECT_EQ(detail.geometry(), QRect(0, 0, Display().width(), static_cast<int>(Display().height() * 0.7)));
  EXPECT_EQ(thumbs.geometry().bottom(), Display().height() - 1);
  EXPECT_EQ(detail.Camera(), 2);
  EXPECT_EQ(thumbs.Camera(), 2);
  auto* panel = dynamic_cast<CProcessingMenu*>(frame->RightPanel().ImagePanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());

  // Playing fills the ring of thumbnails; meanwhile no picture operation runs.
  int dialogs = 0;
  size_t boxesAtDialog = 0;
  std::string chosen;
  plat::SetSaveFileHandler([&](const plat::SaveFileRequest& r) {
    ++dialogs;
    boxesAtDialog = boxes.size();
    EXPECT_EQ(r.initialName, "DvrName_CamName_Date_Time");
    return chosen;
  });
  Bar().OnPlay();
  ASSERT_TRUE(testutil::WaitFor([&] { return thumbs.Pane(26).HasPicture(); }, 60000));
  const int64_t stillTime = detail.PictureTime();
  panel->OnCommand(CProcessingMenu::kSave);
  panel->OnCommand(CProcessingMenu::kFilter);
  panel->OnCommand(CProcessingMenu::kPrint);
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(boxes.empty());
  Bar().OnStop();
  testutil::WaitFor([] { return false; }, 500);
  ASSERT_EQ(Bar().PlayState(), IPlaybackBar::kStopped);
  EXPECT_GE(detail.PictureTime(), stillTime);
  int current = 0;
  for (int i = 0; i < 27; ++i) current += thumbs.Pane(i).SelectionState() == CVideoPane::kCurrent;
  EXPECT_EQ(current, 1);

  // Brightness one step up: the detail picture is the stored one adjusted.
  const DisplayModel::Still& still = Display().Model().StoredPicture(2);
  std::vector<uint8_t> expected;
  ASSERT_TRUE(picture::AdjustColours(still.bits, picture::PictureBytes(still.width, still.height), still.width,
                                     still.height, static_cast<size_t>(still.width) * still.height, 128, 129, 128, 128,
                                     expected));
  panel->OnCommand(CProcessingMenu::kBrightnessUp);
  EXPECT_EQ(panel->Brightness(), 129);
  int w = 0, h = 0;
  const BYTE* shown = detail.Pane().Picture(&w, &h);
  ASSERT_EQ(w, still.width);
  ASSERT_EQ(h, still.height);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shown));
  panel->OnCommand(CProcessingMenu::kBrightnessDown);

  // Dragging the detail pane: the zoom tool magnifies it up to three times
  // its base size; the pan tool pushes it aside, 7 pixels staying in view.
  panel->OnCommand(CProcessingMenu::kZoom);
  EXPECT_EQ(Display().DetailTool(), 2);
  CVideoPane& dp = detail.Pane();
  const detail::Rect base = detail.BaseRect();
  QTest::mousePress(&dp, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(Display().DetailDragging());
  QTest::mouseMove(&dp, QPoint(900, 10));
  EXPECT_EQ(dp.Magnification(), 30);
  EXPECT_EQ(detail.PaneRect().Width(), base.Width() * 3);
  QTest::mouseRelease(&dp, Qt::LeftButton, {}, QPoint(900, 10));
  EXPECT_FALSE(Display().DetailDragging());
  panel->OnCommand(CProcessingMenu::kPan);
  EXPECT_EQ(Display().DetailTool(), 3);
  EXPECT_EQ(panel->Button(CProcessingMenu::kZoom).m_bPressed, 0);
  QTest::mousePress(&dp, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(&dp, QPoint(-3000, 10));
  QTest::mouseRelease(&dp, Qt::LeftButton, {}, QPoint(-3000, 10));
  EXPECT_EQ(detail.PaneRect().right, 7);
  panel->OnCommand(CProcessingMenu::kPan);
  EXPECT_EQ(Display().DetailTool(), 1);
  detail.Redraw(true);
  EXPECT_EQ(detail.PaneRect(), base);

  // A click on a thumbnail shows its picture large; it becomes camera 2's
  // still and the image panel's values go back to 128. A second click
  // unmarks it and leaves the picture.
  int other = -1;
  for (int i = 0; i < 27 && other < 0; ++i)
    if (thumbs.Pane(i).SelectionState() != CVideoPane::kCurrent && thumbs.Pane(i).PictureTime() != detail.PictureTime())
      other = i;
  ASSERT_GE(other, 0);
  CVideoPane& clicked = thumbs.Pane(other);
  panel->OnCommand(CProcessingMenu::kContrastUp);
  ASSERT_EQ(panel->Contrast(), 136);
  QTest::mouseClick(&clicked, Qt::LeftButton);
  EXPECT_EQ(clicked.SelectionState(), CVideoPane::kCurrent);
  EXPECT_EQ(detail.PictureTime(), clicked.PictureTime());
  EXPECT_EQ(detail.PictureMilliseconds(), clicked.PictureMilliseconds());
  {
    int tw = 0, th = 0, dw = 0, dh = 0;
    const BYTE* tb = clicked.Picture(&tw, &th);
    const BYTE* db = detail.Pane().Picture(&dw, &dh);
    ASSERT_EQ(dw, tw);
    ASSERT_EQ(dh, th);
    EXPECT_TRUE(std::equal(tb, tb + static_cast<size_t>(tw) * th * 3, db));
  }
  EXPECT_EQ(Display().Model().StoredPicture(2).seconds, clicked.PictureTime());
  EXPECT_EQ(panel->Contrast(), 128);
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/detail_search_clicked.png")));
  QTest::mouseClick(&clicked, Qt::LeftButton);
  EXPECT_EQ(clicked.SelectionState(), CVideoPane::kNotSelected);
  EXPECT_EQ(detail.PictureTime(), clicked.PictureTime());
  EXPECT_EQ(Display().ThumbnailMask(), 0u);

  // Three thumbnails marked; the panel saves them as BMP and as JPEG files.
  for (int i : {3, 10, 20}) Display().Model().SelectPane(i, DisplayModel::kThumbnail);
  EXPECT_EQ(Display().ThumbnailMask(), (1u << 3) | (1u << 10) | (1u << 20));
  EXPECT_EQ(thumbs.Pane(20).SelectionState(), CVideoPane::kCurrent);
  EXPECT_EQ(thumbs.Pane(3).SelectionState(), CVideoPane::kSelected);
  const std::string folder = testutil::OutputDir() + "/detail_search_saved";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Cancelling the file dialog saves nothing and says nothing.
  panel->OnCommand(CProcessingMenu::kSave);
  EXPECT_TRUE(panel->SavedFiles().empty());
  EXPECT_TRUE(boxes.empty());
  chosen = folder + "/snap.bmp";
  panel->OnCommand(CProcessingMenu::kSave);
  ASSERT_EQ(panel->SavedFiles().size(), 3u);
  EXPECT_EQ(panel->SavedFiles()[0], folder + "/snap_00.bmp");
  EXPECT_EQ(panel->SavedFiles()[2], folder + "/snap_02.bmp");
  for (const std::string& f : panel->SavedFiles()) EXPECT_TRUE(BmpMarked(f)) << f;
  // Said once the files are written.
  EXPECT_EQ(boxesAtDialog, 0u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "3 pictures saved.");
  // Again: the next numbers, nothing written over.
  panel->OnCommand(CProcessingMenu::kSave);
  ASSERT_EQ(panel->SavedFiles().size(), 3u);
  EXPECT_EQ(panel->SavedFiles()[0], folder + "/snap_03.bmp");
  chosen = folder + "/shot.jpg";
  panel->OnCommand(CProcessingMenu::kSave);
  ASSERT_EQ(panel->SavedFiles().size(), 3u);
  for (const std::string& f : panel->SavedFiles()) EXPECT_TRUE(JpegMarked(f)) << f;
  // An upper-case extension is refused before anything is written.
  boxes.clear();
  chosen = folder + "/SNAP.BMP";
  panel->OnCommand(CProcessingMenu::kSave);
  EXPECT_TRUE(panel->SavedFiles().empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Choose a BMP or JPEG file name.");
  EXPECT_FALSE(std::filesystem::exists(folder + "/SNAP.BMP"));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
  EXPECT_EQ(files, 9);

  // All 27 marked: printed to PDF two, eight and thirty-two to a page.
  for (int i = 0; i < 27; ++i)
    if (!((Display().ThumbnailMask() >> i) & 1)) Display().Model().SelectPane(i, DisplayModel::kThumbnail);
  ASSERT_EQ(Display().ThumbnailMask(), (1u << 27) - 1);
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/detail_search_thumbnails.png")));

  const std::string out = testutil::OutputDir() + "/detail_search_print";
  CDlgPreview::SetPrinterSource([&] { return PdfPrinter(out + "_1x2.pdf", QPageLayout::Portrait); });
  boxes.clear();
  panel->OnCommand(CProcessingMenu::kPrint);
  ASSERT_EQ(boxes, std::vector<std::string>{"The pages were sent to the printer."});
  PdfInfo pdf = ReadPdf(out + "_1x2.pdf");
  EXPECT_EQ(pdf.pages, 14);
  EXPECT_NEAR(pdf.width, 595.3, 1);
  EXPECT_NEAR(pdf.height, 841.9, 1);

  CDlgPreview::SetPrinterSource([&] { return PdfPrinter(out + "_2x4.pdf", QPageLayout::Landscape); });
  {
    CDlgPreview dlg(Display(), frame.get());
    EXPECT_EQ(dlg.PaperWidthTenths(), 2970);  // the landscape default printer
    EXPECT_EQ(dlg.PaperHeightTenths(), 2100);
    EXPECT_EQ(dlg.PageCount(), 14);
    dlg.show();
    QApplication::processEvents();
    ASSERT_TRUE(dlg.grab().save(QString::fromStdString(testutil::OutputDir() + "/detail_search_preview_1x2.png")));
    dlg.OnCommand(CDlgPreview::kZoomIn);
    EXPECT_EQ(dlg.Zoom(), 12);
    EXPECT_EQ(dlg.Button(CDlgPreview::kZoomOut).m_bEnabled, 1);
    for (int i = 0; i < 5; ++i) dlg.OnCommand(CDlgPreview::kZoomIn);
    EXPECT_EQ(dlg.Zoom(), 20);
    EXPECT_EQ(dlg.Button(CDlgPreview::kZoomIn).m_bEnabled, 0);
    EXPECT_GT(dlg.PageWindow().Paper().height(), dlg.PageWindow().height());
    for (int i = 0; i < 5; ++i) dlg.OnCommand(CDlgPreview::kZoomOut);
    EXPECT_EQ(dlg.Zoom(), 10);
    EXPECT_EQ(dlg.Button(CDlgPreview::kZoomOut).m_bEnabled, 0);
    dlg.OnCommand(CDlgPreview::kNext);
    EXPECT_EQ(dlg.Page(), 2);
    EXPECT_EQ(dlg.Button(CDlgPreview::kPrevious).m_bEnabled, 1);
    dlg.OnCommand(CDlgPreview::k2x4);
    EXPECT_EQ(dlg.PageCount(), 4);
    EXPECT_EQ(dlg.Page(), 1);
    EXPECT_EQ(dlg.Button(CDlgPreview::kPrevious).m_bEnabled, 0);
    dlg.show();
    QApplication::processEvents();
    ASSERT_TRUE(dlg.grab().save(QString::fromStdString(testutil::OutputDir() + "/detail_search_preview_2x4.png")));
    ASSERT_TRUE(dlg.Print(1, nullptr));
    pdf = ReadPdf(out + "_2x4.pdf");
    EXPECT_EQ(pdf.pages, 4);
    EXPECT_NEAR(pdf.width, 841.9, 1);
    EXPECT_NEAR(pdf.height, 595.3, 1);

    // A 1 x 2 page at 150 dots per inch, its texts at their printed size.
    dlg.OnCommand(CDlgPreview::k1x2);
    QImage sheet(1754, 1240, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
      QPainter p(&sheet);
      dlg.DrawPage(p, sheet.width(), sheet.height(), 1);
    }
    sheet.save(QString::fromStdString(testutil::OutputDir() + "/detail_search_page_1x2.png"));

    dlg.OnCommand(CDlgPreview::k4x8);
    EXPECT_EQ(dlg.PageCount(), 1);
    auto printer = PdfPrinter(out + "_4x8.pdf", QPageLayout::Portrait);
    ASSERT_TRUE(dlg.Print(1, printer.get()));
    EXPECT_EQ(ReadPdf(out + "_4x8.pdf").pages, 1);

    // A rendered 4 x 8 page: pictures inside the expected cells, paper between them.
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter p(&page);
      dlg.DrawPage(p, page.width(), page.height(), 1);
    }
    page.save(QString::fromStdString(testutil::OutputDir() + "/detail_search_page_4x8.png"));
    const preview::Mapping m = preview::PageMapping(1000, 1000);
    const auto toPx = [&](int x, int y) {
      return QPoint(m.originX + x * m.extentX / 2970, m.originY + y * m.extentY / 2100);
    };
    for (int slot : {0, 5, 26}) {
      const preview::Rect cell = preview::Cell(2970, 2100, preview::kGrid4x8, slot);
      const QPoint centre = toPx((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 + 60);
      EXPECT_NE(page.pixel(centre), qRgb(255, 255, 255)) << slot;
      const QPoint gap = toPx(cell.right + 15, (cell.top + cell.bottom) / 2);
      EXPECT_EQ(page.pixel(gap), qRgb(255, 255, 255)) << slot;
    }
    const preview::Rect empty = preview::Cell(2970, 2100, preview::kGrid4x8, 30);
    EXPECT_EQ(page.pixel(toPx((empty.left + empty.right) / 2, (empty.top + empty.bottom) / 2)), qRgb(255, 255, 255));
  }
  // No printer at all: the message, no crash.
  CDlgPreview::SetPrinterSource([] { return std::unique_ptr<QPrinter>(); });
  boxes.clear();
  panel->OnCommand(CProcessingMenu::kPrint);
  EXPECT_EQ(boxes, std::vector<std::string>{"No printer is available."});

  // Thumbnails off: the detail view takes the whole window; the filter
  // shows the picture at 720 x 576.
  panel->OnCommand(CProcessingMenu::kThumbnail);
  EXPECT_FALSE(thumbs.isVisible());
  EXPECT_EQ(detail.geometry(), QRect(0, 0, Display().width(), Display().height()));
  panel->OnCommand(CProcessingMenu::kFilter);
  detail.Pane().Picture(&w, &h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 576);
  panel->OnCommand(CProcessingMenu::kThumbnail);
  EXPECT_TRUE(thumbs.isVisible());

  // Leaving: 2X2 with cameras 0 to 3, the clock at camera 2's last picture.
  const std::time_t last = static_cast<std::time_t>(Display().Model().StoredPicture(2).seconds);
  std::tm tm{};
  localtime_r(&last, &tm);
  frame->RightPanel().OnExit();
  EXPECT_EQ(Display().DisplayMode(), kDisplaySearch);
  EXPECT_EQ(Display().Layout(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Display().PaneCamera(i), i);
  EXPECT_FALSE(detail.isVisible());
  EXPECT_TRUE(Display().LayoutPane(0).isVisible());
  EXPECT_EQ(TheSearchClock().day, tm.tm_mday);
  EXPECT_EQ(ClockMinutes(), tm.tm_hour * 60 + tm.tm_min);
}

}  // namespace
