#pragma once
// "Add Staff to Service": the funded approval and the role a staff member
// takes on it. Each approval item is its care-type code and CCB approval
// id, tagged with LocationID * 256 + CareType.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace qb {

class TVyDataModule;

class TAddServicePersonnelDlg : public QDialog {
  Q_OBJECT

 public:
  TAddServicePersonnelDlg(QWidget* owner, TVyDataModule& gateway);

  QComboBox* cboApprovalID;
  QComboBox* cboRole;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Fills cboApprovalID with the funded approvals in the server's order.
  void FormCreate();

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
