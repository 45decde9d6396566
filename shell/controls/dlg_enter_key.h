#pragma once
// Makes Enter and Tab in a dialog's edit move the focus to the next control
// instead of pressing the default button.

class QLineEdit;
class QWidget;

namespace qb {

void EnableDlgEnterKey(QWidget* dlg, int ctlId);
void EnableDlgEnterKey(QLineEdit* edit);

}  // namespace qb
