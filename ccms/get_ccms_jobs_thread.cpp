/*
 * Turns rows of the server's tables into one list of jobs, each with a kind, a one-letter job type
 * and the keys it concerns. BuildCCMSJobs makes a TJobsBuilder for a single run; its Build calls
 * one step per kind of job, and the steps share the result, the server's date and the child IDs
 * gathered on the way. Each step runs its SQL, reads the columns by position and passes the values
 * to Add. Names for children, personnel and codes are loaded after the jobs that refer to them, so
 * the order of the steps matters.
 */
#include "ccms/get_ccms_jobs_thread.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// The inner join drops a job that has no enrolment with the same location, care type, child and
// start date. RunAfter must be earlier than the date passed in, so a job with today's date is
// first returned tomorrow. AddEnrolmentJobs reads the columns by index, so a new column belongs at
// the end.
constexpr char kEnrolmentJobsSql[] =
    "SELECT EnrolmentJobs.JobType, EnrolmentJobs.LocationID, EnrolmentJobs.CareType, "
    "EnrolmentJobs.ChildID, EnrolmentJobs.StartDate, EnrolmentJobs.RunAfter, "
    "EnrolmentJobs.UpdateFields, EnrolmentJobs.EndDate, Enrolments.Status\r\n"
    "FROM EnrolmentJobs INNER JOIN Enrolments ON (EnrolmentJobs.StartDate = "
    "Enrolments.StartDate) AND (EnrolmentJobs.ChildID = Enrolments.ChildID) AND "
    "(EnrolmentJobs.CareType = Enrolments.CareType) AND (EnrolmentJobs.LocationID = "
    "Enrolments.LocationID)\r\n"
    "WHERE (((EnrolmentJobs.RunAfter)<%d) AND ((EnrolmentJobs.Actioned)=False));";
constexpr char kNewAttendanceSql[] =
    "SELECT AttendanceRecords.RecordNo, AttendanceRecords.ChildID, "
    "AttendanceRecords.LocationID, AttendanceRecords.CareType, AttendanceRecords.WeekEnd\r\n"
    "FROM AttendanceRecords\r\n"
    "WHERE (((AttendanceRecords.CareType)<>0) AND ((AttendanceRecords.WeekEnd)<=%d) AND "
    "((AttendanceRecords.AttendanceStatus)=0) AND ((AttendanceRecords.Cancelled)=False));";
constexpr char kAwaitingCCMSSql[] =
    "SELECT AttendanceRecords.RecordNo, AttendanceRecords.ChildID, "
    "AttendanceRecords.LocationID, AttendanceRecords.CareType, AttendanceRecords.WeekEnd, "
    "AttendanceRecords.AttendanceStatus, AttendanceRecords.Cancelled\r\n"
    "FROM AttendanceRecords\r\n"
    "WHERE (((AttendanceRecords.AttendanceStatus) In (1,2,4,6)));";
constexpr char kCancelledReportedSql[] =
    "SELECT AttendanceRecords.RecordNo, AttendanceRecords.ChildID, "
    "AttendanceRecords.LocationID, AttendanceRecords.CareType, AttendanceRecords.WeekEnd\r\n"
    "FROM AttendanceRecords\r\n"
    "WHERE (((AttendanceRecords.CareType)<>0) AND ((AttendanceRecords.AttendanceStatus) In "
    "(3,7)) AND ((AttendanceRecords.Cancelled)=True));";
constexpr char kRecordsWithErrorsSql[] =
    "SELECT AttendanceRecords.RecordNo, AttendanceRecords.ChildID, "
    "AttendanceRecords.LocationID, AttendanceRecords.CareType, AttendanceRecords.WeekEnd, "
    "AttendanceRecords.AttendanceStatus\r\n"
    "FROM AttendanceRecords INNER JOIN AttendanceErrors ON AttendanceRecords.RecordNo = "
    "AttendanceErrors.RecordNo;";
// Keeps an approval when its session types together reach the approved places and no single one
// exceeds them. With 30 places, types of 20 and 15 qualify (35 in all, largest 20); a single type
// of 20 falls short, and one of 40 is too large. An EndDate of 0 counts as still running; any
// other must lie after the given Sunday.
constexpr char kVacancyApprovalsSql[] =
    "SELECT Funding.LocationID, Funding.CareType, Funding.Places, Sum(SessionTypes.MaxAttend) AS "
    "SumOfMaxAttend, Max(SessionTypes.MaxAttend) AS MaxOfMaxAttend\r\n"
    "FROM Funding INNER JOIN SessionTypes ON (Funding.CareType = SessionTypes.CareType) AND "
    "(Funding.LocationID = SessionTypes.LocationID)\r\n"
    "WHERE (((Funding.EndDate)=0 Or (Funding.EndDate)>%d))\r\n"
    "GROUP BY Funding.LocationID, Funding.CareType, Funding.Places\r\n"
    "HAVING (((Funding.Places)<>0) AND ((Funding.CareType)<>0) AND "
    "((Sum(SessionTypes.MaxAttend))>=[Funding].[Places]) AND "
    "((Max(SessionTypes.MaxAttend))<=[Funding].[Places]));";
constexpr char kClaimsToQuerySql[] =
    "SELECT ISCaseClaims.ISCaseClaimDBID, ISCaseClaims.ISCaseDBID, ISCaseClaims.LocationID, "
    "ISCaseClaims.CareType, ISCaseClaims.WeekEnd, ISCaseClaims.ISPaymentTypeID, "
    "ISCaseClaims.ISCaseClaimStatusID\r\n"
    "FROM ISCaseClaims\r\n"
    "WHERE (((ISCaseClaims.ServiceProvisionID)=1) AND ((ISCaseClaims.ISCaseClaimStatusID) In "
    "(1,2,3,6)));";
constexpr char kClaimsNotUniqueSql[] =
    "SELECT ISClaimWeekErrors.ISCaseDBID, ISClaimWeekErrors.LocationID, "
    "ISClaimWeekErrors.CareType, ISClaimWeekErrors.WeekEnd\r\n"
    "FROM ISClaimWeekErrors\r\n"
    "WHERE (((ISClaimWeekErrors.ReturnError)='CASE_CLAIM_NOT_UNIQUE'));";
// Leaves the outer parenthesis of the WHERE clause open after its AND. Each condition below closes
// it and ends the statement, so neither part is valid SQL alone.
constexpr char kClaimWeeksSelect[] =
    "SELECT ISClaimWeeks.ISCaseDBID, ISClaimWeeks.LocationID, ISClaimWeeks.CareType, "
    "ISClaimWeeks.WeekEnd, ISClaimWeeks.ISPaymentTypeID\r\nFROM ISClaimWeeks\r\n"
    "WHERE (((ISClaimWeeks.ServiceProvisionID)=1) AND ";
// Picks a claimed week when attendance is newer than both the claim and the review. With ClaimLT
// 100, ReviewedLT 110 and LatestAttRecLT 120 the week matches; once ReviewedLT reaches 120 it no
// longer does.
constexpr char kAttendanceChangedSinceClaim[] =
    "((ISClaimWeeks.ClaimDone)=True) AND ((ISClaimWeeks.ClaimLT)<>0) AND "
    "((ISClaimWeeks.LatestAttRecLT)>[ISClaimWeeks].[ClaimLT]) AND "
    "((ISClaimWeeks.ReviewedLT)<[ISClaimWeeks].[LatestAttRecLT]));";
// Unlike the attendance condition, this one ignores ReviewedLT: newer timings are enough.
constexpr char kTimingsChangedSinceClaim[] =
    "((ISClaimWeeks.ClaimDone)=True) AND ((ISClaimWeeks.ClaimLT)<>0) AND "
    "((ISClaimWeeks.CarerTimingsLT)>[ISClaimWeeks].[ClaimLT]));";
constexpr char kAttendanceReviewed[] =
    "((ISClaimWeeks.ClaimDone)=False) AND "
    "((ISClaimWeeks.LatestAttRecLT)>[ISClaimWeeks].[ReviewedLT]) AND "
    "((ISClaimWeeks.LatestAttRecLT)>[ISClaimWeeks].[ClaimLT]));";
// There is no test for a ClaimLT other than 0, so a week with ClaimLT 0 matches as soon as
// CarerTimingsLT is above 0.
constexpr char kTimingsChanged[] =
    "((ISClaimWeeks.ClaimDone)=False) AND "
    "((ISClaimWeeks.CarerTimingsLT)>[ISClaimWeeks].[ClaimLT]));";
// A claim counts as live with a status up to 6 other than 5, a creation time and no cancel time.
// The five placeholders follow the order case, location, care type, week, payment type.
constexpr char kLiveClaimSql[] =
    "SELECT ISCaseClaims.ISCaseClaimDBID, ISCaseClaims.ISCaseClaimStatusID\r\n"
    "FROM ISCaseClaims\r\n"
    "WHERE (((ISCaseClaims.ISCaseDBID)=%d) AND ((ISCaseClaims.LocationID)=%d) AND "
    "((ISCaseClaims.CareType)=%d) AND ((ISCaseClaims.WeekEnd)=%d) AND "
    "((ISCaseClaims.ISPaymentTypeID)=%d) AND ((ISCaseClaims.ServiceProvisionID)=1) AND "
    "((ISCaseClaims.ISCaseClaimStatusID)<=6 And (ISCaseClaims.ISCaseClaimStatusID)<>5) AND "
    "((ISCaseClaims.CreatedLT)<>0) AND ((ISCaseClaims.CancelLT)=0));";
// Grouping gives one row per person, location and care type however many updates wait, and the row
// carries the earliest DoE.
constexpr char kPersonnelUpdatesSql[] =
    "SELECT PersonnelUpdates.LocationID, PersonnelUpdates.CareType, PersonnelUpdates.PersonID, "
    "Min(PersonnelUpdates.DoE) AS MinOfDoE\r\n"
    "FROM PersonnelUpdates\r\n"
    "WHERE (((PersonnelUpdates.PersonnelRowId) Is Null))\r\n"
    "GROUP BY PersonnelUpdates.LocationID, PersonnelUpdates.CareType, "
    "PersonnelUpdates.PersonID;";

constexpr int kBeforeAfterSchool = 1;
constexpr int kBeforeSchool = 2;
constexpr int kVacationCare = 3;

// One IS case week named by a claim-week query.
struct TISClaimWeek {
  int32_t ISCaseDBID = 0, LocationID = 0, CareType = 0, WeekEnd = 0, ISPaymentTypeID = 0;
  // For a week to cancel: its live claim.
  bool Found = false;
  int32_t ISCaseClaimDBID = 0, ISCaseClaimStatusID = 0;
};

// Compares instead of subtracting, because the difference of two distant integers could overflow
// and give the wrong sign.
template <class T>
int Compare(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Treats all weeks of a case as equal; AddClaimCancellations relies on this to reduce a case to
// one week.
int CompareByCase(const TISClaimWeek* a, const TISClaimWeek* b) {
  return Compare(a->ISCaseDBID, b->ISCaseDBID);
}

int CompareByCaseAndWeek(const TISClaimWeek* a, const TISClaimWeek* b) {
  const int byCase = CompareByCase(a, b);
  return byCase != 0 ? byCase : Compare(a->WeekEnd, b->WeekEnd);
}

// Compares all five key fields, so two weeks are duplicates only when the payment type agrees as
// well.
int CompareWeekKeys(const TISClaimWeek* a, const TISClaimWeek* b) {
  for (int result : {Compare(a->ISCaseDBID, b->ISCaseDBID), Compare(a->LocationID, b->LocationID),
                     Compare(a->CareType, b->CareType), Compare(a->WeekEnd, b->WeekEnd),
                     Compare(a->ISPaymentTypeID, b->ISPaymentTypeID)}) {
    if (result != 0) {
      return result;
    }
  }
  return 0;
}

// Holds references to the gateway and the result, so both must outlive the builder.
class TJobsBuilder {
 public:
  TJobsBuilder(TVyDataModule& gateway, int32_t cutOffWeekEnd, TCCMSJobsData& result)
      : gateway_(gateway), cutOff_(cutOffWeekEnd), result_(result) {}

  void Build() {
    // Read first and once, so that the steps using today_ work from the same day even if the build
    // runs past midnight.
    today_ = gateway_.ServerDate();
    // Add dereferences this list, so it must exist before the first step.
    result_.Jobs = std::make_unique<TCCMSJobsList>();
    AddEnrolmentJobs();
    AddAttendanceJobs();
    // Must follow the enrolment and attendance steps, the two that collect child IDs; the later
    // steps add none.
    LoadChildNames();
    AddVacanciesJobs();
    AddClaimQueries();
    AddClaimCancellations();
    AddNewClaims();
    AddPersonnelUpdates();
    // Without jobs there are no rows to name, so the lookup queries are skipped and these lists
    // stay as they were.
    if (!result_.Jobs->Empty()) {
      result_.Locations = LoadLocations(gateway_);
      result_.EnrolmentStatusNames = LoadEnrolmentStatuses(gateway_);
      result_.AttendanceStatusNames = LoadAttendanceStatuses(gateway_);
      result_.ISPaymentTypeNames = LoadISPaymentTypes(gateway_);
      result_.ISCaseNames = LoadISCases(gateway_);
      result_.ISClaimStatusNames = LoadISCaseClaimStatuses(gateway_);
    }
  }

 private:
  // Adds the job in send order; the caller may then set the fields outside
  // that order (Status, RecordNo, the claim's ids).
  TCCMSJob& Add(int32_t kind, const std::string& jobType, int32_t locationID, int32_t careType,
                int32_t subjectID, int32_t jobDate, int32_t runAfter) {
    // The fields that decide the order are filled in before the job enters the list. A caller that
    // changed one of them afterwards would leave the job in the wrong place.
    auto job = std::make_unique<TCCMSJob>();
    job->Kind = kind;
    job->SetJobType(jobType);
    job->LocationID = locationID;
    job->CareType = careType;
    job->SubjectID = subjectID;
    job->JobDate = jobDate;
    job->RunAfter = runAfter;
    // Taken before the move, which leaves the pointer empty; the reference lets the caller
    // complete the job after the list owns it.
    TCCMSJob& added = *job;
    result_.Jobs->Add(std::move(job));
    return added;
  }

  // Steps B, D and E: an attendance job from RecordNo, ChildID, LocationID,
  // CareType and WeekEnd.
  TCCMSJob& AddAttendance(Fields& f, const char* jobType, int32_t status) {
    const int32_t childID = f[1].AsInteger();
    const int32_t weekEnd = f[4].AsInteger();
    // The week's Sunday serves both as the job's date and as its RunAfter.
    TCCMSJob& job =
        Add(kAttendanceJob, jobType, f[2].AsInteger(), f[3].AsInteger(), childID, weekEnd, weekEnd);
    job.Status = status;
    job.RecordNo = f[0].AsInteger();
    childIDs_.Add(childID);
    return job;
  }

  void AddEnrolmentJobs() {
    ForEachRow(gateway_, Format(kEnrolmentJobsSql, today_), [this](Fields& f) {
      const int32_t childID = f[3].AsInteger();
      TCCMSJob& job = Add(kEnrolmentJob, f[0].AsString(), f[1].AsInteger(), f[2].AsInteger(),
                          childID, f[4].AsInteger(), f[5].AsInteger());
      job.Status = f[8].AsInteger();
      childIDs_.Add(childID);
    });
  }

  void AddAttendanceJobs() {
    // Only new records are held back by the cut-off week; the queries after this one take records
    // of any week.
    ForEachRow(gateway_, Format(kNewAttendanceSql, cutOff_),
               [this](Fields& f) { AddAttendance(f, "N", 0); });
    ForEachRow(gateway_, kAwaitingCCMSSql, [this](Fields& f) {
      const int32_t status = f[5].AsInteger();
      // Status 6 always gives a cancellation, and 1 or 2 give one only when the record is marked
      // cancelled. Status 4 is queried even if cancelled: 2 with Cancelled set gives "C", 4 with
      // Cancelled set gives "Q".
      const bool cancel = status == 6 || ((status == 1 || status == 2) && f[6].AsBoolean());
      AddAttendance(f, cancel ? "C" : "Q", status);
    });
    ForEachRow(gateway_, kCancelledReportedSql, [this](Fields& f) { AddAttendance(f, "C", 3); });
    ForEachRow(gateway_, kRecordsWithErrorsSql,
               [this](Fields& f) { AddAttendance(f, "Q", f[5].AsInteger()); });
  }

  void LoadChildNames() {
    if (childIDs_.Count() == 0) {
      return;
    }
    // A child's ID is added once per job, so a child with three jobs is in the list three times
    // until duplicates are dropped here.
    childIDs_.SetSorted(true);
    childIDs_.SetUnique(true);
    // The qualifier is needed because the member function of the same name hides the one in the
    // namespace.
    result_.ChildNames = qb::LoadChildNames(gateway_, childIDs_);
  }

  void AddVacanciesJobs() {
    struct TApproval {
      int32_t LocationID, CareType;
    };
    // The approvals are copied out first, so the IsOperational calls start only after the row loop
    // has ended.
    std::vector<TApproval> approvals;
    const int32_t thisWeek = WeekEndingSunday(today_);
    ForEachRow(gateway_, Format(kVacancyApprovalsSql, thisWeek), [&approvals](Fields& f) {
      approvals.push_back({f[0].AsInteger(), f[1].AsInteger()});
    });
    for (const TApproval& a : approvals) {
      AddVacanciesWeeks(a.LocationID, a.CareType, thisWeek + 7);
    }
  }

  // The open weeks from next week, then the closed weeks that follow, and
  // for school-age care the week it reopens.
  void AddVacanciesWeeks(int32_t locationID, int32_t careType, int32_t weekEnd) {
    const bool schoolAge = careType == kBeforeAfterSchool || careType == kBeforeSchool;
    // Adds the current week, moves on seven days and returns whether the new week operates. After
    // each call, operational therefore describes the week now in weekEnd, which has not been added
    // yet.
    auto addWeek = [&] {
      Add(kVacanciesJob, "V", locationID, careType, 0, weekEnd, 0);
      weekEnd += 7;
      return gateway_.IsOperational(locationID, careType, weekEnd);
    };
    bool operational = gateway_.IsOperational(locationID, careType, weekEnd);
    const int ahead = schoolAge ? 2 : 1;
    for (int added = 0; operational && added < ahead; ++added) {
      operational = addWeek();
    }
    // Limits the closed run, and with it the number of server calls, when a service does not
    // reopen.
    const int closed = schoolAge ? 6 : (careType == kVacationCare ? 10 : 2);
    int closedAdded = 0;
    for (; !operational && closedAdded < closed; ++closedAdded) {
      operational = addWeek();
    }
    // Without the closedAdded test, a service that never closed would get a third open week. If
    // the run stopped at its limit and the next week is closed too, operational is false and
    // nothing more is added.
    if (schoolAge && closedAdded > 0 && operational) {
      Add(kVacanciesJob, "V", locationID, careType, 0, weekEnd, 0);
    }
  }

  void AddClaimQueries() {
    ForEachRow(gateway_, kClaimsToQuerySql, [this](Fields& f) {
      const int32_t weekEnd = f[4].AsInteger();
      TCCMSJob& job = Add(kISCaseClaimJob, "Q", f[2].AsInteger(), f[3].AsInteger(),
                          f[1].AsInteger(), weekEnd, weekEnd);
      job.Status = f[6].AsInteger();
      job.ISCaseClaimDBID = f[0].AsInteger();
      job.ISPaymentTypeID = f[5].AsInteger();
    });
    // These rows carry no claim ID, status or payment type, so the job keeps its initial values
    // for those fields.
    ForEachRow(gateway_, kClaimsNotUniqueSql, [this](Fields& f) {
      const int32_t weekEnd = f[3].AsInteger();
      Add(kISCaseClaimJob, "Q", f[1].AsInteger(), f[2].AsInteger(), f[0].AsInteger(), weekEnd,
          weekEnd);
    });
  }

  // The weeks of the face-to-face claims that meet the conditions.
  void ReadClaimWeeks(const char* conditions, TSortedObjectList<TISClaimWeek>& weeks) {
    ForEachRow(gateway_, std::string(kClaimWeeksSelect) + conditions, [&weeks](Fields& f) {
      auto week = std::make_unique<TISClaimWeek>();
      week->ISCaseDBID = f[0].AsInteger();
      week->LocationID = f[1].AsInteger();
      week->CareType = f[2].AsInteger();
      week->WeekEnd = f[3].AsInteger();
      week->ISPaymentTypeID = f[4].AsInteger();
      weeks.Add(std::move(week));
    });
  }

  // One cancellation per IS case and build: of several weeks to cancel,
  // the earliest; the others follow in later builds.
  void AddClaimCancellations() {
    TSortedObjectList<TISClaimWeek> weeks;
    ReadClaimWeeks(kAttendanceChangedSinceClaim, weeks);
    ReadClaimWeeks(kTimingsChangedSinceClaim, weeks);
    for (TISClaimWeek* week : weeks) {
      // Looks for the live claim using the week's full key. Should several rows match, the first
      // one is kept and the rest are ignored.
      ForEachRow(gateway_,
                 Format(kLiveClaimSql, week->ISCaseDBID, week->LocationID, week->CareType,
                        week->WeekEnd, week->ISPaymentTypeID),
                 [week](Fields& f) {
                   if (!week->Found) {
                     week->Found = true;
                     week->ISCaseClaimDBID = f[0].AsInteger();
                     week->ISCaseClaimStatusID = f[1].AsInteger();
                   }
                 });
    }
    // The order of these calls matters. The first sorts each case's weeks by date; the second
    // makes the weeks of a case equal, so that SetUnique leaves one per case. Keeping the earliest
    // depends on equal weeks staying in their date order and on the first of them being the one
    // retained.
    weeks.SetCompare(CompareByCaseAndWeek);
    weeks.SetCompare(CompareByCase);
    weeks.SetUnique(true);
    for (const TISClaimWeek* week : weeks) {
      // A week without a live claim has nothing to cancel and gives no job.
      if (week->Found) {
        TCCMSJob& job = Add(kISCaseClaimJob, "C", week->LocationID, week->CareType,
                            week->ISCaseDBID, week->WeekEnd, week->WeekEnd);
        job.Status = week->ISCaseClaimStatusID;
        job.ISCaseClaimDBID = week->ISCaseClaimDBID;
        job.ISPaymentTypeID = week->ISPaymentTypeID;
      }
    }
  }

  // A week named by both queries gives one claim.
  void AddNewClaims() {
    TSortedObjectList<TISClaimWeek> weeks;
    ReadClaimWeeks(kAttendanceReviewed, weeks);
    ReadClaimWeeks(kTimingsChanged, weeks);
    // The full key keeps different weeks and payment types of a case apart, so one case can get
    // several new claims in a build, unlike cancellations.
    weeks.SetCompare(CompareWeekKeys);
    weeks.SetUnique(true);
    for (const TISClaimWeek* week : weeks) {
      TCCMSJob& job = Add(kISCaseClaimJob, "N", week->LocationID, week->CareType, week->ISCaseDBID,
                          week->WeekEnd, week->WeekEnd);
      job.ISPaymentTypeID = week->ISPaymentTypeID;
    }
  }

  void AddPersonnelUpdates() {
    TIntegerList personIDs;
    ForEachRow(gateway_, kPersonnelUpdatesSql, [this, &personIDs](Fields& f) {
      const int32_t personID = f[2].AsInteger();
      // The job is dated by the earliest DoE of the person's waiting updates, and a RunAfter of 0
      // sets no waiting date.
      Add(kPersonnelUpdateJob, "U", f[0].AsInteger(), f[1].AsInteger(), personID, f[3].AsInteger(),
          0);
      personIDs.Add(personID);
    });
    if (personIDs.Count() > 0) {
      // A person with updates at two services has two rows and would otherwise be listed twice.
      personIDs.SetSorted(true);
      personIDs.SetUnique(true);
      result_.PersonnelNames = LoadPersonnelNames(gateway_, personIDs);
    }
  }

  TVyDataModule& gateway_;
  const int32_t cutOff_;
  TCCMSJobsData& result_;
  int32_t today_ = 0;
  // Gathered with repeats while jobs are added, then sorted and reduced by LoadChildNames.
  TIntegerList childIDs_;
};

}  // namespace

// Fills the caller's result step by step, so an exception partway leaves it partly filled.
void BuildCCMSJobs(TVyDataModule& gateway, int32_t cutOffWeekEnd, TCCMSJobsData& result) {
  TJobsBuilder(gateway, cutOffWeekEnd, result).Build();
}

}  // namespace qb
