// The MPEG-4 streams' window side in the main window on a recording session:
// the buffering dialog of a live stream and of a search, its CANCEL, and a
// refused stream falling back to still pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <thread>

#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"
#include "ui/frame/FrameTestUtil.h"
#include "video/mp4/Mp4Streams.h"
#include "ui/video/DlgMp4Buffering.h"
#include "ui/video/Mp4Control.h"

namespace {

// Runs the MPEG-4 control inside a main window whose session keeps each sent request for
// inspection, with server replies built in the test and dispatched by hand. A test starts a
// stream, feeds replies through Receive, then compares the dialog, the frame's enabled state and
// the sent records. Still-picture requests wait in the app's queue, so Pump has to run before they
// are counted.
class Mp4Windows : public testing::Test {
 protected:
  void SetUp() override {
    FrameParts parts;
    // Must come before the environment is built, because the parts are moved into it.
    PlugMp4(parts, nullptr);
    env = std::make_unique<frametest::FrameEnv>(0, std::move(parts));
    ASSERT_TRUE(env->created);
    env->Connect(4, kModelKW);
    // Connecting may leave requests behind. They are flushed and forgotten here so that the counts
    // in the tests cover only what the tests cause.
    Pump();
    env->app->Pacer().ClearPendingLive();
    env->session->Clear();
  }
  void TearDown() override { env.reset(); }

  CDvrClientApp& app() { return *env->app; }
  // The reference cast throws std::bad_cast if the frame holds some other control.
  CMp4Control& Control() { return dynamic_cast<CMp4Control&>(env->frame->Mp4()); }
  CMp4Streams& Mp4() { return Control().Streams(); }
  CDlgMp4Buffering& Dialog() { return *Control().Dialog(); }
  void Receive(const std::vector<uint8_t>& rec) {
    // Dispatches on a second thread, joined at once so that the captured record outlives its use.
    // Events posted to this thread by the dispatch are then run.
    std::thread([&] { app().DispatchPacket(rec.data(), rec.size()); }).join();
    QApplication::processEvents();
  }
  void Pump() {
    while (app().QueuedCount()) app().SendQueuedRequest();
  }
  // Live requests sent for a camera.
  int LiveRequests(int camera) {
    int n = 0;
    // Byte 2 holds the camera number; the size check keeps shorter records from being read past
    // their end.
    for (const auto& r : env->session->Sent(CMD_LIVE_REQUEST))
      if (r.size() >= 3 && r[2] == camera) ++n;
    return n;
  }
  void Shot(const std::string& name) {
    QImage img = env->frame->grab().toImage();
    if (Dialog().isVisible()) {
      QPainter p(&img);
      // Subtracting the frame's position gives the place within its image: a dialog at (300, 200)
      // over a frame at (100, 50) is drawn at (200, 150).
      p.drawImage(Dialog().pos() - env->frame->pos(), Dialog().grab().toImage());
    }
    img.save(QString::fromStdString(testutil::OutputDir() + "/" + name));
  }

  std::unique_ptr<frametest::FrameEnv> env;
};

class LiveCancel : public Mp4Windows, public testing::WithParamInterface<bool> {};

TEST_P(LiveCancel, EndsTheStreamAndAsksForStillPicturesOnlyOfAPermittedCamera) {
  const bool permitted = GetParam();
  // The mask becomes 0xFFFB: only the bit of camera 2 is cleared.
  if (!permitted)
    testutil::ChangeServerInfo(app().Server(),
                               [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0xFFFF & ~(1u << 2)); });
  Mp4().Live().StartLiveStreaming(2);
  QApplication::processEvents();
  ASSERT_TRUE(Dialog().isVisible());
  EXPECT_EQ(Dialog().Caption(), "MPEG-4 Live Buffering ...");
  EXPECT_EQ(Dialog().Mode(), CDlgMp4Buffering::kModeLive);
  EXPECT_FALSE(env->frame->isEnabled());
  EXPECT_TRUE(Dialog().isEnabled());
  ASSERT_EQ(env->session->Sent(CMD_MP4_LIVE_REQUEST).size(), 1u);
  // A second argument of 1 accepts the stream, 0 refuses it. The select record that follows
  // carries a camera mask in byte 2, here 4.
  Receive(svr::Mp4LiveReply(2, 1));
  EXPECT_EQ(Mp4().Live().Channel(), 2);
  const auto selects = env->session->Sent(CMD_MP4_LIVE_SELECT);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0][2], 1u << 2);
  if (permitted) Shot("mp4_live_buffering_dialog.png");

  Dialog().OnCancel();
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_TRUE(env->frame->isEnabled());
  EXPECT_EQ(Mp4().Live().Channel(), -1);
  // Cancelling sends a second select with an empty mask, which ends the stream on the server.
  const auto after = env->session->Sent(CMD_MP4_LIVE_SELECT);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1][2], 0);
  Pump();
  EXPECT_EQ(LiveRequests(2), permitted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveCancel, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "permitted" : "forbidden"; });

TEST_F(Mp4Windows, RefusedStreamFallsBackToStillPictures) {
  Mp4().Live().StartLiveStreaming(1);
  QApplication::processEvents();
  ASSERT_TRUE(Dialog().isVisible());
  Receive(svr::Mp4LiveReply(1, 0));
  QApplication::processEvents();
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_TRUE(env->frame->isEnabled());
  EXPECT_EQ(Mp4().Live().Channel(), -1);
  // The stream was never accepted, so there is no selection to make or withdraw.
  EXPECT_TRUE(env->session->Sent(CMD_MP4_LIVE_SELECT).empty());
  Pump();
  EXPECT_EQ(LiveRequests(1), 1);
}

TEST_F(Mp4Windows, SearchCancelStopsEveryPlayer) {
  // Mask 0b0101 picks channels 0 and 2, hence two start requests.
  env->frame->Mp4().StartSearch(0b0101, 0, 2026, 3, 14, 13, 5);
  QApplication::processEvents();
  ASSERT_TRUE(Dialog().isVisible());
  EXPECT_EQ(Dialog().Caption(), "MPEG-4 Search Buffering ...");
  EXPECT_EQ(Dialog().Mode(), CDlgMp4Buffering::kModeSearch);
  EXPECT_EQ(env->session->Sent(CMD_MP4_SEARCH_START).size(), 2u);
  Shot("mp4_search_buffering_dialog.png");
  // Channel 0 reports: one step of two.
  Receive(svr::Mp4Buffering(0));
  EXPECT_EQ(Dialog().Progress().GetPos(), 1);
  Dialog().OnCancel();
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_TRUE(env->frame->isEnabled());
  for (int c = 0; c < 16; ++c) EXPECT_FALSE(Mp4().Search().Player(c).Running()) << c;
  EXPECT_TRUE(Mp4().Search().BufferingFinished());
  // A late report changes nothing.
  Receive(svr::Mp4Buffering(2));
  // Channel 2 belonged to the search, so a report still counted would have moved the bar to 2.
  EXPECT_EQ(Dialog().Progress().GetPos(), 1);
}

TEST_F(Mp4Windows, EnterAndEscapeLeaveTheDialogUp) {
  env->frame->Mp4().StartSearch(0b1, 0, 2026, 3, 14, 13, 5);
  QApplication::processEvents();
  ASSERT_TRUE(Dialog().isVisible());
  // A plain QDialog closes on Escape and presses its default button on Return; here neither key
  // may end the buffering.
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&Dialog(), &press);
  }
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_TRUE(Mp4().Search().Player(0).Running());
}

}  // namespace
