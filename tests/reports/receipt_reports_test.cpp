// The receipt reports over the payments fixture: registered carer receipts
// (two copies on a page per family, the hours of care as printed, the
// refusals) and the cancelled receipts listing.

#include <gtest/gtest.h>

#include "reports/forms/reg_carer_recpt_form.h"
#include "reports/payments_fixture.h"

namespace qb::test {
namespace {

TEST(CareTimeTest, HalfAMinuteCarriesToTheNextHourAndMinutesRoundHalfToEven) {
  // The fraction of the hour is turned into minutes and rounded. 2.9999 gives 59.994, which rounds
  // to 60 and carries to 3:00, while 1.99 gives 59.4 and stays at 1:59. The exact halves go to the
  // even minute: 0.125 is 7.5 and becomes 8, 0.375 is 22.5 and becomes 22.
  const struct {
    double hours;
    int wholeHours;
    int mins;
  } cases[] = {{2.9999, 3, 0}, {2.5, 2, 30},   {1.99, 1, 59},
               {0.125, 0, 8},  {0.375, 0, 22}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hours);
    const TCareTime t = CareTimeOf(c.hours);
    EXPECT_EQ(t.Hours, c.wholeHours);
    EXPECT_EQ(t.Mins, c.mins);
  }
}

TEST_F(PaymentReportsTest, RegisteredCarerReceiptsGiveEachFamilyAPageWithBothCopies) {
  // The signature is asked for but there is no file: no picture, no box.
  Script("UPDATE [User Details] SET UseReceiptSignature = 1;");
  // The range is the week ending Sunday 29/12, which holds one care type 0 charge each for
  // families 2 and 3.
  Modals().Then(EnterRange("23/12/2024", "29/12/2024"));
  SelectReport(35);
  Preview();
  ASSERT_EQ(Previews().size(), 1u);
  const std::vector<std::string> pages = PreviewPages(Previews().front());
  // This has to stop the test on a mismatch, because the loop below uses the page number as an
  // index into the two families.
  ASSERT_EQ(pages.size(), 2u);
  const struct {
    const char* account;
    const char* row;
  } families[] = {{"Brown", "Cy Brown 23/12/24 29/12/24 3 00 $29.99"},
                  {"K Brown", "Cy Brown 23/12/24 29/12/24 2 30 $25.00"}};
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& page = pages[i];
    // Each of these texts stands once in a copy, so two on a page mean both copies are there. The
    // family's row is listed twice in the ordered check for the same reason.
    EXPECT_EQ(Occurrences(page, "Registered Child Care"), 2u);
    EXPECT_EQ(Occurrences(page, "Received from"), 2u);
    EXPECT_EQ(Occurrences(page, "Claims for registered care must be lodged within 12 months"), 2u);
    EXPECT_TRUE(
        InOrder(page, {"Carer's Details", "Name Alpha Care", "Name Alpha Care",
                       "Address 1 Main Street, Northtown", "Carer Reference Number RC-0042",
                       "Received from", std::string(families[i].account), families[i].row,
                       families[i].row, "Carer's signature 15/01/25", "Original: retained by payer",
                       "Duplicate: lodged with the", "Family Assistance Office"}));
  }
  EXPECT_EQ(Modals().Unexpected(), 0) << testing::PrintToString(SeenBoxes());
}

TEST_F(PaymentReportsTest, RegisteredCarerReceiptsRefuseWithoutOneSiteOfRegisteredCareOrCharges) {
  // No charges in the range.
  Modals().Then(EnterRange("01/01/2025", "31/01/2025"));
  Modals().Then(PressOk);
  SelectReport(35);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "No Weekly Charges|No weekly charges for care in the selected date range were "
            "found.\n\nGenerate normal (numbered) Receipts first to ensure that charges\nare "
            "debitted to the parents' accounts.");

  // A second site with registered care, even without charges.
  Script("INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (2, 0, 'RC-0043');");
  // No range is scripted from here on: the check of the funding rows refuses the report before any
  // dates are asked for.
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "Multiple Unfunded Care|You have more than one location that has unfunded "
            "care.\n\nThe Registered Carer Receipts report does not currently\nsupport "
            "multiple Registered Carer CRNs for a service.");

  // Without funding rows no site has care type 0, although the charges of that type are still
  // stored.
  Script("DELETE FROM Funding;");
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "No Unfunded Care|Registered Carer Receipts are only for unfunded care. \n\nNo "
            "unfunded care was found in your system.");
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// Three receipts exist. 900 is cancelled but its family 99 is not on file, 901 is Lee's and was
// not cancelled, and 902 is Nash's, issued at 13:00 and cancelled at 14:00 by the fixture's clock.
// No range is asked for; the heading shows the server's day.
TEST_F(PaymentReportsTest, CancelledReceiptsOfFamiliesStillOnFile) {
  SelectReport(32);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Alpha Care", "Cancelled Receipts", "Wednesday, 15 January 2025",
                             "Recpt# Family Name Receipt To Amount Issued date/time Printed "
                             "Cancelled date/time Reason for cancellation",
                             "00902 Nash $0.00 7/01/25 1:00:00 PM No 7/01/25 2:00:00 PM Wrong "
                             "family"}));
  EXPECT_TRUE(NoneOf(text, {"00900", "Family left", "00901"}));
  CloseAllPreviews();

  // With the list empty the same box appears as for a range without records.
  Script("DELETE FROM CancelledReceipts;");
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No records match the date range entered.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
