// The payment allocations report over the payments fixture: the period
// dialog's batch intervals and typed dates, and the allocation table with
// its summary as printed.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "reports/payments_fixture.h"
#include "reports/ui/payments_date_range_dlg.h"

namespace qb::test {
namespace {

// The cast gives null for a modal of another class. An ASSERT would return without a value, which
// this function cannot do, so it records the failure and each caller asserts again before using
// the pointer.
TPaymentsDateRangeDlg* AllocsDialog(QWidget* modal) {
  auto* dlg = qobject_cast<TPaymentsDateRangeDlg*>(modal);
  EXPECT_NE(dlg, nullptr);
  return dlg;
}

// Picks the combo's entry and presses OK.
ModalScript::Step PickInterval(int entry) {
  return [entry](QWidget* modal) {
    TPaymentsDateRangeDlg* dlg = AllocsDialog(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->cboFrom->setCurrentIndex(entry);
    dlg->OKBtn->click();
  };
}

// Types the two dates over whatever the edits hold and presses OK once the
// step has returned, so that a refusal is the script's next modal.
ModalScript::Step TypeDates(const char* start, const char* end) {
  return [=](QWidget* modal) {
    TPaymentsDateRangeDlg* dlg = AllocsDialog(modal);
    ASSERT_NE(dlg, nullptr);
    for (auto [edit, text] :
         {std::pair{dlg->edtStartDate, start}, std::pair{dlg->edtEndDate, end}}) {
      // With everything selected the first key replaces the old text. Keys, unlike setText, leave
      // isModified() true, as a user's typing does.
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    QTimer::singleShot(0, dlg->OKBtn, &QPushButton::click);
  };
}

TEST_F(PaymentReportsTest, TheDialogOffersTheBatchIntervalsNewestFirst) {
  Modals().Then([](QWidget* modal) {
    TPaymentsDateRangeDlg* dlg = AllocsDialog(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Payments Date Range");
    // Three batch times, 7/01 12:15pm, 9/01 10:02am and 13/01 9:30am, give four intervals, each
    // starting where the next older one ends. The count is asserted because entry 3 is read below.
    ASSERT_EQ(dlg->cboFrom->count(), 4);
    EXPECT_EQ(dlg->EntryStartText(0).toStdString(), "13/01/25 9:30:00am");
    EXPECT_EQ(dlg->EntryEndText(0).toStdString(), "<current>");
    EXPECT_EQ(dlg->EntryStartText(3).toStdString(), "<first payment>");
    EXPECT_EQ(dlg->EntryEndText(3).toStdString(), "7/01/25 12:15:00pm");
    dlg->cboFrom->setCurrentIndex(1);
    EXPECT_EQ(dlg->edtStartDate->text().toStdString(), "9/01/25 10:02:00am");
    EXPECT_EQ(dlg->edtEndDate->text().toStdString(), "13/01/25 9:30:00am");
    EXPECT_FALSE(dlg->edtStartDate->isModified());
    dlg->cboFrom->setCurrentIndex(-1);
    EXPECT_TRUE(dlg->edtStartDate->text().isEmpty());
    EXPECT_EQ(dlg->StartLT, 0);
    dlg->CancelBtn->click();
  });
  SelectReport(13);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(PaymentReportsTest, AllocationsOfABatchIntervalWithTheirSummary) {
  // After the first batch up to and with the second.
  Modals().Then(PickInterval(2));
  // The step is queued first because the dialog opens inside Preview(). The report stays selected,
  // so the later previews only queue a new step.
  SelectReport(13);
  Preview();
  std::string text = PreviewText();
  // The heading prints the first and last payment found, not the interval's ends of 12:15pm and
  // 10:02am. The two Brown rows are two families of one name. By hand, 15 + 0.05 + 50 + 5 = 70.05,
  // and the summary splits the same sum into 15 of adjustments, 0.05 of rounding and 50 + 5 = 55
  // in advance.
  EXPECT_TRUE(InOrder(text, {"ALPHA CARE",
                             "Payment Allocations",
                             "Payments made between 7/01/25 12:30:00pm and 9/01/25 10:00:00am",
                             "PAYMTS ASC BSC VAC LDC UNF ADJTS RNDG OLD ADVANCE",
                             "Brown $15.00 $15.00",
                             "Brown $0.05 $0.05",
                             "Featherstonehaugh-Cholmon $50.00 $50.00",
                             "Nash $5.00 $5.00",
                             "Total $70.05",
                             "Allocations Summary",
                             "After School Care",
                             "Before School Care",
                             "Vacation Care",
                             "Long Day Care",
                             "$0.00",
                             "Debit Adjustments $15.00",
                             "Invoice Rounding $0.05",
                             "Archived Debt",
                             "Advance Payments* $55.00",
                             "$70.05",
                             "* Advance payments could not be appropriated at this time"}));
  EXPECT_TRUE(NoneOf(text, {"Lee"}));
  CloseAllPreviews();

  // Before the first batch: a receipted payment split as its receipt paid
  // and a cancelled receipt's payment waiting as an advance.
  Modals().Then(PickInterval(3));
  Preview();
  text = PreviewText();
  // Nash's $40 at 12:00pm on 7/01 falls before the batch time of 12:15pm; the $5 at 12:30pm fell
  // in the interval above. Lee's 130 is 30 + 100 by care type, and Nash's 40 makes it 170.
  EXPECT_TRUE(InOrder(text, {"Payments made between 6/01/25 12:00:00am and 7/01/25 12:00:00pm",
                             "Lee $130.00 $30.00 $100.00", "Nash $40.00 $40.00", "Total $170.00",
                             "After School Care $30.00", "Long Day Care $100.00", "$130.00",
                             "Advance Payments* $40.00", "$40.00"}));
  CloseAllPreviews();

  // The open interval runs to now: a part week is still an advance.
  Modals().Then(PickInterval(0));
  Preview();
  EXPECT_TRUE(InOrder(PreviewText(), {"Lee $60.00 $60.00", "Nash $25.00 $25.00", "Total $85.00"}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(PaymentReportsTest, TypedDatesTakeWholeDaysAndABadDateKeepsTheDialogOpen) {
  Modals().Then(TypeDates("08/01/2025", "09/01/2025"));
  SelectReport(13);
  Preview();
  const std::string text = PreviewText();
  // The end day counts in full, or the $50 entered at 10:00am on 9/01 would be missing: 15 + 0.05
  // + 50 = 65.05. Nash's $5 of 7/01 lies a day too early.
  EXPECT_TRUE(InOrder(
      text, {"Payments made between 8/01/25 10:00:00am and 9/01/25 10:00:00am", "Brown $15.00",
             "Brown $0.05", "Featherstonehaugh-Cholmon $50.00", "Total $65.05"}));
  EXPECT_TRUE(NoneOf(text, {"Nash", "$100.00"})) << "deposits are not allocated";
  CloseAllPreviews();

  // There is no month 13, so one Preview() meets three modals in turn: the dialog, the refusal
  // box, and the dialog again with both texts kept.
  Modals().Then(TypeDates("31/13/2025", "09/01/2025"));
  Modals().Then(PressOk);
  Modals().Then([](QWidget* modal) {
    TPaymentsDateRangeDlg* dlg = AllocsDialog(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->edtStartDate->text().toStdString(), "31/13/2025") << "still open";
    EXPECT_EQ(dlg->edtEndDate->text().toStdString(), "09/01/2025");
    dlg->CancelBtn->click();
  });
  Preview();
  EXPECT_TRUE(Previews().empty());
  const Texts boxes = SeenBoxes();
  // The last entry belongs to the dialog seen again, so the refusal is the one before it. The size
  // is asserted first since the index would wrap round on a shorter list.
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_NE(boxes[boxes.size() - 2].find("'31/13/2025' is not a valid date"), std::string::npos)
      << boxes[boxes.size() - 2];

  // One day may be both start and end. The fixture's first payment is on 6/01, so this range is
  // empty and a box takes the preview's place.
  Modals().Then(TypeDates("01/01/2025", "01/01/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|There were no payments in the date range selected.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
