// Contacts, notes, child options and the waiting list.

#include "core/text_helpers.h"
#include "server/domain_list_readers.h"
#include "server/payloads.h"
#include "server/vy_data_calls.h"

namespace qb {

namespace {

constexpr int kRelationLength = 20;
constexpr int kDescriptionLength = 15;
constexpr int kContactNameLength = 35;
constexpr int kDetailsLength = 50;

std::unique_ptr<TShortStringList> CutList(const std::vector<std::string>& texts, int length) {
  auto list = std::make_unique<TShortStringList>();
  for (const std::string& text : texts) {
    list->Add(CutToChars(text, length));
  }
  return list;
}

}  // namespace

std::unique_ptr<TShortStringList> TVyDataModule::GetContactRelations() {
  return CutList(CallVyData(*this, VyDataOps().GetContactRelations), kRelationLength);
}

std::unique_ptr<TShortStringList> TVyDataModule::GetContactDescriptions() {
  auto list = CutList(CallVyData(*this, VyDataOps().GetContactDescriptions), kDescriptionLength);
  list->SetSorted(true);
  list->SetUnique(true);
  for (const char* standard : {"Home Phone", "Work Phone", "Mobile Phone", "Can Collect", "Note"}) {
    list->Add(standard);
  }
  return list;
}

int32_t TVyDataModule::AddOrUpdateContact(int32_t parentID, int32_t contactID,
                                          const std::string& name,
                                          const std::string& relationship) {
  return CallVyData(*this, VyDataOps().AddOrUpdateContact, parentID, contactID,
                    CutToChars(name, kContactNameLength),
                    CutToChars(relationship, kRelationLength));
}

int32_t TVyDataModule::AddOrUpdateContactDetail(int32_t contactID, const std::string& description,
                                                const std::string& details) {
  return CallVyData(*this, VyDataOps().AddOrUpdateContactDetail, contactID,
                    CutToChars(description, kDescriptionLength),
                    CutToChars(details, kDetailsLength));
}

void TVyDataModule::SwapContactPrecedence(int32_t contactID1, int32_t contactID2) {
  CallVyData(*this, VyDataOps().SwapContactPrecedence, contactID1, contactID2);
}

void TVyDataModule::SwapContactDescripOrder(int32_t contactID, const std::string& descrip1,
                                            const std::string& descrip2) {
  CallVyData(*this, VyDataOps().SwapContactDescripOrder, contactID, descrip1, descrip2);
}

void TVyDataModule::DeleteContactDetail(int32_t contactID, const std::string& description) {
  CallVyData(*this, VyDataOps().DeleteContactDetail, contactID, description);
}

int32_t TVyDataModule::AddChildNote(int32_t childID, bool medical, bool priority,
                                    const std::string& topic) {
  return CallVyData(*this, VyDataOps().AddChildNote, childID, medical, priority,
                    CutToShortStr(topic));
}

void TVyDataModule::SetChildNoteText(int32_t noteID, const std::string& text) {
  CallVyData(*this, VyDataOps().SetChildNoteText, noteID, text);
}

std::string TVyDataModule::GetChildNoteText(int32_t noteID) {
  return FixCRLFText(CallVyData(*this, VyDataOps().GetChildNoteText, noteID));
}

int32_t TVyDataModule::GetChildBooleanOption(int32_t childID, int32_t optionID) {
  return CallVyData(*this, VyDataOps().GetChildBooleanOption, childID, optionID);
}

void TVyDataModule::SetChildBooleanOption(int32_t childID, int32_t optionID, int32_t newValue) {
  CallVyData(*this, VyDataOps().SetChildBooleanOption, childID, optionID, newValue);
}

std::unique_ptr<TChildBooleanOptionsList> TVyDataModule::GetChildrenBooleanOptions(
    int32_t parentID, int32_t childID, const std::string& childIDs) {
  return ReadChildBooleanOptions(
      CallVyData(*this, VyDataOps().GetChildrenBooleanOptions, parentID, childID, childIDs));
}

int32_t TVyDataModule::AddChildBooleanOptionName(const std::string& optionName,
                                                 bool defaultToFalse) {
  return CallVyData(*this, VyDataOps().AddChildBooleanOptionName, CutToShortStr(optionName),
                    defaultToFalse);
}

void TVyDataModule::DeleteChildBooleanOption(int32_t optionID) {
  CallVyData(*this, VyDataOps().DeleteChildBooleanOption, optionID);
}

std::string TVyDataModule::GetChildWaitingNote(int32_t childWaitingID) {
  return DecodeTextBody(CallVyData(*this, VyDataOps().GetChildWaitingNote, childWaitingID));
}

void TVyDataModule::SetChildWaitingNote(int32_t childWaitingID, const std::string& note) {
  std::string trimmed = note;
  TrimPChar(trimmed);
  const std::string body = EncodeTextBody(trimmed);
  CallVyData(*this, VyDataOps().SetChildWaitingNote, childWaitingID, body);
}

}  // namespace qb
