/*
 * Appends one line for each note to a text file below the root folder, opening and closing it each
 * time so that earlier lines survive a later abort.
 */
#include "setup/common/SetupJournal.h"

#include <filesystem>
#include <fstream>

namespace setup {

SetupJournal::SetupJournal(std::string root, std::string program)
    : root_(std::move(root)), program_(std::move(program)) {}

std::string SetupJournal::PathIn(const std::string& root) { return root + "/setup-journal.txt"; }

void SetupJournal::Note(const std::string& what) const {
  // With an error code a failure here doesn't throw.
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  std::ofstream out(PathIn(root_), std::ios::app | std::ios::binary);
  out << program_ << ": " << what << "\n";
}

}  // namespace setup
