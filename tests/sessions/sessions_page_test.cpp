// The Sessions page against the stand-in data server: a service with two
// sites, session types of care types 0, 1, 2, 3 and 4, terms, breaks and
// periods around the shown year, a marked attendance week and a public
// holiday. Days are numbered as the calendar's boxes (5 a week from the
// first Monday shown).

#include <gtest/gtest.h>

#include <httplib.h>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <condition_variable>
#include <mutex>

#include "calendar_test_support.h"
#include "core/settings_file.h"
#include "server/vy_data_module_indy.h"
#include "sessions/ui/sessions_frame.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"
#include "support/scripted_server.h"

namespace qb {
namespace {

// These ids match the SessTypeID values inserted in Fill. The care types behind them are 1, 3, 4,
// 0, 4 and 2 in this order, so both LDC types share a site and a care type.
enum : int32_t { kASC = 10, kVAC = 11, kLDC = 12, kREG = 13, kLDCShort = 14, kBSC = 15 };

// A user's click, however soon after the last one (the buttons ignore a
// second click within 500 ms).
void Click(QPushButton* button) {
  // Resetting Tag is what lets a click through within the 500 ms; without it a test that clicks
  // twice in quick succession would lose the second click.
  button->setProperty("Tag", 0);
  button->click();
}

// A script step that answers a question box. A modal of another kind is left untouched.
void PressYes(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    box->button(QMessageBox::Yes)->click();
  }
}

// The page is built before the data goes in and loads it once a test calls Open. Tests can
// therefore change rows, the gateway or the backdate date first.
class SessionsPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    host_ = std::make_unique<test::TMessageWindow>();
    MakePage(Gateway());
    // F has to be known before Fill runs, because nearly all the dates stored there are offsets
    // from it.
    F = page_->GetFirstMonday();
    Fill();
  }

  // The host window owns the page as its central widget. A test may call this again with another
  // gateway, after deleting the page it replaces.
  void MakePage(TVyDataModule& gateway) {
    page_ = new TSessionsFrame(host_.get(), gateway);
    host_->setCentralWidget(page_);
    host_->resize(1100, 700);
    host_->show();
  }

  std::string Day(int box) const { return std::to_string(DateOf(box)); }
  // Weekends have no box, so a row of five boxes spans seven days. Box 13 is row 2, weekday 3: F +
  // 14 + 3 = F + 17, a Thursday.
  int32_t DateOf(int box) const { return F + 7 * (box / 5) + box % 5; }

  void Fill() {
    // No state: the page adds no preset terms or holidays of its own.
    ExecuteSQL("UPDATE [User Details] SET State = 0;");
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day Care', 'DAY', 2);");
    // The approvals drive several day rules. Care type 2 has approval date 0, which gives the
    // missing transition date. Care type 4 runs from box 5 (F + 7) to F + 300, so box 2 is too
    // early and box 215 (F + 301) is the first box too late.
    ExecuteSQL(
        "INSERT INTO Funding (LocationID, CareType, ApprovalDate, Places, EndDate) VALUES "
        "(1, 1, " +
        std::to_string(F - 30) + ", 10, 0), (1, 2, 0, 10, 0), (1, 3, " + std::to_string(F - 30) +
        ", 10, 0), (2, 4, " + Day(5) + ", 2, " + std::to_string(F + 300) + ");");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "StartTime, EndTime) VALUES (10, 'ASC', 1, 1, 20, 54000, 64800), (11, 'VAC', 1, 3, 20, "
        "27000, 64800), (12, 'LDC', 2, 4, 3, 27000, 64800), (13, 'REG', 1, 0, 0, 27000, 64800), "
        "(14, 'LDC Short', 2, 4, 0, 32400, 54000), (15, 'BSC', 1, 2, 0, 25200, 32400);");
    // Terms in weeks 1-9 and 12-20, breaks in 10-11 and 21-22, one period.
    ExecuteSQL(
        "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES "
        "('T', 1, 1, " +
        Day(5) + ", " + Day(49) + "), ('B', 1, 1, " + Day(50) + ", " + Day(59) + "), ('T', 1, 2, " +
        Day(60) + ", " + Day(104) + "), ('B', 1, 2, " + Day(105) + ", " + Day(114) +
        "), ('P', 1, 1, " + std::to_string(F - 7) + ", " + Day(204) + ");");
    // Attendance of the ASC site and care type marked up to week 3.
    ExecuteSQL(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, "
        "AttendanceStatus, Cancelled) VALUES (1, 1, 1, " +
        std::to_string(F + 27) + ", 3, 0);");
    // Box 26 is F + 36, a Tuesday inside the first term, so the holiday is the reason the day is
    // refused and not the term dates.
    ExecuteSQL("INSERT INTO PublicHolidays (PubHolDate, PubHolReason) VALUES (" + Day(26) +
               ", 'Holiday');");
    // The after-school type gets the whole week of boxes 10 to 14, the vacation type the first day
    // of the first break, and LDC three days in a row.
    std::string sessions = "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES ";
    for (int d = 10; d < 15; ++d) {
      const std::string day = Day(d);
      sessions += "(" + day + ", 10), ";
    }
    sessions += "(" + Day(50) + ", 11), (" + Day(30) + ", 12), (" + Day(31) + ", 12), (" + Day(32) +
                ", 12);";
    ExecuteSQL(sessions);
    // Box 30 gets three bookings, which fills LDC's MaxAttend of 3, while boxes 31 and 32 get one
    // each and stay below it. The third booking on box 30 differs in BkgType and still counts.
    ExecuteSQL(
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
        "BkgType) VALUES (" +
        Day(30) + ", 12, 1, 1, 27000, 64800, 1), (" + Day(30) + ", 12, 2, 1, 27000, 64800, 1), (" +
        Day(30) + ", 12, 3, 1, 27000, 64800, 2), (" + Day(31) + ", 12, 1, 1, 27000, 64800, 1), (" +
        Day(32) + ", 12, 1, 1, 27000, 64800, 1);");
    ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (" + Day(30) +
               ", 12, 4);");
  }

  // Every load ended and the calendar refreshed.
  bool Settled() const { return !page_->IsLoading() && !page_->RefreshPosted; }
  // A fatal assertion in a helper leaves the helper and not the test, so after a timeout the test
  // goes on and its own checks fail too.
  void WaitSettled() {
    ASSERT_TRUE(RunLoopUntil([this] { return Settled(); }, 20000));
  }

  // Can be called again on the same page to load afresh, as the backdate test does after changing
  // the gateway.
  void Open() {
    page_->Activate(WindowHandle(host_.get()));
    WaitSettled();
  }

  // Qt does not send its activated signal for an index set in code, so the select handler is
  // called by hand. The load it starts is not awaited here, which lets a test change the type
  // again while the first load is running.
  void Choose(int32_t sessTypeID) {
    const int index = page_->cboSessTypeID->findData(sessTypeID);
    ASSERT_GE(index, 0) << sessTypeID;
    page_->cboSessTypeID->setCurrentIndex(index);
    page_->cboSessTypeIDSelect(index);
  }

  // The index is not checked against the calendar's size, so it must name a box the calendar has.
  TSessionBox& Box(int index) {
    return static_cast<TSessionBox&>(*page_->GetBoxes()[static_cast<size_t>(index)]);
  }

  // The caption of the warning that refuses the day; empty when allowed.
  std::string Verdict(int box) {
    // The script must be in place before the call, since the warning is modal and has to be closed
    // while CanSelectDate is still running.
    test::ModalScript script;
    script.Then(test::PressOk);
    const bool allowed = page_->CanSelectDate(Box(box), true);
    if (allowed) {
      EXPECT_TRUE(script.Seen().empty());
      return {};
    }
    EXPECT_EQ(script.Seen().size(), 1u) << box;
    // The question mark stands for a refusal without a box. It equals neither a caption nor the
    // empty string of an allowed day, so the comparison in the caller fails as well.
    return script.Seen().empty() ? std::string("?") : script.Seen()[0].title;
  }

  // Reads the first column of the first row, so the query must return one, as Count(*) does.
  int32_t Count(const std::string& sql) {
    auto rs = Gateway().GetRecordset(sql);
    return rs->Fields()[0].AsInteger();
  }

  std::unique_ptr<test::TMessageWindow> host_;
  // Owned by host_. Qt takes a deleted child out of its parent, so a test may delete the page
  // itself, and then sets this to null.
  TSessionsFrame* page_ = nullptr;
  int32_t F = 0;
};

TEST_F(SessionsPageTest, ActivationShowsTheFirstTypeWithItsDays) {
  Open();
  QStringList items;
  for (int i = 0; i < page_->cboSessTypeID->count(); ++i) {
    items << page_->cboSessTypeID->itemText(i);
  }
  // The order follows the site abbreviation and then the type name, not the ids: LDC has id 12 and
  // comes first.
  EXPECT_EQ(items, (QStringList{"DAY - LDC", "DAY - LDC Short", "NTH - ASC", "NTH - BSC",
                                "NTH - REG", "NTH - VAC"}));
  EXPECT_EQ(page_->CurSessTypeID, kLDC);
  EXPECT_TRUE(page_->btnDelSessType->isEnabled());
  EXPECT_TRUE(Box(30).HasSession);
  EXPECT_EQ(Box(30).BookedCount, 3);
  EXPECT_TRUE(Box(30).HasWaiting);
  EXPECT_EQ(Box(30).CalBox->BackColor, clFullSession);  // three of three booked
  EXPECT_EQ(Box(31).CalBox->BackColor, clSession);
  // Box 10 has a session in the database, so this also proves that the load filters by type.
  EXPECT_FALSE(Box(10).HasSession);  // the ASC sessions are another type's
  EXPECT_EQ(Box(26).CalBox->BackColor, clPublicHoliday);
  // The vacation session on this day belongs to another type, so the break colour shows instead of
  // the session colour.
  EXPECT_EQ(Box(50).CalBox->BackColor, clTermBreak);
  EXPECT_EQ(Box(45).CalBox->BackColor, clWhite);
  // Box 7 is F + 9, two days after the approval starts at F + 7; box 3 below is F + 3 and falls
  // before it.
  EXPECT_TRUE(Box(7).CanSelect);
  EXPECT_EQ(Box(3).CalBox->TextColor, clSilver);  // before the approval
  EXPECT_EQ(page_->btnOpenTermDates->text(), "Periods/Terms");
  // The name check ignores case, so a type cannot be doubled by spelling it differently.
  EXPECT_TRUE(page_->NameExists("ldc short"));
  EXPECT_FALSE(page_->NameExists("LDC Long"));
}

TEST_F(SessionsPageTest, DayRulesWithAndWithoutABackdateDate) {
  struct Row {
    const char* what;
    int32_t type;
    int box;
    const char* caption;           // without a backdate date
    const char* captionBackdated;  // with the first Monday as backdate date
  };
  const char* submitted = "Attendance Records Already Submitted";
  // The boxes sit close to the limits they test. Box 19 is F + 25, inside the marked week that
  // ends at F + 27. Box 206 is F + 288, past the period's end at F + 284 but within the approval
  // to F + 300. Box 215 is past both, and its caption shows that the approval is tested before the
  // period.
  const Row rows[] = {
      {"2/3 marked week with a session", kASC, 10, submitted, ""},
      {"2/8d marked week in term", kASC, 19, submitted, ""},
      {"2/8c before the first term", kASC, 0, submitted, "No Term Dates for Session"},
      {"7 public holiday", kASC, 26, "Public Holiday Selected", "Public Holiday Selected"},
      {"8b after the last term", kASC, 150, "Term Dates for Next Period Not Known",
       "Term Dates for Next Period Not Known"},
      {"8e term break", kASC, 51, "Term Break Date Selected", "Term Break Date Selected"},
      {"3 session day", kLDC, 30, "", ""},
      {"5 before the approval", kLDC, 2, "Date Earlier than Approval Date",
       "Date Earlier than Approval Date"},
      {"6 after the approval's end", kLDC, 215, "Date Later than Approval End Date",
       "Date Later than Approval End Date"},
      {"10b after the last period", kLDC, 206, "Next Period Not Known", "Next Period Not Known"},
      {"10d within the periods", kLDC, 33, "", ""},
      {"4 no transition date", kBSC, 40, "No Transition Date Entered",
       "No Transition Date Entered"},
      {"9c before the first break", kVAC, 20, "No Term Break for Session",
       "No Term Break for Session"},
      {"9d in a break", kVAC, 52, "", ""},
      {"9e term day between breaks", kVAC, 60, "Vacation Care outside of Term Break",
       "Vacation Care outside of Term Break"},
      {"9b after the last break", kVAC, 120, "Next Term Break Period Not Known",
       "Next Term Break Period Not Known"},
      {"11 registered care", kREG, 0, "", ""},
  };

  // The plain pass must come first, because the backdate date stays set on the gateway once given.
  for (bool backdated : {false, true}) {
    if (backdated) {
      // With the first Monday as backdate date, the submitted weeks no longer refuse a day and the
      // later rules get their turn. Box 0 then fails for lying before the first term, which starts
      // at box 5, while boxes 10 and 19 pass.
      Gateway().SetBackdatePass(F);
    }
    Open();
    int32_t shown = 0;
    for (const Row& row : rows) {
      // Rows of one type stand together, so the type is loaded once per group. Starting from 0,
      // which is no type's id, makes the first row of each pass select its type.
      if (row.type != shown) {
        Choose(row.type);
        WaitSettled();
        shown = row.type;
      }
      EXPECT_EQ(Verdict(row.box), backdated ? row.captionBackdated : row.caption)
          << row.what << (backdated ? " (backdated)" : "");
    }
  }
  // Without a type the date does not matter: the missing type is reported before the other rules
  // are tried.
  page_->cboSessTypeID->setCurrentIndex(-1);
  EXPECT_EQ(Verdict(40), "No Session Type Selected");
}

TEST_F(SessionsPageTest, AddAndDeleteSessionsWithCounts) {
  Open();
  Choose(kASC);
  WaitSettled();
  // Box 20 is F + 28, the first day after the marked weeks, so these three days are open for
  // adding.
  test::DragDays(*page_, {20, 21, 22});
  EXPECT_TRUE(page_->btnAddSessions->isEnabled());
  EXPECT_FALSE(page_->btnDeleteSessions->isEnabled());
  const std::string count = "SELECT Count(*) FROM Sessions WHERE SessTypeID = 10;";
  const int32_t before = Count(count);
  {
    // A script without steps serves as a watch: a box that opened would be listed in Seen.
    test::ModalScript none;
    Click(page_->btnAddSessions);
    WaitSettled();
    EXPECT_TRUE(none.Seen().empty());  // three days: no question about bookings
  }
  EXPECT_EQ(Count(count), before + 3);
  EXPECT_TRUE(Box(21).HasSession);
  EXPECT_EQ(Box(21).CalBox->BackColor, clSession);
  EXPECT_FALSE(page_->HasSelection());

  // A range over days with and without sessions can only delete.
  test::DragDays(*page_, {20, 21, 22, 23});
  EXPECT_FALSE(page_->btnAddSessions->isEnabled());
  EXPECT_TRUE(page_->btnDeleteSessions->isEnabled());
  test::ModalScript script;
  script.Then(test::PressOk);
  Click(page_->btnDeleteSessions);
  // Waiting for Settled alone could end before the result box has opened, so the script has to be
  // finished too.
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && Settled(); }, 20000));
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Delete Sessions Result");
  EXPECT_EQ(script.Seen()[0].text, "3 sessions were deleted.");
  EXPECT_EQ(Count(count), before);
  EXPECT_FALSE(Box(21).HasSession);
}

TEST_F(SessionsPageTest, OneNewDateOffersToMoveBookingsTwoNever) {
  Open();
  Choose(kLDCShort);
  WaitSettled();
  // Both days have an LDC booking that could be moved, so it is the number of dates that keeps the
  // question away.
  test::DragDays(*page_, {31, 32});
  {
    test::ModalScript none;
    Click(page_->btnAddSessions);
    WaitSettled();
    EXPECT_TRUE(none.Seen().empty());
  }
  test::DragDays(*page_, {30});
  test::ModalScript script;
  // The steps answer the boxes in the order they open: the question first, then the result.
  script.Then(PressYes);
  script.Then(test::PressOk);
  Click(page_->btnAddSessions);
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && Settled(); }, 20000));
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[0].title, "Move Bookings into New Session?");
  EXPECT_NE(script.Seen()[0].text.find(
                "This \"LDC Short\" session appears to be a replacement for the \"LDC\" session "
                "occurring on "),
            std::string::npos)
      << script.Seen()[0].text;
  EXPECT_EQ(script.Seen()[1].title, "Bookings Transferred");
  EXPECT_EQ(script.Seen()[1].text, "3 bookings were transferred into the new LDC Short session.");
  EXPECT_EQ(Count("SELECT Count(*) FROM Bookings WHERE SessTypeID = 14 AND SessionDate = " +
                  Day(30) + ";"),
            3);
}

TEST_F(SessionsPageTest, AFailedAddShowsWhatTheServerHolds) {
  Open();
  Choose(kASC);
  WaitSettled();
  test::DragDays(*page_, {40, 41});
  // Attendance is marked meanwhile: the server refuses the add.
  ExecuteSQL(
      "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, "
      "AttendanceStatus, Cancelled) VALUES (2, 1, 1, " +
      std::to_string(F + 62) + ", 3, 0);");
  test::ModalScript none;
  // The handler is called directly, not through a click, because an exception must not pass
  // through Qt's signal delivery. Boxes 40 and 41 are F + 56 and F + 57, in the week just marked
  // up to F + 62, and the page loaded before that mark existed.
  EXPECT_ANY_THROW(page_->btnAddSessionsClick());
  WaitSettled();
  EXPECT_TRUE(none.Seen().empty());
  EXPECT_FALSE(Box(40).HasSession);
  EXPECT_FALSE(Box(41).HasSession);
  EXPECT_EQ(Box(40).CalBox->BackColor, clWhite);
}

TEST_F(SessionsPageTest, DeletingTheLastTypeEmptiesTheCombo) {
  Open();
  // A type with bookings stays, with the hint.
  {
    test::ModalScript script;
    script.Then(PressYes);
    script.Then(test::PressOk);
    // The current type is LDC, the first in the list, and its five bookings make the deletion fail
    // after the user has confirmed it.
    page_->btnDelSessTypeClick();
    ASSERT_EQ(script.Seen().size(), 2u);
    EXPECT_EQ(script.Seen()[0].title, "Delete Session Type Definition?");
    EXPECT_EQ(script.Seen()[1].title, "Cannot delete Session Type");
    EXPECT_NE(script.Seen()[1].text.find("Hint: If you are trying to delete 'sessions'"),
              std::string::npos);
  }
  EXPECT_EQ(page_->cboSessTypeID->count(), 6);
  ExecuteSQL("DELETE FROM Bookings;");
  while (page_->cboSessTypeID->count() > 0) {
    page_->cboSessTypeID->setCurrentIndex(0);
    // click() does nothing on a disabled button, and setting the index in code does not go through
    // the select handler.
    page_->btnDelSessType->setEnabled(true);
    test::ModalScript script;
    script.Then(PressYes);
    Click(page_->btnDelSessType);
    // The question runs inside the click, so the script has to be finished as soon as the click
    // returns.
    ASSERT_TRUE(script.Done());
    WaitSettled();
  }
  EXPECT_EQ(page_->cboSessTypeID->currentIndex(), -1);
  EXPECT_FALSE(page_->btnDelSessType->isEnabled());
  EXPECT_EQ(page_->CurSessTypeID, 0);
  for (const auto& box : page_->GetBoxes()) {
    EXPECT_FALSE(static_cast<TSessionBox&>(*box).HasSession) << box->Date;
  }
  // Just the bookings were removed by hand; the sessions went together with their types.
  EXPECT_EQ(Count("SELECT Count(*) FROM Sessions;"), 0);
}

TEST_F(SessionsPageTest, FreedWhileLoadingWaitsForItsLoads) {
  Open();
  page_->UpDown1Click(true);  // the next year's three loads
  // Makes sure the delete below really meets running loads; otherwise the test would pass without
  // proving anything.
  ASSERT_TRUE(page_->IsLoading());
  delete page_;
  page_ = nullptr;
  // Nothing of the page is left to post to or paint.
  RunLoopUntil([] { return false; }, 50);
}

// A loopback forwarder in front of the data server that can hold one
// GetSessionDates call until the test lets it go.
class THoldingForwarder {
 public:
  explicit THoldingForwarder(int targetPort)
      : target_(targetPort),
        server_([this](const test::RecordedRequest& request) { return Forward(request); }) {}

  int Port() const { return server_.Port(); }
  // The flag stays set until Release, so further GetSessionDates calls that arrive in the meantime
  // wait as well. Other requests pass straight through.
  void HoldNextSessionDates() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = true;
  }
  bool Holding() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tells the test that a call has really arrived and is waiting, which is more than having
    // asked for the hold.
    return holding_;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      hold_ = false;
    }
    // The lock is given up before the wake-up, so the waiting thread can take the mutex at once.
    wake_.notify_all();
  }

 private:
  test::ScriptedReply Forward(const test::RecordedRequest& request) {
    if (request.body.find("GetSessionDates") != std::string::npos) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (hold_) {
        holding_ = true;
        // Waiting frees the mutex, so Holding and Release can be called from the test while the
        // request is parked here.
        wake_.wait(lock, [this] { return !hold_; });
        holding_ = false;
      }
    }
    // The lock has ended with the block above, so a slow answer from the data server does not
    // block the test's calls.
    httplib::Client client("127.0.0.1", target_);
    httplib::Headers headers;
    for (const auto& [name, value] : request.headers) {
      // Only the SOAP action is copied. The content type goes to Post as its own argument, and the
      // client makes its own connection headers.
      if (name == "SOAPAction") {
        headers.emplace(name, value);
      }
    }
    auto reply = client.Post(request.path, headers, request.body, request.Header("Content-Type"));
    // A failed connection has no reply to read, so the caller gets a 502 in its place.
    if (!reply) {
      return {502, {}};
    }
    return {reply->status, reply->body, reply->get_header_value("Content-Type")};
  }

  int target_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool hold_ = false;
  bool holding_ = false;
  // Declared last so that the mutex and flags exist before a request can arrive, and outlive the
  // server when the forwarder is destroyed.
  test::ScriptedServer server_;
};

TEST_F(SessionsPageTest, ChangingTheTypeDuringASlowLoadNeverShowsTheOldTypesDays) {
  THoldingForwarder forwarder(Server().Port());
  WriteSettingString("Server", "Port", std::to_string(forwarder.Port()), "1024");
  TVyDataModuleIndy slow;
  // Taking over the session id makes the second gateway part of the logon from SetUp, so it needs
  // none of its own.
  slow.SetSessionID(Gateway().SessionID());
  slow.SelectService(test::kLiveService);
  delete page_;
  MakePage(slow);
  Open();

  // The vacation type's load hangs; meanwhile the user picks after-school.
  forwarder.HoldNextSessionDates();
  Choose(kVAC);
  // The type may change only once the vacation call is parked; sooner, the test might not meet a
  // load in progress.
  ASSERT_TRUE(RunLoopUntil([&] { return forwarder.Holding(); }));
  Choose(kASC);
  bool oldDaysShown = false;
  // The final state alone would miss old days that appear for a moment, so the page is looked at
  // every millisecond while the late answer comes in. Box 50 is the telling one: it has a vacation
  // session but none for after-school.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (page_->CurSessTypeID == kVAC || Box(50).CalBox->BackColor == clSession) {
      oldDaysShown = true;
    }
  });
  watch.start(1);
  forwarder.Release();
  WaitSettled();
  watch.stop();
  EXPECT_FALSE(oldDaysShown);
  EXPECT_EQ(page_->CurSessTypeID, kASC);
  EXPECT_EQ(page_->cboSessTypeID->currentText(), "NTH - ASC");
  EXPECT_FALSE(Box(50).HasSession);
  EXPECT_TRUE(Box(10).HasSession);
  // The page uses the local gateway, which dies at the end of this test, while the host window
  // lives on in the fixture. The page therefore has to go first.
  delete page_;
  page_ = nullptr;
}

}  // namespace
}  // namespace qb
