// The colours of the control kit's own drawing (the dark operator theme the
// skins use too).
#pragma once
#include "ui/kit/SkinTypes.h"

namespace kit::theme {
constexpr COLORREF kWell = MakeColorRef(0x1A, 0x1F, 0x26);        // sunken dark field
constexpr COLORREF kAccent = MakeColorRef(0x2F, 0x8F, 0xE8);      // blue accent
constexpr COLORREF kAccentText = MakeColorRef(0x7F, 0xC1, 0xFF);  // accent-coloured text
constexpr COLORREF kTipBack = MakeColorRef(0x26, 0x2C, 0x35);     // tooltip face
constexpr COLORREF kTipText = MakeColorRef(0xE6, 0xEA, 0xEF);     // tooltip text
constexpr COLORREF kTipBorder = MakeColorRef(0x00, 0x00, 0x00);
// Captions drawn over a button's strip: normal, lit and disabled frames.
constexpr COLORREF kButtonText = MakeColorRef(0xE3, 0xE8, 0xEE);
constexpr COLORREF kButtonLitText = MakeColorRef(0xFF, 0xFF, 0xFF);
constexpr COLORREF kButtonDisabledText = MakeColorRef(0x5C, 0x66, 0x72);
}  // namespace kit::theme
