// The Personnel page hosted as the main form hosts it, against a live data
// server with its clock stopped: the person list and the staff record
// editor, saving, deleting an unsent update, and adding a service and
// changing a role through the simulated CCMS.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ccms/ccms_error_loaders.h"
#include "ccms/service/ui/add_service_personnel_dlg.h"
#include "ccms/service/ui/change_role_dlg.h"
#include "ccms/service/ui/personnel_details_frame.h"
#include "ccms/service/ui/personnel_frame.h"
#include "ccms_page_fixture.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "shell/page_control.h"
#include "support/event_loop.h"
#include "support/live_server.h"

namespace qb::test {
namespace {

// Drives a real TPersonnelFrame through its widgets and compares three places: what the page
// shows, the records it keeps in memory, and the rows in the server's database. A test calls Open
// first, because that sets frame_, then Choose or FillNewPerson to load the editor, then Click or
// DeleteUpdate. Those last two return the captions of the dialogs that appeared, in order, while
// ModalScript steps answer them. Dates are offsets from kToday, which has to be the day on which
// the server's clock stands, or "tomorrow" and "already past" would shift.
constexpr int32_t kToday = 46008;  // Wednesday 17 December 2025

std::string N(int64_t value) {
  return std::to_string(value);
}

std::vector<std::string> Items(const QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) {
    items.push_back(combo->itemText(i).toStdString());
  }
  return items;
}

// Fills the Add Staff to Service dialog (-1: no choice) and presses OK, or
// Cancel; what it offered goes to offered when given.
ModalScript::Step AddDialog(int approval, int role, bool ok = true,
                            std::vector<std::string>* offered = nullptr) {
  // The step runs later, while the dialog is open, so the arguments are captured by copy. The
  // vector behind offered is reached through a copied pointer and must outlive the click.
  return [=](QWidget* modal) {
    // ASSERT_NE leaves just this lambda when another dialog turns up. The dialog then stays
    // unanswered by this step, and the test's caption comparison names what appeared instead.
    auto* dlg = qobject_cast<TAddServicePersonnelDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    if (offered) {
      // Records text and item data together, as in "LDC: 4001=260", so that a test can check which
      // service an entry stands for as well as its label.
      for (int i = 0; i < dlg->cboApprovalID->count(); ++i) {
        offered->push_back(dlg->cboApprovalID->itemText(i).toStdString() + "=" +
                           dlg->cboApprovalID->itemData(i).toString().toStdString());
      }
    }
    dlg->cboApprovalID->setCurrentIndex(approval);
    dlg->cboRole->setCurrentIndex(role);
    (ok ? dlg->OKBtn : dlg->CancelBtn)->click();
  };
}

// Reads the Change Role dialog's proposal into proposed, then sets the
// date (0: as proposed) and role (-1: none) and presses OK, or Cancel.
ModalScript::Step RoleDialog(int32_t* proposed, int32_t doe, int role, bool ok = true,
                             std::string* funding = nullptr) {
  // Whatever proposed and funding point to must still exist when the dialog opens. The proposal is
  // read before SetDoE runs, so it is the dialog's own date and not the one the test enters.
  return [=](QWidget* modal) {
    auto* dlg = qobject_cast<TChangeRoleDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    *proposed = dlg->DoE();
    if (funding) {
      *funding = dlg->lblFundingType->text().toStdString() + "|" +
                 dlg->dtpDoE->displayFormat().toStdString();
    }
    // Zero can serve as "leave it" because no test needs day number 0 as a date of effect.
    if (doe != 0) {
      dlg->SetDoE(doe);
    }
    dlg->cboNewRole->setCurrentIndex(role);
    (ok ? dlg->OKBtn : dlg->CancelBtn)->click();
  };
}

// Two sites; site 1's after school care (1) and long day care (4), and
// occasional care (5) at site 4, all with CCMS logins. Al Brown (3) on no
// service; Kim Lee (5) with a title and a qualification the lists lack, on
// site 1's after school care; Jo Smith (7) on site 1's long day care since
// long ago, sent, with an unsent change next week; a service of a person
// without a record.
class PersonnelPageTest : public LivePageTest {
 protected:
  // The base SetUp has to come first, since the server in live_ and the window in main_ are used
  // below. The rows go in before a test opens the page, so the page finds them when it is
  // activated.
  void SetUp() override {
    LivePageTest::SetUp();
    live_->Server().Users().SetKeyUser(kLiveUser, true);
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode) VALUES (1, "
        "'North', 'NTH', 1, '2999'), (4, 'West', 'WST', 2, '2998')");
    // The care type 0 row of site 1 has neither approval nor login. It is there to show that the
    // Add Staff dialog leaves such a row out of its list.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 1, '1001', 'svc', 'pw'), (1, 4, '4001', 'svc', 'pw'), (4, 5, '4005', 'svc', "
        "'pw'), (1, 0, NULL, NULL, NULL)");
    // EndDate is 0 for person 7 and NULL for the others, so both forms of "no end date" are in the
    // data. "Mx" and "Cert of Nothing" are the values missing from the editor's lists. The ids 3,
    // 5 and 7 are inserted out of order, so a list in insertion order would show.
    Run("INSERT INTO Personnel (PersonID, FirstName, LastName, Title, DOB, StartDate, EndDate, "
        "Relationship, PositionType, PositionTitle, PhoneNumber, EmailAddress, NqaId, "
        "Qualification1, Qualification2, QualificationOther, SPPersonnelId) VALUES (7, 'Jo', "
        "'Smith', 'Ms', 30000, " +
        N(kToday - 400) +
        ", 0, 'Staff', 'Director', 'Centre Director', '0400 111 222', 'jo@example.org', "
        "'NQA7', 'Dip of Child Services', 'Bach Degree', NULL, 'SP7'), (3, 'Al', 'Brown', 'Mr', "
        "NULL, " +
        N(kToday - 30) +
        ", NULL, 'Staff', NULL, NULL, NULL, NULL, NULL, 'Bach Degree', NULL, NULL, NULL), (5, "
        "'Kim', 'Lee', 'Mx', NULL, " +
        N(kToday - 30) +
        ", NULL, 'Affiliate', NULL, NULL, NULL, NULL, NULL, 'Cert of Nothing', NULL, NULL, NULL)");
    // Times are seconds, so 9 * 3600 added to a day's start gives nine in the morning. Person 99
    // appears here but not in Personnel, and the page must cope with that.
    Run("INSERT INTO ServicePersonnel (LocationID, CareType, PersonID, CCMSPersonnelId, "
        "CCMSHasSPID, AuthorisationStatus, LastUpdatedOn, LastUpdatedBy) VALUES (1, 4, 7, 'PE7', "
        "1, 'Authorised', " +
        N(DayNoToLongTime(kToday - 300) + 9 * 3600) +
        ", 'anna'), (1, 1, 5, NULL, 0, NULL, NULL, NULL), (1, 4, 99, 'PE99', 1, NULL, NULL, "
        "NULL)");
    // The row with 'PR1' counts as sent and the one with a NULL PersonnelRowId as unsent. Roles 2
    // and 3 are listed as "Responsible person" and "Educator". The unsent change falls on kToday +
    // 5, Monday 22 December, which leaves room for an update of tomorrow to sort between the two.
    Run("INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, PersonnelRowId, "
        "Status, RoleID, IsCurrent) VALUES (1, 4, 7, " +
        N(kToday - 300) + ", 'PR1', 'Accepted', 2, 1), (1, 4, 7, " + N(kToday + 5) +
        ", NULL, NULL, 3, 0)");
    main_->resize(1100, 760);
  }

  // Reads the first column of the first row straight from the service's database, past the page
  // and its cached records. No row and an SQL NULL both come back as "null", so a test that must
  // tell them apart needs another query.
  std::string Column(const std::string& sql) {
    auto service = live_->Server().Services().Open(kLiveService);
    SqliteStatement s = service->Db().Prepare(sql);
    return s.Step() && !s.IsNull(0) ? s.Text(0) : "null";
  }
  // The page in a tab of the host form, activated as the main menu opens it.
  TPersonnelFrame* Open() {
    frame_ = OpenInTab<TPersonnelFrame>(*main_, live_->Gateway(), "Personnel");
    // Creating the tab alone is not enough: activation is what fills the person list. The event
    // loop then runs briefly so that work queued by the activation is finished before a test looks
    // at the widgets.
    frame_->Activate(WindowHandle(main_.get()));
    RunLoopFor(30);
    return frame_;
  }
  // Valid only after Open, as frame_ is null until then.
  TPersonnelDetailsFrame* Editor() { return frame_->DetailsFrame; }
  // Chooses the person in the list as a user does.
  void Choose(const std::string& name) {
    // findText gives -1 for an unknown name. Without the assertion the test would go on with an
    // empty selection and fail later, far from the cause.
    const int index = frame_->cboSelectPerson->findText(QString::fromStdString(name));
    ASSERT_GE(index, 0) << name;
    frame_->cboSelectPerson->setCurrentIndex(index);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal has
    // to be raised by hand for the page to load the person.
    Q_EMIT frame_->cboSelectPerson->activated(index);
    RunLoopFor(30);
  }
  // Clicks the button (past the repeat-click guard) with the modals it
  // shows answered by the steps; what was seen, as class or caption.
  std::vector<std::string> Click(QPushButton* button, std::vector<ModalScript::Step> steps = {}) {
    // Hides the base class's Click and narrows its result to captions. With no steps given, the
    // click is expected to open no dialog.
    return Captions(LivePageTest::Click(button, std::move(steps)));
  }
  // Triggers the menu action directly, without opening the popup menu. One PressOk is always
  // prepared, but it goes unused if no update is selected; the result is then empty, which is how
  // a test sees that nothing was said.
  std::vector<std::string> DeleteUpdate() {
    ModalScript script;
    script.Then(PressOk);
    frame_->Deleteupdate1->trigger();
    RunLoopFor(30);
    return Captions(script.Seen());
  }
  // Message boxes all share one class, so the title tells them apart. The project's own dialogs
  // are named by class, with the four characters of "qb::" cut off, which gives "TChangeRoleDlg"
  // for qb::TChangeRoleDlg.
  static std::vector<std::string> Captions(const std::vector<SeenModal>& seen) {
    std::vector<std::string> captions;
    for (const SeenModal& modal : seen) {
      captions.push_back(modal.className == "QMessageBox" ? modal.title
                                                          : modal.className.substr(4));
    }
    return captions;
  }
  // Leaves the editor with a new person that would be accepted, so a test can spoil one field and
  // know that this field caused the refusal. Pressing New first clears what an earlier case left
  // behind, such as an end date.
  void FillNewPerson() {
    Click(frame_->btnNewStaff);
    Editor()->cboTitle->setCurrentIndex(Editor()->cboTitle->findText("Dr"));
    Editor()->edtFirstName->setText("Lee");
    Editor()->edtLastName->setText("Ng");
    // Dates are read day first: this is 1 December, day number 45992.
    Editor()->edtStartDate->SetText(QStringLiteral("01/12/2025"));
    Editor()->cboRelationship->setCurrentIndex(0);
    Editor()->cboQual1->setCurrentIndex(5);
  }
  // Builds the text of one row of the updates list: date, row id, role and status joined by "|".
  // An unsent Educator update has rest "|Educator|", because its row id and status cells are
  // empty.
  std::string UpdateRow(int32_t doe, const std::string& rest) {
    return DayNoToText(doe) + "|" + rest;
  }

  TPersonnelFrame* frame_ = nullptr;
};

TEST_F(PersonnelPageTest, ListsPersonsWithTheirServicesAndUpdates) {
  Open();
  // The three boxes must offer the same list. Its length and the entries at the start, in the
  // middle and at the end are checked, so an entry lost or added anywhere shifts at least one of
  // them.
  for (QComboBox* box : {Editor()->cboQual1, Editor()->cboQual2, Editor()->cboQual3}) {
    ASSERT_EQ(box->count(), 78);
    EXPECT_EQ(box->itemText(0), "Information Not Provided");
    EXPECT_EQ(box->itemText(49), "Grad Cert in ECE(K-PP)");
    EXPECT_EQ(box->itemText(77), "Postgrd Dip of Teachg");
    EXPECT_EQ(box->currentIndex(), -1);
  }
  EXPECT_EQ(Items(frame_->cboSelectPerson),
            (std::vector<std::string>{"Al Brown", "Kim Lee", "Jo Smith"}));
  // Opening the page chooses nobody; PersonID 0 in the editor stands for a person not yet saved.
  EXPECT_EQ(frame_->cboSelectPerson->currentIndex(), -1);
  EXPECT_EQ(Editor()->PersonID, 0);
  // The service row of person 99 must not create a person in memory.
  EXPECT_EQ(frame_->Personnel.Find(99), nullptr);

  Choose("Jo Smith");
  EXPECT_EQ(Editor()->PersonID, 7);
  EXPECT_EQ(Editor()->cboTitle->currentText(), "Ms");
  EXPECT_EQ(Editor()->edtLastName->text(), "Smith");
  EXPECT_EQ(ParseDateText(Editor()->edtStartDate->Text().toStdString()), kToday - 400);
  EXPECT_EQ(ParseDateText(Editor()->edtDOB->Text().toStdString()), 30000);
  // The stored EndDate of 0 reaches the editor as a blank field, not as the date of day 0.
  EXPECT_EQ(ParseDateText(Editor()->edtEndDate->Text().toStdString()), 0);
  EXPECT_EQ(Editor()->cboPositionType->currentText(), "Director");
  EXPECT_EQ(Editor()->cboQual2->currentText(), "Bach Degree");
  EXPECT_EQ(Editor()->cboQual3->currentIndex(), -1);
  EXPECT_EQ(Editor()->lblSPID->text(), "SP7");
  EXPECT_EQ(ListRows(frame_->lvwPersonServices),
            (std::vector<std::string>{"NTH - LDC|PE7|Yes|Authorised|anna|" +
                                      LongTimeToText(DayNoToLongTime(kToday - 300) + 9 * 3600)}));
  // The first service is selected without a click, and the updates list below depends on that
  // selection.
  EXPECT_TRUE(frame_->lvwPersonServices->topLevelItem(0)->isSelected());
  EXPECT_EQ(ListRows(frame_->lvwPersUpdates),
            (std::vector<std::string>{UpdateRow(kToday - 300, "PR1|Responsible person|Accepted"),
                                      UpdateRow(kToday + 5, "|Educator|")}));

  // A stored title or qualification the lists lack shows no choice.
  Choose("Kim Lee");
  EXPECT_EQ(Editor()->cboTitle->currentIndex(), -1);
  EXPECT_EQ(Editor()->cboQual1->currentIndex(), -1);
  EXPECT_EQ(ListRows(frame_->lvwPersonServices), (std::vector<std::string>{"NTH - ASC||No|||"}));

  // A person without services after one with.
  Choose("Jo Smith");
  Choose("Al Brown");
  EXPECT_EQ(Editor()->edtFirstName->text(), "Al");
  EXPECT_EQ(frame_->lvwPersonServices->topLevelItemCount(), 0);
  EXPECT_EQ(frame_->lvwPersUpdates->topLevelItemCount(), 0);

  Click(frame_->btnNewStaff);
  EXPECT_EQ(Editor()->PersonID, 0);
  EXPECT_EQ(Editor()->edtFirstName->text(), "");
  EXPECT_EQ(Editor()->cboTitle->currentIndex(), -1);
  EXPECT_EQ(frame_->cboSelectPerson->currentIndex(), -1);
}

TEST_F(PersonnelPageTest, SaveRefusesIncompleteRecordsAndStoresTheRest) {
  Open();
  // A captureless lambda converts to the plain function pointer in change, so the table needs no
  // std::function.
  struct Case {
    const char* name;
    void (*change)(TPersonnelDetailsFrame*);
    const char* caption;
  } const cases[] = {
      {"no title", [](TPersonnelDetailsFrame* e) { e->cboTitle->setCurrentIndex(-1); },
       "Fields Incomplete"},
      {"no first name", [](TPersonnelDetailsFrame* e) { e->edtFirstName->clear(); },
       "Fields Incomplete"},
      {"no last name", [](TPersonnelDetailsFrame* e) { e->edtLastName->clear(); },
       "Fields Incomplete"},
      {"no start date", [](TPersonnelDetailsFrame* e) { e->edtStartDate->SetText(QString()); },
       "Fields Incomplete"},
      {"an unreadable start date",
       [](TPersonnelDetailsFrame* e) { e->edtStartDate->SetText(QStringLiteral("12/13/2025")); },
       "Fields Incomplete"},
      {"no relationship",
       [](TPersonnelDetailsFrame* e) { e->cboRelationship->setCurrentIndex(-1); },
       "Fields Incomplete"},
      {"no qualification", [](TPersonnelDetailsFrame* e) { e->cboQual1->setCurrentIndex(-1); },
       "Fields Incomplete"},
      {"an end date",
       [](TPersonnelDetailsFrame* e) { e->edtEndDate->SetText(QStringLiteral("01/01/2026")); },
       "End Date Must Be Blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts again from a complete record, so no fault carries over from the case
    // before.
    FillNewPerson();
    c.change(Editor());
    EXPECT_EQ(Click(frame_->btnSaveStaff, {PressOk}), (std::vector<std::string>{c.caption}));
    // The id stays 0 after a refusal, so the editor still treats the record as new and a corrected
    // save would add it.
    EXPECT_EQ(Editor()->PersonID, 0);
  }
  // Three is the number of persons SetUp inserted: none of the refused records was written.
  EXPECT_EQ(Column("SELECT Count(*) FROM Personnel"), "3");

  // Only an other qualification will do.
  FillNewPerson();
  // The counterpart of the "no qualification" case: with the first box empty, text in the other
  // field satisfies the check.
  Editor()->cboQual1->setCurrentIndex(-1);
  Editor()->edtOtherQualification->setText("Cert IV Training");
  EXPECT_EQ(Click(frame_->btnSaveStaff, {PressOk}), (std::vector<std::string>{"Person Added"}));
  // The new id follows 7, the highest in Personnel. The stray 99 in ServicePersonnel does not
  // raise it.
  EXPECT_EQ(Editor()->PersonID, 8);
  // In SQLite a NULL operand makes the whole concatenation NULL, hence IFNULL. The expected text
  // has no "-" between "Staff" and "Cert IV Training", so the unset first qualification is stored
  // as an empty string and not as NULL.
  EXPECT_EQ(Column("SELECT Title || FirstName || LastName || StartDate || Relationship || "
                   "IFNULL(Qualification1, '-') || QualificationOther FROM Personnel WHERE "
                   "PersonID = 8"),
            "DrLeeNg" + N(EncodeDayNo(2025, 12, 1)) + "Staff" + "Cert IV Training");
  // The page adds the new person to its list and selects it without being activated again.
  EXPECT_EQ(Items(frame_->cboSelectPerson),
            (std::vector<std::string>{"Al Brown", "Kim Lee", "Jo Smith", "Lee Ng"}));
  EXPECT_EQ(frame_->cboSelectPerson->currentText(), "Lee Ng");
  EXPECT_EQ(frame_->Personnel.Find(8)->QualificationOther, "Cert IV Training");

  // A stored title the list lacks is sent empty, and refused.
  Choose("Kim Lee");
  EXPECT_EQ(Click(frame_->btnSaveStaff, {PressOk}),
            (std::vector<std::string>{"Fields Incomplete"}));

  // An existing person's change is sent to CCMS by an update from tomorrow.
  Choose("Jo Smith");
  // Besides the Personnel row and the record in memory, the save adds an unsent update dated
  // kToday + 1. It keeps the role "Responsible person", since Educator starts only on kToday + 5,
  // and it is listed between the other two because the rows go by date.
  Editor()->edtPhoneNumber->setText("0400 999 888");
  EXPECT_EQ(Click(frame_->btnSaveStaff, {PressOk}), (std::vector<std::string>{"Person Updated"}));
  EXPECT_EQ(Column("SELECT PhoneNumber FROM Personnel WHERE PersonID = 7"), "0400 999 888");
  EXPECT_EQ(frame_->Personnel.Find(7)->PhoneNumber, "0400 999 888");
  EXPECT_EQ(ListRows(frame_->lvwPersUpdates),
            (std::vector<std::string>{UpdateRow(kToday - 300, "PR1|Responsible person|Accepted"),
                                      UpdateRow(kToday + 1, "|Responsible person|"),
                                      UpdateRow(kToday + 5, "|Educator|")}));

  // The next activation lists the new person in PersonID order.
  frame_->Deactivate();
  frame_->Activate(WindowHandle(main_.get()));
  // Ng stands after Smith, so the order is by id; sorting by last name would have put 8 before 7.
  EXPECT_EQ(Items(frame_->cboSelectPerson),
            (std::vector<std::string>{"Al Brown", "Kim Lee", "Jo Smith", "Lee Ng"}));
}

TEST_F(PersonnelPageTest, OnlyAnUnsentUpdateCanBeDeleted) {
  Open();
  Choose("Jo Smith");
  // Choosing a person selects a service but no update, so the action ends without a dialog.
  EXPECT_EQ(DeleteUpdate(), std::vector<std::string>{});  // no update selected

  // Row 0 is the update carrying 'PR1'. Being sent, it is refused and both rows stay listed.
  frame_->lvwPersUpdates->setCurrentItem(frame_->lvwPersUpdates->topLevelItem(0));
  EXPECT_EQ(DeleteUpdate(), (std::vector<std::string>{"Personnel Update Already Sent"}));
  EXPECT_EQ(frame_->lvwPersUpdates->topLevelItemCount(), 2);

  frame_->lvwPersUpdates->setCurrentItem(frame_->lvwPersUpdates->topLevelItem(1));
  EXPECT_EQ(DeleteUpdate(), (std::vector<std::string>{"Done"}));
  EXPECT_EQ(ListRows(frame_->lvwPersUpdates),
            (std::vector<std::string>{UpdateRow(kToday - 300, "PR1|Responsible person|Accepted")}));
  EXPECT_EQ(Column("SELECT Count(*) FROM PersonnelUpdates"), "1");

  // Empties the table behind the page's back, so the page still lists a row that no longer exists.
  // The same row 0 now gives "Application Problem" instead of "Already Sent", so the answer comes
  // from the stored data and not from the listed cells.
  Run("DELETE FROM PersonnelUpdates");
  frame_->lvwPersUpdates->setCurrentItem(frame_->lvwPersUpdates->topLevelItem(0));
  EXPECT_EQ(DeleteUpdate(), (std::vector<std::string>{"Application Problem"}));
}

TEST_F(PersonnelPageTest, EnterMovesToTheNextBox) {
  Open();
  Editor()->edtFirstName->setFocus();
  // Return on the main keyboard and Enter on the keypad are different keys in Qt, so each is tried
  // once: Return in a plain line edit, Enter in a masked date field.
  QTest::keyClick(Editor()->edtFirstName, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Editor()->edtLastName);
  Editor()->edtStartDate->setFocus();
  QTest::keyClick(Editor()->edtStartDate, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), Editor()->edtEndDate);
}

TEST_F(PersonnelPageTest, ServiceActionsNeedASavedPersonOnAChosenService) {
  Open();
  // With PersonID still 0, both buttons stop at the first check. The cases then go on one
  // condition at a time: a saved person without services, then one with services but none
  // selected.
  EXPECT_EQ(Click(frame_->btnAddPersService, {PressOk}),
            (std::vector<std::string>{"Staff Member Not Saved"}));
  EXPECT_EQ(Click(frame_->btnChangeRole, {PressOk}),
            (std::vector<std::string>{"Staff Member Not Saved"}));
  Choose("Al Brown");
  EXPECT_EQ(Click(frame_->btnChangeRole, {PressOk}),
            (std::vector<std::string>{"No Services Added"}));
  Choose("Jo Smith");
  // Needed because choosing Jo selects her first service automatically.
  frame_->lvwPersonServices->clearSelection();
  EXPECT_EQ(Click(frame_->btnChangeRole, {PressOk}),
            (std::vector<std::string>{"No Service Selected"}));
  // Counts cannot be negative, so a sum of 0 means that neither call was made.
  EXPECT_EQ(CallsOf("AddServicePersonnel") + CallsOf("UpdateStaffRole"), 0);
}

TEST_F(PersonnelPageTest, AddServiceSendsThePersonToCCMS) {
  Open();
  Choose("Al Brown");
  std::vector<std::string> offered;
  // No approval but a role chosen gives a message, whereas a missing role further down closes
  // quietly.
  EXPECT_EQ(Click(frame_->btnAddPersService, {AddDialog(-1, 0, true, &offered), PressOk}),
            (std::vector<std::string>{"TAddServicePersonnelDlg", "No Action Taken"}));
  // The item data packs site and care type into one number, LocationID * 256 + CareType: 1 * 256 +
  // 4 = 260 and 4 * 256 + 5 = 1029. Index 2, used from here on, is therefore occasional care at
  // site 4.
  EXPECT_EQ(offered,
            (std::vector<std::string>{"ASC: 1001=257", "LDC: 4001=260", "OCC: 4005=1029"}));
  // Cancelled, or no role: nothing sent, nothing said.
  EXPECT_EQ(Click(frame_->btnAddPersService, {AddDialog(2, 1, false)}),
            (std::vector<std::string>{"TAddServicePersonnelDlg"}));
  EXPECT_EQ(Click(frame_->btnAddPersService, {AddDialog(2, -1)}),
            (std::vector<std::string>{"TAddServicePersonnelDlg"}));
  EXPECT_EQ(CallsOf("AddServicePersonnel"), 0);

  // CCMS refuses: the error is on the Personnel Errors tab and the service
  // is not listed; a retry is taken.
  SetMode(TCCMSMode::Refuse);
  EXPECT_EQ(Click(frame_->btnAddPersService, {AddDialog(2, 0), PressOk}),
            (std::vector<std::string>{"TAddServicePersonnelDlg", "Update Failed"}));
  EXPECT_EQ(frame_->lvwPersonServices->topLevelItemCount(), 0);
  const TListRows errors = LoadPersonnelErrors(live_->Gateway(), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // The cells compared are the service and the date of effect. Adding a service takes effect
  // today, unlike a role change, which must start tomorrow or later.
  EXPECT_EQ(errors[0].Cells[1] + "|" + errors[0].Cells[2], "WST - OCC|" + DayNoToText(kToday));

  SetMode(TCCMSMode::Answer);
  EXPECT_EQ(Click(frame_->btnAddPersService, {AddDialog(2, 0), PressOk}),
            (std::vector<std::string>{"TAddServicePersonnelDlg", "Person Updated"}));
  // The page's new row still has empty id and status cells, while the ServicePersonnel row checked
  // below already says "Authorised".
  EXPECT_EQ(ListRows(frame_->lvwPersonServices), (std::vector<std::string>{"WST - OCC||No|||"}));
  EXPECT_TRUE(frame_->lvwPersonServices->topLevelItem(0)->isSelected());
  ASSERT_EQ(frame_->lvwPersUpdates->topLevelItemCount(), 1);
  EXPECT_EQ(frame_->lvwPersUpdates->topLevelItem(0)->text(0).toStdString(), DayNoToText(kToday));
  // The row id is made up by the simulated CCMS, so it is enough that one was given.
  EXPECT_FALSE(frame_->lvwPersUpdates->topLevelItem(0)->text(1).isEmpty());
  EXPECT_EQ(frame_->lvwPersUpdates->topLevelItem(0)->text(2), "Nominated supervisor");
  EXPECT_EQ(Column("SELECT AuthorisationStatus FROM ServicePersonnel WHERE LocationID = 4 AND "
                   "CareType = 5 AND PersonID = 3"),
            "Authorised");
  // The record in memory gained the service too, so choosing the person again would list it.
  EXPECT_EQ(frame_->Personnel.Find(3)->Services.Count(), 1);
}

TEST_F(PersonnelPageTest, ChangeRoleProposesTheNextWeekdayAndSendsTheChange) {
  Open();
  Choose("Jo Smith");
  // Monday 15 December to Sunday 21 December.
  const int32_t monday = kToday - 2;
  // Indexed by the day the clock shows. Monday to Thursday propose the following day; Friday,
  // Saturday and Sunday all propose monday + 7, the next Monday.
  const int32_t proposals[] = {monday + 1, monday + 2, monday + 3, monday + 4,
                               monday + 7, monday + 7, monday + 7};
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    // The server's clock decides the proposal, so it is moved for each day. Cancelling the dialog
    // keeps the seven rounds from leaving updates behind.
    SetServerClock(DayNoToLongTime(monday + day) + 10 * 3600);
    int32_t proposed = 0;
    EXPECT_EQ(Click(frame_->btnChangeRole, {RoleDialog(&proposed, 0, 0, false)}),
              (std::vector<std::string>{"TChangeRoleDlg"}));
    EXPECT_EQ(proposed, proposals[day]);
  }
  // The loop ended on Sunday; without this reset the dates below would be judged from the wrong
  // day.
  SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);

  int32_t proposed = 0;
  std::string funding;
  // Today already counts as past: the earliest date accepted is tomorrow.
  EXPECT_EQ(
      Click(frame_->btnChangeRole, {RoleDialog(&proposed, kToday, 0, true, &funding), PressOk}),
      (std::vector<std::string>{"TChangeRoleDlg", "Past Date Not Allowed"}));
  EXPECT_EQ(funding, "NTH - LDC|d/MM/yyyy");
  EXPECT_EQ(Click(frame_->btnChangeRole, {RoleDialog(&proposed, 0, -1)}),
            (std::vector<std::string>{"TChangeRoleDlg"}));
  EXPECT_EQ(CallsOf("UpdateStaffRole"), 0);

  // Refused: the change stays unsent, the error on the Personnel Errors
  // tab; the next try sends both pending changes.
  SetMode(TCCMSMode::Refuse);
  // The date is left as proposed, Thursday kToday + 1. The two unsent rows counted below are this
  // one and the Educator change of kToday + 5.
  EXPECT_EQ(Click(frame_->btnChangeRole, {RoleDialog(&proposed, 0, 3), PressOk}),
            (std::vector<std::string>{"TChangeRoleDlg", "Update Failed"}));
  EXPECT_EQ(LoadPersonnelErrors(live_->Gateway(), nullptr).size(), 1u);
  EXPECT_EQ(Column("SELECT Count(*) FROM PersonnelUpdates WHERE PersonnelRowId IS NULL"), "2");

  SetMode(TCCMSMode::Answer);
  // Uses the date of the refused change again with another role. Three rows remain instead of
  // four, so the unsent update of that date is replaced, not doubled. Success shows no message, so
  // no PressOk is scripted.
  EXPECT_EQ(Click(frame_->btnChangeRole, {RoleDialog(&proposed, kToday + 1, 0)}),
            (std::vector<std::string>{"TChangeRoleDlg"}));
  const std::vector<std::string> rows = ListRows(frame_->lvwPersUpdates);
  ASSERT_EQ(rows.size(), 3u);
  // Only the text before the first "|" is compared with the date, because the next cell is a row
  // id that the simulation chooses.
  EXPECT_EQ(rows[1].substr(0, rows[1].find('|')), DayNoToText(kToday + 1));
  EXPECT_NE(rows[1].find("|Nominated supervisor|Accepted"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find("|Educator|Accepted"), std::string::npos) << rows[2];
  EXPECT_EQ(Column("SELECT Count(*) FROM PersonnelUpdates WHERE PersonnelRowId IS NULL"), "0");
}

}  // namespace
}  // namespace qb::test
