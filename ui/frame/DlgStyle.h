// The look of the main window's small dialogs: the dark face of the skins,
// light text and a blue accent.
#pragma once
#include <QWidget>

namespace framestyle {
void ApplyDialogLook(QWidget* w);
}  // namespace framestyle
