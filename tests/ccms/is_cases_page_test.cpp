// The IS Cases page hosted as the main form hosts it, against a live data
// server with its clock stopped: the case list and details, the query
// dialogs, the claims tab and the carer timings tab as a user drives them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "ccms/iscases/ui/add_care_period_dlg.h"
#include "ccms/iscases/ui/create_is_case_claim_dlg.h"
#include "ccms/iscases/ui/is_cases_frame.h"
#include "ccms/iscases/ui/is_query_dlgs.h"
#include "ccms_page_fixture.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "platform/ui/beep.h"
#include "server/service_records.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/rlist_box.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "shell/page_control.h"
#include "support/event_loop.h"
#include "support/live_server.h"

namespace qb::test {
namespace {

// Each test seeds rows in the live server's database, opens the page with Open() and drives its
// widgets, then checks both what the lists show and what the tables hold. Modal dialogs are
// answered by a list of steps, one per modal in the order they appear, and the titles and texts
// seen come back for checking. The page pointer is kept in the fixture, so the helpers that select
// cases and weeks work only after Open(). Row changes that must affect the first load go before
// Open(); later ones are picked up by the next click or reload.
constexpr int32_t kMonday = 45999;  // 8 December 2025
constexpr int32_t kSunday = kMonday + 6;
constexpr int32_t kToday = kMonday + 9;

std::string N(int64_t value) {
  return std::to_string(value);
}

// Answers a Yes/No box with the button given.
ModalScript::Step Press(QMessageBox::StandardButton button) {
  // The box must offer the button asked for, since QMessageBox::button gives null for one it does
  // not hold. A modal that is not a message box is left unanswered by this step.
  return [button](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->button(button)->click();
    }
  };
}

// Chooses the item in the combo as a user does.
void Choose(QComboBox* combo, int index) {
  // Qt emits activated only when a user picks an item, not when code sets the index, so the signal
  // is raised by hand for the handlers connected to it. An index of -1 leaves the combo with
  // nothing chosen.
  combo->setCurrentIndex(index);
  Q_EMIT combo->activated(index);
}

// Runs the dialog step on the first modal of type T, then presses its OK or
// Cancel button.
template <class T>
ModalScript::Step InDialog(std::function<void(T*)> fill, bool ok = true) {
  // The lambda keeps its own copies of fill and ok because it runs later, when the modal is
  // already up and this function has returned.
  return [fill, ok](QWidget* modal) {
    auto* dialog = qobject_cast<T*>(modal);
    // ASSERT_NE returns from the lambda alone, so a modal of another type is reported by its class
    // name and neither filled nor clicked, while the test body carries on.
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    fill(dialog);
    const QString button = ok ? QStringLiteral("OKBtn") : QStringLiteral("CancelBtn");
    dialog->template findChild<QPushButton*>(button)->click();
  };
}

// One site. Case 1 (long day care, type 1) runs from two weeks before last
// Monday for two months, with support and care hours, two children and
// bookings two weeks ago and last week; case 2 (after school care, type 2)
// started earlier, with no status, review date or optional details. Jo
// works in long day care.
class ISCasesPageTest : public LivePageTest {
 protected:
  // The rows are in place before a test starts, but the page is not opened here, so a test can
  // still add or delete rows that the first load should see.
  void SetUp() override {
    LivePageTest::SetUp();
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1)");
    // Case 1 is tied to care type 4 and case 2 to care type 1 at this site. The third row, care
    // type 0 without an approval id, is there to be left out: the query dialog lists two
    // approvals, not three.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, '4001', 'svc', 'pw'), (1, 1, '1001', 'svc', 'pw'), (1, 0, NULL, NULL, "
        "NULL)");
    // Zero stands for "not set" in the dates and the status: case 2's end date of 0 shows as an
    // empty column, and its status and review date of 0 give no detail rows.
    Run("INSERT INTO ISCases (ISCaseDBID, ISCaseId, ISCaseTypeID, StartDate, EndDate, Setting, "
        "StatusID, CareEnvironmentName, ReviewDate, NonFaceToFaceHoursAllowed, "
        "NonFaceToFaceHoursBalance, ISAOrgName, ISARegion, ISFFirstName, ISFLastName, "
        "DateLastWithdrawn) VALUES (1, 'IS-1', 1, " +
        N(kMonday - 14) + ", " + N(kMonday + 60) +
        ", 'Room 1', 2, 'Long day', 46100, 7, 7.25, 'Support Org', 'North', 'Fay', 'Field', 0), "
        "(2, 'IS-2', 2, " +
        N(kMonday - 30) + ", 0, NULL, 0, NULL, 0, 3, 0, NULL, NULL, NULL, NULL, 0)");
    Run("INSERT INTO ISCaseFundings VALUES (1, 1, 4), (2, 1, 1)");
    Run("INSERT INTO ISCaseSupportHours VALUES (1, 1, 1, 10, 0.5, 7.25)");
    Run("INSERT INTO ISCaseCareHours VALUES (1, 1, 1, 7)");
    Run("INSERT INTO Child (ChildID, FirstName, LastName, DuplicateName) VALUES (11, 'Ann', "
        "'Lee', 0), (12, 'Bo', 'Ng', 0)");
    // Bo's row goes in before Ann's, so the expected "Lee, Ann" first shows that the children are
    // not listed in insertion order. Days count from 1 for Monday: Ann has Monday and Wednesday,
    // Bo has Tuesday.
    Run("INSERT INTO ISCaseChildDays VALUES (1, 12, 1, 2, NULL), (1, 11, 1, 1, 'Week A'), (1, "
        "11, 1, 3, 'Week B')");
    // The two bookings fall in the weeks ending 30/11/2025 and 14/12/2025. The week between,
    // ending 7/12/2025, has none, so it is missing from the care weeks list.
    Run("INSERT INTO Sessions (SessionDate, SessTypeID, DayOfWeek) VALUES (" + N(kMonday - 14) +
        ", 1, 1), (" + N(kMonday) + ", 1, 1)");
    Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, ISCaseDBID) VALUES (" +
        N(kMonday - 14) + ", 1, 11, 1, 1), (" + N(kMonday) + ", 1, 11, 1, 1)");
    Run("INSERT INTO Personnel (PersonID, FirstName, LastName, StartDate, EndDate) VALUES (7, "
        "'Jo', 'Carer', 40000, 0)");
    // The link is to care type 4, the approval of case 1. The add care period dialog depends on
    // it, as the last step of the care period test shows by deleting it.
    Run("INSERT INTO ServicePersonnel (LocationID, CareType, PersonID) VALUES (1, 4, 7)");
    main_->resize(1200, 800);
    // The sink counts beeps instead of sounding them. It holds this fixture's pointer, so TearDown
    // must remove it before the fixture goes.
    SetBeepSink([this](unsigned) { ++beeps_; });
  }
  void TearDown() override {
    SetBeepSink({});
    LivePageTest::TearDown();
  }

  // Activate does the loading, and Idle lets the work it queues finish before a test reads the
  // lists.
  TISCasesFrame* Open() {
    frame_ = OpenInTab<TISCasesFrame>(*main_, live_->Gateway(), "IS Cases");
    frame_->Activate(WindowHandle(main_.get()));
    Idle();
    return frame_;
  }
  // Runs the action, past the repeat-click guard, with the modals it opens
  // handled by the steps; what was seen.
  std::vector<SeenModal> Do(const std::function<void()>& action,
                            std::vector<ModalScript::Step> steps = {}) {
    // Two actions in quick succession would otherwise have the second one dropped by the guard.
    RunLoopFor(600);
    return Answering(action, std::move(steps));
  }
  // The details are filled as a result of the selection change, so the loop is run before
  // returning. A row that is already selected gives no change; see the reload helper in the weeks
  // test for how that is handled.
  void SelectCase(int row) {
    frame_->lvwISCases->setCurrentItem(frame_->lvwISCases->topLevelItem(row));
    Idle();
  }
  std::vector<std::string> Weeks() {
    std::vector<std::string> weeks;
    for (int i = 0; i < frame_->lbxCareWeeks->count(); ++i) {
      weeks.push_back(frame_->lbxCareWeeks->item(i)->text().toStdString());
    }
    return weeks;
  }
  std::string SelectedWeekText() {
    QListWidgetItem* item = frame_->lbxCareWeeks->currentItem();
    return item ? item->text().toStdString() : "";
  }
  // Making an item current does not emit itemClicked, so both are done here to match what a mouse
  // click causes.
  void ClickWeek(int row) {
    QListWidgetItem* item = frame_->lbxCareWeeks->item(row);
    frame_->lbxCareWeeks->setCurrentItem(item);
    Q_EMIT frame_->lbxCareWeeks->itemClicked(item);
    Idle();
  }
  // Ticks or unticks "Completed" as a click does.
  std::vector<SeenModal> ClickCompleted(std::vector<ModalScript::Step> steps = {}) {
    // click() toggles the box before the page's handler runs, so the handler sees the new state
    // and has to put the old one back if the user answers No.
    return Do([this] { frame_->chkWeekCompleted->click(); }, std::move(steps));
  }

  TISCasesFrame* frame_ = nullptr;
  int beeps_ = 0;
};

// The cases are deleted before the page opens, while their hours, children and bookings stay in
// the tables. The lists must still be empty, because they are filled from the selected case and
// SelectedCase is 0.
TEST_F(ISCasesPageTest, WithoutCasesEverythingIsEmpty) {
  Run("DELETE FROM ISCases");
  Open();
  for (QTreeWidget* list : {frame_->lvwISCases, frame_->lvwISCaseDetails, frame_->lvwSupportHours,
                            frame_->lvwCareHours, frame_->lvwChildrenOnISCase, frame_->lvwChildDays,
                            frame_->lvwCarePeriods, frame_->lvwISCaseClaims}) {
    EXPECT_EQ(list->topLevelItemCount(), 0) << list->objectName().toStdString();
  }
  EXPECT_EQ(frame_->lbxCareWeeks->count(), 0);
  EXPECT_EQ(frame_->SelectedCase, 0);
  EXPECT_FALSE(frame_->chkWeekCompleted->isEnabled());
  EXPECT_FALSE(frame_->chkWeekCompleted->isChecked());
  // These two buttons are turned off by a completed week, not by the lack of a week, so they stay
  // enabled here.
  EXPECT_TRUE(frame_->btnAddCarePeriod->isEnabled());
  EXPECT_TRUE(frame_->btnDeleteCarePeriod->isEnabled());
  // "Create IS Claim" without a case does nothing, without a beep.
  EXPECT_TRUE(Click(frame_->btnCreateClaim).empty());
  EXPECT_EQ(beeps_, 0);
}

TEST_F(ISCasesPageTest, TheCasesAndTheSelectedCasesDetails) {
  Open();
  // Opening selects the first case without a click. The end date is day 45999 + 60, which is
  // 6/02/2026.
  EXPECT_EQ(ListRows(frame_->lvwISCases),
            (std::vector<std::string>{"IS-1|LDC|Additional educator|24/11/2025|6/02/2026",
                                      "IS-2|ASC|Immediate time limited|8/11/2025|"}));
  EXPECT_EQ(frame_->SelectedCase, 1);
  EXPECT_EQ(
      ListRows(frame_->lvwISCaseDetails),
      (std::vector<std::string>{"Setting|Room 1", "Status|Approved", "Care Environment|Long day",
                                "Review Date|19/03/2026", "Non FaceToFace Hours Allowed|7.0",
                                "Non FaceToFace Hours Balance|7.25", "ISA Organisation|Support Org",
                                "ISA Region|North", "ISF First Name|Fay", "ISF Last Name|Field"}));
  EXPECT_EQ(ListRows(frame_->lvwSupportHours),
            (std::vector<std::string>{"Additional educator|Weekly|10.0|0.5|7.25"}));
  EXPECT_EQ(ListRows(frame_->lvwCareHours),
            (std::vector<std::string>{"Additional educator|Monday|7.0"}));
  EXPECT_EQ(ListRows(frame_->lvwChildrenOnISCase),
            (std::vector<std::string>{"Lee, Ann", "Ng, Bo"}));
  EXPECT_EQ(ListRows(frame_->lvwChildDays),
            (std::vector<std::string>{"Additional educator|Monday|Week A",
                                      "Additional educator|Wednesday|Week B"}));
  // Ann, the first child, was selected on load; choosing Bo must replace her days rather than add
  // to them.
  frame_->lvwChildrenOnISCase->setCurrentItem(frame_->lvwChildrenOnISCase->topLevelItem(1));
  Idle();
  EXPECT_EQ(ListRows(frame_->lvwChildDays),
            (std::vector<std::string>{"Additional educator|Tuesday|"}));

  // No status, review date or optional text: only the hours rows.
  SelectCase(1);
  EXPECT_EQ(frame_->SelectedCase, 2);
  EXPECT_EQ(ListRows(frame_->lvwISCaseDetails),
            (std::vector<std::string>{"Non FaceToFace Hours Allowed|3.0",
                                      "Non FaceToFace Hours Balance|0.0"}));
  EXPECT_EQ(frame_->lvwChildrenOnISCase->topLevelItemCount(), 0);
  EXPECT_EQ(frame_->lvwChildDays->topLevelItemCount(), 0);
  // No care weeks: "Completed" unticked and disabled, "Add" enabled.
  EXPECT_EQ(frame_->lbxCareWeeks->count(), 0);
  EXPECT_FALSE(frame_->chkWeekCompleted->isEnabled());
  EXPECT_FALSE(frame_->chkWeekCompleted->isChecked());
  EXPECT_TRUE(frame_->btnAddCarePeriod->isEnabled());

  // Activated again (a new log-on): each lookup is listed once.
  frame_->Activate(WindowHandle(main_.get()));
  Idle();
  EXPECT_EQ(frame_->CaseTypes.Count(), 5);
  EXPECT_EQ(frame_->CaseStatuses.Count(), 4);
  EXPECT_EQ(frame_->PaymentTypes.Count(), 3);
  EXPECT_EQ(frame_->PersonnelNames.Count(), 1);
  EXPECT_EQ(frame_->SelectedCase, 1);
  // Deactivate drops the lookups, so anything reading them needs the page to be activated again
  // first.
  frame_->Deactivate();
  EXPECT_EQ(frame_->CaseTypes.Count(), 0);
  EXPECT_EQ(frame_->Locations, nullptr);
}

TEST_F(ISCasesPageTest, TheQueryDialogsSendPositionsAndZeroForWhatIsLeftEmpty) {
  Open();
  TQueryISCaseDlg dlg(main_.get(), live_->Gateway());
  AddListEntries(dlg.cboISCaseStatuses, frame_->CaseStatuses);
  // The extra 5 leaves one of the five case types out of this combo, hence the count of 4 below.
  // The claim dialog further down is filled without it and has all five.
  AddListEntries(dlg.cboISCaseTypes, frame_->CaseTypes, 5);
  EXPECT_EQ(dlg.cboApprovalID->count(), 2);
  EXPECT_EQ(dlg.cboISCaseTypes->count(), 4);
  TQueryISCase empty;
  dlg.FillQuery(empty);
  // Combos with nothing chosen stand at index -1 in Qt, and that must not reach the query: each
  // field has to come out as 0. The fields are added up so that one check covers them together.
  EXPECT_EQ(empty.LocationID + empty.CareType + empty.ISCaseDBID + empty.ISStartDateFrom +
                empty.ISEndDateTo + empty.ISCaseStatusID + empty.UpdatedSince + empty.ISCaseTypeID,
            0);
  EXPECT_FALSE(empty.ISEndDateEmpty);

  // The approval comes first because it decides which cases are offered: with after school care
  // chosen, only case 2 is listed.
  Choose(dlg.cboApprovalID, 1);  // after school care
  ASSERT_EQ(dlg.cboISCases->count(), 1);
  Choose(dlg.cboISCases, 0);
  Choose(dlg.cboISCaseStatuses, 2);
  Choose(dlg.cboISCaseTypes, 3);
  dlg.edtStartDateFrom->setText(QStringLiteral("1/12/2025"));
  // Text that is not a valid date gives 0, the same as an empty field, and the dialog raises no
  // error for it. "32/13/2025" and "soon" are both checked that way below.
  dlg.edtStartDateTo->setText(QStringLiteral("32/13/2025"));
  dlg.edtEndDateTo->setText(QStringLiteral("soon"));
  dlg.edtUpdatedSince->setText(QStringLiteral("1/01/2000 00:01:00"));
  dlg.chkEndDateEmpty->setChecked(true);
  TQueryISCase query;
  dlg.FillQuery(query);
  EXPECT_EQ(query.LocationID, 1);
  EXPECT_EQ(query.CareType, 1);
  EXPECT_EQ(query.ISCaseDBID, 2);
  // Positions count from 0 and the ids sent from 1, so status position 2 is sent as 3 and type
  // position 3 as 4.
  EXPECT_EQ(query.ISCaseStatusID, 3);
  EXPECT_EQ(query.ISCaseTypeID, 4);
  EXPECT_EQ(query.ISStartDateFrom, 45992);
  EXPECT_EQ(query.ISStartDateTo, 0);
  EXPECT_EQ(query.ISEndDateTo, 0);
  // A moment is sent as seconds since the start of 1/01/2000, so one minute past midnight on that
  // day is 60.
  EXPECT_EQ(query.UpdatedSince, 60);
  EXPECT_TRUE(query.ISEndDateEmpty);
  // Another approval empties the chosen case.
  Choose(dlg.cboApprovalID, 0);
  // The same query object is filled again on purpose: it still holds case 2, so a 0 afterwards
  // proves that FillQuery writes the field even when no case is chosen.
  dlg.FillQuery(query);
  EXPECT_EQ(query.ISCaseDBID, 0);
  EXPECT_EQ(query.CareType, 4);

  // The claim query sends the type's id and the claim chosen.
  Run("INSERT INTO ISCaseClaims (ISCaseClaimDBID, ISCaseDBID, LocationID, CareType, "
      "ISCaseClaimId) VALUES (5, 1, 1, 4, 'IC5')");
  TQueryISCaseClaimDlg claims(main_.get(), live_->Gateway());
  AddListEntries(claims.cboISCaseTypes, frame_->CaseTypes);
  Choose(claims.cboApprovalID, 0);
  ASSERT_EQ(claims.cboISCaseClaims->count(), 1);
  Choose(claims.cboISCaseClaims, 0);
  Choose(claims.cboISCaseTypes, 4);
  claims.edtWeekEnd->setText(QStringLiteral("14/12/2025"));
  TQueryISCaseClaim claimQuery;
  claims.FillQuery(claimQuery);
  EXPECT_EQ(claimQuery.ISCaseClaimDBID, 5);
  EXPECT_EQ(claimQuery.ISCaseTypeID, 5);
  EXPECT_EQ(claimQuery.WeekEnd, kSunday);
  EXPECT_EQ(claimQuery.ISCaseClaimStatusID, 0);
}

TEST_F(ISCasesPageTest, AQueryKeepsTheSelectedCaseOrReportsItsFailure) {
  Open();
  SelectCase(1);
  // Cancel sends nothing.
  Click(frame_->btnQueryISCases, {InDialog<TQueryISCaseDlg>([](auto*) {}, false)});
  EXPECT_EQ(CallsOf("QueryISCases"), 0);
  // The first modal seen is the query dialog and the second the result message, so the message is
  // at index 1. Case 2 was selected beforehand because falling back to the first case would then
  // be noticed.
  auto seen = Click(frame_->btnQueryISCases, {InDialog<TQueryISCaseDlg>([](auto*) {}), PressOk});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Success");
  EXPECT_EQ(seen[1].text, "Query succeeded.");
  EXPECT_EQ(frame_->SelectedCase, 2);
  SetMode(TCCMSMode::Refuse);
  seen = Click(frame_->btnQueryISCases, {InDialog<TQueryISCaseDlg>([](auto*) {}), PressOk});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Failed");
  EXPECT_EQ(seen[1].text, "Query failed.");
  // The refused query counts as a call too, since it reached the service; the cancelled dialog did
  // not.
  EXPECT_EQ(CallsOf("QueryISCases"), 2);
}

TEST_F(ISCasesPageTest, ClaimsAreCreatedQueriedAndCancelled) {
  // One care period from 8:00 to 15:30 on the Monday, 7.5 hours in all. The cancel check below
  // needs this to equal the hours paid on the first claim.
  Run("INSERT INTO ISCarePeriods VALUES (1, 8 * 3600, 15 * 3600 + 1800, NULL, 7, 1, " + N(kMonday) +
      ", " + N(kSunday) + ")");
  Open();
  const auto create = [this](const char* hours, const char* week = "14/12/2025") {
    return Click(frame_->btnCreateClaim,
                 {InDialog<TCreateISCaseClaimDlg>([hours, week](TCreateISCaseClaimDlg* dlg) {
                   EXPECT_EQ(dlg->lblISCaseId->text(), "IS-1");
                   EXPECT_EQ(dlg->lblFundingAbbrev->text(), "LDC");
                   EXPECT_EQ(dlg->lblISCaseType->text(), "Additional educator");
                   // Only the payment types of the case's support hours.
                   ASSERT_EQ(dlg->cboISPaymentTypes->count(), 1);
                   Choose(dlg->cboServiceProvision, 1);
                   Choose(dlg->cboISPaymentTypes, 0);
                   dlg->edtWeekEnd->setText(QString::fromLatin1(week));
                   dlg->edtHoursClaimed->setText(QString::fromLatin1(hours));
                 })});
  };
  // The hours as sent: 7.5 as 007:30, 7.999 as 008:00, nothing for 0 (the
  // server then claims the week's timings).
  create("7.5");
  create("0", "7/12/2025");
  create("7.999", "30/11/2025");
  EXPECT_EQ(Rows("SELECT WeekEnd, HoursClaimed FROM ISCaseClaims ORDER BY WeekEnd"),
            N(kSunday - 14) + "|8.0;" + N(kSunday - 7) + "|0.0;" + N(kSunday) + "|7.5");
  EXPECT_EQ(ListRows(frame_->lvwISCaseClaims),
            (std::vector<std::string>{
                "30/11/2025|Additional educator|Non Face-to-Face|IC000000003|8.0|0.0|$0.00|"
                "Submitted",
                "7/12/2025|Additional educator|Non Face-to-Face|IC000000002|0.0|0.0|$0.00|"
                "Submitted",
                "14/12/2025|Additional educator|Non Face-to-Face|IC000000001|7.5|0.0|$0.00|"
                "Submitted"}));

  // The selected claim is queried alone; with none, the dialog asks.
  SetServerClock(DayNoToLongTime(kToday) + 11 * 3600);
  frame_->lvwISCaseClaims->setCurrentItem(frame_->lvwISCaseClaims->topLevelItem(2));
  auto seen = Click(frame_->btnQueryISCaseClaim, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Query succeeded.");
  EXPECT_EQ(ListRowText(frame_->lvwISCaseClaims, 2),
            "14/12/2025|Additional educator|Non Face-to-Face|IC000000001|7.5|7.5|$191.25|Paid");
  // The selection decides which way the button goes, so it is cleared to reach the dialog. No
  // claim exists for the week ending 21/12/2025, and an empty result is reported as a failure.
  frame_->lvwISCaseClaims->clearSelection();
  seen = Click(frame_->btnQueryISCaseClaim,
               {InDialog<TQueryISCaseClaimDlg>([](TQueryISCaseClaimDlg* dlg) {
                  dlg->edtWeekEnd->setText(QStringLiteral("21/12/2025"));
                }),
                PressOk});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Failed");
  EXPECT_EQ(seen[1].text, "Query returned no records.");

  // Cancel: none selected beeps; a paid claim whose hours match the
  // timings is not cancelled; another is.
  beeps_ = 0;
  EXPECT_TRUE(Click(frame_->btnCancelISClaim).empty());
  EXPECT_EQ(beeps_, 1);
  // Claim 1 was created with the second service provision, so its row is set to 1 before
  // cancelling is tried. Its 7.5 hours paid equal the 7.5 hours of the care period, and the cancel
  // is refused.
  Run("UPDATE ISCaseClaims SET ServiceProvisionID = 1 WHERE ISCaseClaimDBID = 1");
  frame_->lvwISCaseClaims->setCurrentItem(frame_->lvwISCaseClaims->topLevelItem(2));
  seen = Click(frame_->btnCancelISClaim, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Claim Not Cancelled");
  EXPECT_EQ(seen[0].text, "The Hours Paid already match the carer periods entered.");
  // Row 0 is claim 3, for the week ending 30/11/2025, which is unpaid and has no care periods. It
  // is cancelled without a message, and column 7 holds the status.
  frame_->lvwISCaseClaims->setCurrentItem(frame_->lvwISCaseClaims->topLevelItem(0));
  EXPECT_TRUE(Click(frame_->btnCancelISClaim).empty());
  EXPECT_EQ(frame_->lvwISCaseClaims->topLevelItem(0)->text(7), "Cancelled");
}

TEST_F(ISCasesPageTest, TheFirstWeekAfterTheLastCompletedComesUpWithItsPeriods) {
  // The second period has person 0 and a comment, and the list shows "Comment: Float" where a
  // carer's name would stand. Its start of 0 is midnight, shown as 12:00 AM.
  Run("INSERT INTO ISCarePeriods VALUES (1, 8 * 3600, 13 * 3600 + 300, NULL, 7, 1, " + N(kMonday) +
      ", " + N(kSunday) + "), (2, 0, 3600, 'Float', 0, 1, " + N(kMonday + 1) + ", " + N(kSunday) +
      ")");
  Open();
  // Weeks with bookings (two weeks ago, last week) and with periods.
  EXPECT_EQ(Weeks(), (std::vector<std::string>{"30/11/2025", "14/12/2025"}));
  EXPECT_EQ(SelectedWeekText(), "30/11/2025");
  EXPECT_TRUE(frame_->chkWeekCompleted->isEnabled());
  EXPECT_FALSE(frame_->chkWeekCompleted->isChecked());
  EXPECT_EQ(frame_->lvwCarePeriods->topLevelItemCount(), 0);
  ClickWeek(1);
  EXPECT_EQ(ListRows(frame_->lvwCarePeriods),
            (std::vector<std::string>{"Monday|8/12/2025| 8:00 AM| 1:05 PM|Jo Carer",
                                      "Tuesday|9/12/2025|12:00 AM| 1:00 AM|Comment: Float"}));

  // With the first week complete, the next one comes up; with all complete,
  // the last, unless the week shown before is still listed.
  const auto reload = [this](int32_t currentWeek) {
    // CurrentWeek is the week shown before, with 0 for none, and must be set before the case is
    // reloaded because it influences which week comes up. Case 1 is already selected, so the
    // selection is cleared first to make selecting it a real change.
    frame_->CurrentWeek = currentWeek;
    frame_->lvwISCases->clearSelection();
    SelectCase(0);
  };
  // A completed week may be stored as -1 as well as the 1 that the tick box writes, and the page
  // has to read both as complete.
  Run("UPDATE ISCaseCareWeeks SET WeekComplete = -1 WHERE WeekEnd = " + N(kSunday - 14));
  reload(0);
  EXPECT_EQ(SelectedWeekText(), "14/12/2025");
  EXPECT_FALSE(frame_->chkWeekCompleted->isChecked());
  Run("UPDATE ISCaseCareWeeks SET WeekComplete = -1");
  reload(0);
  EXPECT_EQ(SelectedWeekText(), "14/12/2025");
  // Both weeks are complete, so the last, 14/12/2025, would come up by default; the remembered
  // week wins because it is still in the list.
  reload(kSunday - 14);
  EXPECT_EQ(SelectedWeekText(), "30/11/2025");
  EXPECT_TRUE(frame_->chkWeekCompleted->isChecked());
  Idle();
  EXPECT_FALSE(frame_->btnAddCarePeriod->isEnabled());
  EXPECT_FALSE(frame_->btnDeleteCarePeriod->isEnabled());
}

TEST_F(ISCasesPageTest, CompletingAWeekWithoutTimingsAsksFirst) {
  Open();
  ASSERT_EQ(SelectedWeekText(), "30/11/2025");
  const std::string week =
      "SELECT WeekComplete FROM ISCaseCareWeeks WHERE WeekEnd = " + N(kSunday - 14);
  // The week ending 30/11/2025 has a booking but no care periods, which is what brings up the
  // question. Answering No must untick the box again and leave the row at 0.
  auto seen = ClickCompleted({Press(QMessageBox::No)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "No Carer Timings Entered");
  EXPECT_FALSE(frame_->chkWeekCompleted->isChecked());
  EXPECT_EQ(Rows(week), "0");
  ClickCompleted({Press(QMessageBox::Yes)});
  EXPECT_TRUE(frame_->chkWeekCompleted->isChecked());
  EXPECT_EQ(Rows(week), "1");
  EXPECT_FALSE(frame_->btnAddCarePeriod->isEnabled());
  // Unticked at once, without a question.
  EXPECT_TRUE(ClickCompleted().empty());
  EXPECT_EQ(Rows(week), "0");
  EXPECT_TRUE(frame_->btnAddCarePeriod->isEnabled());
}

TEST_F(ISCasesPageTest, TimesOfTheAddCarePeriodDialog) {
  // Hour and minute are combo positions, not clock values. Hour position 0 is 1 o'clock and 11 is
  // 12 o'clock, and each minute position is five minutes. So 11, 0 is midnight in the morning and
  // noon (43200) in the afternoon, and 7, 1 PM is 20:05, or 72300 seconds.
  struct Case {
    int hour, minute;
    bool pm;
    int32_t seconds;
  } const cases[] = {{11, 0, false, 0},
                     {11, 0, true, 43200},
                     {0, 1, true, 47100},
                     {7, 0, false, 28800},
                     {7, 1, true, 72300}};
  for (const Case& c : cases) {
    EXPECT_EQ(TimeOfDay(c.hour, c.minute, c.pm), c.seconds) << c.hour << ":" << c.minute;
  }
  TAddCarePeriodDlg dlg(nullptr);
  EXPECT_EQ(dlg.edtTimeInAMPM->text(), "AM");
  EXPECT_EQ(dlg.edtTimeOutAMPM->text(), "PM");
  // Either arrow flips the text between AM and PM, so the up and down arrows do the same thing:
  // one goes to PM and the other comes back to AM.
  dlg.arwTimeIn2->click();
  EXPECT_EQ(dlg.edtTimeInAMPM->text(), "PM");
  dlg.arwTimeIn1->click();
  EXPECT_EQ(dlg.edtTimeInAMPM->text(), "AM");
  dlg.ArrowButton2->click();
  EXPECT_EQ(dlg.edtTimeOutAMPM->text(), "AM");
  // A time has no value until both hour and minute are chosen; an hour alone is not taken as on
  // the hour.
  EXPECT_FALSE(dlg.StartTime().has_value());
  Choose(dlg.cboTimeInHR, 0);
  EXPECT_FALSE(dlg.StartTime().has_value());
}

TEST_F(ISCasesPageTest, CarePeriodsAreAddedCheckedAndDeleted) {
  Open();
  ClickWeek(1);
  ASSERT_EQ(SelectedWeekText(), "14/12/2025");
  // The dialog filled by the entries given: day, hour and minute positions
  // in and out (-1: none), PM out, the carer (-1: none).
  const auto add = [this](int day, int inHour, int inMinute, int outHour, int outMinute, int carer,
                          std::vector<ModalScript::Step> after = {}) {
    // The dialog step has to be first, as it is the first modal to open; any message that follows
    // from its entries is answered by the steps in after.
    std::vector<ModalScript::Step> steps{InDialog<TAddCarePeriodDlg>([=](TAddCarePeriodDlg* dlg) {
      EXPECT_EQ(dlg->lblISCase->text(), "IS-1");
      EXPECT_EQ(dlg->lblWeekEnding->text(), "14/12/2025");
      Choose(dlg->cboDOW, day);
      Choose(dlg->cboTimeInHR, inHour);
      Choose(dlg->cboTimeInMIN, inMinute);
      Choose(dlg->cboTimeOutHR, outHour);
      Choose(dlg->cboTimeOutMIN, outMinute);
      Choose(dlg->cboPersonnel, carer);
    })};
    for (auto& step : after) {
      steps.push_back(std::move(step));
    }
    return Click(frame_->btnAddCarePeriod, std::move(steps));
  };
  const std::string periods = "SELECT SessionDate, StartTime, EndTime, PersonID FROM ISCarePeriods";
  // 8:00 AM to 8:00 PM, Wednesday, Jo: kept.
  EXPECT_EQ(add(2, 7, 0, 7, 0, 0).size(), 1u);
  EXPECT_EQ(Rows(periods), N(kMonday + 2) + "|28800|72000|7");
  EXPECT_EQ(ListRows(frame_->lvwCarePeriods),
            (std::vector<std::string>{"Wednesday|10/12/2025| 8:00 AM| 8:00 PM|Jo Carer"}));
  // 8:00 AM to 8:05 PM: over twelve hours.
  auto seen = add(2, 7, 0, 7, 1, 0, {PressOk});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Incorrect Times");
  EXPECT_EQ(seen[1].text, "Period exceeds 12 hours.");
  // No day, or no hour: a beep and nothing sent.
  beeps_ = 0;
  // One modal seen means that the dialog closed with no message after it; the beep is the only
  // sign that the entry was incomplete.
  EXPECT_EQ(add(-1, 7, 0, 3, 0, 0).size(), 1u);
  EXPECT_EQ(add(0, -1, 0, 3, 0, 0).size(), 1u);
  EXPECT_EQ(beeps_, 2);
  // No carer chosen.
  seen = add(0, 7, 0, 3, 0, -1, {PressOk});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "No Carer Selected");
  EXPECT_EQ(Rows("SELECT Count(*) FROM ISCarePeriods"), "1");

  // Deleting asks first; No keeps it.
  frame_->lvwCarePeriods->setCurrentItem(frame_->lvwCarePeriods->topLevelItem(0));
  seen = Click(frame_->btnDeleteCarePeriod, {Press(QMessageBox::No)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Confirm Delete");
  EXPECT_EQ(seen[0].text, "Delete selected care period?");
  EXPECT_EQ(Rows("SELECT Count(*) FROM ISCarePeriods"), "1");
  frame_->lvwCarePeriods->setCurrentItem(frame_->lvwCarePeriods->topLevelItem(0));
  Click(frame_->btnDeleteCarePeriod, {Press(QMessageBox::Yes)});
  EXPECT_EQ(Rows("SELECT Count(*) FROM ISCarePeriods"), "0");
  EXPECT_EQ(frame_->lvwCarePeriods->topLevelItemCount(), 0);

  // Without staff at the case's approval, nothing to choose from.
  Run("DELETE FROM ServicePersonnel");
  seen = Click(frame_->btnAddCarePeriod, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "No Personnel Recorded");
}

TEST_F(ISCasesPageTest, AbortingAClaimWeekStampsItReviewed) {
  Open();
  ClickWeek(1);
  // This is a menu action and not a button, so it goes through Do and trigger() rather than Click.
  // The page takes the case and week from what is selected, which is why a week is clicked first.
  const auto abort = [this] {
    return Do([this] { frame_->miAbortISCaseClaim->trigger(); }, {PressOk});
  };
  auto seen = abort();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Done");
  EXPECT_EQ(seen[0].text, "0 claim week rows were updated.");
  // The two rows differ only in their service provision. Just the one with provision 1 is stamped,
  // with the stopped clock's time of 10:00 on kToday, and the other keeps 0.
  Run("INSERT INTO ISClaimWeeks (ISCaseDBID, LocationID, CareType, WeekEnd, ISPaymentTypeID, "
      "ServiceProvisionID, ReviewedLT) VALUES (1, 1, 4, " +
      N(kSunday) + ", 1, 1, 0), (1, 1, 4, " + N(kSunday) + ", 1, 2, 0)");
  seen = abort();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "1 claim week rows were updated.");
  EXPECT_EQ(Rows("SELECT ServiceProvisionID, ReviewedLT FROM ISClaimWeeks ORDER BY 1"),
            "1|" + N(DayNoToLongTime(kToday) + 10 * 3600) + ";2|0");
}

}  // namespace
}  // namespace qb::test
