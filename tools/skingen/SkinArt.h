// Our own look: a dark theme for long hours in front of many cameras, with
// light captions and one blue accent. Draws every element of the skin table.
#pragma once
#include <QImage>
#include <vector>

#include "tools/skingen/SkinTable.h"

namespace skingen {

QImage PaintElement(const ElementSpec& e);
QImage PaintResource(const ResourceSpec& r);
// The connecting animation (a turning ring) and the logo animation.
std::vector<QImage> ConnectingFrames(int w, int h);
std::vector<QImage> LogoFrames(int w, int h);
// Still pictures the program shows when present (logo, pane placeholder).
QImage LogoPicture(int w, int h);
QImage PanePlaceholder(int w, int h);

}  // namespace skingen
