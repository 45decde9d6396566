// The demo service's CCMS results: what the enrolments and attendances tabs
// of the customer page and the CCMS tasks list meet.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/demo_data.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/service_store.h"

namespace qb {
namespace {

TEST(DemoCCMS, EnrolmentsAttendancesAndAdjustmentsAsCCMSLeftThem) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "CCMSD", "C", YearOfDayNo(ServerDayNo()), 42, 120, summary);
  auto db = store.Open("CCMSD");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };

  EXPECT_EQ(count("SELECT Count(*) FROM Funding WHERE CareType <> 0 AND (IFNULL(CCMSLoginName, "
                  "'') = '' OR IFNULL(CCMSPassword, '') = '')"),
            0);
  // The enrolments tab reads these columns without a test for Null.
  EXPECT_EQ(count("SELECT Count(*) FROM Enrolments WHERE CCBType IS NULL OR Status IS NULL OR "
                  "FormalisedDate IS NULL OR CCRMethodID IS NULL"),
            0);
  const int64_t enrolments = count("SELECT Count(*) FROM Enrolments");
  const int64_t funded = count(
      "SELECT Count(*) FROM (SELECT DISTINCT B.ChildID, T.LocationID, T.CareType FROM Bookings AS "
      "B INNER JOIN SessionTypes AS T ON T.SessTypeID = B.SessTypeID WHERE T.CareType > 0)");
  EXPECT_GT(enrolments * 4, funded * 3) << "most funded children are enrolled";
  EXPECT_GT(count("SELECT Count(*) FROM Enrolments WHERE Status = 2") * 2, enrolments);
  EXPECT_GT(count("SELECT Count(*) FROM Enrolments WHERE Status = 1"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Enrolments WHERE Status = 4"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM Enrolments WHERE Status = 5"), 2);
  EXPECT_GT(count("SELECT Count(*) FROM Enrolments WHERE EnrolType = 2"), 0);
  EXPECT_GT(count("SELECT Count(*) FROM Enrolments WHERE EnrolType = 3"), 0);
  // The families who chose CCR as a fee reduction keep it.
  EXPECT_GT(count("SELECT Count(*) FROM Enrolments WHERE CCRMethodID = 1") * 6, enrolments);
  // A CCMS id once CCMS knows it; one to four history entries each once
  // submitted.
  EXPECT_EQ(count("SELECT Count(*) FROM Enrolments WHERE (Status IN (0, 1)) <> "
                  "(FaCSIAEnrolmentID IS NULL) OR (Status NOT IN (0, 1) AND FaCSIAEnrolmentID NOT "
                  "GLOB "
                  "'EN[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]')"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM Enrolments AS E WHERE (SELECT Count(*) FROM "
                  "EnrolmentHistory AS H WHERE H.ChildID = E.ChildID AND H.LocationID = "
                  "E.LocationID AND H.CareType = E.CareType AND H.StartDate = E.StartDate) NOT "
                  "BETWEEN 1 AND 4 AND E.Status <> 0"),
            0);

  // Incomplete enrolments were never sent, some of children without a CRN.
  EXPECT_GT(count("SELECT Count(*) FROM Enrolments WHERE EnrolType = 0 AND ChildID IN (SELECT "
                  "ChildID FROM Child WHERE IFNULL(ChildCRN, '') = '')"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM Enrolments WHERE EnrolType = 0 AND (Status <> 0 OR "
                  "FaCSIAEnrolmentID IS NOT NULL)"),
            0);
  // Advances of formal enrolments, some acquitted; CCMS paid each advance it
  // had processed by the last remittances query, and took back each
  // acquitted one, as lines of the enrolment's id.
  const std::string lastQuery = std::to_string(ServerDayNo() - 21);
  const int64_t advances = count(
      "SELECT Count(*) FROM Enrolments WHERE AdvanceDate <> 0 AND AdvanceDate <= " + lastQuery);
  const int64_t acquitted = count(
      "SELECT Count(*) FROM Enrolments WHERE AcquittalDate <> 0 AND AcquittalDate <= " + lastQuery);
  EXPECT_GT(advances, acquitted);
  EXPECT_GT(acquitted, 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Enrolments WHERE AdvanceDate <> 0 AND (EnrolType <> 1 OR "
                  "AdvanceAmount <= 0 OR (AcquittalDate <> 0 AND AcquittalDate <= AdvanceDate))"),
            0);
  const std::string lines =
      "SELECT Count(*) FROM Enrolments AS E INNER JOIN CCMSPayments AS P ON P.EnrolmentId = "
      "E.FaCSIAEnrolmentID AND P.PaymentType = 1 WHERE ";
  EXPECT_EQ(count(lines +
                  "P.PaymentOrRefund = 'Payment' AND P.GSTExclusiveAmount = "
                  "E.AdvanceAmount AND E.AdvanceDate <= " +
                  lastQuery),
            advances);
  EXPECT_EQ(count(lines +
                  "P.PaymentOrRefund = 'Refund' AND P.GSTExclusiveAmount = "
                  "-E.AdvanceAmount AND E.AcquittalDate <> 0 AND E.AcquittalDate <= " +
                  lastQuery),
            acquitted);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSPayments WHERE PaymentType = 1"), advances + acquitted);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSPayments WHERE PaymentType NOT IN (1, 2, 3, 7, 23)"),
            0);

  for (int status = 0; status <= 7; ++status) {
    EXPECT_GT(count("SELECT Count(*) FROM AttendanceRecords WHERE AttendanceStatus = " +
                    std::to_string(status)),
              0)
        << status;
  }
  EXPECT_EQ(count("SELECT Count(*) FROM AttendanceRecords WHERE Cancelled <> 0 AND "
                  "AttendanceStatus IN (0, 2)"),
            2);
  EXPECT_EQ(count("SELECT Count(*) FROM AttendanceRecords AS R WHERE AttendanceStatus = 3 AND "
                  "Cancelled = 0 AND (FaCSIAAttendanceId IS NULL OR NOT EXISTS (SELECT 1 FROM "
                  "AttendanceHistory AS H WHERE H.RecordNo = R.RecordNo))"),
            0);

  // A week sent to CCMS shows what it was charged.
  EXPECT_EQ(count("SELECT Count(*) FROM AttendanceRecords AS R WHERE AttendanceStatus <> 0 AND "
                  "(TotalFee IS NULL OR Abs(TotalFee - (SELECT IFNULL(Sum(W.TotalFee), 0) FROM "
                  "WeeklyCharges AS W WHERE W.AttRecNo = R.RecordNo)) > 0.001)"),
            0);
  EXPECT_GT(count("SELECT Count(*) FROM AttendanceRecords WHERE AttendanceStatus <> 0 AND "
                  "TotalFee > 0 AND ChargedStandardHours > 0"),
            0);

  EXPECT_EQ(count("SELECT Count(*) FROM CPOFR"), 4);
  EXPECT_EQ(
      count("SELECT Count(DISTINCT C.ParentID) FROM CPOFR INNER JOIN AttendanceRecords AS "
            "R ON R.RecordNo = CPOFR.AttRecNo INNER JOIN Child AS C ON C.ChildID = R.ChildID"),
      2);
  EXPECT_EQ(count("SELECT Count(*) FROM CPOFR WHERE CPOFRStatusID = 1"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM CPOFR WHERE CPOFRStatusID = 5"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM CPOFR WHERE ReversalId IS NOT NULL"), 1);
  // No record passes back more than it was allowed.
  EXPECT_EQ(count("SELECT Count(*) FROM (SELECT AttRecNo, Sum(AmountNotPassedOn) AS Back FROM "
                  "CPOFR GROUP BY AttRecNo) AS P WHERE P.Back > (SELECT Sum(CCB) + Sum(CCR) FROM "
                  "WeeklyCharges AS W WHERE W.AttRecNo = P.AttRecNo)"),
            0);

  // What the CCMS tasks list finds: last week's rolls all marked, older
  // weeks' not; new enrolments waiting to be created, one of a child
  // without a CRN; a pending job of every other code.
  const std::string lastWeek = std::to_string(WeekEndingSunday(ServerDayNo()) - 7);
  EXPECT_EQ(count("SELECT Count(*) FROM Sessions WHERE RollMarked = 0 AND SessionDate BETWEEN " +
                  lastWeek + " - 6 AND " + lastWeek),
            0);
  EXPECT_GT(count("SELECT Count(*) FROM Sessions WHERE RollMarked = 0 AND SessionDate < " +
                  lastWeek + " - 6"),
            0);
  const std::string pending =
      "SELECT Count(*) FROM EnrolmentJobs AS J INNER JOIN Enrolments AS E "
      "ON E.ChildID = J.ChildID AND E.LocationID = J.LocationID AND "
      "E.CareType = J.CareType AND E.StartDate = J.StartDate WHERE "
      "J.Actioned = 0 AND J.RunAfter < " +
      std::to_string(ServerDayNo());
  EXPECT_EQ(count(pending + " AND J.JobType = 'N' AND E.Status = 0"), 3);
  EXPECT_EQ(count(pending + " AND J.JobType = 'N' AND E.ChildID IN (SELECT ChildID FROM Child "
                            "WHERE IFNULL(ChildCRN, '') = '')"),
            1);
  for (const char* code : {"F", "C", "Q", "U"}) {
    EXPECT_EQ(count(pending + " AND J.JobType = '" + code + "'"), 1) << code;
  }
  EXPECT_EQ(count(pending + " AND J.JobType = 'F' AND E.EnrolType = 2"), 1);
  EXPECT_EQ(count(pending + " AND J.JobType = 'Q' AND E.Status = 1"), 1);

  // What the error tabs find, with every column they read set: an error on
  // the child without a CRN's new enrolment, and one on a submitted record.
  EXPECT_EQ(count("SELECT Count(*) FROM EnrolmentErrors WHERE LocationID IS NULL OR CareType IS "
                  "NULL OR ChildID IS NULL OR StartDate IS NULL OR CCMSTime IS NULL OR JobType IS "
                  "NULL OR EnrolType IS NULL OR ReturnCode IS NULL OR ReturnError IS NULL"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM EnrolmentErrors"), 3);
  EXPECT_EQ(count(pending + " AND J.JobType = 'N' AND EXISTS (SELECT 1 FROM EnrolmentErrors AS X "
                            "WHERE X.ChildID = E.ChildID AND X.LocationID = E.LocationID AND "
                            "X.CareType = E.CareType AND X.StartDate = E.StartDate AND "
                            "X.JobType = 'N')"),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM AttendanceErrors WHERE CCMSTime IS NULL OR JobType IS "
                  "NULL OR ReturnCode IS NULL OR ReturnError IS NULL"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM AttendanceErrors AS X INNER JOIN AttendanceRecords AS R "
                  "ON R.RecordNo = X.RecordNo WHERE R.AttendanceStatus = 1"),
            1);

  // The messages: every source and type, one type the code table lacks,
  // one without comments, some actioned, M10 and M9 in the same second;
  // three announcements for two approvals waiting.
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSMessages"), 12);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSMessageSources WHERE SourceType NOT IN (SELECT "
                  "SourceType FROM CCMSMessages)"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSMessageTypes WHERE MessageTypeID NOT IN (SELECT "
                  "MessageType FROM CCMSMessages)"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSMessages WHERE MessageType NOT IN (SELECT "
                  "MessageTypeID FROM CCMSMessageTypes)"),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSMessages WHERE Comments IS NULL"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSMessages WHERE Actioned <> 0"), 4);
  EXPECT_EQ(count("SELECT Count(DISTINCT Updated) FROM CCMSMessages WHERE MessageId IN ('M9', "
                  "'M10')"),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSMessages WHERE LocationID IS NULL OR CareType IS NULL "
                  "OR Updated IS NULL OR SourceType IS NULL OR SourceId IS NULL OR MessageType IS "
                  "NULL OR DateGenerated IS NULL OR DateOfEffect IS NULL"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM CCMSOutbox WHERE MessageId IS NULL"), 3);
  EXPECT_EQ(count("SELECT Count(*) FROM (SELECT DISTINCT LocationID, CareType FROM CCMSOutbox)"),
            2);

  // Every approval Send Now checks was queried at CCMS: its record, of its
  // care type's code, with places and an accreditation.
  EXPECT_GT(count("SELECT Count(*) FROM ServiceDetails"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Funding AS F WHERE CareType <> 0 AND IFNULL(EndDate, 0) = "
                  "0 AND NOT EXISTS (SELECT 1 FROM ServiceDetails AS S WHERE S.LocationID = "
                  "F.LocationID AND S.CareType = F.CareType AND S.ServiceType = CASE F.CareType "
                  "WHEN 1 THEN 'ASC' WHEN 2 THEN 'BSC' WHEN 3 THEN 'VAC' WHEN 4 THEN 'LDC' ELSE "
                  "'OCC' END AND EXISTS (SELECT 1 FROM ApprovalPlaces AS P WHERE P.LocationID = "
                  "F.LocationID AND P.CareType = F.CareType) AND EXISTS (SELECT 1 FROM "
                  "Accreditations AS A WHERE A.LocationID = F.LocationID AND A.CareType = "
                  "F.CareType))"),
            0);

  // Eight weeks of vacancies per current approval with places, all reported
  // but the first approval's oldest, which CCMS rejected.
  const int64_t approvals = count(
      "SELECT Count(*) FROM Funding WHERE CareType <> 0 AND Places > 0 AND IFNULL(EndDate, 0) = 0");
  EXPECT_GT(approvals, 0);
  EXPECT_EQ(count("SELECT Count(*) FROM VacanciesUpdates"), approvals * 8);
  EXPECT_EQ(count("SELECT Count(*) FROM VacanciesReports"), approvals * 8 - 1);
  EXPECT_EQ(count("SELECT Count(*) FROM VacanciesErrors"), 1);
  EXPECT_GT(count("SELECT Count(*) FROM Vacancies WHERE NumberOfVacancies > 0"), 0);

  // Each queried approval runs on an accepted "Operational" profile with
  // its days and hours, after an older one, and has an accepted fee set in
  // force with fees whose contact becomes a current contact; the long day
  // care also has a profile not sent with a new postal address, and a fee
  // set CCMS rejected.
  const std::string queried =
      "SELECT Count(*) FROM ServiceDetails AS S WHERE NOT EXISTS (SELECT 1 FROM ";
  EXPECT_EQ(
      count(queried + "OperationalProfiles AS P WHERE P.LocationID = S.LocationID AND P.CareType = "
                      "S.CareType AND P.IsCurrent AND P.StatusID = 3 AND P.OperationalStatusID = 3 "
                      "AND EXISTS (SELECT 1 FROM OperationalProfileHours AS H WHERE "
                      "H.OperationalProfileID = P.OperationalProfileID) AND EXISTS (SELECT 1 FROM "
                      "OperationalProfiles AS O WHERE O.LocationID = P.LocationID AND O.CareType = "
                      "P.CareType AND O.DateOfEffect < P.DateOfEffect AND NOT O.IsCurrent))"),
      0);
  EXPECT_EQ(count(queried +
                  "FeeHeaders AS H INNER JOIN PersonnelUpdates AS U ON U.PersonID = "
                  "H.ContactPersonID AND U.LocationID = H.LocationID AND U.CareType = H.CareType "
                  "WHERE H.LocationID = S.LocationID AND H.CareType = S.CareType AND H.IsCurrent "
                  "AND U.IsCurrent AND U.IsContact AND EXISTS (SELECT 1 FROM FeeDetails AS D "
                  "WHERE D.FeeHeaderID = H.FeeHeaderID) AND EXISTS (SELECT 1 FROM FeeUpdates AS "
                  "A WHERE A.FeeHeaderID = H.FeeHeaderID AND A.FeeStatus = 'Accepted'))"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM OperationalProfiles AS P INNER JOIN NewServiceDetails AS "
                  "N ON N.OperationalProfileID = P.OperationalProfileID WHERE P.StatusID = 1 AND "
                  "P.CareType = 4"),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM FeeUpdates WHERE FeeStatus = 'Rejected' AND "
                  "RejectReason <> ''"),
            1);
}

}  // namespace
}  // namespace qb
