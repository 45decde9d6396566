#include "reports/accountants_fixture.h"

#include <string>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"

namespace qb::test {

namespace {

int32_t Jan(int day) {
  return DebtDay(2025, 1, day);
}

int32_t At(int32_t day, int hours) {
  return DayNoToLongTime(day) + hours * 3600;
}

std::string Stored(int32_t longTime) {
  return Format("datetime(946684800 + %d, 'unixepoch')", longTime);
}

std::string Charge(int attRecNo, int parentID, int childID, int32_t weekEnd, int32_t createdLT,
                   int careType, double net, double ccb, double jfa, double ccr, int chargeType) {
  return Format(
      "INSERT INTO WeeklyCharges (AttRecNo, ParentID, ChildID, WeekEnd, CreatedDT, NetFee, "
      "TotalFee, CCB, JFA, CCR, ChargeType, CareType, LocationID) VALUES (%d, %d, %d, %d, %s, %g, "
      "%g, %g, %g, %g, %d, %d, 1);",
      attRecNo, parentID, childID, weekEnd, Stored(createdLT), net, net + ccb + jfa + ccr, ccb, jfa,
      ccr, chargeType, careType);
}

std::string Line(const char* id, const char* approval, double amount, const char* attendanceID,
                 int32_t datePaid, int type, const char* enrolmentID = "") {
  return Format(
      "INSERT INTO CCMSPayments (PaymentLineItemId, CCBApprovalId, GSTExclusiveAmount, "
      "AttendanceId, DatePaid, PaymentType, EnrolmentId) VALUES ('%s', '%s', %g, NULLIF('%s', ''), "
      "%d, %d, NULLIF('%s', ''));",
      id, approval, amount, attendanceID, datePaid, type, enrolmentID);
}

std::string Advance(int childID, int careType, int32_t start, const char* enrolmentID,
                    double amount, int32_t advanceDay, int32_t acquittalDay) {
  return Format(
      "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, FaCSIAEnrolmentID, "
      "AdvanceAmount, AdvanceDate, AcquittalDate, EnrolType, Status) VALUES (%d, 1, %d, %d, '%s', "
      "%g, %d, %d, 1, 1);",
      childID, careType, start, enrolmentID, amount, advanceDay, acquittalDay);
}

std::string Ezidebit(int parentID, double amount, int32_t creditedLT, int32_t redebitedLT,
                     int32_t settled, const char* status, double setupFee, double clientFee) {
  return Format(
      "INSERT INTO Ezidebit (ParentID, Amount, CredittedLT, RedebittedLT, SettlementDate, Status, "
      "SetupFee, ClientFee) VALUES (%d, %g, %d, %d, NULLIF(%d, 0), '%s', %g, %g);",
      parentID, amount, creditedLT, redebitedLT, settled, status, setupFee, clientFee);
}

}  // namespace

void AccountantsReportTest::SetUp() {
  DebtReportsTest::SetUp();
  const int32_t dec29 = DebtDay(2024, 12, 29);
  Script(
      "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, 'SA-LDC'), (1, 1, "
      "'SA-ASC');"
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
      "AttendanceStatus, FaCSIAAttendanceId, Cancelled) VALUES " +
      Format(
          "(501, 10, 1, 4, %d, 3, 'att-501', 0), (502, 11, 1, 1, %d, 4, 'ATT-502', 0), (503, 12, "
          "1, 4, %d, 5, 'ATT-503', 1);",
          Jan(5), Jan(12), dec29) +
      Format("UPDATE WeeklyCharges SET AttRecNo = 501 WHERE ParentID = 1 AND WeekEnd = %d;",
             Jan(5)) +
      Charge(502, 1, 11, Jan(12), At(Jan(13), 9), 1, 10, 20, 5, 5, 1) +
      Charge(503, 2, 12, dec29, At(dec29 + 1, 9), 4, 20, 30, 0, 0, 1) +
      Charge(503, 2, 12, dec29, At(Jan(10), 9), 4, -20, -30, 0, 0, 2) +
      Line("PL1", "SA-LDC", 30, "ATT-501", Jan(8), 2) +
      Line("PL2", "SA-LDC", 30, "ATT-503", Jan(8), 2) +
      Line("PL3", "SA-ASC", 12, "ATT-502", Jan(15), 2) +
      Line("PL4", "SA-ASC", 3, "ATT-502", Jan(15), 3) +
      Line("PL5", "SA-LDC", 8, "ATT-999", Jan(9), 4) +
      Line("PL11", "SA-LDC", -4, "ATT-998", Jan(9), 5) +
      Line("PL6", "SA-LDC", 500, "", Jan(3), 1, "ENR-1") +
      Line("PL7", "SA-LDC", -500, "", Jan(14), 1, "ENR-1") +
      Line("PL8", "SA-ASC", 75, "", Jan(10), 7) + Line("PL9", "SA-ASC", -5, "", Jan(10), 23) +
      Line("PL10", "SA-LDC", 99, "ATT-501", 0, 2) +
      Advance(10, 4, DebtDay(2024, 7, 1), "ENR-1", 500, Jan(3), Jan(14)) +
      Advance(12, 4, DebtDay(2024, 12, 1), "ENR-2", 300, DebtDay(2024, 12, 2), 0) +
      Advance(11, 1, Jan(20), "ENR-3", 200, Jan(20), 0) +
      Advance(13, 1, DebtDay(2024, 12, 1), "ENR-4", 150, DebtDay(2024, 12, 5), Jan(12)) +
      Ezidebit(1, 40, At(Jan(7), 10), 0, Jan(9), "S", 0, 1.10) +
      Ezidebit(2, 25, At(Jan(8), 10), 0, Jan(16), "S", 0, 1.10) +
      Ezidebit(4, 30, At(Jan(9), 10), At(Jan(11), 10), 0, "W", 0, 0) +
      Ezidebit(7, 10, At(DebtDay(2024, 12, 27), 10), 0, Jan(2), "S", 2, 0) +
      Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit, Released) "
             "VALUES (7, %s, 5, %d, 9, 0, 0);",
             Stored(At(Jan(9), 10)), Jan(9)));

  const auto pay = [this](int parentID, int32_t day, double amount, int mode) {
    const int32_t entryLT = At(day, 10);
    SetServerClock(entryLT);
    TNewPayment p;
    p.ParentID = parentID;
    p.Amount = Currency::FromDouble(amount);
    p.PaymentMethod = mode;
    p.DatePaid = day;
    Gateway().AddPayment(p);
  };
  pay(1, Jan(7), 40, 6);
  pay(2, Jan(8), -15, 7);
  SetServerClock(At(Jan(9), 10));
  Gateway().AddAdjustment(1, "Late fee", Currency::FromDouble(12.5));
  SetServerClock(At(Jan(15), 10));
}

}  // namespace qb::test
