// The two pan/tilt panels in the main window on a recording session: what
// each button puts on the wire and in which order and time, the stop of a
// held button however the hold ends, the server's reports shown safely, and
// cameras that cannot be steered. Screenshots of both panels.
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "support/ServerInfoSetup.h"
#include "ui/frame/FrameTestUtil.h"
#include "ui/ptz/DetailPanTiltMenu.h"
#include "ui/ptz/PanTiltMenu.h"
#include "ui/ptz/PtzPanels.h"

using frametest::FrameEnv;
using namespace ptz;

namespace {

using Rec = std::vector<uint8_t>;
Rec Ptz(int camera, int command, int parameter) {
  return {CMD_PTZ, 0, static_cast<uint8_t>(camera), static_cast<uint8_t>(command), static_cast<uint8_t>(parameter), 0};
}

class PtzPanelsTest : public ::testing::Test {
 protected:
  void Start(int vendor = 0) {
    FrameParts parts;
    PlugPtzPanels(parts);
    env = std::make_unique<FrameEnv>(vendor, parts);
    ASSERT_TRUE(env->created);
    env->Connect(4);
    // Camera 1 can do everything, camera 2 only move; 3 and 4 have no head.
    testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& info) {
      info.SetCameraPtzModelInfo(0, 0x3D);
      info.SetCameraPtzModelInfo(1, 0);
    });
    env->frame->RightPanel().MainMenu().OnPanTilt();
    ASSERT_EQ(env->app->ScreenMode(), kScreenPanTilt);
    env->session->Clear();
  }
  CPanTiltMenu& pt() { return *dynamic_cast<CPanTiltMenu*>(env->frame->RightPanel().PanTilt()); }
  CDetailPanTiltMenu& detail() { return *dynamic_cast<CDetailPanTiltMenu*>(env->frame->RightPanel().DetailPanTilt()); }
  std::vector<Rec> Sent() { return env->session->Sent(CMD_PTZ); }
  void Select(int camera) { env->frame->ChannelPanel().SelectChannel(camera); }
  void Report(const svr::Bytes& rec) {
    std::thread([&] { env->app->DispatchPacket(rec.data(), rec.size()); }).join();
    QApplication::processEvents();
  }
  void OpenDetail() {
    QTest::mouseClick(&pt().Button(kBtnPreset), Qt::LeftButton);
    ASSERT_EQ(env->app->ScreenMode(), kScreenDetailPanTilt);
    ASSERT_TRUE(detail().isVisible());
  }
  void Click(CSkinButton& b) { QTest::mouseClick(&b, Qt::LeftButton); }
  // Waits for the queued records to go out.
  void Drain() {
    testutil::WaitFor([] { return false; }, 150);
  }

  std::unique_ptr<FrameEnv> env;
};

TEST_F(PtzPanelsTest, MoveButtonsPressAndReleaseOnTheWire) {
  Start();
  const struct {
    PanTiltButton b;
    int code;
  } table[] = {{kBtnZoomIn, 9}, {kBtnZoomOut, 10}, {kBtnFocusIn, 11}, {kBtnFocusOut, 12},
               {kBtnTiltUp, 3}, {kBtnTiltDown, 4}, {kBtnPanLeft, 1},  {kBtnPanRight, 2}};
  for (const auto& t : table) {
    env->session->Clear();
    QTest::mousePress(&pt().Button(t.b), Qt::LeftButton);
    // Edition 0: twice the slider's step 6.
    EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, t.code, 12)})) << t.code;
    QTest::mouseRelease(&pt().Button(t.b), Qt::LeftButton);
    EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, t.code, 12), Ptz(1, 15, 0)})) << t.code;
  }
  // The slider sets the speed.
  ASSERT_NE(pt().Slider(), nullptr);
  pt().Slider()->SetPos(10);
  pt().Slider()->repaint();
  EXPECT_EQ(pt().SliderStep(), 10);
  env->session->Clear();
  QTest::mouseClick(&pt().Button(kBtnPanLeft), Qt::LeftButton);
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 1, 20), Ptz(1, 15, 0)}));
}

TEST_F(PtzPanelsTest, OtherEditionsMoveAtTheFixedSpeed) {
  Start(1);
  EXPECT_EQ(pt().Slider(), nullptr);
  QTest::mouseClick(&pt().Button(kBtnTiltDown), Qt::LeftButton);
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 4, 80), Ptz(1, 15, 0)}));
  EXPECT_TRUE(pt().HasLabels());
  EXPECT_EQ(pt().NumberLabel().GetText(), "1");
  EXPECT_EQ(pt().ModelLabel().GetText(), "PELCO-D");
}

// However the hold ends, the camera gets one stop.
TEST_F(PtzPanelsTest, AHeldButtonThatLosesTheMouseOrTheFocusStopsOnce) {
  Start();
  CSkinButton& b = pt().Button(kBtnPanRight);
  const struct {
    const char* what;
    std::function<void()> lose;
  } cases[] = {
      {"mouse leaves",
       [&] {
         QEvent leave(QEvent::Leave);
         QApplication::sendEvent(&b, &leave);
       }},
      {"mouse moved off",
       [&] {
         QMouseEvent move(QEvent::MouseMove, QPointF(-20, 5), b.mapToGlobal(QPointF(-20, 5)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&b, &move);
       }},
      {"button loses the focus",
       [&] {
         QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
         QApplication::sendEvent(&b, &out);
       }},
      {"window deactivated",
       [&] {
         QEvent off(QEvent::WindowDeactivate);
         QApplication::sendEvent(env->frame.get(), &off);
       }},
      {"panel hidden", [&] { pt().hide(); }},
  };
  for (const auto& c : cases) {
    pt().show();
    env->session->Clear();
    QTest::mousePress(&b, Qt::LeftButton);
    c.lose();
    EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 2, 12), Ptz(1, 15, 0)})) << c.what;
    QTest::mouseRelease(&b, Qt::LeftButton);
    EXPECT_EQ(Sent().size(), 2u) << c.what << ": the release sends nothing more";
  }
  // The button let go before losing the focus, or the mouse leaving it,
  // stops nothing.
  pt().show();
  env->session->Clear();
  QTest::mousePress(&b, Qt::LeftButton);
  CSkinButton& other = pt().Button(kBtnPanLeft);
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(&other, &out);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&other, &leave);
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 2, 12)}));
  QTest::mouseRelease(&b, Qt::LeftButton);
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 2, 12), Ptz(1, 15, 0)}));
}

TEST_F(PtzPanelsTest, TourEndsBeforeTheMoveWithTheGapWithoutBlocking) {
  Start(1);
  Report(svr::PtzInfo(5, 0, 3, kPtzBitTour));
  ASSERT_TRUE(pt().Control().TourFlag());
  QElapsedTimer clock;
  clock.start();
  QTest::mousePress(&pt().Button(kBtnTiltUp), Qt::LeftButton);
  // The press returns before the gap has passed: the move is still to come.
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 19, 0)}));
  // Let go within the gap: the stop still follows the move.
  QTest::mouseRelease(&pt().Button(kBtnTiltUp), Qt::LeftButton);
  ASSERT_TRUE(testutil::WaitFor([&] { return Sent().size() == 3; }, 2000));
  EXPECT_GE(clock.elapsed(), 45);
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 19, 0), Ptz(1, 3, 80), Ptz(1, 15, 0)}));
  EXPECT_FALSE(pt().Control().TourFlag());
}

TEST_F(PtzPanelsTest, TogglesPerCameraAndTheServerShowsItsOwn) {
  Start();
  Click(pt().Button(kBtnLight));
  Click(pt().Button(kBtnAutoRun));
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 22, 1), Ptz(1, 20, 1)}));
  EXPECT_EQ(pt().Button(kBtnLight).m_bPressed, 1);
  // A move with the auto-run on switches it off first.
  env->session->Clear();
  QTest::mousePress(&pt().Button(kBtnZoomIn), Qt::LeftButton);
  QTest::mouseRelease(&pt().Button(kBtnZoomIn), Qt::LeftButton);
  ASSERT_TRUE(testutil::WaitFor([&] { return Sent().size() == 3; }, 2000));
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 20, 0), Ptz(1, 9, 12), Ptz(1, 15, 0)}));
  EXPECT_EQ(pt().Button(kBtnAutoRun).m_bPressed, 0);
  // Camera 2 has nothing on; camera 1 keeps its light.
  Select(1);
  EXPECT_EQ(pt().Button(kBtnLight).m_bPressed, 0);
  Select(0);
  EXPECT_EQ(pt().Button(kBtnLight).m_bPressed, 1);
  // The server's report changes what is shown only.
  Report(svr::PtzInfo(0, 0, 0, kPtzBitWiper | kPtzBitExtra));
  EXPECT_EQ(pt().Button(kBtnLight).m_bPressed, 0);
  EXPECT_EQ(pt().Button(kBtnWiper).m_bPressed, 1);
  EXPECT_EQ(pt().Button(kBtnExtra).m_bPressed, 1);
  EXPECT_TRUE(pt().Control().State(1, Function::kLight));
}

TEST_F(PtzPanelsTest, ButtonsFollowTheCameraModelAndNothingGoesForCamerasWithoutAHead) {
  Start();
  for (int b = 0; b < kPanTiltButtons; ++b) EXPECT_TRUE(pt().Button(static_cast<PanTiltButton>(b)).isEnabled()) << b;
  Select(1);  // capability 0: the eight moves only
  for (int b = 0; b < kPanTiltButtons; ++b)
    EXPECT_EQ(pt().Button(static_cast<PanTiltButton>(b)).isEnabled(), MoveCode(static_cast<PanTiltButton>(b)) != 0)
        << b;
  Select(2);  // no head
  for (int b = 0; b < kPanTiltButtons; ++b) EXPECT_FALSE(pt().Button(static_cast<PanTiltButton>(b)).isEnabled()) << b;
  EXPECT_EQ(pt().NumberText(), "X");
  QTest::mouseClick(&pt().Button(kBtnPanLeft), Qt::LeftButton);
  pt().SendPTZCommand(3, PTZ_PAN_LEFT, 80, 0);
  pt().SendPTZCommand(0, PTZ_PAN_LEFT, 80, 0);
  pt().SendPTZCommand(17, PTZ_PAN_LEFT, 80, 0);
  // An empty model, or no session: the same.
  testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetCameraPtzModel(0, ""); });
  pt().SendPTZCommand(1, PTZ_PAN_LEFT, 80, 0);
  testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetCameraPtzModel(0, "PELCO-D"); });
  env->app->Link().SetUp(false);
  Select(0);
  for (int b = 0; b < kPanTiltButtons; ++b) EXPECT_FALSE(pt().Button(static_cast<PanTiltButton>(b)).isEnabled()) << b;
  pt().SendPTZCommand(1, PTZ_PAN_LEFT, 80, 0);
  Drain();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PtzPanelsTest, ExitRecordOnceWhenThePanTiltViewIsLeft) {
  Start();
  pt().ExitPtzControl(0);
  pt().ExitPtzControl(0);
  EXPECT_EQ(env->session->Sent(CMD_PTZ_EXIT).size(), 1u);
  Report(svr::PtzInfo(0, 0, 0, 0));
  env->frame->RightPanel().OnExit();
  EXPECT_EQ(env->app->ScreenMode(), kScreenLive);
  EXPECT_EQ(env->session->Sent(CMD_PTZ_EXIT).size(), 2u);
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 25, 0)}));
}

TEST_F(PtzPanelsTest, PresetsTourAndDwellInTheDetailedPanel) {
  Start();
  OpenDetail();
  Click(detail().PresetButton(4));
  EXPECT_TRUE(Sent().empty()) << "no mode";
  Click(detail().Button(kDetMove));
  EXPECT_EQ(detail().Button(kDetMove).m_bPressed, 1);
  Click(detail().PresetButton(4));
  Click(detail().Button(kDetSet));
  EXPECT_EQ(detail().Button(kDetMove).m_bPressed, 0);
  Click(detail().PresetButton(0));
  Click(detail().Button(kDetClear));
  Click(detail().PresetButton(11));
  Click(detail().Button(kDetClear));
  EXPECT_EQ(detail().Control().Mode(), kModeNone);
  Click(detail().Button(kDetTour));
  Click(detail().Button(kDetTour));
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 17, 5), Ptz(1, 16, 1), Ptz(1, 18, 12), Ptz(1, 19, 1), Ptz(1, 19, 0)}));

  // The server's tour: dwell and current preset; 255 and no tour release all.
  Report(svr::PtzInfo(7, 0, 4, kPtzBitTour));
  EXPECT_EQ(detail().DwellLabel().GetText(), "  7 Sec");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(detail().PresetButton(i).m_bPressed, i == 4 ? 1 : 0) << i;
  EXPECT_EQ(detail().Button(kDetTour).m_bPressed, 1);
  Report(svr::PtzInfo(9, 0, 200, kPtzBitTour));  // beyond the twelve: no preset shown
  for (int i = 0; i < 12; ++i) EXPECT_EQ(detail().PresetButton(i).m_bPressed, 0) << i;
  EXPECT_EQ(detail().Button(kDetTour).m_bPressed, 1);
  Report(svr::PtzInfo(9, 0, 2, 0));  // no tour information
  EXPECT_EQ(detail().DwellLabel().GetText(), "  0 Sec");
  EXPECT_EQ(detail().Button(kDetTour).m_bPressed, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(detail().PresetButton(i).m_bPressed, 0) << i;

  // TiltUp while the tour runs: the tour ends first, then the move at 80.
  Report(svr::PtzInfo(7, 0, 1, kPtzBitTour));
  env->session->Clear();
  QTest::mousePress(&detail().Button(kDetTiltUp), Qt::LeftButton);
  QTest::mouseRelease(&detail().Button(kDetTiltUp), Qt::LeftButton);
  ASSERT_TRUE(testutil::WaitFor([&] { return Sent().size() == 3; }, 2000));
  EXPECT_EQ(Sent(), std::vector<Rec>({Ptz(1, 19, 0), Ptz(1, 3, 80), Ptz(1, 15, 0)}));

  // Back to the pan/tilt panel with Exit.
  env->frame->RightPanel().OnExit();
  EXPECT_EQ(env->app->ScreenMode(), kScreenPanTilt);
  EXPECT_TRUE(pt().isVisible());
}

TEST_F(PtzPanelsTest, DetailedPanelByModel) {
  Start();
  testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetCameraPtzModel(0, "VC-C50i"); });
  pt().Refresh();
  EXPECT_EQ(pt().Button(kBtnExtra).m_bPressed, 1);
  EXPECT_FALSE(pt().Button(kBtnWiper).isEnabled());
  EXPECT_TRUE(Sent().empty());
  OpenDetail();
  EXPECT_FALSE(detail().Button(kDetClear).isEnabled());
  EXPECT_FALSE(detail().Button(kDetTour).isEnabled());
  EXPECT_TRUE(detail().Button(kDetSet).isEnabled());
  EXPECT_TRUE(detail().PresetButton(0).isEnabled());
  // A camera without a head: nothing usable; back to one with a head.
  Select(2);
  EXPECT_FALSE(detail().Button(kDetSet).isEnabled());
  EXPECT_FALSE(detail().PresetButton(0).isEnabled());
  EXPECT_EQ(detail().NumberLabel().GetText(), "X");
  testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetCameraPtzModel(0, "PELCO-D"); });
  Select(0);
  EXPECT_TRUE(detail().Button(kDetClear).isEnabled());
  EXPECT_TRUE(detail().Button(kDetTour).isEnabled());
  EXPECT_EQ(detail().NumberLabel().GetText(), "1");
  EXPECT_EQ(detail().ModelLabel().GetText(), "PELCO-D");
}

// Where a skin label shows its text: the box of the pixels the text changes.
QRect InkOf(CSkinLabel& label) {
  const std::string text = label.GetText();
  label.SetText("");
  const QImage blank = label.Render();
  label.SetText(text);
  const QImage shown = label.Render();
  QRect ink;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != blank.pixel(x, y)) ink |= QRect(x, y, 1, 1);
  return ink;
}

// A camera text in a skin label is readable: a label of text height, inside
// its panel, covered by no other control, its text drawn whole and tall
// enough to read.
void ExpectReadable(CSkinLabel& label, const QWidget& panel, const std::string& text, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(label.m_bCreated, 1);
  EXPECT_TRUE(label.isVisible());
  EXPECT_EQ(label.GetText(), text);
  const QRect r = label.geometry();
  EXPECT_TRUE(panel.rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  EXPECT_GE(r.height(), 16);
  EXPECT_GE(label.m_nFontHeight, 11);
  EXPECT_LE(label.m_nFontHeight, r.height());
  for (const QObject* o : panel.children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w || w == &label || !w->isVisible() || w->isWindow()) continue;
    EXPECT_FALSE(w->geometry().intersects(r)) << w->metaObject()->className() << " at " << w->x() << "," << w->y();
  }
  const QRect ink = InkOf(label);
  EXPECT_GE(ink.height(), 8);
  EXPECT_TRUE(QRect(1, 1, r.width() - 2, r.height() - 2).contains(ink)) << "text clipped";
}

bool HasColour(const QImage& img, const QRect& area, const QColor& c) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (img.pixelColor(x, y) == c) return true;
  return false;
}

// The steered camera's number and its head's model, on both panels, in every
// edition: in the skin's labels where the edition has them, else painted.
TEST_F(PtzPanelsTest, CameraNumberAndModelReadableInEveryEdition) {
  for (int vendor = 0; vendor <= 6; ++vendor) {
    SCOPED_TRACE("edition " + std::to_string(vendor));
    Start(vendor);
    const bool labels = vendor != kEditionStandard && vendor != kEditionProduct;
    EXPECT_EQ(pt().HasLabels(), labels);
    EXPECT_EQ(pt().Slider() != nullptr, vendor == kEditionStandard || vendor == kEditionLight);
    const std::string tag = "_e" + std::to_string(vendor);
    env->Shot("ptz_panel" + tag);
    const QImage panel = pt().grab().toImage();
    panel.save(QString::fromStdString(testutil::OutputDir() + "/ptz_panel_alone" + tag + ".png"));
    if (labels) {
      ExpectReadable(pt().NumberLabel(), pt(), "1", "number");
      ExpectReadable(pt().ModelLabel(), pt(), "PELCO-D", "model");
    } else {
      EXPECT_TRUE(HasColour(panel, QRect(40, 425, 50, 30), QColor(255, 255, 0))) << "number";
      EXPECT_TRUE(HasColour(panel, QRect(40, 512, 80, 20), QColor(100, 100, 100))) << "model";
    }
    OpenDetail();
    env->Shot("ptz_detail_panel" + tag);
    detail().grab().toImage().save(
        QString::fromStdString(testutil::OutputDir() + "/ptz_detail_panel_alone" + tag + ".png"));
    ExpectReadable(detail().NumberLabel(), detail(), "1", "detail number");
    ExpectReadable(detail().ModelLabel(), detail(), "PELCO-D", "detail model");
    env.reset();
  }
}

TEST_F(PtzPanelsTest, Screenshots) {
  Start();
  Click(pt().Button(kBtnLight));
  QImage shot = env->Shot("ptz_panel");
  // The camera number is painted in yellow below the slider.
  const QImage panel = pt().grab().toImage();
  bool yellow = false;
  for (int y = 425; y < 455 && !yellow; ++y)
    for (int x = 40; x < 90 && !yellow; ++x) yellow = panel.pixelColor(x, y) == QColor(255, 255, 0);
  EXPECT_TRUE(yellow);
  panel.save(QString::fromStdString(testutil::OutputDir() + "/ptz_panel_alone.png"));
  OpenDetail();
  Click(detail().Button(kDetMove));
  Report(svr::PtzInfo(12, 0, 6, kPtzBitTour));
  env->Shot("ptz_detail_panel");
  detail().grab().toImage().save(QString::fromStdString(testutil::OutputDir() + "/ptz_detail_panel_alone.png"));
}

}  // namespace
