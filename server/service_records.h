#pragma once
// Requests and results of the gateway operations on the session, booking,
// report, CCMS, backup and downloader services.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/integer_list.h"
#include "platform/rtl/currency.h"

namespace qb {

struct TVacancy {
  int32_t Date = 0;
  bool Vacancy0_1 = false, Vacancy2yo = false, Vacancy3up = false, VacancySchool = false,
       PermntVacancies = false, CasualVacancies = false, FullDay = false, HalfDay = false,
       OtherPeriod = false;
  int32_t NumberOfVacancies = 0;
};

struct TCareVacanciesUpdate {
  int32_t LocationID = 0, CareType = 0, WeekEnd = 0;
  bool Operational = false, IHC = false;
  int32_t TotalVacancies = 0;
  bool CareProv0_1 = false, CareProv2yo = false, CareProv3up = false, CareProvSchool = false,
       PermntCare = false, CasualCare = false, FullDay = false, HalfDay = false,
       OtherPeriod = false;
  std::vector<TVacancy> Vacancies;
};

struct TNewISCaseClaim {
  int32_t LocationID = 0, CareType = 0, ISCaseDBID = 0, ISPaymentTypeID = 0, WeekEnd = 0,
          ServiceProvisionID = 0;
  float HoursClaimed = 0;
};

struct TQueryISCaseClaim {
  int32_t LocationID = 0, CareType = 0, ISCaseDBID = 0, ISCaseClaimDBID = 0,
          ISCaseClaimStatusID = 0, WeekEnd = 0, UpdatedSince = 0, ISCaseTypeID = 0;
};

struct TQueryISCase {
  int32_t LocationID = 0, CareType = 0, ISCaseDBID = 0, ISStartDateFrom = 0, ISStartDateTo = 0,
          ISEndDateFrom = 0, ISEndDateTo = 0;
  bool ISEndDateEmpty = false;
  int32_t ISCaseStatusID = 0, UpdatedSince = 0, ISCaseTypeID = 0;
};

struct TQueryApproval {
  int32_t LocationID = 0, CareType = 0, UpdatedByDEEWRSince = 0;
  bool ReturnCarerData = false, ReturnEndDatedPersonnel = false;
};

// A session as the navigation operations find it. The counts are the
// attendance-record load's (0 in a session the gateway makes).
struct TSession {
  int32_t SessDate = 0, SessTypeID = 0, LocationID = 0;
  bool RollMarked = false;
  bool RollPrinted = false;  // the attendance list's: the roll was printed
  int32_t SessLastModified = 0;
  int32_t PollCount = 0;     // the attendance list's unchanged refresh polls
  int32_t BookedCount = 0;   // bookings of Status 1
  int32_t WaitingCount = 0;  // children on the session's waiting list
};

struct TNewEnrolmentRec {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0;
  int32_t EnrolType = 0, EndDate = 0;
  int32_t ChildDOB = 0;  // AMEP enrolments only
};

struct TEnrolmentQueryRec {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0;
  int32_t Status = 0, StartDateFrom = 0, EndDateFrom = 0, EnrolType = 0, StartDateTo = 0,
          EndDateTo = 0;
  bool EndDateEmpty = false;
  int32_t UpdatedSince = 0, EligibilityUpdatedSince = 0;
  bool ReturnPayments = false;
  std::string EnrolmentID;
};

struct TEnrolmentUpdateRec {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0;
  int32_t ParentDOB = 0, ChildDOB = 0;
  bool ClearEndDate = false;
  int32_t EndDate = 0, NewStartDate = 0;
  std::string ParentCRN, ChildCRN;  // at most 10 characters
  bool UpdateCRN = false;
};

struct TMessageCriteria {
  int32_t LocationID = 0, CareType = 0;
  bool NewMessagesOnly = false;
  int32_t StartDate = 0, EndDate = 0;
};

struct TRemittanceQueryRec {
  std::string ClearingNumber, CCBApprovalId;
  int32_t DatePaidFrom = 0, DatePaidTo = 0, UpdatedSince = 0;
  std::string PaymentLineItemId, EnrolmentId, AttendanceId;
};

struct TAttendanceQueryRec {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0, WeekEnd = 0;
  std::string AttendanceId;
};

struct TCPOFRQueryRec {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0, AttRecNo = 0, CPOFRID = 0,
          UpdatedSince = 0, EntAdjStatusID = 0;
};

struct TInnovativeCaseQueryRec {
  int32_t LocationID = 0, CareType = 0, InnoCaseDBID = 0, StatusID = 0, UpdatedSince = 0,
          Executed = 0, StartDateFrom = 0, StartDateTo = 0, EndDateFrom = 0, EndDateTo = 0;
  bool EndDateEmpty = false;
  int32_t Unused = 0;  // not sent
  int32_t AcquittalStatusID = 0;
};

struct TInnovativeCaseClaimQueryRec {
  int32_t LocationID = 0, CareType = 0, InnoCaseDBID = 0, InnoCaseClaimDBID = 0,
          ISCaseClaimStatusID = 0, UpdatedSince = 0;
};

struct TServiceDetailsRec {
  std::string PhoneNumber, FaxNumber, Email, WebAddress, ServiceName, BusinessBuilding,
      BusinessStreet, BusinessSuburb, BusinessState, BusinessPostcode, PostalBuilding, PostalStreet,
      PostalSuburb, PostalState, PostalPostcode;
};

struct TNewSessionTypeRec {
  std::string SessionType;  // at most 31 characters
  std::string AbbrevName;   // at most 11 characters
  int32_t StartTime = 0, EndTime = 0;
  bool PrintStartTime = false, PrintEndTime = false;
  int16_t CareType = 0;
  int32_t LocationID = 0;
  int16_t MaxAttend = 0;
  bool Child02Incl = false, SchoolAgeIncl = false, Child2Only = false, Child3Up = false;
};

struct TMaxPeriodDates {
  int32_t MaxTermDate = 0, MaxBreakDate = 0, MaxPeriodDate = 0;
};

struct TPeriodRec {
  int16_t Year = 0;
  int16_t Term = 0;
  char PeriodType = 'T';
};

struct TTermDatesItem {
  int32_t YearNo = 0, TermNo = 0, FirstDay = 0, LastDay = 0;
};

// Lists to change in AddChildBookings; a missing list sends nothing.
struct TChildBookingLists {
  const TIntegerList* AddBkgs = nullptr;
  const TIntegerList* UpdateBkgs = nullptr;
  const TIntegerList* AddWaiting = nullptr;
  const TIntegerList* DelWaiting = nullptr;
};

// Filled by GetChildBookingDates.
struct TChildBookingDates {
  TIntegerList& Waiting;
  TIntegerList& Permnt;
  TIntegerList& Casual;
};

struct TSessionKey {
  int32_t SessionDate = 0, SessTypeID = 0;
};

struct TDebtRecSums {
  Currency SumOfRounding, SumOfPayments, SumOfArcDebt, SumOfReleased;
};

struct TBackupResultRec {
  bool FinishedOK = false;
  std::string BackupErrorMessage;
};

struct TUpgradeDetailsRec {
  std::string Version;  // at most 8 characters
  int32_t Size = 0;
};

}  // namespace qb
