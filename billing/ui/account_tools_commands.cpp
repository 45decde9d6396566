/*
 * Carries out the account tools of the main menu, mostly by opening a form or wizard on the main
 * form's gateway. Two commands do more themselves: the bulk adjustment inserts one adjustment for
 * each ticked family, and the family export checks the target service for a likely duplicate
 * before it copies. The export uses a single gateway for both services, so each query depends on
 * which service was selected last. RegisterAccountToolsCommands ties the handlers to their command
 * names.
 */
#include "billing/ui/account_tools_commands.h"

#include <algorithm>
#include "billing/family_export.h"
#include "billing/ui/annual_fee_policy_form.h"
#include "billing/ui/bulk_adjmts_form.h"
#include "billing/ui/customer_invoice_messages_form.h"
#include "billing/ui/merge_accounts_wizard.h"

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/short_string_list.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/scale.h"
#include "server/vy_data_module.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/main_menu_link.h"
#include "shell/page_frame.h"
#include "shell/service_codes.h"

namespace qb {

namespace {

// One statement adds a row for each family in the In list, all with the same entry time,
// description and amount.
const char* const kBulkAdjustmentSql =
    "INSERT INTO Adjustments ( ParentID, EntryDT, Description, Amount )\r\nSELECT "
    "Parents.ParentID, %s AS EntryDT, %s AS Description, %s AS Amount\r\nFROM Parents\r\nWHERE "
    "(((Parents.ParentID) In (%s)));";

constexpr int kPageLoadingText = 70977;
const char* const kNoOtherServicesText =
    "This facility is for copying a family from one Quillaby data file\r\ninto another. It is "
    "for services that manage multiple data files.\r\n\r\nYour current user settings only give "
    "you access one service.\r\nIf there are other data files managed by your service, "
    "these\r\nsettings can be modified in the Dravo Data Server program.";
const char* const kFamilySql =
    "SELECT FamilyName, CustomerCRN, AccountName FROM Parents\r\nWHERE ((Parents.ParentID)=%d);";
const char* const kCRNInTargetSql =
    "SELECT FamilyName, AccountName FROM Parents\r\nWHERE ((Parents.CustomerCRN)=%s);";
const char* const kCRNInTargetText =
    "A parent with the Customer CRN already exists in the\r\ntarget database. The matching "
    "account has the title:\r\n\"%s: %s\"";
// Used when the exported family has a CRN. A namesake with that CRN has been refused by then, and
// one with a different CRN is another customer, so only namesakes without a CRN can still be the
// same family.
const char* const kNamesakesWithoutCRNSql =
    "SELECT Parents.ParentID\r\nFROM Parents\r\nWHERE (((Parents.FamilyName)=%s) AND "
    "((Parents.CustomerCRN) Is Null));";
const char* const kNamesakesSql =
    "SELECT Parents.ParentID\r\nFROM Parents\r\nWHERE ((Parents.FamilyName)=%s);";
const char* const kFirstNamesSql =
    "SELECT Child.ChildID, Child.FirstName\r\nFROM Child\r\nWHERE ((Child.ParentID)=%d);";
const char* const kSameChildSql =
    "SELECT Child.FirstName\r\nFROM Child\r\nWHERE (((Child.ParentID) In (%s)) AND "
    "((Child.FirstName) In (%s)));";
const char* const kSameChildText =
    "There is already a child called \"%s\" under the\r\nfamily name of \"%s\" in the target "
    "database.\r\n\r\nCannot export a possible duplicate family.";

std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

// The other services the user may open, by name, each with its number.
std::vector<TSelectItem> OtherServices(const TShortStringList& services, int32_t currentNo) {
  std::vector<TSelectItem> items;
  for (int i = 0; i < services.Count(); ++i) {
    const std::string item = services.GetString(i);
    const std::size_t eq = item.find('=');
    const std::string code = item.substr(0, eq);
    const int32_t number = ServiceCodeToNumber(code);
    if (number != currentNo) {
      items.push_back({eq == std::string::npos ? code : item.substr(eq + 1), number});
    }
  }
  std::sort(items.begin(), items.end(),
            [](const TSelectItem& a, const TSelectItem& b) { return a.Text < b.Text; });
  return items;
}

// The first name of a child of the family that a child of the namesakes
// in the target service also has; empty when none (or when the family has
// no children, so that nothing can clash).
std::string SharedFirstName(TVyDataModule& gateway, int32_t family, const std::string& current,
                            const std::string& target, const std::string& namesakes) {
  gateway.SelectService(current);
  std::vector<std::string> names;
  {
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kFirstNamesSql, family));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      // Quoted here because the names are joined straight into the In list of the second query.
      names.push_back(QuotedStr(TextOrEmpty(rs->Fields()[1])));
    }
  }
  if (names.empty()) {
    return {};
  }
  std::string joined;
  for (const std::string& name : names) {
    joined += (joined.empty() ? "" : ", ") + name;
  }
  gateway.SelectService(target);
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSameChildSql, namesakes, joined));
  if (rs->RecordCount() == 0) {
    return {};
  }
  rs->MoveFirst();
  return TextOrEmpty(rs->Fields()[0]);
}

}  // namespace

void AnnualFeesPolicy1Click(TMainForm& form) {
  // The form fills its list itself when shown.
  TAnnualFeePolicyForm policies(&form, form.Gateway());
  // At 10 the form keeps the size it was made with.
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

void ExportFamily1Click(TMainForm& form) {
  TVyDataModule& gateway = form.Gateway();
  QWidget* menuOwner = form.FindMenuForm() ? form.FindMenuForm()->Form() : &form;
  // The page's loads run on the gateway that the export switches between
  // services.
  if (TMainMenuLink* menu = form.FindMenuForm()) {
    if (TPageFrame* page = menu->ShownPage(); page && !page->CanLeave(false)) {
      MessageBox(&form, LoadStr(kPageLoadingText), "Export Family", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  const std::string current = gateway.DataID();
  TShortStringList services;
  gateway.GetServices(services);
  // With fewer than two services there is none besides the current one to export to.
  if (services.Count() < 2) {
    MessageBox(menuOwner, kNoOtherServicesText, "No Other Services Found", MB_OK | MB_ICONWARNING);
    return;
  }
  TSelectItemParams params;
  params.Caption = CutToChars("Select service to export family to", 79);
  params.OkText = "Export";
  params.Items = OtherServices(services, ServiceCodeToNumber(current));
  // The dialog's result is used as a service number, not as a position in the list. Cancelling
  // gives 0, so 0 cannot stand for a service.
  params.UseObjects = true;
  params.CancelResult = 0;
  params.Initial = -1;
  const int chosen = ShowSelectItemDlg(&form, params);
  if (chosen == 0) {
    return;
  }
  const std::string target = ServiceNumberToCode(chosen);
  const int32_t family = gateway.CurrParent;
  if (family == 0) {
    MessageBox(&form, "No Family Selected", "No Family Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  std::string familyName, crn, accountName;
  {
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kFamilySql, family));
    if (rs->RecordCount() > 0) {
      rs->MoveFirst();
      familyName = TextOrEmpty(rs->Fields()[0]);
      crn = TextOrEmpty(rs->Fields()[1]);
      accountName = TextOrEmpty(rs->Fields()[2]);
    }
  }
  // Asked before the gateway is first switched, so cancelling leaves the service as it was.
  if (MessageBox(&form, familyName + ": " + accountName, "Confirm Export",
                 MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return;
  }
  // Set up before the first switch to the target. The refusal over a shared first name returns
  // while the target is still selected and does no switch of its own.
  const TServiceGuard backToCurrent(gateway, current);
  // A CRN found in the target settles the matter at once. A family without one is judged by family
  // name and children's first names alone.
  if (!crn.empty()) {
    gateway.SelectService(target);
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kCRNInTargetSql, QuotedStr(crn)));
    gateway.SelectService(current);
    if (rs->RecordCount() > 0) {
      rs->MoveFirst();
      MessageBox(
          &form,
          Format(kCRNInTargetText, TextOrEmpty(rs->Fields()[0]), TextOrEmpty(rs->Fields()[1])),
          "Cannot Export", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  TIntegerList namesakes;
  {
    gateway.SelectService(target);
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(
        Format(crn.empty() ? kNamesakesSql : kNamesakesWithoutCRNSql, QuotedStr(familyName)));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      namesakes.Add(rs->Fields()[0].AsInteger());
    }
  }
  // A shared family name alone does not stop the export; a child's first name has to match as
  // well. The test also keeps an empty In list out of SharedFirstName's query.
  if (namesakes.Count() > 0) {
    const std::string shared =
        SharedFirstName(gateway, family, current, target, namesakes.GetCommaText());
    if (!shared.empty()) {
      MessageBox(&form, Format(kSameChildText, shared, familyName),
                 "Family Already In Target Database", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  // The checks above can leave the target selected, so the current service is selected again
  // before the copy starts.
  gateway.SelectService(current);
  ExportFamily(gateway, family, current, target);
  MessageBox(&form,
             Format("Family \"%s: %s\" copied to selected database.", familyName, accountName),
             "Export Completed", MB_OK | MB_ICONINFORMATION);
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
  // Stops here because an empty list would give "In ()", which is not valid SQL.
  if (parents.empty()) {
    MessageBox(owner, "No one is selected (ticked).", "Nothing To Do", MB_OK | MB_ICONWARNING);
    return;
  }
  std::string parentIDs;
  for (int32_t parentID : parents) {
    // Families 3, 8 and 15 become "3,8,15".
    parentIDs.append(parentIDs.empty() ? "" : ",").append(std::to_string(parentID));
  }
  TVyDataModule& gateway = form.Gateway();
  gateway.ExecuteSQL(
      Format(kBulkAdjustmentSql, AccessDateTimeLiteral(gateway.ServerLongTimeAsDateTime()),
             QuotedStr(adjustments.Description), CurrToStr(adjustments.Amount), parentIDs));
  MessageBox(owner,
             Format("Account adjustment added to %d customers.", static_cast<int>(parents.size())),
             "Account Adjustments Added", MB_OK | MB_ICONINFORMATION);
}

// The handlers are registered under these strings, so a renamed command has to be changed wherever
// it is looked up.
void RegisterAccountToolsCommands() {
  RegisterMainFormCommand("AnnualFeesPolicy1", AnnualFeesPolicy1Click);
  RegisterMainFormCommand("CustomerInvoiceMessages1", CustomerInvoiceMessages1Click);
  RegisterMainFormCommand("BulkAccountAdjmts1", BulkAccountAdjmts1Click);
  RegisterMainFormCommand("MergeAccounts1", MergeAccounts1Click);
  RegisterMainFormCommand("ExportFamily1", ExportFamily1Click);
}

}  // namespace qb
