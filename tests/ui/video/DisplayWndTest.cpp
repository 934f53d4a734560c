// The display window with real panes: pictures from receive threads, the
// hand-over to the GUI thread, drawing, zoom, full screen, the logo.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Fakes.h"
#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "support/TestUtil.h"
#include "video/image/SnapshotWriter.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/DlgPreview.h"
#include "ui/video/PreviewLayout.h"

namespace {

// Every Qt warning fails the test: the panes report calls off the GUI thread
// as warnings, and Qt itself warns about timers, painters and parents used
// from the wrong thread.
class QtWarningGuard {
 public:
  QtWarningGuard() {
    Messages().clear();
    previous_ = qInstallMessageHandler(&QtWarningGuard::Handler);
  }
  ~QtWarningGuard() { qInstallMessageHandler(previous_); }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(Mutex());
    auto v = Messages();
    Messages().clear();
    return v;
  }

 private:
  static void Handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::lock_guard<std::mutex> lock(Mutex());
    Messages().push_back(msg.toStdString());
  }
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> m;
    return m;
  }
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  QtMessageHandler previous_;
};

// A picture whose left half has one colour and right half another (BGR, bottom-up).
std::vector<BYTE> TwoColourPicture(int w, int h, QRgb left, QRgb right) {
  std::vector<BYTE> p(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb c = x < w / 2 ? left : right;
      BYTE* px = &p[(static_cast<size_t>(y) * w + x) * 3];
      px[0] = qBlue(c), px[1] = qGreen(c), px[2] = qRed(c);
    }
  }
  return p;
}

VideoPicture Pic(const std::vector<BYTE>& bits, int w, int h) { return VideoPicture{bits.data(), w, h}; }

// What the window holds where the widget lies (its backing store), 32-bit.
QImage ShownInWindow(const QWidget& w) {
  QWidget* top = w.window();
  const QPoint at = w.mapTo(top, QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(top->winId(), at.x(), at.y(), w.width(), w.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

class DisplayWndTest : public testing::Test {
 protected:
  void SetUp() override {
    wnd = std::make_unique<CDisplayWnd>();
    ASSERT_TRUE(wnd->Create(nullptr, &frame, &ctx));
    wnd->setGeometry(wnd->ViewRect());
    wnd->LayoutPanes(wnd->Layout());
    wnd->ConnectOutput(&gate);
    wnd->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    wnd.reset();
    const auto warnings = guard.Take();
    for (const auto& w : warnings) ADD_FAILURE() << "Qt warning: " << w;
  }

  // Runs fn on a thread of its own (as the session's receive thread would).
  static void OnWorker(const std::function<void()>& fn) {
    std::thread t(fn);
    t.join();
  }
  bool Drained() const { return wnd->Counters().drawn + wnd->Counters().droppedHidden >= wnd->Counters().handedOver; }

  QtWarningGuard guard;
  FakeFrame frame;
  FakeContext ctx;
  VideoOutputGate gate;
  std::unique_ptr<CDisplayWnd> wnd;
};

TEST_F(DisplayWndTest, PicturesFromAReceiveThreadAreDrawnOnTheGuiThread) {
  const int W = 352, H = 240;
  std::vector<std::vector<BYTE>> pics;
  for (int c = 0; c < 16; ++c) pics.push_back(TwoColourPicture(W, H, qRgb(16 * c, 40, 200), qRgb(255, 16 * c, 0)));
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    // Every camera as fast as the thread can: many pictures meet a busy camera.
    for (int round = 0; round < 40 && !stop; ++round)
      for (int c = 0; c < 16; ++c) gate.StretchPane(c, Pic(pics[c], W, H));
  });
  testutil::WaitFor([&] { return false; }, 300);
  feeder.join();
  ASSERT_TRUE(testutil::WaitFor([&] { return Drained(); }));
  const auto& n = wnd->Counters();
  EXPECT_GT(n.drawn.load(), 15u);
  EXPECT_EQ(n.drawn + n.droppedHidden, n.handedOver);
  EXPECT_EQ(n.droppedBad.load(), 0u);

  // Each pane shows its camera's picture: left half, right half, frame.
  for (int c = 0; c < 16; ++c) {
    CVideoPane& pane = wnd->LayoutPane(c);
    ASSERT_TRUE(pane.HasPicture()) << c;
    const QImage img = pane.grab().toImage();
    ASSERT_EQ(img.size(), QSize(212, 159));
    EXPECT_EQ(img.pixel(60, 100), qRgb(16 * c, 40, 200)) << c;
    EXPECT_EQ(img.pixel(160, 100), qRgb(255, 16 * c, 0)) << c;
    EXPECT_EQ(img.pixel(0, 80), qRgb(255, 255, 255)) << c;  // white frame
    EXPECT_EQ(pane.Title(), "Cam " + std::to_string(c + 1));
  }
}

TEST_F(DisplayWndTest, ALivePictureArrivingWhileTheCameraIsBusyIsDropped) {
  const auto a = TwoColourPicture(320, 240, qRgb(200, 0, 0), qRgb(200, 0, 0));
  const auto b = TwoColourPicture(320, 240, qRgb(0, 200, 0), qRgb(0, 200, 0));
  // The GUI thread runs no events meanwhile: the first picture waits.
  OnWorker([&] {
    gate.StretchPane(3, Pic(a, 320, 240));
    gate.StretchPane(3, Pic(b, 320, 240));
    gate.StretchPane(4, Pic(b, 320, 240));
  });
  EXPECT_EQ(wnd->Counters().handedOver.load(), 2u);
  EXPECT_EQ(wnd->Counters().droppedBusy.load(), 1u);
  EXPECT_FALSE(wnd->LayoutPane(3).HasPicture());  // nothing drawn off the GUI thread
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn == 2; }));
  EXPECT_EQ(wnd->grab().toImage().pixel(213 * 3 + 100, 80), qRgb(200, 0, 0));
  // Once drawn, the camera takes the next picture.
  OnWorker([&] { gate.StretchPane(3, Pic(b, 320, 240)); });
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn == 3; }));
  EXPECT_EQ(wnd->LayoutPane(3).grab().toImage().pixel(100, 80), qRgb(0, 200, 0));
  // The frame clears every busy flag when configuration or a session ends:
  // the next picture is taken, and the camera shows the latest.
  OnWorker([&] { gate.StretchPane(5, Pic(b, 320, 240)); });
  wnd->ClearLiveBusy();
  OnWorker([&] { gate.StretchPane(5, Pic(a, 320, 240)); });
  EXPECT_EQ(wnd->Counters().droppedBusy.load(), 1u);
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd->LayoutPane(5).HasPicture(); }));
  EXPECT_EQ(wnd->LayoutPane(5).grab().toImage().pixel(100, 80), qRgb(200, 0, 0));
}

TEST_F(DisplayWndTest, BadAndHiddenPicturesAreDroppedBeforeTheHandOver) {
  const auto big = std::vector<BYTE>(721 * 576 * 3, 1);
  const auto ok = std::vector<BYTE>(320 * 240 * 3, 2);
  wnd->SetLayout(-1, 2);
  OnWorker([&] {
    gate.StretchPane(16, Pic(ok, 320, 240));
    gate.StretchPane(200, Pic(ok, 320, 240));
    gate.StretchPane(-1, Pic(ok, 320, 240));
    gate.StretchPane(0, Pic(big, 721, 576));
    gate.StretchPane(0, VideoPicture{nullptr, 320, 240});
    gate.StretchPane(0, Pic(ok, 0, 240));
    gate.StretchPane(9, Pic(ok, 320, 240));  // not shown in 2X2
  });
  EXPECT_EQ(wnd->Counters().droppedBad.load(), 6u);
  EXPECT_EQ(wnd->Counters().droppedHidden.load(), 1u);
  EXPECT_EQ(wnd->Counters().handedOver.load(), 0u);
  // A camera that left the layout between the copy and the drawing is not drawn.
  OnWorker([&] { gate.StretchPane(3, Pic(ok, 320, 240)); });
  wnd->SetLayout(-1, 1);
  ASSERT_TRUE(testutil::WaitFor([&] { return Drained(); }));
  EXPECT_EQ(wnd->Counters().drawn.load(), 0u);
  EXPECT_NE(wnd->Model().StoredPicture(3).bits[0], 2);
}

// Pictures handed over and not drawn yet when the panes are emptied (as a
// session ends) are dropped: no pane shows one over its logo afterwards, and
// every camera takes its next picture.
TEST_F(DisplayWndTest, PicturesOnTheirWayWhenThePanesAreEmptiedAreDropped) {
  const auto red = TwoColourPicture(320, 240, qRgb(200, 0, 0), qRgb(200, 0, 0));
  const auto green = TwoColourPicture(320, 240, qRgb(0, 200, 0), qRgb(0, 200, 0));
  const struct {
    const char* name;
    void (CDisplayWnd::*empty)();
  } cases[] = {{"ResetPanes", &CDisplayWnd::ResetPanes}, {"ResetView", &CDisplayWnd::ResetView}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t handed = wnd->Counters().handedOver, drawn = wnd->Counters().drawn;
    // The GUI thread runs no events meanwhile: the pictures wait to be drawn.
    OnWorker([&] {
      for (int cam = 0; cam < 16; ++cam) gate.StretchPane(cam, Pic(red, 320, 240));
    });
    ASSERT_EQ(wnd->Counters().handedOver.load(), handed + 16);
    (wnd.get()->*c.empty)();
    ASSERT_TRUE(testutil::WaitFor([&] { return Drained(); }));
    QTest::qWait(20);
    EXPECT_EQ(wnd->Counters().drawn.load(), drawn);
    for (int i = 0; i < 16; ++i)
      EXPECT_NE(wnd->LayoutPane(i).grab().toImage().pixel(100, 80), qRgb(200, 0, 0)) << "pane " << i;
    // No camera stays busy: each takes its next picture, which is drawn once
    // the panes have their cameras again.
    wnd->ResetView();
    const uint64_t busy = wnd->Counters().droppedBusy;
    OnWorker([&] {
      for (int cam = 0; cam < 16; ++cam) gate.StretchPane(cam, Pic(green, 320, 240));
    });
    EXPECT_EQ(wnd->Counters().droppedBusy.load(), busy);
    ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn == drawn + 16; }));
    EXPECT_EQ(wnd->LayoutPane(7).grab().toImage().pixel(100, 80), qRgb(0, 200, 0));
  }
}

// A picture of random pixels (BGR, bottom-up).
std::vector<BYTE> NoisePicture(int w, int h, unsigned seed) {
  std::vector<BYTE> p(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<BYTE>((i * 2654435761u + seed) >> 13);
  return p;
}

// What a pane showed before live pictures were made at its size: the
// picture stretched over its place by Qt.
QImage StretchedByQt(const std::vector<BYTE>& bits, int w, int h, QSize pane) {
  QImage out(pane, QImage::Format_RGB32);
  out.fill(Qt::black);
  QPainter p(&out);
  p.drawImage(QRect(2, 2, pane.width() - 4, pane.height() - 4),
              Pic(bits, w, h).ToImage().convertToFormat(QImage::Format_RGB32));
  return out;
}

// The rows of two images between the overlay texts, inside the frame.
bool SameMiddle(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 24; y < a.height() - 24; ++y)
    for (int x = 2; x < a.width() - 2; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Live pictures reach the panes as images of the size a pane draws them at
// (or, enlarged, are stretched while drawn): the panes look as they did
// with the picture stretched by Qt, and the picture itself is still there.
TEST_F(DisplayWndTest, LivePicturesAtThePaneSizeLookAsStretchedAndKeepThePicture) {
  const struct {
    int layout, w, h;
    bool view;  // made at the pane's size: smaller than the picture
  } cases[] = {{4, 352, 240, true}, {1, 352, 240, false}, {2, 704, 240, true}, {2, 352, 240, false}};
  for (const auto& c : cases) {
    wnd->SetLayout(c.layout == 1 ? 5 : -1, c.layout);
    CVideoPane& pane = wnd->LayoutPane(c.layout == 1 ? 0 : 5 % (c.layout * c.layout));
    const int camera = pane.Camera();
    ASSERT_GE(camera, 0);
    const auto first = NoisePicture(c.w, c.h, 1), second = NoisePicture(c.w, c.h, 2);
    for (const auto* bits : {&first, &second}) {
      const uint64_t drawn = wnd->Counters().drawn;
      OnWorker([&] { gate.StretchPane(camera, Pic(*bits, c.w, c.h)); });
      ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn > drawn; }));
    }
    const LiveViews views = wnd->LiveViewsOf(camera);
    EXPECT_EQ(views.size[0], c.view ? QSize(pane.width() - 4, pane.height() - 4) : QSize()) << "layout " << c.layout;
    pane.repaint();
    EXPECT_TRUE(SameMiddle(pane.grab().toImage(), StretchedByQt(second, c.w, c.h, pane.size())))
        << "layout " << c.layout;
    int w = 0, h = 0;
    const BYTE* bits = pane.Picture(&w, &h);
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), bits)) << "layout " << c.layout;
    const DisplayModel::Still& still = wnd->Model().StoredPicture(camera);
    EXPECT_EQ(still.width, c.w);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), still.bits)) << "layout " << c.layout;
  }
}

// A live picture drawn in the turn of the event loop that hands it over
// leaves the window as a whole repaint of the pane draws it, also when the
// time text grows or shrinks from one picture to the next: in a pane the
// picture fills, and in the MPEG-4 1X1 pane whose picture leaves margins
// where the texts stand.
TEST_F(DisplayWndTest, ALivePictureLeavesTheWindowAsAWholePaintOfThePaneDraws) {
  const struct { int serverType, layout, pane; } cases[] = {{1, 2, 1}, {kModelKW, 1, 0}};
  const SYSTEMTIME times[] = {
      {2026, 12, 0, 28, 19, 26, 53, 0}, {2026, 3, 0, 1, 1, 1, 1, 0}, {2026, 12, 0, 28, 19, 6, 3, 0}};
  unsigned seed = 10;
  for (const auto& c : cases) {
    ctx.serverType = c.serverType;
    wnd->SetLayout(c.layout == 1 ? 2 : -1, c.layout);
    CVideoPane& pane = wnd->LayoutPane(c.pane);
    const int camera = pane.Camera();
    ASSERT_GE(camera, 0);
    for (const SYSTEMTIME& t : times) {
      ctx.liveTime = t;
      const auto bits = NoisePicture(352, 240, ++seed);
      const uint64_t drawn = wnd->Counters().drawn;
      OnWorker([&] { gate.StretchPane(camera, Pic(bits, 352, 240)); });
      ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn > drawn; }));
      const QImage shown = ShownInWindow(pane);
      const QImage whole = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), whole.size());
      int differ = 0;
      for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) differ += shown.pixel(x, y) != whole.pixel(x, y);
      EXPECT_EQ(differ, 0) << "server type " << c.serverType << ", time " << t.wMonth << "/" << t.wDay << " "
                           << t.wHour;
    }
  }
}

// The pane writes its opaque areas (margins, frame, a stretched picture)
// straight into the window's pixels; what that leaves equals the pane drawn
// through the painter alone: in the window after a live picture and in a grab
// of the pane, for a picture made at the pane's size, one stretched as it is
// drawn, the MPEG-4 1X1 pane's margins, a selected pane's frame and a
// zoomed pane whose picture reaches past the pane.
TEST_F(DisplayWndTest, PixelsWrittenStraightIntoTheWindowEqualThePaintersOwn) {
  struct Case {
    const char* what;
    int serverType, layout, pane;
    bool select, zoom;
  };
  const Case cases[] = {{"2X2, made at the pane's size", 1, 2, 1, false, false},
                        {"1X1, stretched", 1, 1, 0, false, false},
                        {"MPEG-4 1X1 with margins", kModelKW, 1, 0, false, false},
                        {"4X4, selected", 1, 4, 5, true, false},
                        {"2X2, zoomed", 1, 2, 0, false, true}};
  unsigned seed = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.serverType = c.serverType;
    wnd->SetLayout(-1, c.layout);
    CVideoPane& pane = wnd->LayoutPane(c.pane);
    const int camera = pane.Camera();
    ASSERT_GE(camera, 0);
    const auto bits = NoisePicture(352, 240, ++seed);
    const uint64_t drawn = wnd->Counters().drawn;
    OnWorker([&] { gate.StretchPane(camera, Pic(bits, 352, 240)); });
    ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn > drawn; }));
    if (c.select) wnd->SelectPane(c.pane, DisplayModel::kLayoutPane);
    if (c.zoom) {
      QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(60, 40));
      QTest::mouseMove(&pane, QPoint(120, 60));
      QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(260, 60));
      ASSERT_GT(pane.ZoomState().factor, 1.0f);
    }
    pane.repaint();
    const QImage shown = ShownInWindow(pane);
    const QImage grabbed = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    CVideoPane::SetWindowPixels(false);
    const QImage painted = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    CVideoPane::SetWindowPixels(true);
    ASSERT_EQ(shown.size(), painted.size());
    ASSERT_EQ(grabbed.size(), painted.size());
    int differShown = 0, differGrabbed = 0;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x) {
        differShown += shown.pixel(x, y) != painted.pixel(x, y);
        differGrabbed += grabbed.pixel(x, y) != painted.pixel(x, y);
      }
    EXPECT_EQ(differShown, 0);
    EXPECT_EQ(differGrabbed, 0);
    if (c.zoom) QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(100, 100));
  }
}

// A widget over part of a pane keeps its pixels when the pane draws a live
// picture under it; the rest of the pane shows the picture.
TEST_F(DisplayWndTest, AWidgetOverAPaneKeepsItsPixels) {
  wnd->SetLayout(-1, 2);
  CVideoPane& pane = wnd->LayoutPane(0);
  QWidget cover(wnd.get());
  cover.setAutoFillBackground(true);
  QPalette palette = cover.palette();
  palette.setColor(QPalette::Window, QColor(200, 0, 200));
  cover.setPalette(palette);
  const QRect over(pane.x() + pane.width() / 2, pane.y(), pane.width() / 2, pane.height());
  cover.setGeometry(over);
  cover.show();
  cover.raise();
  const auto p = TwoColourPicture(352, 240, qRgb(0, 0, 255), qRgb(0, 0, 255));
  const uint64_t drawn = wnd->Counters().drawn;
  OnWorker([&] { gate.StretchPane(0, Pic(p, 352, 240)); });
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn > drawn; }));
  pane.repaint();
  const QImage shown = ShownInWindow(pane);
  EXPECT_EQ(shown.pixel(pane.width() / 4, pane.height() / 2), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(pane.width() * 3 / 4, pane.height() / 2), qRgb(200, 0, 200));
  EXPECT_EQ(shown.pixel(pane.width() - 1, pane.height() / 2), qRgb(200, 0, 200));
}

// A live picture the window would drop is not even decoded.
TEST_F(DisplayWndTest, APictureThatWouldBeDroppedIsNotMade) {
  struct CountingSource : ILivePictureSource {
    std::vector<BYTE> bits = NoisePicture(320, 240, 3);
    int made = 0;
    VideoPicture Picture() override {
      ++made;
      return VideoPicture{bits.data(), 320, 240};
    }
    bool Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) override {
      ++made;
      PictureSource s(VideoPicture{bits.data(), 320, 240});
      return s.Render(views, pool, out);
    }
  } source;
  wnd->SetLayout(-1, 2);
  OnWorker([&] {
    gate.ShowLive(1, source);   // taken
    gate.ShowLive(1, source);   // the first still waits: dropped
    gate.ShowLive(9, source);   // not in the 2X2 layout
    gate.ShowLive(16, source);  // no such camera
  });
  EXPECT_EQ(source.made, 1);
  EXPECT_EQ(wnd->Counters().handedOver.load(), 1u);
  EXPECT_EQ(wnd->Counters().droppedBusy.load(), 1u);
  EXPECT_EQ(wnd->Counters().droppedHidden.load(), 1u);
  EXPECT_EQ(wnd->Counters().droppedBad.load(), 1u);
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd->Counters().drawn == 1; }));
  EXPECT_TRUE(wnd->LayoutPane(1).HasPicture());
}

TEST_F(DisplayWndTest, SearchPicturesFromAThreadTheLatestWins) {
  wnd->SetDisplayMode(kDisplaySearch);
  const auto a = TwoColourPicture(320, 240, qRgb(10, 10, 250), qRgb(10, 10, 250));
  const auto b = TwoColourPicture(320, 240, qRgb(250, 250, 10), qRgb(250, 250, 10));
  OnWorker([&] {
    gate.DrawFrame(1, 4, 1090308439, 120, 0, Pic(a, 320, 240));
    gate.DrawFrame(1, 16, 1090308440, 130, 0, Pic(b, 320, 240));
    gate.DrawFrame(16, 16, 1090308440, 130, 0, Pic(b, 320, 240));
  });
  EXPECT_FALSE(wnd->LayoutPane(1).HasPicture());
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd->LayoutPane(1).HasPicture(); }));
  CVideoPane& pane = wnd->LayoutPane(1);
  EXPECT_EQ(pane.RecordStatus(), 16);
  EXPECT_EQ(pane.PictureTime(), 1090308440);
  EXPECT_EQ(pane.OverlayMode(), 1);
  EXPECT_EQ(pane.grab().toImage().pixel(100, 60), qRgb(250, 250, 10));
  EXPECT_EQ(wnd->Model().StoredPicture(1).status, 16);
}

TEST_F(DisplayWndTest, TheWindowMayGoWhilePicturesArrive) {
  const auto p = std::vector<BYTE>(352 * 240 * 3, 0x80);
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::thread feeder([&] {
    while (!stop) {
      gate.StretchPane(calls % 16, Pic(p, 352, 240));
      ++calls;
    }
  });
  ASSERT_TRUE(testutil::WaitFor([&] { return calls > 200; }));
  testutil::WaitFor([&] { return false; }, 50);
  wnd.reset();  // detaches from the gate first
  const int after = calls;
  ASSERT_TRUE(testutil::WaitFor([&] { return calls > after + 200; }));
  stop = true;
  feeder.join();
  QCoreApplication::processEvents();
}

TEST_F(DisplayWndTest, RubberBandZoomsAndAClickShowsTheWholePicture) {
  const auto p = TwoColourPicture(352, 240, qRgb(0, 0, 255), qRgb(255, 0, 0));
  wnd->SetLayout(-1, 2);
  OnWorker([&] { gate.StretchPane(0, Pic(p, 352, 240)); });
  ASSERT_TRUE(testutil::WaitFor([&] { return wnd->LayoutPane(0).HasPicture(); }));
  CVideoPane& pane = wnd->LayoutPane(0);
  ASSERT_EQ(pane.width(), 426);
  // A band over the right half of the picture, drawn left to right.
  QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(213, 40));
  QTest::mouseMove(&pane, QPoint(300, 60));
  QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(426 - 10, 60));
  EXPECT_FLOAT_EQ(pane.ZoomState().factor, 426.0f / 203.0f);
  // Zoomed, the pane shows only the red right half and its zoom percentage.
  const QImage zoomed = pane.grab().toImage();
  EXPECT_EQ(zoomed.pixel(20, 150), qRgb(255, 0, 0));
  bool percent = false;
  for (const auto& t : pane.CurrentOverlayTexts()) percent |= t.text == "209%";
  EXPECT_TRUE(percent);
  // The next click shows the whole picture again.
  QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_FLOAT_EQ(pane.ZoomState().factor, 1.0f);
  EXPECT_EQ(pane.grab().toImage().pixel(20, 150), qRgb(0, 0, 255));
  // Pictures that arrive during a drag are not drawn into the pane.
  QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(pane.RubberBandActive());
  const int drawn = static_cast<int>(wnd->Counters().drawn);
  const auto q = TwoColourPicture(352, 240, qRgb(0, 255, 0), qRgb(0, 255, 0));
  OnWorker([&] { gate.StretchPane(0, Pic(q, 352, 240)); });
  ASSERT_TRUE(testutil::WaitFor([&] { return static_cast<int>(wnd->Counters().drawn) > drawn; }));
  QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(12, 10));
  EXPECT_EQ(pane.grab().toImage().pixel(20, 150), qRgb(0, 0, 255));
}

TEST_F(DisplayWndTest, FullScreenFromThePaneMenu) {
  EXPECT_EQ(wnd->geometry(), QRect(16, 24, 853, 640));
  wnd->LayoutPane(5).OnCommand(pane::ID_PANE_FULLSCREEN);
  EXPECT_TRUE(wnd->IsFullScreen());
  EXPECT_EQ(wnd->geometry(), QRect(0, 0, 1024, 768));
  EXPECT_EQ(frame.panels, std::vector<bool>{false});
  EXPECT_EQ(wnd->LayoutPane(5).geometry(), QRect(256, 192, 255, 191));
  const auto items = wnd->LayoutPane(5).CurrentMenuItems();
  EXPECT_EQ(items[1].text, "Normal Mode");
  wnd->LayoutPane(5).OnCommand(pane::ID_PANE_FULLSCREEN);
  EXPECT_EQ(wnd->geometry(), QRect(16, 24, 853, 640));
  EXPECT_EQ(frame.panels, (std::vector<bool>{false, true}));
  EXPECT_EQ(wnd->LayoutPane(5).geometry(), QRect(213, 160, 212, 159));
  // The edition-3 view.
  frame.vendor = 3;
  wnd->SetFullScreen();
  EXPECT_EQ(wnd->geometry(), QRect(14, 31, 885, 663));
  wnd->LayoutPanes(wnd->Layout());
  EXPECT_EQ(wnd->LayoutPane(5).geometry(), QRect(221, 166, 220, 165));
}

TEST_F(DisplayWndTest, PaneMenuCommands) {
  // The layout command: 1X1 of the pane's camera through the channel panel.
  wnd->LayoutPane(6).OnCommand(pane::ID_PANE_LAYOUT);
  EXPECT_EQ(frame.selected, std::vector<int>{6});
  // Live streaming on an MPEG-4 server.
  ctx.serverType = 9;
  ctx.mp4Channel = 2;
  frame.shownMask = 0xFFFF;
  auto items = wnd->LayoutPane(6).CurrentMenuItems();
  EXPECT_TRUE(items[2].enabled);
  EXPECT_EQ(items[2].text, "Start Live Streaming");
  wnd->LayoutPane(6).OnCommand(pane::ID_PANE_LIVESTREAM);
  EXPECT_EQ(ctx.started, std::vector<int>{6});
  EXPECT_EQ(ctx.liveVideo, std::vector<int>{2});  // the camera that streamed before goes back to still pictures
  ctx.mp4Channel = 6;
  items = wnd->LayoutPane(6).CurrentMenuItems();
  EXPECT_EQ(items[2].text, "Stop Live Streaming");
  wnd->LayoutPane(6).OnCommand(pane::ID_PANE_LIVESTREAM);
  EXPECT_EQ(ctx.ended, 1);
  EXPECT_EQ(ctx.liveVideo, (std::vector<int>{2, 6}));
  // Not offered for a camera the user may not see.
  ctx.allowedMask = 0;
  EXPECT_FALSE(wnd->LayoutPane(6).CurrentMenuItems()[2].enabled);
}

// A thumbnail view with one 720 x 288 field picture of camera 3.
class OneThumbnail : public IDetailSearchViews {
 public:
  OneThumbnail(int w = 720, int h = 288)
      : width(w), height(h), pixels(TwoColourPicture(w, h, qRgb(30, 90, 160), qRgb(160, 90, 30))) {}
  void SetDetailCamera(int) override {}
  void ShowDetailFrame(int, BYTE, const std::string&, int64_t, int, int, int, const BYTE*) override {}
  void SetThumbnailCamera(int) override {}
  void AddThumbnail(int, BYTE, const std::string&, int64_t, int, int, int, const BYTE*) override {}
  void HideThumbnails() override {}
  void LeaveDetailSearch() override {}
  void SelectInDetail(int, int) override {}
  bool GetThumbnail(int index, Thumbnail* out) const override {
    if (index != 0) return false;
    *out = Thumbnail{pixels.data(), width, height, 1090308439, 50, 3};  // 2004-07-20 07:27:19.05 UTC
    return true;
  }
  void PlaceDetailPane(int, int, double) override {}
  void EndDetailDrag(int) override {}
  int width, height;
  std::vector<BYTE> pixels;
};

TEST_F(DisplayWndTest, SnapshotsOfAThumbnail) {
  const char* tz = std::getenv("TZ");
  const std::string savedTz = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  std::vector<std::string> boxes;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return plat::IDOK;
  });
  testutil::TempDir dir;
  OneThumbnail views;
  // Without thumbnails there is nothing to save, and nothing to say.
  EXPECT_EQ(wnd->SaveBmpSnapshot(0, 1, dir.path() + "/DvrName_CamName_Date_Time", 0), nullptr);
  wnd->SetDetailViews(&views);
  wnd->SetSelectedCamera(3);
  EXPECT_EQ(wnd->SaveBmpSnapshot(5, 1, dir.path() + "/DvrName_CamName_Date_Time", 0), nullptr);
  EXPECT_TRUE(boxes.empty());

  // BMP: the placeholder gives server, camera and time; the field picture is line-doubled.
  ASSERT_NE(wnd->SaveBmpSnapshot(0, 1, dir.path() + "/DvrName_CamName_Date_Time", 0), nullptr);
  const auto bmp = testutil::ReadBytes(dir.file("DVR_Cam 4_2004-07-20_07-27-19.05.bmp"));
  EXPECT_EQ(bmp.size(), 54u + 720u * 576u * 3u);
  // Print preview: prepared only, at its height; no file.
  ASSERT_NE(wnd->SaveBmpSnapshot(0, 0, "", 1), nullptr);
  EXPECT_EQ(wnd->SnapshotWriter().Height(), 288);
  // JPEG with the ".jpeg" placeholder names the camera by number.
  ASSERT_NE(wnd->SaveJpegSnapshot(0, 1, dir.path() + "/DvrName_CamName_Date_Time.jpeg"), nullptr);
  EXPECT_FALSE(testutil::ReadBytes(dir.file("CAM_3_Cam 4_2004-07-20_07-27-19.05.jpeg")).empty());
  EXPECT_TRUE(wnd->SnapshotWriter().LastMarkWritten());
  EXPECT_TRUE(boxes.empty());

  // A folder that does not exist: the message of the language file.
  EXPECT_EQ(wnd->SaveBmpSnapshot(0, 1, dir.path() + "/missing/shot.bmp", 0), nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"The file could not be created."});
  EXPECT_EQ(wnd->SaveJpegSnapshot(0, 1, dir.path() + "/missing/shot.jpg"), nullptr);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes.back(), "Cannot write JPG File");

  wnd->SetDetailViews(nullptr);
  plat::SetMessageBoxHandler(nullptr);
  if (tz)
    setenv("TZ", savedTz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// A thumbnail too small to carry the mark is saved without it, and the log says so.
TEST_F(DisplayWndTest, SnapshotTooSmallForTheMarkIsSavedUnmarked) {
  std::vector<std::string> boxes, lines;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return plat::IDOK;
  });
  std::mutex m;
  SetDebugLogSink([&](const LogEntry& e) {
    std::lock_guard<std::mutex> g(m);
    lines.push_back(e.message);
  });
  testutil::TempDir dir;
  OneThumbnail views(32, 24);
  wnd->SetDetailViews(&views);
  ASSERT_NE(wnd->SaveBmpSnapshot(0, 1, dir.file("small.bmp"), 0), nullptr);
  EXPECT_FALSE(testutil::ReadBytes(dir.file("small.bmp")).empty());
  EXPECT_FALSE(wnd->SnapshotWriter().LastMarkWritten());
  EXPECT_TRUE(boxes.empty());
  SetDebugLogSink({});
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("without a mark") != std::string::npos; }));
  wnd->SetDetailViews(nullptr);
  plat::SetMessageBoxHandler(nullptr);
}

TEST(VideoPaneLogo, TheGeneratedLogoAndBrokenFiles) {
  const std::string path = CVideoPane::LogoPath();
  const std::vector<BYTE> logo = CVideoPane::ReadLogo(path);
  ASSERT_EQ(logo.size(), 230400u) << path;
  testutil::TempDir dir;
  std::vector<uint8_t> file = testutil::ReadBytes(path);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  };
  const Case cases[] = {
      {"truncated pixels", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
      {"no header", [](std::vector<uint8_t>& f) { f.resize(20); }},
      {"not a bitmap", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
      {"another width", [](std::vector<uint8_t>& f) { f[18] = 0x41; }},
      {"8 bits", [](std::vector<uint8_t>& f) { f[28] = 8; }},
      {"pixel offset past the end", [](std::vector<uint8_t>& f) { f[12] = 0x7F; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> broken = file;
    c.change(broken);
    testutil::WriteBytes(dir.file("logo.bmp"), broken);
    EXPECT_TRUE(CVideoPane::ReadLogo(dir.file("logo.bmp")).empty()) << c.what;
  }
  EXPECT_TRUE(CVideoPane::ReadLogo(dir.file("missing.bmp")).empty());
}

TEST_F(DisplayWndTest, AResetPaneShowsTheLogoWithoutTexts) {
  CVideoPane& pane = wnd->LayoutPane(0);
  ASSERT_TRUE(pane.HasLogo());
  const auto p = std::vector<BYTE>(352 * 240 * 3, 0x30);
  OnWorker([&] { gate.StretchPane(0, Pic(p, 352, 240)); });
  ASSERT_TRUE(testutil::WaitFor([&] { return pane.HasPicture(); }));
  pane.Reset();
  EXPECT_EQ(pane.Camera(), -1);
  EXPECT_TRUE(pane.CurrentOverlayTexts().empty());
  int w = 0, h = 0;
  const BYTE* bits = pane.Picture(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  const auto logo = CVideoPane::ReadLogo(CVideoPane::LogoPath());
  EXPECT_TRUE(std::equal(logo.begin(), logo.end(), bits));
}

// The time stamp is drawn in the pane's own font (height 16, weight 700),
// the title in the window's default font: each text's ink is as wide as its
// font makes it.
TEST_F(DisplayWndTest, TimeStampInThePaneFontTitleInTheDefaultFont) {
  wnd->SetDisplayMode(kDisplaySearch);
  wnd->SetLayout(1, 1);  // camera 1 alone, in a pane wide enough for the stamp
  CVideoPane& pane = wnd->LayoutPane(0);
  ASSERT_EQ(pane.Camera(), 1);
  const auto dark = TwoColourPicture(320, 240, qRgb(20, 20, 60), qRgb(20, 20, 60));
  OnWorker([&] { gate.DrawFrame(1, 0, 1090308440, 450, 0, Pic(dark, 320, 240)); });
  ASSERT_TRUE(testutil::WaitFor([&] { return pane.PictureTime() == 1090308440; }));
  const auto texts = pane.CurrentOverlayTexts();
  const auto stamp = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.rgb == 0xFFFF00; });
  const auto title = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.rgb == 0xFAFAFA; });
  ASSERT_NE(stamp, texts.end());
  ASSERT_NE(title, texts.end());

  // Height 16 is the font's line height, as the other windows' texts take it.
  const QFont stampFont = pane.OverlayFont(pane::FontKind::kPane);
  EXPECT_LE(QFontMetrics(stampFont).height(), 16);
  EXPECT_GE(QFontMetrics(stampFont).height(), 14);
  EXPECT_EQ(stampFont.weight(), QFont::Bold);
  EXPECT_EQ(pane.OverlayFont(pane::FontKind::kTitle), pane.font());

  pane.repaint();
  const QImage shot = pane.grab().toImage();
  shot.save(QString::fromStdString(testutil::OutputDir() + "/pane_fonts.png"));
  // Columns holding a pixel close to the colour (smoothed edges included)
  // inside a band of rows, frame lines left out.
  auto inkWidth = [&shot](QRgb colour, int top, int bottom) {
    int first = -1, last = -1;
    for (int x = 3; x < shot.width() - 3; ++x)
      for (int y = std::max(3, top); y < std::min(shot.height() - 3, bottom); ++y) {
        const QRgb p = shot.pixel(x, y);
        if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                std::abs(qBlue(p) - qBlue(colour)) <
            120) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    return first < 0 ? 0 : last - first + 1;
  };
  const int H = shot.height();
  auto textWidth = [](const QFont& f, const std::string& t) {
    return QFontMetrics(f).tightBoundingRect(QString::fromStdString(t)).width();
  };
  EXPECT_NEAR(inkWidth(qRgb(255, 255, 0), H - 20, H), textWidth(stampFont, stamp->text), 3);
  EXPECT_NEAR(inkWidth(qRgb(250, 250, 250), 3, 30), textWidth(pane.font(), title->text), 3);
  EXPECT_GT(std::abs(textWidth(stampFont, title->text) - textWidth(pane.font(), title->text)), 3)
      << "the two fonts must differ for this test to tell them apart";
}

// The print preview's paper: a drag shifts a zoomed paper and stays for
// repaints and resizes; a zoom change starts from the plain place again.
TEST_F(DisplayWndTest, PreviewZoomClearsTheDrag) {
  CDlgPreview::SetPrinterSource([] {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setPageSize(QPageSize(QPageSize::A4));
    return p;
  });
  CDlgPreview dlg(*wnd, nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  CPreviewPage& page = dlg.PageWindow();
  auto plain = [&](int zoom) {
    int ox = 0, oy = 0;
    const preview::Rect r = preview::PaperPlace(page.width(), page.height(), 210, 297, zoom, &ox, &oy);
    return QRect(r.left, r.top, r.Width(), r.Height());
  };
  auto drag = [&] {
    QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(&page, QPoint(250, 150));
    QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(250, 150));
  };
  const struct {
    CDlgPreview::Command command;
    int zoom;
  } steps[] = {{CDlgPreview::kZoomIn, 14}, {CDlgPreview::kZoomOut, 12}};
  dlg.OnCommand(CDlgPreview::kZoomIn);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.zoom);
    drag();
    const QRect dragged = page.Paper().geometry();
    ASSERT_LT(dragged.top(), plain(page.Zoom()).top()) << "the drag moved the paper up";
    page.LayoutPaper();
    EXPECT_EQ(page.Paper().geometry(), dragged) << "a repaint keeps the drag";
    dlg.OnCommand(s.command);
    ASSERT_EQ(dlg.Zoom(), s.zoom);
    EXPECT_EQ(page.Paper().geometry(), plain(s.zoom));
  }
  dlg.hide();
  CDlgPreview::SetPrinterSource(nullptr);
}

}  // namespace

TEST(PrintPreviewText, AStampOnAPageShownSmallLooksAsWrittenAtThatSize) {
  // A page shown at a third of its size: the outlined stamp is the one
  // written with a third of the font in the window's own pixels, not eight
  // black copies drifting a fraction of a pixel apart around the white text.
  const QString stamp = "2026/03/14, 13:05:00.50";
  QImage small(400, 40, QImage::Format_RGB32);
  small.fill(QColor(200, 120, 120));
  QImage direct = small;
  QFont font("DejaVu Sans");
  font.setBold(true);
  {
    QPainter p(&small);
    p.setWindow(0, 0, 1200, 120);
    p.setViewport(0, 0, 400, 40);
    font.setPixelSize(30);
    p.setFont(font);
    CDlgPreview::DrawOutlinedText(p, QRect(0, 0, 1200, 120), Qt::AlignRight | Qt::AlignBottom, stamp, 1);
  }
  {
    QPainter p(&direct);
    font.setPixelSize(10);
    p.setFont(font);
    CDlgPreview::DrawOutlinedText(p, QRect(0, 0, 400, 40), Qt::AlignRight | Qt::AlignBottom, stamp, 1);
  }
  small.save(QString::fromStdString(testutil::OutputDir() + "/preview_stamp_small.png"));
  EXPECT_EQ(small, direct);
}
