// Texts of the client's language file for the client dialogs: the main
// window's file while one exists, else the file it would choose in the
// program folder; the given default when the file or the key is missing.
#pragma once
#include <string>

std::string DialogText(const std::string& section, const std::string& key, const std::string& def = "");
