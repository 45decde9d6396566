// The payment listings as they print over the payments fixture: payments
// by date paid, the invoices of a close date, the payment batches' totals
// and the payments by entry time with their reconciliation.

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include "reports/payments_fixture.h"
#include "reports/ui/date_prompt_dlg.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb::test {
namespace {

// Types the close date into the invoice issues prompt and presses OK.
ModalScript::Step EnterCloseDate(const char* date, bool byName) {
  // Both arguments are captured by value, but the date is still a bare pointer, so its text has to
  // live until the prompt opens. The callers pass string literals, which do.
  return [=](QWidget* modal) {
    auto* dlg = qobject_cast<TDatePromptDlg*>(modal);
    // A failed assertion leaves this lambda alone, before the press of OK is queued, so a wrong
    // dialog is reported as a failure and not met as a null dereference.
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Invoice Issues Report");
    EXPECT_EQ(dlg->Label1->text().toStdString(), "Close Date:");
    EXPECT_EQ(dlg->rbAgeOfDebt->text().toStdString(), "Issue date/time");
    // Emptying the box and going Home puts the first typed character at the start of the mask, so
    // nothing of a date already in the box mixes with the new one.
    dlg->edtDate->setFocus();
    dlg->edtDate->selectAll();
    QTest::keyClick(dlg->edtDate, Qt::Key_Delete);
    QTest::keyClick(dlg->edtDate, Qt::Key_Home);
    QTest::keyClicks(dlg->edtDate, QString::fromUtf8(date));
    if (byName) {
      dlg->rbFamilyName->click();
    }
    // The click is queued to run from the event loop after this step has returned, so the dialog
    // does not close while the step is still working on it.
    QTimer::singleShot(0, dlg->OKBtn, &QPushButton::click);
  };
}

// The squeezed line of the text that holds the fragment ("" when none).
std::string LineWith(const std::string& text, const std::string& fragment) {
  // Just the first match is kept, so a fragment has to single out its row. The callers use a
  // batch's closing time, or the midnight at which the first batch starts.
  const std::vector<std::string> lines = LinesWith(text, fragment);
  return lines.empty() ? std::string() : Squeezed(lines.front());
}

// Five payments have a date paid of 8/01 or 9/01: 15.00 + 5.00 + 0.05 on the first day and 50.00 +
// 100.00 on the second, which gives 170.05. The $25.00 was entered later with date paid 10/01, and
// Nash's $40.00 was paid on 31/12/2024, so neither may show.
TEST_F(PaymentReportsTest, PaymentsReceivedByDatePaidThenFamilyName) {
  Modals().Then(EnterRange("08/01/2025", "09/01/2025"));
  SelectReport(5);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text, {"Payments Received", "Between 8/01/2025 and 9/01/2025", "Date Paid", "Family Name",
             "Account Name", "Amount", "8/01/25 Brown", "$15.00", "8/01/25 Nash $5.00",
             "9/01/25 Featherstonehaugh-Cholmondeley", "Grand Total: $170.05", "Page 1"}));
  EXPECT_EQ(Occurrences(text, "8/01/25"), 3u);
  EXPECT_TRUE(NoneOf(text, {"Lee", "$25.00", "$40.00"}));
  CloseAllPreviews();

  // The range fits between the dates paid 31/12/2024 and 5/01. Its second step answers the message
  // box, and both steps are queued before Preview because the dialogs open during that call.
  Modals().Then(EnterRange("01/01/2025", "04/01/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No records match the date range entered.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(PaymentReportsTest, InvoiceIssuesOfTheNearestSundaysBatch) {
  // The typed day moves to the nearest Sunday, back or forward: Wednesday 8/01 is three days after
  // 5/01 and four before 12/01, so it goes back, while Friday 10/01 and Saturday 11/01 go forward
  // to 12/01. Amount Due adds adjustments and rounding as needed (25.00 + 0.05), but the batch
  // total sums the Amount column, hence $25.00.
  const struct {
    const char* typed;
    Texts inOrder;
  } cases[] = {
      {"08/01/2025",
       {"Invoice Issues", "Family Name Invoice To BPAY Cust Ref Created Amount Amount Due",
        "Close Date: 5/01/2025", "Brown: K Brown 6/01/25 12:00:00 pm $25.00 $25.05",
        "Batch Total: $25.00"}},
      {"10/01/2025",
       {"Close Date: 12/01/2025", "Lee: Lee, Mia & Tom 1001 13/01/25 12:00:00 pm $120.00 $120.00",
        "Nash: 5005 13/01/25 12:05:00 pm $0.00 $0.00", "Batch Total: $120.00"}},
      {"11/01/2025", {"Close Date: 12/01/2025", "Lee: Lee", "Nash: 5005", "Batch Total: $120.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Modals().Then(EnterCloseDate(c.typed, false));
    SelectReport(6);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(text, c.inOrder));
    // Brown's $50.00 invoice shares the close date 12/01 with the two listed ones, so its
    // cancelled flag is what keeps it out of that batch.
    EXPECT_TRUE(NoneOf(text, {"Brown: Brown", "$50.00"})) << "cancelled";
    CloseAllPreviews();
  }

  // Wednesday 22/01 moves to Sunday 19/01, which has no invoices. This is also the case that picks
  // the family name order.
  Modals().Then(EnterCloseDate("22/01/2025", true));
  Modals().Then(PressOk);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No records match the date range entered.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// A payment belongs to the batch whose closing time follows its entry: the second row is 5.00 +
// 15.00 + 0.05 + 50.00 = 70.05. The method columns of the totals add up to 335.05 against a total
// of 340.05, the difference being the $5.00 of mode 9. A zero method prints as nothing, so the
// amounts close up in the squeezed text.
TEST_F(PaymentReportsTest, PaymentBatchSummaryBlanksZeroMethods) {
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  SelectReport(41);
  Preview();
  std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text, {"Payment Batch Summary", "From 6/01/2025 to 12/01/2025", "Alpha Care",
             "From date/time Up to date/time Total Cash Cheq Card EFTP BPAY DDBT DCRD Bank",
             "6/01/25 12:00:00 AM 7/01/25 12:15:00 PM $170.00 $40.00 $130.00",
             "7/01/25 12:15:00 PM 9/01/25 10:02:00 AM $70.05 $15.00 $.05 $50.00",
             "9/01/25 10:02:00 AM 13/01/25 9:30:00 AM $100.00 $100.00",
             "$340.05 $40.00 $130.00 $15.00 $0.05 $100.00 $50.00", "Note",
             "The first and last batch totals only include payments entered in the date range "
             "nominated",
             "for this report and therefore may exclude some of the payments entered in those "
             "batches."}));
  CloseAllPreviews();

  // One day: 00:00:00 to 23:59:59; the mode 9 payment counts in the total
  // only.
  Modals().Then(EnterRange("07/01/2025", "07/01/2025"));
  Preview();
  text = PreviewText();
  // The batch also holds payments of 8/01 and 9/01, which the one day range drops, leaving the
  // $5.00 entered at 12:30.
  EXPECT_EQ(LineWith(text, "9/01/25 10:02:00"), "7/01/25 12:15:00 PM 9/01/25 10:02:00 AM $5.00");
  // The batch keeps its own starting time although that lies before the range; the $130.00 entered
  // at that moment is left out of the sum.
  EXPECT_EQ(LineWith(text, "6/01/25 12:00:00 AM"),
            "6/01/25 12:00:00 AM 7/01/25 12:15:00 PM $40.00 $40.00");
  CloseAllPreviews();

  // The range ends one second before the first payment, entered on 6/01 at 00:00:00.
  Modals().Then(EnterRange("01/01/2025", "05/01/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|No payments were entered within the date range provided.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// The reconciliation runs from entry time to date paid: 210.05 entered, less 40.00 paid before the
// range, plus 25.00 entered on 13/01 but paid on 10/01, makes 195.05. Adding the payments by date
// paid gives the same: 5.00 + 15.00 + 0.05 + 50.00 + 100.00 + 25.00.
TEST_F(PaymentReportsTest, PaymentsEnteredReconcileWithTheDatePaid) {
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  SelectReport(42);
  Preview();
  std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text,
      {"Payments Entered",
       "ALPHA CARE",
       "6/01/2025 - 12/01/2025",
       "Date/time entered Family Name Account Name Date Paid Method Amount",
       "Payments entered (inputted) over date range 6/01/2025 - 12/01/2025",
       "7/01/25 12:00:00 pm Nash 31/12/2024 CASH $40.00",
       "7/01/25 12:30:00 pm Nash 8/01/2025 $5.00",
       "8/01/25 10:00:00 am Brown Brown 8/01/2025 EFTP $15.00",
       "8/01/25 11:00:00 am Brown K Brown 8/01/2025 BPAY $0.05",
       "9/01/25 10:00:00 am Featherstonehaugh-Cholmondeley-Marjoribanks-Worcestershire",
       "Green 9/01/2025 BANK $50.00",
       "Green 9/01/2025 DCRD $100.00",
       "$210.05",
       "Payments above entered with retrospective \"Date Paid\" (ie. Date Paid earlier than "
       "6/01/2025)",
       "7/01/25 12:00:00 pm Nash 31/12/2024 CASH $40.00",
       "$40.00",
       "Payments entered late (ie. after 12/01/2025) but with \"Date Paid\" in range of 6/01/2025 "
       "- 12/01/2025",
       "13/01/25 10:00:00 am Nash 10/01/2025 CARD $25.00",
       "$25.00",
       "Reconciliation of Payments by date/time entered vs report based on Date Paid inputted",
       "Payments entered over date range 6/01/2025 - 12/01/2025 $210.05",
       "subtract Payments with Date Paid earlier than 6/01/2025 $40.00",
       "add Payments entered later, but with Date Paid in range $25.00",
       "Total payments with Date Paid between 6/01/2025 and 12/01/2025 $195.05",
       "Page 1"}));
  EXPECT_TRUE(NoneOf(text, {"$130.00", "CHEQ"})) << "entered at midnight starting the first day";
  CloseAllPreviews();

  // The one payment here was entered and paid on 14/01, so both corrections are zero. Their lines
  // still print in the reconciliation, as $0.00.
  Modals().Then(EnterRange("14/01/2025", "15/01/2025"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"14/01/25 10:00:00 am Lee Lee, Mia & Tom 14/01/2025 DDBT $60.00",
                             "Payments entered over date range 14/01/2025 - 15/01/2025 $60.00",
                             "subtract Payments with Date Paid earlier than 14/01/2025 $0.00",
                             "add Payments entered later, but with Date Paid in range $0.00",
                             "Total payments with Date Paid between 14/01/2025 and 15/01/2025 "
                             "$60.00"}));
  // These words come from the headings of the two correction lists, which are dropped altogether
  // when they have no rows.
  EXPECT_TRUE(NoneOf(text, {"retrospective", "(ie. after"}));
  CloseAllPreviews();

  // No payment was entered or paid in these days, so neither side of the reconciliation has
  // anything to show.
  Modals().Then(EnterRange("01/01/2025", "04/01/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No records match the date range entered.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
