// What both pan/tilt/zoom panels draw the same way, and the events that
// begin and end holding a move button.
#pragma once
#include <QEvent>
#include <QPainter>
#include <string>

#include "platform/WinTypes.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"

namespace ptzkit {

// A panel bitmap whose first 80 columns are not shown.
void DrawFromColumn80(QPainter& p, const CSkinBitmap& b);
// The camera number and model name where the panel has no labels for them
// (the edition with remote backup shows no model).
void DrawCameraTexts(QPainter& p, DWORD vendor, const std::string& number, const std::string& model);
// The word "Speed" above the speed slider.
void DrawSpeedWord(QPainter& p);

// A left-button press on a usable button.
bool StartsHold(const CSkinButton& b, const QEvent* e);
// The button is let go, the mouse leaves it, it or its window loses the
// focus, or it is hidden or disabled.
bool EndsHold(const CSkinButton& b, const QEvent* e);

}  // namespace ptzkit
