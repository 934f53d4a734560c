// The application's own cursors, made once at start-up: 187 over the search
// time bar's hour scale and zoom buttons, 308 over its rows, and the hand
// over a calendar day with recordings. GUI thread.
#pragma once
#include <QCursor>

namespace kit {

enum AppCursorId : int { kCursorZoom = 187, kCursorPick = 308, kCursorHand = 32649 };

// The cursor of an id; the arrow for an id the program does not have.
const QCursor& AppCursor(int id);

}  // namespace kit
