#pragma once
// The report object the library hands the program: a reference-counted
// IInvoiceReport over one invoice report form. It does not own the form:
// dropping the last reference frees only the object; the form goes with
// ReleaseReport or with its owner.

#include <cstdint>

#include "invoicelib/invoice_report.h"

namespace qb {

class TInvoiceReportForm;

class TInvoice final : public IInvoiceReport {
 public:
  explicit TInvoice(TInvoiceReportForm* form) : form_(form) {}

  int32_t QueryInterface(const void* iid, void** object) override;
  int32_t AddRef() override { return ++refCount_; }
  int32_t Release() override;

  void LoadRecordset(const char* sql) override;
  void SetSort(const char* sort) override;
  void ReleaseReport() override;
  void SetLocationsLoader(TLocationsLoader loader) override;
  TLocationsLoader GetLocationsLoader() override;
  void SetRecordsetLoader(TRecordsetLoader loader) override;
  TRecordsetLoader GetRecordsetLoader() override;
  void SetInvoiceMessageLoader(TInvoiceMessageLoader loader) override;
  TInvoiceMessageLoader GetInvoiceMessageLoader() override;
  void SetChildrenLoader(TChildrenLoader loader) override;
  TChildrenLoader GetChildrenLoader() override;
  void SetFundingUsedLoader(TFundingUsedLoader loader) override;
  TFundingUsedLoader GetFundingUsedLoader() override;
  void SetHistoryLoader(THistoryLoader loader) override;
  THistoryLoader GetHistoryLoader() override;
  TQuickRep* GetQuickRep() override;

 private:
  ~TInvoice() = default;
  TInvoiceReportForm* form_;
  int32_t refCount_ = 0;
};

}  // namespace qb
