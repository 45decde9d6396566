#pragma once
// Opening a file with the program the desktop associates with it.

#include <string>

class QWidget;

namespace qb {

// Opens the file with its associated program. A failure is shown in an
// error box owned by owner (its text, the error's class name as caption) and
// gives false.
bool ShellOpenFile(QWidget* owner, const std::string& fileName);

}  // namespace qb
