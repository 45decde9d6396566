#pragma once
// The criteria of a remittances or payments query: the approval, the dates
// paid, a time the lines were updated since, the clearing number and the
// line, enrolment and attendance ids (all optional), whether only lines
// without a date paid are wanted, and whether CCMS is asked for new lines.
// Opened without an owner, centred on the main window.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class TTAEdit;
class TVyDataModule;

class TRemittanceCriteriaDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TRemittanceCriteriaDlg(TVyDataModule& gateway);

  QComboBox* cboApprovalID;
  TTAEdit* edtDatePaidFrom;
  TTAEdit* edtDatePaidTo;
  QLineEdit* edtUpdatedSince;
  QLineEdit* edtClearingNumber;
  QLineEdit* edtLineItemId;
  QLineEdit* edtEnrolmentId;
  QLineEdit* edtAttendanceId;
  QCheckBox* chkBlankDatePaid;
  QCheckBox* chkQueryCCMS;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Lists the funded approvals, none chosen.
  void FormShow();
  void chkBlankDatePaidClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TVyDataModule& gateway_;
  bool shown_ = false;
};

}  // namespace qb
