// Where the image panel's Save puts each marked picture: the chosen file's
// extension decides the format, a typed name gets the next number
// ("snap" -> snap_00.bmp, snap_01.bmp, ...), the untouched placeholder name
// leaves the naming to the snapshot writer. No file that exists is ever
// chosen, and a name that would leave the chosen folder is refused.
#pragma once
#include <string>

namespace snapshot {

enum class SaveFormat { Bmp, Jpg, Jpeg };

enum class SaveRefusal {
  None,
  Extension,  // not exactly "bmp", "jpg" or "jpeg": [MESSAGE] ProcessingMenu_6
  Name,       // ".." in the path, or no name left: [MESSAGE] ProcessingMenu_7
};

struct SavePlan {
  SaveRefusal refusal = SaveRefusal::None;
  SaveFormat format = SaveFormat::Bmp;
  // The writer's target: a file path, or with placeholder set the folder
  // followed by the placeholder name (the writer builds the file name).
  std::string target;
  bool placeholder = false;
};

// The plan for one picture of a save to chosenPath (the save dialog's full
// path, '/' separated). The folder is counted anew for every picture.
SavePlan PlanSave(const std::string& chosenPath);

// path itself when no such file exists, else the first free
// "<path without extension>_NN<extension>".
std::string FreePath(const std::string& path);

}  // namespace snapshot
