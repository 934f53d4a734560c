// Small drawing helpers of the search windows: fonts by cell height, colours
// and rectangles of the plain search rules, texts of the language file.
#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <string>

#include "search/core/TimeBarLogic.h"

namespace searchdraw {

// DejaVu Sans whose line height is at most cellHeight pixels (the program's
// "Arial" of that height).
QFont Font(int cellHeight, bool bold);
// Font() made smaller until sample fits in width pixels (narrow cells:
// DejaVu Sans runs wider than the program's "Arial").
QFont FontFitting(int cellHeight, bool bold, const QString& sample, int width);
inline QColor Colour(const timebar::Rgb& c) { return QColor(c.r, c.g, c.b); }
inline QRect Rect(const timebar::Box& b) { return QRect(b.left, b.top, b.Width(), b.Height()); }
// A text of the main window's language file, or def without one.
std::string Text(const std::string& section, const std::string& key, const std::string& def = "");
// "%.2d" and friends without printf at the call sites.
std::string TwoDigits(int n);

}  // namespace searchdraw
