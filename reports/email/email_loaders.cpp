/*
 * Fetches customers, customer groups and stored e-mails in the Execute methods of thread classes.
 * CustomerGroupID and EmailID have to be set before their threads run, and results are complete
 * once Execute has returned, as no lock is taken here. The two loaders that read JSON rows follow
 * one pattern: clear the list, switch its order off, look up the columns, add the rows, then sort.
 */
#include "reports/email/email_loaders.h"

#include <string_view>

#include "core/integer_list.h"
#include "core/json_recordset.h"
#include "core/message_table.h"
#include "core/wide_string_list.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kFamiliesSql = 71692;
constexpr int kEmailsSql = 71693;
constexpr int kMissingFieldText = 71694;
constexpr int kRichTextFormat = 1;

constexpr int kFamilyNameChars = 25;
constexpr int kAccountNameChars = 50;
constexpr int kEmailAddressesChars = 100;
constexpr int kSubjectChars = 50;

const TJSONField& FieldOf(const TJSONRecordset& rows, std::u16string_view name) {
  const TJSONField* field = rows.Fields().FindField(name);
  // A missing column is reported by name before any row is read, since the loaders look up their
  // fields ahead of the loop.
  if (!field) {
    throw Exception(Format(LoadStr(kMissingFieldText), WideToUtf8(name)));
  }
  return *field;
}

int32_t IntegerOf(const TJSONField& field) {
  const Variant value = field.GetAsVariant();
  // A null is taken as 0, so a null id cannot be told from a stored 0.
  return value.IsNull() ? 0 : value.AsInteger();
}

}  // namespace

void TCustomerGroupsThread::Execute() {
  GroupNames = gateway_.GetCustomerGroups();
}

void TCustomersListThread::Execute() {
  activeParents_.SetSorted(false);
  activeParents_.Clear();
  gateway_.GetActiveParents(activeParents_);
  // The ids are sorted once after loading; they have to be in order by the time FindValue searches
  // them below.
  activeParents_.SetSorted(true);
  activeParents_.SetUnique(true);

  customers_.Clear();
  customers_.SetCompare(nullptr);
  if (const std::unique_ptr<TJSONRecordset> rows =
          gateway_.GetJSONRecordset(LoadStr(kFamiliesSql))) {
    const TJSONField& parentID = FieldOf(*rows, u"ParentID");
    const TJSONField& familyName = FieldOf(*rows, u"FamilyName");
    const TJSONField& accountName = FieldOf(*rows, u"AccountName");
    const TJSONField& emailAddresses = FieldOf(*rows, u"EmailAddresses");
    int index = 0;
    for (; !rows->Eof(); rows->Next()) {
      TEmailCustomer customer;
      customer.ParentID = IntegerOf(parentID);
      // Families whose parent is not active are skipped before their texts are converted; index
      // just receives the position found.
      if (!activeParents_.FindValue(customer.ParentID, index)) {
        continue;
      }
      OLEVariantToWideChar(familyName.GetAsVariant(), customer.FamilyName, kFamilyNameChars);
      OLEVariantToWideChar(accountName.GetAsVariant(), customer.AccountName, kAccountNameChars);
      OLEVariantToWideChar(emailAddresses.GetAsVariant(), customer.EmailAddresses,
                           kEmailAddressesChars);
      customers_.Add(customer);
    }
  }
  // Putting the order back sorts the rows in one go. It must come before the names are built, so
  // that customerNames_ is filled in the same sequence as customers_.
  customers_.SetCompare(CompareEmailCustomers);

  customerNames_.Clear();
  TEmailCustomer customer;
  for (int i = 0; i < customers_.Count(); ++i) {
    customers_.Get(i, customer);
    customerNames_.AddWithData(
        std::u16string(customer.FamilyName) + u", " + std::u16string(customer.AccountName),
        customer.ParentID);
  }
}

void TGroupMembersThread::Execute() {
  Members = gateway_.GetCustomerGroupMembers(CustomerGroupID);
}

void TEmailsThread::Execute() {
  emails_.Clear();
  emails_.SetCompare(nullptr);
  if (const std::unique_ptr<TJSONRecordset> rows = gateway_.GetJSONRecordset(LoadStr(kEmailsSql))) {
    // The field references are taken once and give the current row's value after each Next.
    const TJSONField& emailID = FieldOf(*rows, u"EmailID");
    const TJSONField& sentLT = FieldOf(*rows, u"SentLT");
    const TJSONField& recipientTypeID = FieldOf(*rows, u"RecipientTypeID");
    const TJSONField& recipientID = FieldOf(*rows, u"RecipientID");
    const TJSONField& subject = FieldOf(*rows, u"Subject");
    for (; !rows->Eof(); rows->Next()) {
      TEmailRec email;
      email.EmailID = IntegerOf(emailID);
      email.SentLT = IntegerOf(sentLT);
      email.RecipientTypeID = IntegerOf(recipientTypeID);
      email.RecipientID = IntegerOf(recipientID);
      OLEVariantToWideChar(subject.GetAsVariant(), email.Subject, kSubjectChars);
      emails_.Add(email);
    }
  }
  emails_.SetCompare(CompareEmails);
}

void TEmailDataThread::Execute() {
  // If fetching the attachments throws, the body is not asked for and Body keeps its earlier
  // value.
  Attachments = gateway_.GetEmailAttachments(EmailID);
  Body = gateway_.GetEmailBody(EmailID, kRichTextFormat);
}

}  // namespace qb
