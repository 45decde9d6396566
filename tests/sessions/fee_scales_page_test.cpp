// The Fee Schedules page and its dialogs against the stand-in data server,
// as a user touches them. One site "North" (long day and after school care
// approvals) with four session types:
//   10 Long Day (LDC, 7:00 AM - 6:00 PM): schedules from 4 January (flat
//      sibling rate per session, two permanent fees), 5 April (stepped) and
//      5 July (flat per day, the latest, hourly, with a "Staff" sub-schedule);
//   11 After School (ASC, 3:00 - 6:00 PM): one schedule from 4 January with
//      short stays of 1, 1.5, 1.25 and 1.333 hours and three weekly fees;
//   12 Holidays (VAC, no approval at the site), 13 Playgroup (registered):
//      no schedules.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "server/vy_data_module_indy.h"
#include "sessions/fee_schedule_reads.h"
#include "sessions/locations.h"
#include "sessions/ui/fee_scales_frame.h"
#include "sessions/ui/fee_schedule_dlgs.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

using test::ModalScript;

// These IDs are repeated as plain numbers in the SQL of SetUp and in some tests, so a change here
// has to be made there too.
enum : int32_t { kLDC = 10, kASC = 11, kVAC = 12, kREG = 13 };

// Test dates all fall in 2027. Day(7, 5) is 5 July 2027 as a day number, the form that goes into
// the SQL through %d and into the page's lookups.
int32_t Day(int month, int day) {
  return EncodeDayNo(2027, month, day);
}

// Runs the action from the event loop once the current script step has
// returned: a step cannot answer the modals its own action opens.
void Later(QWidget* modal, std::function<void()> action) {
  // A zero timer fires when control is next back in the event loop. With the modal as its context
  // object, the action is dropped if the modal is destroyed first.
  QTimer::singleShot(0, modal, std::move(action));
}

// A modal that is not a message box is left alone. The box must contain the requested button,
// because button() returns null for one it does not have.
void Press(QWidget* modal, QMessageBox::StandardButton which) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    box->button(which)->click();
  }
}

// The click happens inside the step, without Later, since it just ends the message box and opens
// no modal of its own.
ModalScript::Step Answer(QMessageBox::StandardButton which) {
  return [which](QWidget* modal) { Press(modal, which); };
}

// A missing item is reported with its ID, but EXPECT does not stop the test and null is still
// returned. Callers use the result at once, so the ID must exist in the dialog and T must fit its
// control.
template <class T = QWidget>
T* Item(QWidget* dlg, int id) {
  T* item = GetDlgItem<T>(dlg, id);
  EXPECT_NE(item, nullptr) << id;
  return item;
}

// Replaces the whole text at once, so the edit needs no focus. Unlike typed keys, setText does not
// emit textEdited.
void SetText(QWidget* dlg, int id, const QString& text) {
  Item<QLineEdit>(dlg, id)->setText(text);
}

// click() is synchronous: it returns after the button's handler has finished, including any
// message box the handler opened and the script answered. It does nothing on a disabled button.
void Click(QWidget* dlg, int id) {
  Item<QPushButton>(dlg, id)->click();
}

// "caption: text" of each modal the script saw, joined by "|".
std::string Seen(const ModalScript& script) {
  // Text is cut to 30 characters, so an expected string ends early: a message starting with You
  // should enter a "per child" is compared up to the closing quote, which is character 30.
  std::string all;
  for (const test::SeenModal& seen : script.Seen()) {
    all += seen.title + (seen.text.empty() ? "" : ": " + seen.text.substr(0, 30)) + "|";
  }
  return all;
}

// Cells are joined by commas and blank cells are kept, so "Permnt,1.0,$10.00,$9.00,," is one row
// of six columns with the last two empty. Children of top-level items are not visited.
std::vector<std::string> Rows(const QTreeWidget* view) {
  std::vector<std::string> rows;
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    std::string row;
    for (int c = 0; c < view->columnCount(); ++c) {
      row += (c ? "," : "") + view->topLevelItem(i)->text(c).toStdString();
    }
    rows.push_back(row);
  }
  return rows;
}

// A node's text and its children's, nested in brackets.
std::string TreeText(const QTreeWidgetItem* node) {
  // Recurses in tree order, so comparing the result checks the order as well as the texts. A leaf
  // has no brackets: "5-Jul-27[Staff]" is a schedule with one sub-schedule, "5-Apr-27" one with
  // none.
  std::string text = node->text(0).toStdString();
  if (node->childCount() > 0) {
    text += "[";
    for (int i = 0; i < node->childCount(); ++i) {
      text += (i ? " " : "") + TreeText(node->child(i));
    }
    text += "]";
  }
  return text;
}

// Fixture that fills the database, then shows the page in a real window. Tests drive the page
// through its own widgets, queue answers to the modals in a ModalScript beforehand, and check the
// widgets, the page's state and the tables. The row values below are chosen so that a test can
// tell which row a shown value came from.
class FeeScalesPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 2);");
    // Approvals exist for care types 4 and 1. Types 3 and 0 have none, which DialogRefusals relies
    // on until it adds type 3 itself.
    ExecuteSQL("INSERT INTO Funding (LocationID, CareType, Places) VALUES (1, 4, 30), (1, 1, 20);");
    // Times are seconds after midnight: 25200 is 7:00 AM, 54000 is 3:00 PM, 64800 is 6:00 PM.
    // Holidays runs from 64800 to 21600, an end before its start, which makes it the night session
    // of the dialog tests.
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, StartTime, "
        "EndTime) VALUES (10, 'Long Day', 1, 4, 25200, 64800), (11, 'After School', 1, 1, 54000, "
        "64800), (12, 'Holidays', 1, 3, 64800, 21600), (13, 'Playgroup', 1, 0, 32400, 43200);");
    // The first category added by a test is expected to get the next ID, 4.
    ExecuteSQL("INSERT INTO ParentCategories (CatID, Description) VALUES (3, 'Staff');");
    // The July row differs from its session type on purpose: it starts at 27000 (7:30 AM) and has
    // 10.5 hours, against 7:00 AM and 11 hours for the type. ChildCountBasis 1, 2 and 3 appear on
    // the page as flat per session, stepped, and flat per day.
    ExecuteSQL(
        Format("INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
               "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
               "ChildCountBasis, PermChild1, PermChild2, CasChild1) VALUES "
               "(10, %d, 4, 25200, 64800, 1, 11, 2, 2, 2, 1, 100, 90, 110), "
               "(10, %d, 4, 25200, 64800, 1, 11, 2, 2, 2, 2, 101, 91, 111), "
               "(10, %d, 4, 27000, 64800, 2, 10.5, 1, 2, 1, 3, 12, 11, 13), "
               "(11, %d, 1, 54000, 64800, 1, 3, 2, 2, 2, 1, 30, 28, 33);",
               Day(1, 4), Day(4, 5), Day(7, 5), Day(1, 4)));
    ExecuteSQL(Format(
        "INSERT INTO ParentCatFees (SessTypeID, EffectiveDate, CatID, PermChild1, CasChild1) "
        "VALUES (10, %d, 3, 9, 10);",
        Day(7, 5)));
    // The durations are inserted out of order, so the list test can see that the page sorts them.
    // BkgType 1, 2 and 3 are shown as Permnt, Casual and MakeUp.
    ExecuteSQL(Format(
        "INSERT INTO ShortStays (SessTypeID, EffectiveDate, Duration, BkgType, Child1, Child2) "
        "VALUES (11, %d, 1, 1, 10, 9), (11, %d, 1.5, 2, 15, NULL), (11, %d, 1.25, 1, 12, "
        "NULL), (11, %d, 1.333, 3, 13, NULL);",
        Day(1, 4), Day(1, 4), Day(1, 4), Day(1, 4)));
    // The last row has SpanType 2 and is not expected in the weekly list, which shows the three
    // rows of SpanType 1.
    ExecuteSQL(Format(
        "INSERT INTO MultiSessionFees (SessTypeID, EffectiveDate, SpanType, TargetCount, "
        "ChildCountBasis, ShortWeekOnly, Child1, Child2) VALUES (11, %d, 1, 5, 1, False, 25, "
        "24), (11, %d, 1, 3, 2, False, 27, NULL), (11, %d, 1, 3, 1, True, 26, NULL), (11, "
        "%d, 2, 4, 1, False, 1, NULL);",
        Day(1, 4), Day(1, 4), Day(1, 4), Day(1, 4)));
    // The window has to be shown and active before a test starts: isVisible() is false for
    // children of a hidden window, and fee entry depends on keyboard focus moving between edits.
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TFeeScalesFrame(host_.get(), Gateway());
    host_->setCentralWidget(page_);
    host_->resize(1100, 700);
    host_->show();
    host_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    // Activation loads the tree from the database, so the rows above must already be in place.
    page_->Activate(WindowHandle(host_.get()));
  }

  void TearDown() override {
    // Deleting the window deletes the page, its central widget, while the data server the page
    // uses is still running. The base fixture is therefore torn down last.
    host_.reset();
    LiveServerTest::TearDown();
  }

  // The arguments pick the level: no date gives the session type, a date gives its schedule, and a
  // date with a category gives the sub-schedule. A category without a date is ignored. An item
  // that is not found fails the test and gives null.
  QTreeWidgetItem* Node(int32_t sessTypeID, int32_t date = 0, int32_t catID = 0) {
    TFeeTreeItem* item = date == 0 ? page_->FindSessType(sessTypeID)
                         : catID   ? page_->FindSubSchedule(sessTypeID, date, catID)
                                   : page_->FindSchedule(sessTypeID, date);
    EXPECT_NE(item, nullptr) << sessTypeID << " " << date << " " << catID;
    return item ? item->Node : nullptr;
  }
  // Changes the current item as a click would, so the page reacts. It may move the selection on,
  // for example from a session type to its latest schedule, so the current item afterwards need
  // not be this node.
  void Select(QTreeWidgetItem* node) { page_->TreeView1->setCurrentItem(node); }

  // Tags 0 to 3 are the permanent fees for the first to fourth child, tags 4 to 7 the casual ones.
  // PermChild1 shows in tag 0 and CasChild1 in tag 4.
  QLineEdit* Fee(int tag) { return page_->FeeEdits[static_cast<size_t>(tag)]; }
  // Joins the eight edits with seven commas, so a schedule without fees reads ",,,,,,,".
  std::string FeeTexts() {
    std::string text;
    for (int tag = 0; tag < 8; ++tag) {
      text += (tag ? "," : "") + Fee(tag)->text().toStdString();
    }
    return text;
  }

  // Types into a fee edit and leaves it for the next one.
  void EnterFee(int tag, const char* text) {
    if (!host_->isActiveWindow()) {  // a closed modal leaves no window active
      host_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }
    // The edit needs real focus, because leaving it is what makes the page check and format the
    // amount. Any box for a refused amount must be scripted before this is called.
    Fee(tag)->setFocus();
    Fee(tag)->clear();
    QTest::keyClicks(Fee(tag), QString::fromUtf8(text));
    // The last edit hands focus to the first, so tag 7 is left like the others.
    Fee(tag == 7 ? 0 : tag + 1)->setFocus();
  }

  // Answers the new-schedule dialog with the type, a date typed into its
  // mask and the times it offers.
  static ModalScript::Step NewSchedule(int32_t sessTypeID, const char* date) {
    // The date is captured as a pointer and read later from the event loop, so callers pass string
    // literals, which outlive the dialog.
    return [sessTypeID, date](QWidget* dlg) {
      Later(dlg, [dlg, sessTypeID, date] {
        auto* types = Item<QComboBox>(dlg, TNewFeeScaleDlg::kSessType);
        types->setCurrentIndex(types->findData(sessTypeID));
        // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the
        // signal is emitted by hand to make the dialog react to the type.
        Q_EMIT types->activated(types->currentIndex());
        auto* edit = Item<QLineEdit>(dlg, TNewFeeScaleDlg::kStartDate);
        edit->setFocus();
        // Typing starts at the first position of the mask, and the digits are day, month, year:
        // "02082027" is 2 August 2027.
        edit->home(false);
        QTest::keyClicks(edit, QString::fromUtf8(date));
        Click(dlg, TNewFeeScaleDlg::kCreate);
      });
    };
  }

  // Starts a new schedule of the type from the date (digits as typed),
  // answering the boxes that follow the dialog with OK.
  void StartNewSchedule(int32_t sessTypeID, const char* date, ModalScript& script, int boxes = 0) {
    // The answers are queued before the click, because the click does not return until the dialog
    // and the boxes after it have closed.
    script.Then(NewSchedule(sessTypeID, date));
    for (int i = 0; i < boxes; ++i) {
      script.Then(Answer(QMessageBox::Ok));
    }
    page_->btnNewFeeScale->click();
  }

  // The argument is pasted in after FROM, so it can carry a condition, as in "ParentCatFees WHERE
  // CatID = 4".
  int Count(const std::string& table) {
    return Gateway().GetRecordset("SELECT Count(*) FROM " + table + ";")->Fields()[0].AsInteger();
  }

  std::unique_ptr<test::TMessageWindow> host_;
  // Owned by host_ as its central widget, so it must not be deleted here or used after host_ is
  // reset.
  TFeeScalesFrame* page_ = nullptr;
};

// After School comes first and Long Day third although Long Day has the lowest ID, so the types
// are not in ID order.
TEST_F(FeeScalesPageTest, TreeListsTypesSchedulesOldestFirstAndSubSchedulesByCategory) {
  ASSERT_EQ(page_->TreeView1->topLevelItemCount(), 4);
  EXPECT_EQ(TreeText(page_->TreeView1->topLevelItem(0)), "After School[4-Jan-27]");
  EXPECT_EQ(TreeText(page_->TreeView1->topLevelItem(2)),
            "Long Day[4-Jan-27 5-Apr-27 5-Jul-27[Staff]]");
  // Activation alone selects nothing.
  EXPECT_EQ(page_->TreeView1->currentItem(), nullptr);

  // A session type shows its latest schedule.
  Select(Node(kLDC));
  EXPECT_EQ(page_->TreeView1->currentItem(), Node(kLDC, Day(7, 5)));
  EXPECT_EQ(page_->lblEffDate->text(), "5-Jul-27");
  EXPECT_FALSE(page_->lblNoFeeSchedule->isVisible());
  EXPECT_EQ(page_->lblSessionName->text(), "Long Day");
  EXPECT_EQ(page_->lblCareType->text(), "LDC");
  // 7:30 AM is the July schedule's own start, not the 7:00 AM of the session type.
  EXPECT_EQ(page_->lblTimeStart->text().trimmed(), "7:30 AM");
  EXPECT_EQ(page_->lblSessStdHours->text(), "10.50");
  EXPECT_TRUE(page_->btnNewSubSchedule->isEnabled());
  Select(Node(kLDC, Day(7, 5), 3));
  // The sub-schedule shows its own fees from ParentCatFees, not the $12.00 and $13.00 of the
  // schedule above it.
  EXPECT_EQ(FeeTexts(), "$9.00,,,,$10.00,,,");
  EXPECT_FALSE(page_->btnNewFeeScale->isEnabled());
  EXPECT_FALSE(page_->btnNewSubSchedule->isEnabled());

  // Two sites: the sites are the roots; one without types shows string 18,
  // and a type without schedules then string 19.
  ExecuteSQL(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, 'South', "
      "'STH', 2);");
  // A second activation reads the new site and rebuilds the tree: four types at the root become
  // two sites.
  page_->Activate(WindowHandle(host_.get()));
  ASSERT_EQ(page_->TreeView1->topLevelItemCount(), 2);
  EXPECT_EQ(page_->TreeView1->topLevelItem(0)->text(0), "North");
  EXPECT_EQ(page_->TreeView1->topLevelItem(0)->childCount(), 4);
  Select(page_->TreeView1->topLevelItem(1));
  EXPECT_TRUE(page_->lblNoFeeSchedule->text().startsWith("No session types defined"));
  EXPECT_FALSE(page_->pnlMain->isVisible());
  EXPECT_TRUE(page_->lblNoFeeSchedule->isVisible());
  EXPECT_FALSE(page_->btnNewFeeScale->isEnabled());
  EXPECT_FALSE(page_->btnNewSubSchedule->isEnabled());
  Select(Node(kREG));
  EXPECT_TRUE(page_->lblNoFeeSchedule->text().startsWith("No fee schedules for this session"));
  EXPECT_TRUE(page_->btnNewFeeScale->isEnabled());
  // A sub-schedule needs a schedule to belong to, so this type offers just the new schedule.
  EXPECT_FALSE(page_->btnNewSubSchedule->isEnabled());
  // Selecting a site leads on to its first session type and then to that type's latest schedule.
  // With two sites, the names also carry the site's abbreviation.
  Select(page_->TreeView1->topLevelItem(0));
  EXPECT_EQ(page_->TreeView1->currentItem(), Node(kASC, Day(1, 4)));
  EXPECT_EQ(page_->lblSessionName->text(), "NTH - After School");
  EXPECT_EQ(page_->lblCareType->text(), "NTH - ASC");
}

TEST_F(FeeScalesPageTest, ASchedulesFeesBasesShortStaysAndWeeklyFeesAreShown) {
  const struct {
    int32_t date;
    const char* fees;
    bool flat, stepped, sessional, daily, countEnabled;
    const char* children;
  } cases[] = {
      {Day(1, 4), "$100.00,$90.00,,,$110.00,,,", true, false, true, false, true, "Children"},
      {Day(4, 5), "$101.00,$91.00,,,$111.00,,,", false, true, true, false, false, "Child"},
      {Day(7, 5), "$12.00,$11.00,,,$13.00,,,", true, false, false, true, true, "Children"},
  };
  for (const auto& c : cases) {
    Select(Node(kLDC, c.date));
    EXPECT_EQ(FeeTexts(), c.fees);
    EXPECT_EQ(page_->rbFlat->isChecked(), c.flat);
    EXPECT_EQ(page_->rbStepped->isChecked(), c.stepped);
    EXPECT_EQ(page_->rbSessional->isChecked(), c.sessional);
    EXPECT_EQ(page_->rbDaily->isChecked(), c.daily);
    // The fee panel is disabled for a saved schedule, so isEnabled() would be false in each case.
    // isEnabledTo(pnlFees) leaves the panel out and shows the button's own state, which is off for
    // stepped fees.
    EXPECT_EQ(page_->rbDaily->isEnabledTo(page_->pnlFees), c.countEnabled);
    EXPECT_EQ(page_->lblChildren->text().toStdString(), c.children);
    EXPECT_FALSE(page_->pcFees->isTabVisible(1));
    EXPECT_FALSE(page_->pnlFees->isEnabled());
  }
  // The page still shows 5 July from the last case. Stored bases count from 1 and button IDs from
  // 0: SessionChgBasis 2 checks button 1, AbsenceChgBasis 1 checks button 0, LateCancChgBasis 2
  // checks button 1.
  EXPECT_EQ(page_->rgSessChargeBasis->checkedId(), 1);
  EXPECT_EQ(page_->rgAbsenceRule->checkedId(), 0);
  EXPECT_EQ(page_->rgLateCancellation->checkedId(), 1);

  Select(Node(kASC, Day(1, 4)));
  // Sorted by duration whatever the booking type: 1, 1.25, 1.333, 1.5, although 1.5 was inserted
  // second.
  EXPECT_EQ(Rows(page_->lvwShortStays),
            (std::vector<std::string>{"Permnt,1.0,$10.00,$9.00,,", "Permnt,1.25,$12.00,,,",
                                      "MakeUp,1.333,$13.00,,,", "Casual,1.5,$15.00,,,"}));
  EXPECT_TRUE(page_->pcFees->isTabVisible(1));
  EXPECT_FALSE(page_->btnAddWeeklyFee->isVisibleTo(page_));
  // A target of 3 reads "3+" normally and "3" when the fee is for short weeks only. The full five
  // days read "5" without a plus.
  EXPECT_EQ(Rows(page_->lvwWeeklyFees),
            (std::vector<std::string>{"5,$25.00,$24.00,,,Flat", "3+,$27.00,,,,Stepped",
                                      "3,$26.00,,,,Flat"}));
  // Create Weekly Fees does nothing on a saved schedule.
  EXPECT_FALSE(page_->btnCreateWeeklyFees->isEnabled());
  // Calls the handler directly, since a click on the disabled button would never reach it. This
  // shows that the handler itself also refuses.
  page_->btnCreateWeeklyFeesClick();
  EXPECT_FALSE(page_->AddingWeekly);
  EXPECT_FALSE(page_->pnlWeekly->isEnabled());
}

TEST_F(FeeScalesPageTest, ANewScheduleTakesTheLatestBasesFeesAreCheckedAsEnteredAndSaved) {
  // April is selected on purpose: the new schedule must take its bases from the latest schedule,
  // July, not from the selected one.
  Select(Node(kLDC, Day(4, 5)));
  ModalScript script;
  StartNewSchedule(kLDC, "02082027", script);
  ASSERT_TRUE(page_->Editing) << Seen(script);
  EXPECT_EQ(page_->TreeView1->currentItem()->text(0), "2-Aug-27");
  EXPECT_EQ(page_->EditNode, page_->TreeView1->currentItem());
  // The bases of 5 July's schedule, no fees, the dialog's times.
  EXPECT_EQ(page_->rgSessChargeBasis->checkedId(), 1);
  EXPECT_EQ(page_->rgAbsenceRule->checkedId(), 0);
  EXPECT_TRUE(page_->rbDaily->isChecked());
  EXPECT_EQ(FeeTexts(), ",,,,,,,");
  // 11 hours follows from the session type's 7:00 AM to 6:00 PM offered by the dialog. July's
  // value would have been 10.50.
  EXPECT_EQ(page_->lblSessStdHours->text(), "11.00");
  EXPECT_TRUE(page_->pnlFees->isEnabled());
  EXPECT_TRUE(page_->pnlAbsences->isEnabled());
  EXPECT_TRUE(page_->btnSave->isVisible());
  EXPECT_FALSE(page_->btnDeleteFeeSchedule->isVisible());
  EXPECT_FALSE(page_->btnNewFeeScale->isEnabled());

  // Both bases are moved away from the copied ones, so the values read back after saving show the
  // user's choice: button 0 is stored as 1 and button 1 as 2.
  page_->rgSessChargeBasis->button(0)->click();
  page_->rgAbsenceRule->button(1)->click();
  EnterFee(0, "$12.5");
  EXPECT_EQ(Fee(0)->text(), "$12.50");
  // Text that is not an amount is blanked without a message, so no answer is queued for it.
  EnterFee(1, "abc");
  EXPECT_EQ(Fee(1)->text(), "");
  script.Then(Answer(QMessageBox::Ok));
  // 13 for the second child is above the first child's 12.50, and a fee may not rise from one
  // child to the next.
  EnterFee(1, "13");
  EXPECT_EQ(Seen(script).substr(Seen(script).find('|') + 1),
            "Rate Should Not Increase: You should enter a \"per child\"|");
  // The record keeps just the accepted first fee, although the edit still shows the refused one.
  EXPECT_EQ(page_->Rec.PermChildFees.Count, 1);
  // The refused amount stays in its edit; Save does not send another one.
  EnterFee(4, "1250");
  EXPECT_EQ(Fee(4)->text(), "$1,250.00");
  script.Then(Answer(QMessageBox::Ok));
  page_->btnSave->click();
  EXPECT_EQ(script.Seen().back().title, "Rate Should Not Increase");
  EXPECT_TRUE(page_->Editing);
  // Still the four rows of SetUp, so the refused save wrote nothing.
  EXPECT_EQ(Count("FeeScales"), 4);
  // An amount equal to the previous child's is accepted; the rule is against an increase.
  EnterFee(1, "12.50");
  // A fourth fee with the third empty is above the third's: refused, and
  // left in its edit.
  script.Then(Answer(QMessageBox::Ok));
  EnterFee(3, "10");
  EXPECT_EQ(Fee(3)->text(), "$10.00");
  EXPECT_EQ(page_->Rec.PermChildFees.Count, 2);

  // Moving off the schedule is refused while it is unsaved.
  Select(Node(kASC));
  // The page puts the selection back on the node being edited and shows its warning instead of
  // opening a box.
  EXPECT_EQ(page_->TreeView1->currentItem(), page_->EditNode);
  EXPECT_TRUE(page_->lblWarning->isVisible());

  page_->btnSave->click();
  EXPECT_FALSE(page_->Editing);
  EXPECT_TRUE(page_->btnDeleteFeeSchedule->isVisible());
  EXPECT_EQ(script.Unexpected(), 0) << Seen(script);
  // Read back from the server rather than from the page's record. The session type and date are
  // the key, so both are filled in before loading.
  TFeeScheduleRec saved;
  saved.SessTypeID = kLDC;
  saved.EffectiveDate = Day(8, 2);
  LoadFeeSchedule(Gateway(), saved);
  EXPECT_EQ(saved.PermChildFees.Count, 2);
  EXPECT_EQ(saved.PermChildFees.Fees[1], Currency::FromDouble(12.5));
  EXPECT_EQ(saved.CasChildFees.Count, 1);
  EXPECT_EQ(saved.CasChildFees.Fees[0], Currency::FromDouble(1250));
  EXPECT_EQ(saved.SessChargeBasis, 1);
  EXPECT_EQ(saved.AbsenceChargeBasis, 2);
  EXPECT_EQ(saved.LateCancBasis, 2);
  EXPECT_EQ(saved.ChildCountBasis, 3);
  EXPECT_EQ(saved.EndTime, 64800);
}

TEST_F(FeeScalesPageTest, NewSchedulesRefusedForAnExistingDateOrWithinSubmittedAttendance) {
  Select(Node(kLDC));
  ModalScript script;
  // The dialog itself accepts the date; the refusal is a box that follows it, hence one extra
  // answer.
  StartNewSchedule(kLDC, "05072027", script, 1);
  EXPECT_FALSE(page_->Editing);
  EXPECT_EQ(script.Seen().back().title, "Fee schedule already exists");
  EXPECT_NE(script.Seen().back().text.find("Long Day commencing on 5-Jul-27"), std::string::npos);

  ExecuteSQL(Format(
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, WeekEnd, AttendanceStatus, Cancelled) "
      "VALUES (1, 1, %d, 3, False);",
      Day(8, 8)));
  // The charge ties attendance record 1 to session type 10. Together they make the week ending 8
  // August count as submitted for this kind of care.
  ExecuteSQL("INSERT INTO BookingCharges (AttRecNo, SessTypeID, ChildID) VALUES (1, 10, 1);");
  // This setting supplies the last sentence of the message checked below. The test blanks it again
  // near its end so that it does not carry over.
  WriteSettingString("Deployment", "BackdatePassContact", "Call the help desk.", "");
  // 8 August is the week's last day and is still refused. The first start that needs no pass is 9
  // August, used further down.
  StartNewSchedule(kLDC, "08082027", script, 1);
  EXPECT_FALSE(page_->Editing);
  EXPECT_EQ(script.Seen().back().title, "Backdated Start Date");
  EXPECT_EQ(script.Seen().back().text,
            "Attendance records have already been submitted up to week\nending 8/08/2027 for "
            "the funding type used by this session.\n\nYou need to enter a Backdate Pass to have "
            "a start date that\nis earlier than that. Call the help desk.");

  // On the backdate pass the date is not checked.
  Gateway().SetBackdatePass(Day(8, 2));
  // 2 August lies inside the submitted week, but it equals the pass date, so the page starts
  // editing without a box.
  StartNewSchedule(kLDC, "02082027", script);
  EXPECT_TRUE(page_->Editing);
  page_->btnCancelClick();

  // A start after the week passes the page; the server refuses it when
  // attendance is submitted meanwhile, and the page is still editing.
  StartNewSchedule(kLDC, "09082027", script);
  ASSERT_TRUE(page_->Editing);
  EnterFee(0, "50");
  EnterFee(4, "55");
  // Added after the page has already accepted 9 August. The submitted period now runs to 15
  // August, and the save has to be refused by the server's own check.
  ExecuteSQL(Format(
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, WeekEnd, AttendanceStatus, Cancelled) "
      "VALUES (2, 1, %d, 3, False);",
      Day(8, 15)));
  ExecuteSQL("INSERT INTO BookingCharges (AttRecNo, SessTypeID, ChildID) VALUES (2, 10, 1);");
  script.Then(Answer(QMessageBox::Ok));
  page_->btnSave->click();
  EXPECT_EQ(script.Seen().back().title, "Quillaby");
  EXPECT_NE(script.Seen().back().text.find("week ending 15/08/2027"), std::string::npos);
  EXPECT_TRUE(page_->Editing);
  EXPECT_EQ(Count("FeeScales"), 4);
  page_->btnCancel->click();
  WriteSettingString("Deployment", "BackdatePassContact", "", "");
  // Cancelling also takes the unsaved schedule's node out of the tree.
  EXPECT_EQ(page_->FindSchedule(kLDC, Day(8, 9)), nullptr);
  EXPECT_FALSE(page_->btnSave->isVisible());
  EXPECT_EQ(script.Unexpected(), 0) << Seen(script);
}

TEST_F(FeeScalesPageTest, ShortStaysAndWeeklyFeesOfANewSchedule) {
  Select(Node(kASC));
  ModalScript script;
  StartNewSchedule(kASC, "06092027", script);
  ASSERT_TRUE(page_->Editing) << Seen(script);
  EXPECT_EQ(page_->lblSessStdHours->text(), "3.00");
  // Builds a step that enters the given duration with first-child fees of $20 permanent and $22
  // casual, then saves. The texts are kept as pointers, so literals are passed.
  const auto shortStay = [](const char* hours, const char* minutes) {
    return [hours, minutes](QWidget* dlg) {
      Later(dlg, [dlg, hours, minutes] {
        SetText(dlg, TShortStayDlg::kHours, hours);
        SetText(dlg, TShortStayDlg::kMinutes, minutes);
        SetText(dlg, TShortStayDlg::kPermFirst, "20");
        SetText(dlg, TShortStayDlg::kCasFirst, "22");
        Click(dlg, TShortStayDlg::kSave);
      });
    };
  };
  // Three hours is the full length of the 3:00 to 6:00 PM session, so it is not a short stay. One
  // minute less is accepted below: 2 + 59/60 is shown as 2.983.
  script.Then(shortStay("3", "0"));
  script.Then(Answer(QMessageBox::Ok));
  page_->btnAddShortStay->click();
  EXPECT_EQ(script.Seen().back().title, "Short Stay Duration Disallowed");
  EXPECT_EQ(page_->lvwShortStays->topLevelItemCount(), 0);
  script.Then(shortStay("2", "59"));
  page_->btnAddShortStay->click();
  // One pass through the dialog makes two rows, one for the permanent fee and one for the casual.
  EXPECT_EQ(Rows(page_->lvwShortStays),
            (std::vector<std::string>{"Permnt,2.983,$20.00,,,", "Casual,2.983,$22.00,,,"}));

  // Weekly fees need the session fees first.
  page_->btnCreateWeeklyFees->click();
  EXPECT_TRUE(page_->AddingWeekly);
  EXPECT_TRUE(page_->btnAddWeeklyFee->isVisible());
  script.Then(Answer(QMessageBox::Ok));
  page_->btnAddWeeklyFee->click();
  EXPECT_EQ(script.Seen().back().title, "Session Fees Not Complete");
  // The first child's permanent and casual fees together are enough for the weekly dialog to open.
  EnterFee(0, "30");
  EnterFee(4, "32");
  script.Then([](QWidget* dlg) {
    Later(dlg, [dlg] {
      Item<QRadioButton>(dlg, TAddWeeklyFeesDlg::kStepped)->click();
      // One click down takes the target from 5 to 4 and also enables the short-week tick, so it
      // comes before the tick as it would for a user.
      Item<TUpDown>(dlg, TAddWeeklyFeesDlg::kTargetArrows)->btnDown->click();
      Item<QCheckBox>(dlg, TAddWeeklyFeesDlg::kShortWeekOnly)->setChecked(true);
      SetText(dlg, TAddWeeklyFeesDlg::kFeeFirst, "25");
      Click(dlg, TAddWeeklyFeesDlg::kSave);
    });
  });
  page_->btnAddWeeklyFee->click();
  EXPECT_EQ(Rows(page_->lvwWeeklyFees), std::vector<std::string>{"4,$25.00,,,,Stepped"});
  page_->btnSave->click();
  EXPECT_EQ(script.Unexpected(), 0) << Seen(script);
  // The date keeps the four seeded short stays out of the count. The two rows are the permanent
  // and casual fee of the 2:59 stay.
  EXPECT_EQ(Count("ShortStays WHERE Duration < 3 AND EffectiveDate = " + std::to_string(Day(9, 6))),
            2);
  EXPECT_EQ(Count("MultiSessionFees WHERE ShortWeekOnly AND TargetCount = 4"), 1);

  // Hourly fees have neither short stays nor weekly fees.
  StartNewSchedule(kASC, "04102027", script);
  ASSERT_TRUE(page_->Editing);
  page_->rgSessChargeBasis->button(1)->click();
  script.Then(Answer(QMessageBox::Ok));
  page_->btnAddShortStay->click();
  script.Then(Answer(QMessageBox::Ok));
  page_->btnCreateWeeklyFees->click();
  const auto& seen = script.Seen();
  // Two boxes were answered since the last check, so the short-stay refusal is the second entry
  // from the end.
  EXPECT_EQ(seen[seen.size() - 2].title, "Cannot Add Short Stay Fees");
  EXPECT_EQ(seen.back().title, "Cannot Add Weekly Fees");
  EXPECT_FALSE(page_->AddingWeekly);
  EXPECT_EQ(script.Unexpected(), 0) << Seen(script);
}

// Answers the category dialog by choosing "< add new category >" and the
// new-category dialog with the description.
void AddNewCategory(ModalScript& script, const char* description) {
  // The last entry of the list is the one that adds a category. Choosing it opens the second
  // dialog from within the signal, which is why it runs through Later and a second step is queued
  // for that dialog.
  script.Then([](QWidget* dlg) {
    Later(dlg, [dlg] {
      auto* combo = Item<QComboBox>(dlg, TSelectParentCatDlg::kCategory);
      combo->setCurrentIndex(combo->count() - 1);
      Q_EMIT combo->activated(combo->count() - 1);
    });
  });
  script.Then([description](QWidget* dlg) {
    Later(dlg, [dlg, description] {
      auto* edit = static_cast<TNewParentCatDlg*>(dlg)->edtDescription;
      QTest::keyClicks(edit, QString::fromUtf8(description));
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
  });
}

// The index is the position in the category list. Once the test below has added Farm, 0 is Staff
// and 1 is Farm.
ModalScript::Step ChooseCategory(int index) {
  return [index](QWidget* dlg) {
    Later(dlg, [dlg, index] {
      auto* combo = Item<QComboBox>(dlg, TSelectParentCatDlg::kCategory);
      combo->setCurrentIndex(index);
      Click(dlg, IDOK);
    });
  };
}

TEST_F(FeeScalesPageTest, SubSchedulesForANewAndAnExistingCategoryCancelledSavedAndLeft) {
  Select(Node(kLDC, Day(1, 4)));
  ModalScript script;
  // The spaces around the name are typed on purpose; the tree must show the trimmed "Farm".
  AddNewCategory(script, "  Farm ");
  page_->btnNewSubSchedule->click();
  ASSERT_TRUE(page_->Editing) << Seen(script);
  EXPECT_EQ(page_->Rec.CatID, 4);
  EXPECT_EQ(TreeText(Node(kLDC, Day(1, 4))), "4-Jan-27[Farm]");
  EXPECT_EQ(page_->TreeView1->currentItem(), page_->EditNode);
  EXPECT_TRUE(page_->pnlFees->isEnabled());
  // A sub-schedule has its own fees but no absence rules, so that panel stays disabled while the
  // fees can be edited.
  EXPECT_FALSE(page_->pnlAbsences->isEnabled());
  EXPECT_EQ(FeeTexts(), ",,,,,,,");

  // Leaving asks first, even without a prompt.
  script.Then(Answer(QMessageBox::Cancel));
  // Answering Cancel means staying: CanLeave returns false and the sub-schedule is still being
  // edited. Later, with nothing being edited, it returns true and no box appears.
  EXPECT_FALSE(page_->CanLeave(false));
  EXPECT_EQ(script.Seen().back().title, "Abort Current Editting?");

  page_->btnCancel->click();
  EXPECT_FALSE(page_->Editing);
  EXPECT_EQ(TreeText(Node(kLDC, Day(1, 4))), "4-Jan-27");
  // The one left is the seeded Staff sub-schedule of 5 July.
  EXPECT_EQ(page_->SubScheduleItems.size(), 1u);
  EXPECT_TRUE(page_->CanLeave(true));

  Select(Node(kLDC, Day(1, 4)));
  // The category outlives the cancelled sub-schedule: entry 1 is Farm, and the saved row has its
  // ID, 4.
  script.Then(ChooseCategory(1));
  page_->btnNewSubSchedule->click();
  ASSERT_TRUE(page_->Editing) << Seen(script);
  EnterFee(0, "95");
  EnterFee(4, "99");
  page_->btnSave->click();
  EXPECT_FALSE(page_->Editing);
  EXPECT_EQ(Count(Format("ParentCatFees WHERE CatID = 4 AND EffectiveDate = %d AND PermChild1 = 95",
                         Day(1, 4))),
            1);

  // An activation while a sub-schedule is being made ends the editing.
  Select(Node(kLDC, Day(1, 4)));
  // Staff exists under July but not under January, so this is not a duplicate.
  script.Then(ChooseCategory(0));
  page_->btnNewSubSchedule->click();
  ASSERT_TRUE(page_->Editing);
  page_->Activate(WindowHandle(host_.get()));
  EXPECT_FALSE(page_->Editing);
  EXPECT_FALSE(page_->btnSave->isVisible());
  // The saved Farm sub-schedule is reloaded, while the unsaved Staff one is gone. No box is
  // queued, so the editing must end without a question.
  EXPECT_EQ(TreeText(Node(kLDC, Day(1, 4))), "4-Jan-27[Farm]");
  Select(Node(kASC));
  EXPECT_EQ(page_->TreeView1->currentItem(), Node(kASC, Day(1, 4)));
  EXPECT_EQ(script.Unexpected(), 0) << Seen(script);
}

TEST_F(FeeScalesPageTest, ADuplicateSubScheduleIsRefusedAndDeleteStillDeletesTheSchedule) {
  Select(Node(kLDC, Day(7, 5)));
  ModalScript script;
  // "STAFF" differs from the existing "Staff" in case alone and has to be recognised as the same
  // category.
  AddNewCategory(script, "STAFF");
  // The existing entry is selected instead, and the dialog stays.
  script.Then([](QWidget* dlg) {
    Later(dlg, [dlg] {
      EXPECT_EQ(Item<QComboBox>(dlg, TSelectParentCatDlg::kCategory)->currentIndex(), 0);
      Click(dlg, IDOK);
    });
  });
  script.Then(Answer(QMessageBox::Ok));
  page_->btnNewSubSchedule->click();
  EXPECT_EQ(script.Seen().back().title, "Sub-schedule Already Exists");
  EXPECT_FALSE(page_->Editing);
  // No second category was created by the attempt.
  EXPECT_EQ(page_->Categories.Count(), 1);

  // The No path comes first and must leave the four schedules; the Yes path then needs a second
  // answer for the box that reports the deletion.
  script.Then(Answer(QMessageBox::No));
  page_->btnDeleteFeeSchedule->click();
  EXPECT_NE(
      script.Seen().back().text.find("Delete fee schedule for 5-Jul-27 starting on 5/07/2027 ?"),
      std::string::npos);
  EXPECT_EQ(Count("FeeScales"), 4);
  script.Then(Answer(QMessageBox::Yes));
  script.Then(Answer(QMessageBox::Ok));
  page_->btnDeleteFeeSchedule->click();
  EXPECT_EQ(script.Seen().back().title, "Done");
  EXPECT_EQ(Count("FeeScales"), 3);
  // Deleting the schedule also removes the fees of its sub-schedule, so no Staff row stays behind
  // without a parent.
  EXPECT_EQ(Count("ParentCatFees"), 0);
  EXPECT_EQ(page_->FindSchedule(kLDC, Day(7, 5)), nullptr);
  EXPECT_TRUE(page_->SubScheduleItems.empty());
  EXPECT_EQ(TreeText(Node(kLDC)), "Long Day[4-Jan-27 5-Apr-27]");
  EXPECT_EQ(script.Unexpected(), 0) << Seen(script);
}

TEST_F(FeeScalesPageTest, DialogRefusals) {
  // Short stays: a casual fee is needed; the arrows wrap; 0 hours is allowed.
  {
    TShortStayDlgData data;
    ModalScript script;
    script.Then([](QWidget* dlg) {
      Later(dlg, [dlg] {
        auto* stay = static_cast<TShortStayDlg*>(dlg);
        SetText(dlg, TShortStayDlg::kHours, "10");
        // The arrows wrap at both ends. Hours go from 10 up to 0; minutes move in fives, so 55
        // goes up to 0 and 0 goes down to 55.
        stay->Hours.Arrows->btnUp->click();
        SetText(dlg, TShortStayDlg::kMinutes, "55");
        stay->Minutes.Arrows->btnUp->click();
        EXPECT_EQ(stay->Hours.Edit->text(), "0");
        EXPECT_EQ(stay->Minutes.Edit->text(), "0");
        stay->Minutes.Arrows->btnDown->click();
        EXPECT_EQ(stay->Minutes.Edit->text(), "55");
        SetText(dlg, TShortStayDlg::kMinutes, "0");
        SetText(dlg, TShortStayDlg::kPermFirst, "5");
        // Click returns once the refusal has been answered, and the dialog is still open, so the
        // next lines can add the casual fee and save again.
        Click(dlg, TShortStayDlg::kSave);  // no casual fee: refused
        SetText(dlg, TShortStayDlg::kCasFirst, "6");
        Click(dlg, TShortStayDlg::kSave);
      });
    });
    script.Then(Answer(QMessageBox::Ok));
    EXPECT_TRUE(ShowShortStayDlg(nullptr, data, false));
    // Entry 0 is the dialog itself, so the first message box is entry 1.
    EXPECT_EQ(script.Seen().at(1).title, "Fee for One Child Missing");
    EXPECT_EQ(data.DurationHours, 0);
    EXPECT_EQ(data.CasCount, 1);
  }
  // Weekly fees, checked in order; "Short Week Only" waits for a click down.
  {
    TWeeklyFeeDlgData data;
    // Two session fees of $8 are the ceiling for the weekly fees of the first and second child: 9
    // is refused below and 8 is accepted.
    data.NormalCount = 2;
    data.NormalFees = {Currency::FromDouble(8), Currency::FromDouble(8)};
    // The rows follow the order of the checks, and each breaks one rule, so the caption tells
    // which check refused it. Targets of 6, 0 and blank are outside the allowed days.
    const struct {
      const char* fees[3];
      const char* target;
      const char* caption;
    } cases[] = {
        {{"", "", ""}, "5", "Fee for One Child Missing"},
        {{"7", "8", ""}, "5", "Rate Should Not Increase"},
        {{"9", "", ""}, "5", "Per Session Fee Required"},
        {{"8", "8", ""}, "6", "Invalid Target Days"},
        {{"8", "8", ""}, "0", "Invalid Target Days"},
        {{"8", "8", ""}, "", "Invalid Target Days"},
    };
    ModalScript script;
    // The cases are captured by reference. That works because the dialog is modal and closes
    // before this block ends.
    script.Then([&cases](QWidget* dlg) {
      Later(dlg, [dlg, &cases] {
        auto* check = Item<QCheckBox>(dlg, TAddWeeklyFeesDlg::kShortWeekOnly);
        auto* arrows = Item<TUpDown>(dlg, TAddWeeklyFeesDlg::kTargetArrows);
        EXPECT_FALSE(check->isEnabled());
        arrows->btnDown->click();
        EXPECT_TRUE(check->isEnabled());
        arrows->btnUp->click();
        EXPECT_FALSE(check->isEnabled());
        for (const auto& c : cases) {
          for (int i = 0; i < 3; ++i) {
            // Relies on the fee edits having consecutive IDs starting at kFeeFirst.
            SetText(dlg, TAddWeeklyFeesDlg::kFeeFirst + i, c.fees[i]);
          }
          SetText(dlg, TAddWeeklyFeesDlg::kTarget, c.target);
          Click(dlg, TAddWeeklyFeesDlg::kSave);
        }
        // A third child's fee is not compared with the two session fees.
        SetText(dlg, TAddWeeklyFeesDlg::kFeeFirst + 2, "7.5");
        SetText(dlg, TAddWeeklyFeesDlg::kTarget, "3");
        Click(dlg, TAddWeeklyFeesDlg::kSave);
      });
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
      script.Then(Answer(QMessageBox::Ok));
    }
    EXPECT_TRUE(ShowAddWeeklyFeeDlg(nullptr, data));
    // One entry for the dialog plus one box for each case. This is an ASSERT because the loop
    // below indexes into the list.
    ASSERT_EQ(script.Seen().size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(script.Seen()[i + 1].title, cases[i].caption) << i;
    }
    EXPECT_EQ(data.FeeCount, 3);
    EXPECT_EQ(data.TargetDays, 3);
  }
  // New schedules: a night session ends the next day only with the tick;
  // an approval is needed for funded care, never for registered care.
  {
    auto sites = LoadLocations(Gateway());
    // Holidays runs from 6:00 PM to 6:00 AM, so without the tick its end is before its start. With
    // the tick the times pass and the missing approval is found instead. Playgroup, care type 0,
    // needs no approval.
    const struct {
      int32_t sessTypeID;
      bool nextDay;
      const char* caption;
      int32_t endTime;
    } cases[] = {
        {kVAC, false, "Invalid Timings", 0},
        {kVAC, true, "Selected Funding Not Found", 0},
        {kREG, false, "", 43200},
    };
    for (const auto& c : cases) {
      TNewFeeScaleData data;
      data.Locations = sites.get();
      data.LocationID = 1;
      data.SessTypeID = c.sessTypeID;
      ModalScript script;
      script.Then([&c](QWidget* dlg) {
        Later(dlg, [dlg, &c] {
          auto* next = Item<QCheckBox>(dlg, TNewFeeScaleDlg::kEndsNextDay);
          // Of the types tried here, just the night session can end on the next day.
          EXPECT_EQ(next->isEnabled(), c.sessTypeID == kVAC);
          next->setChecked(c.nextDay);
          auto* edit = Item<QLineEdit>(dlg, TNewFeeScaleDlg::kStartDate);
          edit->setFocus();
          edit->home(false);
          QTest::keyClicks(edit, "01102027");
          Click(dlg, TNewFeeScaleDlg::kCreate);
          // A refusal leaves the dialog open, so it has to be cancelled for the call below to
          // return. An accepted entry closes it by itself.
          if (*c.caption) {
            Click(dlg, IDCANCEL);
          }
        });
      });
      if (*c.caption) {
        script.Then(Answer(QMessageBox::Ok));
      }
      const int result = RunNewFeeScaleDlg(nullptr, Gateway(), data, false);
      EXPECT_EQ(result, *c.caption ? IDCANCEL : TNewFeeScaleDlg::kCreate);
      if (*c.caption) {
        EXPECT_EQ(script.Seen().at(1).title, c.caption);
      } else {
        EXPECT_EQ(data.EndTime, c.endTime);
        EXPECT_EQ(data.StartDate, Day(10, 1));
      }
    }
    // With the approval the night session ends at 6:00 AM the next day.
    ExecuteSQL("INSERT INTO Funding (LocationID, CareType, Places) VALUES (1, 3, 10);");
    // The approvals are part of the loaded locations, so the new Funding row has no effect until
    // they are loaded again.
    sites = LoadLocations(Gateway());
    TNewFeeScaleData data;
    data.Locations = sites.get();
    data.LocationID = 1;
    data.SessTypeID = kVAC;
    ModalScript script;
    script.Then([](QWidget* dlg) {
      Later(dlg, [dlg] {
        Item<QCheckBox>(dlg, TNewFeeScaleDlg::kEndsNextDay)->setChecked(true);
        auto* edit = Item<QLineEdit>(dlg, TNewFeeScaleDlg::kStartDate);
        edit->setFocus();
        edit->home(false);
        QTest::keyClicks(edit, "01102027");
        Click(dlg, TNewFeeScaleDlg::kCreate);
      });
    });
    EXPECT_EQ(RunNewFeeScaleDlg(nullptr, Gateway(), data, true), TNewFeeScaleDlg::kCreate);
    EXPECT_EQ(data.StartTime, 64800);
    // The end is counted from midnight of the starting day: 21600 + 86400 = 108000, which is 6:00
    // AM on the following day.
    EXPECT_EQ(data.EndTime, 21600 + 86400);
  }
}

}  // namespace
}  // namespace qb
