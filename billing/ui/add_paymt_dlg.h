#pragma once
// The payment dialog (templates ADDPAYMTDLG and, for large fonts,
// ADDPAYMTDLG13): the family, amount, date paid, method, receipt name and
// details of a payment to add or edit. It only collects and checks the
// values; the caller sends them.

#include <cstdint>
#include <string>

#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"
#include "server/main_requests.h"
#include "shell/controls/template_dialog.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qb {

class TAccountNamesList;
class TIntegerList;
class TMiniMask;
class TVyDataModule;

struct TAddPaymentParams {
  const TAccountNamesList* AccountNames = nullptr;  // sorted by name
  const TIntegerList* ActiveParents = nullptr;
  int32_t ParentID = 0;
  TDateTime MaxIssue = 0;
  Currency Amount;
  bool AmountValid = false;
  uint8_t Mode = 0;
  Currency Debt;
  std::string ReceiptTo;  // at most 50 characters
  std::string Details;    // at most 50 characters
  int32_t DatePaid = 0;
  bool IsEdit = false;
  bool AmountDateLocked = false;
  bool Deposit = false;
  int32_t FontSize = 10;
};

class TAddPaymentDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TAddPaymentDlg(QWidget* owner, TVyDataModule& gateway, TAddPaymentParams& params);

  QComboBox* cboAccount;
  QLabel* lblDebt;
  QLineEdit* edtAmount;
  QLineEdit* edtDatePaid;
  QComboBox* cboMethod;
  QLineEdit* edtReceiptTo;
  QLineEdit* edtDetails;
  QPushButton* btnAdd;
  QPushButton* btnFind;
  QRadioButton* rbActive;
  QRadioButton* rbAll;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Rows of AccountNames' families, all or the active ones; the row of
  // parentID, or -1.
  int FillAccountCombo(bool all, int32_t parentID);
  // The row whose text the box shows, or -1.
  int SelectedAccountRow() const;
  void ClearPaymentParams();
  void ShowCleared();
  // Reads the family's latest invoice, debt and receipt name; a failure is
  // shown and clears the account.
  void LoadFamily(bool keepReceiptTo);
  void AccountChosen();
  void AmountLeft();
  void AccountsClick();
  void FindClick();
  void AddClick();

  TVyDataModule& gateway_;
  TAddPaymentParams& params_;
  TMiniMask* datePaid_;
  QButtonGroup* accounts_;
};

// 1 when the entry was accepted, 0 on Cancel.
int ShowAddPaymentDlg(QWidget* owner, TVyDataModule& gateway, TAddPaymentParams& params);
int ShowAddPaymentDlg13(QWidget* owner, TVyDataModule& gateway, TAddPaymentParams& params);

// The payment an accepted entry sends: never a deposit.
TNewPayment NewPaymentOf(const TAddPaymentParams& params);

}  // namespace qb
