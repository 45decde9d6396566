/*
 * Registers the two pages of the reports subsystem, each with a name, a factory and a test that
 * recognises its frame type.
 */
#include "reports/ui/reports_pages.h"

#include "reports/email/emails_page_frame.h"
#include "reports/ui/reports_menu_frame.h"
#include "shell/page_registry.h"

namespace qb {

void RegisterReportsPages(TPageRegistry& registry, TVyDataModule& gateway) {
  // The factories keep the gateway by reference, so it must live for as long as the registry can
  // call them.
  registry.RegisterPage(
      {"TReportsMenuFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TReportsMenuFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TReportsMenuFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TEmailsPageFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TEmailsPageFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TEmailsPageFrame*>(frame) != nullptr;
       }});
}

}  // namespace qb
