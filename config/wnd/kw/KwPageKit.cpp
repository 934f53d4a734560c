/*
 * Builds the common parts of the row pages and styles their buttons. The template helpers run
 * before a page exists, while the others need its controls to be made already; the two button
 * helpers skip an id that is no push button.
 */
#include "config/wnd/kw/KwPageKit.h"

#include <QPushButton>

#include "config/wnd/kw/KwNameEdit.h"
#include "ui/kit/RepeatButton.h"

namespace kw {

plat::DlgTemplate RowPageTemplate(UINT id, UINT titlePicture) {
  plat::DlgTemplate t = CConfigPage::PageTemplate(id);
  t.controls.push_back({titlePicture, plat::DlgItem::kPicture, "", 16, 6, 68, 11, plat::WS_VISIBLE});
  return t;
}

// The picture is set 3 units and the number 2 units below the row's top, which centres them
// roughly beside controls 13 units high.
void AddRowHead(plat::DlgTemplate& t, UINT picture, UINT number, int row, int y, RowHeadPlace place) {
  const DWORD shown = plat::WS_VISIBLE;
  t.controls.push_back({picture, plat::DlgItem::kPicture, "", place.pictureX, y + 3, 7, 7, shown});
  t.controls.push_back({number, plat::DlgItem::kStatic, CConfigPage::TwoDigits(row + 1), place.numberX, y + 2,
                        place.numberWidth, 10, shown});
}

void SetRowPagePictures(plat::CFormView& view, UINT title, UINT titleResource, UINT rowResource, int rows,
                        const std::function<UINT(int)>& rowPicture) {
  view.SetDlgItemImage(title, LoadResourceBitmap(titleResource));
  // The row picture is loaded once and shared by all rows.
  const QImage row = LoadResourceBitmap(rowResource);
  for (int i = 0; i < rows; ++i) view.SetDlgItemImage(rowPicture(i), row);
}

void MakePushLike(plat::CFormView& view, UINT id) {
  if (auto* b = view.Item<QPushButton>(id)) {
    b->setCheckable(true);
    b->setStyleSheet(kPressedLook);
  }
}

void ShowValueOnly(plat::CFormView& view, UINT id) {
  // This sets the look only; checking and greying the button is left to the page.
  if (auto* b = view.Item<QPushButton>(id)) b->setStyleSheet(kShownValueLook);
}

void SetCaptions(CConfigPage& page, const char* section, std::initializer_list<Caption> captions) {
  for (const Caption& c : captions) page.SetDlgItemText(c.id, page.Text(section, c.key, c.def));
}

}  // namespace kw
