// The library's three exports. Qt has one application object for the
// program and its libraries, so InitInvoiceDLL and FinaliseInvoiceDLL have
// nothing to swap; they are kept so the program calls the library in its
// fixed order.

#include <QObject>

#include "invoicelib/invoice_layouts.h"
#include "invoicelib/invoice_object.h"

extern "C" {

void InitInvoiceDLL(QObject*, QObject*) {}

void FinaliseInvoiceDLL() {}

void CreateInvoiceReport(qb::IInvoiceReport** report, QObject* owner, int32_t paymentSlipOption,
                         int16_t bpayCreditCard, int16_t onlySubmitInvoicedAttRecs) {
  qb::TInvoiceReportForm* form = qb::CreateInvoiceReportForm(
      owner, paymentSlipOption, bpayCreditCard != 0, onlySubmitInvoicedAttRecs != 0);
  auto* invoice = new qb::TInvoice(form);
  invoice->AddRef();
  *report = invoice;
}

}  // extern "C"
