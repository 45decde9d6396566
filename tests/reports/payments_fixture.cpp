/*
 * Fills the report database with families, charges, invoices and payments whose printed figures
 * the report tests know in advance. Small helpers build the SQL for rows inserted directly, while
 * most payments, the receipts and the cancellation go through the gateway, so that the server does
 * its own bookkeeping. The server clock is shared state: it is set before each of those
 * operations, since they are not told the current time. It moves forward from 2/01 and is left at
 * 15/01 10:00 for reports that print the current day.
 */
#include "reports/payments_fixture.h"

#include <string>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"

namespace qb::test {

namespace {

// Gives an SQL expression, not a value: adding the constant turns a long time into Unix seconds
// for the database to convert. It must go into a statement without quotes.
std::string Stored(int32_t longTime) {
  return Format("datetime(946684800 + %d, 'unixepoch')", longTime);
}

int32_t Jan(int day, int hours, int minutes = 0) {
  return PaymentsAt(2025, 1, day, hours, minutes);
}

// The fee is stored as both net and total with the three reductions at zero, so a family owes the
// full charge.
std::string Charge(int parentID, int childID, int32_t weekEnd, int32_t createdLT, int careType,
                   double fee, double hours = 0) {
  return Format(
      "INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, NetFee, TotalFee, CCB, "
      "JFA, CCR, ChargeType, CareType, LocationID, ChgStdHrs) VALUES (%d, %d, %d, %s, %g, %g, 0, "
      "0, 0, 1, %d, 1, %g);",
      parentID, childID, weekEnd, Stored(createdLT), fee, fee, careType, hours);
}

// The closing balance is derived here so that it agrees with its parts: 25 + 0 + 0.05 gives 25.05.
std::string Invoice(int invoiceNo, int parentID, int32_t closeDate, int32_t issueLT, double amount,
                    double adjmts, double rounding, bool cancelled = false) {
  return Format(
      "INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, CloseDate, Amount, Adjmts, Rounding, "
      "CloseBal, EstFees, Cancelled) VALUES (%d, %d, %s, %d, %g, %g, %g, %g, 0, %d);",
      invoiceNo, parentID, Stored(issueLT), closeDate, amount, adjmts, rounding,
      amount + adjmts + rounding, cancelled ? 1 : 0);
}

}  // namespace

int32_t PaymentsAt(int year, int month, int day, int hours, int minutes, int seconds) {
  return DayNoToLongTime(EncodeDayNo(year, month, day)) + hours * 3600 + minutes * 60 + seconds;
}

// The base setup has to come first, because the script updates parent 1 and adds rows for parents
// 1 to 3, which it does not insert itself.
void PaymentReportsTest::SetUp() {
  ReportsPageTest::SetUp();
  const int32_t dec29 = EncodeDayNo(2024, 12, 29);
  const int32_t jan5 = EncodeDayNo(2025, 1, 5);
  const int32_t jan12 = EncodeDayNo(2025, 1, 12);
  Script(
      "INSERT INTO Parents (ParentID, FamilyName, AccountName, BPAYCustRef) VALUES (5, 'Nash', "
      "'', '5005');"
      "UPDATE Parents SET BPAYCustRef = '1001' WHERE ParentID = 1;"
      "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
      "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 0, 'RC-0042');"
      "UPDATE [User Details] SET Address = '1 Main Street, Northtown';" +
      Charge(1, 10, jan5, Jan(6, 9), 4, 100) + Charge(1, 11, jan5, Jan(6, 9), 1, 30) +
      Charge(1, 10, jan12, Jan(13, 9), 4, 100) +
      Charge(2, 12, dec29, PaymentsAt(2024, 12, 30, 9), 0, 29.99, 2.9999) +
      Charge(3, 13, dec29, PaymentsAt(2024, 12, 30, 9), 0, 25, 2.5) +
      Invoice(1, 3, jan5, Jan(6, 12), 25, 0, 0.05) + Invoice(2, 1, jan12, Jan(13, 12), 100, 20, 0) +
      Invoice(3, 5, jan12, Jan(13, 12, 5), 0, 0, 0) +
      Invoice(4, 2, jan12, Jan(13, 12), 50, 0, 0, true) +
      "INSERT INTO Receipts (ReceiptNo, ParentID, IssueDT, Amount, Printed, Cancelled, ReceiptTo) "
      "VALUES (900, 99, " +
      Stored(Jan(2, 9)) +
      ", 12, 1, 1, 'Gone');"
      "INSERT INTO CancelledReceipts (ReceiptNo, CancelDT, Reason) VALUES (900, " +
      Stored(Jan(2, 10)) + ", 'Family left');");

  // A new payment carries its date paid but no entry time; that comes from the clock, so the clock
  // is set before the call.
  const auto pay = [this](int parentID, int32_t entryLT, double amount, int mode, int32_t datePaid,
                          bool deposit = false) {
    SetServerClock(entryLT);
    TNewPayment p;
    p.ParentID = parentID;
    p.Amount = Currency::FromDouble(amount);
    p.PaymentMethod = mode;
    p.DatePaid = datePaid;
    p.Deposit = deposit;
    Gateway().AddPayment(p);
  };
  // Receipts the payments of one family in a single run: the run is opened, its payments are taken
  // by index from 0, and it is closed at the end.
  const auto receipt = [this](int parentID, int32_t issueLT) {
    SetServerClock(issueLT);
    const std::string run = Gateway().InitReceipting(parentID);
    const int count = Gateway().GetPaymentCount(run);
    for (int i = 0; i < count; ++i) {
      Gateway().ReceiptPayment(run, i);
    }
    Gateway().CloseReceipting(run);
  };
  const auto closeBatch = [this](int32_t batchLT) {
    Gateway().ExecuteSQL(Format("INSERT INTO PaymentBatches ( BatchDT ) VALUES (%s);",
                                AccessDateTimeLiteral(LongTimeToDateTime(batchLT))));
  };
  // Entered before any payment, so that Brown's $15.00 on 8/01 finds this charge to pay.
  SetServerClock(Jan(2, 10));
  Gateway().AddAdjustment(2, "Excursion", Currency::FromDouble(15));

  pay(1, Jan(6, 0), 130, 2, jan5);
  receipt(1, Jan(7, 11));
  pay(5, Jan(7, 12), 40, 1, EncodeDayNo(2024, 12, 31));
  receipt(5, Jan(7, 13));
  SetServerClock(Jan(7, 14));
  // The time names the payment by its entry, 12:00; the cancellation itself is stamped from the
  // clock, 14:00.
  Gateway().CancelParentReceiptsPaymtDate(5, Jan(7, 12), "Wrong family");
  closeBatch(Jan(7, 12, 15));
  // Inserted directly and so without passing through AddPayment; the entry time is written out and
  // does not depend on the clock.
  Script(
      Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit) VALUES "
             "(5, %s, 5, %d, 9, 0);",
             Stored(Jan(7, 12, 30)), EncodeDayNo(2025, 1, 8)));
  pay(2, Jan(8, 10), 15, 4, EncodeDayNo(2025, 1, 8));
  pay(3, Jan(8, 11), 0.05, 5, EncodeDayNo(2025, 1, 8));
  pay(4, Jan(9, 10), 50, 8, EncodeDayNo(2025, 1, 9));
  closeBatch(Jan(9, 10, 2));
  // Three minutes after the second batch closed, so this payment falls into the third.
  pay(4, Jan(9, 10, 5), 100, 7, EncodeDayNo(2025, 1, 9), true);
  closeBatch(Jan(13, 9, 30));
  pay(5, Jan(13, 10), 25, 3, EncodeDayNo(2025, 1, 10));
  pay(1, Jan(14, 10), 60, 6, EncodeDayNo(2025, 1, 14));
  SetServerClock(Jan(15, 10));
}

}  // namespace qb::test
