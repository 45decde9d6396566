/*
 * Fills the service under test with families, charges, payments and bookings whose balances are
 * known in advance. Small helpers turn each row into an INSERT text, and SetUp joins these into
 * one script. Adjustments and invoices go through the gateway instead, with the server clock moved
 * to the moment each is entered. The order counts: an invoice can take in only what is stored
 * before it is prepared, and the clock must end on the day the tests take as today.
 */
#include "reports/debt_fixture.h"

#include <initializer_list>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb::test {

namespace {

// Gives a moment as seconds, the day's midnight plus the time: 23:59 is 82800 + 3540 = 86340
// seconds into the day.
int32_t At(int32_t day, int hours, int minutes = 0) {
  return DayNoToLongTime(day) + hours * 3600 + minutes * 60;
}

// Returns an SQL expression, not a value, so it goes into an INSERT without quotes. The number
// added is the Unix time of midnight on 1/01/2000, so a long time of 0 is stored as 2000-01-01
// 00:00:00.
std::string Stored(int32_t longTime) {
  return Format("datetime(946684800 + %d, 'unixepoch')", longTime);
}

// A week's charge of the family's child at site 1, long day care.
std::string Charge(int parentID, int childID, int32_t weekEnd, int32_t createdLT, double net,
                   double ccb = 0) {
  // The net fee is what the family owes and the total adds the CCB back: net 100 with CCB 30
  // stores a TotalFee of 130. WeekEnd and CreatedDT are independent, which lets a week be charged
  // days after it ended.
  return Format(
      "INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, NetFee, TotalFee, CCB, "
      "JFA, CCR, ChargeType, CareType, LocationID) VALUES (%d, %d, %d, %s, %g, %g, %g, 0, 0, 1, 4, "
      "1);",
      parentID, childID, weekEnd, Stored(createdLT), net, net + ccb, ccb);
}

// A deposit with releasedLT 0 is held and stays out of the balance. Once released it counts as a
// credit: Gone's 50 and the refund of 45 give -95.
std::string Payment(int parentID, int32_t entryLT, double amount, bool deposit = false,
                    int32_t releasedLT = 0) {
  int32_t day = 0;
  int32_t secs = 0;
  // DatePaid is the whole day of the entry time, so the two columns agree.
  LongTimeToDayAndSecs(entryLT, day, secs);
  return Format(
      "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit, Released) VALUES "
      "(%d, %s, %g, %d, 1, %d, %d);",
      parentID, Stored(entryLT), amount, day, deposit ? 1 : 0, releasedLT);
}

// Makes one INSERT for each day and an empty text for no days. Booked days without a charge are
// what the estimates are made from.
std::string Bookings(int childID, std::initializer_list<int32_t> days) {
  std::string sql;
  for (int32_t day : days) {
    sql += Format(
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (%d, 1, "
        "%d, 1, 1);",
        day, childID);
  }
  return sql;
}

}  // namespace

int32_t DebtDay(int year, int month, int day) {
  return EncodeDayNo(year, month, day);
}

void DebtReportsTest::SetUp() {
  // The base goes first, because the rows below refer to families 1 to 4, which are not inserted
  // here.
  ReportsPageTest::SetUp();
  const int32_t dec22 = DebtDay(2024, 12, 22);
  const int32_t dec29 = DebtDay(2024, 12, 29);
  const int32_t dec31 = DebtDay(2024, 12, 31);
  const int32_t jan5 = DebtDay(2025, 1, 5);
  const int32_t jan12 = DebtDay(2025, 1, 12);
  Script(
      "INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (5, 'Old', 'Old'), (6, "
      "'Gone', 'Gone'), (7, 'Even', 'Even');"
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (18, 5, 'Ola', "
      "'Old', 0), (19, 6, 'Gil', 'Gone', 0);"
      "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
      "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
      "MaxAttend, StartTime, EndTime) VALUES (1, 'Long Day', 'LD', 1, 4, 20, 25200, 64800);" +
      Format("INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
             "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
             "ChildCountBasis, PermChild1, PermChild2, CasChild1, CasChild2) VALUES (1, %d, 4, "
             "25200, 64800, 1, 11.0, 2, 2, 2, 1, 30, 30, 30, 30);",
             DebtDay(2024, 1, 1)) +
      Charge(1, 10, dec29, At(dec29 + 1, 9), 100) + Charge(1, 10, jan5, At(jan5 + 1, 9), 100, 30) +
      Charge(1, 10, jan12, At(jan12 + 1, 9), 100) + Payment(1, At(DebtDay(2025, 1, 2), 10), 100) +
      Charge(2, 12, dec22, At(dec31, 23, 59), 50) + Charge(3, 13, jan12, At(jan12 + 1, 9), 40) +
      Payment(3, At(DebtDay(2025, 1, 14), 10), 10) +
      Bookings(13, {jan12 + 1, jan12 + 3, jan12 + 5}) +
      Payment(4, At(DebtDay(2025, 1, 10), 10), 30) +
      Payment(4, At(DebtDay(2025, 1, 10), 10, 5), 100, true) +
      Bookings(14, {jan12 + 2, jan12 + 4}) +
      Charge(5, 18, DebtDay(2024, 10, 6), At(DebtDay(2024, 10, 7), 9), 80) +
      Payment(6, At(DebtDay(2024, 11, 1), 10), 50, true, At(jan5, 10)) +
      Charge(7, 0, jan12, At(jan12 + 1, 9), 60) + Payment(7, At(DebtDay(2025, 1, 14), 10), 60));

  // AddAdjustment is given no time, so the clock is set to the entry time first. A positive amount
  // is a debit and a negative one a credit.
  const auto adjust = [this](int parentID, int32_t entryLT, const char* description,
                             double amount) {
    SetServerClock(entryLT);
    Gateway().AddAdjustment(parentID, description, Currency::FromDouble(amount));
  };
  adjust(1, At(dec31, 18), "Late pick-up", 20);
  adjust(2, At(dec31, 23, 59), "Excursion", 15);
  adjust(6, At(DebtDay(2025, 1, 8), 10), "Refund", -45);

  const auto invoice = [this](int parentID, int32_t closeDate, int32_t issueLT) {
    SetServerClock(issueLT);
    const std::string run = Gateway().InitInvoicing(closeDate);
    ASSERT_TRUE(Gateway().PrepareOneInvoice(run, parentID, closeDate, true, false, true));
    Gateway().CloseInvoicing(run);
  };
  // Lee's invoices run in date order, so the second opens at the first one's closing 100: 100 +
  // 100 + 20 - 100 = 120. The week of 12/01 is already stored but ends after both close dates and
  // stays out.
  invoice(1, dec29, At(dec29 + 1, 12));
  invoice(1, jan5, At(jan5 + 1, 12));
  invoice(3, jan12, At(jan12 + 1, 12));
  // The clock stays here for the tests, whose date prompts and estimates start from this day.
  SetServerClock(At(DebtDay(2025, 1, 15), 10));
}

}  // namespace qb::test
