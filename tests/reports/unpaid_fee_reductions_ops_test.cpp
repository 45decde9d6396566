// The data server's unpaid fee reductions over the accountants fixture,
// read back through the gateway: the records still to be paid as at a day
// and the totals by funding with the paid lines that match no record.

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/accountants_fixture.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"

namespace qb::test {
namespace {

std::string UnpaidText(Recordset& rs) {
  std::string out;
  Fields& f = rs.Fields();
  for (; !rs.Eof(); rs.MoveNext()) {
    out += Format("%d %d/%d child %d %s status %d: %g %g %g\n", f["RecordNo"].AsInteger(),
                  f["LocationID"].AsInteger(), f["CareType"].AsInteger(), f["ChildID"].AsInteger(),
                  DayNoToText(f["WeekEnd"].AsInteger()), f["StatusID"].AsInteger(),
                  f["CCB"].AsCurrency().ToDouble(), f["JFA"].AsCurrency().ToDouble(),
                  f["CCR"].AsCurrency().ToDouble());
  }
  return out;
}

std::string TotalsText(const TUnpaidUnmatchedAttRecsTotalsList& totals) {
  std::string out;
  for (int i = 0; i < totals.Count(); ++i) {
    const TUnpaidUnmatchedAttRecsTotal* t = totals.GetItem(i);
    out += Format("%d/%d %g %g\n", t->LocationID, t->CareType, t->Unpaid.ToDouble(),
                  t->Unmatched.ToDouble());
  }
  return out;
}

TEST_F(AccountantsReportTest, UnpaidRecordsAreTheAppliedFeeReductionsLessThePaidLines) {
  const struct {
    int32_t day;
    const char* records;
    const char* totals;
  } cases[] = {
      // Before any charge with a record.
      {DebtDay(2024, 12, 29), "", ""},
      // Cy's week charged on 30/12, nothing paid yet.
      {DebtDay(2024, 12, 31), "503 1/4 child 12 29/12/2024 status 5: 30 0 0\n", "1/4 30 0\n"},
      {DebtDay(2025, 1, 7),
       "501 1/4 child 10 5/01/2025 status 3: 30 0 0\n"
       "503 1/4 child 12 29/12/2024 status 5: 30 0 0\n",
       "1/4 60 0\n"},
      // Ann's week paid in full (the line paid in lower case and the one not
      // yet paid aside); Cy's reversed week still to be recovered; the
      // lines of records that do not exist are unmatched.
      {DebtDay(2025, 1, 13),
       "502 1/1 child 11 12/01/2025 status 4: 20 5 5\n"
       "503 1/4 child 12 29/12/2024 status 5: -30 0 0\n",
       "1/1 30 0\n1/4 -30 4\n"},
      // Zed's week half paid: the rest in the proportions of its amounts.
      {DebtDay(2025, 1, 15),
       "502 1/1 child 11 12/01/2025 status 4: 10 2.5 2.5\n"
       "503 1/4 child 12 29/12/2024 status 5: -30 0 0\n",
       "1/1 15 0\n1/4 -30 4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DayNoToText(c.day));
    EXPECT_EQ(UnpaidText(*Gateway().GetUnpaidAttRecsAsAt(c.day)), c.records);
    EXPECT_EQ(TotalsText(*Gateway().GetUnpaidAttRecsTotals(c.day)), c.totals);
  }
}

TEST_F(AccountantsReportTest, UnmatchedLinesFollowTheirApprovalAndRecordsSharingAnIdArePaidOnce) {
  // A second record under Ann's CCMS id and a line of an approval that no
  // funding has.
  Script(Format(
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
      "AttendanceStatus, FaCSIAAttendanceId, Cancelled) VALUES (504, 10, 1, 4, %d, 3, 'ATT-501', "
      "0);"
      "INSERT INTO CCMSPayments (PaymentLineItemId, CCBApprovalId, GSTExclusiveAmount, "
      "AttendanceId, DatePaid, PaymentType) VALUES ('PL20', 'SA-OTHER', 7, 'ATT-997', %d, 2), "
      "('PL21', 'SA-ASC', 6, NULL, %d, 6), ('PL22', 'SA-ASC', 9, 'ATT-996', %d, 7);",
      DebtDay(2025, 1, 12), DebtDay(2025, 1, 9), DebtDay(2025, 1, 9), DebtDay(2025, 1, 9)));
  EXPECT_EQ(UnpaidText(*Gateway().GetUnpaidAttRecsAsAt(DebtDay(2025, 1, 13))),
            "502 1/1 child 11 12/01/2025 status 4: 20 5 5\n"
            "503 1/4 child 12 29/12/2024 status 5: -30 0 0\n");
  EXPECT_EQ(TotalsText(*Gateway().GetUnpaidAttRecsTotals(DebtDay(2025, 1, 13))),
            "1/1 30 6\n1/4 -30 4\n");
}

}  // namespace
}  // namespace qb::test
