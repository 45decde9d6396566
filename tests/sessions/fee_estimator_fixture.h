#pragma once
// A service for the fee estimator: two sites, a past period, the current
// period from Wednesday W to Tuesday W + 13 (three weeks) and a later one,
// with sessions, fees, bookings, waiting children, CCB assessments and a
// submitted week.
//
// Types: 1 Long Day (site 2, LDC, 2 places, 8 h); 2 After School (site 1,
// ASC, no limit, 3 h); 3 Unpriced (site 2, LDC, no schedule); 4 Home Care
// (site 1, REG); 99 has sessions but no row.
// Long Day costs $80.00 from W - 30 and $90.00 from W + 1; After School
// $20.00 from W - 30.
// Long Day: full on W (children 2, 3); on W + 5 child 2 booked and child 3
// waiting; child 1 booked on W + 6 and waiting on W + 12.
// Child 1 (family 1): assessments of type 0 (the latest 85 / NULL / 70,
// 37.5 hours), CCR, registered care submitted up to the Sunday of W.
// Child 2 (family 2): 36.5 hours. Child 3: no assessment.

#include <cstdint>
#include <string>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "support/live_server_fixture.h"

namespace qb::test {

class FeeEstimatorServiceTest : public LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    T = Gateway().ServerDate();
    W = WeekStartMonday(T) + 9;
    Fill();
  }

  void Fill() {
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day Care', 'DAY', 2);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
        "MaxAttend, StartTime, EndTime, SessionColor) VALUES (1, 'Long Day', 'LD', 2, 4, 2, 25200, "
        "54000, 15794175), (2, 'After School', 'AS', 1, 1, Null, 54000, 64800, 16777215), (3, "
        "'Unpriced', 'UP', 2, 4, 5, 25200, 54000, 16777215), (4, 'Home Care', 'HC', 1, 0, 4, "
        "25200, 54000, 16777215);");
    ExecuteSQL(Format(
        "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES ('T', "
        "2026, 1, %d, %d), ('P', 2026, 2, %d, %d), ('B', 2026, 3, %d, %d);",
        T - 60, T - 1, W, W + 13, W + 14, W + 100));
    ExecuteSQL(Format(
        "INSERT INTO FeeScales (SessTypeID, EffectiveDate, StartTime, EndTime, PermChild1) "
        "VALUES (1, %d, 25200, 54000, 80), (1, %d, 25200, 54000, 90), (2, %d, 54000, 64800, 20);",
        W - 30, W + 1, W - 30));
    std::string sessions = "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES ";
    for (int d : {0, 1, 5, 6, 12}) {
      sessions += Format("(%d, 1), ", W + d);
    }
    sessions += Format("(%d, 2), (%d, 3), (%d, 4), (%d, 99);", W, W + 1, W + 2, W + 2);
    ExecuteSQL(sessions);
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia'), (2, "
        "'Ng', 'Tom');");
    ExecuteSQL(
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (1, 1, 'Ann', "
        "'Lee', True), (2, 2, 'Bo', 'Ng', True), (3, 2, 'Cy', 'Ng', True);");
    ExecuteSQL(Format(
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (%d, 1, "
        "2, 1, 1), (%d, 1, 3, 1, 1), (%d, 1, 2, 1, 1), (%d, 1, 1, 1, 1);",
        W, W, W + 5, W + 6));
    ExecuteSQL(
        Format("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 1, 3), "
               "(%d, 1, 1);",
               W + 5, W + 12));
    ExecuteSQL(Format(
        "INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, "
        "MaxCCBHours, Child1, Child2, Child3, Child4) VALUES (1, 2, 4, %d, 0, 20, 50, Null, Null, "
        "Null), (1, 2, 4, %d, 0, 37.5, 85, Null, 70, Null), (1, 2, 4, %d, 2, 10, 10, Null, Null, "
        "Null), (2, 2, 4, %d, 0, 36.5, 100, Null, Null, Null);",
        W - 400, W - 40, W - 10, W - 40));
    ExecuteSQL(Format(
        "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, Status, CCRMethodID) "
        "VALUES (1, 2, 4, %d, 2, 1), (2, 2, 4, %d, 2, 0);",
        W - 40, W - 40));
    ExecuteSQL(Format(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
        "Cancelled) VALUES (1, 1, 0, %d, 3, 0);",
        WeekEndingSunday(W)));
    ExecuteSQL(Format("INSERT INTO CCBRates (StartDate, Rate) VALUES (%d, 3.3);", W - 400));
  }

  // The server's date; the current period's first day, a Wednesday.
  int32_t T = 0;
  int32_t W = 0;
};

}  // namespace qb::test
