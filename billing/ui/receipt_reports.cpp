/*
 * Adapts two receipt forms to one interface and builds their SQL. A caller creates a report, loads
 * a recordset with ReceiptSql, prints through GetQuickRep and finally releases it; loading again
 * after CloseDataSets reuses the form.
 */
#include "billing/ui/receipt_reports.h"

#include "platform/rtl/format.h"
#include "reports/forms/receipt_forms.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

// The joins are inner: a receipt with no payment of the same ParentID whose EntryDT equals
// PaymtDate yields no row. The brackets round the condition keep an OR inside it together.
constexpr const char* kReceiptSql =
    "SELECT Receipts.*, Parents.MAddress1, Parents.MAddress2, Payments.DatePaid, "
    "Payments.Details FROM Parents INNER JOIN (Receipts INNER JOIN Payments ON "
    "(Receipts.ParentID = Payments.ParentID) AND (Receipts.PaymtDate = Payments.EntryDT)) ON "
    "Parents.ParentID = Receipts.ParentID\r\nWHERE (%s);";

// One receipt form behind the interface.
template <class Form>
class TReceiptFormReport : public ISimpleReport {
 public:
  explicit TReceiptFormReport(TVyDataModule& gateway)
      : gateway_(gateway), form_(std::make_unique<Form>(gateway)) {}

  void LoadRecordset(const std::string& sql) override {
    form_->adodsReceipts.SetRecordset(GetReportRecordset(gateway_, sql));
  }
  TQuickRep& GetQuickRep() override { return *form_->QuickRep1; }
  void CloseDataSets() override { form_->CloseDataSets(); }
  // form_ is null afterwards and the other methods dereference it, so CloseDataSets has to come
  // first.
  void ReleaseReport() override { form_.reset(); }

 private:
  TVyDataModule& gateway_;
  std::unique_ptr<Form> form_;
};

}  // namespace

std::string ReceiptSql(const std::string& condition) {
  return Format(kReceiptSql, condition);
}

std::unique_ptr<ISimpleReport> CreateReceiptReport(TVyDataModule& gateway) {
  return std::make_unique<TReceiptFormReport<TReceiptReportForm>>(gateway);
}

std::unique_ptr<ISimpleReport> CreateBriefReceipt(TVyDataModule& gateway) {
  return std::make_unique<TReceiptFormReport<TBriefReceiptForm>>(gateway);
}

std::unique_ptr<ISimpleReport> CreateServiceReceipt(TVyDataModule& gateway) {
  return GetServiceBooleanOption(gateway, "UseBriefReceipt") ? CreateBriefReceipt(gateway)
                                                             : CreateReceiptReport(gateway);
}

}  // namespace qb
