// The Attendance List page against the stand-in data server: opening,
// navigation while loads are held, reloads, the refresh poll, the booking
// commands (checked in the server's rows) and the lock-outs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <thread>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/data_server.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/ui/window_messages.h"
#include "sessions/ui/att_list_frame.h"
#include "sessions/ui/change_booking_detail_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"
#include "support/posted_message_probe.h"

namespace qb {
namespace {

// ASC (10) and Late ASC (11) at site 1, LDC (12) at site 2.
enum : int32_t { kAttAsc = 10, kAttLate = 11, kAttLdc = 12 };

// A message box's text as it shows it.
std::string AttBoxText(std::string text) {
  // Drops the "\r" of each pair, so "a\r\nb" becomes "a\nb". After the erase, the index stands on
  // the "\n", and the search goes on from there.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// Hosts the page in a message window over a live server connection. Tests change rows with SQL
// behind the page's back, call its handlers or click its buttons, then run the event loop until
// the load is done. Gate() can hold or fail chosen queries, which makes the moments in the middle
// of a load testable.
class AttListPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    Gateway().SetUserName(test::kLiveUser);
    // The server's date decides what today is, so the rows from Fill and the page agree on it.
    today_ = Gateway().ServerDate();
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TAttListFrame(host_.get(), Gateway());
    // Fixes the clock at 16:00, in seconds since midnight, so the choice of the opening session
    // does not depend on when the test runs. Tests replace it before Open().
    page_->TimeOfDay = [] { return 16 * 3600; };
    page_->SetScale(10);
    host_->setCentralWidget(page_);
    host_->resize(1100, 600);
    host_->show();
  }
  void TearDown() override {
    // The page goes first, while its host window and the gateway still exist. Deleting it takes it
    // out of its Qt parent, so the host does not delete it again. One test has already deleted it
    // and left null, which is harmless here.
    delete page_;
    host_.reset();
    LiveServerTest::TearDown();
  }

  // Two sites; sessions of ASC and Late ASC a week ago, today and in a
  // week, LDC in two weeks; children 1..count booked at today's ASC
  // (child 2 absent, the rest present).
  void Fill(int count = 4) {
    // Times are seconds since midnight: ASC runs 15:00 to 18:00, Late ASC 17:00 to 19:00 and LDC
    // 7:00 to 18:00. count must be at least 1, or the inserts for children and bookings would have
    // no rows.
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day Care', 'DAY', 2);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, StartTime, "
        "EndTime) VALUES (10, 'ASC', 1, 1, 54000, 64800), (11, 'Late ASC', 1, 1, 61200, 68400), "
        "(12, 'LDC', 2, 4, 25200, 64800);");
    ExecuteSQL("INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia');");
    std::string children =
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES ";
    std::string bookings =
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
        "BkgType, "
        "ISCaseDBID, AdditAbsCode) VALUES ";
    for (int c = 1; c <= count; ++c) {
      const std::string sep = c == count ? ";" : ", ";
      // The padded number keeps name order equal to id order past 9: "Child02" sorts before
      // "Child10". Tests rely on this when they take row n for child n + 1.
      children += Format("(%d, 1, 'Kid%s', 'Child%s', True)", c, Two(c), Two(c)) + sep;
      bookings +=
          Format("(%d, 10, %d, %d, 54000, 64800, 1, 0, 0)", today_, c, c == 2 ? 2 : 1) + sep;
    }
    ExecuteSQL(children);
    ExecuteSQL(bookings);
    std::string sessions = "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES ";
    // Each pair ends in a comma, which the LDC row appended after the loop needs in front of it.
    for (int32_t day : {today_ - 7, today_, today_ + 7}) {
      sessions += Format("(%d, 10), (%d, 11), ", day, day);
    }
    ExecuteSQL(sessions + Format("(%d, 12);", today_ + 14));
  }
  static std::string Two(int n) { return Format("%2.2d", n); }

  bool Settled() const { return !page_->Loading && !page_->DialogOpen; }
  // Waits until a session is shown and neither a load nor a dialog is running. On a second call a
  // session is already shown, so only the end of the load counts. A timeout ends this helper but
  // not the calling test, as ASSERT returns only from its own function.
  void Open() {
    page_->Activate(WindowHandle(host_.get()));
    ASSERT_TRUE(RunLoopUntil([this] { return Settled() && page_->ShownSession; }, 20000));
    RunLoopFor(20);
  }
  // Returns almost at once if no load has started, so it relies on the page setting Loading within
  // the call that asks for a load.
  void WaitLoaded() {
    ASSERT_TRUE(RunLoopUntil([this] { return !page_->Loading; }, 20000));
    RunLoopFor(20);
  }
  // Needs a shown session, so call it only after Open() has succeeded.
  std::pair<int32_t, int32_t> Shown() const {
    return {page_->ShownSession->SessDate, page_->ShownSession->SessTypeID};
  }
  std::vector<std::string> ComboTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < page_->cboSessTypes->count(); ++i) {
      texts.push_back(page_->cboSessTypes->itemText(i).toStdString());
    }
    return texts;
  }
  std::vector<int32_t> ShownChildren() const {
    std::vector<int32_t> ids;
    for (const TAttendanceRecord* r : *page_->Records) {
      ids.push_back(r->ChildID);
    }
    return ids;
  }
  // Replaces the selection. List rows and Records share their index, so the child is looked up in
  // Records and that row is selected. A child that is not listed is passed over without a failure.
  void Select(const std::vector<int32_t>& childIDs) {
    page_->lbxAttList->clearSelection();
    for (int32_t id : childIDs) {
      for (int row = 0; row < page_->Records->Count(); ++row) {
        if (page_->Records->Items(row)->ChildID == id) {
          page_->lbxAttList->SetSelected(row, true);
        }
      }
    }
  }
  std::vector<int32_t> SelectedChildren() const {
    std::vector<int32_t> ids;
    for (int row : page_->lbxAttList->SelectedRows()) {
      ids.push_back(page_->Records->Items(row)->ChildID);
    }
    return ids;
  }
  // "Status/AdditAbsCode/From/To/BkgType/ISCase" of a child's booking at
  // today's ASC; "none" without one.
  std::string Row(int32_t child) {
    auto rs = Gateway().GetRecordset(Format(
        "SELECT Status, AdditAbsCode, FromTime, ToTime, BkgType, ISCaseDBID FROM Bookings WHERE "
        "SessionDate = %d AND SessTypeID = 10 AND ChildID = %d;",
        today_, child));
    if (rs->Eof()) {
      return "none";
    }
    std::string row;
    for (int i = 0; i < 6; ++i) {
      Field& f = rs->Fields()[i];
      row += (i ? "/" : "") + (f.IsNull() ? std::string("-") : std::to_string(f.AsInteger()));
    }
    return row;
  }

  std::unique_ptr<test::TMessageWindow> host_;
  TAttListFrame* page_ = nullptr;
  int32_t today_ = 0;
};

TEST_F(AttListPageTest, WithoutSessionsThePageDoesNotOpen) {
  test::ModalScript script;
  script.Then(test::PressOk);
  EXPECT_FALSE(page_->CanOpen(WindowHandle(host_.get())));
  // A window handle of 0 gives the same answer without a box; the single entry in Seen proves it.
  EXPECT_FALSE(page_->CanOpen(0)) << "a silent re-check";
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "No Sessions Exist");
  EXPECT_EQ(script.Seen()[0].text, AttBoxText(MessageText(345)));

  script.Then(test::PressOk);
  page_->Activate(WindowHandle(host_.get()));
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].title, "No Sessions Exist");
  EXPECT_FALSE(page_->Loading) << "no load";
  EXPECT_EQ(page_->stxtDate->text(), "(no sessions available)");
  EXPECT_FALSE(page_->btnAddBkgs->isEnabled()) << "no lock-outs were read";
}

TEST(AttListNearestSessType, StartOrEndNearestTheTimeOfDayTheEarlierOnATie) {
  TSessType asc, late, ldc;
  asc.SessTypeID = 10, asc.StartTime = 15 * 3600, asc.EndTime = 18 * 3600;
  late.SessTypeID = 11, late.StartTime = 16 * 3600, late.EndTime = 19 * 3600;
  ldc.SessTypeID = 12, ldc.StartTime = 7 * 3600, ldc.EndTime = 18 * 3600;
  // Late starts at 16:00 here, not at 17:00 as in Fill, which makes the tie at 15:30 possible: it
  // is 1800 seconds from both starts.
  const std::vector<const TSessType*> types = {&asc, &late, &ldc};
  const struct {
    int32_t now;
    int32_t expected;
  } cases[] = {
      {6 * 3600, 12},          // LDC's start
      {15 * 3600 + 600, 10},   // ASC's start
      {15 * 3600 + 1800, 10},  // halfway between ASC's and Late's starts: the earlier id
      {16 * 3600 - 60, 11},    // Late's start
      {18 * 3600, 10},         // ASC's and LDC's ends: the earlier id
      {18 * 3600 + 2400, 11},  // Late's end
      {23 * 3600, 11},
  };
  // The nearer edge wins, be it a start or an end. At 18:40 ASC's end is 2400 seconds past but
  // Late's is only 1200 ahead, so 11 is chosen. At 23:00 Late's end is still the nearest.
  for (const auto& c : cases) {
    EXPECT_EQ(NearestSessType(types, c.now)->SessTypeID, c.expected) << c.now;
  }
  // With no types there is nothing to choose, and callers get null.
  EXPECT_EQ(NearestSessType({}, 0), nullptr);
}

// Today's sessions open on the type nearest the time of day, with the
// fee schedule's times of the date; two sites put the site before names.
TEST_F(AttListPageTest, OpensOnTodaysNearestTypeAndFillsTheCombo) {
  Fill();
  // From yesterday Late ASC starts at 2:00 PM, before ASC.
  ExecuteSQL(Format(
      "INSERT INTO FeeScales (SessTypeID, EffectiveDate, StartTime, EndTime) VALUES (11, %d, "
      "50400, 64800);",
      today_ - 1));
  // At 14:10 the scheduled start of Late ASC (14:00) is 10 minutes away and ASC's is 50. By the
  // session type's own time of 17:00, ASC would have been nearer, so the result shows which times
  // are used.
  page_->TimeOfDay = [] { return 14 * 3600 + 600; };
  EXPECT_TRUE(page_->CanOpen(WindowHandle(host_.get())));
  Open();
  EXPECT_EQ(Shown(), std::make_pair(today_, int32_t{kAttLate}));
  EXPECT_EQ(page_->stxtDate->text().toStdString(), LongDateText(today_));
  EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"NTH - Late ASC", "NTH - ASC"}))
      << "ordered by site, then start time";
  EXPECT_EQ(page_->cboSessTypes->currentText(), "NTH - Late ASC");
  EXPECT_TRUE(page_->btnAddBkgs->isEnabled());
  EXPECT_TRUE(page_->CanLeave(true));

  // Picking ASC in the combo shows its bookings, names in order.
  page_->cboSessTypes->setCurrentIndex(1);
  page_->cboSessTypesSelect(1);
  WaitLoaded();
  EXPECT_EQ(Shown(), std::make_pair(today_, int32_t{kAttAsc}));
  EXPECT_EQ(ShownChildren(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(page_->lblBookingCount->text(), "Bookings: 3") << "child 2 is absent";
  EXPECT_FALSE(page_->lblWaitingCount->isVisible());
  EXPECT_EQ(page_->cboSessTypes->currentText(), "NTH - ASC");

  // Next and Previous run over the dates with sessions; none beyond the last.
  page_->btnNextClick();
  WaitLoaded();
  EXPECT_EQ(Shown(), std::make_pair(today_ + 7, int32_t{kAttAsc}));
  page_->btnNextClick();
  WaitLoaded();
  EXPECT_EQ(Shown(), std::make_pair(today_ + 14, int32_t{kAttLdc})) << "the lowest type that runs";
  EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"DAY - LDC"}));
  test::ModalScript script;
  script.Then(test::PressOk);
  page_->btnNextClick();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "No More Sessions");
  EXPECT_EQ(script.Seen()[0].text, AttBoxText(MessageText(341)));
}

// Without sessions today the page opens on the first session of the next
// date that has one, whatever the time of day.
TEST_F(AttListPageTest, WithoutSessionsTodayOpensOnTheNextDatesFirstSession) {
  Fill();
  ExecuteSQL(Format("DELETE FROM Sessions WHERE SessionDate = %d;", today_));
  // 17:05 is closest to Late ASC's start at 17:00, yet ASC must be shown, which proves that the
  // clock plays no part on another date.
  page_->TimeOfDay = [] { return 17 * 3600 + 300; };
  Open();
  EXPECT_EQ(Shown(), std::make_pair(today_ + 7, int32_t{kAttAsc}));
  EXPECT_EQ(page_->stxtDate->text().toStdString(), LongDateText(today_ + 7));
}

// While a load is held the user asks for other sessions: only the newest
// request is ever shown, and the page cannot be left meanwhile.
TEST_F(AttListPageTest, TheNewestRequestWinsOverAHeldLoad) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  ASSERT_EQ(Shown(), std::make_pair(today_, int32_t{kAttAsc}));
  // Records each change of the shown session as messages arrive, so even a brief display of a
  // superseded request would be caught. The list is declared before the probe and therefore
  // outlives the callback that writes to it.
  std::vector<std::pair<int32_t, int32_t>> shown;
  test::PostedMessageProbe probe([&] {
    if (page_->ShownSession && (shown.empty() || shown.back() != Shown())) {
      shown.push_back(Shown());
    }
  });

  // Matches the bookings query by its text and stops the load there. Waiting for Held() makes sure
  // that the load is under way before more requests are made.
  Gate().Hold(test::RecordsetContaining("FROM Bookings\r\nWHERE"));
  page_->btnNextClick();
  ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  EXPECT_FALSE(page_->CanLeave(false));
  page_->btnNextClick();
  page_->btnNextClick();
  // Further clicks count from the session on screen and not from the pending request: three clicks
  // still ask for today + 7, not for today + 21.
  EXPECT_EQ(page_->RequestedSession->SessDate, today_ + 7) << "after the session still shown";
  page_->cboSessTypes->setCurrentIndex(page_->cboSessTypes->findData(kAttLate));
  page_->cboSessTypesSelect(page_->cboSessTypes->currentIndex());
  Gate().Release();
  WaitLoaded();
  EXPECT_EQ(Shown(), std::make_pair(today_, int32_t{kAttLate}));
  // Next week's session was asked for and loading, but never reached the screen.
  EXPECT_EQ(shown,
            (std::vector<std::pair<int32_t, int32_t>>{{today_, kAttAsc}, {today_, kAttLate}}));
  EXPECT_TRUE(page_->CanLeave(false));
}

// A reload of the same session keeps the selection (less a child that went)
// and the scroll position; the waiting count shows only above 0.
TEST_F(AttListPageTest, AReloadKeepsSelectionAndTopIndex) {
  Fill(40);
  page_->TimeOfDay = [] { return 15 * 3600; };
  // 40 rows of 16 pixels need 640, so in a window 400 high the list has to scroll.
  host_->resize(1100, 400);
  Open();
  ASSERT_EQ(page_->Records->Count(), 40);
  ASSERT_LT(page_->lbxAttList->viewport()->height() / 16, 40) << "the list must scroll";
  page_->lbxAttList->SetTopIndex(12);
  // Child 20 loses its booking just below, so the reload must restore the other two by child and
  // drop this one.
  Select({3, 14, 20});
  ExecuteSQL(Format("DELETE FROM Bookings WHERE ChildID = 20 AND SessionDate = %d;", today_));
  ExecuteSQL(Format(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 10, 5);", today_));
  // Calls the timer's handler directly and does not wait out the 30 seconds. The check on Loading
  // that follows ensures there is a load to wait for.
  page_->tmrRefreshTimer();
  ASSERT_TRUE(page_->Loading);
  WaitLoaded();
  EXPECT_EQ(page_->Records->Count(), 39);
  EXPECT_EQ(SelectedChildren(), (std::vector<int32_t>{3, 14}));
  EXPECT_EQ(page_->lbxAttList->TopIndex(), 12);
  EXPECT_TRUE(page_->lblWaitingCount->isVisible());
  EXPECT_EQ(page_->lblWaitingCount->text(), "Waiting: 1");
  // Of the 39 bookings left, absent child 2 is not counted.
  EXPECT_EQ(page_->lblBookingCount->text(), "Bookings: 38");

  page_->btnPrevClick();
  WaitLoaded();
  EXPECT_EQ(Shown(), std::make_pair(today_ - 7, int32_t{kAttAsc}));
  EXPECT_FALSE(page_->lblWaitingCount->isVisible());
  EXPECT_EQ(page_->Records->Count(), 0);
}

// The poll reloads when the session's stamp grew, never while a dialog is
// up, and stops after 121 unchanged polls.
TEST_F(AttListPageTest, TheRefreshPollReloadsChangesAndStops) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  EXPECT_EQ(page_->tmrRefresh->interval(), 30000);
  EXPECT_TRUE(page_->tmrRefresh->isActive());
  ExecuteSQL(
      Format("UPDATE Bookings SET Status = 3 WHERE ChildID = 1 AND SessionDate = %d;", today_));
  // Stands in for an open dialog. The change is already on the server, so only this flag keeps the
  // poll from loading.
  page_->DialogOpen = true;
  page_->tmrRefreshTimer();
  EXPECT_FALSE(page_->Loading) << "idle while a dialog is up";
  page_->DialogOpen = false;
  page_->tmrRefreshTimer();
  WaitLoaded();
  EXPECT_EQ(page_->Records->Items(0)->Status, 3);
  // Status 3 is not counted, nor is absent child 2, which leaves children 3 and 4.
  EXPECT_EQ(page_->lblBookingCount->text(), "Bookings: 2");

  // At 30 seconds each, 121 polls come to about an hour. PollCount ends at exactly 121, so the
  // earlier poll that found the change is not included.
  for (int poll = 0; poll < 121; ++poll) {
    page_->tmrRefreshTimer();
  }
  EXPECT_FALSE(page_->Loading);
  EXPECT_EQ(page_->ShownSession->PollCount, 121);
  ExecuteSQL(
      Format("UPDATE Bookings SET Status = 1 WHERE ChildID = 1 AND SessionDate = %d;", today_));
  page_->tmrRefreshTimer();
  EXPECT_FALSE(page_->Loading) << "the poll has stopped";
  // The server has status 1 again, but the page goes on showing what it loaded last.
  EXPECT_EQ(page_->Records->Items(0)->Status, 3);
}

// One run of the edit command: the selection, what is entered in the dialog, the closing message
// box and the resulting rows. Indexes start at 0 while the saved codes start at 1, so status index
// 4 is saved as 5 and type index 2 as 3.
struct AttEditCase {
  const char* what;
  std::vector<int32_t> select;
  int status;        // index chosen in the dialog, -1 none
  const char* from;  // typed, null leaves the text
  int bkgType;       // index chosen, -1 none
  const char* caption;
  const char* text;
  std::vector<std::string> rows;  // children 1..4 after the command
};

// The booking details dialog drives each case; the server's rows show what
// was sent.
TEST_F(AttListPageTest, EditBookingsSendsOnlyWhatChanges) {
  Fill();
  ExecuteSQL(
      Format("UPDATE Bookings SET Status = 5, AdditAbsCode = 3 WHERE ChildID = 4 AND "
             "SessionDate = %d;",
             today_));
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  const std::string p = "1/0/54000/64800/1/0", a = "2/0/54000/64800/1/0";
  const std::string addt3 = "5/3/54000/64800/1/0";
  // The cases share one set of rows and run in order, so each starts from what the one before it
  // saved. "ABST for both" updates one booking, as child 2 is absent already, and leaves child 1
  // absent for the later cases. Adding or moving a case changes the rows expected after it.
  const AttEditCase cases[] = {
      {"status left empty",
       {1, 2},
       -1,
       nullptr,
       -1,
       "No Records Changed",
       "No updates necessary.",
       {p, a, p, addt3}},
      {"one booking unchanged",
       {3},
       -1,
       nullptr,
       -1,
       "No Records Changed",
       "No updates necessary.",
       {p, a, p, addt3}},
      {"ABST for both",
       {1, 2},
       1,
       nullptr,
       -1,
       "Booking Detail Updated",
       "1 booking was updated.",
       {a, a, p, addt3}},
      {"ADDT for an ADDT booking",
       {4},
       4,
       nullptr,
       -1,
       "No Records Changed",
       "No updates necessary.",
       {a, a, p, addt3}},
      {"ADDT with a reason, a start and a type",
       {2, 3},
       4,
       "3:30 PM",
       2,
       "Booking Detail Updated",
       "2 bookings were updated.",
       {a, "5/2/55800/64800/3/0", "5/2/55800/64800/3/0", addt3}},
  };
  for (const AttEditCase& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.select);
    test::ModalScript script;
    script.Then([&](QWidget* modal) {
      auto* dlg = qobject_cast<TChangeBookingDetailDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      EXPECT_TRUE(page_->DialogOpen);
      // After this step: ADDT brings up the reason's list, which the script
      // answers next.
      QTimer::singleShot(0, dlg, [&c, dlg] {
        if (c.status >= 0) {
          dlg->Statuses()->setCurrentIndex(c.status);
          // Choosing an index in code emits no activated signal, so it is sent by hand. For ADDT
          // this brings up the list of reasons before the next statement runs.
          Q_EMIT dlg->Statuses()->activated(c.status);
        }
        if (c.from) {
          dlg->FromEdit()->setText(c.from);
        }
        if (c.bkgType >= 0) {
          dlg->BkgTypes()->setCurrentIndex(c.bkgType);
        }
        dlg->findChild<QPushButton*>("111")->click();
      });
    });
    // Must be queued between the dialog's step and the closing box, in the order the windows
    // appear. Row 1 of the list is saved as reason 2; child 4, which is ADDT already, keeps its
    // reason 3.
    if (c.status == 4) {
      script.Then([](QWidget* modal) {
        modal->findChild<QListWidget*>()->setCurrentRow(1);
        GetDlgItem<QPushButton>(modal, 1)->click();
      });
    }
    script.Then(test::PressOk);
    page_->btnChangeDetailClick();
    ASSERT_FALSE(script.Seen().empty());
    EXPECT_EQ(script.Seen().back().title, c.caption);
    EXPECT_EQ(script.Seen().back().text, c.text);
    EXPECT_EQ(script.Unexpected(), 0);
    std::vector<std::string> rows;
    for (int32_t child = 1; child <= 4; ++child) {
      rows.push_back(Row(child));
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_FALSE(page_->DialogOpen);
  }
  EXPECT_EQ(page_->Records->Items(1)->Status, 5) << "the list shows what was saved";
  EXPECT_EQ(page_->Records->Items(1)->FromTime, 55800);
  // Children 1 to 4 now have status 2 or 5, and neither is counted.
  EXPECT_EQ(page_->lblBookingCount->text(), "Bookings: 0");
}

// A refused update leaves the list as the server has it.
TEST_F(AttListPageTest, ARefusedEditChangesNothingShown) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  // The page still lists child 3, so the edit is sent for a booking that the server no longer has.
  ExecuteSQL(Format("DELETE FROM Bookings WHERE ChildID = 3 AND SessionDate = %d;", today_));
  Select({1, 3});
  test::ModalScript script;
  script.Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TChangeBookingDetailDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->Statuses()->setCurrentIndex(2);
    dlg->findChild<QPushButton*>("111")->click();
  });
  // The refusal leaves the handler as an exception and no closing box is scripted.
  EXPECT_THROW(page_->btnChangeDetailClick(), std::exception);
  EXPECT_EQ(page_->Records->Items(0)->Status, 1);
  EXPECT_EQ(page_->Records->Items(2)->Status, 1);
  // Child 1's booking could have been changed, but one refused booking keeps the whole edit from
  // being saved.
  EXPECT_EQ(Row(1), "1/0/54000/64800/1/0");
  EXPECT_EQ(SelectedChildren(), (std::vector<int32_t>{1, 3})) << "the selection stays";
}

TEST_F(AttListPageTest, DeletingGoesOnPastARefusedBooking) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  // Child 2's booking went meanwhile: its delete is refused.
  ExecuteSQL(Format("DELETE FROM Bookings WHERE ChildID = 2 AND SessionDate = %d;", today_));
  Select({1, 2, 4});
  test::ModalScript script;
  // The answers are used in the order the boxes appear: one question for the whole selection, a
  // refusal for child 2, then the count of those that did go.
  script.Then(test::PressOk);  // the confirmation
  script.Then(test::PressOk);  // the refusal
  script.Then(test::PressOk);  // the count
  page_->btnDeleteBkgsClick();
  ASSERT_EQ(script.Seen().size(), 3u);
  EXPECT_EQ(script.Seen()[0].title, "Confirm Delete Bookings");
  EXPECT_EQ(script.Seen()[0].text,
            AttBoxText("Child01, Kid01\r\nChild02, Kid02\r\nChild04, Kid04\r\n"));
  EXPECT_EQ(script.Seen()[1].title, "Error Deleting Booking");
  EXPECT_EQ(script.Seen()[2].title, "Bookings Deleted");
  EXPECT_EQ(script.Seen()[2].text, "2 bookings were deleted.");
  // The refused booking stays in the list although the server no longer has it; only the deleted
  // ones are taken out. Child 2 is absent, so the count below is 1 and not 2.
  EXPECT_EQ(ShownChildren(), (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(SelectedChildren().empty());
  EXPECT_EQ(page_->lblBookingCount->text(), "Bookings: 1");
  EXPECT_EQ(Row(1), "none");
  EXPECT_EQ(Row(4), "none");

  // One booking, and nothing selected.
  Select({3});
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  page_->btnDeleteBkgsClick();
  // Seen keeps growing through the test: three boxes from the first delete and two from this one.
  // The deletion leaves nothing selected, so the next call can only warn.
  ASSERT_EQ(script.Seen().size(), 5u);
  EXPECT_EQ(script.Seen()[3].title, "Confirm Delete Booking");
  EXPECT_EQ(script.Seen()[4].text, "1 booking was deleted.");
  script.Then(test::PressOk);
  page_->btnDeleteBkgsClick();
  ASSERT_EQ(script.Seen().size(), 6u);
  EXPECT_EQ(script.Seen()[5].title, "No Bookings Selected");
  EXPECT_EQ(script.Seen()[5].text, MessageText(335));
}

TEST_F(AttListPageTest, RollMarkedIsSavedAndUndoneWhileLoading) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  // Reads the flag of today's ASC from the server. Fill creates that session, so there is a row to
  // read.
  auto marked = [this] {
    auto rs = Gateway().GetRecordset(Format(
        "SELECT RollMarked FROM Sessions WHERE SessionDate = %d AND SessTypeID = 10;", today_));
    return rs->Fields()[0].AsBoolean();
  };
  page_->chkRollMarked->click();
  EXPECT_TRUE(marked());
  EXPECT_TRUE(page_->ShownSession->RollMarked);

  Gate().Hold(test::RecordsetContaining("FROM Bookings\r\nWHERE"));
  page_->btnNextClick();
  ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  // The click flips the box before the page can react, so the page has to flip it back while a
  // load runs. The server's flag, checked after the release, shows that nothing was saved.
  page_->chkRollMarked->click();
  EXPECT_TRUE(page_->chkRollMarked->isChecked()) << "undone at once";
  Gate().Release();
  WaitLoaded();
  EXPECT_TRUE(marked());
  EXPECT_FALSE(page_->chkRollMarked->isChecked()) << "next week's roll";

  // A failed update sets the box back without a word.
  Server().Sessions().Close(Gateway().SessionID());
  test::ModalScript script;
  page_->chkRollMarked->click();
  RunLoopFor(30);
  EXPECT_FALSE(page_->chkRollMarked->isChecked());
  EXPECT_FALSE(page_->ShownSession->RollMarked);
  EXPECT_TRUE(script.Seen().empty());
}

TEST_F(AttListPageTest, LockOutsDisableTheEditingControls) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  const std::vector<QWidget*> editing = {page_->btnAddBkgs,     page_->btnChangeDetail,
                                         page_->btnDeleteBkgs,  page_->btnExtraChgs,
                                         page_->btnWaitingList, page_->chkRollMarked};
  // The page starts with editing disabled and enables it only after the lock-outs have been read.
  for (QWidget* w : editing) {
    EXPECT_FALSE(w->isEnabled()) << "before the lock-outs were read: "
                                 << w->objectName().toStdString();
  }
  ExecuteSQL(std::string("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('") +
             test::kLiveUser + "', 'AttendanceList', 'AttListDeletions');");
  Open();
  for (QWidget* w : editing) {
    // This lock-out takes away deletion alone; the other five controls must be enabled.
    EXPECT_EQ(w->isEnabled(), w != page_->btnDeleteBkgs) << w->objectName().toStdString();
  }

  ExecuteSQL(std::string("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('") +
             test::kLiveUser + "', 'AttendanceList', 'BookingEdits');");
  // Activating the page again reads the lock-outs again. BookingEdits disables all six controls,
  // while printing and activities stay available.
  Open();
  for (QWidget* w : editing) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  EXPECT_TRUE(page_->btnPrintRoll->isEnabled());
  EXPECT_TRUE(page_->btnActivities->isEnabled());
  // A double click opens nothing; navigation still works.
  Select({1});
  test::ModalScript script;
  // Disabling the button does not cover a double click in the list, so its handler has to respect
  // the lock-out too.
  page_->lbxAttListDblClick();
  EXPECT_TRUE(script.Seen().empty());
  page_->btnNextClick();
  WaitLoaded();
  EXPECT_EQ(Shown(), std::make_pair(today_ + 7, int32_t{kAttAsc}));

  // Lifting the lock-out never enables them again.
  ExecuteSQL("DELETE FROM UserLockouts;");
  Open();
  EXPECT_FALSE(page_->btnChangeDetail->isEnabled());
}

TEST_F(AttListPageTest, AFailingLockOutQueryKeepsEditingDisabled) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Gate().Fail(test::RecordsetContaining("FROM UserLockouts"), "The lock-outs cannot be read.");
  test::ModalScript script;
  script.Then(test::PressOk);
  // Open() is not used, because the box for the failed query must already have been answered when
  // Activate returns. The session itself still loads afterwards, with editing left disabled.
  page_->Activate(WindowHandle(host_.get()));
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].text, "The lock-outs cannot be read.");
  WaitLoaded();
  EXPECT_TRUE(page_->ShownSession);
  EXPECT_FALSE(page_->btnChangeDetail->isEnabled());
  EXPECT_FALSE(page_->chkRollMarked->isEnabled());
}

// Activation and the page's end wait for a running load: it reads the
// children that activation clears and the page frees.
TEST_F(AttListPageTest, ActivationAndTheEndWaitForARunningLoad) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  // The first pass activates the page during a held load, the second deletes it. The deletion has
  // to come last because nothing can use the page afterwards.
  for (bool end : {false, true}) {
    Gate().Hold(test::RecordsetContaining("FROM Bookings\r\nWHERE"));
    page_->btnNextClick();
    ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
    // Activate and delete block this thread until the load ends, so the hold must be lifted from
    // another one. Releasing after the call on this thread would never be reached.
    std::thread release([this] { Gate().Release(); });
    if (end) {
      delete page_;
      // TearDown deletes page_ again, so it must be null by then. The join is needed on both
      // paths: destroying a thread that is still joinable ends the program.
      page_ = nullptr;
      release.join();
      break;
    }
    page_->Activate(WindowHandle(host_.get()));
    release.join();
    WaitLoaded();
    EXPECT_EQ(Shown(), std::make_pair(today_, int32_t{kAttAsc}));
    ASSERT_EQ(page_->Records->Count(), 4);
    // Reads through the record into the child it points to, so it also checks that the records
    // belong to the children loaded by this activation.
    EXPECT_EQ(page_->Records->Items(3)->Child->Name, "Child04, Kid04");
  }
}

// A load that finds the session ended sends the main form to log on again.
TEST_F(AttListPageTest, ALoadAskingToLogOnAgainGoesToTheMainForm) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  // Drops whatever arrived while opening, so the comparison below sees only what this load sends.
  host_->Messages.clear();
  Gate().Hold(test::RecordsetContaining("FROM Bookings\r\nWHERE"));
  page_->btnNextClick();
  ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  // The session is closed while the query is held, so it is the running load that meets the ended
  // session and not the click that started it.
  Server().Sessions().Close(Gateway().SessionID());
  test::ModalScript script;
  Gate().Release();
  WaitLoaded();
  EXPECT_EQ(host_->Messages, (std::vector<unsigned>{WM_RECONNECT}));
  EXPECT_TRUE(script.Seen().empty());
  EXPECT_EQ(Shown(), std::make_pair(today_, int32_t{kAttAsc})) << "the bookings stay";
}

// Each session window opens by its name with DialogOpen set; the waiting
// list and add-bookings reload the session.
TEST_F(AttListPageTest, TheSessionWindowsOpenForTheShownSession) {
  Fill();
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  const struct {
    QPushButton* button;
    const char* window;
  } windows[] = {{page_->btnAddBkgs, "Add Bookings"},
                 {page_->btnExtraChgs, "Extra Charges"},
                 {page_->btnActivities, "Activity Bookings"},
                 {page_->btnGroupLists, "Group Lists"},
                 {page_->btnWaitingList, "Waiting List"},
                 {page_->btnChildNotes, "Child Notes - NTH - ASC, "}};
  for (const auto& w : windows) {
    test::ModalScript script;
    // Copied while the window is up, since the flag is cleared again by the time the click
    // returns.
    bool dialogOpen = false;
    script.Then([&](QWidget* modal) {
      dialogOpen = page_->DialogOpen;
      static_cast<QDialog*>(modal)->reject();
    });
    w.button->setProperty("Tag", 0);
    w.button->click();
    ASSERT_EQ(script.Seen().size(), 1u) << w.window;
    // rfind from position 0 tests for a prefix. The Child Notes title goes on after the text given
    // here, so equality would fail.
    EXPECT_EQ(script.Seen()[0].title.rfind(w.window, 0), 0u) << script.Seen()[0].title;
    EXPECT_TRUE(dialogOpen) << w.window;
    EXPECT_FALSE(page_->DialogOpen);
    // Some windows start a reload when they close. It must be over before the next button is
    // clicked; for the others this returns quickly.
    WaitLoaded();
  }
}

TEST_F(AttListPageTest, RowsAreDrawnFromTheRecords) {
  Fill();
  // The medical note should colour child 3's row, and the extra charge should appear in child 1's
  // record.
  ExecuteSQL("INSERT INTO ChildNotes (NoteID, ChildID, Medical) VALUES (1, 3, True);");
  ExecuteSQL(
      Format("INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
             "VALUES (%d, 10, 1, 1, 2.5);",
             today_));
  page_->TimeOfDay = [] { return 15 * 3600; };
  Open();
  Select({1});
  QImage image(page_->lbxAttList->viewport()->size(), QImage::Format_RGB32);
  page_->lbxAttList->viewport()->render(&image);
  // Rows are 16 pixels high at scale 10, so y = 40 is the middle of the third row. Child 2's row,
  // at y = 24, must not have the colour.
  const int y = 2 * 16 + 8;  // child 3's row
  EXPECT_EQ(QColor(image.pixel(page_->ColumnWidths[0] + 30, y)), QColor(255, 255, 63));
  EXPECT_NE(QColor(image.pixel(page_->ColumnWidths[0] + 30, 16 + 8)), QColor(255, 255, 63));
  const QColor selected(image.pixel(page_->ColumnWidths[0] + 30, 8));
  const QPalette& palette = page_->lbxAttList->palette();
  // Which highlight is used depends on whether the window is active, and that can differ where the
  // tests run, so either will do.
  EXPECT_TRUE(selected == palette.color(QPalette::Active, QPalette::Highlight) ||
              selected == palette.color(QPalette::Inactive, QPalette::Highlight))
      << "the selected row";
  // The raw amount counts ten-thousandths: 2.5 is held as 25000.
  EXPECT_EQ(page_->Records->Items(0)->ExtraCharges.Raw(), 25000);

  // A scale of 13 widens the sections and the rows.
  page_->SetScale(13);
  EXPECT_EQ(page_->ColumnWidths[0], 273);
  // 16 pixels at scale 10 become 20.8 at scale 13, which gives a row height of 21.
  EXPECT_EQ(page_->lbxAttList->visualRect(page_->lbxAttList->model()->index(0, 0)).height(), 21);
}

}  // namespace
}  // namespace qb
