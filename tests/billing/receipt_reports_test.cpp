// The receipt reports prepared from the data server's rows and read from
// their pages: one page per receipt with its own weekly charges and
// totals, the service heading and ABN groups, the reconciliation and its
// labels, the brief receipt, and the message memo by the service options.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "billing/ui/receipt_reports.h"
#include "core/day_numbers.h"
#include "platform/report/qr_printer.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_fixture.h"
#include "platform/rtl/format.h"
#include "reports/forms/receipt_forms.h"
#include "support/service_rows_test.h"

namespace qb {
namespace {

using test::StoredLongTime;

// Prepares receipt reports from rows put straight into the database and reads them back as lists
// of page texts. The fixture stores two families with charges and one receipt each, the Lees'
// covering two weeks and the Ngs' covering none, and Pages() turns a condition on those receipts
// into texts page by page. Has() looks for a text anywhere on a page, After() for the value
// printed right behind its label. The rules for the footer labels are also tested directly,
// without a database.
const int32_t kWeek1 = EncodeDayNo(2026, 3, 8);
const int32_t kWeek2 = kWeek1 + 7;
// The moment the first payment was entered, three days after the second week's end. The dates paid
// in the rows are a day earlier, so a report that mixed the two up would show the wrong day.
const int32_t kPaidLT = DayNoToLongTime(kWeek2 + 3) + 36000;

// The whole text has to match; a part of a longer text is not found.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The text right after the first one equal to label.
std::string After(const std::vector<std::string>& texts, const std::string& label) {
  const auto at = std::find(texts.begin(), texts.end(), label);
  return at == texts.end() || at + 1 == texts.end() ? "<none>" : *(at + 1);
}

class ReceiptReportsTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    // The Lees have a two-line address and payment details, the Ngs lack both, so that each report
    // meets a filled and an empty field.
    Run(Format(
        "UPDATE [User Details] SET ServiceName = 'Sunny Days', Address = '1 Main St', Phone = "
        "NULL, ABN = '12345678901';"
        "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 0, 'CR-778');"
        "INSERT INTO Parents (ParentID, FamilyName, MAddress1, MAddress2) VALUES (1, 'Lee', "
        "'5 High St', 'Hilltown'), (2, 'Ng', '9 Low Rd', NULL);"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (10, 1, 'Amy', "
        "'Lee'), (11, 1, 'Ben', 'Lee'), (20, 2, 'Cal', 'Ng');"
        "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details) VALUES (1, "
        "%s, 250, %d, 1, 'Cash at desk'), (2, %s, 40, %d, 1, NULL);",
        StoredLongTime(kPaidLT), kWeek2 + 2, StoredLongTime(kPaidLT + 1), kWeek2 + 2));
    // Amy's two weeks and Ben's first, the Ngs' one week; all charged on
    // the Monday after the week.
    for (const auto& [parentID, childID, week, fee] : {std::tuple{1, 10, kWeek1, 100},
                                                       {1, 11, kWeek1, 80},
                                                       {1, 10, kWeek2, 60},
                                                       {2, 20, kWeek1, 30}}) {
      // The fee in the table is the net one. The gross is 10 higher, the 10 being the CCB, so
      // Amy's first week is stored as 110 gross and 100 net.
      Run(
          Format("INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, TotalFee, "
                 "CCB, JFA, NetFee, CCR, ChgStdHrs, CareType, ChargeType) VALUES (%d, %d, %d, %s, "
                 "%d, 10, 0, %d, 0, 10.75, 4, 1)",
                 parentID, childID, week, StoredLongTime(DayNoToLongTime(week + 1) + 36000),
                 fee + 10, fee));
    }
    // Receipt 1 paid the Lees' two weeks; receipt 2 paid nothing.
    Run(Format(
        "INSERT INTO Receipts (ReceiptNo, ParentID, IssueDT, Amount, ReceiptTo, "
        "PrevCashBal, PaymtDate, TotPaymts, TotAdjmts, TotRounding, CloseCashBal, "
        "UnpaidWeeks, RecptFrom, RecptUpTo, RecptFromWeek, RecptUpToWeek, InvoicedUpTo, "
        "EstFees, UnpaidUpToWeek) VALUES (1, 1, %s, 240, 'Jo Lee', 0, %s, 250, 0, 0, 10, "
        "0, %d, %d, %d, %d, %d, 120, NULL), (2, 2, %s, 0, 'Sam Ng', 0, %s, 40, 0, 0, 40, "
        "30, NULL, NULL, NULL, NULL, 0, 0, %d)",
        StoredLongTime(kPaidLT + 60), StoredLongTime(kPaidLT), DayNoToLongTime(kWeek1 + 1) + 36000,
        DayNoToLongTime(kWeek2 + 1) + 36000, kWeek1, kWeek2, kWeek2 + 14,
        StoredLongTime(kPaidLT + 60), StoredLongTime(kPaidLT + 1), kWeek1));
  }

  // The report's pages as texts, prepared for the condition.
  std::vector<std::vector<std::string>> Pages(ISimpleReport& report, const std::string& condition) {
    // Loading comes before preparing, as the pages are built from the loaded rows.
    report.LoadRecordset(ReceiptSql(condition));
    TQuickRep& rep = report.GetQuickRep();
    rep.Prepare();
    std::vector<std::vector<std::string>> pages;
    // Pages are numbered from 1, so the last one equals the count.
    for (int i = 1; i <= rep.QRPrinter()->Pages().PageCount(); ++i) {
      pages.push_back(test::PageTexts(rep.QRPrinter()->Pages().GetPage(i)));
    }
    // The texts have been copied by now, so the data and the report can be let go before
    // returning.
    report.CloseDataSets();
    report.ReleaseReport();
    return pages;
  }
};

TEST_F(ReceiptReportsTest, FullReceiptsPrintOnePageEachWithTheirOwnChargesAndTotals) {
  // One condition covers both receipts, which shows that the report starts a new page for each and
  // keeps their rows apart.
  const auto pages = Pages(*CreateReceiptReport(Gateway()), "(Receipts.ReceiptNo) In (1, 2)");
  ASSERT_EQ(pages.size(), 2u);
  const auto& lee = pages[0];
  // Only the presence of these texts is checked. The week ended 8/03/26 is printed with its first
  // day, 2/03/26, and the ABN is grouped although it is stored as plain digits.
  for (const char* text : {"Sunny Days",
                           "1 Main St",
                           "RECEIPT",
                           "ABN: 12 345 678 901",
                           "000001",
                           "Jo Lee",
                           "5 High St",
                           "Hilltown",
                           "Carer Reference Number:",
                           "CR-778",
                           "Care paid for:",
                           "Amy Lee",
                           "Ben Lee",
                           "Totals:",
                           "2/03/26",
                           "8/03/26",
                           "LDC",
                           "45",
                           "Previously",
                           "unallocated",
                           "$250.00"}) {
    EXPECT_TRUE(Has(lee, text)) << text;
  }
  EXPECT_EQ(After(lee, "Date Paid"), DayNoToText(kWeek2 + 2));
  // That is 110 and 70 for Amy and 90 for Ben.
  EXPECT_EQ(After(lee, "Totals:"), "$270.00");  // gross of Amy's two weeks and Ben's
  EXPECT_EQ(After(lee, "Paid up to week ended:"), DayNoToText(kWeek2));
  EXPECT_EQ(After(lee, "Future charges up to " + DayNoToText(kWeek2 + 14)), "$120.00");
  // The estimated fees of 120 less the 10 that the receipt left in credit.
  EXPECT_EQ(After(lee, "Estimated debt as at w/e " + DayNoToText(kWeek2 + 14)), "$110.00");
  // Either way of writing the negative amount is accepted here.
  EXPECT_TRUE(Has(lee, "$-10.00") || Has(lee, "-$10.00"));  // debt as at issue: in credit
  EXPECT_FALSE(Has(lee, "Cal Ng"));

  const auto& ng = pages[1];
  EXPECT_TRUE(Has(ng, "000002"));
  EXPECT_TRUE(Has(ng, "9 Low Rd"));
  // The Ngs' receipt has no paid weeks in its row, so the date becomes n/a and the section listing
  // the care paid for is dropped altogether.
  EXPECT_EQ(After(ng, "Paid up to week ended:"), "n/a");
  EXPECT_FALSE(Has(ng, "Care paid for:"));
  EXPECT_FALSE(Has(ng, "Amy Lee"));
  // With nothing invoiced ahead and no estimated fees the label carries no date.
  EXPECT_EQ(After(ng, "Future charges"), "$0.00");
  // The 30 still unpaid is covered by the closing balance of 40, so the total is a credit, dated
  // by the last unpaid week.
  EXPECT_TRUE(Has(ng, "Credit up to w/e " + DayNoToText(kWeek1)));
}

TEST_F(ReceiptReportsTest, HeadingAndMemoFollowTheServiceSettings) {
  // This ABN does not have eleven digits and is printed as it is stored. Without a Funding row
  // there is no reference number, so its label has to vanish too.
  Run("UPDATE [User Details] SET ABN = '123 456', Phone = '555 0100';"
      "DELETE FROM Funding;"
      "INSERT INTO ServiceBooleanOptions (OptionName, OptionValue) VALUES ('ShowPaymentDetails', "
      "1);");
  auto page = Pages(*CreateReceiptReport(Gateway()), "Receipts.ReceiptNo = 1").at(0);
  EXPECT_TRUE(Has(page, "ABN: 123 456"));
  EXPECT_TRUE(Has(page, "555 0100"));
  EXPECT_FALSE(Has(page, "Carer Reference Number:"));
  EXPECT_EQ(After(page, "---- Payment details ----"), "Cash at desk");

  // With both options only the note to the parent prints; a family without
  // a note gets none.
  Run("INSERT INTO ServiceBooleanOptions (OptionName, OptionValue) VALUES "
      "('ParentReceiptMessage', 1);"
      "INSERT INTO InvoiceNotes (ParentID, InvoiceNote) VALUES (1, 'Thank you');"
      "UPDATE [User Details] SET ABN = NULL;");
  // ShowPaymentDetails is still on from the first half, so this report runs with both options set.
  // The Ngs are included as the family without a note.
  const auto pages = Pages(*CreateReceiptReport(Gateway()), "(Receipts.ReceiptNo) In (1, 2)");
  EXPECT_EQ(After(pages.at(0), "---- Note to parent ----"), "Thank you");
  EXPECT_FALSE(Has(pages.at(0), "---- Payment details ----"));
  EXPECT_FALSE(Has(pages.at(1), "---- Note to parent ----"));
  // Looks for texts that begin with ABN, so that a label left standing without a number would be
  // caught as well.
  EXPECT_EQ(std::count_if(pages.at(0).begin(), pages.at(0).end(),
                          [](const std::string& t) { return t.rfind("ABN", 0) == 0; }),
            0);
}

TEST_F(ReceiptReportsTest, TheServiceMayAskForTheBriefReceipt) {
  Run("INSERT INTO ServiceBooleanOptions (OptionName, OptionValue) VALUES ('UseBriefReceipt', "
      "1)");
  // Goes through CreateServiceReceipt, where the option decides on the form; the other tests ask
  // for the full receipt by calling CreateReceiptReport.
  const auto pages = Pages(*CreateServiceReceipt(Gateway()), "Receipts.ReceiptNo = 1");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(After(pages[0], "Paid up to charge date:"), DayNoToText(kWeek2));
  // The same balances as on the full receipt, a credit of 10 now and 110 owed after the estimated
  // 120, under the brief form's own labels.
  EXPECT_EQ(After(pages[0], "Amount owing at time of issue:"), "-$10.00");
  EXPECT_EQ(After(pages[0], "Estimated debt as at w/e " + DayNoToText(kWeek2 + 14)), "$110.00");
  EXPECT_FALSE(Has(pages[0], "Care paid for:"));
}

TEST(ReceiptFooterTexts, TotalLabelByInvoicedUnpaidAndTotal) {
  const int32_t w = EncodeDayNo(2026, 3, 8);
  // Two weeks after w, so that an invoiced date can lie beyond the paid one.
  const int32_t i = w + 14;
  const Currency debt = Currency::FromInt(5);
  const Currency credit = Currency::FromInt(-5);
  // A date of 0 means that there is none.
  struct Row {
    int32_t paidUpTo, unpaidUpTo, invoiced;
    Currency total;
    // The sign of the total picks the wording, the dates pick the day. An invoiced date beyond the
    // paid and unpaid weeks makes the debt an estimate; an unpaid week that is later than it, or
    // the same as in the last row, gives the plain label.
    std::string label;
  } rows[] = {
      {0, 0, 0, debt, "Amount due"},
      {0, 0, 0, credit, "Amount in credit"},
      {0, w, 0, debt, "Debt up to w/e " + DayNoToText(w)},
      {w, 0, 0, credit, "Credit up to w/e " + DayNoToText(w)},
      {w, 0, i, debt, "Estimated debt as at w/e " + DayNoToText(i)},
      {w, i + 7, i, debt, "Debt up to w/e " + DayNoToText(i + 7)},
      {0, i, i, credit, "Credit up to w/e " + DayNoToText(i)},
  };
  for (const Row& r : rows) {
    // The future charges are the same in each row, so only the dates and the total can change the
    // label.
    EXPECT_EQ(ReceiptFooterTexts(r.paidUpTo, r.unpaidUpTo, r.invoiced, debt, r.total).TotalLabel,
              r.label);
  }
  // The date appears when the invoicing runs past the unpaid weeks and there are charges to come.
  // The two checks after it take away one of these conditions each.
  EXPECT_EQ(ReceiptFooterTexts(w, 0, i, debt, debt).FutureLabel,
            "Future charges up to " + DayNoToText(i));
  EXPECT_EQ(ReceiptFooterTexts(w, i + 7, i, debt, debt).FutureLabel, "Future charges");
  EXPECT_EQ(ReceiptFooterTexts(w, 0, i, Currency(), debt).FutureLabel, "Future charges");
  // Eleven digits are grouped as two and three times three; ten digits come back unchanged.
  EXPECT_EQ(FormatABN("12345678901"), "12 345 678 901");
  EXPECT_EQ(FormatABN("1234567890"), "1234567890");
}

}  // namespace
}  // namespace qb
