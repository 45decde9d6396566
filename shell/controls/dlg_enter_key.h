#pragma once
// Makes Enter and Tab in a dialog's edit (or other control) move the focus
// to the next control instead of pressing the default button.

class QWidget;

namespace qb {

void EnableDlgEnterKey(QWidget* dlg, int ctlId);
void EnableDlgEnterKey(QWidget* control);

}  // namespace qb
