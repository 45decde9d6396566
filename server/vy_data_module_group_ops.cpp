// Customer groups and e-mails.

#include "core/char_buffers.h"
#include "core/integer_list.h"
#include "server/domain_list_readers.h"
#include "server/payloads.h"
#include "server/vy_data_calls.h"

namespace qb {

std::unique_ptr<TORVWideStringList> TVyDataModule::GetCustomerGroups() {
  return ReadCustomerGroups(CallVyData(*this, VyDataOps().GetCustomerGroups));
}

int32_t TVyDataModule::AddCustomerGroup(const std::string& name) {
  return CallVyData(*this, VyDataOps().AddCustomerGroup, name);
}

std::string TVyDataModule::DeleteCustomerGroup(int32_t customerGroupID) {
  return ReadErrorText(CallVyData(*this, VyDataOps().DeleteCustomerGroup, customerGroupID));
}

std::unique_ptr<TIntegerList> TVyDataModule::GetCustomerGroupMembers(int32_t customerGroupID) {
  auto members = std::make_unique<TIntegerList>();
  members->AddRangeText(CallVyData(*this, VyDataOps().GetCustomerGroupMembers, customerGroupID));
  members->SetSorted(true);
  members->SetUnique(true);
  return members;
}

void TVyDataModule::SetCustomerGroupMembers(int32_t customerGroupID, const std::string& parentIDs) {
  CallVyData(*this, VyDataOps().SetCustomerGroupMembers, customerGroupID, parentIDs);
}

int32_t TVyDataModule::CreateEmail(const std::string& subject, int32_t recipientID,
                                   int32_t recipientTypeID) {
  return CallVyData(*this, VyDataOps().CreateEmail, subject, recipientID, recipientTypeID);
}

void TVyDataModule::DeleteEmail(int32_t emailID) {
  CallVyData(*this, VyDataOps().DeleteEmail, emailID);
}

std::string TVyDataModule::GetEmailBody(int32_t emailID, int32_t formatID) {
  return DecodeTextBody(CallVyData(*this, VyDataOps().GetEmailBody, emailID, formatID));
}

void TVyDataModule::SetEmailBody(int32_t emailID, int32_t formatID, const std::string& text) {
  const std::string body = EncodeTextBody(text);
  CallVyData(*this, VyDataOps().SetEmailBody, emailID, formatID, body);
}

std::unique_ptr<TORVWideStringList> TVyDataModule::GetEmailAttachments(int32_t emailID) {
  return ReadFileNames(CallVyData(*this, VyDataOps().GetEmailAttachments, emailID));
}

void TVyDataModule::AddEmailAttachment(int32_t emailID, const std::u16string& fileName) {
  CallVyData(*this, VyDataOps().AddEmailAttachment, emailID, WideToUtf8(fileName));
}

void TVyDataModule::DeleteEmailAttachment(int32_t emailID, const std::u16string& fileName) {
  CallVyData(*this, VyDataOps().DeleteEmailAttachment, emailID, WideToUtf8(fileName));
}

}  // namespace qb
