// The data server's CCMS payment lines: derived from processed attendance
// records, paid IS claims and enrolment advances, stored once, paid on the
// Wednesday after their week with one clearing number per approval and day,
// refunded when cancelled after payment; refusals, timeouts and lock-outs.

#include <gtest/gtest.h>

#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Day numbers count whole days, so the fixture's dates are plain offsets from this Monday: -9 is
// 29 November, 9 is 17 December and 16 is 24 December. The clearing numbers and messages expected
// below spell these dates out, so moving kMonday means changing those texts too.
constexpr int32_t kMonday = 45999;        // 8 December 2025
constexpr int32_t kPayDay = kMonday + 9;  // the Wednesday after that week
constexpr int32_t kNextPayDay = kPayDay + 7;

std::string N(int64_t value) {
  return std::to_string(value);
}

// Nine in the morning of the day, an hour before the time SetClock sets, so a record stamped on
// the clock's own day already lies in the past. The result goes into the SQL without added quotes
// and must be a complete literal.
std::string At(int32_t day) {
  return StoredLongTime(DayNoToLongTime(day) + 9 * 3600);
}

// The long day care approval has a CCMS login, the after school care none.
// Records 1 and 2 were processed in the week of kMonday (paid kPayDay), record
// 3 the week after; two IS claims were paid for the week before; child 11's
// enrolment had an advance in November.
class RemittanceOpsTest : public ServiceRowsTest {
 protected:
  void SetUp() override {
    // The clock is set before the base fixture starts, so nothing there runs on the real date. On
    // 18 December the payments of the 17th are made and those of the 24th are not.
    SetClock(kPayDay + 1);
    ServiceRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, 'LDC-1', 'svc', 'pw'), (1, 1, 'ASC-1', NULL, NULL)");
    // Child 12 has a zero advance and must yield no advance line; only EN11's 100 does.
    Run("INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, FaCSIAEnrolmentID, "
        "AdvanceAmount, AdvanceDate, AcquittalDate) VALUES (11, 1, 4, 45900, 'EN11', 100, " +
        N(kMonday - 9) + ", 0), (12, 1, 4, 45900, 'EN12', 0, 0, 0)");
    AddRecord(1, 11, "AT1", kMonday + 1, 40.1, 5.55);
    AddRecord(2, 12, "AT2", kMonday + 2, 30.2, 0);
    AddRecord(3, 12, "AT3", kMonday + 7, 12.5, 0);
    // Claims 1 and 2 have status 4 and yield lines. Claim 3 has status 3 and must stay out of
    // every result. A week ending on Sunday 30 November shows up as processed the next day (-7)
    // and paid on 10 December (2).
    Run("INSERT INTO ISCases (ISCaseDBID, ISCaseId) VALUES (1, 'IS-1')");
    Run("INSERT INTO ISCaseClaims (ISCaseClaimDBID, ISCaseDBID, ISPaymentTypeID, ISCaseClaimId, "
        "ISCaseClaimStatusID, AmountGSTExcl, LocationID, CareType, WeekEnd) VALUES (1, 1, 1, "
        "'CC1', 4, 77.5, 1, 4, " +
        N(kMonday - 8) + "), (2, 1, 2, 'CC2', 4, 12.25, 1, 4, " + N(kMonday - 8) +
        "), (3, 1, 1, 'CC3', 3, 50, 1, 4, " + N(kMonday - 1) + ")");
  }
  void TearDown() override {
    ServiceRowsTest::TearDown();
    // Cleared last, so the base fixture still shuts down under the test's clock and the next test
    // doesn't inherit it.
    SetServerClock(std::nullopt);
  }

  static void SetClock(int32_t day) { SetServerClock(DayNoToLongTime(day) + 10 * 3600); }

  // Writes the record and one history row, which holds the processing time and the two fee
  // reductions. WeekEnd is the same for each record: the pay day follows from the processing time,
  // not from the week attended.
  void AddRecord(int recordNo, int childID, const char* attendanceId, int32_t processed, double ccb,
                 double ccr) {
    Run("INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
        "AttendanceStatus, FaCSIAAttendanceId) VALUES (" +
        N(recordNo) + ", " + N(childID) + ", 1, 4, " + N(kMonday - 1) + ", 3, '" + attendanceId +
        "')");
    Run("INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, "
        "CCBTotalFeeReduction, CCRTotalFeeReduction) VALUES (" +
        N(recordNo) + ", " + At(processed) + ", 3, " + std::to_string(ccb) + ", " +
        std::to_string(ccr) + ")");
  }
  // CCMS has cancelled the record on that day, as the cancel job leaves it.
  void Cancel(int recordNo, int32_t day) {
    // The record's status changes, but its earlier history row stays, so the amounts once granted
    // can still be read when a refund is due.
    Run("UPDATE AttendanceRecords SET AttendanceStatus = 5, Cancelled = 1 WHERE RecordNo = " +
        N(recordNo));
    Run("INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus) VALUES (" +
        N(recordNo) + ", " + At(day) + ", 5)");
  }

  static TRemittanceQueryRec Approval(const std::string& id) {
    TRemittanceQueryRec q;
    q.CCBApprovalId = id;
    return q;
  }
  // Type, subject, amount, processed, paid and clearing number of each line.
  std::string Lines() {
    // Days are printed relative to kMonday, and an unpaid line would show a large negative number.
    // Ordering by line id gives the order in which lines were stored.
    return Rows(
        "SELECT PaymentType, IFNULL(NullIf(AttendanceId, ''), IFNULL(NullIf(CaseClaimId, ''), "
        "EnrolmentId)), PaymentOrRefund, printf('%.2f', GSTExclusiveAmount), ProcessingDate - " +
        N(kMonday) + ", DatePaid - " + N(kMonday) +
        ", IFNULL(ClearingNumber, '-') FROM "
        "CCMSPayments ORDER BY PaymentLineItemId");
  }
  std::string Count(const char* table) {
    return Rows(std::string("SELECT Count(*) FROM ") + table);
  }
};

TEST_F(RemittanceOpsTest, PaidLinesAreStoredOnceAndUnpaidOnesWhenPaymentsAreAsked) {
  // Six lines: the advance, two claims, two reductions for AT1 and one for AT2, whose zero CCR
  // gives none. AT3 was processed on 15 December and is paid on the 24th, so it is left out.
  EXPECT_EQ(Gateway().QueryRemittances({}), 6);
  EXPECT_EQ(Lines(),
            "1|EN11|Payment|100.00|-9|-5|CN20251203-LDC-1;"
            "7|CC1|Payment|77.50|-7|2|CN20251210-LDC-1;"
            "23|CC2|Payment|12.25|-7|2|CN20251210-LDC-1;"
            "2|AT1|Payment|40.10|1|9|CN20251217-LDC-1;"
            "3|AT1|Payment|5.55|1|9|CN20251217-LDC-1;"
            "2|AT2|Payment|30.20|2|9|CN20251217-LDC-1");
  // One clearing number: the fee reductions of the records paid that day.
  EXPECT_EQ(Rows("SELECT printf('%.2f', Sum(GSTExclusiveAmount)), Count(DISTINCT InvoiceNumber), "
                 "Min(FinancialYear), Min(PayeeId) FROM CCMSPayments WHERE ClearingNumber = "
                 "'CN20251217-LDC-1'"),
            Rows("SELECT printf('%.2f', Sum(CCBTotalFeeReduction + CCRTotalFeeReduction)), 1, "
                 "'2025/2026', 'PYLDC-1' FROM AttendanceHistory WHERE RecordNo IN (1, 2)"));
  // The stored lines are recognised, so asking again adds nothing and, as the outbox check at the
  // end shows, sends no second message.
  EXPECT_EQ(Gateway().QueryRemittances({}), 0);
  // A payments query also stores lines not yet paid, here AT3's. The approval id is matched
  // without regard to case.
  EXPECT_EQ(Gateway().QueryPayments(Approval("ldc-1")), 1);
  EXPECT_EQ(Rows("SELECT DatePaid, IFNULL(ClearingNumber, 'none') FROM CCMSPayments WHERE "
                 "AttendanceId = 'AT3'"),
            "0|none");
  // Paid a week later: the same line, not a new one.
  SetClock(kNextPayDay);
  TRemittanceQueryRec paidSince;
  paidSince.DatePaidFrom = kNextPayDay;
  // The result counts added lines only. AT3's stored line is filled in with its pay date and
  // clearing number, yet the answer is 0.
  EXPECT_EQ(Gateway().QueryRemittances(paidSince), 0);
  EXPECT_EQ(Rows("SELECT PaymentLineItemId, DatePaid - " + N(kMonday) +
                 ", ClearingNumber, Updated FROM CCMSPayments WHERE AttendanceId = 'AT3'"),
            "PL000000007|16|CN20251224-LDC-1|2025-12-24 10:00:00");
  // One payment message per clearing number.
  EXPECT_EQ(Rows("SELECT SourceId || ' ' || MessageText FROM CCMSOutbox WHERE SourceType = 4 "
                 "ORDER BY OutboxID"),
            "CN20251203-LDC-1 Payment CN20251203-LDC-1 of $100.00 was made on 3/12/2025.;"
            "CN20251210-LDC-1 Payment CN20251210-LDC-1 of $89.75 was made on 10/12/2025.;"
            "CN20251217-LDC-1 Payment CN20251217-LDC-1 of $75.85 was made on 17/12/2025.;"
            "CN20251224-LDC-1 Payment CN20251224-LDC-1 of $12.50 was made on 24/12/2025.");
}

TEST_F(RemittanceOpsTest, CriteriaChooseTheLinesStored) {
  // Both claims share the clearing number of 10 December, hence 2. The lower case spelling must
  // still match.
  TRemittanceQueryRec byClearing;
  byClearing.ClearingNumber = "cn20251210-ldc-1";
  TRemittanceQueryRec byAttendance;
  byAttendance.AttendanceId = "AT1";
  // EN12 has no advance, so its single line is AT2's fee reduction, reached through the child's
  // enrolment. AT3 is the same child's but is unpaid on this clock.
  TRemittanceQueryRec byEnrolment;
  byEnrolment.EnrolmentId = "EN12";
  // Expects 3, not 6: a line must not count as updated at the moment of the query, or all six
  // would pass this filter.
  TRemittanceQueryRec updatedSince;
  updatedSince.UpdatedSince = DayNoToLongTime(kPayDay - 1);
  // Takes in the advance paid on 3 December and the two claims paid on the 10th.
  TRemittanceQueryRec paidBefore;
  paidBefore.DatePaidTo = kPayDay - 1;
  const struct {
    const char* name;
    TRemittanceQueryRec query;
    int added;
  } kCases[] = {
      {"clearing number", byClearing, 2}, {"attendance id", byAttendance, 2},
      {"enrolment id", byEnrolment, 1},   {"updated since", updatedSince, 3},
      {"paid before", paidBefore, 3},     {"a line id not stored", {}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without emptying the table, a line stored by one case would no longer count as added in the
    // next.
    Run("DELETE FROM CCMSPayments");
    TRemittanceQueryRec query = c.query;
    // A case expecting 0 gets this line id as its filter, because empty criteria would store all
    // six. A new case with 0 would get it as well.
    if (c.added == 0) {
      query.PaymentLineItemId = "PL000000001";
    }
    EXPECT_EQ(Gateway().QueryRemittances(query), c.added);
  }
}

TEST_F(RemittanceOpsTest, CancelledAfterPaymentIsRefundedAndAnAcquittedAdvanceRecovered) {
  // The six paid lines plus AT3's unpaid one. All must be stored first, so that the cancellations
  // below meet existing lines.
  EXPECT_EQ(Gateway().QueryPayments(Approval("LDC-1")), 7);
  // Cancelled on 18 December, a day after payment, so both amounts come back as negative lines on
  // the 24th, the Wednesday after that week.
  Cancel(1, kPayDay + 1);  // after its payment
  // Cancelled on the 19th, before its pay day of the 24th: no money has moved, so the line stays
  // unpaid and gets no refund.
  Cancel(3, kPayDay + 2);  // before its payment
  // An acquittal date on an enrolment with an advance recovers the 100 through a refund line of
  // the advance's own type.
  Run("UPDATE Enrolments SET AcquittalDate = " + N(kPayDay + 2) + " WHERE ChildID = 11");
  SetClock(kNextPayDay);
  EXPECT_EQ(Gateway().QueryRemittances({}), 3);
  // DatePaid 0 means unpaid and is kept as 0, since subtracting kMonday would turn it into -45999.
  EXPECT_EQ(Rows("SELECT PaymentType, IFNULL(NullIf(AttendanceId, ''), EnrolmentId), "
                 "PaymentOrRefund, printf('%.2f', GSTExclusiveAmount), IIF(DatePaid = 0, 0, "
                 "DatePaid - " +
                 N(kMonday) +
                 ") FROM CCMSPayments WHERE PaymentOrRefund = 'Refund' OR "
                 "AttendanceId = 'AT3' ORDER BY PaymentLineItemId"),
            "2|AT3|Payment|12.50|0;"
            "2|AT1|Refund|-40.10|16;"
            "3|AT1|Refund|-5.55|16;"
            "1|EN11|Refund|-100.00|16");
  // Refunds are stored once too, and cancelled AT3 gives no new line.
  EXPECT_EQ(Gateway().QueryPayments(Approval("LDC-1")), 0);
}

TEST_F(RemittanceOpsTest, RefusalsTimeoutsAndLockOutsWriteNothing) {
  // Each row names the simulator's mode, which of the two queries to send, its approval id and the
  // exact fault text. The quote in X'1 checks that an id reaches the lookup and the message
  // unharmed.
  const struct {
    const char* name;
    TCCMSMode mode;
    bool payments;
    const char* approval;
    const char* fault;
  } kCases[] = {
      {"refuse mode", TCCMSMode::Refuse, false, "", "CCMS refused the request"},
      {"no login", TCCMSMode::Answer, true, "ASC-1", "The CCMS login name or password is missing"},
      {"payments without an approval", TCCMSMode::Answer, true, "",
       "ApprovalID is mandatory for Payments queries."},
      {"unknown approval", TCCMSMode::Answer, false, "X'1",
       "No funding approval has the CCB approval id X'1."},
      {"timeout", TCCMSMode::Timeout, true, "LDC-1", "CCMS did not answer in time"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetCCMSMode(Db(), c.mode);
    SetCCMSDelayMs(Db(), 20);
    const TRemittanceQueryRec q = Approval(c.approval);
    EXPECT_EQ(
        FaultOf([&] { c.payments ? Gateway().QueryPayments(q) : Gateway().QueryRemittances(q); }),
        c.fault);
    // The outbox is checked as well, since a refused query must not announce a payment either.
    // Nothing is cleaned between cases, so a row written by one would also fail those after it.
    EXPECT_EQ(Count("CCMSPayments") + "/" + Count("CCMSOutbox"), "0/0");
  }
  // The last case left the timeout mode on. Answering again makes sure that the lock-out alone
  // causes the next fault.
  SetCCMSMode(Db(), TCCMSMode::Answer);
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnRemittances')");
  EXPECT_EQ(FaultOf([&] { Gateway().QueryRemittances({}); }),
            "You are locked out of the Remittances page.");
  EXPECT_EQ(Count("CCMSPayments"), "0");
}

}  // namespace
}  // namespace qb::test
