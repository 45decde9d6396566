#pragma once
// The forms that gather the CCMS enrolment actions of the customer page:
// the query criteria, an enrolment's end date, an enrolment's update and a
// new AMEP/Other enrolment. They only gather values; the page reads them
// after OK and talks to the server.

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qb {

class TOrvMaskEdit;
class TTAEdit;
class TVyDataModule;

class TQueryEnrolmentsDlg : public QDialog {
  Q_OBJECT

 public:
  TQueryEnrolmentsDlg(QWidget* owner, TVyDataModule& gateway);

  QComboBox* cboApprovalID;
  TTAEdit* edtStartDateFrom;
  TTAEdit* edtStartDateTo;
  TTAEdit* edtEndDateFrom;
  TTAEdit* edtEndDateTo;
  QCheckBox* chkEndDateEmpty;
  QLineEdit* edtUpdatedSince;
  QLineEdit* edtEligibilityUpdated;
  QLineEdit* edtEnrolmentID;
  QComboBox* cboEnrolType;
  QComboBox* cboStatus;
  QCheckBox* chkReturnPayments;
};

class TEnrolmentEndDateDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TEnrolmentEndDateDlg(QWidget* owner);

  TOrvMaskEdit* edtEndDate;
};

class TUpdateEnrolmentDlg : public QDialog {
  Q_OBJECT

 public:
  TUpdateEnrolmentDlg(QWidget* owner, TVyDataModule& gateway);

  QComboBox* cboApprovalID;
  QLineEdit* edtEnrolmentId;
  TTAEdit* edtStartDate;
  TTAEdit* edtEndDate;
  QCheckBox* chkClearEndDate;
  QLineEdit* edtParentDOB;
  QLineEdit* edtChildDOB;
  TOrvMaskEdit* mskedtCustomerCRN;
  TOrvMaskEdit* edtChildCRN;
  QCheckBox* chkUpdateCRN;

  // Given by the caller.
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0;
  std::string EnrolmentID;
  int32_t InitialEndDate = 0, InitialParentDOB = 0, InitialChildDOB = 0;
  // Entered (0: not entered).
  int32_t ParentDOB = 0, ChildDOB = 0, EndDate = 0, NewStartDate = 0;

  void FormShow();
  void edtStartDateExit();
  void edtEndDateExit();
  void chkClearEndDateClick();
  void edtParentDOBExit();
  void edtChildDOBExit();

 protected:
  void showEvent(QShowEvent* event) override;
};

class TAMEPOtherEnrolmtDlg : public QDialog {
  Q_OBJECT

 public:
  TAMEPOtherEnrolmtDlg(QWidget* owner, TVyDataModule& gateway);

  QComboBox* cboApprovalID;
  QComboBox* cboChild;
  QLineEdit* edtStartDate;
  QLineEdit* edtEndDate;
  QLineEdit* edtChildDOB;

  int32_t ParentID = 0;

  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
