#pragma once
// Controls of the dialogs built from the program's dialog templates are
// found by their template identifier, kept as the control's object name.

#include <QString>
#include <QWidget>

class QLineEdit;

namespace qb {

inline QString DlgItemName(int id) {
  return QString::number(id);
}
inline void SetDlgItemId(QWidget* control, int id) {
  control->setObjectName(DlgItemName(id));
}

// A new edit of the dialog with that identifier and length limit.
QLineEdit* AddDlgEdit(QWidget* dlg, int id, int maxLength);

template <class T = QWidget>
T* GetDlgItem(QWidget* dlg, int id) {
  return dlg ? dlg->findChild<T*>(DlgItemName(id)) : nullptr;
}

// Moves the focus to the next (or previous) control of the dialog that
// takes focus by Tab, as the dialog's next-control message does.
void FocusNextDlgControl(QWidget* from, bool previous = false);

}  // namespace qb
