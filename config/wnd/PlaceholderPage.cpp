/*
 * Builds a page from a two-control dialog template: a centred caption and a picture field that is
 * visible only when the page is live. Create swaps that field for a CLivePictureWnd, and
 * DrawLiveImage passes each picture on to it.
 */
#include "config/wnd/PlaceholderPage.h"

#include <QPainter>

namespace {

plat::DlgTemplate PlaceholderTemplate(const std::string& caption, bool live) {
  plat::DlgTemplate t = CConfigPage::PageTemplate(0, 12);
  t.controls.push_back(
      {CPlaceholderPage::kTextId, plat::DlgItem::kStatic, caption, 0, 40, 426, 12, plat::WS_VISIBLE | plat::SS_CENTER});
  t.controls.push_back(
      {CPlaceholderPage::kPictureId, plat::DlgItem::kCustom, "", 125, 70, 176, 132, live ? plat::WS_VISIBLE : 0});
  return t;
}

}  // namespace

CPlaceholderPage::CPlaceholderPage(IConfigPageHost& host, const std::string& family, int index, bool live)
    : CConfigPage(host, PlaceholderTemplate(family + " page " + std::to_string(index) + ": not built yet", live)),
      m_strCaption(family + " page " + std::to_string(index) + ": not built yet"),
      m_bLive(live) {
  if (live) SetLiveCamera(0);
}

BOOL CPlaceholderPage::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                              QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // The template's custom item only keeps the place and size; until this line has run m_pPicture
  // is null, which is why DrawLiveImage tests it.
  m_pPicture = static_cast<CLivePictureWnd*>(ReplaceDlgItem(kPictureId, new CLivePictureWnd));
  return TRUE;
}

void CPlaceholderPage::DrawLiveImage(const QImage& picture) {
  if (m_pPicture) m_pPicture->SetPicture(picture);
}

void CPlaceholderPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  p.setPen(QColor(0x44, 0x50, 0x5F));
  // A one-pixel outline is drawn one pixel past the rectangle's right and bottom, so without the
  // -1 those two edges would fall outside the page.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
