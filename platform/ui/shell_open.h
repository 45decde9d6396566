#pragma once
// Opening a file with the program the desktop associates with it.

#include <string>

class QWidget;

namespace qb {

// Opens the file with its associated program (xdg-open). A failure, also one
// the desktop reports after starting, is shown in an error box owned by owner
// (the file's name and why, the error's class name as caption) and gives
// false.
bool ShellOpenFile(QWidget* owner, const std::string& fileName);

}  // namespace qb
