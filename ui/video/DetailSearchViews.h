// The detail view and the thumbnail view of the display window's detail
// search, and what the display does with them: entering and leaving the
// view, the thumbnails on and off, the end of a drag, and the picture
// operations of the image panel (brightness and contrast, the 720 x 576
// filter). The display window creates one with itself as owner. GUI thread
// only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/video/DetailInfoBar.h"
#include "ui/video/DisplayInterfaces.h"
#include "ui/video/ThumbnailView.h"

class CDisplayWnd;

class CDetailSearchViews : public IDetailSearchViews {
 public:
  explicit CDetailSearchViews(CDisplayWnd& display);
  ~CDetailSearchViews() override;

  // ---- IDetailSearchViews ----
  void SetDetailCamera(int camera) override;
  void ShowDetailFrame(int camera, BYTE status, const std::string& name, int64_t seconds, int milliseconds, int width,
                       int height, const BYTE* bits) override;
  void SetThumbnailCamera(int camera) override;
  void AddThumbnail(int camera, BYTE status, const std::string& name, int64_t seconds, int milliseconds, int width,
                    int height, const BYTE* bits) override;
  void HideThumbnails() override;
  void LeaveDetailSearch() override;
  void SelectInDetail(int index, int kind) override;
  bool GetThumbnail(int index, Thumbnail* out) const override;
  void PlaceDetailPane(int dx, int dy, double magnification) override;
  void EndDetailDrag(int index) override;

  // Detail search starts with a camera (after the display's mode and layout).
  void Enter(int camera);
  // The thumbnail view on or off; the detail view takes what is left.
  void ShowThumbnails(bool on);
  // The display's size changed.
  void Relayout();
  // The selected camera's stored picture with brightness and contrast (128
  // neutral) to the detail view and to its thumbnail. False when refused
  // (another adjustment runs, or the stored picture does not fit its size).
  bool AdjustPicture(uint8_t brightness, uint8_t contrast);
  // The detail pane's picture enlarged to 720 x 576 into the detail view.
  bool FilterDetailPicture();

  CDetailInfoBar& DetailView() { return m_detail; }
  CThumbnailView& Thumbnails() { return m_thumbs; }
  // The result of the last filter (720 x 576, bottom-up rows).
  const std::vector<uint8_t>& Filtered() const { return m_filtered; }

 private:
  CDisplayWnd& m_display;
  CDetailInfoBar m_detail;
  CThumbnailView m_thumbs;
  std::vector<uint8_t> m_filtered;
};
