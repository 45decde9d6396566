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

// Opens the file the same way, in the given working folder (none: the
// program's), and answers why it failed: the file's name and the reason,
// empty when the file was handed over.
std::string ShellOpenFileError(const std::string& fileName, const std::string& directory = {});

}  // namespace qb
