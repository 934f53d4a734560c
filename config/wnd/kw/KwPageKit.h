// What the KW pages share: the row pages' template and row heads (a picture
// and a two-digit number), push-like buttons and captions from the
// language file.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "config/wnd/ConfigPage.h"

namespace kw {

// The rows of a row page: the first at y = 56, one each 15 units.
inline constexpr int kRowTop = 56;
inline constexpr int kRowStep = 15;

// The page template with the title picture at the top left.
plat::DlgTemplate RowPageTemplate(UINT id, UINT titlePicture);

// Where a row's picture and number lie left of the row.
struct RowHeadPlace {
  int pictureX = 16;
  int numberX = 26;
  int numberWidth = 14;
};
// The picture and the number ("01" for row 0) of the row at y.
void AddRowHead(plat::DlgTemplate& t, UINT picture, UINT number, int row, int y, RowHeadPlace place = {});

// The title picture and the row pictures (rowPicture(0) to rowPicture(rows - 1))
// from their resources.
void SetRowPagePictures(plat::CFormView& view, UINT title, UINT titleResource, UINT rowResource, int rows,
                        const std::function<UINT(int)>& rowPicture);

// Push-like check boxes are push buttons that keep their state.
void MakePushLike(plat::CFormView& view, UINT id);
// A push-like check box shown for information only: pressed, greyed, yet
// readable.
void ShowValueOnly(plat::CFormView& view, UINT id);

// A control's caption: its key in the page's section and the text without one.
struct Caption {
  UINT id;
  const char* key;
  const char* def;
};
void SetCaptions(CConfigPage& page, const char* section, std::initializer_list<Caption> captions);

}  // namespace kw
