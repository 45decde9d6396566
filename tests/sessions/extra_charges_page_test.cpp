// The Extra Charges page against the stand-in data server. Days are
// numbered as the calendar's boxes (5 a week from the first Monday shown).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "calendar_test_support.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "platform/ui/window_messages.h"
#include "sessions/ui/charge_types_dlg.h"
#include "sessions/ui/extra_charges_frame.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

enum : int32_t { kAsc = 10, kLateAsc = 11 };
enum : int32_t { kExcursion = 1, kLunch = 2, kIncursion = 3 };

// A message box's text as it shows it.
std::string ShownText(std::string text) {
  // Erases the carriage return and keeps the line feed. The erase leaves the line feed at the same
  // position, so the search goes on from there.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// Hosts the page in a real window that keeps the messages sent to it. A test goes through Open,
// then usually Choose, and compares boxes with the table; since loads run in the background,
// WaitSettled must follow whatever starts one before a box is read.
class ExtraChargesPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TExtraChargesFrame(host_.get(), Gateway());
    host_->setCentralWidget(page_);
    host_->resize(1200, 700);
    host_->show();
    // The dates of the test data hang on the first Monday the page shows, so the page is made
    // before Fill runs.
    F = page_->GetFirstMonday();
    Fill();
  }
  void TearDown() override {
    // Deleted ahead of its host. Deleting a widget takes it out of its parent, so the host does
    // not free it again; after a test that freed the page itself the pointer is null and this does
    // nothing.
    delete page_;
    host_.reset();
    LiveServerTest::TearDown();
  }

  std::string Day(int box) const { return std::to_string(DateOf(box)); }
  // Five boxes a week but seven days: box 21 is week 4, day 1, so F + 28 + 1 = F + 29. Saturdays
  // and Sundays cannot be reached this way, so their dates are written out as F + n.
  int32_t DateOf(int box) const { return F + 7 * (box / 5) + box % 5; }

  // Child 1 (parent 1) is booked into ASC on days 12 and 20 to 29 and waits
  // on 30, with an Excursion on 21, an Incursion on 22 and an Excursion on
  // the Saturday between days 24 and 25; its attendance is submitted up to
  // the Sunday after day 14. Child 2 (parent 2) is booked into ASC on 40.
  void Fill() {
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "StartTime, EndTime) VALUES (10, 'ASC', 1, 1, 0, 54000, 64800), (11, 'Late ASC', 1, 1, 0, "
        "61200, 68400);");
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia'), (2, "
        "'Ng', 'Tom');");
    ExecuteSQL(
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (1, 1, 'Ann', "
        "'Lee', True), (2, 2, 'Bo', 'Ng', True);");
    ExecuteSQL(
        "INSERT INTO ChargeTypes (ChargeID, ChgDesc, HideInList) VALUES (1, 'Excursion', False), "
        "(2, 'Lunch', True), (3, 'Incursion', False);");
    std::string bookings =
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (" +
        Day(12) + ", 10, 1, 1, 1), (" + Day(40) + ", 10, 2, 1, 1)";
    for (int d = 20; d < 30; ++d) {
      bookings += ", (" + Day(d) + ", 10, 1, 1, 1)";
    }
    ExecuteSQL(bookings + ";");
    ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (" + Day(30) +
               ", 10, 1);");
    // F + 33 is the Saturday after box 24, which is F + 32.
    ExecuteSQL(
        "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES (" +
        Day(21) + ", 10, 1, 1, 5), (" + Day(22) + ", 10, 1, 3, 2), (" + std::to_string(F + 33) +
        ", 10, 1, 1, 7);");
    // Box 14 is Friday F + 18, so the submitted week ends on Sunday F + 20. Box 20, at F + 28,
    // lies after it.
    ExecuteSQL(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
        "Cancelled) VALUES (1, 1, 1, " +
        std::to_string(F + 20) + ", 3, 0);");
  }

  // Looking at IsLoading alone would not do: a pending flag or a posted refresh means more work is
  // still to come.
  bool Settled() const {
    return !page_->IsLoading() && !page_->ParamsPending && !page_->BookingsPending &&
           !page_->DatesPending && !page_->RefreshPosted;
  }
  void WaitSettled() {
    ASSERT_TRUE(RunLoopUntil([this] { return Settled(); }, 20000));
  }

  void Open(int32_t currChild) {
    // Set before Activate, since the page takes its starting child from here; 0 means none.
    Gateway().CurrChild.store(currChild);
    page_->Activate(WindowHandle(host_.get()));
    page_->PageShowing(true);
    WaitSettled();
  }
  void Pick(QComboBox* combo, int32_t id, void (TExtraChargesFrame::*select)(int)) {
    const int index = combo->findData(id);
    ASSERT_GE(index, 0) << id;
    // Setting the index from code does not send Qt's signal for a user's choice, so the select
    // handler is called by hand.
    combo->setCurrentIndex(index);
    (page_->*select)(index);
  }
  void Choose(int32_t child, int32_t type, int32_t charge) {
    Pick(page_->cboChild, child, &TExtraChargesFrame::cboChildSelect);
    Pick(page_->cboSessTypeID, type, &TExtraChargesFrame::cboSessTypeIDSelect);
    Pick(page_->cboChargeTypeID, charge, &TExtraChargesFrame::cboChargeTypeIDSelect);
    WaitSettled();
  }
  TExtChgsBox& Box(int index) {
    return static_cast<TExtChgsBox&>(*page_->GetBoxes()[static_cast<size_t>(index)]);
  }
  // Child 1's ASC charges as "day:charge:amount" (the Saturday's as "sat").
  std::string Charges() {
    auto rs = Gateway().GetRecordset(
        "SELECT SessionDate, ChargeID, Amount FROM ExtraCharges WHERE ChildID = 1 AND SessTypeID "
        "= 10 ORDER BY 1, 2;");
    std::string rows;
    for (; !rs->Eof(); rs->MoveNext()) {
      const int32_t date = rs->Fields()[0].AsInteger();
      // DateOf backwards: F + 29 gives 29 / 7 * 5 + 29 % 7 = 20 + 1 = 21. For a weekend date the
      // number would be that of a box in a later week, 25 for F + 33, so "sat" is printed instead.
      const int box = (date - F) / 7 * 5 + (date - F) % 7;
      rows += Format("%s:%d:%s ", (date - F) % 7 >= 5 ? "sat" : std::to_string(box),
                     rs->Fields()[1].AsInteger(), rs->Fields()[2].AsString());
    }
    return rows;
  }
  void Click(QPushButton* button) {
    // Qt ignores click() on a disabled button, so without this check a test would go on as if the
    // click had been made.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    button->click();
  }

  std::unique_ptr<test::TMessageWindow> host_;
  TExtraChargesFrame* page_ = nullptr;
  int32_t F = 0;
};

// Each drag starts on a booked day and is refused for the first choice
// still missing.
TEST_F(ExtraChargesPageTest, WithoutChoicesNothingIsSelectableAndADragSaysWhatIsMissing) {
  Open(0);
  EXPECT_EQ(page_->lblCaption->text(), "Extra Charges");
  EXPECT_EQ(page_->Tag, 14);
  EXPECT_EQ(page_->cboChargeTypeID->currentText(), "[Show All]");
  std::vector<std::string> charges;
  for (int i = 0; i < page_->cboChargeTypeID->count(); ++i) {
    charges.push_back(page_->cboChargeTypeID->itemText(i).toStdString());
  }
  // Excursion was used last (the Saturday charge); Lunch is hidden.
  EXPECT_EQ(charges, (std::vector<std::string>{"[Show All]", "Excursion", "Incursion",
                                               "[Charge Types ..]"}));
  for (int i = 0; i < TYearCalendarFrame::kBoxCount; ++i) {
    ASSERT_FALSE(Box(i).CanSelect) << i;
    ASSERT_EQ(Box(i).BackColor, clWhite) << i;
  }
  EXPECT_EQ(page_->Panel(0)->GetBox(0).TextColor, clSilver);

  // The steps build on each other, each adding the choice the message before asked for. The page
  // therefore has to check session type first, then charge type, then child.
  const struct {
    std::function<void()> choose;
    const char* caption;
    const char* text;
  } steps[] = {
      {[] {}, "No Session Type Selected",
       "Select the session type required before adding extra charges."},
      {[this] { Pick(page_->cboSessTypeID, kAsc, &TExtraChargesFrame::cboSessTypeIDSelect); },
       "No Charge Type Selected", "Select the Charge Type required before adding extra charges."},
      {[this] {
         Pick(page_->cboChargeTypeID, kExcursion, &TExtraChargesFrame::cboChargeTypeIDSelect);
       },
       "No Child Selected", "Select a child before adding extra charges."},
  };
  for (const auto& step : steps) {
    step.choose();
    WaitSettled();
    test::ModalScript script;
    script.Then(test::PressOk);
    test::DragDays(*page_, {20, 21});
    ASSERT_EQ(script.Seen().size(), 1u) << step.caption;
    EXPECT_EQ(script.Seen()[0].title, step.caption);
    EXPECT_EQ(script.Seen()[0].text, step.text);
    EXPECT_FALSE(page_->HasSelection()) << step.caption;
  }
}

TEST_F(ExtraChargesPageTest, ShowAllMarksEveryTypeAndSelectsNothing) {
  Open(1);
  EXPECT_EQ(page_->cboChild->currentText(), "Lee, Ann");
  Pick(page_->cboSessTypeID, kAsc, &TExtraChargesFrame::cboSessTypeIDSelect);
  WaitSettled();
  EXPECT_TRUE(Box(21).HasExtraCharge);
  EXPECT_TRUE(Box(22).HasExtraCharge) << "an Incursion";
  EXPECT_FALSE(Box(24).HasExtraCharge);
  EXPECT_FALSE(Box(25).HasExtraCharge) << "the Saturday's charge has no box";
  EXPECT_TRUE(Box(30).Booked) << "a waiting day counts as booked";
  // Orange with a charge, else green when booked, else white.
  EXPECT_EQ(Box(21).BackColor, 0x0080FFu);
  EXPECT_EQ(Box(20).BackColor, 0x50A050u);
  EXPECT_EQ(Box(35).BackColor, clWhite);
  // With "[Show All]" there is no type to add or delete, so even booked days refuse selection.
  for (int i = 0; i < TYearCalendarFrame::kBoxCount; ++i) {
    ASSERT_FALSE(Box(i).CanSelect) << i;
  }

  Pick(page_->cboChargeTypeID, kExcursion, &TExtraChargesFrame::cboChargeTypeIDSelect);
  WaitSettled();
  EXPECT_TRUE(Box(21).HasExtraCharge);
  EXPECT_FALSE(Box(22).HasExtraCharge) << "only Excursions now";
  EXPECT_TRUE(Box(20).CanSelect);
  EXPECT_FALSE(Box(31).CanSelect) << "not booked";
  // Another session type shows that type's bookings.
  Pick(page_->cboSessTypeID, kLateAsc, &TExtraChargesFrame::cboSessTypeIDSelect);
  WaitSettled();
  EXPECT_FALSE(Box(20).Booked);
  EXPECT_FALSE(Box(21).HasExtraCharge);
}

TEST_F(ExtraChargesPageTest, AddAndDeleteWriteOnlyTheDaysThatNeedIt) {
  Open(1);
  Choose(1, kAsc, kExcursion);
  // 20 and 23 have no charge, 21 an Excursion, 22 only an Incursion.
  test::DragDays(*page_, {20, 21, 22, 23});
  ASSERT_TRUE(page_->HasSelection());
  // Add is on because 20, 22 and 23 lack an Excursion, Delete because 21 has one.
  EXPECT_TRUE(page_->btnAdd->isEnabled());
  EXPECT_TRUE(page_->btnDelete->isEnabled());

  {
    // Text that is no amount stops Add before anything is sent.
    page_->edtAmount->setText("abc");
    test::ModalScript script;
    script.Then(test::PressOk);
    Click(page_->btnAdd);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Invalid Amount for Charge");
    EXPECT_EQ(script.Seen()[0].text, "Cannot convert amount to currency.");
    EXPECT_TRUE(page_->HasSelection());
  }
  page_->edtAmount->setText(" ($12.50) ");
  Click(page_->btnAdd);
  WaitSettled();
  // 22 now holds both types, since an Incursion does not stand in the way of an Excursion.
  EXPECT_EQ(Charges(), "20:1:-12.5 21:1:5 22:1:-12.5 22:3:2 23:1:-12.5 sat:1:7 ")
      << "21 keeps its amount";
  EXPECT_FALSE(page_->HasSelection());
  EXPECT_TRUE(Box(23).HasExtraCharge);

  // Only the days with an Excursion enable Delete, and only they go.
  test::DragDays(*page_, {22, 23, 24});
  // 24 has no Excursion, which keeps Add on; Delete then takes those of 22 and 23 and leaves the
  // Incursion on 22.
  EXPECT_TRUE(page_->btnAdd->isEnabled());
  Click(page_->btnDelete);
  WaitSettled();
  EXPECT_EQ(Charges(), "20:1:-12.5 21:1:5 22:3:2 sat:1:7 ");
  test::DragDays(*page_, {20, 21});
  EXPECT_FALSE(page_->btnAdd->isEnabled()) << "both have the charge";
  EXPECT_TRUE(page_->btnDelete->isEnabled());
}

TEST_F(ExtraChargesPageTest, ARefusedWriteIsShownAndTheMarksReloaded) {
  Open(1);
  Choose(1, kAsc, kExcursion);
  test::DragDays(*page_, {23, 24});
  // Takes the booking away behind the page's back. Box 24 was drawn as booked and is selected, so
  // it is the server that has to refuse.
  ExecuteSQL("DELETE FROM Bookings WHERE ChildID = 1 AND SessionDate = " + Day(24) + ";");
  page_->edtAmount->setText("3");
  test::ModalScript script;
  script.Then(test::PressOk);
  Click(page_->btnAdd);
  WaitSettled();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Error Adding Extra Charge");
  EXPECT_EQ(script.Seen()[0].text,
            Format(LoadStr(70421), 1, DateToShortText(static_cast<TDateTime>(DateOf(24)))));
  // Day 23 was still booked and could have taken the charge, but one refused day stops the whole
  // write.
  EXPECT_EQ(Charges(), "21:1:5 22:3:2 sat:1:7 ");
  EXPECT_FALSE(Box(23).HasExtraCharge);
}

TEST_F(ExtraChargesPageTest, ADragStartingInASubmittedWeekSaysUpToWhenAndSelectsNothing) {
  Open(1);
  Choose(1, kAsc, kExcursion);
  // Box 12 is F + 16, booked but inside the submitted period that ends at F + 20.
  EXPECT_FALSE(Box(12).CanSelect);
  test::ModalScript script;
  script.Then(test::PressOk);
  // 20 and 21 could be selected by themselves; the day the drag starts on decides for the whole
  // drag.
  test::DragDays(*page_, {12, 13, 20, 21});
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Booking Records Already Submitted");
  EXPECT_EQ(script.Seen()[0].text,
            ShownText(Format(LoadStr(70420), DateToShortText(static_cast<TDateTime>(F + 20)))));
  EXPECT_FALSE(page_->HasSelection());
}

TEST_F(ExtraChargesPageTest, AnotherChildDuringTheBookingsLoadIsWhatTheBoxesShow) {
  Open(2);
  Choose(2, kAsc, kExcursion);
  EXPECT_TRUE(Box(40).Booked);
  Gate().Hold(test::OperationNamed("GetChildBookingDates"));
  Pick(page_->cboChild, 1, &TExtraChargesFrame::cboChildSelect);
  // Waits until the load for child 1 is really stopped at the gate; changing the child earlier
  // could miss the overlap.
  ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  EXPECT_TRUE(page_->BookingsLoading);
  // Two more changes while the first load hangs. They end on child 1, so a result for child 2
  // shown last would leave box 40 booked.
  Pick(page_->cboChild, 2, &TExtraChargesFrame::cboChildSelect);
  Pick(page_->cboChild, 1, &TExtraChargesFrame::cboChildSelect);
  Gate().Release();
  WaitSettled();
  EXPECT_EQ(page_->ChildID, 1);
  EXPECT_TRUE(Box(20).Booked);
  EXPECT_FALSE(Box(40).Booked);
  EXPECT_TRUE(Box(21).HasExtraCharge);

  // Cleared so that the 1s below can only come from Deactivate, which hands back the page's child
  // and that child's parent.
  Gateway().CurrChild.store(0);
  Gateway().CurrParent.store(0);
  page_->Deactivate();
  EXPECT_EQ(Gateway().CurrChild.load(), 1);
  EXPECT_EQ(Gateway().CurrParent.load(), 1);
}

// Hiding the chosen type in the charge types dialog leaves "[Show All]"
// chosen, and the marks follow it.
TEST_F(ExtraChargesPageTest, TheChargeTypesDialogRefillsTheListAndKeepsItTrue) {
  Open(1);
  Choose(1, kAsc, kExcursion);
  page_->edtAmount->setText("4");
  test::ModalScript script;
  script.Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TChargeTypesDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    const auto found = dlg->lvwExtChgTypes->findItems("Excursion", Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    // Unticking hides Excursion, so the refill cannot find the type that was chosen and falls
    // back.
    found[0]->setCheckState(0, Qt::Unchecked);
    dlg->btnDone->click();
  });
  // The last item opens the dialog from within the select call, so the script has to be queued by
  // now.
  page_->cboChargeTypeID->setCurrentIndex(page_->cboChargeTypeID->count() - 1);
  page_->cboChargeTypeIDSelect(page_->cboChargeTypeID->count() - 1);
  WaitSettled();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(page_->ChargeID, 0);
  EXPECT_EQ(page_->cboChargeTypeID->currentText(), "[Show All]");
  EXPECT_EQ(page_->cboChargeTypeID->count(), 3) << "[Show All], Incursion, [Charge Types ..]";
  EXPECT_EQ(page_->edtAmount->text(), "");
  EXPECT_TRUE(Box(22).HasExtraCharge) << "every type's charges again";
  EXPECT_FALSE(Box(20).CanSelect);
}

// The page can be freed as soon as a held load is let go: it waits for the
// load, whose result then reaches nothing.
TEST_F(ExtraChargesPageTest, FreedWhileALoadEnds) {
  Open(1);
  Choose(1, kAsc, kExcursion);
  Gate().Hold(test::OperationNamed("GetChildBookingDates"));
  Pick(page_->cboChild, 2, &TExtraChargesFrame::cboChildSelect);
  ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  // Released right before the delete, so the load's end and the page's destruction can overlap.
  Gate().Release();
  delete page_;
  page_ = nullptr;
  // The condition is never met: the loop just runs for the given time, so that whatever the load
  // posted gets delivered.
  RunLoopUntil([] { return false; }, 100);
  EXPECT_TRUE(host_->Messages.empty());
}

// A failed load is the page's own error box, even when the session ended;
// the main form hears nothing.
TEST_F(ExtraChargesPageTest, AFailedLoadIsShownByThePage) {
  Open(1);
  Choose(1, kAsc, kExcursion);
  host_->Messages.clear();
  Gate().Hold(test::OperationNamed("GetRecordset"));
  Pick(page_->cboChargeTypeID, kIncursion, &TExtraChargesFrame::cboChargeTypeIDSelect);
  ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  // The request is already waiting at the gate, so it finds its session gone once released and the
  // load fails.
  Server().Sessions().Close(Gateway().SessionID());
  // Queued before the release, because the error box can come up as soon as the loop runs.
  test::ModalScript script;
  script.Then(test::PressOk);
  Gate().Release();
  ASSERT_TRUE(RunLoopUntil([&script] { return !script.Seen().empty(); }));
  EXPECT_EQ(script.Seen()[0].title, "Error");
  EXPECT_TRUE(host_->Messages.empty());
  EXPECT_FALSE(Box(21).HasExtraCharge) << "the failed load's marks stay cleared";
}

}  // namespace
}  // namespace qb
