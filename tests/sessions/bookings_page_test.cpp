// The Block Bookings page against the stand-in data server, and its booking
// timings dialog. Days are numbered as the calendar's boxes (5 a week from
// the first Monday shown).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "calendar_test_support.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/session_table.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/window_messages.h"
#include "sessions/ui/booking_timings_dlg.h"
#include "sessions/ui/bookings_frame.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// Site 1: ASC (10, at most 3 a day), Late ASC (11, clashing with ASC);
// site 2: LDC (12, with short stays).
enum : int32_t { kASC = 10, kLate = 11, kLDC = 12 };

// A message box's text as it shows it.
std::string Shown(std::string text) {
  // Erasing the CR leaves the LF at the same position, so the next search starts there and moves
  // on: "a\r\nb" becomes "a\nb".
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

void Click(QPushButton* button) {
  // Setting Tag to 0 first gives each click the same starting value, whatever an earlier one left.
  button->setProperty("Tag", 0);
  button->click();
}

// Gives each test a logged-on gateway, a shown host window with the page inside it, and a filled
// database. The helpers act on the page as a user would and then run the event loop until its
// loads end. Rows reads the database directly, so a test can compare what was stored with what the
// boxes show.
class BookingsPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TBookingsFrame(host_.get(), Gateway());
    host_->setCentralWidget(page_);
    host_->resize(1200, 700);
    host_->show();
    // F has to be read from the page before Fill runs, because the dates Fill inserts are counted
    // from it.
    F = page_->GetFirstMonday();
    Fill();
  }
  void TearDown() override {
    // Deleting the page takes it out of its Qt parent, so the host window does not delete it a
    // second time.
    delete page_;
    host_.reset();
    LiveServerTest::TearDown();
  }

  std::string Day(int box) const { return std::to_string(DateOf(box)); }
  // A box row holds five weekdays but dates advance by seven: box 12 is row 2, column 2, so F + 14
  // + 2 = F + 16, a Wednesday.
  int32_t DateOf(int box) const { return F + 7 * (box / 5) + box % 5; }

  void Fill() {
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day Care', 'DAY', 2);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "StartTime, EndTime, PromptShortStay) VALUES (10, 'ASC', 1, 1, 3, 54000, 64800, 0), (11, "
        "'Late ASC', 1, 1, 0, 61200, 68400, 0), (12, 'LDC', 2, 4, 0, 25200, 64800, -1);");
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia'), (2, "
        "'Ng', 'Tom');");
    // Child 1 at site 1, child 2 at site 2 (booked in LDC), child 3 at
    // every site (no ChildLocations row), children 4-6 fill ASC days.
    ExecuteSQL(
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (1, 1, 'Ann', "
        "'Lee', True), (2, 2, 'Bo', 'Ng', True), (3, 2, 'Cy', 'Ng', True), (4, 2, 'D', 'X', True), "
        "(5, 2, "
        "'E', 'X', True), (6, 2, 'F', 'X', True);");
    ExecuteSQL(
        "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (1, 1), (2, 2), (4, 1), (5, 1), "
        "(6, 1);");
    std::string sessions = "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES ";
    // Forty boxes are eight weeks of five days. Box 40 is the first without a session, which the
    // selection test relies on.
    for (int d = 0; d < 40; ++d) {
      const std::string day = Day(d);
      sessions +=
          "(" + day + ", 10), (" + day + ", 11), (" + day + ", 12)" + (d == 39 ? ";" : ", ");
    }
    ExecuteSQL(sessions);
    // ASC is full on day 20 (three bookings) and has a waiting list on day
    // 21; child 1 is booked permanently on 22, casually on 23 and waits on
    // 24 (a full day); child 2 has LDC bookings.
    ExecuteSQL(Format(
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (%s, 10, "
        "4, 1, 1), (%s, 10, 5, 1, 1), (%s, 10, 6, 1, 1), (%s, 10, 1, 1, 1), (%s, 10, 1, 1, 2), "
        "(%s, 10, 4, 1, 1), (%s, 10, 5, 1, 1), (%s, 10, 6, 1, 1), (%s, 12, 2, 1, 1);",
        Day(20), Day(20), Day(20), Day(22), Day(23), Day(24), Day(24), Day(24), Day(30)));
    ExecuteSQL(Format(
        "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%s, 10, 5), (%s, 10, "
        "1);",
        Day(21), Day(24)));
    // ASC's attendance is marked up to the Sunday of week 2.
    ExecuteSQL(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
        "Cancelled) VALUES (1, 1, 1, " +
        std::to_string(F + 20) + ", 3, 0);");
  }

  // Both conditions count: a refresh may be posted and not yet started while the page is not busy.
  bool Settled() const { return !page_->IsBusy() && !page_->RefreshPosted; }
  void WaitSettled() {
    ASSERT_TRUE(RunLoopUntil([this] { return Settled(); }, 20000));
  }

  void Open(int32_t currChild = 0) {
    Gateway().CurrChild.store(currChild);
    page_->Activate(WindowHandle(host_.get()));
    page_->PageShowing(true);
    WaitSettled();
    // The refill of the session type list is posted separately and Settled does not look at it, so
    // it needs its own wait before a test picks a type.
    ASSERT_TRUE(RunLoopUntil([this] { return !page_->FillSessTypesPosted; }));
  }
  // As the user picks an item; the loads run on.
  void PickChild(int32_t childID) {
    // findData gives -1 for an id that is not listed, so the assertion stops the pick before the
    // page sees a bad index.
    const int index = page_->cboChild->findData(childID);
    ASSERT_GE(index, 0);
    page_->cboChild->setCurrentIndex(index);
    // setCurrentIndex does not emit Qt's activated signal, the one a user's pick sends, so the
    // select handler is called directly once the combo shows the new item.
    page_->cboChildSelect(index);
  }
  void PickType(int32_t sessTypeID) {
    const int index = page_->cboSessTypeID->findData(sessTypeID);
    ASSERT_GE(index, 0) << sessTypeID;
    page_->cboSessTypeID->setCurrentIndex(index);
    page_->cboSessTypeIDSelect(index);
  }
  void ChooseChild(int32_t childID) {
    PickChild(childID);
    WaitSettled();
    // A change of child can also post a refill of the types, so a ChooseType that follows must
    // find the list finished.
    ASSERT_TRUE(RunLoopUntil([this] { return !page_->FillSessTypesPosted; }));
  }
  void ChooseType(int32_t sessTypeID) {
    PickType(sessTypeID);
    WaitSettled();
  }
  // Runs the page until the gate holds a call.
  void WaitHeld() {
    ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  }
  TBookingBox& Box(int index) {
    return static_cast<TBookingBox&>(*page_->GetBoxes()[static_cast<size_t>(index)]);
  }
  // The child's rows of the type, as "day:kind" (W waiting, else BkgType).
  std::string Rows(int32_t child, int32_t type) {
    // Days come in box order, each entry ending in a space. A day with both a booking and a
    // waiting row would give two entries, such as "24:2 24:W ", so an exact match also proves that
    // no waiting row was left behind.
    std::string rows;
    for (int d = 0; d < 40; ++d) {
      auto rs = Gateway().GetRecordset(Format(
          "SELECT BkgType FROM Bookings WHERE ChildID = %d AND SessTypeID = %d AND SessionDate = "
          "%s;",
          child, type, Day(d)));
      if (!rs->Eof()) {
        rows += Format("%d:%d ", d, rs->Fields()[0].AsInteger());
      }
      auto wait = Gateway().GetRecordset(
          Format("SELECT ChildID FROM WaitingList WHERE ChildID = %d AND SessTypeID = %d AND "
                 "SessionDate = %s;",
                 child, type, Day(d)));
      if (!wait->Eof()) {
        rows += Format("%d:W ", d);
      }
    }
    return rows;
  }

  std::unique_ptr<test::TMessageWindow> host_;
  TBookingsFrame* page_ = nullptr;
  int32_t F = 0;
};

TEST_F(BookingsPageTest, CanSelectDateAndTheBackdateDate) {
  Open(1);
  ChooseType(kASC);
  EXPECT_EQ(page_->ChildID, 1);
  EXPECT_TRUE(page_->chkAllSessTypes->isVisibleTo(page_));
  EXPECT_EQ(page_->cboSessTypeID->currentText(), "NTH - ASC");
  // The marked week ends on F + 20, a Sunday. Box 14 is F + 18 and falls within it; box 15 is F +
  // 21, the Monday after.
  EXPECT_FALSE(Box(14).CanSelect) << "on or before the marked week";
  EXPECT_TRUE(Box(15).CanSelect);
  EXPECT_FALSE(Box(40).CanSelect) << "no session";
  {
    test::ModalScript script;
    script.Then(test::PressOk);
    // Passing true makes the refusal show its message box, so the script needs an answer ready
    // before the call.
    EXPECT_FALSE(page_->CanSelectDate(Box(12), true));
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Past Booking Disallowed");
    EXPECT_EQ(script.Seen()[0].text,
              Shown(Format(LoadStr(64594), DateToShortText(static_cast<TDateTime>(F + 20)))));
  }
  // The backdate pass moves the limit back to box 12 itself: 11 stays closed and 12 opens,
  // although both lie in the marked period.
  Gateway().SetBackdatePass(DateOf(12));
  Open(1);
  ChooseType(kASC);
  EXPECT_FALSE(Box(11).CanSelect);
  EXPECT_TRUE(Box(12).CanSelect);
}

TEST_F(BookingsPageTest, AddDecidesBookingWaitingOrTypeChangePerDay) {
  Open(1);
  ChooseType(kASC);
  page_->rbCasual->setChecked(true);
  // Days 20 (full), 21 (waiting list), 22 (permanent), 23 (casual), 24
  // (waiting, full), 25 (free).
  test::DragDays(*page_, {20, 21, 22, 23, 24, 25});
  ASSERT_TRUE(page_->btnAddBkgs->isEnabled());
  test::ModalScript script;
  script.Then(test::PressOk);
  Click(page_->btnAddBkgs);
  WaitSettled();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Some Sessions Full - Waiting List Used");
  // Day 20 has three bookings against a maximum of 3, so child 1 waits. Day 21 has no booking, but
  // child 5 is already waiting, so child 1 queues too. Day 22 changes from permanent to casual and
  // 23 stays casual. Day 24 turns child 1's waiting row into a booking although the day is full.
  // Day 25 is free and is booked.
  EXPECT_EQ(Rows(1, kASC), "20:W 21:W 22:2 23:2 24:2 25:2 ");
  EXPECT_EQ(Box(24).BkgType, 2);
  // Three bookings by other children plus the new one make 4, one over the maximum.
  EXPECT_EQ(Box(24).BookedCount, 4) << "reloaded from the server";
  EXPECT_FALSE(page_->HasSelection());

  // Deleting only waiting days leaves the counts alone.
  test::DragDays(*page_, {20, 21});
  ASSERT_TRUE(page_->btnDelBkgs->isEnabled());
  Click(page_->btnDelBkgs);
  WaitSettled();
  EXPECT_EQ(Rows(1, kASC), "22:2 23:2 24:2 25:2 ");
  // Child 1 was only waiting on day 20, so the three bookings of the other children still stand.
  EXPECT_EQ(Box(20).BookedCount, 3);
}

TEST_F(BookingsPageTest, AClashStopsAddBeforeAnythingChanges) {
  ExecuteSQL(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (%s, 11, "
      "1, 1, 1);",
      Day(26)));
  Open(1);
  ChooseType(kASC);
  test::DragDays(*page_, {25, 26});
  test::ModalScript script;
  script.Then(test::PressOk);
  Click(page_->btnAddBkgs);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Clashing Booking Found");
  EXPECT_EQ(script.Seen()[0].text, Shown(Format(LoadStr(96), "Late ASC", DayNoToText(DateOf(26)))));
  // These are the rows Fill created. Day 25 had no clash of its own, yet it is not booked, because
  // the clash on 26 refuses the whole selection.
  EXPECT_EQ(Rows(1, kASC), "22:1 23:2 24:W ");
  EXPECT_TRUE(Box(25).Selected) << "the selection stays";
}

TEST_F(BookingsPageTest, AChildOfAnotherSiteSwitchesToItsBookedType) {
  Open(1);
  ChooseType(kASC);
  ChooseChild(2);
  EXPECT_EQ(page_->SessTypeID, kLDC);
  EXPECT_EQ(page_->cboSessTypeID->currentText(), "DAY - LDC");
  // Child 2 belongs to site 2 alone, so neither of site 1's types is offered and ASC cannot stay
  // chosen.
  EXPECT_EQ(page_->cboSessTypeID->count(), 1);
  EXPECT_TRUE(Box(30).Booked);
  EXPECT_EQ(BookingBoxColor(Box(30)), 0x408040u);

  // Deleting needs the page's writes: a locked-out user sees Add and Delete
  // disabled.
  ExecuteSQL(std::string("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('") +
             test::kLiveUser + "', 'BlockBookings', 'x');");
  // The name has to match the lockout row and be set before Open, so that the page is activated as
  // the locked-out user.
  Gateway().SetUserName(test::kLiveUser);
  Open(2);
  // The lockout does not stop days being selected. With a selection present, the disabled buttons
  // cannot be explained by an empty one.
  test::DragDays(*page_, {30, 31});
  EXPECT_TRUE(page_->HasSelection());
  EXPECT_FALSE(page_->btnAddBkgs->isEnabled());
  EXPECT_FALSE(page_->btnDelBkgs->isEnabled());
}

TEST_F(BookingsPageTest, OneSiteHidesTheCheckBoxAndListsPlainNames) {
  ExecuteSQL("DELETE FROM Locations WHERE LocationID = 2;");
  // Child 3 has no ChildLocations row and so is not tied to a site, which lets all three types
  // appear.
  Open(3);
  EXPECT_FALSE(page_->chkAllSessTypes->isVisibleTo(page_));
  EXPECT_TRUE(page_->chkAllSessTypes->isChecked());
  std::vector<std::string> names;
  for (int i = 0; i < page_->cboSessTypeID->count(); ++i) {
    names.push_back(page_->cboSessTypeID->itemText(i).toStdString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ASC", "Late ASC", "LDC"}));
}

TEST_F(BookingsPageTest, ShortStaysAskForTheTimings) {
  // Both rows take effect on day 0, so the scale and its five-hour stay already apply on days 35
  // and 36.
  ExecuteSQL("INSERT INTO FeeScales (SessTypeID, EffectiveDate) VALUES (12, " + Day(0) + ");");
  ExecuteSQL("INSERT INTO ShortStays (SessTypeID, EffectiveDate, Duration, BkgType) VALUES (12, " +
             Day(0) + ", 5, 1);");
  Open(3);
  ChooseType(kLDC);
  test::DragDays(*page_, {35, 36});
  test::ModalScript script;
  // The step runs while the dialog is open inside the click on Add, so it must be queued before
  // that click.
  script.Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TBkgTimingsDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->objectName(), "BKGTIMINGSDLG");
    // Start at 1:00 PM (the finish less five hours), finish at 6:00 PM.
    dlg->StartTimes()->setCurrentIndex(1);
    dlg->DontShow()->setChecked(true);
    dlg->findChild<QPushButton*>("106")->click();
  });
  Click(page_->btnAddBkgs);
  WaitSettled();
  // One answer in the dialog serves both selected days.
  EXPECT_EQ(Rows(3, kLDC), "35:1 36:1 ");
  auto rs = Gateway().GetRecordset("SELECT FromTime, ToTime FROM Bookings WHERE ChildID = 3;");
  // 1:00 PM is 13 * 3600 = 46800 seconds after midnight, and 6:00 PM is 18 * 3600 = 64800.
  EXPECT_EQ(rs->Fields()[0].AsInteger(), 46800);
  EXPECT_EQ(rs->Fields()[1].AsInteger(), 64800);
  auto type =
      Gateway().GetRecordset("SELECT PromptShortStay FROM SessionTypes WHERE SessTypeID = 12;");
  // Fill stored -1 here; ticking the dialog's check box has turned the prompt off for the session
  // type itself.
  EXPECT_FALSE(type->Fields()[0].AsBoolean());
}

// The loads against a server that holds them: what the user picks while they
// wait is what the boxes show once they end, and the page cannot be left
// meanwhile.
TEST_F(BookingsPageTest, PicksDuringHeldLoadsEndWithTheLastRequest) {
  // This Late ASC booking on day 27 tells the two types apart: child 1 has ASC bookings on 22 and
  // 23 but none on 27.
  ExecuteSQL(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (%s, 11, "
      "1, 1, 1);",
      Day(27)));
  Open(1);
  ChooseType(kASC);
  ASSERT_TRUE(page_->CanLeave(false));

  // Child 3's bookings wait; meanwhile the user picks Late ASC, then child 1.
  Gate().Hold(test::OperationNamed("GetChildBookingDates"));
  PickChild(3);
  // The load must already be held at the gate before the next picks, or they might be made before
  // it starts and test nothing about overlap.
  WaitHeld();
  EXPECT_FALSE(page_->CanLeave(false));
  PickType(kLate);
  PickChild(1);
  // Days can still be selected during a load. The selection is needed so that the disabled Add
  // button below is due to the loading.
  test::DragDays(*page_, {25, 26});
  ASSERT_TRUE(page_->HasSelection());
  EXPECT_FALSE(page_->btnAddBkgs->isEnabled()) << "no Add while loads run or wait";
  EXPECT_FALSE(page_->CanLeave(false));
  Gate().Release();
  WaitSettled();
  EXPECT_TRUE(page_->CanLeave(false));
  EXPECT_EQ(page_->ChildID, 1);
  EXPECT_EQ(page_->SessTypeID, kLate);
  EXPECT_EQ(page_->cboSessTypeID->currentText(), "NTH - Late ASC");
  // A result left from an earlier request would show here: ASC would book 22 and count 3 on day
  // 20, while Late ASC books 27 and counts 0 on day 20.
  EXPECT_TRUE(Box(27).Booked);
  EXPECT_FALSE(Box(22).Booked) << "child 1's ASC booking";
  EXPECT_EQ(Box(20).BookedCount, 0) << "ASC's full day";

  // The type's days wait; the user picks Late ASC, then ASC again.
  Gate().Hold(test::OperationNamed("GetSessionDates"));
  PickType(kASC);
  WaitHeld();
  EXPECT_FALSE(page_->CanLeave(false));
  PickType(kLate);
  // The last pick equals the type whose load is held, so the page must end on ASC even though Late
  // ASC was asked for in between.
  PickType(kASC);
  Gate().Release();
  WaitSettled();
  EXPECT_EQ(page_->SessTypeID, kASC);
  EXPECT_EQ(Box(20).BookedCount, 3);
  EXPECT_TRUE(SessionFull(Box(20)));
  EXPECT_TRUE(Box(22).Booked);
  EXPECT_FALSE(Box(27).Booked);
}

// A load that finds the session ended sends the main form to log on again
// and shows no box of its own.
TEST_F(BookingsPageTest, ALoadAskingToLogOnAgainShowsNoBox) {
  Open(1);
  ChooseType(kASC);
  // Messages from opening the page are dropped, so the comparison below sees just those of the
  // failed load.
  host_->Messages.clear();
  Gate().Hold(test::OperationNamed("GetChildBookingDates"));
  PickChild(3);
  WaitHeld();
  // The session is closed while the call is held, so the call finds it ended once released.
  Server().Sessions().Close(Gateway().SessionID());
  test::ModalScript script;
  Gate().Release();
  ASSERT_TRUE(RunLoopUntil([this] { return !page_->IsLoading() && !host_->Messages.empty(); }));
  // The condition is false on purpose: the loop runs on for the 50 given, so that a late box or a
  // second message would be caught.
  RunLoopUntil([] { return false; }, 50);
  EXPECT_EQ(host_->Messages, (std::vector<unsigned>{WM_RECONNECT}));
  EXPECT_TRUE(script.Seen().empty());
  EXPECT_NE(page_->ErrorText.find("Login As"), std::string::npos);
}

TEST(BookingTimingsDlg, ListsRefusalsAndCancel) {
  TBkgTimings timings;
  // Times here are fractions of a day: 9:00 AM is 32400 / 86400 = 0.375. The duration is 300
  // minutes of 1440, or five hours.
  timings.Start = 9 * 3600 / 86400.0;
  timings.Finish = 17 * 3600 / 86400.0;
  timings.Count = 1;
  timings.Durations[0] = static_cast<float>(300 / 1440.0);
  TBkgTimingsDlg dlg(nullptr, false, timings);
  auto items = [](QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) {
      texts.push_back(box->itemText(i).toStdString());
    }
    return texts;
  };
  // The second start is the finish less the stay, 17 - 5 = 12. The first finish below is the start
  // plus the stay, 9 + 5 = 14.
  EXPECT_EQ(items(dlg.StartTimes()), (std::vector<std::string>{" 9:00 AM", "12:00 PM"}));
  EXPECT_EQ(items(dlg.FinishTimes()), (std::vector<std::string>{" 2:00 PM", " 5:00 PM"}));
  EXPECT_EQ(dlg.FinishTimes()->currentIndex(), 1);

  struct Refusal {
    const char* start;
    const char* finish;
    const char* caption;
  };
  // The limits are 9:00 AM and 5:00 PM. The last two rows lie inside them but leave no time
  // between start and finish; equal times are refused as well.
  const Refusal refusals[] = {
      {"8:30 AM", "5:00 PM", "Start Time Too Early"},
      {"5:30 PM", "5:00 PM", "Start Time Too Late"},
      {"9:00 AM", "5:30 PM", "Finish Time Too Late"},
      {"9:00 AM", "8:00 AM", "Finish Time Too Early"},
      {"2:00 PM", "2:00 PM", "Invalid Timings"},
      {"3:00 PM", "2:00 PM", "Invalid Timings"},
  };
  auto* next = dlg.findChild<QPushButton*>("106");
  ASSERT_NE(next, nullptr);
  for (const Refusal& r : refusals) {
    dlg.StartTimes()->setEditText(r.start);
    dlg.FinishTimes()->setEditText(r.finish);
    test::ModalScript script;
    script.Then(test::PressOk);
    next->click();
    ASSERT_EQ(script.Seen().size(), 1u) << r.start;
    EXPECT_EQ(script.Seen()[0].title, r.caption) << r.start;
    // An accepted dialog would have a result of 1, so 0 shows that the button did not close it
    // with success.
    EXPECT_EQ(dlg.result(), 0) << "the dialog stays open";
  }
  // Six refusals have left the caller's timings as they were.
  EXPECT_EQ(timings.Start, 9 * 3600 / 86400.0);
  EXPECT_TRUE(timings.PromptShortStay);

  // The times are made valid again and the box ticked, so cancelling is the one reason left for
  // the option to stay set.
  dlg.DontShow()->setChecked(true);
  dlg.StartTimes()->setEditText("9:00 AM");
  dlg.FinishTimes()->setEditText("5:00 PM");
  test::ModalScript script;
  script.Then([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(dlg.Execute(), IDCANCEL);
  EXPECT_TRUE(timings.PromptShortStay) << "cancel never clears the option";
}

}  // namespace
}  // namespace qb
