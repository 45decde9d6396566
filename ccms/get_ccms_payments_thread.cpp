/*
 * Loads payment lines into a list ordered by Updated, after first asking the server for new ones
 * if the mode says so. Execute runs the optional query, then LoadCCMSPayments and the payment type
 * names. LoadCCMSPayments finds the columns once through TPaymentColumns, then reads each row into
 * one reused record and adds it to the list.
 */
#include "ccms/get_ccms_payments_thread.h"

#include "ccms/ccms_payments_list.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/lookup_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr char kPaymentsSql[] = "SELECT * FROM CCMSPayments WHERE (%s);";

std::string TextOf(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

// Null becomes 0. PaymentType is read through this too, not only the days.
int32_t DayOf(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

// The record's columns, found once by name.
struct TPaymentColumns {
  // Binds references to the recordset's own fields, so the recordset must outlive this object. A
  // row is read through the same references after each MoveNext, which saves fifteen lookups by
  // name per row.
  explicit TPaymentColumns(Fields& f)
      : Updated(f["Updated"]),
        PaymentLineItemId(f["PaymentLineItemId"]),
        CCBApprovalId(f["CCBApprovalId"]),
        GSTExclusiveAmount(f["GSTExclusiveAmount"]),
        AttendanceId(f["AttendanceId"]),
        DatePaid(f["DatePaid"]),
        EnrolmentId(f["EnrolmentId"]),
        PayeeId(f["PayeeId"]),
        FinancialYear(f["FinancialYear"]),
        ClearingNumber(f["ClearingNumber"]),
        InvoiceNumber(f["InvoiceNumber"]),
        OrganisationInvoiceNumber(f["OrganisationInvoiceNumber"]),
        ProcessingDate(f["ProcessingDate"]),
        PaymentType(f["PaymentType"]),
        RemittanceDescription(f["RemittanceDescription"]) {}

  // Assigns every field even when the column is null, because the caller reuses the record; a
  // skipped field would keep the previous row's value.
  void Read(CCMSPaymentRec& rec) const {
    rec.Updated = Updated.IsNull() ? 0 : Updated.AsDateTime();
    rec.PaymentLineItemId.Set(TextOf(PaymentLineItemId));
    rec.CCBApprovalId.Set(TextOf(CCBApprovalId));
    rec.GSTExclusiveAmount =
        GSTExclusiveAmount.IsNull() ? Currency() : GSTExclusiveAmount.AsCurrency();
    rec.AttendanceId.Set(TextOf(AttendanceId));
    rec.DatePaid = DayOf(DatePaid);
    rec.EnrolmentId.Set(TextOf(EnrolmentId));
    rec.PayeeId.Set(TextOf(PayeeId));
    rec.FinancialYear.Set(TextOf(FinancialYear));
    rec.ClearingNumber.Set(TextOf(ClearingNumber));
    rec.InvoiceNumber.Set(TextOf(InvoiceNumber));
    rec.OrganisationInvoiceNumber.Set(TextOf(OrganisationInvoiceNumber));
    rec.ProcessingDate = DayOf(ProcessingDate);
    rec.PaymentType = DayOf(PaymentType);
    rec.RemittanceDescription.Set(TextOf(RemittanceDescription));
  }

  const Field &Updated, &PaymentLineItemId, &CCBApprovalId, &GSTExclusiveAmount, &AttendanceId,
      &DatePaid, &EnrolmentId, &PayeeId, &FinancialYear, &ClearingNumber, &InvoiceNumber,
      &OrganisationInvoiceNumber, &ProcessingDate, &PaymentType, &RemittanceDescription;
};

}  // namespace

std::unique_ptr<TCCMSPaymentsList> LoadCCMSPayments(TVyDataModule& gateway,
                                                    const TRemittanceCriteria& criteria) {
  auto payments = std::make_unique<TCCMSPaymentsList>();
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(kPaymentsSql, RemittanceCondition(criteria).c_str()));
  const TPaymentColumns columns(rs->Fields());
  CCMSPaymentRec rec;
  while (!rs->Eof()) {
    columns.Read(rec);
    payments->Add(rec);
    rs->MoveNext();
  }
  rs->Close();
  // Set after the loop, so the list is put in order once all rows are in.
  payments->SetCompare(CompareUpdated);
  return payments;
}

TGetCCMSPaymentsThread::TGetCCMSPaymentsThread(TVyDataModule& gateway,
                                               const TRemittanceCriteria& criteria,
                                               TPaymentsQueryMode mode)
    : Criteria(criteria), Mode(mode), gateway_(gateway) {}

TGetCCMSPaymentsThread::~TGetCCMSPaymentsThread() {
  // Waits here, while the members still exist, because Execute writes to them from the thread.
  TerminateAndWait();
}

void TGetCCMSPaymentsThread::Execute() {
  // In ListOnly mode neither branch runs and NewCount stays -1, which differs from 0, an answer
  // with no new lines. The server is asked before the table is read, so that new lines can appear
  // in the list.
  if (Mode == TPaymentsQueryMode::QueryRemittances) {
    NewCount = gateway_.QueryRemittances(RemittanceQuery(Criteria));
  } else if (Mode == TPaymentsQueryMode::QueryPayments) {
    NewCount = gateway_.QueryPayments(RemittanceQuery(Criteria));
  }
  Payments = LoadCCMSPayments(gateway_, Criteria);
  PaymentTypeNames = LoadPaymentTypes(gateway_);
}

}  // namespace qb
