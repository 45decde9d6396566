// The activity windows of a session against the data server: the session
// activities dialog, the print choice and the activity bookings dialog, as
// a user works them.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/data_server.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "server/gateway_fixture.h"
#include "sessions/activities.h"
#include "sessions/ui/activity_bkgs_dlg.h"
#include "sessions/ui/print_activity_dlg.h"
#include "sessions/ui/session_activities_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/modal_script.h"
#include "shell/preview/direct_print.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

using test::ModalScript;

// A day number, the form in which both the SQL and the dialogs take dates.
const int32_t kDate = EncodeDayNo(2025, 1, 6);

// A gateway whose calls pass through a recorder to the live server.
class RecordingGateway {
 public:
  // Holds the server by reference, so it must be destroyed before the server goes. It joins the
  // session whose number it is given.
  RecordingGateway(DataServer& server, int32_t sessionID)
      : fixture_([&server](const test::SoapCall& call, const soap::Request&) {
          // The handler wants the bare service name: "/soap/ISessionServices" becomes
          // "ISessionServices". The prefix is cut by length and not compared, so a path must begin
          // with it.
          return server.Handle(call.path.substr(std::string("/soap/").size()), call.body).body;
        }) {
    fixture_.LogOn(sessionID, test::kLiveService);
  }
  TVyDataModule& Gateway() { return fixture_.Gateway(); }
  // ExecuteSQL calls whose statement contains the text.
  int Statements(const std::string& text) const {
    int n = 0;
    for (const test::SoapCall& call : fixture_.Calls()) {
      // Counts calls, not affected rows: a call whose text holds the words twice still counts
      // once. The match is case-sensitive.
      n += call.operation == "ExecuteSQL" && call.body.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
  }
  void Clear() { fixture_.ClearCalls(); }

 private:
  test::GatewayFixture fixture_;
};

// Gives each test a live server with one session and three children booked into it, plus two
// gateways on the same log-on: the plain one for checks and the recorded one for code whose writes
// are counted.
class ActivityWindowsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // No activity exists yet. Tests that need some call Catalogue; the one that checks numbering
    // starts from the empty table.
    Script(Format(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
        "'Vacation Care', 1, 3);"
        "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 1);"
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, "
        "'Zed', 'Adams', 1), (11, 1, 'Amy', 'Brown', 1), (12, 1, 'Cal', 'Brown', 1);"
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, 1, 10, 1), "
        "(%d, 1, 11, 1), (%d, 1, 12, 1);",
        kDate, kDate, kDate, kDate));
    // Needs the session number, so it must come after LogOn.
    recorder_ = std::make_unique<RecordingGateway>(Server(), Gateway().SessionID());
  }
  void TearDown() override {
    // The print test installs a callback that refers to a local vector. It must be taken out here,
    // before another test could print into a vector that is gone.
    SetDirectPrintTarget({});
    // The recorder refers to the server, so it goes before the base class takes the server down.
    recorder_.reset();
    LiveServerTest::TearDown();
  }

  // Works on the server's database directly, so nothing done here shows up in the recorder's
  // count.
  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  // Three activities exist but only Craft and Soccer run in the session. Soccer is inserted first,
  // so a test that finds Craft first is not just seeing insertion order.
  void Catalogue() {
    Script(Format(
        "INSERT INTO Activities (ActivityID, Activity) VALUES (1, 'Craft'), (2, 'Soccer'), (3, "
        "'Drama');"
        "INSERT INTO SessionActivities VALUES (%d, 1, 2), (%d, 1, 1);",
        kDate, kDate));
  }
  // Reads through the plain gateway to keep checks out of the recorded calls. Fields are joined by
  // "/" and each row ends in ";", so two rows of two fields read "10/2;11/1;" and an empty result
  // gives an empty string.
  std::string Rows(const std::string& sql) {
    auto rs = Gateway().GetRecordset(sql);
    std::string all;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      for (int i = 0; i < rs->Fields().Count(); ++i) {
        all += (i ? "/" : "") + rs->Fields()[i].AsString();
      }
      all += ";";
    }
    return all;
  }
  // Gives null when no text matches exactly. The tests use the result directly, so ask only for
  // names that are listed.
  static QListWidgetItem* Item(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }
  static std::vector<std::string> Names(const QListWidget* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) {
      names.push_back(list->item(i)->text().toStdString());
    }
    return names;
  }
  // Joins a row's visible text, the child, with the activity name held under a separate role, as
  // in "Brown, Amy:Craft". It reads the model, so the rows need not be in view.
  static std::vector<std::string> Rows(const TActivityBkgsDlg& dlg) {
    std::vector<std::string> rows;
    const QAbstractItemModel* model = dlg.lbxBookings->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      rows.push_back(model->index(row, 0).data().toString().toStdString() + ":" +
                     model->index(row, 0).data(Qt::UserRole + 1).toString().toStdString());
    }
    return rows;
  }
  // Resets Tag so that each click starts from the same value, whatever the last one left. Qt
  // ignores click() on a disabled button, so the button must be enabled for the click to count.
  static void Click(QAbstractButton* button) {
    button->setProperty("Tag", 0);
    button->click();
  }

  std::unique_ptr<RecordingGateway> recorder_;
};

TEST_F(ActivityWindowsTest, SessionActivitiesWriteOnlyChangedTicks) {
  Catalogue();
  // This one list object serves both dialogs below and is never loaded again, so the second dialog
  // sees what the first one saved into it.
  auto activities = LoadSessionActivities(recorder_->Gateway(), kDate, 1);
  TSessionActivitiesDlgForm dlg(recorder_->Gateway(), nullptr);
  dlg.Activities = activities.get();
  dlg.SessionDate = kDate;
  dlg.SessTypeID = 1;
  // Called by hand once the three fields are set, because it fills the list from them.
  dlg.FormShow();
  dlg.show();
  ASSERT_EQ(dlg.chklbxActivities->count(), 3);
  EXPECT_EQ(dlg.chklbxActivities->item(0)->text(), "Craft") << "names in alphabetical order";
  EXPECT_EQ(Item(dlg.chklbxActivities, "Soccer")->checkState(), Qt::Checked);
  EXPECT_EQ(Item(dlg.chklbxActivities, "Drama")->checkState(), Qt::Unchecked);

  // Drama and Soccer ticked anew... Craft and Soccer run; tick Drama, untick
  // Craft, untick and tick Soccer again.
  Item(dlg.chklbxActivities, "Drama")->setCheckState(Qt::Checked);
  Item(dlg.chklbxActivities, "Craft")->setCheckState(Qt::Unchecked);
  // Forgets the calls made while loading, leaving only those of the Save.
  recorder_->Clear();
  dlg.btnSave->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Drama went from off to on, one INSERT; Craft from on to off, one DELETE; Soccer did not change
  // and costs nothing.
  EXPECT_EQ(recorder_->Statements("INSERT INTO SessionActivities"), 1);
  EXPECT_EQ(recorder_->Statements("DELETE FROM SessionActivities"), 1);
  EXPECT_EQ(Rows("SELECT ActivityID FROM SessionActivities ORDER BY ActivityID"), "2;3;");

  // Shown again with the same list: a Save with no change writes nothing.
  TSessionActivitiesDlgForm again(recorder_->Gateway(), nullptr);
  again.Activities = activities.get();
  again.SessionDate = kDate;
  again.SessTypeID = 1;
  again.FormShow();
  Item(again.chklbxActivities, "Craft")->setCheckState(Qt::Checked);
  Item(again.chklbxActivities, "Soccer")->setCheckState(Qt::Unchecked);
  Item(again.chklbxActivities, "Drama")->setCheckState(Qt::Unchecked);
  recorder_->Clear();
  again.btnSave->click();
  // The second dialog starts from Soccer and Drama ticked, so adding Craft and dropping the other
  // two makes one INSERT and two DELETEs. Had the first Save left the shared list as loaded, Drama
  // would count as unticked already and there would be no INSERT and one DELETE.
  EXPECT_EQ(recorder_->Statements("INSERT INTO SessionActivities"), 1);
  EXPECT_EQ(recorder_->Statements("DELETE FROM SessionActivities"), 2);
  recorder_->Clear();
  again.btnSave->click();
  // The bare table name matches inserts and deletes alike. Zero means that the Save before it also
  // updated the state that ticks are compared with.
  EXPECT_EQ(recorder_->Statements("SessionActivities"), 0);
}

TEST_F(ActivityWindowsTest, AddingActivitiesNumbersCutsAndRefusesRepeats) {
  auto activities = LoadSessionActivities(recorder_->Gateway(), kDate, 1);
  TSessionActivitiesDlgForm dlg(recorder_->Gateway(), nullptr);
  dlg.Activities = activities.get();
  dlg.SessionDate = kDate;
  dlg.SessTypeID = 1;
  dlg.FormShow();
  dlg.show();
  const std::string sixty = "Orienteering and map reading in the park behind the school!!";
  ASSERT_EQ(sixty.size(), 60u);
  // Two leading spaces before sixty characters: the text must be trimmed first and cut to 50
  // afterwards. The other way round, only 48 characters of the name would remain.
  dlg.edtNewActivity->setText(QString::fromStdString("  " + sixty));
  dlg.btnAdd->click();
  EXPECT_EQ(Rows("SELECT ActivityID, Activity FROM Activities"), "1/" + sixty.substr(0, 50) + ";");
  // The apostrophe must survive being put into an SQL statement. As the second activity it gets
  // number 2.
  dlg.edtNewActivity->setText("Kite's Day");
  dlg.btnAdd->click();
  EXPECT_EQ(Rows("SELECT ActivityID, Activity FROM Activities WHERE ActivityID = 2"),
            "2/Kite's Day;");
  ASSERT_EQ(dlg.chklbxActivities->count(), 2);
  // A new activity joins the catalogue but is not yet run in this session.
  EXPECT_EQ(Item(dlg.chklbxActivities, "Kite's Day")->checkState(), Qt::Unchecked);

  ModalScript script;
  // The answer is queued before the click, because the message is modal and the click does not
  // return until it is closed.
  script.Then(test::PressOk);
  // Differs from the stored name in case only, and must still count as a repeat.
  dlg.edtNewActivity->setText("KITE'S DAY");
  dlg.btnAdd->click();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Activity Already Exists");
  // Only the first 40 characters are compared, so the rest of the message is not pinned.
  EXPECT_EQ(script.Seen()[0].text.substr(0, 40), MessageText(318).substr(0, 40));
  EXPECT_EQ(dlg.edtNewActivity->text(), "");
  EXPECT_EQ(Rows("SELECT Count(*) FROM Activities"), "2;");
  EXPECT_EQ(activities->Count(), 2);
}

TEST_F(ActivityWindowsTest, PrintChoiceOffersRunningActivitiesAfterAll) {
  Catalogue();
  auto activities = LoadSessionActivities(Gateway(), kDate, 1);
  TPrintActivityRequest request;
  request.List = activities.get();
  // Stale values that accepting the dialog must overwrite. With the first entry left chosen, both
  // come back as 0.
  request.SelectedID = 77;
  request.ReportKind = 9;
  std::vector<std::string> offered;
  ModalScript script;
  script.Then([&](QWidget* modal) {
    // The entries are copied while the dialog is open, as the combo box goes with it. Here 102 is
    // the activity choice, 105 the second report kind, 106 the button that accepts (result 1) and
    // 2 the one that cancels (result 0).
    auto* items = GetDlgItem<QComboBox>(modal, 102);
    for (int i = 0; i < items->count(); ++i) {
      offered.push_back(items->itemText(i).toStdString());
    }
    GetDlgItem<QPushButton>(modal, 106)->click();
  });
  EXPECT_EQ(ShowPrintActivityDlg(nullptr, request), 1);
  EXPECT_EQ(script.Seen()[0].title, "Print Activity Groups");
  // Drama is in the catalogue but does not run in this session, so it is not offered.
  EXPECT_EQ(offered, (std::vector<std::string>{"(Print All Activities)", "Craft", "Soccer"}));
  EXPECT_EQ(request.SelectedID, 0);
  EXPECT_EQ(request.ReportKind, 0);

  // Cancel leaves the answer as it was; groups mode names groups.
  request.GroupsMode = 1;
  script.Then([&](QWidget* modal) {
    EXPECT_EQ(GetDlgItem<QComboBox>(modal, 102)->itemText(0), "(Print All Groups)");
    // Both choices are changed before cancelling, so an unchanged SelectedID of 5 and ReportKind
    // of 0 show that nothing was copied back.
    GetDlgItem<QComboBox>(modal, 102)->setCurrentIndex(2);
    GetDlgItem<QRadioButton>(modal, 105)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 2)->click();
  });
  request.SelectedID = 5;
  EXPECT_EQ(ShowPrintActivityDlg(nullptr, request), 0);
  EXPECT_EQ(script.Seen()[1].title, "Print Group Lists");
  EXPECT_EQ(request.SelectedID, 5);
  EXPECT_EQ(request.ReportKind, 0);
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ActivityWindowsTest, BookingChildrenIntoActivities) {
  Catalogue();
  TActivityBkgsDlg dlg(recorder_->Gateway(), nullptr);
  // The dialog reads its date and session type in FormShow, so both are set first.
  dlg.SessionDate = kDate;
  dlg.SessTypeID = 1;
  dlg.FormShow();
  dlg.show();
  EXPECT_EQ(dlg.windowTitle().toStdString(),
            "Activity Bookings - [Vacation Care, " + LongDateText(kDate) + "]");
  EXPECT_EQ(Names(dlg.lbxChildren),
            (std::vector<std::string>{"Adams, Zed", "Brown, Amy", "Brown, Cal"}));
  ASSERT_EQ(dlg.cboActivityID->count(), 2);
  EXPECT_EQ(dlg.cboActivityID->itemText(0), "Craft") << "in ActivityID order";
  EXPECT_FALSE(dlg.btnAdd->isEnabled());

  // No child selected, or (a double click) no activity chosen: the
  // messages, nothing written.
  ModalScript script;
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  // With an activity but no selected child the button is enabled, and the first message appears.
  dlg.cboActivityID->setCurrentIndex(0);
  Click(dlg.btnAdd);
  dlg.cboActivityID->setCurrentIndex(-1);
  QListWidgetItem* cal = Item(dlg.lbxChildren, "Brown, Cal");
  dlg.lbxChildren->setCurrentItem(cal);
  // With no activity chosen the add button is off, so the double click is the way left to reach
  // the second message. The signal is emitted directly, without mouse events.
  Q_EMIT dlg.lbxChildren->itemDoubleClicked(cal);
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[0].title, "No Child Selected");
  EXPECT_EQ(script.Seen()[1].title, "No Activity Selected");
  EXPECT_EQ(Rows("SELECT Count(*) FROM SessionActivityBookings"), "0;");

  dlg.cboActivityID->setCurrentIndex(1);  // Soccer
  EXPECT_TRUE(dlg.btnAdd->isEnabled());
  // Two children are selected together, so one click must book both into Soccer.
  Item(dlg.lbxChildren, "Brown, Cal")->setSelected(true);
  Item(dlg.lbxChildren, "Adams, Zed")->setSelected(true);
  Click(dlg.btnAdd);
  dlg.cboActivityID->setCurrentIndex(0);  // Craft
  // Takes whoever is left in the list: only Amy, since Cal and Zed went to Soccer. Every child is
  // then booked and the list is empty.
  Click(dlg.btnAddAll);
  EXPECT_EQ(Names(dlg.lbxChildren), std::vector<std::string>{});
  // Grouped by activity and then by child name, which is why Amy comes before Zed.
  EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Brown, Amy:Craft", "Adams, Zed:Soccer",
                                                 "Brown, Cal:Soccer"}));
  EXPECT_EQ(Rows("SELECT ChildID, ActivityID FROM SessionActivityBookings ORDER BY ChildID"),
            "10/2;11/1;12/2;");

  // Deleting a booking brings the child back.
  dlg.lbxBookings->selectionModel()->select(dlg.lbxBookings->model()->index(2, 0),
                                            QItemSelectionModel::Select);
  Click(dlg.btnDelete);
  EXPECT_EQ(Names(dlg.lbxChildren), std::vector<std::string>{"Brown, Cal"});
  EXPECT_EQ(Rows("SELECT ChildID FROM SessionActivityBookings ORDER BY ChildID"), "10;11;");

  // "More..." unticks the chosen activity (Craft): no choice, ">" off; its
  // child is listed again after the next change of the lists, its booking
  // stays until deleted.
  script.Then([](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>("chklbxActivities");
    list->findItems("Craft", Qt::MatchExactly).front()->setCheckState(Qt::Unchecked);
    modal->findChild<QPushButton*>("btnSave")->click();
  });
  Click(dlg.btnMore);
  EXPECT_EQ(dlg.cboActivityID->currentIndex(), -1);
  EXPECT_FALSE(dlg.btnAdd->isEnabled());
  EXPECT_FALSE(dlg.btnAddAll->isEnabled());
  EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Brown, Amy:Craft", "Adams, Zed:Soccer"}));
  EXPECT_EQ(Names(dlg.lbxChildren), std::vector<std::string>{"Brown, Cal"});
  // With Craft gone, Soccer has moved up from index 1 to index 0.
  dlg.cboActivityID->setCurrentIndex(0);  // Soccer
  Item(dlg.lbxChildren, "Brown, Cal")->setSelected(true);
  Click(dlg.btnAdd);
  EXPECT_EQ(Names(dlg.lbxChildren), std::vector<std::string>{"Brown, Amy"});
  Click(dlg.btnDeleteAll);
  // Amy's booking for the unticked activity is deleted along with the others, so all three
  // children are free again and the table is empty.
  EXPECT_EQ(Names(dlg.lbxChildren),
            (std::vector<std::string>{"Adams, Zed", "Brown, Amy", "Brown, Cal"}));
  EXPECT_EQ(Rows("SELECT Count(*) FROM SessionActivityBookings"), "0;");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ActivityWindowsTest, PrintingAllActivitiesGivesAPagePerActivity) {
  Catalogue();
  // Zed goes to Craft, Amy and Cal to Soccer, so a page per activity and a page per child would
  // give different counts.
  Script(
      Format("INSERT INTO SessionActivityBookings VALUES (%d, 1, 10, 1), (%d, 1, 11, 2), "
             "(%d, 1, 12, 2);",
             kDate, kDate, kDate));
  std::vector<int> printed;
  // Takes the place of a printer and keeps only the number of pages of each job.
  SetDirectPrintTarget([&](const TQRPrinter& pages) { printed.push_back(pages.PageCount()); });
  TActivityBkgsDlg dlg(Gateway(), nullptr);
  dlg.SessionDate = kDate;
  dlg.SessTypeID = 1;
  dlg.FormShow();
  dlg.show();
  ModalScript script;
  script.Then([](QWidget* modal) { GetDlgItem<QPushButton>(modal, 106)->click(); });
  dlg.sbtnPrint->click();
  // Accepting the dialog unchanged prints all activities as one job with two pages, one for Craft
  // and one for Soccer. The braces make a list holding the number 2, not two zeros.
  EXPECT_EQ(printed, std::vector<int>{2});
  // The contact and medical details of one activity's children.
  script.Then([](QWidget* modal) {
    // Index 0 is the entry for all and 1 is Craft, so 2 is Soccer.
    GetDlgItem<QComboBox>(modal, 102)->setCurrentIndex(2);
    GetDlgItem<QRadioButton>(modal, 105)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 106)->click();
  });
  dlg.sbtnPrint->click();
  // Jobs add up in the vector: the first with two pages, then this one with a single page for both
  // Soccer children.
  EXPECT_EQ(printed, (std::vector<int>{2, 1}));
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb
