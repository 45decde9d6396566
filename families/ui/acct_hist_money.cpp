// The Account History tab's adjustment and payment commands: each change
// is made on the server at once and the history loaded again.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>

#include "billing/ui/add_paymt_dlg.h"
#include "core/day_numbers.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/add_adjmt_dlg.h"
#include "families/ui/customer_frame.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/scale.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"

namespace qb {

using namespace AcctHist;

namespace {

// ParentID and the entry time together pick out the adjustment.
constexpr const char* kDeleteAdjustmentSql =
    "DELETE FROM Adjustments\r\nWHERE (((Adjustments.ParentID)=%d) AND "
    "((Adjustments.EntryDT)=%s));";
// Scales are in tenths, so 12 means 1.2 times the normal size.
constexpr int kLargeFontScale = 12;
constexpr int kDirectDebitBank = 6;
constexpr int kDirectDebitCard = 7;

}  // namespace

void TAcctHistSheet::btnAddAdjmtClick() {
  TAddAdjmtDlg dlg(OwnerWidget(), gateway_);
  const int n = page_.ScaleNum;
  // At scale 10 the dialog already has its normal size. The column widths are scaled separately,
  // after pending events have been handled: at scale 12 a column of 100 becomes 120. Multiplying
  // before dividing keeps the integer result from losing the fraction of the scale.
  if (n != 10 && n > 0) {
    ScaleWidget(&dlg, n);
    QApplication::processEvents();
    for (int c = 0; c < dlg.lvwAdjmtHist->columnCount(); ++c) {
      dlg.lvwAdjmtHist->setColumnWidth(c, dlg.lvwAdjmtHist->columnWidth(c) * n / 10);
    }
  }
  for (int r = 0; r < Model->rowCount(); ++r) {
    const TAcctBalHistory* item = Model->Item(r);
    // The dialog lists only the adjustments from the history already loaded, so no query is
    // needed. Each row is created with the tree as its parent, which then owns it.
    if (item->Kind == akAdjustment) {
      auto* row = new QTreeWidgetItem(dlg.lvwAdjmtHist);
      row->setText(0, QString::fromStdString(Model->Texts(r)[0]));
      row->setText(1, QString::fromStdString(item->Description));
      row->setText(2,
                   QString::fromStdString(CurrToStrF(item->Amount, TFloatFormat::ffCurrency, 2)));
      row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // The dialog's amount is negated for the second choice: 25.00 with index 1 is stored as -25.00.
  const Currency amount = dlg.DRCRIndex() == 1 ? -dlg.Amount : dlg.Amount;
  gateway_.AddAdjustment(page_.ParentID, dlg.Description, amount);
  LoadAcctHist();
}

void TAcctHistSheet::btnDeleteAdjmtClick() {
  const int row = SelectedRow();
  // Null when the selected row is not an adjustment; this must be tested before item is used in
  // the question and the delete below.
  const TAcctBalHistory* item = SelectedOfKind(akAdjustment);
  if (!item) {
    MessageBox(OwnerWidget(), "Please click on adjustment to delete.", "Adjustment Not Selected",
               MB_ICONWARNING);
    return;
  }
  if (InvoiceBelow(row)) {
    MessageBox(OwnerWidget(),
               "This adjustment has already been shown on an invoice to the\r\nparent.\r\n\r\nYou "
               "could delete the invoice first, then delete this adjustment.\r\nOr you can enter a "
               "reversing adjustment as a new entry.",
               "Invoices later than Adjustment", MB_ICONWARNING);
    return;
  }
  if (MessageBox(OwnerWidget(),
                 Format("Delete adjustment dated %s?", LongTimeToText(item->EntryLT)),
                 "Confirm Delete Adjustment", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  gateway_.ExecuteSQL(Format(kDeleteAdjustmentSql, page_.AcctHistShownFor,
                             AccessDateTimeLiteral(LongTimeToDateTime(item->EntryLT))));
  LoadAcctHist();
}

void TAcctHistSheet::btnAddPaymtClick() {
  TAddPaymentParams params;
  // A second list over the same TAccountName objects gives the dialog its order by name, while the
  // page's own list keeps the ParentID order it is loaded with. It is local, so the pointer in
  // params is valid only until this method returns.
  TAccountNamesList byName(false);
  for (TAccountName* family : page_.Lists.AccountNames) {
    byName.Add(family);
  }
  byName.SetCompare(&TAccountNamesList::CompareByName);
  params.AccountNames = &byName;
  params.ActiveParents = &page_.Lists.ActiveParents;
  params.ParentID = page_.ParentID;
  params.DatePaid = gateway_.ServerDate();
  // Scale 13 and above uses the larger dialog with font size 13; 12 still gets the normal one with
  // size 10.
  const bool large = page_.ScaleNum > kLargeFontScale;
  params.FontSize = large ? 13 : 10;
  const int accepted = large ? ShowAddPaymentDlg13(OwnerWidget(), gateway_, params)
                             : ShowAddPaymentDlg(OwnerWidget(), gateway_, params);
  if (accepted != 1) {
    return;
  }
  TNewPayment payment;
  // The family is taken from params, as the dialog left it, not from the page again.
  payment.ParentID = params.ParentID;
  payment.Amount = params.Amount;
  payment.DatePaid = params.DatePaid;
  payment.PaymentMethod = params.Mode;
  payment.Details = params.Details;
  payment.ReceiptTo = params.ReceiptTo;
  gateway_.AddPayment(payment);
  LoadAcctHist();
}

void TAcctHistSheet::btnDeletePaymtClick() {
  const TAcctBalHistory* item = Model->Item(SelectedRow());
  if (!item) {
    return;
  }
  // This test comes before the general one on Kind, which would also turn a released deposit away
  // but with a less fitting message.
  if (item->Kind == akReleasedDeposit) {
    MessageBox(OwnerWidget(), "Unable to un-release deposit at this stage.",
               "Released Deposit Selected", MB_ICONINFORMATION);
    return;
  }
  if (item->Kind != akPayment && item->Kind != akPaymentNoBalance) {
    MessageBox(OwnerWidget(), "Click on the payment you want to delete.", "No Payment Selected",
               MB_ICONWARNING);
    return;
  }
  // The cast is unchecked and relies on the Kind test above: entries of the two payment kinds must
  // be TPaymtItem objects. PaymentMethod and DatePaid are read through it.
  const auto& payment = static_cast<const TPaymtItem&>(*item);
  if (payment.PaymentMethod == kDirectDebitBank || payment.PaymentMethod == kDirectDebitCard) {
    MessageBox(OwnerWidget(),
               "You cannot delete an automatic payment that has been imported\r\nby the software "
               "(BPAY), or has been generated by the software.",
               "Cannot Delete Automatic Payment", MB_ICONWARNING);
    return;
  }
  const std::string text = Format(
      "Delete the following payment?\r\n\r\n%s\r\nDate Paid: %s\r\nAmount: %s",
      page_.Lists.AccountNames.NameOfParent(page_.AcctHistShownFor), DayNoToText(payment.DatePaid),
      CurrToStrF(payment.Amount, TFloatFormat::ffCurrency, 2));
  if (MessageBox(OwnerWidget(), text, "Confirm Delete Payment", MB_OKCANCEL | MB_ICONQUESTION) !=
      IDOK) {
    return;
  }
  // The payment is identified by family and entry time, and the history is reloaded so the table
  // no longer shows it.
  gateway_.DeletePaymentLT(page_.AcctHistShownFor, payment.EntryLT);
  LoadAcctHist();
}

}  // namespace qb
