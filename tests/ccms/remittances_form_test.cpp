// The Remittances window offscreen against a live server: a query's
// criteria, the list, its total and memo, asking CCMS for remittances or
// payments first, the boxes that report the outcome, and a window closed
// while its query runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "ccms/ui/ccms_pages.h"
#include "ccms/ui/remittance_criteria_dlg.h"
#include "ccms/ui/remittances_form.h"
#include "ccms_page_fixture.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "shell/controls/ta_edit.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "shell/page_registry.h"
#include "support/service_rows_test.h"

namespace qb::test {
namespace {

// kMonday comes from outside this block, while the records below are dated with literals such as
// '2025-12-09'. Both have to stay in the same weeks.
constexpr int32_t kPayDay = kMonday + 9;  // Wednesday 17 December 2025

using TFill = std::function<void(TRemittanceCriteriaDlg&)>;

// The long day care approval's records 1 and 2 were processed in the week
// of kMonday and are paid on kPayDay (three lines), record 3 in the week
// after; an approval whose id holds a quote already has two lines stored.
class RemittancesFormTest : public ServiceRowsTest {
 protected:
  // The clock stands at 10:00 on 18 December, one day after the pay day, so asking CCMS finds
  // records 1 and 2 paid and record 3 not.
  void SetUp() override {
    SetServerClock(DayNoToLongTime(kPayDay + 1) + 10 * 3600);
    ServiceRowsTest::SetUp();
    LogOn();
    // Both approvals have a login, so a query without an approval can ask for either. Care type 7
    // is shown with the prefix UNK in the approval list.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, 'LDC-1', 'svc', 'pw'), (1, 7, 'O''B', 'svc', 'pw')");
    Run("INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
        "AttendanceStatus, FaCSIAAttendanceId) VALUES (1, 11, 1, 4, 45998, 3, 'AT1'), (2, 12, 1, "
        "4, 45998, 3, 'AT2'), (3, 12, 1, 4, 46005, 3, 'AT3')");
    Run("INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, "
        "CCBTotalFeeReduction, CCRTotalFeeReduction) VALUES (1, '2025-12-09 09:00:00', 3, 40.1, "
        "5.55), (2, '2025-12-10 09:00:00', 3, 30.2, 0), (3, '2025-12-15 09:00:00', 3, 12.5, 0)");
    // X2 is inserted before X1, so a list in insertion order would fail the oldest first check. X2
    // has no pay date, X3 has the type 99 that shows as <unspecified>, and 1.005 makes the
    // rounding visible.
    Run("INSERT INTO CCMSPayments (PaymentLineItemId, Updated, CCBApprovalId, GSTExclusiveAmount, "
        "DatePaid, ProcessingDate, PaymentType, ClearingNumber, RemittanceDescription) VALUES "
        "('X2', '2025-11-02 08:00:00', 'O''B', 1.005, 0, 45960, 2, NULL, 'Second line'), ('X1', "
        "'2025-11-01 08:00:00', 'O''B', 1.005, 45970, 45960, 1, 'CN-X', 'First line'), ('X3', "
        "'2025-11-03 08:00:00', 'O''B', 1.005, 45970, 45960, 99, 'CN-X', 'Third line')");
    // Created after the rows and the logon, with no parent, so the fixture has to delete it unless
    // the window has already gone by itself.
    form_ = new TRemittancesForm(nullptr, Gateway());
    ShowActive(form_);
  }
  void TearDown() override {
    // The window goes before the base fixture shuts down, because it was given that fixture's
    // Gateway(). If a test closed it, the pointer is null and the delete does nothing.
    delete form_.data();
    ServiceRowsTest::TearDown();
    SetServerClock(std::nullopt);
  }

  // The short default delay keeps refused queries quick; the closing test passes 300 to have time
  // to act while its query is still running.
  void SetMode(TCCMSMode mode, int delayMs = 20) {
    SetCCMSMode(Db(), mode);
    SetCCMSDelayMs(Db(), delayMs);
  }

  // Clicks the button, fills the criteria and presses OK, answers the boxes
  // that follow, and waits for the query to end; the modals seen after the
  // criteria dialog.
  std::vector<SeenModal> Query(QPushButton* button, const TFill& fill, int boxes = 1) {
    // The script must be ready before the click, since the dialog and the boxes are modal and are
    // answered by its steps in order. The first step takes the criteria dialog, then one step for
    // each expected box.
    ModalScript script;
    script.Then([fill](QWidget* modal) {
      auto* dlg = qobject_cast<TRemittanceCriteriaDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      fill(*dlg);
      dlg->OKBtn->click();
    });
    for (int i = 0; i < boxes; ++i) {
      script.Then(PressOk);
    }
    button->click();
    // Both conditions are needed. With no boxes the script is done as soon as OK is pressed, while
    // the query still runs; and QueryRunning is also false before the query has started.
    EXPECT_TRUE(WaitFor([&] { return script.Done() && !form_->QueryRunning; }));
    // Gives a surplus box time to appear, so that the check for unexpected modals can catch it.
    QTest::qWait(30);
    EXPECT_EQ(script.Unexpected(), 0);
    std::vector<SeenModal> seen = script.Seen();
    // Drops the criteria dialog, so callers can compare the result with the number of boxes alone.
    seen.erase(seen.begin());
    return seen;
  }
  std::vector<SeenModal> Remittances(const TFill& fill, int boxes = 1) {
    return Query(form_->btnQueryRemittances, fill, boxes);
  }

  // Returns nothing because a failed ASSERT leaves by a plain return. The text must be the whole
  // entry with its prefix, such as "LDC: LDC-1"; findText gives -1 if there is none.
  static void Choose(QComboBox* combo, const char* text) {
    const int index = combo->findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
  }
  static void AskCCMS(TRemittanceCriteriaDlg& dlg) { dlg.chkQueryCCMS->setChecked(true); }

  std::vector<std::string> ListRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < form_->lvwPaymts->model()->rowCount(); ++r) {
      rows.push_back(RowText(form_->lvwPaymts, r));
    }
    return rows;
  }
  // The cells of one column from top to bottom, with commas between. Empty cells keep their place:
  // ",,,AT1" is three blanks and then AT1.
  std::string Column(int column) {
    std::string text;
    QAbstractItemModel* model = form_->lvwPaymts->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      text += (r ? "," : "") + model->index(r, column).data().toString().toStdString();
    }
    return text;
  }

  // Becomes null when the window is destroyed, which lets the closing test see that it has gone.
  QPointer<TRemittancesForm> form_;
};

std::string Box(const SeenModal& seen) {
  return seen.title + ": " + seen.text;
}

TEST_F(RemittancesFormTest, ListsEveryStoredLineOldestFirstWithTheExactTotalAndTheMemo) {
  // With empty criteria and CCMS not asked, the three stored lines are listed and no box follows.
  // The index of -1 shows that no approval is chosen beforehand; otherwise the list would be
  // narrowed unasked.
  EXPECT_TRUE(Remittances(
                  [](TRemittanceCriteriaDlg& dlg) {
                    EXPECT_EQ(dlg.windowTitle().toStdString(), "Enter Remittance Criteria");
                    EXPECT_EQ(dlg.cboApprovalID->count(), 2);
                    EXPECT_EQ(dlg.cboApprovalID->itemText(0).toStdString(), "LDC: LDC-1");
                    EXPECT_EQ(dlg.cboApprovalID->itemText(1).toStdString(), "UNK: O'B");
                    EXPECT_EQ(dlg.cboApprovalID->currentIndex(), -1);
                  },
                  0)
                  .empty());
  // Each amount is shown as $1.01, yet the total must be $3.02: adding the displayed amounts would
  // give $3.03. The total therefore has to be summed from the exact values and rounded once.
  EXPECT_EQ(ListRows(),
            (std::vector<std::string>{
                "1/11/25 8:00:00am|X1||Enrolment Advance|O'B|||$1.01|30/10/2025|9/11/2025|CN-X||",
                "2/11/25 8:00:00am|X2||CCB Fee Reduction|O'B|||$1.01|30/10/2025||||",
                "3/11/25 8:00:00am|X3||<unspecified>|O'B|||$1.01|30/10/2025|9/11/2025|CN-X||"}));
  // Three times 1.005 is 3.015 in fixed point, shown rounded to cents.
  EXPECT_EQ(form_->lblTotal->text().toStdString(), "$3.02");
  EXPECT_EQ(form_->Memo1->toPlainText().toStdString(), "");
  QTreeView* list = form_->lvwPaymts;
  // Selecting a row puts its remittance description in the memo. ClearAndSelect replaces the
  // earlier selection, so the second step also shows that the memo changes instead of growing.
  list->selectionModel()->select(list->model()->index(1, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(form_->Memo1->toPlainText().toStdString(), "Second line");
  list->selectionModel()->select(list->model()->index(2, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(form_->Memo1->toPlainText().toStdString(), "Third line");
}

TEST_F(RemittancesFormTest, CriteriaChooseTheRowsListed) {
  // The cases run one after another in the same window. The date pair shows that both ends count,
  // as 9/11/2025 for both finds the lines paid that day. For updated since, 9:00 on 2 November
  // shuts out X2, stamped at 8:00, and leaves X3.
  const struct {
    const char* name;
    TFill fill;
    const char* lines;
  } kCases[] = {
      {"the approval with a quote",
       [](TRemittanceCriteriaDlg& dlg) { Choose(dlg.cboApprovalID, "UNK: O'B"); }, "X1,X2,X3"},
      {"a clearing number typed in lower case",
       [](TRemittanceCriteriaDlg& dlg) { QTest::keyClicks(dlg.edtClearingNumber, "cn-x"); },
       "X1,X3"},
      {"blank date paid beats the dates",
       [](TRemittanceCriteriaDlg& dlg) {
         // A date is typed first so that ticking the box has something to clear. Only X2, whose
         // pay date is 0, may then be listed.
         dlg.edtDatePaidFrom->setText(QStringLiteral("1/12/2025"));
         dlg.chkBlankDatePaid->click();
         EXPECT_EQ(dlg.edtDatePaidFrom->text().toStdString(), "");
         EXPECT_FALSE(dlg.edtDatePaidTo->isEnabled());
       },
       "X2"},
      {"dates paid",
       [](TRemittanceCriteriaDlg& dlg) {
         dlg.edtDatePaidFrom->setText(QStringLiteral("9/11/2025"));
         dlg.edtDatePaidTo->setText(QStringLiteral("9/11/2025"));
       },
       "X1,X3"},
      {"updated since",
       [](TRemittanceCriteriaDlg& dlg) {
         dlg.edtUpdatedSince->setText(QStringLiteral("2/11/2025 9:00"));
       },
       "X3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Remittances(c.fill, 0).empty());
    EXPECT_EQ(Column(1), c.lines);
  }
  // The clearing number typed in the second case must not linger: a later query starts without the
  // earlier criteria.
  EXPECT_EQ(form_->Criteria.ClearingNumber, "");
  // No match gives a box, where a filled list gives none. The typed "nope" arrives in upper case
  // as NOPE, and the total drops to $0.00 instead of keeping the last sum.
  const std::vector<SeenModal> none =
      Remittances([](TRemittanceCriteriaDlg& dlg) { QTest::keyClicks(dlg.edtLineItemId, "nope"); });
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(Box(none[0]),
            "No Matching Payments Found: No payments matching the selected criteria were found.");
  EXPECT_EQ(form_->Criteria.PaymentLineItemId, "NOPE");
  EXPECT_EQ(form_->lblTotal->text().toStdString(), "$0.00");
}

TEST_F(RemittancesFormTest, AskingCCMSReportsTheNewLinesOnce) {
  // Three lines are added, two for AT1 and one for AT2. No approval was chosen, so the list also
  // holds the three older lines, whose attendance ids are blank.
  const std::vector<SeenModal> first = Remittances(AskCCMS);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Box(first[0]), "New Payments Found: 3 new payments were added.");
  EXPECT_EQ(Column(6), ",,,AT1,AT1,AT2");
  // The same lines are already stored, so the box reports none. Choosing the approval leaves its
  // three lines: 40.10 + 5.55 + 30.20 = 75.85.
  const std::vector<SeenModal> again = Remittances([](TRemittanceCriteriaDlg& dlg) {
    AskCCMS(dlg);
    Choose(dlg.cboApprovalID, "LDC: LDC-1");
  });
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Box(again[0]), "No New Payments Found: No new payments were added.");
  EXPECT_EQ(form_->lblTotal->text().toStdString(), "$75.85");

  // Only the payments query brings in record 3, which isn't paid until 24 December. Its line comes
  // last with a blank pay date, beside the three paid lines.
  const std::vector<SeenModal> payments = Query(form_->btnQueryPayments, [](auto& dlg) {
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Enter Payment Criteria");
    AskCCMS(dlg);
    Choose(dlg.cboApprovalID, "LDC: LDC-1");
  });
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(Box(payments[0]), "New Payments Found: 1 new payments were added.");
  EXPECT_EQ(Column(6), "AT1,AT1,AT2,AT3");
  EXPECT_EQ(Column(9), "17/12/2025,17/12/2025,17/12/2025,");
}

TEST_F(RemittancesFormTest, RefusalsAndMistakesShowTheirBoxesAndListNothing) {
  // Payments can't be asked for without an approval. The mistake gets a box of its own title,
  // unlike a refusal by CCMS, which comes under "Error".
  const std::vector<SeenModal> noApproval = Query(form_->btnQueryPayments, AskCCMS);
  ASSERT_EQ(noApproval.size(), 1u);
  EXPECT_EQ(Box(noApproval[0]),
            "No CCB Approval ID Selected: ApprovalID is mandatory for Payments queries.");
  EXPECT_FALSE(form_->QueryRunning);

  const std::vector<SeenModal> badDate = Remittances([](TRemittanceCriteriaDlg& dlg) {
    dlg.edtDatePaidTo->setText(QStringLiteral("32/13/2025"));
  });
  ASSERT_EQ(badDate.size(), 1u);
  EXPECT_EQ(badDate[0].text, "'32/13/2025' is not a valid date");

  // The three stored lines would match the empty criteria, yet the list stays empty after a
  // refusal. The table still holds just those three, so nothing was added.
  SetMode(TCCMSMode::Refuse);
  const std::vector<SeenModal> refused = Remittances(AskCCMS);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(Box(refused[0]), "Error: CCMS refused the request");
  EXPECT_EQ(form_->lvwPaymts->model()->rowCount(), 0);
  EXPECT_EQ(Rows("SELECT Count(*) FROM CCMSPayments"), "3");
}

TEST_F(RemittancesFormTest, ClosedDuringAQueryTheWindowGoesAtOnceAndNothingReachesIt) {
  // Doesn't use Query(), which would wait for the query to end. The 300 ms delay keeps it running
  // while the window is closed.
  SetMode(TCCMSMode::Timeout, 300);
  ModalScript script;
  script.Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TRemittanceCriteriaDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    AskCCMS(*dlg);
    dlg->OKBtn->click();
  });
  form_->btnQueryRemittances->click();
  // Closing before QueryRunning is set would test an idle window instead.
  ASSERT_TRUE(WaitFor([&] { return script.Done() && form_->QueryRunning; }));
  form_->close();
  // The limit of 100 is shorter than the 300 ms delay, so the window can't have waited for the
  // answer before going.
  ASSERT_TRUE(WaitFor([&] { return form_.isNull(); }, 100));
  // Waits well past the delay, so a late timeout would have shown its box by now. One modal seen
  // means the criteria dialog and nothing else.
  QTest::qWait(600);
  EXPECT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(RemittancesFormTest, TheProgramOpensTheWindowByItsClassName) {
  TPageRegistry registry;
  // Registration ties the class name, as text, to a creator and a type check. Renaming the form
  // without changing the registered name fails here.
  RegisterCCMSPages(registry, Gateway());
  const TFormClass* remits = registry.FindForm("TRemittancesForm");
  ASSERT_NE(remits, nullptr);
  // Created without a parent, so the test owns the window. It is declared after the registry and
  // is therefore destroyed before it.
  std::unique_ptr<QWidget> created(remits->Create(nullptr));
  EXPECT_TRUE(remits->IsInstance(created.get()));
  EXPECT_EQ(created->windowTitle().toStdString(), "Remittances");
}

}  // namespace
}  // namespace qb::test
