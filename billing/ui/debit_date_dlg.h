#pragma once
// The "Enter Debit Date" form: a batch's close date, shown read-only, and the
// date its direct debits are taken, in masked date edits; OK and Cancel. The
// caller fills the edits and reads the debit date back.

#include <QDialog>

class QPushButton;

namespace qb {

class TOrvMaskEdit;

class TDebitDateDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TDebitDateDlg(QWidget* owner);

  TOrvMaskEdit* edtCloseDate;
  TOrvMaskEdit* edtDebitDate;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

}  // namespace qb
