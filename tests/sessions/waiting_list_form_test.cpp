/*
 * Drives the waiting list form with simulated mouse clicks and checks, step by step, what the
 * list, the side buttons and the child box show and what the database tables hold. The form talks
 * to the server through a recording gateway, so a test can also count its calls, while the checks
 * read the tables over the fixture's own gateway. A message box blocks the click that raises it,
 * so its answer is scripted before that click.
 */
#include "sessions/ui/waiting_list_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "recording_gateway.h"
#include "session_children_fixture.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

using test::ModalScript;

// The session's waiting list: Booked, Fay (16, also booked) at 8:00, a child
// without a record (77) at 8:10 and Smith, Amy (11) at 8:15.
class WaitingListFormTest : public test::SessionChildrenTest {
 protected:
  void SetUp() override {
    SessionChildrenTest::SetUp();
    // Day number 45418 is Monday, 6 May 2024, the date in the expected window title. The list
    // shows these rows by time added, so as 16, 77, 11 and not by id.
    ExecuteSQL(
        "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT) VALUES "
        "(45418, 1, 16, #5/1/2024 8:0:0#), (45418, 1, 77, #5/1/2024 8:10:0#), "
        "(45418, 1, 11, #5/1/2024 8:15:0#);");
    recorder_ = std::make_unique<test::RecordingGateway>(Server(), Gateway().SessionID());
  }
  void TearDown() override {
    // The recorder was built from the fixture's server and session, so it goes before the base
    // class takes those down.
    recorder_.reset();
    SessionChildrenTest::TearDown();
  }

  std::unique_ptr<TWaitingListForm> Open(int32_t date = kDate, int32_t type = kType) {
    auto form = std::make_unique<TWaitingListForm>(recorder_->Gateway(), nullptr, date, type);
    form->FormShow();
    form->show();
    // Select clicks in the middle of a row's rectangle, so the window has to be exposed before a
    // test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }
  // "added|child|status" per row, in the list's order.
  static std::vector<std::string> Rows(const TWaitingListForm& form) {
    std::vector<std::string> rows;
    for (int i = 0; i < form.lvwWaiting->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = form.lvwWaiting->topLevelItem(i);
      rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
    }
    return rows;
  }
  // The enabled side buttons, as letters: M(ove), B(ack), D(elete), U(ndelete).
  static std::string Actions(const TWaitingListForm& form) {
    std::string text;
    // The letters come in the fixed order M, B, D, U, so a waiting row gives "MD"; an empty text
    // means that no button is enabled.
    text += form.btnMoveToAttList->isEnabled() ? "M" : "";
    text += form.btnMoveBack->isEnabled() ? "B" : "";
    text += form.btnDelete->isEnabled() ? "D" : "";
    text += form.btnUndelete->isEnabled() ? "U" : "";
    return text;
  }
  static void Select(TWaitingListForm& form, int row) {
    QTreeWidgetItem* item = form.lvwWaiting->topLevelItem(row);
    // A Qt item view takes its mouse events on the viewport, and visualItemRect is in the
    // viewport's coordinates.
    QTest::mouseClick(form.lvwWaiting->viewport(), Qt::LeftButton, {},
                      form.lvwWaiting->visualItemRect(item).center());
  }
  static void Click(QPushButton* button) {
    button->setProperty("Tag", 0);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static void Choose(TWaitingListForm& form, const QString& name) {
    const int index = form.cboChildren->findText(name);
    // A failed assertion leaves this helper alone; the test itself goes on with the old choice.
    ASSERT_GE(index, 0) << name.toStdString();
    form.cboChildren->setCurrentIndex(index);
  }
  static QStringList Offered(const TWaitingListForm& form) {
    QStringList names;
    for (int i = 0; i < form.cboChildren->count(); ++i) {
      names << form.cboChildren->itemText(i);
    }
    return names;
  }
  std::string Saved(const char* table, int32_t date = kDate, int32_t type = kType) {
    std::string text;
    auto rs =
        Gateway().GetRecordset(std::string("SELECT ChildID FROM ") + table +
                               " WHERE SessionDate = " + std::to_string(date) +
                               " AND SessTypeID = " + std::to_string(type) + " ORDER BY ChildID;");
    // The ids come in ascending order with a space after each, as in "11 16 77 ", so expected
    // texts need the trailing space. No rows give an empty text.
    for (; !rs->Eof(); rs->MoveNext()) {
      text += rs->Fields()[0].AsString() + " ";
    }
    return text;
  }
  // Gives the stored time as text, for comparing one reading with another, or "none" when the
  // child has no row. Date and type are fixed to the seeded session.
  std::string SavedAdded(int32_t childID) {
    auto rs = Gateway().GetRecordset(
        "SELECT BookingDT FROM WaitingList WHERE SessionDate = 45418 AND SessTypeID = 1 AND "
        "ChildID = " +
        std::to_string(childID) + ";");
    return rs->Eof() ? "none" : rs->Fields()[0].AsString();
  }

  std::unique_ptr<test::RecordingGateway> recorder_;
};

TEST_F(WaitingListFormTest, ShowsEachEntryInOrderWithItsStateAndOffersOnlyItsActions) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(),
            QStringLiteral("Waiting List - [Before School, Monday, 6 May 2024]"));
  EXPECT_EQ(Rows(*form), (std::vector<std::string>{"1/05/2024 8:00 AM|Booked, Fay|Booked",
                                                   "1/05/2024 8:10 AM|(child 77)|Waiting",
                                                   "1/05/2024 8:15 AM|Smith, Amy (John)|Waiting"}));
  EXPECT_EQ(Actions(*form), "");
  // Row 0 is booked and can only be moved back; row 2 is waiting and can be booked or deleted.
  Select(*form, 0);
  EXPECT_EQ(Actions(*form), "B");
  Select(*form, 2);
  EXPECT_EQ(Actions(*form), "MD");
  EXPECT_EQ(Offered(*form), (QStringList{"Jones, Bob", "Smith, Amy (Mary)", "smith, eve"}))
      << "children on the list, inactive ones and other sites' unbooked ones are not offered";
}

TEST_F(WaitingListFormTest, AddingABookedChildIsRefusedAndAnotherIsAddedAtTheServersTime) {
  auto form = Open();
  ModalScript script;
  script.Then(test::PressOk);
  // This child is booked but not on the list, so the box offers him and the refusal comes at the
  // click on Add.
  Choose(*form, "Jones, Bob");
  Click(form->btnAdd);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Child Already Booked");
  EXPECT_EQ(form->lvwWaiting->topLevelItemCount(), 3);

  Choose(*form, "smith, eve");
  Click(form->btnAdd);
  ASSERT_EQ(form->lvwWaiting->topLevelItemCount(), 4);
  EXPECT_EQ(form->lvwWaiting->currentItem(), form->lvwWaiting->topLevelItem(3));
  EXPECT_EQ(form->lvwWaiting->topLevelItem(3)->text(2), QStringLiteral("Waiting"));
  EXPECT_FALSE(Offered(*form).contains(QStringLiteral("smith, eve")));
  EXPECT_EQ(Actions(*form), "MD");
  EXPECT_EQ(Saved("WaitingList"), "11 15 16 77 ");
  // One call in the whole test: neither opening the form nor the refused add asks the server for
  // its time.
  EXPECT_EQ(recorder_->Count("ServerLongTime"), 1);
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(WaitingListFormTest, AFailedInsertShowsDeletedAndUndeleteTriesAgain) {
  auto form = Open();
  // Another user puts the child on the list meanwhile.
  ExecuteSQL(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT) VALUES "
      "(45418, 1, 15, #5/2/2024 9:0:0#);");
  ModalScript script;
  script.Then(test::PressOk);
  // The form was opened before the other user's row went in, so it still offers the child and the
  // clash shows up at the insert. The row stays in the list as Deleted, which gives Undelete
  // something to retry.
  Choose(*form, "smith, eve");
  Click(form->btnAdd);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Error from DLL");
  EXPECT_EQ(form->lvwWaiting->topLevelItem(3)->text(2), QStringLiteral("Deleted"));
  EXPECT_EQ(Actions(*form), "U");

  ExecuteSQL("DELETE FROM WaitingList WHERE ChildID = 15;");
  Click(form->btnUndelete);
  EXPECT_EQ(form->lvwWaiting->topLevelItem(3)->text(2), QStringLiteral("Waiting"));
  EXPECT_EQ(Actions(*form), "MD");
  EXPECT_EQ(Saved("WaitingList"), "11 15 16 77 ");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(WaitingListFormTest, DeleteThenUndeleteKeepsTheFirstAddedTimeAndThePlace) {
  auto form = Open();
  const auto before = Rows(*form);
  // The stored time is kept besides the displayed rows, since equal texts in the list would not
  // prove that the table got the old time back.
  const std::string added = SavedAdded(11);
  Select(*form, 2);
  Click(form->btnDelete);
  EXPECT_EQ(form->lvwWaiting->topLevelItem(2)->text(2), QStringLiteral("Deleted"));
  EXPECT_EQ(Actions(*form), "U");
  EXPECT_EQ(SavedAdded(11), "none");
  Click(form->btnUndelete);
  EXPECT_EQ(Rows(*form), before);
  EXPECT_EQ(Actions(*form), "MD");
  EXPECT_EQ(SavedAdded(11), added);

  // The entry of a child without a record works the same.
  Select(*form, 1);
  Click(form->btnDelete);
  EXPECT_EQ(Saved("WaitingList"), "11 16 ");
  Click(form->btnUndelete);
  EXPECT_EQ(Saved("WaitingList"), "11 16 77 ");
}

TEST_F(WaitingListFormTest, MovingIntoTheSessionBooksAndMovingBackRestoresTheWaitingRow) {
  auto form = Open();
  const std::string added = SavedAdded(11);
  Select(*form, 2);
  Click(form->btnMoveToAttList);
  EXPECT_EQ(form->lvwWaiting->topLevelItem(2)->text(2), QStringLiteral("Booked"));
  EXPECT_EQ(Actions(*form), "B");
  EXPECT_EQ(Saved("Bookings"), "11 12 16 ");
  EXPECT_EQ(SavedAdded(11), "none") << "the server takes a booked child off the list";

  // The waiting row and its time are gone from the table by now, so the time compared below cannot
  // have been read back from there.
  Click(form->btnMoveBack);
  EXPECT_EQ(form->lvwWaiting->topLevelItem(2)->text(2), QStringLiteral("Waiting"));
  EXPECT_EQ(Actions(*form), "MD");
  EXPECT_EQ(Saved("Bookings"), "12 16 ");
  EXPECT_EQ(SavedAdded(11), added);
}

TEST_F(WaitingListFormTest, AClashingBookingIsRefusedAndNoClashMeansNoQuestion) {
  ExecuteSQL(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT) VALUES "
      "(45418, 1, 10, #5/1/2024 9:0:0#), (45419, 4, 10, #5/1/2024 9:0:0#);");
  {
    auto form = Open();
    ModalScript script;
    script.Then(test::PressOk);
    // Child 10 was added at 9:00, behind the three seeded entries, so it is row 3 here. On the
    // list for day 45419 and type 4 it is row 0.
    Select(*form, 3);
    Click(form->btnMoveToAttList);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Cannot Double-book");
    EXPECT_NE(script.Seen()[0].text.find("Smith, Amy (Mary)"), std::string::npos);
    EXPECT_NE(script.Seen()[0].text.find("6-May-24"), std::string::npos);
    EXPECT_EQ(form->lvwWaiting->topLevelItem(3)->text(2), QStringLiteral("Waiting"));
    EXPECT_EQ(Saved("Bookings"), "12 16 ");
    EXPECT_EQ(recorder_->Count("HasOtherBookings"), 1);
  }
  // The refused move left a count of 1, which would hide whether the next move asks. No dialog is
  // scripted from here on, as a move without a clash should raise none.
  recorder_->Clear();
  auto form = Open(45419, 4);
  Select(*form, 0);
  Click(form->btnMoveToAttList);
  EXPECT_EQ(form->lvwWaiting->topLevelItem(0)->text(2), QStringLiteral("Booked"));
  EXPECT_EQ(Saved("Bookings", 45419, 4), "10 ");
  EXPECT_EQ(recorder_->Count("HasOtherBookings"), 0);
}

}  // namespace
}  // namespace qb
