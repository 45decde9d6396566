/*
 * Fills a service database with linked rows through a SQL runner that the caller passes in, so the
 * caller decides which database receives them. The dates are offsets from one Monday, and tests
 * use the same constants to add rows and to work out expected texts. Later inserts reuse the ids
 * of earlier ones, for sites, children, records and cases, so an id changed in one place must be
 * changed in all. Tests also count these rows, so adding one shifts their expected list sizes.
 */
#pragma once
// A small service for the CCMS tasks list, on a server whose clock stands
// at Wednesday 17 December 2025: one of each kind of job, with the names
// the list shows.

#include <cstdint>
#include <functional>
#include <string>

#include "core/day_numbers.h"

namespace qb::test {

constexpr int32_t kMonday = 45999;  // 8 December 2025
// Weeks are named by their closing Sunday. Seen from kToday, kSunday (46005, 14 December) ended
// last week, kThisWeek is 46012 (21 December) and kNextWeek 46019 (28 December).
constexpr int32_t kSunday = kMonday + 6;
constexpr int32_t kToday = kMonday + 9;  // Wednesday 17 December 2025
constexpr int32_t kThisWeek = kSunday + 7;
constexpr int32_t kNextWeek = kThisWeek + 7;

// Takes 64 bits so that times in seconds fit as well as day numbers.
inline std::string N(int64_t value) {
  return std::to_string(value);
}

// Site 1 (NTH) and site 2 (STH). Long day care at site 1 (4 places) runs
// next week and the week after; before/after school care (1) runs next week, is
// closed two weeks and reopens; vacation care (3) is closed for months;
// site 2's long day care has no places (no vacancies). Children Amy (11),
// Ben (12) and Cat (13) of the Adams family (1); IS cases 1 and 2; Jo Smith (7) of the staff.
inline void SeedCCMSService(const std::function<void(const std::string&)>& run) {
  run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
      "'NTH', 1), (2, 'South', 'STH', 1)");
  run("INSERT INTO Funding (LocationID, CareType, Places, CCMSLoginName, CCMSPassword, EndDate) "
      "VALUES (1, 4, 4, 'svc', 'pw', 0), (1, 1, 4, 'svc', 'pw', 0), (1, 3, 4, 'svc', 'pw', 0), "
      "(2, 4, 0, 'svc', 'pw', 0)");
  run("INSERT INTO SessionTypes (SessTypeID, LocationID, CareType, MaxAttend) VALUES (1, 1, 4, "
      "4), (2, 1, 1, 4), (3, 1, 3, 4), (4, 2, 4, 4)");
  // Wednesdays 24 and 31 December, one session in each of the weeks ending 28 December and 4
  // January.
  for (int32_t day : {kNextWeek - 4, kNextWeek + 3}) {
    run("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" + N(day) + ", 1)");
  }
  // 24 December and 14 January, which leaves the weeks ending 4 and 11 January without a session.
  for (int32_t day : {kNextWeek - 4, kNextWeek + 17}) {
    run("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" + N(day) + ", 2)");
  }
  run("INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'ADAMS')");
  run("INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (11, 1, 'Amy', "
      "'Adams'), (12, 1, 'Ben', 'Adams'), (13, 1, 'Cat', 'Adams')");
  // Enrolments and their jobs carry the same child, site, care type and start date, so both
  // inserts share this text.
  const std::string s = N(kMonday - 70);
  run("INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, Status) VALUES (11, 1, "
      "4, " +
      s + ", 0), (12, 1, 4, " + s + ", 2), (13, 1, 4, " + s + ", 1)");
  run("INSERT INTO EnrolmentJobs (ChildID, LocationID, CareType, StartDate, JobType, RunAfter, "
      "Actioned) VALUES (11, 1, 4, " +
      s + ", 'N', " + N(kToday - 1) + ", False), (12, 1, 4, " + s + ", 'U', " + N(kToday) +
      ", False), (13, 1, 4, " + s + ", 'C', " + N(kToday - 5) + ", True), (13, 1, 4, " + s +
      ", 'Q', " + N(kToday - 3) + ", False)");
  // Records 2 and 4 are for the same child and week, one live and one cancelled. Record 8 is the
  // only one with care type 0, and record 7 is the one the attendance error below points to.
  run("INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
      "AttendanceStatus, Cancelled) VALUES "
      "(1, 11, 1, 4, " +
      N(kSunday) + ", 0, False), (2, 12, 1, 4, " + N(kThisWeek) + ", 0, False), (3, 11, 1, 4, " +
      N(kSunday - 7) + ", 1, True), (4, 12, 1, 4, " + N(kThisWeek) + ", 4, True), (5, 13, 1, 4, " +
      N(kSunday - 7) + ", 6, False), (6, 13, 1, " + "4, " + N(kSunday - 14) +
      ", 7, True), (7, 11, 1, 4, " + N(kSunday - 14) + ", 3, False), (8, 12, 1, 0, " + N(kSunday) +
      ", 0, False), (9, 12, 1, 4, " + N(kSunday - 7) + ", 2, False)");
  run("INSERT INTO AttendanceErrors (RecordNo, CCMSTime, JobType, ReturnCode, ReturnError, "
      "ReturnMessage) VALUES (7, '2025-12-15 09:30:00', 'N', 4, 'ATTENDANCE_NOT_UNIQUE', "
      "'An attendance for the week already exists.')");
  run("INSERT INTO ISCases (ISCaseDBID, ISCaseId) VALUES (1, 'IS-0001'), (2, 'IS-0002')");
  run("INSERT INTO ISCaseClaims (ISCaseClaimDBID, ISCaseDBID, LocationID, CareType, WeekEnd, "
      "ISPaymentTypeID, ServiceProvisionID, ISCaseClaimStatusID, CreatedLT, CancelLT) VALUES "
      "(1, 1, 1, 4, " +
      N(kSunday - 7) + ", 1, 1, 2, 100, 0), (2, 1, 1, 4, " + N(kSunday - 14) +
      ", 1, 1, 4, 100, 0), (3, 1, 1, 4, " + N(kSunday) + ", 1, 2, 1, 100, 0), (4, 1, 1, 4, " +
      N(kSunday - 28) + ", 1, 1, 4, 100, 0), (5, 1, 1, 4, " + N(kSunday - 21) +
      ", 1, 1, 4, 100, 0), (6, 2, 1, 4, " + N(kSunday - 21) + ", 2, 1, 4, 100, 500)");
  // The errors date from 1:00am on 5 December and 2:00am on 12 December. The second has payment
  // type 0 and no message, which gives tests an empty name and an empty detail.
  run("INSERT INTO ISClaimWeekErrors (ISCaseDBID, LocationID, CareType, WeekEnd, "
      "ISPaymentTypeID, CCMSLT, ReturnCode, ReturnError, ReturnMessage) VALUES (2, 1, 4, " +
      N(kSunday - 14) + ", 2, " + N(DayNoToLongTime(kSunday - 9) + 3600) +
      ", 5, 'CASE_CLAIM_NOT_UNIQUE', 'A claim for the week exists.'), (2, 1, 4, " + N(kSunday - 7) +
      ", 0, " + N(DayNoToLongTime(kSunday - 2) + 7200) + ", 6, 'CLAIM_TOO_LATE', NULL)");
  // The three weeks claimed at 100 each have something later: attendance at 200 for case 1, carer
  // timings at 300 for case 2. The two unclaimed ones have attendance at 200, after their review
  // at 100.
  run("INSERT INTO ISClaimWeeks (ISCaseDBID, LocationID, CareType, WeekEnd, ISPaymentTypeID, "
      "ServiceProvisionID, ClaimDone, ClaimLT, LatestAttRecLT, ReviewedLT, CarerTimingsLT) VALUES "
      "(1, 1, 4, " +
      N(kSunday - 21) + ", 1, 1, True, 100, 200, 0, 0), (1, 1, 4, " + N(kSunday - 28) +
      ", 1, 1, True, 100, 200, 0, 0), (2, 1, 4, " + N(kSunday - 21) +
      ", 2, 1, True, 100, 0, 0, 300), (2, 1, 4, " + N(kSunday - 7) +
      ", 2, 1, False, 0, 200, 100, 50), (2, 1, 4, " + N(kSunday) +
      ", 2, 2, False, 0, 200, 100, 50)");
  run("INSERT INTO Personnel (PersonID, FirstName, LastName) VALUES (7, 'Jo', 'Smith')");
  // One person and approval three times, told apart by DoE; only the oldest has a PersonnelRowId.
  run("INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, PersonnelRowId) VALUES "
      "(1, 4, 7, " +
      N(kMonday) + ", NULL), (1, 4, 7, " + N(kMonday - 7) + ", NULL), (1, 4, 7, " +
      N(kMonday - 70) + ", 'PR-1')");
}

}  // namespace qb::test
