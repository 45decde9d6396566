// The debt reports as they print over the debt fixture: the debt list in
// both orders, the current debt with estimates, and the date prompt's
// refusal of a date it cannot read.

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "reports/debt_fixture.h"
#include "reports/ui/date_prompt_dlg.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb::test {
namespace {

// Types the date into the date prompt, picks the order and presses OK once
// the step has returned, so that a refusal's box is the script's next
// modal.
ModalScript::Step EnterDebtDate(const char* date, bool byName, const char* caption = "Debt List") {
  // The step runs later, when the prompt is open, and holds copies of the pointers, not of the
  // texts. The texts must still exist then, as string literals do.
  return [=](QWidget* modal) {
    auto* dlg = qobject_cast<TDatePromptDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), caption);
    // Age is the order preset on opening, so only the order by name needs a click.
    EXPECT_TRUE(dlg->rbAgeOfDebt->isChecked());
    // The preset date is cleared and the cursor put at the first place of the mask before typing;
    // otherwise the keys would mix with what is already there. An empty date thus leaves the field
    // blank.
    dlg->edtDate->setFocus();
    dlg->edtDate->selectAll();
    QTest::keyClick(dlg->edtDate, Qt::Key_Delete);
    QTest::keyClick(dlg->edtDate, Qt::Key_Home);
    QTest::keyClicks(dlg->edtDate, QString::fromUtf8(date));
    if (byName) {
      dlg->rbFamilyName->click();
    }
    // The button is also the timer's context object, so the click is dropped if the dialog is gone
    // by then.
    QTimer::singleShot(0, dlg->OKBtn, &QPushButton::click);
  };
}

TEST_F(DebtReportsTest, DebtListInEitherOrderWithTotalsOfDebtsAndCredits) {
  // The age is in whole weeks up to the report's day, with a dash for less than one: 6/10/2024 to
  // 15/01/2025 is 101 days, so 14, while 12/01 is 3 days back and prints a dash. Debts are 80 + 65
  // + 220 + 30 = 395 and credits 30 + 95 = 125, which leaves 270.
  const struct {
    bool byName;
    Texts inOrder;
  } cases[] = {
      {false,
       {"Alpha Care", "Debt List as at 15-Jan-25",
        "Family Name Account Name Balance Oldest Debt (wks)", "Old Old $80.00 14 *",
        "Brown Brown $65.00 3", "Lee Lee, Mia & Tom $220.00 2", "Brown K Brown $30.00 -",
        "Featherstonehaugh-Cholmon Green ($30.00) -", "Gone Gone ($95.00) - *",
        "Total Debts $395.00", "Total Credits ($125.00)", "Net Debt $270.00",
        "* Not Currently Active", "Page 1"}},
      {true,
       {"Brown", "Brown", "Featherstonehaugh-Cholmon", "Gone", "Lee", "Old Old $80.00 14 *",
        "Net Debt $270.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byName);
    // The step is queued before Preview, because the prompt comes up inside that call. This first
    // round only looks at the presets and cancels, which must leave no preview behind.
    Modals().Then([](QWidget* modal) {
      auto* dlg = qobject_cast<TDatePromptDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->edtDate->Text().toStdString(), "15/01/2025") << "today";
      EXPECT_EQ(dlg->Label1->text().toStdString(), "Date for Debt Report:");
      dlg->CancelBtn->click();
    });
    SelectReport(2);
    Preview();
    EXPECT_TRUE(Previews().empty()) << "cancelled";
    Modals().Then(EnterDebtDate("15/01/2025", c.byName));
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(text, c.inOrder));
    // Even's charge and payment cancel out, so the family is not listed.
    EXPECT_TRUE(NoneOf(text, {"Even"}));
    // The next case expects no preview after its cancelled prompt, so this one must be closed.
    CloseAllPreviews();
  }

  // Nobody owed anything yet: the headers and zero totals.
  Modals().Then(EnterDebtDate("01/01/2024", false));
  // Report 2 is still selected from the loop. A list without families prints all the same, with no
  // message in its place.
  Print();
  ASSERT_EQ(Printed().size(), 1u);
  EXPECT_TRUE(
      InOrder(Printed()[0][0], {"Debt List as at 1-Jan-24", "Family Name", "Total Debts $0.00",
                                "Total Credits $0.00", "Net Debt $0.00"}));
  EXPECT_EQ(Modals().Unexpected(), 0) << testing::PrintToString(SeenBoxes());
}

// Each bad date needs two steps, one for the prompt and one for the refusal's box. The same prompt
// then takes the next date, and the last step cancels it.
TEST_F(DebtReportsTest, TheDatePromptRefusesADateItCannotReadAndStaysOpen) {
  for (const char* bad : {"", "31/13/2020", "abc"}) {
    Modals().Then(EnterDebtDate(bad, false));
    Modals().Then(PressOk);
  }
  Modals().Then([](QWidget* modal) { qobject_cast<TDatePromptDlg*>(modal)->CancelBtn->click(); });
  SelectReport(2);
  Preview();
  EXPECT_TRUE(Previews().empty());
  const Texts refused(3, "Invalid Date|Date is incomplete or invalid.");
  const Texts boxes = SeenBoxes();
  // Three rounds of prompt and refusal and the final prompt make 7 entries, so the refusals are at
  // 1, 3 and 5.
  ASSERT_EQ(boxes.size(), 7u) << testing::PrintToString(boxes);
  for (size_t i = 1; i < 7; i += 2) {
    EXPECT_EQ(boxes[i], refused[0]);
  }
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// Today before the 10th is preset one blank to the right in the
// right-aligned date mask, so OK takes it as it stands.
TEST_F(DebtReportsTest, TodayBeforeTheTenthIsPresetInItsPlacesAndTakenAsItStands) {
  // The clock must move before the report is started, since the prompt takes its preset from the
  // server's day when it opens.
  SetServerClock(DayNoToLongTime(EncodeDayNo(2025, 2, 3)) + 10 * 3600);
  Modals().Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TDatePromptDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->edtDate->EditText().toStdString(), "_3/02/2025");
    QTimer::singleShot(0, dlg->OKBtn, &QPushButton::click);
  });
  SelectReport(2);
  Preview();
  EXPECT_TRUE(InOrder(PreviewText(), {"Debt List as at 3-Feb-25", "Net Debt"}));
  // The prompt is the only modal seen, so the preset with its blank was not refused.
  EXPECT_EQ(Modals().Seen().size(), 1u) << testing::PrintToString(SeenBoxes());
}

TEST_F(DebtReportsTest, CurrentDebtAddsTheEstimatesUpToTheDayTyped) {
  // From Wednesday 15/01 the Sunday before is 3 days away and the one after 4, so 12/01 is preset.
  Modals().Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TDatePromptDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Label1->text().toStdString(), "Week end for estimates:");
    EXPECT_EQ(dlg->edtDate->Text().toStdString(), "12/01/2025") << "the nearest Sunday";
    dlg->CancelBtn->click();
  });
  SelectReport(16);
  Preview();
  EXPECT_TRUE(Previews().empty());

  // Green's credit of $30 with $60 of estimates is a debt; no estimates
  // leave the cell blank and the verified debt equal to the debt. Debts
  // are aged to the day typed.
  Modals().Then(EnterDebtDate("19/01/2025", true, "Current Debt"));
  Preview();
  std::string text = PreviewText();
  // In a row the debt with estimates comes first, then the age, the estimates and the verified
  // debt without them: K Brown's 120 is 90 + 30. Ages have moved on with the day, so 12/01 is now
  // one full week back. Debts are 65 + 120 + 30 + 220 + 80 = 515, and less 95 in credit that
  // leaves 420.
  EXPECT_TRUE(InOrder(
      text, {"Current Debt including estimates up to 19-Jan-25", "Estimates to", "19/01/2025",
             "Brown Brown $65.00 4 $65.00", "Brown K Brown $120.00 1 $90.00 $30.00",
             "Featherstonehaugh-Cholmon Green $30.00 - $60.00 ($30.00)",
             "Gone Gone ($95.00) - * ($95.00)", "Lee Lee, Mia & Tom $220.00 3 $220.00",
             "Old Old $80.00 15 * $80.00", "Total Debts $515.00", "Total Credits ($95.00)",
             "Net Debt $420.00"}));
  CloseAllPreviews();

  // A Wednesday estimates to that Wednesday.
  Modals().Then(EnterDebtDate("15/01/2025", true, "Current Debt"));
  Preview();
  text = PreviewText();
  // With fewer days estimated the debts are 65 + 90 + 220 + 80 = 455, and less 95 that is 360.
  EXPECT_TRUE(
      InOrder(text, {"up to 15-Jan-25", "15/01/2025", "Brown K Brown $90.00 - $60.00 $30.00",
                     "Total Debts $455.00", "Total Credits ($95.00)", "Net Debt $360.00"}));
  // Green's one booked day brings the balance to exactly zero, so the family leaves the list.
  EXPECT_TRUE(NoneOf(text, {"Green"}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(DebtReportsTest, BalancesListEachFamilysLatestInvoiceAndWhatMovedSince) {
  // This report asks for nothing, so no step is queued and the test ends by checking that no modal
  // was seen.
  SelectReport(8);
  Preview();
  const std::string text = PreviewText();
  // Nothing paid or adjusted prints nothing; the balance owing adds the
  // estimates.
  EXPECT_TRUE(
      InOrder(text, {"ALPHA CARE", "BALANCES & FEE COLLECTION", "15 January 2025", "FAMILY NAME",
                     "ADJUSTMTS", "Brown 12/01/2025 $0.00 $40.00 $90.00 $130.00 $10.00",
                     "Lee 5/01/2025 $100.00 $100.00 $20.00 $120.00 $0.00 $120.00"}));
  // Lee's row may not go on with a zero after the balance owing, because nothing was paid since
  // and that cell stays blank. Old and Green have no invoice and so no row.
  EXPECT_TRUE(NoneOf(Squeezed(text), {"$120.00 $0.00 $120.00 $0.00", "Old", "Green"}));
  EXPECT_TRUE(Modals().Seen().empty());
}

TEST_F(DebtReportsTest, AdjustmentsListingInEntryOrderWithTheNetDebitOrCredit) {
  // The sign shows as DR or CR behind a positive amount: 20 + 15 prints as $35.00 DR and the
  // refund of -45 as $45.00 CR.
  const struct {
    const char* first;
    const char* last;
    Texts inOrder;
  } cases[] = {
      // Entered at 18:00 and 23:59 on the last day: both inside.
      {"31/12/2024",
       "31/12/2024",
       {"Adjustments Listing", "From 31/12/2024 to 31/12/2024", "Alpha Care", "Entry Date",
        "Account Name", "Description", "Amount",
        "31/12/24 6:00:00 pm Lee, Mia & Tom Late pick-up $20.00 DR",
        "31/12/24 11:59:00 pm Brown Excursion $15.00 DR", "$35.00 DR", "Page 1"}},
      {"01/01/2025", "15/01/2025", {"8/01/25 10:00:00 am Gone Refund $45.00 CR", "$45.00 CR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Modals().Then(EnterRange(c.first, c.last));
    SelectReport(22);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(text, c.inOrder));
    // Neither a minus sign nor brackets may appear, as DR and CR already tell the direction.
    EXPECT_TRUE(NoneOf(text, {"-$", "($"}));
    CloseAllPreviews();
  }
  Modals().Then(EnterRange("01/01/2024", "02/01/2024"));
  Modals().Then(PressOk);
  // Report 22 is still selected. After the range is entered the empty listing brings up a message
  // box, which the second step closes, and no preview opens.
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|There are no account adjustments in the date range selected.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(DebtReportsTest, ReconciliationCalculatesTheClosingDebtFromTheOpeningOne) {
  // December goes 80 + 150 + 35 = 265. Charges count by the time they were made, so the week of
  // 22/12 charged on 31/12 is in. January opens at that 265: 265 + 300 - 45 = 520 due, less 200
  // paid and 50 released is 270, the same as debtors of 395 less 125 in credit.
  const struct {
    const char* first;
    const char* last;
    Texts inOrder;
    // Lines whose amount is zero for the period are left out of the report, unlike the payments
    // line, which prints $0.00.
    Texts absent;
  } cases[] = {
      // The charge and the adjustment at 23:59 on the last day are inside.
      {"01/12/2024",
       "31/12/2024",
       {"Debt Reconciliation",
        "For Period 1-Dec-24 to 31-Dec-24",
        "ALPHA CARE",
        "Total Debtors as at 1-Dec-24 $80.00",
        "Accounts in credit $0.00",
        "Nett Due as at 1-Dec-24 $80.00",
        "Add Debt archived during period $0.00",
        "Opening Debt: $80.00",
        "Add Weekly Charges raised between 1-Dec-24 and 31-Dec-24 $150.00",
        "Consisting of Gross Fees CCB+JFA+CCR Net Fees",
        "LDC $150.00 $0.00 $150.00",
        "Total Net Fees $150.00",
        "Add Adjustments $35.00",
        "Excursion $15.00",
        "Late pick-up $20.00",
        "Total Adjustments: $35.00",
        "Total Due $265.00",
        "Less Payments Received $0.00",
        "Nett Due as at 31-Dec-24 $265.00",
        "Total Debtors $265.00",
        "Account in Credit $0.00",
        "$265.00"},
       {"Rounding", "Deposits Released"}},
      {"01/01/2025",
       "15/01/2025",
       {"Total Debtors as at 1-Jan-25 $265.00", "Opening Debt: $265.00",
        "Weekly Charges raised between 1-Jan-25 and 15-Jan-25 $300.00",
        "LDC $330.00 $30.00 $300.00", "Add Adjustments ($45.00)", "Refund ($45.00)",
        "Total Due $520.00", "Less Payments Received $200.00", "Less Deposits Released $50.00",
        "Nett Due as at 15-Jan-25 $270.00", "Total Debtors $395.00", "Account in Credit ($125.00)",
        "$270.00"},
       {"Rounding"}},
      // Nothing raised: the charges block with a zero total, no adjustments.
      {"01/01/2024",
       "02/01/2024",
       {"Weekly Charges raised between 1-Jan-24 and 2-Jan-24 $0.00", "Total Net Fees $0.00",
        "Total Due $0.00", "Nett Due as at 2-Jan-24 $0.00"},
       {"Adjustments", "Rounding", "Deposits Released"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Modals().Then(EnterRange(c.first, c.last));
    SelectReport(18);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(text, c.inOrder));
    // The absent texts are checked over the whole preview, so a heading without an amount would
    // fail as well.
    EXPECT_TRUE(NoneOf(text, c.absent));
    CloseAllPreviews();
  }

  // Invoice rounding is due as well, and the closing debt has it.
  Script("UPDATE Invoices SET Rounding = 0.03 WHERE ParentID = 3");
  // The changed invoice was issued on 13/01, inside this period. The change comes after the loop,
  // whose January case expects no rounding line.
  Modals().Then(EnterRange("01/01/2025", "15/01/2025"));
  Print();
  ASSERT_EQ(Printed().size(), 1u);
  // The 0.03 must show in both ways of reaching the end: 520.03 - 200 - 50 = 270.03 from the
  // postings, and 395.03 - 125 = 270.03 from the balances.
  EXPECT_TRUE(
      InOrder(Printed()[0][0],
              {"Add Adjustments ($45.00)", "Add Total Invoice Rounding $0.03", "Total Due $520.03",
               "Nett Due as at 15-Jan-25 $270.03", "Total Debtors $395.03", "$270.03"}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
