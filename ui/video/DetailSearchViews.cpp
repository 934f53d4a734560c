/*
 * Drives the two views of detail search, one large picture and the grid of thumbnails below it.
 * The display's model is the shared state: it holds the thumbnail mask, the thumbnails-on flag and
 * a stored still for each camera. The large view is fed with new frames, with a clicked thumbnail
 * or from the stored still, which is also the source for adjusting brightness and contrast. Enter
 * opens the views, Relayout fits them to the display's size, and LeaveDetailSearch hides them and
 * sets the search clock to the time of the stored still.
 */
#include "ui/video/DetailSearchViews.h"

#include <QApplication>
#include <ctime>

#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "video/codec/VideoSinks.h"
#include "video/image/PictureAdjust.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/ProcessingMenu.h"

namespace {
// Shows the wait cursor for as long as it lives; the destructor brings the former one back on
// every way out of the scope, early returns included.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

CDetailSearchViews::CDetailSearchViews(CDisplayWnd& display) : m_display(display) {
  // The display serves both as parent widget and as the owner that the views ask for mode and
  // tool.
  m_detail.Create(&display, &display);
  m_thumbs.Create(&display, &display);
}

CDetailSearchViews::~CDetailSearchViews() = default;

void CDetailSearchViews::SetDetailCamera(int camera) { m_detail.SetCamera(camera); }

void CDetailSearchViews::ShowDetailFrame(int camera, BYTE status, const std::string& name, int64_t seconds,
                                         int milliseconds, int width, int height, const BYTE* bits) {
  m_detail.ShowFrame(camera, status, name, seconds, milliseconds, width, height, bits);
}

void CDetailSearchViews::SetThumbnailCamera(int camera) { m_thumbs.SetCamera(camera); }

void CDetailSearchViews::AddThumbnail(int camera, BYTE status, const std::string& name, int64_t seconds,
                                      int milliseconds, int width, int height, const BYTE* bits) {
  // The thumbnail view works on this local copy, so the mask has to be written back for the model
  // to learn of a change.
  uint32_t mask = m_display.Model().ThumbnailMask();
  m_thumbs.AddFrame(camera, status, name, seconds, milliseconds, width, height, bits, mask);
  m_display.Model().SetThumbnailMask(mask);
}

void CDetailSearchViews::HideThumbnails() { m_thumbs.hide(); }

void CDetailSearchViews::Enter(int camera) {
  DisplayModel& model = m_display.Model();
  m_display.LayoutPane(0).hide();
  m_detail.show();
  m_detail.raise();
  ShowThumbnails(true);
  const detail::Rect t = detail::ThumbnailRect(m_display.width(), m_display.height());
  m_thumbs.setGeometry(t.left, t.top, t.Width(), t.Height());
  m_thumbs.Arrange();
  m_thumbs.SetCamera(camera);
  m_detail.Reset();
  // Must come before ShowFrame, which drops pictures of any camera but the view's own.
  m_detail.SetCamera(camera);
  // Each entry starts with an empty mask, so no mark from an earlier visit is left in it.
  model.SetThumbnailMask(0);
  const DisplayModel::Still& s = model.StoredPicture(camera);
  m_detail.ShowFrame(camera, s.status, m_display.Context().CameraName(camera), s.seconds, s.milliseconds, s.width,
                     s.height, s.bits);
}

void CDetailSearchViews::ShowThumbnails(bool on) {
  m_display.Model().SetThumbnailsOn(on);
  const int W = m_display.width(), H = m_display.height();
  m_detail.Place(detail::DetailRect(W, H, on));
  if (on) {
    const detail::Rect t = detail::ThumbnailRect(W, H);
    m_thumbs.setGeometry(t.left, t.top, t.Width(), t.Height());
    m_thumbs.show();
    m_thumbs.raise();
  } else {
    m_thumbs.hide();
  }
  // Place has put the pane back to its base rectangle, so the magnification is applied again here.
  // A pane that had been dragged aside is therefore centred after this.
  m_detail.Magnify();
}

void CDetailSearchViews::Relayout() {
  if (m_display.DisplayMode() != kDisplayDetailSearch) return;
  // The ordinary pane 0 has to stay hidden while the detail view takes its place.
  m_display.LayoutPane(0).hide();
  ShowThumbnails(m_display.Model().ThumbnailsOn());
}

void CDetailSearchViews::LeaveDetailSearch() {
  DisplayModel& model = m_display.Model();
  // With the mode changed first, a Relayout from here on returns at once and cannot bring the
  // detail views back.
  model.SetDisplayMode(kDisplaySearch);
  ShowThumbnails(false);
  m_detail.hide();
  m_display.LayoutPane(0).show();
  model.SetLayout(-1, model.PreviousLayout());

  // The search clock goes to the time of the camera's last picture; the
  // playback bar shows it and asks for the pictures there.
  const int camera = m_display.SelectedCamera();
  // Without a valid selected camera the still of camera 0 supplies the time.
  const DisplayModel::Still& s = model.StoredPicture(camera < 0 || camera >= 16 ? 0 : camera);
  SearchClock& clock = TheSearchClock();
  const std::time_t t = static_cast<std::time_t>(s.seconds);
  std::tm tm{};
  // The tm fields count years from 1900 and months from 0, hence the additions. The seconds are
  // dropped, as the clock is set to the minute.
  if (localtime_r(&t, &tm))
    clock.Set(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
  else
    clock.Set(0, 0, 0, -1, -1);
  // The clock is already set at this point; only the refresh of the playback bar is left out.
  if (!IsSearchScreen(m_display.Context().ScreenMode())) return;  // leaving search altogether
  IFrameServices* frame = FrameServices();
  IPlaybackBar* bar = frame ? frame->PlaybackBarInUse() : nullptr;
  if (!bar) return;
  bar->DrawSearchTime();
  bar->SyncSlider();
  bar->DrawTimeline();
  bar->Window().update();
  // Only models without MPEG-4 streams are asked for a frame here; for the others the bar is just
  // redrawn.
  if (!ModelTraitsOf(m_display.Context().ServerType()).mp4Streams)
    bar->RequestFrame(0, clock.year, clock.month, clock.day, clock.hour, clock.minute);
}

void CDetailSearchViews::SelectInDetail(int index, int kind) {
  if (kind != 1) return;
  DisplayModel& model = m_display.Model();
  uint32_t mask = model.ThumbnailMask();
  const int state = m_thumbs.ToggleSelect(index, mask);
  model.SetThumbnailMask(mask);
  // A click that takes the mark off a thumbnail leaves the large picture as it is.
  if (state != detail::kCurrent) return;
  // The thumbnail made current is shown large and becomes the camera's still,
  // with brightness and contrast back at neutral.
  CVideoPane& p = m_thumbs.Pane(index);
  if (!p.HasPicture()) return;
  int w = 0, h = 0;
  const BYTE* bits = p.Picture(&w, &h);
  const int camera = m_detail.Camera();
  m_detail.ShowFrame(camera, p.RecordStatus(), m_display.Context().CameraName(model.PaneCamera(0)), p.PictureTime(),
                     p.PictureMilliseconds(), w, h, bits);
  // AdjustPicture and EndDetailDrag start from the stored still, so it has to hold the picture now
  // on show.
  model.StorePicture(camera, p.RecordStatus(), p.PictureTime(), p.PictureMilliseconds(), w, h, bits);
  // The cast gives null when there is no image panel or it is of another class, and then nothing
  // is reset.
  if (IFrameServices* f = FrameServices())
    if (auto* panel = dynamic_cast<CProcessingMenu*>(f->ImagePanel())) panel->ResetAdjustment();
}

bool CDetailSearchViews::GetThumbnail(int index, Thumbnail* out) const {
  if (index < 0 || index >= detail::kThumbnails || !out) return false;
  // The cast is needed only to call Pane on a const object; the pane is just read below.
  CVideoPane& p = const_cast<CThumbnailView&>(m_thumbs).Pane(index);
  if (!p.HasPicture() || p.Camera() < 0) return false;
  // The pointer is handed on without a copy, so the caller has to use it before the pane takes
  // another picture.
  out->bits = p.Picture(&out->width, &out->height);
  out->seconds = p.PictureTime();
  out->milliseconds = p.PictureMilliseconds();
  // The thumbnail view's camera goes first; the pane's own counts only while the view has none.
  out->camera = m_thumbs.Camera() < 0 ? p.Camera() : m_thumbs.Camera();
  return true;
}

void CDetailSearchViews::PlaceDetailPane(int dx, int dy, double magnification) {
  (void)magnification;  // the pane holds it
  const int tool = m_display.DetailTool();
  // Tool 2 resizes the pane and ignores the offset, tool 3 moves it and ignores the magnification;
  // other tools change nothing.
  if (tool == 2) m_detail.Magnify();
  if (tool == 3) m_detail.MovePane(dx, dy);
}

void CDetailSearchViews::EndDetailDrag(int index) {
  (void)index;
  // Works only while the dragging flag is still set, so a caller has to clear the flag after this
  // call, not before.
  if (m_display.DisplayMode() != kDisplayDetailSearch || !m_display.DetailDragging()) return;
  const int camera = m_display.SelectedCamera();
  if (camera < 0 || camera >= 16) return;
  const DisplayModel::Still& s = m_display.Model().StoredPicture(camera);
  m_detail.SetClearBackground();
  // The picture and its time come from the stored still, the title from what the view already
  // shows.
  m_detail.ShowFrame(m_detail.Camera(), s.status, m_detail.Title(), s.seconds, s.milliseconds, s.width, s.height,
                     s.bits);
}

bool CDetailSearchViews::AdjustPicture(uint8_t brightness, uint8_t contrast) {
  DisplayModel& model = m_display.Model();
  if (!model.NewDetailPicture()) return false;
  // Cleared while the adjustment runs, so that a nested call returns false at once. It is set
  // again at the end, whether or not a picture was adjusted.
  model.SetNewDetailPicture(false);
  const int camera = m_display.SelectedCamera();
  bool done = false;
  if (camera >= 0 && camera < 16) {
    // Each adjustment starts from the stored still and writes into buf, so the still keeps its own
    // pixels and successive settings replace each other instead of adding up.
    const DisplayModel::Still& s = model.StoredPicture(camera);
    const size_t bytes = picture::PictureBytes(s.width, s.height);
    std::vector<uint8_t> buf;
    if (bytes && bytes <= DisplayModel::kStillSize &&
        picture::AdjustColours(s.bits, bytes, s.width, s.height, bytes / 3, 128, brightness, 128, contrast, buf)) {
      m_detail.ShowFrame(m_detail.Camera(), m_detail.RecordStatus(), m_detail.Title(), m_detail.PictureTime(),
                         m_detail.PictureMilliseconds(), s.width, s.height, buf.data());
      if (model.ThumbnailsOn()) {
        int target = 0;
        for (int i = 0; i < detail::kThumbnails; ++i) {
          CVideoPane& p = m_thumbs.Pane(i);
          // The thumbnail of the same picture is found by its time, the low 32 bits of the seconds
          // plus the milliseconds; of several with equal times the last one is taken.
          if ((p.PictureTime() & 0xFFFFFFFFll) == (s.seconds & 0xFFFFFFFFll) &&
              p.PictureMilliseconds() == s.milliseconds)
            target = i;
        }
        CVideoPane& p = m_thumbs.Pane(target);
        const int cam = m_thumbs.Camera() >= 0 ? m_thumbs.Camera() : camera;
        p.ShowFrame(cam, p.RecordStatus(), p.Title(), p.PictureTime(), p.PictureMilliseconds(), s.width, s.height,
                    buf.data());
      }
      done = true;
    }
  }
  model.SetNewDetailPicture(true);
  return done;
}

// Works on the picture the detail pane holds, adjustments included, and scales it to one fixed
// size whatever its own size was. With no picture, or when scaling fails, the view stays as it was
// and the result is false.
bool CDetailSearchViews::FilterDetailPicture() {
  WaitCursor wait;
  CVideoPane& p = m_detail.Pane();
  int w = 0, h = 0;
  const BYTE* bits = p.Picture(&w, &h);
  const size_t bytes = picture::PictureBytes(w, h);
  if (!bytes || !picture::ScaleImage(bits, bytes, w, h, picture::kFilterWidth, picture::kFilterHeight, m_filtered))
    return false;
  // Only the view gets the scaled picture. The stored still is unchanged, so a later AdjustPicture
  // starts again from the unscaled one.
  m_detail.ShowFrame(m_detail.Camera(), m_detail.RecordStatus(), m_detail.Title(), m_detail.PictureTime(),
                     m_detail.PictureMilliseconds(), picture::kFilterWidth, picture::kFilterHeight, m_filtered.data());
  return true;
}
