/*
 * Builds the payment entry form and copies what is typed into the caller's TAddPaymentParams,
 * which it holds by reference and changes as the user goes along. Choosing or finding a family
 * sets ParentID, and LoadFamily then fetches its debt, latest invoice time and receipt name;
 * leaving the amount box parses the amount. AddClick reads the remaining fields, stops at the
 * first check that fails and ends with 1 when they pass. A ParentID set beforehand locks the form
 * to that family, for an add or an edit. NewPaymentOf turns the accepted values into the request
 * record.
 */
#include "billing/ui/add_paymt_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

#include "billing/payments_list.h"
#include "core/day_numbers.h"
#include "core/input_checks.h"
#include "core/integer_list.h"
#include "core/text_helpers.h"
#include "families/account_names.h"
#include "families/ui/find_family_dlg.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/window_utils.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"
#include "shell/controls/mini_auto_complete.h"
#include "shell/controls/mini_mask.h"

namespace qb {

namespace {

constexpr int kTextMax = 50;
constexpr int kAmountChars = 14;
constexpr int kUnlimited = 32767;
constexpr int kDropDownRows = 16;
constexpr int kDebtWeight = 600;

// The sections are positive, then negative, so -12.5 shows as ($12.50) here and as -$12.50 under
// kAmountMask, which also has no thousands separators.
constexpr const char* kDebtMask = "$#,##0.00;($#,##0.00)";
constexpr const char* kAmountMask = "$0.00;-$0.00";

// The method box's rows: the modes the page offers (never 6 and 7).
constexpr int kOfferedModes[] = {1, 2, 3, 4, 5, 8};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Blanks, tabs, CR and LF trimmed at both ends.
std::string TrimBlanks(const std::string& text) {
  // Text of nothing but blanks has to leave early: substr would throw if its start were npos.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Characters below 33 trimmed at both ends.
std::string TrimControls(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  // The cast keeps bytes of 128 and up, as in UTF-8 text, from counting as negative and being
  // trimmed. The space, 32, falls under the limit.
  while (first < last && static_cast<unsigned char>(text[first]) < 33) {
    ++first;
  }
  while (last > first && static_cast<unsigned char>(text[last - 1]) < 33) {
    --last;
  }
  return text.substr(first, last - first);
}

}  // namespace

TAddPaymentDlg::TAddPaymentDlg(QWidget* owner, TVyDataModule& gateway, TAddPaymentParams& params)
    : TTemplateDialog(owner, QStringLiteral("Add Payment"), params.FontSize, 0),
      gateway_(gateway),
      params_(params) {
  setObjectName(params.FontSize > 12 ? QStringLiteral("ADDPAYMTDLG13")
                                     : QStringLiteral("ADDPAYMTDLG"));
  auto* details = new QGroupBox(QStringLiteral("Payment Details"), this);
  SetDlgItemId(details, 101);
  auto* grid = new QGridLayout(details);
  auto addLabel = [&](int id, const char* text, int row, int column) {
    auto* label = new QLabel(QString::fromLatin1(text), details);
    SetDlgItemId(label, id);
    grid->addWidget(label, row, column);
    return label;
  };
  addLabel(102, "Account:", 0, 0);
  cboAccount = new QComboBox(details);
  SetDlgItemId(cboAccount, 103);
  cboAccount->setEditable(true);
  cboAccount->setInsertPolicy(QComboBox::NoInsert);
  cboAccount->setMaxVisibleItems(kDropDownRows);
  grid->addWidget(cboAccount, 0, 1, 1, 3);
  addLabel(104, "Debt:", 1, 0);
  lblDebt = new QLabel(QStringLiteral("$0.00"), details);
  SetDlgItemId(lblDebt, 105);
  lblDebt->setAlignment(Qt::AlignCenter);
  QFont debtFont(QStringLiteral("Tahoma"));
  // Turns points into pixels: size 10 at 96 dpi gives 960 / 72 = 13, the fraction dropped.
  debtFont.setPixelSize(params.FontSize * logicalDpiX() / 72);
  debtFont.setWeight(static_cast<QFont::Weight>(kDebtWeight));
  lblDebt->setFont(debtFont);
  grid->addWidget(lblDebt, 1, 1);
  addLabel(106, "Amount:", 1, 2);
  edtAmount = AddDlgEdit(details, 107, kUnlimited);
  edtAmount->setAlignment(Qt::AlignRight);
  grid->addWidget(edtAmount, 1, 3);
  addLabel(108, "Date Paid:", 2, 0);
  edtDatePaid = AddDlgEdit(details, 109, kUnlimited);
  grid->addWidget(edtDatePaid, 2, 1);
  addLabel(110, "Method:", 2, 2);
  cboMethod = new QComboBox(details);
  SetDlgItemId(cboMethod, 111);
  grid->addWidget(cboMethod, 2, 3);
  addLabel(112, "Receipt To:", 3, 0);
  edtReceiptTo = AddDlgEdit(details, 113, kTextMax);
  grid->addWidget(edtReceiptTo, 3, 1, 1, 3);
  addLabel(114, "Details (optional)", 4, 0);
  edtDetails = AddDlgEdit(details, 115, kTextMax);
  grid->addWidget(edtDetails, 4, 1, 1, 3);

  auto* accountsBox = new QGroupBox(QStringLiteral("Accounts"), this);
  SetDlgItemId(accountsBox, 118);
  auto* accountsLayout = new QVBoxLayout(accountsBox);
  rbActive = new QRadioButton(QStringLiteral("Active"), accountsBox);
  SetDlgItemId(rbActive, 119);
  rbAll = new QRadioButton(QStringLiteral("All"), accountsBox);
  SetDlgItemId(rbAll, 120);
  accountsLayout->addWidget(rbActive);
  accountsLayout->addWidget(rbAll);
  accounts_ = new QButtonGroup(this);
  accounts_->addButton(rbActive, 119);
  accounts_->addButton(rbAll, 120);

  btnAdd = new QPushButton(QStringLiteral("Add"), this);
  SetDlgItemId(btnAdd, 116);
  btnAdd->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);
  btnFind = new QPushButton(QStringLiteral("Find"), this);
  SetDlgItemId(btnFind, 117);
  auto* side = new QVBoxLayout;
  side->addWidget(btnAdd);
  side->addWidget(cancel);
  side->addWidget(btnFind);
  side->addWidget(accountsBox);
  side->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(details, 1);
  layout->addLayout(side);

  // Each row carries its mode number as item data, so AddClick and the edit setup go by that
  // number and not by the row: mode 8 sits in row 5.
  for (const int mode : kOfferedModes) {
    cboMethod->addItem(QString::fromLatin1(PaymentModeCode(mode)), mode);
  }
  // The first addItem made row 0 current; without this AddClick could not tell that nobody had
  // picked a method.
  cboMethod->setCurrentIndex(-1);
  AttachMiniAutoComplete(cboAccount);
  datePaid_ = AttachMiniMask(edtDatePaid, QStringLiteral("!#9/#9/0000;1;_"),
                             QStringLiteral("Invalid Date"), kBlankMaskDate);
  if (params_.DatePaid != 0) {
    datePaid_->SetText(FormatMaskDate(static_cast<TDateTime>(params_.DatePaid)));
  }
  for (QWidget* control :
       std::initializer_list<QWidget*>{edtAmount, edtReceiptTo, cboMethod, edtDetails}) {
    EnableDlgEnterKey(control);
  }

  // With the family fixed, the list is filled with all families; among the active ones alone an
  // inactive parent would not be found and the box would show none.
  if (params_.ParentID != 0) {
    cboAccount->setCurrentIndex(FillAccountCombo(true, params_.ParentID));
    cboAccount->setEnabled(false);
    setWindowTitle(Q(Format(params_.IsEdit ? "Edit Payment - [%s]" : "Add Payment - [%s]",
                            params_.AccountNames->NameOfParent(params_.ParentID))));
    // An edit keeps the payment's own receipt name, an add takes the family's.
    LoadFamily(params_.IsEdit);
    rbAll->setChecked(true);
    rbActive->setEnabled(false);
    edtReceiptTo->setText(Q(params_.ReceiptTo));
    btnFind->setEnabled(false);
    if (params_.IsEdit) {
      btnAdd->setText(QStringLiteral("Save"));
      edtAmount->setText(Q(FormatCurr(kAmountMask, params_.Amount)));
      edtDetails->setText(Q(params_.Details));
      cboMethod->setCurrentIndex(cboMethod->findData(static_cast<int>(params_.Mode)));
      // A disabled amount box does not lose focus, so AmountLeft does not run for it and
      // AmountValid must already be true on entry for AddClick to accept the payment.
      if (params_.AmountDateLocked) {
        edtAmount->setEnabled(false);
        edtDatePaid->setEnabled(false);
      }
    }
  } else {
    FillAccountCombo(false, 0);
    cboAccount->setCurrentIndex(-1);
    rbActive->setChecked(true);
  }

  // Hooked up after the fields are filled, so the setup above runs none of these handlers.
  cboAccount->installEventFilter(this);
  edtAmount->installEventFilter(this);
  connect(cboAccount, &QComboBox::activated, this, [this] { AccountChosen(); });
  connect(accounts_, &QButtonGroup::idClicked, this, [this] { AccountsClick(); });
  connect(btnFind, &QPushButton::clicked, this, [this] { FindClick(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(0); });
  CentreWindow(this);
}

// Typed text is taken up when focus leaves the box, not at each key. The event still goes on to
// the base class, so the boxes handle the loss of focus as usual.
bool TAddPaymentDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == cboAccount) {
      AccountChosen();
    } else if (watched == edtAmount) {
      AmountLeft();
    }
  }
  return TTemplateDialog::eventFilter(watched, event);
}

// Refills with signals blocked, so no handler sees the list half built. Qt makes the first row
// added to an empty box current, so callers set the index themselves afterwards.
int TAddPaymentDlg::FillAccountCombo(bool all, int32_t parentID) {
  const QSignalBlocker blocker(cboAccount);
  cboAccount->clear();
  int found = -1;
  for (const TAccountName* family : *params_.AccountNames) {
    if (all || params_.ActiveParents->IndexOf(family->ParentID) >= 0) {
      if (family->ParentID == parentID) {
        // The count before addItem is the row the family is about to get.
        found = cboAccount->count();
      }
      cboAccount->addItem(Q(family->Name), family->ParentID);
    }
  }
  return found;
}

// The current index can outlive a change of the text: with row 4, Smith, chosen and the box then
// reading Smi, the texts differ and the result is -1.
int TAddPaymentDlg::SelectedAccountRow() const {
  const int row = cboAccount->currentIndex();
  return row >= 0 && cboAccount->itemText(row) == cboAccount->currentText() ? row : -1;
}

// With ParentID back at 0, AccountChosen takes the next family picked as new and loads it, even if
// it is the one just cleared.
void TAddPaymentDlg::ClearPaymentParams() {
  params_.ParentID = 0;
  params_.Amount = Currency();
  params_.Debt = Currency();
  params_.ReceiptTo.clear();
  params_.Details.clear();
}

void TAddPaymentDlg::ShowCleared() {
  lblDebt->setText(QStringLiteral("$0.00"));
  edtReceiptTo->clear();
}

// Reads params_.ParentID, so the caller has to set it first. Whatever was typed in Receipt To is
// replaced; keepReceiptTo only decides whether the name comes from params_ or from the family.
void TAddPaymentDlg::LoadFamily(bool keepReceiptTo) {
  TCustomerInfo2 info;
  try {
    gateway_.GetCustomerInfo2(params_.ParentID, info);
  } catch (const std::exception& e) {
    // The selection is cleared before the message appears, so a focus change while it is up finds
    // no selected row and starts no second load.
    ClearPaymentParams();
    cboAccount->setCurrentIndex(-1);
    cboAccount->setEditText({});
    ShowCleared();
    MessageBox(this, e.what(), "Error", MB_OK | MB_ICONERROR);
    return;
  }
  params_.MaxIssue = LongTimeToDateTime(info.MaxIssueLT);
  params_.Debt = info.Debt;
  if (!keepReceiptTo) {
    params_.ReceiptTo = info.ReceiptTo;
  }
  lblDebt->setText(Q(FormatCurr(kDebtMask, params_.Debt)));
  edtReceiptTo->setText(Q(params_.ReceiptTo));
}

void TAddPaymentDlg::AccountChosen() {
  const int row = SelectedAccountRow();
  if (row < 0) {
    ClearPaymentParams();
    ShowCleared();
    return;
  }
  const int32_t parentID = cboAccount->itemData(row).toInt();
  // This runs again at each loss of focus; the comparison saves a server call and keeps a receipt
  // name typed since the family was loaded.
  if (parentID != params_.ParentID) {
    params_.ParentID = parentID;
    LoadFamily(params_.IsEdit);
  }
}

void TAddPaymentDlg::AmountLeft() {
  const std::string text = edtAmount->text().toStdString();
  Currency amount;
  // A failed parse leaves the previous Amount in place, so AmountValid has to be tested before
  // Amount is used. Text past 14 characters is cut off before parsing.
  if (TrimBlanks(text).empty() || !TryParseMoney(CutToChars(text, kAmountChars), amount)) {
    params_.AmountValid = false;
    return;
  }
  params_.Amount = amount;
  params_.AmountValid = true;
  // Shows the value as it was read: 1234.5 becomes $1234.50.
  edtAmount->setText(Q(FormatCurr(kAmountMask, amount)));
}

// Runs on a user's click only, so FindClick can check rbAll in code without wiping the family it
// found. The choice is dropped because the new list may not hold it.
void TAddPaymentDlg::AccountsClick() {
  ClearPaymentParams();
  FillAccountCombo(rbAll->isChecked(), 0);
  cboAccount->setCurrentIndex(-1);
  cboAccount->setEditText({});
  ShowCleared();
}

void TAddPaymentDlg::FindClick() {
  const int32_t parentID = FindFamily(this, gateway_, params_.FontSize > 12);
  if (parentID == 0) {
    return;
  }
  int row = -1;
  // An inactive family is not listed under Active, so the list is switched to All and refilled;
  // otherwise the family is looked up in the list as it stands.
  if (params_.ActiveParents->IndexOf(parentID) < 0 && rbActive->isChecked()) {
    rbAll->setChecked(true);
    row = FillAccountCombo(true, parentID);
  } else {
    row = cboAccount->findData(parentID);
  }
  cboAccount->setCurrentIndex(row);
  if (row >= 0) {
    params_.ParentID = parentID;
    LoadFamily(false);
  }
}

// Writes values to params_ as it goes, so after a failed check the record holds part of the entry
// while the dialog stays open.
void TAddPaymentDlg::AddClick() {
  const int row = SelectedAccountRow();
  if (row < 0) {
    params_.ParentID = 0;
    MessageBox(this, "Please select or reselect customer.", "No Customer Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  params_.ParentID = cboAccount->itemData(row).toInt();
  // Stops the entry only if the server's clock is behind the family's latest invoice; equal times
  // pass.
  if (gateway_.ServerLongTimeAsDateTime() < params_.MaxIssue) {
    MessageBox(this,
               Format("An invoice for the selected parent was issued on\r\n%s which is later than "
                      "the current\r\ntime on this machine.\r\n\r\nIf the invoice was issued on "
                      "another computer please\r\nsynchronise the two machines, or correct the "
                      "time on\r\nthis computer.",
                      DateTimeText12(params_.MaxIssue)),
               "Time Mismatch", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!params_.AmountValid) {
    MessageBox(this, "Cannot convert amount to currency.", "Invalid Amount for Charge",
               MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Only zero is refused; a negative amount gets past this check.
  if (params_.Amount == Currency()) {
    MessageBox(this, "Amount cannot be $0.00", "Invalid Amount for Charge",
               MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (cboMethod->currentIndex() < 0) {
    MessageBox(this, "Payment mode must be selected.", "No Mode Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  params_.Mode = static_cast<uint8_t>(cboMethod->currentData().toInt());
  // Blanks and the mask's filler are taken out first, so _5/_3/2024 is parsed as 5/3/2024.
  QString dateText = datePaid_->GetText();
  dateText.remove(QLatin1Char(' '));
  dateText.remove(QLatin1Char('_'));
  params_.DatePaid = ParseDateText(dateText.toStdString());
  if (params_.DatePaid == 0) {
    MessageBox(this, "Date is incomplete or invalid.", "Invalid Date", MB_OK | MB_ICONWARNING);
    return;
  }
  // Trimmed before the cut, so leading blanks do not use up the 50 characters, and before the
  // empty test, so a name of blanks alone is refused.
  params_.ReceiptTo = CutToChars(TrimControls(edtReceiptTo->text().toStdString()), kTextMax);
  if (params_.ReceiptTo.empty()) {
    MessageBox(this, "The 'Receipt To' field is blank.", "No Receipt Information",
               MB_OK | MB_ICONWARNING);
    return;
  }
  params_.Details = TrimBlanks(CutToChars(edtDetails->text().toStdString(), kTextMax));
  EndDialog(1);
}

// FontSize is set first because the constructor reads it for the object name and the debt font.
// After a 0, params may be partly filled in and should not be used as a payment.
int ShowAddPaymentDlg(QWidget* owner, TVyDataModule& gateway, TAddPaymentParams& params) {
  params.FontSize = 10;
  TAddPaymentDlg dlg(owner, gateway, params);
  return dlg.Execute();
}

// 13 is over the limit of 12 that selects the large-font name, and FindClick passes the same test
// on to FindFamily.
int ShowAddPaymentDlg13(QWidget* owner, TVyDataModule& gateway, TAddPaymentParams& params) {
  params.FontSize = 13;
  TAddPaymentDlg dlg(owner, gateway, params);
  return dlg.Execute();
}

// Debt and MaxIssue stay behind, as they serve the dialog's display and time check. Fields not set
// here keep TNewPayment's defaults.
TNewPayment NewPaymentOf(const TAddPaymentParams& params) {
  TNewPayment payment;
  payment.ParentID = params.ParentID;
  payment.Amount = params.Amount;
  payment.DatePaid = params.DatePaid;
  payment.PaymentMethod = params.Mode;
  payment.Details = params.Details;
  payment.ReceiptTo = params.ReceiptTo;
  return payment;
}

}  // namespace qb
