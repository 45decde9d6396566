#include "billing/ui/account_tools_commands.h"

#include "billing/ui/annual_fee_policy_form.h"
#include "billing/ui/bulk_adjmts_form.h"
#include "billing/ui/customer_invoice_messages_form.h"
#include "billing/ui/merge_accounts_wizard.h"
#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/scale.h"
#include "server/vy_data_module.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"

namespace qb {

namespace {

const char* const kBulkAdjustmentSql =
    "INSERT INTO Adjustments ( ParentID, EntryDT, Description, Amount )\r\nSELECT "
    "Parents.ParentID, %s AS EntryDT, %s AS Description, %s AS Amount\r\nFROM Parents\r\nWHERE "
    "(((Parents.ParentID) In (%s)));";

}  // namespace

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

void MergeAccounts1Click(TMainForm& form) {
  ShowMergeAccountsWizard(&form, form.Gateway());
}

void BulkAccountAdjmts1Click(TMainForm& form) {
  TBulkAdjmtsForm adjustments(&form, form.Gateway());
  if (form.ScaleNum != 10) {
    ScaleWidget(&adjustments, form.ScaleNum);
  }
  if (adjustments.exec() != QDialog::Accepted) {
    return;
  }
  const std::vector<int32_t> parents = adjustments.TickedParents();
  QWidget* owner = form.FindMenuForm() ? form.FindMenuForm()->Form() : &form;
  if (parents.empty()) {
    MessageBox(owner, "No one is selected (ticked).", "Nothing To Do", MB_OK | MB_ICONWARNING);
    return;
  }
  std::string parentIDs;
  for (int32_t parentID : parents) {
    parentIDs += (parentIDs.empty() ? "" : ",") + std::to_string(parentID);
  }
  TVyDataModule& gateway = form.Gateway();
  gateway.ExecuteSQL(
      Format(kBulkAdjustmentSql, AccessDateTimeLiteral(gateway.ServerLongTimeAsDateTime()),
             QuotedStr(adjustments.Description), CurrToStr(adjustments.Amount), parentIDs));
  MessageBox(owner,
             Format("Account adjustment added to %d customers.", static_cast<int>(parents.size())),
             "Account Adjustments Added", MB_OK | MB_ICONINFORMATION);
}

void RegisterAccountToolsCommands() {
  RegisterMainFormCommand("AnnualFeesPolicy1", AnnualFeesPolicy1Click);
  RegisterMainFormCommand("CustomerInvoiceMessages1", CustomerInvoiceMessages1Click);
  RegisterMainFormCommand("BulkAccountAdjmts1", BulkAccountAdjmts1Click);
  RegisterMainFormCommand("MergeAccounts1", MergeAccounts1Click);
}

}  // namespace qb
