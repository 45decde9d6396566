// Staff, operational profiles and inclusion support.

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "server/payloads.h"
#include "server/vy_data_calls.h"

namespace qb {

namespace {

contracts::PersonnelUpdate ToRequest(const TPersonnelUpdate& update) {
  contracts::PersonnelUpdate request;
  request.LocationID = update.LocationID;
  request.CareType = update.CareType;
  request.PersonID = update.PersonID;
  request.DoE = update.DoE;
  request.NewRoleID = update.NewRoleID;
  return request;
}

}  // namespace

int32_t TVyDataModule::SaveStaffMember(const TNewStaffMember& member) {
  contracts::NewStaffMember request;
  request.PersonID = member.PersonID;
  request.FirstName = CutToChars(member.FirstName, 50);
  request.LastName = CutToChars(member.LastName, 50);
  request.Title = CutToChars(member.Title, 30);
  request.DOB = member.DOB;
  request.StartDate = member.StartDate;
  request.EndDate = member.EndDate;
  request.Relationship = CutToChars(member.Relationship, 50);
  request.PositionType = CutToChars(member.PositionType, 30);
  request.PositionTitle = CutToChars(member.PositionTitle, 100);
  request.PhoneNumber = CutToChars(member.PhoneNumber, 30);
  request.EmailAddress = CutToChars(member.EmailAddress, 100);
  request.NqaId = CutToChars(member.NqaId, 30);
  request.Qualification1 = CutToChars(member.Qualification1, 50);
  request.Qualification2 = CutToChars(member.Qualification2, 50);
  request.Qualification3 = CutToChars(member.Qualification3, 50);
  request.QualificationOther = CutToShortStr(member.QualificationOther);
  return CallVyData(*this, VyDataOps().SaveStaffMember, request);
}

void TVyDataModule::UpdateStaffRole(const TPersonnelUpdate& update) {
  CallVyData(*this, VyDataOps().UpdateStaffRole, ToRequest(update));
}

void TVyDataModule::AddServicePersonnel(const TPersonnelUpdate& update) {
  CallVyData(*this, VyDataOps().AddServicePersonnel, ToRequest(update));
}

int32_t TVyDataModule::AddOpProfile(const TNewOpProfile& profile) {
  contracts::NewOpProfile request;
  request.LocationID = profile.LocationID;
  request.CareType = profile.CareType;
  request.DateOfEffect = profile.DateOfEffect;
  request.OperationalStatusID = profile.OperationalStatusID;
  request.ChangeReasonID = profile.ChangeReasonID;
  request.WeeksPerYear = profile.WeeksPerYear;
  request.HoursPerWeek = HoursToText(profile.HoursPerWeek);
  for (const TOpProfileHours& hours : profile.Hours) {
    request.OpProfileHours.push_back({hours.DayID, hours.OpenTime, hours.CloseTime});
  }
  return CallVyData(*this, VyDataOps().AddOpProfile, request);
}

void TVyDataModule::DeleteOpProfile(int32_t opProfileID) {
  CallVyData(*this, VyDataOps().DeleteOpProfile, opProfileID);
}

std::string TVyDataModule::UnsentOpProfileFundings() {
  return CutToShortStr(CallVyData(*this, VyDataOps().UnsentOpProfileFundings));
}

std::string TVyDataModule::GetAdditionalComment(int32_t commentID) {
  return DecodeTextBody(CallVyData(*this, VyDataOps().GetAdditionalComment, commentID));
}

int32_t TVyDataModule::AddISCarePeriod(const TISCarePeriod& period) {
  contracts::ISCarePeriod request;
  request.ISCaseDBID = period.ISCaseDBID;
  request.SessionDate = period.SessionDate;
  request.StartTime = period.StartTime;
  request.EndTime = period.EndTime;
  request.Comment = CutToShortStr(period.Comment);
  request.PersonID = period.PersonID;
  return CallVyData(*this, VyDataOps().AddISCarePeriod, request);
}

void TVyDataModule::DeleteISCarePeriod(int32_t isCarePeriodID) {
  CallVyData(*this, VyDataOps().DeleteISCarePeriod, isCarePeriodID);
}

}  // namespace qb
