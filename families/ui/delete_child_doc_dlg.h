#pragma once
// The dialog that removes a document from a child's catalogue (template
// DELETECHILDDOCDLG): the description in a semi-bold font, and whether the
// file itself is deleted too.

#include <string>

class QWidget;

namespace qb {

// 0 cancelled, 1 remove from the catalogue, 2 remove and delete the file.
int ShowDeleteChildDocDlg(QWidget* owner, const std::string& description);

}  // namespace qb
