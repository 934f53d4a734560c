/*
 * Finds a dialog's text through the main window's services if they exist, else in the locale's
 * language file or, failing that, znclang.ini.
 */
#include "ui/dialogs/DialogText.h"

#include <fstream>

#include "platform/Paths.h"
#include "ui/frame/FrameLogic.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/Language.h"

namespace {

std::string LanguageFile() {
  const std::string folder = plat::ProgramFolder();
  std::string file = plat::ResolveCaseInsensitive(plat::JoinPath(folder, framelogic::LanguageFileName(GetLocaleId())));
  // The stream only tests that the file opens; with neither readable, the path returned is empty.
  if (!std::ifstream(file).good()) file = plat::ResolveCaseInsensitive(plat::JoinPath(folder, "znclang.ini"));
  return std::ifstream(file).good() ? file : std::string();
}

}  // namespace

std::string DialogText(const std::string& section, const std::string& key, const std::string& def) {
  if (IFrameServices* frame = FrameServices()) return frame->Text(section, key, def);
  return ReadLangText(LanguageFile(), section, key, def);
}
