/*
 * Describes the requests of a SOAP service as plain structures and ties each operation to its
 * signature and parameter names. A caller fills a structure, or passes a few numbers, and uses the
 * operation on the shared constant object from Get; the reply is a bool, a number or nothing,
 * never the data asked for. Each structure names its fields twice, as members and in its
 * QB_SOAP_STRUCT list, and a field has to be in both to reach the SOAP layer. Members start at
 * zero, false or empty, so an unset field still has a definite value.
 */
#pragma once
// ICCMSServices: requests to the government child-care interface; results land
// in server tables the client reads by SQL.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/operation.h"
#include "server/contracts/namespaces.h"

namespace qb::contracts {

// Identifies one enrolment. StartDate is part of the key, so that enrolments of the same child,
// location and care type can be told apart.
struct VyEnrolKey {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  int32_t StartDate = 0;
  QB_SOAP_STRUCT(VyEnrolKey, kCCMSServicesTypes, LocationID, CareType, ChildID, StartDate);
};

struct VyEnrolmentQuery {
  // Nested as a structure, whereas VyNewEnrolment and VyEnrolmentUpdate spell the same four fields
  // out flat.
  VyEnrolKey EnrolKey;
  int32_t Status = 0;
  // The bounds of a range are not side by side: EnrolType stands between the From and the To
  // dates, so assign them by name.
  int32_t StartDateFrom = 0;
  int32_t EndDateFrom = 0;
  int32_t EnrolType = 0;
  int32_t StartDateTo = 0;
  int32_t EndDateTo = 0;
  // A missing end date cannot be expressed by the bounds of a date range, hence a flag of its own.
  bool EndDateEmpty = false;
  int32_t UpdatedSince = 0;
  int32_t EligibilityUpdatedSince = 0;
  bool ReturnPayments = false;
  std::string EnrolmentID;
  QB_SOAP_STRUCT(VyEnrolmentQuery, kCCMSServicesTypes, EnrolKey, Status, StartDateFrom, EndDateFrom,
                 EnrolType, StartDateTo, EndDateTo, EndDateEmpty, UpdatedSince,
                 EligibilityUpdatedSince, ReturnPayments, EnrolmentID);
};

// Shared by CreateEnrolment and CreateAMEPEnrolment, so a change here alters both requests.
struct VyNewEnrolment {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  int32_t StartDate = 0;
  int32_t EnrolType = 0;
  int32_t EndDate = 0;
  int32_t ParentDOB = 0;
  int32_t ChildDOB = 0;
  QB_SOAP_STRUCT(VyNewEnrolment, kCCMSServicesTypes, LocationID, CareType, ChildID, StartDate,
                 EnrolType, EndDate, ParentDOB, ChildDOB);
};

// The first four fields are those of VyEnrolKey. Clearing a value has flags of its own, because a
// zero or false alone could not be told from a field left unset.
struct VyEnrolmentUpdate {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  int32_t StartDate = 0;
  int32_t ParentDOB = 0;
  int32_t ChildDOB = 0;
  bool ClearEndDate = false;
  int32_t EndDate = 0;
  // Separate from StartDate, which is part of the key and still has to hold the present date. To
  // move a start from day 1000 to 1007, StartDate is 1000 and NewStartDate 1007.
  int32_t NewStartDate = 0;
  int32_t IndigenousStatus = 0;
  bool ClearIndigenousStatus = false;
  std::string ChildClientID;
  std::string ParentClientID;
  std::string RequestJFA;
  bool ClearDisability = false;
  bool Disability = false;
  int32_t DisabilityDate = 0;
  bool ClearSpecialNeeds = false;
  bool SpecialNeeds = false;
  int32_t SpecialNeedsDate = 0;
  // Says whether the two CRN texts below are meant, so that empty ones can be told from ones not
  // given.
  bool UpdateCRN = false;
  std::string ParentCRN;
  std::string ChildCRN;
  QB_SOAP_STRUCT(VyEnrolmentUpdate, kCCMSServicesTypes, LocationID, CareType, ChildID, StartDate,
                 ParentDOB, ChildDOB, ClearEndDate, EndDate, NewStartDate, IndigenousStatus,
                 ClearIndigenousStatus, ChildClientID, ParentClientID, RequestJFA, ClearDisability,
                 Disability, DisabilityDate, ClearSpecialNeeds, SpecialNeeds, SpecialNeedsDate,
                 UpdateCRN, ParentCRN, ChildCRN);
};

struct VyMessageCriteria {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  bool NewMessagesOnly = false;
  int32_t StartDate = 0;
  int32_t EndDate = 0;
  QB_SOAP_STRUCT(VyMessageCriteria, kCCMSServicesTypes, LocationID, CareType, NewMessagesOnly,
                 StartDate, EndDate);
};

// Serves both QueryRemittances and QueryPayments, so a criterion added for one becomes part of the
// other's request too.
struct VyRemittanceQuery {
  std::string ClearingNumber;
  std::string CCBApprovalId;
  int32_t DatePaidFrom = 0;
  int32_t DatePaidTo = 0;
  int32_t UpdatedSince = 0;
  std::string PaymentLineItemId;
  std::string EnrolmentId;
  std::string AttendanceId;
  QB_SOAP_STRUCT(VyRemittanceQuery, kCCMSServicesTypes, ClearingNumber, CCBApprovalId, DatePaidFrom,
                 DatePaidTo, UpdatedSince, PaymentLineItemId, EnrolmentId, AttendanceId);
};

// Holds the four enrolment key fields, the week and a text AttendanceId. CreateAttendance,
// CancelAttendance and DoQueryAttendanceJob go by a numeric RecordNo instead.
struct VyAttendanceQuery {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  int32_t StartDate = 0;
  int32_t WeekEnd = 0;
  std::string AttendanceId;
  QB_SOAP_STRUCT(VyAttendanceQuery, kCCMSServicesTypes, LocationID, CareType, ChildID, StartDate,
                 WeekEnd, AttendanceId);
};

// One day's entry in the Vacancies of a VyCareVacanciesUpdate. There is a single number for the
// day, not one per flag.
struct VyVacancy {
  int32_t Date = 0;
  bool Vacancy0_1 = false;
  bool Vacancy2yo = false;
  bool Vacancy3up = false;
  bool VacancySchool = false;
  bool PermntVacancies = false;
  bool CasualVacancies = false;
  bool FullDay = false;
  bool HalfDay = false;
  bool OtherPeriod = false;
  int32_t NumberOfVacancies = 0;
  QB_SOAP_STRUCT(VyVacancy, kCCMSServicesTypes, Date, Vacancy0_1, Vacancy2yo, Vacancy3up,
                 VacancySchool, PermntVacancies, CasualVacancies, FullDay, HalfDay, OtherPeriod,
                 NumberOfVacancies);
};

using VyVacanciesArray = std::vector<VyVacancy>;

struct VyCareVacanciesUpdate {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t WeekEnd = 0;
  bool Operational = false;
  bool IHC = false;
  // Set by the caller; it is not summed from the NumberOfVacancies of the days.
  int32_t TotalVacancies = 0;
  bool CareProv0_1 = false;
  bool CareProv2yo = false;
  bool CareProv3up = false;
  bool CareProvSchool = false;
  bool PermntCare = false;
  bool CasualCare = false;
  // These three period flags stand here for the week and again in each VyVacancy for its day;
  // neither set is derived from the other.
  bool FullDay = false;
  bool HalfDay = false;
  bool OtherPeriod = false;
  VyVacanciesArray Vacancies;
  QB_SOAP_STRUCT(VyCareVacanciesUpdate, kCCMSServicesTypes, LocationID, CareType, WeekEnd,
                 Operational, IHC, TotalVacancies, CareProv0_1, CareProv2yo, CareProv3up,
                 CareProvSchool, PermntCare, CasualCare, FullDay, HalfDay, OtherPeriod, Vacancies);
};

struct VyNewISCaseClaim {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ISCaseDBID = 0;
  int32_t ISPaymentTypeID = 0;
  int32_t WeekEnd = 0;
  int32_t ServiceProvisionID = 0;
  // Text, so that a part hour such as 7.5 is passed on as written, without binary rounding.
  std::string HoursClaimed;
  QB_SOAP_STRUCT(VyNewISCaseClaim, kCCMSServicesTypes, LocationID, CareType, ISCaseDBID,
                 ISPaymentTypeID, WeekEnd, ServiceProvisionID, HoursClaimed);
};

// Case and claim have an ID each, both int32_t, so a swap compiles: ISCaseDBID is the case,
// ISCaseClaimDBID the claim.
struct VyISCaseClaimQuery {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ISCaseDBID = 0;
  int32_t ISCaseClaimDBID = 0;
  int32_t ISCaseClaimStatusID = 0;
  int32_t WeekEnd = 0;
  int32_t UpdatedSince = 0;
  int32_t ISCaseTypeID = 0;
  QB_SOAP_STRUCT(VyISCaseClaimQuery, kCCMSServicesTypes, LocationID, CareType, ISCaseDBID,
                 ISCaseClaimDBID, ISCaseClaimStatusID, WeekEnd, UpdatedSince, ISCaseTypeID);
};

struct VyISCaseQuery {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ISCaseDBID = 0;
  int32_t ISStartDateFrom = 0;
  int32_t ISStartDateTo = 0;
  int32_t ISEndDateFrom = 0;
  int32_t ISEndDateTo = 0;
  // Stands beside the end-date bounds as EndDateEmpty does in VyEnrolmentQuery.
  bool ISEndDateEmpty = false;
  int32_t ISCaseStatusID = 0;
  int32_t UpdatedSince = 0;
  int32_t ISCaseTypeID = 0;
  QB_SOAP_STRUCT(VyISCaseQuery, kCCMSServicesTypes, LocationID, CareType, ISCaseDBID,
                 ISStartDateFrom, ISStartDateTo, ISEndDateFrom, ISEndDateTo, ISEndDateEmpty,
                 ISCaseStatusID, UpdatedSince, ISCaseTypeID);
};

struct VyApprovalQuery {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t UpdatedByDEEWRSince = 0;
  bool ReturnCarerData = false;
  bool ReturnEndDatedPersonnel = false;
  QB_SOAP_STRUCT(VyApprovalQuery, kCCMSServicesTypes, LocationID, CareType, UpdatedByDEEWRSince,
                 ReturnCarerData, ReturnEndDatedPersonnel);
};

// Has no LocationID or CareType, as UpdateServiceDetails passes them beside it. Business and
// postal address are separate sets of fields, and neither is filled from the other.
struct VyNewServiceDetails {
  std::string PhoneNumber;
  std::string FaxNumber;
  std::string Email;
  std::string WebAddress;
  std::string ServiceName;
  std::string BusinessBuilding;
  std::string BusinessStreet;
  std::string BusinessSuburb;
  std::string BusinessState;
  std::string BusinessPostcode;
  std::string PostalBuilding;
  std::string PostalStreet;
  std::string PostalSuburb;
  std::string PostalState;
  std::string PostalPostcode;
  QB_SOAP_STRUCT(VyNewServiceDetails, kCCMSServicesTypes, PhoneNumber, FaxNumber, Email, WebAddress,
                 ServiceName, BusinessBuilding, BusinessStreet, BusinessSuburb, BusinessState,
                 BusinessPostcode, PostalBuilding, PostalStreet, PostalSuburb, PostalState,
                 PostalPostcode);
};

// One fee line of a VyUpdateFeesHeader: a rate for an age group and period, with a flag for each
// extra.
struct VyUpdateFees {
  int32_t AgeGroupID = 0;
  int32_t PeriodID = 0;
  // An amount as text, like LevyAmount below, which avoids the rounding of binary fractions.
  std::string Rate;
  bool Nappies = false;
  bool Breakfast = false;
  bool MorningTea = false;
  bool Lunch = false;
  bool AfternoonTea = false;
  bool OtherMeals = false;
  QB_SOAP_STRUCT(VyUpdateFees, kCCMSServicesTypes, AgeGroupID, PeriodID, Rate, Nappies, Breakfast,
                 MorningTea, Lunch, AfternoonTea, OtherMeals);
};

using VyUpdateFeesArray = std::vector<VyUpdateFees>;

// Goes out once per UpdateFees call with the fee lines inside it. The location and care type are
// arguments of that call, not fields here.
struct VyUpdateFeesHeader {
  int32_t DoE = 0;
  int32_t TransportServiceOptionID = 0;
  int32_t EducationProgramsOptionID = 0;
  int32_t ExcursionIncursionOptionID = 0;
  // Not linked to LevyAmount by anything here, so a caller has to set the two consistently.
  bool AdditionalLevy = false;
  std::string AdditionalComments;
  std::string LevyAmount;
  std::string Email;
  std::string Phone;
  std::string Website;
  int32_t ContactPersonID = 0;
  VyUpdateFeesArray ListOfUpdateFees;
  QB_SOAP_STRUCT(VyUpdateFeesHeader, kCCMSServicesTypes, DoE, TransportServiceOptionID,
                 EducationProgramsOptionID, ExcursionIncursionOptionID, AdditionalLevy,
                 AdditionalComments, LevyAmount, Email, Phone, Website, ContactPersonID,
                 ListOfUpdateFees);
};

// Starts with the four VyEnrolKey fields written out flat, so a key has to be copied field by
// field.
struct VyCPOFRQuery {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  int32_t StartDate = 0;
  int32_t AttRecNo = 0;
  int32_t CPOFRID = 0;
  int32_t UpdatedSince = 0;
  int32_t EntAdjStatusID = 0;
  QB_SOAP_STRUCT(VyCPOFRQuery, kCCMSServicesTypes, LocationID, CareType, ChildID, StartDate,
                 AttRecNo, CPOFRID, UpdatedSince, EntAdjStatusID);
};

struct VyISInnovativeCaseQuery {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t InnoCaseDBID = 0;
  int32_t StatusID = 0;
  int32_t UpdatedSince = 0;
  // A number, unlike the bool EndDateEmpty below, so it can hold more than two values.
  int32_t Executed = 0;
  int32_t StartDateFrom = 0;
  int32_t StartDateTo = 0;
  int32_t EndDateFrom = 0;
  int32_t EndDateTo = 0;
  bool EndDateEmpty = false;
  int32_t AcquittalStatusID = 0;
  QB_SOAP_STRUCT(VyISInnovativeCaseQuery, kCCMSServicesTypes, LocationID, CareType, InnoCaseDBID,
                 StatusID, UpdatedSince, Executed, StartDateFrom, StartDateTo, EndDateFrom,
                 EndDateTo, EndDateEmpty, AcquittalStatusID);
};

struct VyISInnovativeCaseClaimQuery {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t InnoCaseDBID = 0;
  int32_t InnoCaseClaimDBID = 0;
  // Has the same name as the status in VyISCaseClaimQuery, although the two IDs before it are the
  // InnoCase ones.
  int32_t ISCaseClaimStatusID = 0;
  int32_t UpdatedSince = 0;
  QB_SOAP_STRUCT(VyISInnovativeCaseClaimQuery, kCCMSServicesTypes, LocationID, CareType,
                 InnoCaseDBID, InnoCaseClaimDBID, ISCaseClaimStatusID, UpdatedSince);
};

struct ICCMSServices {
  // The Requestor header kind differs from the Service of IBackup and the ServiceSigned of
  // IBookingServices, so a header made for those does not fit here.
  soap::InterfaceInfo info{"ICCMSServices", std::string(kCCMSServicesOps),
                           std::string(kCCMSServicesTypes), soap::HeaderKind::Requestor};

  QB_SOAP_OP(QueryEnrolments, bool(VyEnrolmentQuery), "EnrolQuery");
  // This and DoUpdateEnrolmentJob take the key as bare numbers instead of a VyEnrolKey. With five
  // int32_t arguments the compiler does not notice a wrong order.
  QB_SOAP_OP(DoQueryEnrolmentJob, bool(int32_t, int32_t, int32_t, int32_t, int32_t), "LocationID",
             "CareType", "ChildID", "StartDate", "RunAfter");
  QB_SOAP_OP(CreateEnrolment, int32_t(VyNewEnrolment), "NewEnrolment");
  QB_SOAP_OP(FormaliseEnrolment, bool(VyEnrolKey), "EnrolKey");
  QB_SOAP_OP(CancelEnrolment, bool(VyEnrolKey), "EnrolKey");
  QB_SOAP_OP(UpdateEnrolment, bool(VyEnrolmentUpdate), "EnrolmtUpdate");
  QB_SOAP_OP(DoUpdateEnrolmentJob, bool(int32_t, int32_t, int32_t, int32_t, int32_t), "LocationID",
             "CareType", "ChildID", "StartDate", "RunAfter");
  QB_SOAP_OP(RetrieveMessages, bool(VyMessageCriteria), "MsgCriteria");
  QB_SOAP_OP(QueryRemittances, int32_t(VyRemittanceQuery), "RemittanceQuery");
  QB_SOAP_OP(QueryPayments, int32_t(VyRemittanceQuery), "RemittanceQuery");
  QB_SOAP_OP(CreateAttendance, int32_t(int32_t), "RecordNo");
  QB_SOAP_OP(QueryAttendances, bool(VyAttendanceQuery), "AttendQuery");
  QB_SOAP_OP(DoQueryAttendanceJob, bool(int32_t), "RecordNo");
  QB_SOAP_OP(CancelAttendance, bool(int32_t), "RecordNo");
  QB_SOAP_OP(SetEnrolmentEndDate, void(VyEnrolKey, int32_t), "EnrolKey", "EndDate");
  QB_SOAP_OP(UpdateCareVacancies, void(VyCareVacanciesUpdate), "CareVacanciesUpdate");
  // The arguments name the week but hold no figures; those travel with UpdateCareVacancies.
  QB_SOAP_OP(DoUpdateVacanciesJob, int32_t(int32_t, int32_t, int32_t), "LocationID", "CareType",
             "WeekEnd");
  QB_SOAP_OP(SetFundingEndDate, void(int32_t, int32_t, int32_t), "LocationID", "CareType",
             "EndDate");
  QB_SOAP_OP(IsOperational, bool(int32_t, int32_t, int32_t), "LocationID", "CareType", "WeekEnd");
  QB_SOAP_OP(CreateAMEPEnrolment, int32_t(VyNewEnrolment), "NewEnrolment");
  QB_SOAP_OP(CreateISCaseClaim, int32_t(VyNewISCaseClaim), "NewISCaseClaim");
  QB_SOAP_OP(QueryISCaseClaim, bool(VyISCaseClaimQuery), "ISCaseClaimQuery");
  // Takes the claim's ID, not the case's, and so does QueryISCaseClaimDBID.
  QB_SOAP_OP(CancelISCaseClaim, bool(int32_t), "ISCaseClaimDBID");
  QB_SOAP_OP(QueryISCases, bool(VyISCaseQuery), "ISCaseQuery");
  QB_SOAP_OP(QueryCCBApproval, bool(VyApprovalQuery), "ApprovalQuery");
  QB_SOAP_OP(UpdateServiceDetails, void(int32_t, int32_t, VyNewServiceDetails), "LocationID",
             "CareType", "ServiceDetails");
  QB_SOAP_OP(UpdateOperationalProfiles, bool(int32_t, int32_t), "LocationID", "CareType");
  QB_SOAP_OP(UpdateFees, int32_t(int32_t, int32_t, VyUpdateFeesHeader), "LocationID", "CareType",
             "NewFees");
  QB_SOAP_OP(CreateCPOFR, int32_t(int32_t, std::string), "RecordNo", "Amount");
  QB_SOAP_OP(QueryCPOFR, void(VyCPOFRQuery), "CPOFRQuery");
  QB_SOAP_OP(CancelCPOFR, void(int32_t), "CPOFRID");
  QB_SOAP_OP(QueryISInnovativeCase, bool(VyISInnovativeCaseQuery), "ISInnoCaseQuery");
  QB_SOAP_OP(QueryISInnovativeCaseClaim, bool(VyISInnovativeCaseClaimQuery),
             "ISInnoCaseClaimQuery");
  QB_SOAP_OP(QueryISCaseClaimDBID, bool(int32_t), "ISCaseClaimDBID");
  QB_SOAP_OP(UpdatePersonnel, int32_t(int32_t, int32_t, int32_t), "LocationID", "CareType",
             "PersonID");
  // Gives a number and not a bool, so a plain truth test would merge all non-zero answers.
  QB_SOAP_OP(TestCCMSCredentials, int32_t(int32_t, int32_t), "LocationID", "CareType");

  static const ICCMSServices& Get();
};

}  // namespace qb::contracts
