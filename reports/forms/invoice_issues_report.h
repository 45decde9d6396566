#pragma once
// "Invoice Issues": the live invoices of one close date with the amount
// invoiced (charges plus adjustments) and the amount due, and the batch
// total. The creator gives adodsInvoiceIssues its rows (IssueDT,
// FamilyName, AccountName, BPAYCustRef, CloseDate, Amount, CloseBal) and
// its sort.

#include <memory>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TInvoiceIssuesReportForm {
 public:
  TInvoiceIssuesReportForm();
  ~TInvoiceIssuesReportForm();
  TInvoiceIssuesReportForm(const TInvoiceIssuesReportForm&) = delete;
  TInvoiceIssuesReportForm& operator=(const TInvoiceIssuesReportForm&) = delete;

  TDataSet adodsInvoiceIssues{"adodsInvoiceIssues"};

  std::unique_ptr<TQuickRep> QuickRep1;

 private:
  TQRDataSetSource invoiceIssuesSource_{adodsInvoiceIssues};
};

}  // namespace qb
