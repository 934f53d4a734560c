// The page of a family's index until the family's own page is registered:
// it reads "<family> page <index>: not built yet", reads and writes nothing,
// and, at the index that shows a camera, shows camera 0 live.
#pragma once
#include <string>

#include "config/wnd/ConfigPage.h"

class CPlaceholderPage : public CConfigPage {
 public:
  static constexpr UINT kTextId = 1000;
  static constexpr UINT kPictureId = 1001;

  CPlaceholderPage(IConfigPageHost& host, const std::string& family, int index, bool live);
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  void DrawLiveImage(const QImage& picture) override;

  std::string Caption() const { return m_strCaption; }
  bool ShowsLive() const { return m_bLive; }
  CLivePictureWnd* Picture() const { return m_pPicture; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string m_strCaption;
  bool m_bLive;
  CLivePictureWnd* m_pPicture = nullptr;
};
