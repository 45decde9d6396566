#pragma once
// "Annual Fee Policies": the service's annual fee of each fee year (an
// amount and the description its adjustment shows on the invoice), listed
// and added through the small dialog ANNUALFEEPOLICYDLG. Policies are never
// edited or deleted here.

#include <QDialog>

#include <string>

#include "platform/rtl/currency.h"
#include "shell/controls/template_dialog.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class TVyDataModule;

// What the dialog hands back: Year 0 when no four-digit year was typed,
// AmountValid only when the amount read.
struct TAnnualFeePolicyRec {
  int Year = 0;
  Currency Amount;
  bool AmountValid = false;
  std::string Description;  // at most 50 characters
};

class TAnnualFeePolicyDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kYearEditId = 102;
  static constexpr int kAmountEditId = 104;
  static constexpr int kDescriptionEditId = 106;
  static constexpr int kCancelId = 107;
  static constexpr int kOkId = 108;

  TAnnualFeePolicyDlg(QWidget* owner, TAnnualFeePolicyRec& rec);

 private:
  // Takes what reads and ends with OK whatever was typed.
  void OkClick();

  TAnnualFeePolicyRec& rec_;
  QLineEdit* edtYear_;
  QLineEdit* edtAmount_;
  QLineEdit* edtDescription_;
};

// True when the dialog ended with OK.
bool ShowAnnualFeePolicyDlg(QWidget* parent, TAnnualFeePolicyRec& rec);

class TAnnualFeePolicyForm : public QDialog {
  Q_OBJECT

 public:
  TAnnualFeePolicyForm(QWidget* owner, TVyDataModule& gateway);

  QTreeWidget* lvwPolicies;
  QPushButton* btnAdd;

  // Fills the list from the server.
  void FormShow();
  // Runs the dialog and adds the policy when it passes the checks.
  void btnAddClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
