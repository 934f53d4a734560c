// Our English texts of the language file's [MESSAGE] section: what the
// English language file carries, and what a message shows when the language
// file in use lacks its key (a file of an older release, or of another
// language that has not caught up).
#pragma once
#include <string>
#include <vector>

namespace kit {

struct MessageText {
  const char* key;
  const char* text;
};
const std::vector<MessageText>& EnglishMessages();

// The English text of a [MESSAGE] key; empty for a key that is not ours.
std::string EnglishMessage(const std::string& key);

// True for the section "MESSAGE" (without regard to case, as INI files).
bool IsMessageSection(const std::string& section);

}  // namespace kit
