// The IS Innovative Cases page hosted as the main form hosts it, against a
// live data server with its clock stopped: the case list, details and
// claims, and the case and claim queries as a user drives them, checked by
// what reaches the server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ccms/iscases/ui/inno_cases_frame.h"
#include "ccms/iscases/ui/inno_query_dlgs.h"
#include "ccms/iscases/ui/is_query_dlgs.h"
#include "ccms_page_fixture.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/contracts/ccms_services.h"
#include "shell/controls/radio_group.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

using contracts::VyISInnovativeCaseClaimQuery;
using contracts::VyISInnovativeCaseQuery;

// Claim times in the lists follow from this: a claim made at kNow - 86400 shows as 16/12/25
// 10:00:00am.
const int32_t kNow = DayNoToLongTime(kToday) + 10 * 3600;

// The client's own service contract, used here to decode the requests the server receives back
// into query records.
const contracts::ICCMSServices& C() {
  return contracts::ICCMSServices::Get();
}

// Qt emits activated when a user picks an item but not on setCurrentIndex, so it is emitted by
// hand. Without it, whatever the dialogs hang on that signal, such as filling a dependent combo,
// would not run.
void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  Q_EMIT combo->activated(index);
}

// Fills the first modal, a dialog of type T, then presses OK or Cancel.
template <class T>
ModalScript::Step InDialog(std::function<void(T*)> fill, bool ok = true) {
  // Both values are captured by copy, because the step runs later, when the modal is open and this
  // function has long returned.
  return [fill, ok](QWidget* modal) {
    auto* dialog = qobject_cast<T*>(modal);
    // The assertion leaves only this lambda, so with an unexpected modal neither the filling nor
    // the click takes place.
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    fill(dialog);
    // The word template is needed because the dialog's type depends on T. The buttons are found by
    // object name, so renaming OKBtn or CancelBtn in a dialog breaks this helper.
    dialog
        ->template findChild<QPushButton*>(ok ? QStringLiteral("OKBtn")
                                              : QStringLiteral("CancelBtn"))
        ->click();
  };
}

// A message box with that icon, answered with OK.
ModalScript::Step Box(QMessageBox::Icon icon) {
  return [icon](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), icon) << box->text().toStdString();
    // Takes the first button, so this suits boxes that offer a single one. For a question with
    // several, the choice would depend on their order.
    box->buttons().front()->click();
  };
}

// One site with long day care and after school care. Case 1 (long day care,
// an innovative solutions case) is executed, with three claims: paid, of a
// payment type not listed with no status or creation time, and cancelled.
// Case 2 (after school care) ended last month, not executed, with nothing
// else known.
class InnoCasesPageTest : public LivePageTest {
 protected:
  // The server has to be running before any row is inserted, and the rows have to be there before
  // Open, which reads them into the page.
  void SetUp() override {
    StartServer(kNow);
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1)");
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, '4001', 'svc', 'pw'), (1, 1, '1001', 'svc', 'pw'), (1, 0, NULL, NULL, "
        "NULL)");
    // Status 0 and the NULLs of case 2 are deliberate: they show which detail lines disappear when
    // nothing is known. Its id differs from its list row, so a mix-up of row 1 and id 2 would be
    // noticed.
    Run("INSERT INTO ISInnoCases (InnoCaseDBID, InnoCaseId, LocationID, CareType, StartDate, "
        "EndDate, ISCaseTypeID, StatusID, ApprovedFundingAmount, Executed, AcquittalStatusID, "
        "IAOrgName, IARegion, ShortDescription) VALUES (1, 'INNO-1', 1, 4, " +
        N(kMonday - 60) + ", " + N(kMonday + 60) +
        ", 5, 2, 15000, 1, 0, 'Inclusion Agency North', 'Metro North', 'Sensory garden'), (2, "
        "'INNO-2', 1, 1, " +
        N(kMonday - 200) + ", " + N(kMonday - 20) + ", 0, 0, NULL, 0, NULL, NULL, NULL, NULL)");
    // Claim 2 has payment type 9, which the lookup does not list, and zero for its status and both
    // times. Claim 1's amount is long enough to be cut in its column.
    Run("INSERT INTO ISInnoCaseClaims (InnoCaseClaimDBID, InnoCaseClaimId, InnoCaseDBID, "
        "LocationID, CareType, ISPaymentTypeID, ApprovedPaymentAmount, ISCaseClaimStatusID, "
        "CreatedLT, CancelLT) VALUES (1, 'ICC-1', 1, 1, 4, 1, 1234567890.12, 4, " +
        N(kNow - 86400) +
        ", 0), (2, 'ICC-2', 1, 1, 4, 9, 0, 0, 0, 0), (3, 'ICC-3', 1, 1, 4, 2, "
        "50, 5, " +
        N(kNow - 7200) + ", " + N(kNow - 3600) + ")");
    main_->resize(1200, 800);
  }
  // Records the arguments of the two queries as they arrive, whatever the server then answers, so
  // refused queries are counted too. The lock is needed because the server's calls and the test
  // both use these vectors.
  void CallEntered(const soap::Request& r) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (r.Operation() == "QueryISInnovativeCase") {
      caseQueries_.push_back(std::get<0>(C().QueryISInnovativeCase.ReadArguments(r)));
    } else if (r.Operation() == "QueryISInnovativeCaseClaim") {
      claimQueries_.push_back(std::get<0>(C().QueryISInnovativeCaseClaim.ReadArguments(r)));
    }
  }

  // Returns a copy made under the lock, so the caller can compare and index it while further calls
  // come in.
  std::vector<VyISInnovativeCaseQuery> CaseQueries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return caseQueries_;
  }
  std::vector<VyISInnovativeCaseClaimQuery> ClaimQueries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return claimQueries_;
  }

  // Has to be called before SelectCase or any use of frame_. Activating loads the page, and Idle
  // lets the pending events finish before the lists are read.
  TInnoCasesFrame* Open() {
    frame_ = OpenInTab<TInnoCasesFrame>(*main_, live_->Gateway(), "IS Innovative Cases");
    frame_->Activate(WindowHandle(main_.get()));
    Idle();
    return frame_;
  }
  // Clicks the button with the modals it opens handled by the steps; what
  // was seen.
  std::vector<SeenModal> Click(QPushButton* button, std::vector<ModalScript::Step> steps = {}) {
    // The click does not return while a modal is open, so the steps have to be handed over
    // beforehand. They answer the modals in order, and with no steps none is expected.
    return Answering([button] { button->click(); }, std::move(steps));
  }
  // The row counts from 0 and is not the case's id: row 1 is case 2. Details and claims follow the
  // selection, hence the wait.
  void SelectCase(int row) {
    frame_->lvwInnoCases->setCurrentItem(frame_->lvwInnoCases->topLevelItem(row));
    Idle();
  }

  // Guards the two vectors below.
  std::mutex mutex_;
  std::vector<VyISInnovativeCaseQuery> caseQueries_;
  std::vector<VyISInnovativeCaseClaimQuery> claimQueries_;
  // Null until Open is called.
  TInnoCasesFrame* frame_ = nullptr;
};

// The claims query depends on a selected case. Without one the button must do nothing, which means
// no dialog, no message and no request.
TEST_F(InnoCasesPageTest, WithoutCasesThePageIsEmptyAndTheClaimsQueryDoesNothing) {
  // The claims stay in their table, so an empty claims list shows that it is filled from the
  // selected case.
  Run("DELETE FROM ISInnoCases");
  Open();
  for (QTreeWidget* list :
       {frame_->lvwInnoCases, frame_->lvwInnoCaseDetails, frame_->lvwInnoCaseClaims}) {
    EXPECT_EQ(list->topLevelItemCount(), 0) << list->objectName().toStdString();
  }
  EXPECT_EQ(frame_->SelectedCase, 0);
  // An empty result means that no modal appeared.
  EXPECT_TRUE(Click(frame_->btnQueryInnoCaseClaims).empty());
  EXPECT_TRUE(ClaimQueries().empty());
}

// Goes from a case with everything filled in to one with almost nothing, then through a second
// activation and a deactivation.
TEST_F(InnoCasesPageTest, TheCasesTheSelectedCasesDetailsAndClaims) {
  Open();
  EXPECT_EQ(ListRows(frame_->lvwInnoCases),
            (std::vector<std::string>{"INNO-1|LDC|9/10/2025|6/02/2026",
                                      "INNO-2|ASC|22/05/2025|18/11/2025"}));
  // Opening the page selects the first case without a click.
  EXPECT_EQ(frame_->SelectedCase, 1);
  EXPECT_EQ(
      ListRows(frame_->lvwInnoCaseDetails),
      (std::vector<std::string>{
          "Case Type|Innovative Solutions", "Status|Approved", "Approved Funding Amount|$15,000.00",
          "Executed|Yes", "IA Organisation|Inclusion Agency North",
          "Inclusion Agency Region|Metro North", "Short Description|Sensory garden"}));
  // Not listed: an empty payment type and status; never cancelled: "-";
  // no creation time: an empty caption; the amount cut to 15 characters.
  EXPECT_EQ(ListRows(frame_->lvwInnoCaseClaims),
            (std::vector<std::string>{
                "16/12/25 10:00:00am|Additional educator|ICC-1|$1,234,567,890.|Paid|-",
                "||ICC-2|$0.00||-",
                "17/12/25 8:00:00am|Immediate time limited|ICC-3|$50.00|Cancelled|"
                "17/12/25 9:00:00am"}));

  // Nothing known but the amount and Executed, which always show.
  SelectCase(1);
  EXPECT_EQ(frame_->SelectedCase, 2);
  // The NULL amount of case 2 shows as $0.00, while its other unknown values have no line at all.
  EXPECT_EQ(ListRows(frame_->lvwInnoCaseDetails),
            (std::vector<std::string>{"Approved Funding Amount|$0.00", "Executed|No"}));
  // The three claims of case 1 must be gone once a case without claims is selected.
  EXPECT_EQ(frame_->lvwInnoCaseClaims->topLevelItemCount(), 0);

  // Activated again (a new log-on): each lookup is listed once.
  frame_->Activate(WindowHandle(main_.get()));
  Idle();
  // Loading the lookups a second time without emptying them would double these counts, for example
  // 10 case types instead of 5.
  EXPECT_EQ(frame_->CaseTypes.Count(), 5);
  EXPECT_EQ(frame_->CaseStatuses.Count(), 4);
  EXPECT_EQ(frame_->AcquittalStatuses.Count(), 2);
  EXPECT_EQ(frame_->PaymentTypes.Count(), 3);
  EXPECT_EQ(frame_->ClaimStatuses.Count(), 7);
  EXPECT_EQ(ListRows(frame_->lvwInnoCases).size(), 2u);
  // Case 2 was selected before, so activation starts again from the first case. The reload after a
  // case query behaves differently and keeps the selection.
  EXPECT_EQ(frame_->SelectedCase, 1);
  frame_->Deactivate();
  // Leaving the page empties its lookups and drops its pointer to the locations.
  EXPECT_EQ(frame_->CaseTypes.Count() + frame_->ClaimStatuses.Count(), 0);
  EXPECT_EQ(frame_->Locations, nullptr);
}

// Compares the whole record that reaches the server, so a field filled by mistake fails the test
// as surely as one left out.
TEST_F(InnoCasesPageTest, TheCaseQuerySendsWhatTheDialogShows) {
  Open();
  using Dlg = TQueryInnoCaseDlg;
  // What the user does in the dialog, the record expected from it, and whether the server finds a
  // case for it.
  struct Case {
    const char* name;
    std::function<void(Dlg*)> fill;
    // Filled by position: site, care type, case, status, updated since, executed, start from and
    // to, end from and to, end date empty, acquittal status. A change in the record's order has to
    // be followed in the rows below.
    VyISInnovativeCaseQuery sent;
    bool found;  // whether a case matched
  } const cases[] = {
      {"nothing changed", [](Dlg*) {}, {}, true},
      {"executed",
       [](Dlg* d) { d->rgpExecuted->Button(1)->click(); },
       {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, false, 0},
       true},
      {"not executed",
       [](Dlg* d) { d->rgpExecuted->Button(2)->click(); },
       {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, false, 0},
       true},
      {"the third status and acquitted, by position",
       [](Dlg* d) {
         // The position plus one is sent: index 2 gives status 3, and index 1 below gives
         // acquittal status 2. Neither fixture case has these, so the query finds nothing.
         Choose(d->cboISCaseStatuses, 2);
         Choose(d->cboAcquittalStatuses, 1);
       },
       {0, 0, 0, 3, 0, 0, 0, 0, 0, 0, false, 2},
       false},
      {"the after school care approval and its case; the type is not sent",
       [](Dlg* d) {
         Choose(d->cboApprovalID, 1);
         // Choosing the approval narrows the case list to that approval's cases, here case 2
         // alone, so index 0 is the right one.
         ASSERT_EQ(d->cboInnoCases->count(), 1);
         Choose(d->cboInnoCases, 0);
         // The record has no place for the type, so the expected one is the same as without this
         // choice.
         Choose(d->cboISCaseTypes, 0);
       },
       {1, 1, 2, 0, 0, 0, 0, 0, 0, 0, false, 0},
       true},
      {"dates, an invalid one as 0, and the end date empty",
       [](Dlg* d) {
         // 1 December is a week before kMonday, so it is sent as 45992. The impossible 32/13/2025
         // and the word "soon" are sent as 0, the same as an empty field, and the query still goes
         // out.
         d->edtStartDateFrom->setText(QStringLiteral("1/12/2025"));
         d->edtStartDateTo->setText(QStringLiteral("32/13/2025"));
         d->edtEndDateFrom->setText(QStringLiteral("8/12/2025"));
         d->edtEndDateTo->setText(QStringLiteral("soon"));
         // One minute past midnight on 1 January 2000 is sent as 60, since these times count
         // seconds from the start of that day.
         d->edtUpdatedSince->setText(QStringLiteral("1/01/2000 00:01:00"));
         d->chkEndDateEmpty->setChecked(true);
       },
       {0, 0, 0, 0, 60, 0, 45992, 0, kMonday, 0, true, 0},
       false},
  };
  // Counts the queries expected so far, so a round that sends two requests or none stops the test
  // before an older record is compared.
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two modals follow one click: the dialog and then the message with the result. The rounds do
    // not disturb each other, as neither case is both executed and ended and so none changes its
    // status.
    const auto seen = Click(frame_->btnQueryInnoCases,
                            {InDialog<Dlg>([&c](Dlg* d) {
                               // Either chosen, the type combo offering only
                               // innovative solutions cases.
                               EXPECT_TRUE(d->rgpExecuted->Button(0)->isChecked());
                               // The page knows five case types, but this dialog offers just the
                               // one.
                               ASSERT_EQ(d->cboISCaseTypes->count(), 1);
                               EXPECT_EQ(d->cboISCaseTypes->itemText(0), "Innovative Solutions");
                               EXPECT_EQ(d->cboISCaseStatuses->count(), 4);
                               c.fill(d);
                             }),
                             [](QWidget* modal) { PressOk(modal); }});
    ASSERT_EQ(CaseQueries().size(), ++sent);
    EXPECT_TRUE(CaseQueries().back() == c.sent);
    ASSERT_EQ(seen.size(), 2u);
    // A query that matches nothing is reported as failed, just like one that CCMS refuses.
    EXPECT_EQ(seen[1].text, c.found ? "Query succeeded." : "Query failed.");
  }
}

// The page remembers the selected case by its id across the reload that follows a query. The test
// covers a cancelled dialog, a kept selection, a case that has vanished and a refusal.
TEST_F(InnoCasesPageTest, TheCaseQueryReselectsTheRememberedCaseOrReportsItsFailure) {
  Open();
  SelectCase(1);
  const auto asIs = [](TQueryInnoCaseDlg*) {};
  // One modal means that Cancel closed the dialog without a message after it, and the next check
  // shows that nothing was sent.
  EXPECT_EQ(Click(frame_->btnQueryInnoCases, {InDialog<TQueryInnoCaseDlg>(asIs, false)}).size(),
            1u);
  EXPECT_TRUE(CaseQueries().empty());

  auto seen = Click(frame_->btnQueryInnoCases,
                    {InDialog<TQueryInnoCaseDlg>(asIs), Box(QMessageBox::Information)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Success");
  // The second row is still selected, where a plain activation would have gone back to the first.
  EXPECT_EQ(frame_->SelectedCase, 2);
  // The amount and Executed, the two lines case 2 always has, so the details were refilled for it.
  EXPECT_EQ(ListRows(frame_->lvwInnoCaseDetails).size(), 2u);

  // The remembered case is gone by the time the list is reloaded.
  Click(frame_->btnQueryInnoCases, {InDialog<TQueryInnoCaseDlg>([this](TQueryInnoCaseDlg*) {
                                      // Deleted while the dialog is open: the page has already
                                      // remembered case 2, and the reload after the query no
                                      // longer finds it.
                                      Run("DELETE FROM ISInnoCases WHERE InnoCaseDBID = 2");
                                    }),
                                    Box(QMessageBox::Information)});
  EXPECT_EQ(ListRows(frame_->lvwInnoCases).size(), 1u);
  // No other case is selected in its place. SelectedCase goes back to 0 and the details are
  // emptied, so the next action cannot work on a case the user did not choose.
  EXPECT_TRUE(frame_->lvwInnoCases->selectedItems().isEmpty());
  EXPECT_EQ(frame_->SelectedCase, 0);
  EXPECT_EQ(frame_->lvwInnoCaseDetails->topLevelItemCount(), 0);

  SelectCase(0);
  SetMode(TCCMSMode::Refuse);
  seen = Click(frame_->btnQueryInnoCases,
               {InDialog<TQueryInnoCaseDlg>(asIs), Box(QMessageBox::Critical)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Failed");
  EXPECT_EQ(seen[1].text, "Query failed.");
  // A refused query leaves the page on the case it was on.
  EXPECT_EQ(frame_->SelectedCase, 1);
  // The two successful queries and the refused one; the cancelled dialog does not count.
  EXPECT_EQ(CaseQueries().size(), 3u);
}

// The button works in two ways. With a claim selected it asks about that claim at once, and
// without one it opens the dialog.
TEST_F(InnoCasesPageTest, TheClaimQueryAsksForTheSelectedClaimOrByTheDialog) {
  // The second claim waits for CCMS; the claim statuses' ids are not their
  // positions.
  Run("UPDATE ISInnoCaseClaims SET ISCaseClaimStatusID = 1, CreatedLT = " + N(kNow - 3600) +
      " WHERE InnoCaseClaimDBID = 2");
  // Paid now has position 0 and id 4, and Cancelled position 1 and id 5. A dialog that sent
  // positions, as the case dialog does, would send other numbers than those expected below.
  Run("DELETE FROM ISCaseClaimStatuses; INSERT INTO ISCaseClaimStatuses VALUES (4, 'Paid'), (5, "
      "'Cancelled')");
  Open();
  frame_->lvwInnoCaseClaims->setCurrentItem(frame_->lvwInnoCaseClaims->topLevelItem(1));
  auto seen = Click(frame_->btnQueryInnoCaseClaims, {Box(QMessageBox::Information)});
  // The single modal is the result message, so no dialog was opened.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Success");
  EXPECT_EQ(seen[0].text, "Query succeeded.");
  ASSERT_EQ(ClaimQueries().size(), 1u);
  // The fields are site, care type, case, claim, status and updated since. For a selected claim
  // its id is enough and the rest stay 0.
  EXPECT_TRUE(ClaimQueries().back() == (VyISInnovativeCaseClaimQuery{0, 0, 0, 2, 0, 0}));
  // Reloaded: approved and paid, the case being executed.
  EXPECT_EQ(ListRows(frame_->lvwInnoCaseClaims)[1], "17/12/25 9:00:00am||ICC-2|$0.00|Paid|-");

  using Dlg = TQueryInnoCaseClaimDlg;
  // Both arguments are positions in their combos: ask(2, 1) picks the third claim and the second
  // status, Cancelled.
  const auto ask = [](int claim, int status) {
    return InDialog<Dlg>([claim, status](Dlg* d) {
      // The approval comes first, because the case and claim lists depend on it. The counts
      // checked next show that they were filled.
      Choose(d->cboApprovalID, 0);
      ASSERT_EQ(d->cboInnoCases->count(), 1);
      ASSERT_EQ(d->cboInnoCaseClaims->count(), 3);
      ASSERT_EQ(d->cboISCaseClaimStatuses->count(), 2);
      Choose(d->cboInnoCases, 0);
      Choose(d->cboInnoCaseClaims, claim);
      Choose(d->cboISCaseClaimStatuses, status);
      d->edtUpdatedSince->setText(QStringLiteral("1/01/2000 00:01:00"));
    });
  };
  // The reload left no claim selected, which is why the same button now opens the dialog.
  seen = Click(frame_->btnQueryInnoCaseClaims, {ask(2, 1), Box(QMessageBox::Information)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, "Query succeeded.");
  // Position 2 became claim 3 and position 1 became status 5. The approval gave site 1 and care
  // type 4.
  EXPECT_TRUE(ClaimQueries().back() == (VyISInnovativeCaseClaimQuery{1, 4, 1, 3, 5, 60}));
  // The third claim is not paid.
  seen = Click(frame_->btnQueryInnoCaseClaims, {ask(2, 0), Box(QMessageBox::Information)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Failed");
  // Finding no claims has its own text here and comes with the information icon, whereas a case
  // query without a match says "Query failed."
  EXPECT_EQ(seen[1].text, "Query returned no records.");
  EXPECT_TRUE(ClaimQueries().back() == (VyISInnovativeCaseClaimQuery{1, 4, 1, 3, 4, 60}));
  Click(frame_->btnQueryInnoCaseClaims, {InDialog<Dlg>([](Dlg*) {}, false)});
  // Still the three sent before: the cancelled dialog added none.
  EXPECT_EQ(ClaimQueries().size(), 3u);

  SetMode(TCCMSMode::Refuse);
  // Selecting a claim again takes the direct way, so the refusal message is the only modal.
  frame_->lvwInnoCaseClaims->setCurrentItem(frame_->lvwInnoCaseClaims->topLevelItem(0));
  seen = Click(frame_->btnQueryInnoCaseClaims, {Box(QMessageBox::Critical)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Query failed.");
  // The refused query did reach the server and is counted.
  EXPECT_EQ(ClaimQueries().size(), 4u);
}

}  // namespace
}  // namespace qb::test
