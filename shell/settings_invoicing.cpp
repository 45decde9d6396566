// The settings form's Invoicing tab: payment options, customer IDs and BPAY
// references, due dates and direct-debit limits.
#include "shell/settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/sql_text.h"
#include "platform/msgbox/message_box.h"
#include "server/vy_data_module.h"
#include "shell/settings_controls.h"

namespace qb {

using namespace settings_controls;

// Builds the Invoicing page and keeps its dependent controls in step: the EFT tick governs the
// bank account fields, and the week choice governs the day choice. The widgets are created here
// and kept in form members; a click on the automatic Customer ID box writes to the database at
// once. That click first saves a changed start number and prefix to [User Details] and to ud_,
// then makes the gateway call for the new state, and finally locks or unlocks both BPAY fields.
QWidget* TSettingsForm::BuildInvoicingTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);

  auto* pay = new QGroupBox(QStringLiteral("Payment Options (shown on payment slip)"), page);
  auto* payLayout = new QGridLayout(pay);
  chkCash_ = Check(pay, "chkCash", "Cash");
  chkCheque_ = Check(pay, "chkCheque", "Cheque");
  chkEFT_ = Check(pay, "chkEFT", "EFT");
  chkCard_ = Check(pay, "chkCard", "Card");
  // toggled also fires when code sets the tick, so the bank fields follow it however it changes.
  connect(chkEFT_, &QCheckBox::toggled, this, &TSettingsForm::chkEFTClick);
  edtBSB_ = DigitsEdit(pay, 6);
  edtBSB_->setObjectName(QStringLiteral("edtBSB"));
  edtAccountNo_ = DigitsEdit(pay, 9);
  edtAccountNo_->setObjectName(QStringLiteral("edtAccountNo"));
  lblBSB_ = new QLabel(QStringLiteral("BSB:"), pay);
  lblAccountNo_ = new QLabel(QStringLiteral("A/C No:"), pay);
  payLayout->addWidget(chkCash_, 0, 0);
  payLayout->addWidget(chkCheque_, 0, 1);
  payLayout->addWidget(chkEFT_, 0, 2);
  payLayout->addWidget(chkCard_, 0, 3);
  payLayout->addWidget(lblBSB_, 1, 0);
  payLayout->addWidget(edtBSB_, 1, 1);
  payLayout->addWidget(lblAccountNo_, 1, 2);
  payLayout->addWidget(edtAccountNo_, 1, 3);
  v->addWidget(pay);

  auto* auto_ = new QGroupBox(QStringLiteral("Automatic Customer ID"), page);
  auto* autoLayout = new QVBoxLayout(auto_);
  chkAutoCustRef_ = Check(auto_, "chkAutoCustRef", "Automatically generate Customer IDs ?");
  // clicked fires for the user's action but not for setChecked, so setting this box from code does
  // not run the handler's database updates.
  connect(chkAutoCustRef_, &QCheckBox::clicked, this, &TSettingsForm::chkAutoCustRefClick);
  autoLayout->addWidget(chkAutoCustRef_);
  v->addWidget(auto_);

  auto* bpay = new QGroupBox(QStringLiteral("BPAY Customer Reference Options"), page);
  auto* bpayLayout = new QFormLayout(bpay);
  edtBPAYPrefix_ = DigitsEdit(bpay, 4);
  edtBPAYPrefix_->setObjectName(QStringLiteral("edtBPAYPrefix"));
  edtBPAYStartNbr_ = DigitsEdit(bpay, 6);
  edtBPAYStartNbr_->setObjectName(QStringLiteral("edtBPAYStartNbr"));
  // Six digits from the start, the length the Customer ID handler demands of a changed number.
  edtBPAYStartNbr_->setText(QStringLiteral("000000"));
  for (QLineEdit* e : {edtBPAYPrefix_, edtBPAYStartNbr_}) {
    e->setAlignment(Qt::AlignCenter);
    e->installEventFilter(this);
  }
  chkBPAYCreditCard_ = Check(bpay, "chkBPAYCreditCard", "Accept BPAY payments by credit card");
  bpayLayout->addRow(QStringLiteral("Cost Centre Prefix (optional):"), edtBPAYPrefix_);
  bpayLayout->addRow(QStringLiteral("Start Customer CRNs from:"), edtBPAYStartNbr_);
  bpayLayout->addRow(chkBPAYCreditCard_);
  v->addWidget(bpay);

  auto* due = new QGroupBox(QStringLiteral("Show due date on invoices"), page);
  auto* dueLayout = new QFormLayout(due);
  rgWeekDue_ = new QComboBox(due);
  rgWeekDue_->setObjectName(QStringLiteral("rgWeekDue"));
  rgWeekDue_->addItems({QStringLiteral("None"), QStringLiteral("1st"), QStringLiteral("2nd"),
                        QStringLiteral("3rd"), QStringLiteral("4th")});
  rgDayDue_ = new QComboBox(due);
  rgDayDue_->setObjectName(QStringLiteral("rgDayDue"));
  rgDayDue_->addItems({QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                       QStringLiteral("Thu"), QStringLiteral("Fri")});
  connect(rgWeekDue_, &QComboBox::currentIndexChanged, this, &TSettingsForm::rgWeekDueClick);
  dueLayout->addRow(QStringLiteral("Week Due"), rgWeekDue_);
  dueLayout->addRow(QStringLiteral("Day Due"), rgDayDue_);
  // addItems made None current before the handler was connected, so the matching disabled state
  // has to be set here.
  rgDayDue_->setEnabled(false);
  v->addWidget(due);

  auto* ezi = new QGroupBox(QStringLiteral("Ezidebit Digital Key"), page);
  auto* eziLayout = new QFormLayout(ezi);
  edtEzidebitKey_ = Edit(ezi, "edtEzidebitKey", 36);
  edtEzidebitKey_->setEchoMode(QLineEdit::Password);
  edtMinDebit_ = Edit(ezi, "edtMinDebit", 32767);
  edtMaxDebit_ = Edit(ezi, "edtMaxDebit", 32767);
  eziLayout->addRow(edtEzidebitKey_);
  eziLayout->addRow(QStringLiteral("Min Debit:"), edtMinDebit_);
  eziLayout->addRow(QStringLiteral("Max Debit:"), edtMaxDebit_);
  v->addWidget(ezi);

  chkPrintToPDF_ = Check(page, "chkPrintToPDF", "Print invoices to PDF file");
  v->addWidget(chkPrintToPDF_);
  // A new check box is unticked and has sent no toggled signal, so this call gives the bank fields
  // and their labels their first state.
  chkEFTClick();
  return page;
}

void TSettingsForm::chkEFTClick() {
  bool on = chkEFT_->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{edtBSB_, edtAccountNo_, lblBSB_, lblAccountNo_}) {
    w->setEnabled(on);
  }
}

// Index 0 is None, which leaves no week for a day to belong to; indexes 1 to 4 enable the day
// list. The chosen day is kept while the list is disabled.
void TSettingsForm::rgWeekDueClick() {
  rgDayDue_->setEnabled(rgWeekDue_->currentIndex() != 0);
}

void TSettingsForm::chkAutoCustRefClick() {
  std::string startNbr = Trimmed(edtBPAYStartNbr_);
  // An unchanged start number skips the length check and the write. A changed one needs at least
  // six characters: 12345 is refused and the stored value goes back in the field, while 012345
  // goes through.
  if (!SameIgnoringCase(startNbr, ud_.BPAYStartNbr)) {
    if (startNbr.size() < 6) {
      MessageBox(this, kStartNbrText, kStartNbrCaption, MB_ICONWARNING);
      edtBPAYStartNbr_->setText(Q(ud_.BPAYStartNbr));
      return;
    }
    gateway_.ExecuteSQL("UPDATE [User Details] SET BPAYStartNbr = " + QuotedStrOrNull(startNbr) +
                        ";");
    // ud_ is updated after the statement, so if that throws, ud_ still differs from the field and
    // the next click tries again.
    ud_.BPAYStartNbr = startNbr;
  }
  // The prefix is optional, so it has no length check and may be cleared.
  std::string prefix = Trimmed(edtBPAYPrefix_);
  if (!SameIgnoringCase(prefix, ud_.BPAYPrefix)) {
    gateway_.ExecuteSQL("UPDATE [User Details] SET BPAYPrefix = " + QuotedStrOrNull(prefix) + ";");
    ud_.BPAYPrefix = prefix;
  }
  bool on = chkAutoCustRef_->isChecked();
  // Both settings are stored by now, so either call runs after the database has the numbers shown
  // on the page.
  if (on) {
    gateway_.SetCustRefsMakeNew();
  } else {
    gateway_.SetCustRefs();
  }
  // Read-only rather than disabled: the fields can still take focus while locked, which leaves
  // room for the explanation in edtBPAYStartNbrEnter.
  edtBPAYPrefix_->setReadOnly(on);
  edtBPAYStartNbr_->setReadOnly(on);
}

// Gives the reason for the lock and changes nothing; with the box unticked it stays silent.
void TSettingsForm::edtBPAYStartNbrEnter() {
  if (chkAutoCustRef_->isChecked()) {
    MessageBox(this,
               "You cannot change BPAY customer reference number settings\r\nwhile \"Automatically "
               "generate Customer IDs\" is ticked.\r\n\r\nUntick the above checkbox (this resets "
               "current Customer IDs if any)\r\nthen re-tick the Customer IDs checkbox after you "
               "have finished to\r\ngenerate BPAY CRNs based on the new settings.",
               "BPAY CRN Settings Locked", MB_ICONWARNING);
  }
}

}  // namespace qb
