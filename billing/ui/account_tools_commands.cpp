#include "billing/ui/account_tools_commands.h"

#include "billing/ui/annual_fee_policy_form.h"
#include "billing/ui/customer_invoice_messages_form.h"
#include "platform/ui/scale.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"

namespace qb {

void AnnualFeesPolicy1Click(TMainForm& form) {
  // The form fills its list itself when shown.
  TAnnualFeePolicyForm policies(&form, form.Gateway());
  if (form.ScaleNum != 10) {
    ScaleWidget(&policies, form.ScaleNum);
  }
  policies.exec();
}

void CustomerInvoiceMessages1Click(TMainForm& form) {
  TCustomerInvoiceMessagesForm messages(&form, form.Gateway());
  messages.SetScale(form.ScaleNum);
  messages.exec();
}

void RegisterAccountToolsCommands() {
  RegisterMainFormCommand("AnnualFeesPolicy1", AnnualFeesPolicy1Click);
  RegisterMainFormCommand("CustomerInvoiceMessages1", CustomerInvoiceMessages1Click);
}

}  // namespace qb
