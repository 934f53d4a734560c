// The open-file dialog's filters in the program's form, and the handler
// that tests answer it with.
#include <gtest/gtest.h>

#include "platform/wnd/FileDialog.h"

namespace {

// A filter is a run of label and pattern pairs split by '|'. A label with no pattern after it
// passes through as it stands. Otherwise the pattern supplies the list in brackets, so "Pictures
// (*.bmp;*.jpg)" with "*.bmp;*.jpg" gives one list, not two.
TEST(FileDialog, FiltersInTheProgramsFormBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    const char* qt;
  };
  for (const Case& c :
       {Case{"WAV Files (*.wav)|", "WAV Files (*.wav)"}, Case{"EXE Files (*.exe)|", "EXE Files (*.exe)"},
        Case{"Pictures (*.bmp;*.jpg)|*.bmp;*.jpg|All Files|*|", "Pictures (*.bmp *.jpg);;All Files (*)"},
        Case{"Text|*.txt||", "Text (*.txt)"}, Case{"", ""}, Case{"|||", ""}})
    EXPECT_EQ(plat::QtNameFilters(c.filter), c.qt) << c.filter;
}

TEST(FileDialog, AHandlerAnswersInsteadOfTheDialog) {
  plat::OpenFileRequest seen;
  plat::SetOpenFileHandler([&seen](const plat::OpenFileRequest& r) {
    seen = r;
    return std::string("/tmp/alarm.wav");
  });
  plat::OpenFileRequest req;
  req.filter = "WAV Files (*.wav)|";
  req.defaultExt = "wav";
  EXPECT_EQ(plat::GetOpenFileName(nullptr, req), "/tmp/alarm.wav");
  EXPECT_EQ(seen.defaultExt, "wav");
  plat::SetOpenFileHandler([](const plat::OpenFileRequest&) { return std::string(); });
  EXPECT_EQ(plat::GetOpenFileName(nullptr, req), "");
  // The handler is set through a free function and stays in place until replaced, so it is cleared
  // before the test ends.
  plat::SetOpenFileHandler(nullptr);
}

}  // namespace
