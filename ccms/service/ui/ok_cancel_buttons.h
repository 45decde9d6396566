#pragma once
// The personnel dialogs' OK (default) and Cancel buttons, in a row under
// the dialog's fields, ending it as accepted or rejected.

class QDialog;
class QLayout;
class QPushButton;

namespace qb {

struct TOkCancelButtons {
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

// Lays the dialog out as the fields above the buttons.
TOkCancelButtons AddOkCancelButtons(QDialog* dlg, QLayout* fields);

}  // namespace qb
