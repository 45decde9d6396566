#pragma once
// The new checklist item dialog (template CHILDCHECKLISTITEMDLG): the item's
// name (edit 101, at most 30 characters) and "Default to False for new
// children" (102).

#include <string>

class QWidget;

namespace qb {

struct TChecklistItemRec {
  std::string Name;  // at most 30 characters
  bool DefaultToFalse = false;
};

// The length of the name given with OK (blanks and control characters
// trimmed from both ends), the record filled; 0 when cancelled.
int ShowChecklistItemDlg(QWidget* owner, TChecklistItemRec& rec);

}  // namespace qb
