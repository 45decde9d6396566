#pragma once
// The open and save file dialogs in one call each. Filters are given as
// "description|pattern|description|pattern...".

#include <string>
#include <vector>

class QWidget;

namespace qb {

struct TFileFilter {
  std::string Description;
  std::string Pattern;
};

// The filter pairs (at most 255 characters of filter text are used).
std::vector<TFileFilter> ParseFileFilter(const std::string& filter);
// A default file name with every "/" and "\" turned into "-".
std::string CleanDefaultFileName(const std::string& name);

// The chosen full name, empty when cancelled. Main thread only.
void ShowSaveFileDlg(QWidget* owner, const std::string& defaultName, const std::string& title,
                     std::string& fileName, const std::string& initialDir,
                     const std::string& filter);
void ShowOpenFileDlg(QWidget* owner, const std::string& title, const std::string& filter,
                     std::string& fileName, const std::string& initialDir);

}  // namespace qb
