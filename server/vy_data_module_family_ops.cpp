// Families and children.

#include <cmath>

#include "core/integer_list.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"
#include "server/domain_lists.h"
#include "server/vy_data_calls.h"

namespace qb {

namespace {

constexpr int kFieldNameLength = 50;
constexpr int kReceiptToLength = 50;

int32_t DayNoOfDate(bool dateIsEmpty, TDateTime date) {
  return dateIsEmpty ? 0 : static_cast<int32_t>(std::nearbyint(date));
}

}  // namespace

int32_t TVyDataModule::AddCustomer(const std::string& familyName) {
  return CallVyData(*this, VyDataOps().AddCustomer, familyName);
}

int32_t TVyDataModule::AddChild(int32_t parentID, const std::string& firstName,
                                const std::string& lastName) {
  return CallVyData(*this, VyDataOps().AddChild, parentID, firstName, lastName);
}

void TVyDataModule::DeleteParent(int32_t parentID) {
  CallVyData(*this, VyDataOps().DeleteParent, parentID);
}

void TVyDataModule::DeleteChild(int32_t childID) {
  CallVyData(*this, VyDataOps().DeleteChild, childID);
}

void TVyDataModule::UpdateCustomerName(int32_t parentID, const std::string& newName,
                                       int32_t fieldNum) {
  CallVyData(*this, VyDataOps().UpdateCustomerName, parentID, newName, fieldNum);
}

void TVyDataModule::UpdateCustomerCRN(int32_t parentID, const std::string& crn) {
  CallVyData(*this, VyDataOps().UpdateCustomerCRN, parentID, crn);
}

void TVyDataModule::UpdateCustomerDOB(int32_t parentID, bool dateIsEmpty, TDateTime dob) {
  CallVyData(*this, VyDataOps().UpdateCustomerDOB, parentID, DayNoOfDate(dateIsEmpty, dob));
}

void TVyDataModule::UpdateCustomerGender(int32_t parentID, const std::string& gender) {
  CallVyData(*this, VyDataOps().UpdateCustomerGender, parentID, gender);
}

void TVyDataModule::UpdateChildName(int32_t childID, const std::string& newName, int32_t fieldNum) {
  CallVyData(*this, VyDataOps().UpdateChildName, childID, newName, fieldNum);
}

void TVyDataModule::UpdateChildCRN(int32_t childID, const std::string& crn) {
  CallVyData(*this, VyDataOps().UpdateChildCRN, childID, crn);
}

void TVyDataModule::UpdateChildDOB(int32_t childID, bool dateIsEmpty, TDateTime dob) {
  CallVyData(*this, VyDataOps().UpdateChildDOB, childID, DayNoOfDate(dateIsEmpty, dob));
}

void TVyDataModule::UpdateChildGender(int32_t childID, const std::string& gender) {
  CallVyData(*this, VyDataOps().UpdateChildGender, childID, gender);
}

void TVyDataModule::GetActiveParents(TIntegerList& list) {
  list.AddRangeText(CallVyData(*this, VyDataOps().GetActiveParents));
}

void TVyDataModule::GetAllParents(TIntegerList& list) {
  list.AddRangeText(CallVyData(*this, VyDataOps().GetAllParents));
}

void TVyDataModule::GetUnchargedParents(int32_t closeDate, TIntegerList& list) {
  list.AddRangeText(CallVyData(*this, VyDataOps().GetUnchargedParents, closeDate));
}

int32_t TVyDataModule::StoreNewParentCat(const std::string& description) {
  return CallVyData(*this, VyDataOps().StoreNewParentCat, description);
}

void TVyDataModule::SetParentCategory(int32_t parentID, int32_t startDate, int32_t catID) {
  CallVyData(*this, VyDataOps().SetParentCategory, parentID, startDate, catID);
}

void TVyDataModule::SetCustomerRelation(int32_t parentID, const std::string& relation) {
  CallVyData(*this, VyDataOps().SetCustomerRelation, parentID, relation);
}

std::string TVyDataModule::GetCustomerRelation(int32_t parentID) {
  return CallVyData(*this, VyDataOps().GetCustomerRelation, parentID);
}

void TVyDataModule::GetCustomerInfo2(int32_t parentID, TCustomerInfo2& info) {
  const contracts::CustomerInfo2 reply = CallVyData(*this, VyDataOps().GetCustomerInfo2, parentID);
  info.ParentID = reply.ParentID;
  info.MaxIssueLT = reply.MaxIssueLT;
  info.Debt = StrToCurr(reply.Debt);
  info.ReceiptTo = CutToChars(reply.ReceiptTo, kReceiptToLength);
}

void TVyDataModule::SetDefaultPct(int32_t parentID, float percentage) {
  CallVyData(*this, VyDataOps().SetDefaultPct, parentID,
             FloatToStrF(percentage, TFloatFormat::ffGeneral, 7, 0));
}

int32_t TVyDataModule::SetChildOtherField(int32_t childID, const std::string& fieldName,
                                          const std::string& value) {
  return CallVyData(*this, VyDataOps().SetChildOtherField, childID, CutToShortStr(fieldName),
                    CutToShortStr(value));
}

std::unique_ptr<TShortStringList> TVyDataModule::GetChildOtherFieldNames() {
  const contracts::VyStringArray reply = CallVyData(*this, VyDataOps().GetChildOtherFieldNames);
  auto names = std::make_unique<TShortStringList>();
  for (const std::string& name : reply.StringArray) {
    names->Add(CutToChars(name, kFieldNameLength));
  }
  return names;
}

void TVyDataModule::TransferAccount(const TMatchedFamilies& families) {
  contracts::MatchedFamilies request;
  request.ParentID1 = families.ParentID1;
  request.ParentID2 = families.ParentID2;
  for (int i = 0; i < families.MatchedCount(); ++i) {
    request.Matched.push_back({families.Matched(i).ChildID1, families.Matched(i).ChildID2});
  }
  CallVyData(*this, VyDataOps().TransferAccount, request);
}

void TVyDataModule::SetAMEPOther(int32_t parentID, bool value) {
  CallVyData(*this, VyDataOps().SetAMEPOther, parentID, value);
}

void TVyDataModule::SetServiceSCCB(int32_t parentID, bool value) {
  CallVyData(*this, VyDataOps().SetServiceSCCB, parentID, value);
}

void TVyDataModule::SetRequestJFA(int32_t parentID, bool value) {
  CallVyData(*this, VyDataOps().SetRequestJFA, parentID, value);
}

void TVyDataModule::SetIndigenousStatus(int32_t childID, int32_t status) {
  CallVyData(*this, VyDataOps().SetIndigenousStatus, childID, status);
}

void TVyDataModule::SetDisability(int32_t childID, int32_t disability, int32_t disabilityDate) {
  CallVyData(*this, VyDataOps().SetDisability, childID, disability, disabilityDate);
}

void TVyDataModule::SetSpecialNeeds(int32_t childID, int32_t specialNeeds,
                                    int32_t specialNeedsDate) {
  CallVyData(*this, VyDataOps().SetSpecialNeeds, childID, specialNeeds, specialNeedsDate);
}

void TVyDataModule::AddExternalChildren(int32_t parentID, int32_t startDate, int16_t count) {
  CallVyData(*this, VyDataOps().AddExternalChildren, parentID, startDate, count);
}

int32_t TVyDataModule::AddSCCB(int32_t parentID, int32_t startDate, int32_t numWeeks,
                               const std::string& reasonCode) {
  return CallVyData(*this, VyDataOps().AddSCCB, parentID, startDate, numWeeks, reasonCode);
}

void TVyDataModule::DeleteSCCB(int32_t parentID, int32_t weekEnd) {
  CallVyData(*this, VyDataOps().DeleteSCCB, parentID, weekEnd);
}

int32_t TVyDataModule::AddIncreaseHours(int32_t parentID, int32_t startDate, int32_t numWeeks,
                                        const std::string& reasonCode) {
  return CallVyData(*this, VyDataOps().AddIncreaseHours, parentID, startDate, numWeeks, reasonCode);
}

void TVyDataModule::DeleteIncreaseHours(int32_t parentID, int32_t weekEnd) {
  CallVyData(*this, VyDataOps().DeleteIncreaseHours, parentID, weekEnd);
}

void TVyDataModule::DeleteJFA(int32_t childID, int32_t locationID, int32_t careType,
                              int32_t startDate) {
  CallVyData(*this, VyDataOps().DeleteJFA, childID, locationID, careType, startDate);
}

void TVyDataModule::AddJFAOverride(int32_t childID, int32_t locationID, int32_t careType,
                                   int32_t weekEnd, int32_t jfaDays) {
  CallVyData(*this, VyDataOps().AddJFAOverride, childID, locationID, careType, weekEnd, jfaDays);
}

void TVyDataModule::DeleteJFAOverride(int32_t childID, int32_t locationID, int32_t careType,
                                      int32_t weekEnd) {
  CallVyData(*this, VyDataOps().DeleteJFAOverride, childID, locationID, careType, weekEnd);
}

std::unique_ptr<TCCBRates> TVyDataModule::GetCCBRates() {
  const contracts::CCBRates reply = CallVyData(*this, VyDataOps().GetCCBRates);
  auto rates = std::make_unique<TCCBRates>();
  for (const contracts::CCBRate& rate : reply) {
    rates->InsertRate(rate.StartDate, StrToCurr(rate.Rate));
  }
  return rates;
}

}  // namespace qb
