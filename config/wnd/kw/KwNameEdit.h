// The name boxes of the KW pages (printable ASCII, at most 19 characters) and
// the look of their push-like check boxes.
#pragma once
#include "platform/wnd/FormView.h"

namespace kw {
// The look of a pressed push-like check box, plainly apart from a released one.
inline constexpr char kPressedLook[] =
    "QPushButton:checked { background-color: #2F8FE8; color: white; border: 1px solid #1B5E9E; }";
// A pressed push-like check box that only shows a value: readable while greyed.
inline constexpr char kShownValueLook[] =
    "QPushButton { background-color: #26384C; color: #E6E6E6; border: 1px solid #3F5873; padding: 0 2px; }"
    "QPushButton:disabled { background-color: #1F2E3E; color: #C8CED6; border: 1px solid #33475C; }";
// Greyed lists and edit boxes of a page: dark, their text readable.
inline constexpr char kGreyedFieldLook[] =
    " QComboBox:disabled, QLineEdit:disabled { background-color: #1F2E3E; color: #C8CED6;"
    " border: 1px solid #33475C; padding-left: 2px; }";

void LimitNameEdit(plat::CFormView& view, UINT id);
}  // namespace kw
