// The payments page's batch commands: closing the current batch (whole or
// split after the selected payment), unclosing the last closed batch and
// printing the listing of the batch shown.

#include <QComboBox>
#include <QToolButton>
#include <QTreeView>
#include <memory>
#include <string>

#include "billing/ui/payments_frame.h"
#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/wait_cursor.h"
#include "reports/forms/paymt_batch_report.h"
#include "server/vy_data_module.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr const char* kInsertBatchSql = "INSERT INTO PaymentBatches ( BatchDT ) VALUES (%s);";
constexpr const char* kDeleteBatchSql =
    "DELETE FROM PaymentBatches\r\nWHERE ((PaymentBatches.BatchDT)=%s);";

constexpr const char* kListingPaymentsSql =
    "SELECT Payments.ParentID, Payments.EntryDT, Payments.Amount, Payments.DatePaid, "
    "Payments.Mode, Payments.Details, Parents.FamilyName, Parents.AccountName\r\nFROM Parents "
    "INNER JOIN Payments ON Parents.ParentID = Payments.ParentID\r\n%sORDER BY Payments.EntryDT;";
constexpr const char* kListingReceiptsSql =
    "SELECT Receipts.ReceiptNo, Receipts.ParentID, Receipts.PaymtDate, Receipts.TotPaymts\r\nFROM "
    "Receipts%s;";

std::string Literal(int32_t longTime) {
  return AccessDateTimeLiteral(LongTimeToDateTime(longTime));
}

}  // namespace

void TPaymentsFrame::tbtnCloseListClick() {
  const int n = BatchTimes.Count();
  if (n == 0 || SelectedBatch >= n) {
    CloseBatch();
  } else if (SelectedBatch == n - 1) {
    UncloseBatch();
  }
}

void TPaymentsFrame::CloseBatch() {
  if (SortColumn != 0) {
    MessageBox(OwnerWidget(),
               "You must sort payments by their Entered date/time to close a batch.\r\nClick the "
               "left-most column heading then re-try.",
               "Wrong Sort Order", MB_OK | MB_ICONWARNING);
    return;
  }
  if (Payments->Count() == 0) {
    return;
  }
  int32_t closeAt = gateway_.ServerLongTime();
  if (closeAt < Payments->Items(Payments->Count() - 1)->EntryLT) {
    MessageBox(OwnerWidget(),
               "The last payment listed is shown as having been entered\r\nlater than the current "
               "system time on this computer.\r\n\r\nPlease set the correct date and time on this "
               "computer.",
               "Time Mismatch", MB_OK | MB_ICONWARNING);
    return;
  }
  const TPaymentItem* selected = SelectedPayment();
  if (selected && selected != Payments->Items(Payments->Count() - 1)) {
    const int answer = MessageBox(
        OwnerWidget(),
        Format("Do you want the selected payment for:\r\n%s\r\nentered on %s to be the\r\nlast "
               "payment in this batch, with later entries\r\nmoved into a new current batch?",
               FamilyName(selected->ParentID), LongTimeToText(selected->EntryLT)),
        "Confirm Split Batch", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
      return;
    }
    if (answer == IDYES) {
      closeAt = selected->EntryLT + 1;
    }
  }
  gateway_.ExecuteSQL(Format(kInsertBatchSql, Literal(closeAt)));
  const int s = SelectedBatch;
  BatchTimes.Add(closeAt);
  AddBatchItem(s, closeAt);
  cboBatches->setCurrentIndex(s);
  SelectedBatch = s;
  LoadPayments();
  MessageBox(OwnerWidget(),
             Format("This payments batch closed as at %s.\r\n\r\nSelect \"(current)\" from the "
                    "drop-down list to move to the\r\ncurrent unclosed batch.",
                    LongTimeToText(closeAt)),
             "Close Completed", MB_OK | MB_ICONINFORMATION);
}

void TPaymentsFrame::UncloseBatch() {
  const int s = SelectedBatch;
  gateway_.ExecuteSQL(Format(kDeleteBatchSql, Literal(BatchTimes[s])));
  BatchTimes.Delete(s);
  cboBatches->removeItem(s);
  cboBatches->setCurrentIndex(s);
  SelectedBatch = s;
  LoadPayments();
}

void TPaymentsFrame::tbtnPrintListClick() {
  TWaitCursor wait;
  TrptPaymtBatch report;
  report.ServiceName = gateway_.GetServiceName();
  TPaymtRecptList receipts;
  report.Receipts = &receipts;
  const TBatchWindow batch = GetBatchWindow(BatchTimes, SelectedBatch);
  std::string paymentsWhere;
  std::string receiptsWhere;
  switch (batch.Kind) {
    case 1:
      paymentsWhere = Format("WHERE (((Payments.EntryDT)<=%s))\r\n", Literal(batch.To));
      receiptsWhere = Format("\r\nWHERE (((Receipts.PaymtDate)<=%s))", Literal(batch.To));
      break;
    case 2:
      paymentsWhere = Format("WHERE (((Payments.EntryDT)>%s) AND ((Payments.EntryDT)<=%s))\r\n",
                             Literal(batch.From), Literal(batch.To));
      receiptsWhere = Format("\r\nWHERE (((Receipts.PaymtDate) Between %s And %s))",
                             Literal(batch.From), Literal(batch.To));
      break;
    case 3:
      paymentsWhere = Format("WHERE (((Payments.EntryDT)>%s))\r\n", Literal(batch.From));
      receiptsWhere = Format("\r\nWHERE (((Receipts.PaymtDate)>%s))", Literal(batch.From));
      break;
    default:
      break;
  }
  report.HasFrom = batch.Kind == 2 || batch.Kind == 3;
  report.From = LongTimeToDateTime(batch.From);
  report.HasTo = batch.Kind == 1 || batch.Kind == 2;
  report.To = LongTimeToDateTime(batch.To);
  {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(kListingReceiptsSql, receiptsWhere));
    Fields& f = rs->Fields();
    for (; !rs->Eof(); rs->MoveNext()) {
      receipts.Add({f["ParentID"].AsInteger(), DateTimeToLongTime(f["PaymtDate"].AsDateTime()),
                    f["ReceiptNo"].AsInteger(), f["TotPaymts"].AsCurrency()});
    }
  }
  report.adodsPayments.SetRecordset(
      GetReportRecordset(gateway_, Format(kListingPaymentsSql, paymentsWhere)));
  TPreviewForm* preview = TPreviewForm::CreateFromReport(window(), report);
  report.adodsPayments.Close();
  preview->show();
}

}  // namespace qb
