/*
 * Runs two small dialogs: one takes an amount of money, the other a choice of approval and a date
 * text. The amount dialog works on the caller's record by reference, taking its starting values
 * from there and writing the amount back only once it has been read as money. ShowCPOFRAmountDlg
 * wraps it, sets the font size first and reports unreadable input after the dialog has closed. The
 * query dialog turns the chosen list entry's key into a location and a care type, which its caller
 * reads from the fields.
 */
#include "families/ui/cpofr_dlgs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/input_checks.h"
#include "families/approval_choices.h"
#include "families/ui/approval_choice_list.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"
#include "platform/ui/beep.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/window_utils.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

// Room for the dollar sign, four places of dollars, the point and two cents: 1 + 4 + 1 + 2.
constexpr int kAmountMaxChars = 8;

QLabel* NewLabel(QWidget* dlg, int id, const QString& text) {
  auto* label = new QLabel(text, dlg);
  SetDlgItemId(label, id);
  return label;
}

// An amount in the mask's form: "$", the dollars right-aligned in four
// places, the cents.
QString AmountMaskText(Currency value) {
  // For 12.5 the fixed text is "12.50", padded on the left to seven characters and then given the
  // sign: "$  12.50", eight in all. Text already longer than seven is not cut.
  const QString fixed = QString::fromStdString(CurrToStrF(value, TFloatFormat::ffFixed, 2));
  return QStringLiteral("$") + fixed.rightJustified(kAmountMaxChars - 1, QLatin1Char(' '));
}

QString MoneyText(Currency value) {
  return QString::fromStdString(CurrToStrF(value, TFloatFormat::ffCurrency, 2));
}

}  // namespace

// The record is held by reference and must outlive the dialog.
TCPOFRAmountDlg::TCPOFRAmountDlg(QWidget* owner, TCPOFRAmountRec& rec)
    : TTemplateDialog(owner, QStringLiteral("Amount to Pass Back"), 10, kCancelId), rec_(rec) {
  setObjectName(QStringLiteral("CPOFRAMOUNTDLG"));
  auto* frame = new QGroupBox(this);
  SetDlgItemId(frame, kFrameId);
  // Built before the two allowed amounts are created, as both labels take their font from the
  // record.
  rec_.Font = QFont(QStringLiteral("Tahoma"), rec_.PointSize, QFont::DemiBold);
  QLabel* ccb = NewLabel(this, kCCBAllowedId, MoneyText(rec_.CCBAllowed));
  QLabel* ccr = NewLabel(this, kCCRAllowedId, MoneyText(rec_.CCRAllowed));
  for (QLabel* allowed : {ccb, ccr}) {
    allowed->setFont(rec_.Font);
    allowed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  QLineEdit* edit = AddDlgEdit(this, kAmountId, kAmountMaxChars);
  edit->setAlignment(Qt::AlignRight);
  amount_ = AttachMiniMask(edit, QStringLiteral("$!###0.00;1;_"), QStringLiteral("Invalid Amount"),
                           QStringLiteral("$___0.00"));
  // Set after the mask is attached, and already padded to the mask's form.
  amount_->SetText(AmountMaskText(rec_.Amount));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  SetDlgItemId(ok, kOKId);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, kCancelId);

  auto* grid = new QGridLayout(frame);
  // The controls were created on the dialog; adding them to the frame's grid makes them children
  // of the frame.
  grid->addWidget(NewLabel(this, kCCBCaptionId, QStringLiteral("CCB Allowed:")), 0, 0);
  grid->addWidget(ccb, 0, 1);
  grid->addWidget(NewLabel(this, kCCRCaptionId, QStringLiteral("CCR Allowed:")), 1, 0);
  grid->addWidget(ccr, 1, 1);
  grid->addWidget(NewLabel(this, kAmountCaptionId, QStringLiteral("Amount:")), 2, 0);
  grid->addWidget(edit, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok, &QPushButton::clicked, this, &TCPOFRAmountDlg::OKClick);
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(kCancelId); });
  if (owner) {
    CentreWindow(this);
  }
}

void TCPOFRAmountDlg::OKClick() {
  const QString text = amount_->GetText();
  // Blank input only beeps and leaves the dialog open for another try, unlike text that cannot be
  // read.
  if (text.trimmed().isEmpty()) {
    MessageBeep();
    return;
  }
  Currency amount;
  if (TryParseMoney(text.toStdString(), amount)) {
    // Written only after a successful parse, so cancelling leaves the caller's amount as it was.
    rec_.Amount = amount;
    EndDialog(kOKId);
  } else {
    // The dialog ends as if cancelled; this flag is what lets ShowCPOFRAmountDlg tell the two
    // apart and show its message.
    unreadable_ = true;
    EndDialog(kCancelId);
  }
}

bool ShowCPOFRAmountDlg(QWidget* owner, TCPOFRAmountRec& rec) {
  // Must precede the constructor, which builds the font from this size. A size set by the caller
  // is overwritten.
  rec.PointSize = 10;
  TCPOFRAmountDlg dlg(owner, rec);
  if (dlg.Execute() == TCPOFRAmountDlg::kOKId) {
    return true;
  }
  if (dlg.Unreadable()) {
    MessageBox(owner, "Invalid Amount", "Operation cancelled.", MB_OK | MB_ICONWARNING);
  }
  return false;
}

TQueryCPOFRDlg::TQueryCPOFRDlg(QWidget* owner, TVyDataModule& gateway) : QDialog(owner) {
  setObjectName(QStringLiteral("QueryCPOFRDlg"));
  setWindowTitle(QStringLiteral("Query CPOFRs"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  cboApprovalID = new QComboBox(this);
  cboApprovalID->setObjectName(QStringLiteral("cboApprovalID"));
  edtUpdatedSince = new TTAEdit(this);
  edtUpdatedSince->setObjectName(QStringLiteral("edtUpdatedSince"));
  edtUpdatedSince->SetAlignment(TAlignment::taRightJustify);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral(" ApprovalId:"), cboApprovalID);
  form->addRow(QStringLiteral("CPOFR's\nUpdated since:"), edtUpdatedSince);
  form->addRow(buttons);
  form->setSizeConstraint(QLayout::SetFixedSize);
  FillApprovalChoiceList(cboApprovalID, gateway);
  // activated fires for the user's choices and not when code sets the index, so filling the list
  // above leaves both IDs at 0.
  connect(cboApprovalID, &QComboBox::activated, this, [this] { cboApprovalIDSelect(); });
}

void TQueryCPOFRDlg::cboApprovalIDSelect() {
  // One integer per entry carries both the location and the care type, so the two fields are
  // always set together from the same key.
  const int32_t key = ComboSelectedObject(cboApprovalID);
  LocationID = ApprovalKeyLocationID(key);
  CareType = ApprovalKeyCareType(key);
}

}  // namespace qb
