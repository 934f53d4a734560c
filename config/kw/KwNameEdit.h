// The name boxes of the KW pages (printable ASCII, at most 19 characters) and
// the look of their push-like check boxes.
#pragma once
#include "platform/FormView.h"

namespace kw {
// The look of a pressed push-like check box, plainly apart from a released one.
inline constexpr char kPressedLook[] =
    "QPushButton:checked { background-color: #2F8FE8; color: white; border: 1px solid #1B5E9E; }";

void LimitNameEdit(plat::CFormView& view, UINT id);
}  // namespace kw
