// The video area of the main window: sixteen layout panes and one main-view
// pane arranged in nine layouts, full screen, the camera of each pane, and
// every decoded picture.
//
// Threads: StretchPane, ShowLive and DrawFrame (the decoder's picture
// output) are called on the session's receive threads, through a
// VideoOutputGate that the window detaches itself from before it goes
// (ConnectOutput). There they only check the display's state (atomics),
// have a live picture made into 32-bit images of the sizes its panes draw
// it at (or copy a search picture), put it into the camera's hand-over slot
// and post one call to the GUI thread, which stores and draws it; no widget
// is touched off the GUI thread, and no live picture's pixels are copied on
// the way. A live picture that arrives while the camera's previous one is
// still waiting to be drawn is dropped before it is decoded (the camera's
// live busy flag). Called on the GUI thread (the MPEG-4 players), they draw
// at once. Every other operation runs on the GUI thread.
#pragma once
#include <QRect>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/wnd/Wnd.h"
#include "protocol/DvrTypes.h"
#include "video/codec/VideoSinks.h"
#include "video/image/SnapshotWriter.h"
#include "ui/video/DisplayInterfaces.h"
#include "ui/video/DetailSearchViews.h"
#include "ui/video/DisplayModel.h"
#include "ui/video/VideoOutputGate.h"
#include "ui/video/VideoPane.h"

class CDisplayWnd : public plat::CWnd, public IDisplayWnd, public IVideoOutput, public IVideoPaneOwner {
 public:
  static constexpr int kCameras = 16;

  // Counts of the live picture path, for the diagnostics and the tests.
  struct LiveCounters {
    std::atomic<uint64_t> handedOver{0};     // copied and posted to the GUI thread
    std::atomic<uint64_t> droppedBusy{0};    // the camera's previous picture was not drawn yet
    std::atomic<uint64_t> droppedHidden{0};  // not live mode, or the camera is not shown
    std::atomic<uint64_t> droppedBad{0};     // camera >= 16, no picture, larger than the store
    std::atomic<uint64_t> drawn{0};          // stored and shown on the GUI thread
  };

  // context: what the window reads of the application; it must outlive the window.
  explicit CDisplayWnd(IDisplayContext* context = nullptr);
  ~CDisplayWnd() override;

  // Creates the window as a child of parent (the frame places it), its
  // panes, and shows the 4X4 layout in live mode. host and context must
  // outlive the window.
  bool Create(QWidget* parent, IDisplayHost* host, UINT id) override;
  bool Create(QWidget* parent, IDisplayHost* host, IDisplayContext* context, UINT id = kChildId);
  QWidget* Widget() override { return this; }
  void SetDetailViews(IDetailSearchViews* views);
  // The configuration pages that show a camera's live picture (null: none).
  void SetConfigPageOutput(IVideoOutput* pages) { m_pConfigPages = pages; }
  // Receives the decoder's pictures through gate until the window goes.
  void ConnectOutput(VideoOutputGate* gate);

  // ---- state, safe to read from any thread ----
  int DisplayMode() const override { return m_pModel ? m_pModel->DisplayMode() : kDisplayLive; }
  int Layout() const override { return m_pModel ? m_pModel->Layout() : 4; }
  int PaneCamera(int pane) const override { return m_pModel ? m_pModel->PaneCamera(pane) : -1; }
  int MainViewCamera() const override { return m_pModel ? m_pModel->MainViewCamera() : 0; }
  bool IsMainViewShown() const override { return m_pModel && m_pModel->IsMainViewShown(); }
  int SelectedCamera() const override { return m_pModel ? m_pModel->SelectedCamera() : 0; }
  int PanTiltCamera() const override { return m_pModel ? m_pModel->PanTiltCamera() : 0; }
  bool IsFullScreen() const override { return m_pModel && m_pModel->IsFullScreen(); }
  int PreviousLayout() const override { return m_pModel ? m_pModel->PreviousLayout() : 4; }

  // ---- GUI thread ----
  void SetDisplayMode(int mode) override { m_pModel->SetDisplayMode(mode); }
  void SetSelectedCamera(int camera) override { m_pModel->SetSelectedCamera(camera); }
  void SetMainViewCamera(int camera) override { m_pModel->SetMainViewCamera(camera); }
  void SetPanTiltCamera(int camera) override { m_pModel->SetPanTiltCamera(camera); }
  void SetFullScreenFlag(bool on) override { m_pModel->SetFullScreenFlag(on); }
  // Applies the full-screen flag: the window's place and the frame's panels.
  // The caller lays the panes out again.
  void SetFullScreen() override;
  void LayoutPanes(int layout) override { m_pModel->LayoutPanes(layout); }
  void SetLayout(int camera, int layout) override { m_pModel->SetLayout(camera, layout); }
  void AssignCamera(int camera, int pane) override { m_pModel->AssignCamera(camera, pane); }
  void SelectPane(int index, int kind) override { m_pModel->SelectPane(index, kind); }
  // Both also drop the pictures handed over by the receive threads and not
  // drawn yet: none of them is drawn over the emptied panes afterwards.
  void ResetPanes() override;
  void ResetView() override;
  void LeaveDetailSearch() override;
  // Display mode 4 and the single-camera layout with the camera; the detail
  // views take the camera.
  void ShowDetailSearch(int camera) override;
  void ClearPrintSelection() override { m_pModel->SetThumbnailMask(0); }
  // Detail search: the thumbnail view on or off, the still's brightness and
  // contrast (128 neutral), the 720 x 576 filter. Done by the window's own
  // detail views; false when they are replaced or the operation is refused.
  bool ShowThumbnails(bool on);
  bool AdjustPicture(uint8_t brightness, uint8_t contrast);
  bool FilterDetailPicture();
  // Bit i: thumbnail i marked for printing and saving.
  uint32_t ThumbnailMask() const { return m_pModel ? m_pModel->ThumbnailMask() : 0; }
  bool ThumbnailsOn() const { return m_pModel && m_pModel->ThumbnailsOn(); }
  // The window's own detail and thumbnail views (null before Create).
  CDetailSearchViews* DetailViews() { return m_pOwnDetail.get(); }
  // Clears every camera's live busy flag (configuration and session ends).
  void ClearLiveBusy() override;
  // The window's place in the main frame's client area for the current
  // full-screen flag and edition.
  QRect ViewRect() const;

  // Snapshots of thumbnail t of the detail search (see CSnapshotWriter):
  // the prepared picture's pixels, or null when the file could not be
  // written (a message was shown, when the failure has one).
  const BYTE* SaveBmpSnapshot(int thumbnail, int write, const std::string& target, int keepHeight);
  const BYTE* SaveJpegSnapshot(int thumbnail, int flip, const std::string& target);
  const snapshot::CSnapshotWriter& SnapshotWriter() const { return m_snapshot; }
  // Thumbnail t of the detail search's views; false without one.
  bool GetThumbnail(int thumbnail, IDetailSearchViews::Thumbnail* out) const {
    return m_pDetail && m_pDetail->GetThumbnail(thumbnail, out);
  }
  // The file the writer makes of target for thumbnail t (empty without one).
  std::string SnapshotFileFor(int thumbnail, const std::string& target, bool jpeg) const;

  // ---- picture output of the decoder (IVideoOutput) ----
  void StretchPane(int channel, const VideoPicture& picture) override;
  void ShowLive(int channel, ILivePictureSource& source) override;
  void DrawFrame(int channel, BYTE recordStatus, int64_t seconds, int milliseconds, int timeZoneMinutes,
                 const VideoPicture& picture) override;
  void DrawLiveImage(int pageIndex, const VideoPicture& picture) override;

  // ---- what the panes ask (IVideoPaneOwner) ----
  int DetailTool() const override { return m_nDetailTool; }
  void SetDetailTool(int tool) { m_nDetailTool = tool; }
  bool DetailDragging() const override { return m_bDetailDragging; }
  void SetDetailDragging(bool on) override { m_bDetailDragging = on; }
  void ToggleFullScreen() override;
  void PlaceDetailPane(CVideoPane& pane) override;
  void EndDetailDrag(int index) override;
  bool IsChannelShown(int camera) const override;
  bool LiveFrameTime(int camera, SYSTEMTIME* time) const override;
  void NoteLiveView(int camera, int kind, QSize size) override;
  // The sizes the panes draw a camera's live pictures at (any thread).
  LiveViews LiveViewsOf(int camera) const;
  IDisplayContext& Context() const override { return *m_pContext; }

  // ---- parts, for the frame and the tests ----
  DisplayModel& Model() { return *m_pModel; }
  CVideoPane& LayoutPane(int i) { return *m_pPanes[i]; }
  CVideoPane& MainViewPane() { return *m_pMain; }
  const LiveCounters& Counters() const { return m_counters; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // One camera's picture on its way to the GUI thread.
  struct Slot {
    std::mutex lock;
    std::unique_ptr<BYTE[]> bits;  // room of one search picture, allocated on first use
    LivePicture live;              // the live picture
    std::mutex poolLock;
    LiveImagePool pool;  // images of the live pictures made off the GUI thread
    int width = 0;
    int height = 0;
    bool search = false;
    BYTE status = 0;
    int64_t seconds = 0;
    int milliseconds = 0;
    int timeZone = 0;
    bool hasLiveTime = false;
    SYSTEMTIME liveTime{};
    // Live busy flag: set from the copy until the picture is drawn.
    std::atomic<bool> pending{false};
  };

  bool OnGuiThread() const;
  void ShowLiveChecked(int channel, ILivePictureSource& source);
  bool CopyIntoSlot(Slot& slot, const VideoPicture& picture);
  void MarkReady(int camera);
  void DropUndrawn();
  void DeliverReady();
  void DeliverSlot(int camera);
  void PlacePanesForSize();

  IDisplayHost* m_pFrame = nullptr;
  IDisplayContext* m_pContext = nullptr;
  IDetailSearchViews* m_pDetail = nullptr;
  std::unique_ptr<CDetailSearchViews> m_pOwnDetail;
  std::atomic<IVideoOutput*> m_pConfigPages{nullptr};

  CVideoPane* m_pMain = nullptr;
  std::array<CVideoPane*, kCameras> m_pPanes{};
  std::unique_ptr<DisplayModel> m_pModel;

  int m_nDetailTool = 1;
  bool m_bDetailDragging = false;

  std::array<Slot, kCameras> m_slots;
  // Images of the live pictures made on the GUI thread.
  std::array<LiveImagePool, kCameras> m_guiPools;
  // Per camera, the size its layout pane and its main-view pane draw it at
  // (width << 16 | height; 0: none).
  std::array<std::array<std::atomic<uint32_t>, LivePicture::kViews>, kCameras> m_liveView{};
  std::atomic<uint32_t> m_nReadyMask{0};
  std::atomic<bool> m_bDeliveryPosted{false};
  VideoOutputGate* m_pGate = nullptr;
  LiveCounters m_counters;

  // Last live frame time per camera, as drawn by the panes (GUI thread).
  std::array<SYSTEMTIME, kCameras> m_liveTime{};
  std::array<bool, kCameras> m_hasLiveTime{};

  snapshot::CSnapshotWriter m_snapshot;
};
