// The journal of what the setup programs could not carry out on this system
// (starting the driver library, closing other programs' windows, the shutdown
// privilege, the restart) and of deletions they refused: one line an effect,
// in order, in <root>/setup-journal.txt. Nothing is written while there is
// nothing to note.
#pragma once
#include <string>

namespace setup {

class SetupJournal {
 public:
  // program names the run in every line, e.g. "remover /s".
  SetupJournal(std::string root, std::string program);

  static std::string PathIn(const std::string& root);
  void Note(const std::string& what) const;

 private:
  std::string root_;
  std::string program_;
};

}  // namespace setup
