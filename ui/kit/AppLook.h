// The look of the windows that Qt draws for the program itself: drop-down
// lists, context menus and message boxes get the skins' dark face with light
// text, so they read like the rest of the client.
#pragma once

namespace kit {

// The style sheet rules of those windows.
const char* AppLookStyleSheet();

// Adds the rules to the running application's style sheet (once; a second
// call changes nothing). The skinned windows keep their own drawing.
void InstallAppLook();

}  // namespace kit
