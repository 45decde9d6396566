#pragma once
// Asks for the name of a new customer group (at most 30 characters).

#include <QDialog>

class QLineEdit;

namespace qb {

class TNewCustomerGroupDlg : public QDialog {
  Q_OBJECT

 public:
  // Centred on its owner.
  explicit TNewCustomerGroupDlg(QWidget* owner);

  QLineEdit* edtNewCustomerGroupName;
};

}  // namespace qb
