/*
 * Passes report calls on to one report form and counts the references to itself. Loaders are
 * stored on the form, so a getter returns what the form uses. They must be set before the calls
 * that need them, such as RecordsetLoader before LoadRecordset.
 */
#include "invoicelib/invoice_object.h"

#include "invoicelib/invoice_report_form.h"

namespace qb {

namespace {

// The platform's "no such interface" result.
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);

}  // namespace

int32_t TInvoice::QueryInterface(const void*, void** object) {
  *object = nullptr;
  return kNoInterface;
}

// The count starts at 0, so the first holder must call AddRef; a Release without it gives -1 and
// frees nothing. The count is copied first because refCount_ is gone after delete this.
int32_t TInvoice::Release() {
  const int32_t count = --refCount_;
  if (count == 0) {
    delete this;
  }
  return count;
}

void TInvoice::LoadRecordset(const char* sql) {
  form_->LoadRecordset(sql);
}

void TInvoice::SetSort(const char* sort) {
  form_->ADODataSet1.SetSort(sort);
}

// form_ keeps its value here, so make no call that uses the form after this one.
void TInvoice::ReleaseReport() {
  form_->deleteLater();
}

void TInvoice::SetLocationsLoader(TLocationsLoader loader) {
  form_->LocationsLoader = loader;
}
TLocationsLoader TInvoice::GetLocationsLoader() {
  return form_->LocationsLoader;
}
void TInvoice::SetRecordsetLoader(TRecordsetLoader loader) {
  form_->RecordsetLoader = loader;
}
TRecordsetLoader TInvoice::GetRecordsetLoader() {
  return form_->RecordsetLoader;
}
void TInvoice::SetInvoiceMessageLoader(TInvoiceMessageLoader loader) {
  form_->InvoiceMessageLoader = loader;
}
TInvoiceMessageLoader TInvoice::GetInvoiceMessageLoader() {
  return form_->InvoiceMessageLoader;
}
void TInvoice::SetChildrenLoader(TChildrenLoader loader) {
  form_->ChildrenLoader = loader;
}
TChildrenLoader TInvoice::GetChildrenLoader() {
  return form_->ChildrenLoader;
}
void TInvoice::SetFundingUsedLoader(TFundingUsedLoader loader) {
  form_->FundingUsedLoader = loader;
}
TFundingUsedLoader TInvoice::GetFundingUsedLoader() {
  return form_->FundingUsedLoader;
}
void TInvoice::SetHistoryLoader(THistoryLoader loader) {
  form_->HistoryLoader = loader;
}
THistoryLoader TInvoice::GetHistoryLoader() {
  return form_->HistoryLoader;
}

TQuickRep* TInvoice::GetQuickRep() {
  return form_;
}

}  // namespace qb
