/*
 * Registers the invoice batch and payment pages, each with its name, a function that creates it
 * and one that recognises it by type.
 */
#include "billing/ui/billing_pages.h"

#include "billing/ui/invoice_batches_frame.h"
#include "billing/ui/payments_frame.h"
#include "shell/page_registry.h"

namespace qb {

void RegisterBillingPages(TPageRegistry& registry, TVyDataModule& gateway) {
  // The creating function keeps a reference to gateway and may run long after this returns, so
  // gateway must outlive its use.
  registry.RegisterPage({"TInvoiceBatchesFrame",
                         [&gateway](QWidget* owner) -> TPageFrame* {
                           return new TInvoiceBatchesFrame(owner, gateway);
                         },
                         [](const TPageFrame* frame) {
                           return dynamic_cast<const TInvoiceBatchesFrame*>(frame) != nullptr;
                         }});
  registry.RegisterPage(
      {"TPaymentsFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TPaymentsFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TPaymentsFrame*>(frame) != nullptr;
       }});
}

}  // namespace qb
