// The Sess Vacancies page against the stand-in data server. The weeks are
// counted from the Monday four weeks before the current week (row 0).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "platform/ui/window_messages.h"
#include "sessions/ui/sess_vacs_frame.h"
#include "sessions/ui/session_props_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// Site 1: Vacs ASC (20, 3 places), Vacs Late (21, 2 places), No Sessions
// (22); site 2: Weekend (23, a Saturday session).
enum : int32_t { kVacsASC = 20, kVacsLate = 21, kNoSessions = 22, kWeekend = 23 };

// Resets the Tag property before the click, so each click starts from the same value whatever an
// earlier one left there.
void ClickVacsButton(QPushButton* button) {
  button->setProperty("Tag", 0);
  button->click();
}

class SessVacsPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TSessVacsFrame(host_.get(), Gateway());
    host_->setCentralWidget(page_);
    host_->resize(900, 600);
    host_->show();
    // The date comes from the server, not the local clock, so M and E follow the day the server
    // reports. Fill builds its SQL from both, so it has to run after they are set.
    const int32_t today = Gateway().ServerDate();
    M = WeekStartMonday(today);
    // 364 days are exactly 52 weeks, so E is a Sunday too. With the four weeks before M and the
    // current week the range spans 57 weeks.
    E = WeekEndingSunday(today) + 364;
    Fill();
  }
  // The host owns the page as its central widget, but the page is deleted first, while the host
  // and the server fixture still exist. A test that has deleted the page itself must set page_ to
  // null, which makes this delete do nothing.
  void TearDown() override {
    delete page_;
    host_.reset();
    LiveServerTest::TearDown();
  }

  void Fill() {
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day Care', 'DAY', 2);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
        "MaxAttend, StartTime, EndTime, SchoolAgeIncl) VALUES (20, 'Vacs ASC', 'VA', 1, 1, 3, "
        "54000, 64800, True), (21, 'Vacs Late', 'VL', 1, 1, 2, 61200, 68400, True), (22, 'No "
        "Sessions', 'NS', 1, 1, 5, 54000, 64800, True), (23, 'Weekend', 'WE', 2, 4, 9, 25200, "
        "64800, True);");
    // Vacs ASC: the Friday before the range and the Monday after it are
    // left out; the range's first Monday and its last Friday are in.
    std::string sessions = "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES ";
    for (int32_t day : {M - 31, M - 28, M, M + 1, M + 2, M + 3, M + 4, E - 2, E + 1}) {
      sessions += Format("(%d, 20), ", day);
    }
    // Weekend gets a Monday (M + 7) and a Saturday (M + 12); the Saturday is what makes its load
    // fail. This piece also ends the statement that the loop above left with a trailing comma.
    sessions += Format("(%d, 21), (%d, 23), (%d, 23);", M + 7, M + 7, M + 12);
    ExecuteSQL(sessions);
    // Vacs ASC: one on the first Monday; this week Monday full, Tuesday full
    // with two waiting, Wednesday one booked and one waiting, Thursday four
    // (overbooked), Friday only an absence.
    std::string bookings =
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES ";
    // Adds one booking for each of the children 1 to the given count, so the count is the number
    // of places taken on that day. Each row ends in a comma, so the Vacs Late row with the
    // semicolon must be appended last.
    auto book = [&](int32_t day, int children, int status = 1) {
      for (int child = 1; child <= children; ++child) {
        bookings += Format("(%d, 20, %d, %d, 1), ", day, child, status);
      }
    };
    book(M - 28, 1);
    book(M, 3);
    book(M + 1, 3);
    book(M + 2, 1);
    book(M + 3, 4);
    book(M + 4, 1, 2);
    bookings += Format("(%d, 21, 1, 1, 1);", M + 7);
    ExecuteSQL(bookings);
    ExecuteSQL(
        Format("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 20, 5), "
               "(%d, 20, 6), (%d, 20, 5);",
               M + 1, M + 1, M + 2));
  }

  void Open() {
    page_->Activate(WindowHandle(host_.get()));
    page_->PageShowing(true);
  }
  // As the user picks an item; the load runs on.
  void Pick(int32_t sessTypeID) {
    // A failed assertion here leaves only Pick, not the calling test, which then runs on without a
    // new choice.
    const int index = page_->cboSessTypes->findData(sessTypeID);
    ASSERT_GE(index, 0) << sessTypeID;
    // The handler is called directly after the index is set, standing in for the user's selection.
    page_->cboSessTypes->setCurrentIndex(index);
    page_->cboSessTypesSelect(index);
  }
  // Loading turning false ends the wait; the extra pass then handles events still queued at that
  // moment.
  void WaitSettled() {
    ASSERT_TRUE(RunLoopUntil([this] { return !page_->Loading; }, 20000));
    QCoreApplication::processEvents();
  }
  void Choose(int32_t sessTypeID) {
    Pick(sessTypeID);
    WaitSettled();
  }
  int Rows() const { return page_->lvwSessVacs->model()->rowCount(); }
  // The row as the list view shows it, cells joined by "|".
  std::string Row(int row) const {
    const QAbstractItemModel* model = page_->lvwSessVacs->model();
    std::string text;
    for (int column = 0; column < model->columnCount(); ++column) {
      text += (column ? "|" : "") + model->index(row, column).data().toString().toStdString();
    }
    return text;
  }
  // Drops the date before the first bar, leaving the five day cells from Monday to Friday.
  std::string Cells(int row) const { return Row(row).substr(Row(row).find('|') + 1); }
  // Counts weeks from M - 28, so M gives row 4. This matches the list only for Vacs ASC, which has
  // a session in that first week: the only week of Vacs Late, M + 7, is shown as row 0, though
  // this would give 5.
  int WeekRow(int32_t day) const { return (WeekStartMonday(day) - (M - 28)) / 7; }

  std::unique_ptr<test::TMessageWindow> host_;
  TSessVacsFrame* page_ = nullptr;
  // This week's Monday; the last Sunday of the range.
  int32_t M = 0;
  int32_t E = 0;
};

TEST_F(SessVacsPageTest, ListsEveryWeekOfTheRangeWithEachTabsCells) {
  Open();
  EXPECT_EQ(page_->StartDate, M - 28);
  EXPECT_EQ(page_->EndDate, E);
  std::vector<std::string> items;
  for (int i = 0; i < page_->cboSessTypes->count(); ++i) {
    items.push_back(page_->cboSessTypes->itemText(i).toStdString());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"NTH - No Sessions", "NTH - Vacs ASC",
                                             "NTH - Vacs Late", "DAY - Weekend"}));
  EXPECT_EQ(page_->cboSessTypes->currentIndex(), -1);
  EXPECT_EQ(Rows(), 0) << "nothing loads before a type is chosen";

  Choose(kVacsASC);
  // The last Friday, E - 2, lies in row 56, which makes 57 rows. The sessions just outside the
  // range would add to this count if they were let in.
  ASSERT_EQ(Rows(), WeekRow(E - 2) + 1);
  EXPECT_EQ(Row(0), LongDateText(M - 28) + "|2|-|-|-|-");
  EXPECT_EQ(Row(1), LongDateText(M - 21) + "|-|-|-|-|-") << "a week without sessions";
  const int now = WeekRow(M);
  // Vacancies are the 3 places less the bookings: Wednesday has 1 booked and shows 2, Thursday has
  // 4 booked and shows FULL rather than -1, and the absence on Friday takes no place. The stars
  // mark days with children waiting.
  EXPECT_EQ(Row(now), LongDateText(M) + "|FULL|*FULL*|*2*|FULL|3");
  EXPECT_EQ(Cells(now + 1), "-|-|-|-|-");
  EXPECT_EQ(Cells(Rows() - 1), "-|-|-|-|3");
  EXPECT_FALSE(page_->btnEditPlaces->isVisibleTo(page_));

  // The second tab shows the number waiting and the third the places. The cells are read straight
  // after each switch, with no wait for a load.
  page_->tabctlSessVacs->setCurrentIndex(1);
  EXPECT_EQ(page_->ViewIndex, 1);
  EXPECT_EQ(Cells(now), "0|2|1|0|0");
  EXPECT_EQ(Cells(1), "-|-|-|-|-");
  EXPECT_FALSE(page_->btnEditPlaces->isVisibleTo(page_));

  page_->tabctlSessVacs->setCurrentIndex(2);
  EXPECT_EQ(Cells(now), "3|3|3|3|3");
  EXPECT_EQ(Cells(0), "3|-|-|-|-");
  ASSERT_TRUE(page_->btnEditPlaces->isVisibleTo(page_));
  {
    test::ModalScript script;
    // The answer to the box is queued before the click, and the box has already been seen when the
    // click returns.
    script.Then(test::PressOk);
    page_->btnEditPlaces->setFocus();
    ClickVacsButton(page_->btnEditPlaces);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Not Yet Implemented");
    EXPECT_EQ(script.Seen()[0].text,
              "Soon you will be able to change the number of Session Places\nfor individual "
              "session dates. At present, you can only review\nthe \"Max. Places\" number set "
              "under the session's properties.");
  }
  EXPECT_EQ(page_->RunningLoads(), 0) << "Edit Places only shows its box";

  page_->tabctlSessVacs->setCurrentIndex(0);
  EXPECT_FALSE(page_->btnEditPlaces->isVisibleTo(page_));
  EXPECT_EQ(Cells(now), "FULL|*FULL*|*2*|FULL|3");

  // A type without sessions in the range lists nothing.
  Choose(kNoSessions);
  // A list that is present but empty tells a finished load without sessions from no load at all,
  // and its type shows that the Vacs ASC weeks were replaced.
  ASSERT_NE(page_->Weeks(), nullptr);
  EXPECT_EQ(page_->Weeks()->SessTypeID, kNoSessions);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(SessVacsPageTest, TheShownTypeIsNotReloadedButPropertiesAlwaysReloads) {
  Open();
  {
    // No session type chosen: Properties does nothing.
    test::ModalScript script;
    ClickVacsButton(page_->btnSessProps);
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.Seen().empty());
    EXPECT_EQ(page_->RunningLoads(), 0);
  }
  Choose(kVacsASC);
  // Kept to compare by address: the same list object after a second pick means that nothing was
  // reloaded.
  const TSessVacsWeeksList* shown = page_->Weeks();
  Pick(kVacsASC);
  EXPECT_FALSE(page_->Loading);
  EXPECT_EQ(page_->Weeks(), shown);

  // The dialog lowers the places to 2; the reload shows them.
  test::ModalScript script;
  script.Then([](QWidget* dlg) {
    ASSERT_NE(qobject_cast<TSessionPropsDlg*>(dlg), nullptr);
    // The edit and the close are put off to the dialog's event loop, so they run after this
    // callback has returned. Passing dlg as the context drops the timer if the dialog is destroyed
    // first.
    QTimer::singleShot(0, dlg, [dlg] {
      GetDlgItem<QLineEdit>(dlg, TSessionPropsDlg::kMaxPlaces)->setText("2");
      dlg->close();
    });
  });
  ClickVacsButton(page_->btnSessProps);
  EXPECT_TRUE(script.Done());
  // The reload is already running when the click returns, although the chosen type has not
  // changed.
  EXPECT_TRUE(page_->Loading);
  WaitSettled();
  EXPECT_NE(page_->Weeks(), shown);
  // With 2 places Wednesday drops from 2 to 1 and Friday from 3 to 2, while the days with 3 or 4
  // bookings stay FULL.
  EXPECT_EQ(Cells(WeekRow(M)), "FULL|*FULL*|*1*|FULL|2");
}

// The loads against a server that holds them.
TEST_F(SessVacsPageTest, OnlyTheLastTypeChosenIsShown) {
  Open();
  Gate().Hold(test::OperationNamed("GetSessionDates"));
  Pick(kNoSessions);
  // Makes sure the first load has reached the server before the next picks, so that they really
  // overtake a call in progress.
  ASSERT_TRUE(Gate().WaitHeld(1));
  Pick(kVacsASC);
  Pick(kVacsLate);
  Gate().Release();
  WaitSettled();
  ASSERT_NE(page_->Weeks(), nullptr);
  EXPECT_EQ(page_->Weeks()->SessTypeID, kVacsLate);
  ASSERT_EQ(Rows(), 1);
  // Vacs Late has 2 places and one booking on its only day, the Monday of M + 7.
  EXPECT_EQ(Cells(0), "1|-|-|-|-");

  // Back to the type whose load was told to stop: it loads again in full.
  Gate().Hold(test::OperationNamed("GetSessionDates"));
  Pick(kVacsASC);
  ASSERT_TRUE(Gate().WaitHeld(1));
  // Leaves Vacs ASC and returns while its first load is still held. The second pick must start a
  // fresh load and not count on the one that was stopped.
  Pick(kNoSessions);
  Pick(kVacsASC);
  Gate().Release();
  WaitSettled();
  ASSERT_EQ(page_->Weeks()->SessTypeID, kVacsASC);
  EXPECT_EQ(Cells(WeekRow(M)), "FULL|*FULL*|*2*|FULL|3");
}

TEST_F(SessVacsPageTest, FailedLoadsShowTheirErrorAndKeepTheShownWeeks) {
  Open();
  Choose(kVacsASC);
  const int rows = Rows();
  {
    test::ModalScript script;
    script.Then(test::PressOk);
    Choose(kWeekend);
    // The error box may appear only after Loading has turned false, so the script is waited for
    // separately.
    ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Error");
    EXPECT_EQ(script.Seen()[0].text, Format("Session %s is not in Mon-Fri", LongDateText(M + 12)));
    // The weeks of Vacs ASC stay on show after the failure, although the combo box now stands on
    // Weekend.
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(page_->Weeks()->SessTypeID, kVacsASC);
  }
  {
    // A type deleted after the page listed it.
    ExecuteSQL("DELETE FROM SessionTypes WHERE SessTypeID = 22;");
    test::ModalScript script;
    script.Then(test::PressOk);
    Choose(kNoSessions);
    ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].text, "There is no session type 22.");
    EXPECT_EQ(Rows(), rows);
  }
  {
    // The session ended: the main form logs on again, the page shows nothing.
    host_->Messages.clear();
    // Ends the session on the server only; the gateway keeps its old session ID, so the next load
    // is refused.
    Server().Sessions().Close(Gateway().SessionID());
    test::ModalScript script;
    Choose(kVacsLate);
    ASSERT_TRUE(RunLoopUntil([this] { return !host_->Messages.empty(); }));
    // Leaves time for a second message or a late error box, so the checks below prove exactly one
    // message and no box.
    RunLoopFor(50);
    EXPECT_EQ(host_->Messages, (std::vector<unsigned>{WM_RECONNECT}));
    EXPECT_TRUE(script.Seen().empty());
    EXPECT_NE(page_->LastError.find("Login As"), std::string::npos);
  }
}

TEST_F(SessVacsPageTest, APageFreedWhileItLoadsWaitsForItsLoad) {
  Open();
  Gate().Hold(test::OperationNamed("GetSessionDates"));
  Pick(kVacsASC);
  ASSERT_TRUE(Gate().WaitHeld(1));
  // The gate is opened before the delete because the destructor waits for the load, which could
  // not finish while the server held the call.
  Gate().Release();
  delete page_;
  page_ = nullptr;
  // Handles whatever the finished load left queued; none of it may reach the host as a message.
  QCoreApplication::processEvents();
  EXPECT_TRUE(host_->Messages.empty());
}

}  // namespace
}  // namespace qb
