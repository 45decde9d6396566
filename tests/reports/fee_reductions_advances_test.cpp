// The unpaid fee reductions and enrolment advances reports over the
// accountants fixture, asked for a day in "Date for Report".

#include <string>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "reports/accountants_fixture.h"

namespace qb::test {
namespace {

// Runs the fee reductions report and the enrolment advances report for chosen days and compares
// the previewed text, totals included. Each run queues the typed day first and, where nothing is
// due, a second answer for the message that follows. The report stays selected between runs, so a
// later Preview repeats it with a new day. Previews are closed after reading, which lets the final
// checks show that an empty result opens none.
TEST_F(AccountantsReportTest, UnpaidFeeReductionsByFundingWithTheCancelledRecordsNegative) {
  // A record of Ann's numbered before Cy's, charged on 13/01.
  Script(Format(
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
      "AttendanceStatus, FaCSIAAttendanceId, Cancelled) VALUES (500, 10, 1, 4, %d, 3, 'ATT-500', "
      "0);"
      "INSERT INTO WeeklyCharges (AttRecNo, ParentID, ChildID, WeekEnd, CreatedDT, NetFee, "
      "TotalFee, CCB, JFA, CCR, ChargeType, CareType, LocationID) VALUES (500, 1, 10, %d, "
      "datetime(946684800 + %d, 'unixepoch'), 0, 12, 12, 0, 0, 1, 4, 1);",
      DebtDay(2025, 1, 12), DebtDay(2025, 1, 12), DayNoToLongTime(DebtDay(2025, 1, 13)) + 32400));
  Modals().Then(EnterReportDay("13012025"));
  SelectReport(44);
  Preview();
  const std::string text = PreviewText();
  // The cancelled record counts against its funding: 12 - 30 gives -18 for Long Day Care, and with
  // 30 for After School Care the report ends at 12.
  EXPECT_TRUE(InOrder(
      text,
      {"ALPHA CARE", "Unpaid Fee Reductions", "as at 13 January 2025",
       "Funding type: After School Care", "Week End Child Name Status CCB CCR JFA Fee Reduct'n",
       "12/01/2025 adams, Zed Status 4 $20.00 $5.00 $5.00 $30.00",
       "Total for After School Care $30.00", "Funding type: Long Day Care",
       "12/01/2025 Lee, Ann Processed $12.00 $0.00 $0.00 $12.00",
       "29/12/2024 Brown, Cy Cancelled -$30.00 $0.00 $0.00 -$30.00",
       "Total for Long Day Care -$18.00", "Total Fee Reductions not yet paid* $12.00",
       "* This report shows fee reductions that have been applied to the customers but not "
       "yet reimbursed by Centrelink.",
       "Negative amounts represent fee reductions that have been cancelled, but not yet "
       "recovered by Centrelink."}));
  // With a single site the funding stands alone, without a site abbreviation before it.
  EXPECT_TRUE(NoneOf(text, {"NTH", " - Long Day Care"}));
  CloseAllPreviews();

  // The answers are used in the order queued: the first fills in the day, the second closes the
  // message.
  Modals().Then(EnterReportDay("29122024"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|There are no unpaid fee reductions as at 29/12/2024");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(AccountantsReportTest, EnrolmentAdvancesOutstandingOnTheDayByFunding) {
  // The days sit on the edges of the advances' lives. On 12/01 the sum is 300 + 500 = 800; a day
  // earlier the 150 acquitted on 12/01 still counts, giving 950. On 3/01, the day Ann's 500 is
  // paid, it is already included, so the sum is 950 as well.
  const struct {
    const char* typed;
    Texts inOrder;
    Texts absent;
  } cases[] = {
      // Cy's ASC advance acquitted on the day is out; Ann's paid on 3/01 in.
      {"12012025",
       {"Enrolment Advances as at 12/01/2025", "ALPHA CARE", "Funding Type: Long Day Care",
        "Total advances outstanding: $800.00",
        "Advance Date Child Name Start Date Enrolment Id Amount",
        "2/12/2024 Brown, Cy 1/12/2024 ENR-2 $300.00", "3/01/2025 Lee, Ann 1/07/2024 ENR-1 $500.00",
        "Total Enrolment Advances Outstanding as at 12/01/2025 $800.00",
        "This report only lists unacquitted Enrolment Advances still outstanding"},
       {"ENR-4", "ENR-3", "After School Care"}},
      // The day before its acquittal Cy's ASC advance is in.
      {"11012025",
       {"Funding Type: After School Care", "Total advances outstanding: $150.00",
        "5/12/2024 Brown, Cy 1/12/2024 ENR-4 $150.00", "Funding Type: Long Day Care",
        "Total Enrolment Advances Outstanding as at 11/01/2025 $950.00"},
       {"ENR-3"}},
      {"03012025",
       {"3/01/2025 Lee, Ann 1/07/2024 ENR-1 $500.00",
        "Total Enrolment Advances Outstanding as at 3/01/2025 $950.00"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Modals().Then(EnterReportDay(c.typed));
    SelectReport(39);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(text, c.inOrder));
    EXPECT_TRUE(NoneOf(text, c.absent));
    // The preview is closed before the next day is run, so that each text read belongs to its own
    // case.
    CloseAllPreviews();
  }

  Script(
      "UPDATE Locations SET SiteAbbrev = 'NTH' WHERE LocationID = 1;"
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, 'South', "
      "'STH', 2);");
  // Now that there are two sites, the funding needs the abbreviation to tell them apart. Report 39
  // is still selected from the loop.
  Modals().Then(EnterReportDay("12012025"));
  Preview();
  EXPECT_TRUE(InOrder(PreviewText(), {"Funding Type: NTH - Long Day Care"}));
  CloseAllPreviews();

  // The earliest advance expected above is dated 2/12/2024, so the day before it has nothing to
  // list.
  Modals().Then(EnterReportDay("01122024"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|There were no unacquitted Enrolment Advances as at 1/12/2024.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
