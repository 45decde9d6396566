// The gateway's operations on ICCMSServices. Each call holds CCMSLock: two
// windows' threads may use the interface at once, and one component must
// not serve two calls together.

#include "core/day_numbers.h"
#include "platform/rtl/currency_text.h"
#include "server/contracts/ccms_services.h"
#include "server/domain_lists.h"
#include "server/enrolment_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

const contracts::ICCMSServices& CCMS() {
  return contracts::ICCMSServices::Get();
}

contracts::VyEnrolKey ToVyKey(const TEnrolmentKey& key) {
  return {key.LocationID, key.CareType, key.ChildID, key.StartDate};
}

contracts::VyNewEnrolment ToVyNewEnrolment(const TNewEnrolmentRec& rec, int32_t childDOB) {
  return {rec.LocationID, rec.CareType, rec.ChildID, rec.StartDate,
          rec.EnrolType,  rec.EndDate,  0,           childDOB};
}

contracts::VyRemittanceQuery ToVyRemittanceQuery(const TRemittanceQueryRec& q) {
  return {q.ClearingNumber, q.CCBApprovalId,     q.DatePaidFrom, q.DatePaidTo,
          q.UpdatedSince,   q.PaymentLineItemId, q.EnrolmentId,  q.AttendanceId};
}

contracts::VyCareVacanciesUpdate ToVyVacancies(const TCareVacanciesUpdate& u) {
  contracts::VyCareVacanciesUpdate vy;
  vy.LocationID = u.LocationID;
  vy.CareType = u.CareType;
  vy.WeekEnd = u.WeekEnd;
  vy.Operational = u.Operational;
  vy.IHC = u.IHC;
  vy.TotalVacancies = u.TotalVacancies;
  vy.CareProv0_1 = u.CareProv0_1;
  vy.CareProv2yo = u.CareProv2yo;
  vy.CareProv3up = u.CareProv3up;
  vy.CareProvSchool = u.CareProvSchool;
  vy.PermntCare = u.PermntCare;
  vy.CasualCare = u.CasualCare;
  vy.FullDay = u.FullDay;
  vy.HalfDay = u.HalfDay;
  vy.OtherPeriod = u.OtherPeriod;
  // Vacancies only mean something for an operational service with places.
  if (u.Operational && u.TotalVacancies > 0) {
    for (const TVacancy& v : u.Vacancies) {
      vy.Vacancies.push_back({v.Date, v.Vacancy0_1, v.Vacancy2yo, v.Vacancy3up, v.VacancySchool,
                              v.PermntVacancies, v.CasualVacancies, v.FullDay, v.HalfDay,
                              v.OtherPeriod, v.NumberOfVacancies});
    }
  }
  return vy;
}

contracts::VyUpdateFeesHeader ToVyFees(const TUpdateFeesHeader& h) {
  contracts::VyUpdateFeesHeader vy;
  vy.DoE = h.DoE;
  vy.TransportServiceOptionID = h.TransportServiceOptionID;
  vy.EducationProgramsOptionID = h.EducationProgramsOptionID;
  vy.ExcursionIncursionOptionID = h.ExcursionIncursionOptionID;
  vy.AdditionalLevy = h.AdditionalLevy;
  vy.AdditionalComments = h.AdditionalComments;
  vy.LevyAmount = CurrToStr(h.LevyAmount);
  vy.Email = h.Email;
  vy.Phone = h.Phone;
  vy.Website = h.Website;
  vy.ContactPersonID = h.ContactPersonID;
  for (const TUpdateFees& row : h.Rows) {
    vy.ListOfUpdateFees.push_back({row.AgeGroupID, row.PeriodID, CurrToStr(row.Rate), row.Nappies,
                                   row.Breakfast, row.MorningTea, row.Lunch, row.AfternoonTea,
                                   row.OtherMeals});
  }
  return vy;
}

}  // namespace

int32_t TVyDataModule::CreateEnrolment(const TNewEnrolmentRec& rec) {
  const contracts::VyNewEnrolment vy = ToVyNewEnrolment(rec, 0);
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CreateEnrolment, vy);
}

int32_t TVyDataModule::CreateAMEPEnrolment(const TNewEnrolmentRec& rec) {
  const contracts::VyNewEnrolment vy = ToVyNewEnrolment(rec, rec.ChildDOB);
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CreateAMEPEnrolment, vy);
}

bool TVyDataModule::QueryEnrolments(const TEnrolmentQueryRec& q) {
  const contracts::VyEnrolmentQuery vy{{q.LocationID, q.CareType, q.ChildID, q.StartDate},
                                       q.Status,
                                       q.StartDateFrom,
                                       q.EndDateFrom,
                                       q.EnrolType,
                                       q.StartDateTo,
                                       q.EndDateTo,
                                       q.EndDateEmpty,
                                       q.UpdatedSince,
                                       q.EligibilityUpdatedSince,
                                       q.ReturnPayments,
                                       q.EnrolmentID};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryEnrolments, vy);
}

bool TVyDataModule::FormaliseEnrolment(const TEnrolmentKey& key) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().FormaliseEnrolment, ToVyKey(key));
}

bool TVyDataModule::CancelEnrolment(const TEnrolmentKey& key) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CancelEnrolment, ToVyKey(key));
}

bool TVyDataModule::UpdateEnrolment(const TEnrolmentUpdateRec& u) {
  contracts::VyEnrolmentUpdate vy;
  vy.LocationID = u.LocationID;
  vy.CareType = u.CareType;
  vy.ChildID = u.ChildID;
  vy.StartDate = u.StartDate;
  vy.ParentDOB = u.ParentDOB;
  vy.ChildDOB = u.ChildDOB;
  vy.ClearEndDate = u.ClearEndDate;
  vy.EndDate = u.EndDate;
  vy.NewStartDate = u.NewStartDate;
  vy.UpdateCRN = u.UpdateCRN;
  vy.ParentCRN = u.ParentCRN;
  vy.ChildCRN = u.ChildCRN;
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().UpdateEnrolment, vy);
}

void TVyDataModule::SetEnrolmentEndDate(const TEnrolmentKey& key, int32_t endDate) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  GetICCMSServices().Call(CCMS().SetEnrolmentEndDate, ToVyKey(key), endDate);
}

bool TVyDataModule::DoQueryEnrolmentJob(int32_t locationID, int32_t careType, int32_t childID,
                                        int32_t startDate, int32_t runAfter) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().DoQueryEnrolmentJob, locationID, careType, childID,
                                 startDate, runAfter);
}

bool TVyDataModule::DoUpdateEnrolmentJob(int32_t locationID, int32_t careType, int32_t childID,
                                         int32_t startDate, int32_t runAfter) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().DoUpdateEnrolmentJob, locationID, careType, childID,
                                 startDate, runAfter);
}

bool TVyDataModule::RetrieveMessages(const TMessageCriteria& c) {
  const contracts::VyMessageCriteria vy{c.LocationID, c.CareType, c.NewMessagesOnly, c.StartDate,
                                        c.EndDate};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().RetrieveMessages, vy);
}

int32_t TVyDataModule::QueryRemittances(const TRemittanceQueryRec& query) {
  const contracts::VyRemittanceQuery vy = ToVyRemittanceQuery(query);
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryRemittances, vy);
}

int32_t TVyDataModule::QueryPayments(const TRemittanceQueryRec& query) {
  const contracts::VyRemittanceQuery vy = ToVyRemittanceQuery(query);
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryPayments, vy);
}

int32_t TVyDataModule::CreateAttendance(int32_t recordNo) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CreateAttendance, recordNo);
}

bool TVyDataModule::QueryAttendances(const TAttendanceQueryRec& q) {
  const contracts::VyAttendanceQuery vy{q.LocationID, q.CareType, q.ChildID,
                                        q.StartDate,  q.WeekEnd,  q.AttendanceId};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryAttendances, vy);
}

bool TVyDataModule::CancelAttendance(int32_t recordNo) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CancelAttendance, recordNo);
}

bool TVyDataModule::DoQueryAttendanceJob(int32_t recordNo) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().DoQueryAttendanceJob, recordNo);
}

void TVyDataModule::UpdateCareVacancies(const TCareVacanciesUpdate& update) {
  const contracts::VyCareVacanciesUpdate vy = ToVyVacancies(update);
  std::lock_guard<std::mutex> lock(CCMSLock);
  GetICCMSServices().Call(CCMS().UpdateCareVacancies, vy);
}

int32_t TVyDataModule::DoUpdateVacanciesJob(int32_t locationID, int32_t careType, int32_t weekEnd) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().DoUpdateVacanciesJob, locationID, careType, weekEnd);
}

bool TVyDataModule::IsOperational(int32_t locationID, int32_t careType, int32_t weekEnd) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().IsOperational, locationID, careType, weekEnd);
}

void TVyDataModule::SetFundingEndDate(int32_t locationID, int32_t careType, int32_t endDate) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  GetICCMSServices().Call(CCMS().SetFundingEndDate, locationID, careType, endDate);
}

int32_t TVyDataModule::CreateISCaseClaim(const TNewISCaseClaim& c) {
  const contracts::VyNewISCaseClaim vy{
      c.LocationID,
      c.CareType,
      c.ISCaseDBID,
      c.ISPaymentTypeID,
      c.WeekEnd,
      c.ServiceProvisionID,
      c.HoursClaimed > 0 ? HoursToText(c.HoursClaimed) : std::string()};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CreateISCaseClaim, vy);
}

bool TVyDataModule::QueryISCaseClaim(const TQueryISCaseClaim& q) {
  const contracts::VyISCaseClaimQuery vy{
      q.LocationID,          q.CareType, q.ISCaseDBID,   q.ISCaseClaimDBID,
      q.ISCaseClaimStatusID, q.WeekEnd,  q.UpdatedSince, q.ISCaseTypeID};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryISCaseClaim, vy);
}

bool TVyDataModule::CancelISCaseClaim(int32_t isCaseClaimDBID) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CancelISCaseClaim, isCaseClaimDBID);
}

bool TVyDataModule::QueryISCaseClaimDBID(int32_t isCaseClaimDBID) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryISCaseClaimDBID, isCaseClaimDBID);
}

bool TVyDataModule::QueryISCases(const TQueryISCase& q) {
  const contracts::VyISCaseQuery vy{q.LocationID,      q.CareType,       q.ISCaseDBID,
                                    q.ISStartDateFrom, q.ISStartDateTo,  q.ISEndDateFrom,
                                    q.ISEndDateTo,     q.ISEndDateEmpty, q.ISCaseStatusID,
                                    q.UpdatedSince,    q.ISCaseTypeID};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryISCases, vy);
}

bool TVyDataModule::QueryCCBApproval(const TQueryApproval& q) {
  const contracts::VyApprovalQuery vy{q.LocationID, q.CareType, q.UpdatedByDEEWRSince,
                                      q.ReturnCarerData, q.ReturnEndDatedPersonnel};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryCCBApproval, vy);
}

bool TVyDataModule::QueryISInnovativeCase(const TInnovativeCaseQueryRec& q) {
  const contracts::VyISInnovativeCaseQuery vy{q.LocationID,    q.CareType,     q.InnoCaseDBID,
                                              q.StatusID,      q.UpdatedSince, q.Executed,
                                              q.StartDateFrom, q.StartDateTo,  q.EndDateFrom,
                                              q.EndDateTo,     q.EndDateEmpty, q.AcquittalStatusID};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryISInnovativeCase, vy);
}

bool TVyDataModule::QueryISInnovativeCaseClaim(const TInnovativeCaseClaimQueryRec& q) {
  const contracts::VyISInnovativeCaseClaimQuery vy{q.LocationID,          q.CareType,
                                                   q.InnoCaseDBID,        q.InnoCaseClaimDBID,
                                                   q.ISCaseClaimStatusID, q.UpdatedSince};
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().QueryISInnovativeCaseClaim, vy);
}

void TVyDataModule::UpdateServiceDetails(int32_t locationID, int32_t careType,
                                         const TServiceDetailsRec& d) {
  const contracts::VyNewServiceDetails vy{
      d.PhoneNumber,      d.FaxNumber,      d.Email,          d.WebAddress,    d.ServiceName,
      d.BusinessBuilding, d.BusinessStreet, d.BusinessSuburb, d.BusinessState, d.BusinessPostcode,
      d.PostalBuilding,   d.PostalStreet,   d.PostalSuburb,   d.PostalState,   d.PostalPostcode};
  std::lock_guard<std::mutex> lock(CCMSLock);
  GetICCMSServices().Call(CCMS().UpdateServiceDetails, locationID, careType, vy);
}

bool TVyDataModule::UpdateOperationalProfiles(int32_t locationID, int32_t careType) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().UpdateOperationalProfiles, locationID, careType);
}

int32_t TVyDataModule::UpdateFees(const TUpdateFeesHeader& fees) {
  const contracts::VyUpdateFeesHeader vy = ToVyFees(fees);
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().UpdateFees, fees.LocationID, fees.CareType, vy);
}

int32_t TVyDataModule::UpdatePersonnel(int32_t locationID, int32_t careType, int32_t personID) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().UpdatePersonnel, locationID, careType, personID);
}

int32_t TVyDataModule::CreateCPOFR(int32_t recordNo, Currency amount) {
  const std::string amountText = CurrToStr(amount);
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().CreateCPOFR, recordNo, amountText);
}

void TVyDataModule::QueryCPOFR(const TCPOFRQueryRec& q) {
  const contracts::VyCPOFRQuery vy{q.LocationID, q.CareType, q.ChildID,      q.StartDate,
                                   q.AttRecNo,   q.CPOFRID,  q.UpdatedSince, q.EntAdjStatusID};
  std::lock_guard<std::mutex> lock(CCMSLock);
  GetICCMSServices().Call(CCMS().QueryCPOFR, vy);
}

void TVyDataModule::CancelCPOFR(int32_t cpofrID) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  GetICCMSServices().Call(CCMS().CancelCPOFR, cpofrID);
}

int32_t TVyDataModule::TestCCMSCredentials(int32_t locationID, int32_t careType) {
  std::lock_guard<std::mutex> lock(CCMSLock);
  return GetICCMSServices().Call(CCMS().TestCCMSCredentials, locationID, careType);
}

}  // namespace qb
