/*
 * Hands the program's registry six pages and one form, each as a name, a function that builds it
 * and a test that recognises it. Registering builds no page: the builder makes a new object with
 * the given owner whenever it is called, and passes on the one shared gateway.
 */
#include "ccms/ui/ccms_pages.h"

#include "ccms/iscases/ui/inno_cases_frame.h"
#include "ccms/iscases/ui/is_cases_frame.h"
#include "ccms/service/ui/approvals_frame.h"
#include "ccms/service/ui/personnel_frame.h"
#include "ccms/ui/ccms_errors_frame.h"
#include "ccms/ui/remittances_form.h"
#include "ccms/ui/vacancy_reports_frame.h"
#include "shell/page_registry.h"

namespace qb {

// The builders hold the gateway by reference, not a copy, so it must outlive every later call to
// them, not just this one.
void RegisterCCMSPages(TPageRegistry& registry, TVyDataModule& gateway) {
  registry.RegisterPage(
      {"TCCMSErrorsFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TCCMSErrorsFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         // The test goes by the object's real type, not the registered name, so an object of a
         // derived class also passes, and a null pointer gives false.
         return dynamic_cast<const TCCMSErrorsFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TApprovalsFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TApprovalsFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TApprovalsFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage({"TVacancyReportsFrame",
                         [&gateway](QWidget* owner) -> TPageFrame* {
                           return new TVacancyReportsFrame(owner, gateway);
                         },
                         [](const TPageFrame* frame) {
                           return dynamic_cast<const TVacancyReportsFrame*>(frame) != nullptr;
                         }});
  registry.RegisterPage(
      {"TPersonnelFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TPersonnelFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TPersonnelFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TISCasesFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TISCasesFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TISCasesFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TInnoCasesFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TInnoCasesFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TInnoCasesFrame*>(frame) != nullptr;
       }});
  // The form goes through its own call because its functions deal in plain QWidget pointers, where
  // those of the pages use TPageFrame.
  registry.RegisterForm(
      {"TRemittancesForm",
       [&gateway](QWidget* owner) -> QWidget* { return new TRemittancesForm(owner, gateway); },
       [](const QWidget* form) { return dynamic_cast<const TRemittancesForm*>(form) != nullptr; }});
}

}  // namespace qb
