// The permanent waiting list page against the stand-in data server, as a
// user touches it. Two sites; session types 10 "Kindy" (KIN, site NTH) and
// 11 "Toddlers" (no abbreviation, site STH); four waiting children:
//   1 Amy Zed: Kindy, priority 2, Monday, two needs, e-mail and phones, a note;
//   2 Ben Young: Toddlers, priority 2, Tuesday, no birth date, only a mobile;
//   3 Cal Xu: Kindy, no priority, Monday and Tuesday, no contact details;
//   4 Dee young: a session type that does not exist, priority 1, Wednesday.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <mutex>

#include "core/day_numbers.h"
#include "dataserver/query_result.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "platform/report/report_export.h"
#include "platform/soap/envelope_reader.h"
#include "platform/ui/post_message.h"
#include "server/contracts/vy_data_server.h"
#include "sessions/child_waiting.h"
#include "sessions/ui/perm_waiting_frame.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/tooltip_manager.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/preview_pdf_text.h"
#include "support/call_gate.h"
#include "support/event_loop.h"
#include "support/live_server.h"

namespace qb {
namespace {

using test::ModalScript;

void Press(QWidget* modal, QMessageBox::StandardButton button) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    box->button(button)->click();
  }
}
ModalScript::Step Answer(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) { Press(modal, button); };
}

void Click(QPushButton* button) {
  button->setProperty("Tag", 0);
  button->click();
}

class PermWaitingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = std::make_unique<test::LiveServer>(test::AddLiveServiceAndUser,
                                               [this](const soap::Request& r) { Record(r); });
    live_->LogOn();
    today_ = ServerDayNo();
    Seed();
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TPermWaitingFrame(host_.get(), live_->Gateway());
    host_->setCentralWidget(page_);
    host_->resize(1000, 700);
    host_->show();
  }
  void TearDown() override {
    gate_.Release();
    host_.reset();
    live_.reset();
  }

  void Record(const soap::Request& request) {
    const auto& c = contracts::IVyDataServer::Get();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (request.Operation() == c.ExecuteSQL.Info().name) {
        sql_.push_back(std::get<0>(c.ExecuteSQL.ReadArguments(request)));
      } else if (request.Operation() == c.SetChildWaitingNote.Info().name) {
        notesSent_.push_back(std::get<0>(c.SetChildWaitingNote.ReadArguments(request)));
      }
    }
    gate_.Enter(request);
  }
  std::vector<std::string> SqlSent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sql_;
  }
  std::vector<int32_t> NotesSent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notesSent_;
  }
  void ForgetCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    sql_.clear();
    notesSent_.clear();
  }

  void Run(const std::string& sql) {
    live_->Server().Services().Open(test::kLiveService)->Execute(sql);
  }
  QueryResult Select(const std::string& sql) {
    return live_->Server().Services().Open(test::kLiveService)->Select(sql);
  }
  int64_t Scalar(const std::string& sql) {
    const QueryResult r = Select(sql);
    return r.rows.empty() ? -1 : std::get<int64_t>(r.rows.at(0).at(0));
  }

  void Seed() {
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES "
        "(1, 'North', 'NTH', 1), (2, 'South', 'STH', 2)");
    Run("INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType) "
        "VALUES (10, 'Kindy', 'KIN', 1, 1), (11, 'Toddlers', NULL, 2, 4)");
    const auto d = [](int32_t v) { return std::to_string(v); };
    Run("INSERT INTO ChildWaiting (ChildWaitingID, FirstName, LastName, DateOfBirth, Priority, "
        "SessTypeID, DateApplied, ExpectedStart, DaysOfWeekNeeded, NeedsCategories, "
        "EmailAddress, HomePhone, MobilePhone, ParentName) VALUES "
        "(1, 'Amy', 'Zed', " +
        d(today_ - 400) + ", 2, 10, " + d(today_ - 30) + ", " + d(today_ + 60) +
        ", 1, 3, 'zed.family@example.net', '02 5550 1111', '0411 111 111', "
        "'Pat Zed'), "
        "(2, 'Ben', 'Young', 0, 2, 11, " +
        d(today_ - 20) + ", " + d(today_ + 30) +
        ", 2, 0, NULL, NULL, '0422 222 222', 'Sam Young'), "
        "(3, 'Cal', 'Xu', " +
        d(today_ - 2000) + ", 0, 10, " + d(today_ - 10) +
        ", 0, 3, 0, "
        "NULL, NULL, NULL, NULL), "
        "(4, 'Dee', 'young', " +
        d(today_ - 1000) + ", 1, 99, " + d(today_ - 5) + ", " + d(today_ + 90) +
        ", 4, 1, NULL, NULL, NULL, NULL)");
    live_->Gateway().SetChildWaitingNote(1, "Needs Tuesdays\r\nfrom March");
    ForgetCalls();
  }

  void Open() {
    page_->Activate(WindowHandle(host_.get()));
    Settle();
  }
  void Settle() {
    ASSERT_TRUE(
        RunLoopUntil([this] { return !page_->ListLoading() && !page_->LoadingDetails; }, 20000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> cells;
    for (int i = 0; i < page_->lvwWaiting->topLevelItemCount(); ++i) {
      cells.push_back(page_->lvwWaiting->topLevelItem(i)->text(column).toStdString());
    }
    return cells;
  }
  std::vector<std::string> Names() const { return Column(0); }
  QTreeWidgetItem* Row(const std::string& name) const {
    const auto found =
        page_->lvwWaiting->findItems(QString::fromStdString(name), Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
  }
  void SortBy(int column) { page_->lvwWaiting->header()->sectionClicked(column); }
  void SelectRow(const std::string& name) {
    QTreeWidgetItem* row = Row(name);
    ASSERT_NE(row, nullptr) << name;
    page_->lvwWaiting->setCurrentItem(row);
    row->setSelected(true);
    // Delete and View follow the selection at the next idle moment.
    ASSERT_TRUE(RunLoopUntil([this] { return page_->btnView->isEnabled(); }));
  }
  void View(const std::string& name) {
    SelectRow(name);
    Click(page_->btnView);
    Settle();
  }
  // A click on the tab bar, as the user leaves or enters a tab.
  void ClickTab(int index) {
    QTabBar* bar = page_->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    bool ascii = true;
    for (QChar c : text) {
      ascii = ascii && c.unicode() < 128;
    }
    if (ascii) {
      QTest::keyClicks(edit, text);
    } else {
      edit->insert(text);
    }
  }

  std::unique_ptr<test::LiveServer> live_;
  test::CallGate gate_;
  std::mutex mutex_;
  std::vector<std::string> sql_;
  std::vector<int32_t> notesSent_;
  std::unique_ptr<test::TMessageWindow> host_;
  TPermWaitingFrame* page_ = nullptr;
  int32_t today_ = 0;
};

TEST(WaitingListRules, DaysOfWeekText) {
  const struct {
    uint8_t days;
    const char* text;
  } cases[] = {{0, "         "},  {1, "M        "},  {2, "  T      "},
               {4, "    W    "},  {8, "      T  "},  {16, "        F"},
               {31, "M T W T F"}, {21, "M   W   F"}, {0xE0, "         "}};
  for (const auto& c : cases) {
    EXPECT_EQ(DaysOfWeekText(c.days), c.text) << int{c.days};
  }
}

TEST(WaitingListRules, FieldValueListQuotesAndNulls) {
  TFieldValueList list;
  list.AddInteger("ChildWaitingID", 7);
  list.AddString("LastName", "O'Brien");
  list.AddString("Gender", "");
  EXPECT_EQ(list.InsertSQL("ChildWaiting"),
            "INSERT INTO ChildWaiting (ChildWaitingID, LastName, Gender) VALUES (7, "
            "'O''Brien', Null)");
}

TEST_F(PermWaitingTest, ListsEveryChildFiltersAndShowsSiteTexts) {
  Open();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Xu, Cal", "Young, Ben", "young, Dee", "Zed, Amy"}));
  const QTreeWidgetItem* amy = Row("Zed, Amy");
  ASSERT_NE(amy, nullptr);
  EXPECT_EQ(amy->text(1), "KIN");
  EXPECT_EQ(amy->text(2), "2");
  EXPECT_EQ(amy->text(3), "2");
  EXPECT_EQ(amy->text(4).toStdString(), AgeText(today_ - 400, today_, 0));
  EXPECT_EQ(amy->text(5).toStdString(), DayNoToText(today_ - 30));
  EXPECT_EQ(amy->text(7), "M        ");
  // No abbreviation, no session type, no birth date, no priority, no date.
  EXPECT_EQ(Row("Young, Ben")->text(1), "");
  EXPECT_EQ(Row("Young, Ben")->text(4), "");
  EXPECT_EQ(Row("young, Dee")->text(1), "");
  EXPECT_EQ(Row("Xu, Cal")->text(2), "");
  EXPECT_EQ(Row("Xu, Cal")->text(6), "");
  EXPECT_EQ(Row("Xu, Cal")->text(3), "");
  EXPECT_EQ(page_->lvwWaiting->topLevelItem(0)->font(7).family(), "Courier New");
  EXPECT_TRUE(page_->lvwWaiting->topLevelItem(0)->font(7).bold());
  const TToolTipItem* tip = page_->ToolTipManager1->FindItem(page_->cboSessTypesList);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->Title, "Sort List");
  EXPECT_EQ(tip->Description, "Click on column header to sort by column.");

  // Two sites: the site's abbreviation before each session type.
  ASSERT_EQ(page_->cboSessTypesList->count(), 3);
  EXPECT_EQ(page_->cboSessTypesList->itemText(0), "[ALL]");
  EXPECT_EQ(page_->cboSessTypesList->itemText(1), "NTH - Kindy");
  EXPECT_EQ(page_->cboSessTypesList->itemText(2), "STH - Toddlers");
  EXPECT_EQ(page_->cboSessTypes->count(), 2);

  page_->cboSessTypesList->setCurrentIndex(1);
  page_->cboSessTypesList->activated(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Xu, Cal", "Zed, Amy"}));
  EXPECT_EQ(page_->Waiting.size(), 4u);
}

TEST_F(PermWaitingTest, OneSiteShowsPlainSessionTypeNames) {
  Run("DELETE FROM Locations WHERE LocationID = 2");
  Run("UPDATE SessionTypes SET LocationID = 1");
  Open();
  EXPECT_EQ(page_->cboSessTypesList->itemText(1), "Kindy");
  EXPECT_EQ(page_->cboSessTypesList->itemText(2), "Toddlers");
}

TEST_F(PermWaitingTest, SortsByColumnThenNameAlwaysAscending) {
  Open();
  const struct {
    std::vector<int> clicks;
    std::vector<std::string> order;
  } cases[] = {
      {{0}, {"Xu, Cal", "Young, Ben", "young, Dee", "Zed, Amy"}},
      {{0, 0}, {"Xu, Cal", "Young, Ben", "young, Dee", "Zed, Amy"}},
      {{2}, {"Xu, Cal", "young, Dee", "Young, Ben", "Zed, Amy"}},
      {{2, 2}, {"Young, Ben", "Zed, Amy", "young, Dee", "Xu, Cal"}},
      {{7}, {"Xu, Cal", "Zed, Amy", "Young, Ben", "young, Dee"}},
      {{4}, {"Zed, Amy", "young, Dee", "Xu, Cal", "Young, Ben"}},
      {{1}, {"Xu, Cal", "Zed, Amy", "Young, Ben", "young, Dee"}},
  };
  for (const auto& c : cases) {
    // From the page's first state: sorted by name, ascending.
    page_->SortColumn = 0;
    page_->SortDescending = false;
    for (int column : c.clicks) {
      SortBy(column);
    }
    EXPECT_EQ(Names(), c.order) << "first column clicked " << c.clicks.front() << ", "
                                << c.clicks.size() << " clicks";
  }
}

TEST_F(PermWaitingTest, ServerKeepsNotesApartFromTheRow) {
  TVyDataModule& g = live_->Gateway();
  std::string big;
  while (big.size() < 64 * 1024) {
    big += "Café line with accents é à ü\r\n";
  }
  big += "end";
  g.SetChildWaitingNote(2, big);
  EXPECT_EQ(g.GetChildWaitingNote(2), big);
  EXPECT_EQ(g.GetChildWaitingNote(1), "Needs Tuesdays\r\nfrom March");
  // The row keeps only its own columns.
  EXPECT_EQ(Select("SELECT * FROM ChildWaiting WHERE ChildWaitingID = 1").columns.size(), 18u);

  g.SetChildWaitingNote(2, "   ");
  EXPECT_EQ(g.GetChildWaitingNote(2), "");
  EXPECT_EQ(Scalar("SELECT Count(*) FROM ChildWaitingNotes WHERE ChildWaitingID = 2"), 0);

  EXPECT_THROW(g.SetChildWaitingNote(77, "lost"), std::exception);
  EXPECT_EQ(Scalar("SELECT Count(*) FROM ChildWaitingNotes WHERE ChildWaitingID = 77"), 0);

  g.ExecuteSQL("DELETE FROM ChildWaiting\r\nWHERE ((ChildWaiting.ChildWaitingID)=1);");
  EXPECT_EQ(g.GetChildWaitingNote(1), "");
  EXPECT_EQ(Scalar("SELECT Count(*) FROM ChildWaitingNotes"), 0);

  EXPECT_THROW(g.ExecuteSQL("INSERT INTO ChildWaiting (ChildWaitingID, FirstName) VALUES (3, "
                            "'Twin')"),
               std::exception);
  EXPECT_EQ(Scalar("SELECT Count(*) FROM ChildWaiting WHERE ChildWaitingID = 3"), 1);
}

TEST_F(PermWaitingTest, NewChildNeedsNamesAndTakesTheServersNextId) {
  Open();
  Click(page_->btnNew);
  EXPECT_EQ(page_->PageControl1->currentWidget(), page_->tabChildDetails);
  Type(page_->edtLastName, "O'Brien");
  page_->cboSessTypes->setCurrentIndex(0);
  page_->cboSessTypes->activated(0);
  {
    ModalScript script;
    script.Then([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
    Click(page_->btnSave);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Insufficient Detail to Save");
    EXPECT_EQ(script.Seen()[0].text,
              "First Name, Last Name, and Session Type are required to save a new record.");
  }
  EXPECT_TRUE(SqlSent().empty());

  // Another user adds a child behind the page's back.
  Run("INSERT INTO ChildWaiting (ChildWaitingID, FirstName, LastName, SessTypeID) VALUES "
      "(9, 'Eve', 'Other', 10)");
  Type(page_->edtFirstName, "Siobhán");
  Type(page_->edtDOB, "05032021");
  page_->cboPriority->setCurrentIndex(0);
  page_->cboPriority->activated(0);
  page_->chkMon->click();
  page_->chkFri->click();
  page_->chklstNeeds->item(2)->setCheckState(Qt::Checked);
  Type(page_->edtMobilePhone, "0499 999 999");
  Click(page_->btnSave);
  QCoreApplication::processEvents();

  EXPECT_TRUE(NotesSent().empty());
  const QueryResult row = Select(
      "SELECT FirstName, LastName, DateOfBirth, Priority, SessTypeID, DaysOfWeekNeeded, "
      "NeedsCategories, MobilePhone, HomePhone FROM ChildWaiting WHERE ChildWaitingID = 10");
  ASSERT_EQ(row.rows.size(), 1u);
  EXPECT_EQ(std::get<std::string>(row.rows[0][0]), "Siobhán");
  EXPECT_EQ(std::get<std::string>(row.rows[0][1]), "O'Brien");
  EXPECT_EQ(std::get<int64_t>(row.rows[0][2]), EncodeDayNo(2021, 3, 5));
  EXPECT_EQ(std::get<int64_t>(row.rows[0][3]), 1);
  EXPECT_EQ(std::get<int64_t>(row.rows[0][4]), 10);
  EXPECT_EQ(std::get<int64_t>(row.rows[0][5]), 17);
  EXPECT_EQ(std::get<int64_t>(row.rows[0][6]), 4);
  EXPECT_EQ(std::get<std::string>(row.rows[0][7]), "0499 999 999");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(row.rows[0][8]));
  EXPECT_EQ(page_->EditingID, 10);
  QTreeWidgetItem* current = page_->lvwWaiting->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->isSelected());
  EXPECT_EQ(current->text(0), "O'Brien, Siobhán");

  // A change of priority to the new child updates that column alone; a
  // typed note goes with it.
  ForgetCalls();
  page_->cboPriority->setCurrentIndex(2);
  page_->cboPriority->activated(2);
  page_->mmoNote->setPlainText("Call after 3pm");
  Click(page_->btnSave);
  EXPECT_EQ(SqlSent(), (std::vector<std::string>{"UPDATE ChildWaiting SET Priority = 3\r\nWHERE "
                                                 "((ChildWaiting.ChildWaitingID)=10);"}));
  EXPECT_EQ(NotesSent(), (std::vector<int32_t>{10}));
  EXPECT_EQ(live_->Gateway().GetChildWaitingNote(10), "Call after 3pm");
  EXPECT_EQ(current->text(2), "3");
}

TEST_F(PermWaitingTest, EditingSendsOnlyWhatChanged) {
  Open();
  View("Zed, Amy");
  EXPECT_EQ(page_->EditingID, 1);
  EXPECT_EQ(page_->edtFirstName->text(), "Amy");
  EXPECT_EQ(page_->mmoNote->toPlainText(), "Needs Tuesdays\nfrom March");
  EXPECT_EQ(ParseDateText(page_->edtDOB->Text().toStdString()), today_ - 400);
  EXPECT_TRUE(page_->chkMon->isChecked());
  EXPECT_EQ(page_->chklstNeeds->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(page_->cboSessTypes->currentData().toInt(), 10);
  EXPECT_FALSE(page_->IsModified());

  // Only the note: no UPDATE.
  page_->mmoNote->setPlainText("Now wants Fridays");
  Click(page_->btnSave);
  EXPECT_TRUE(SqlSent().empty());
  EXPECT_EQ(NotesSent(), (std::vector<int32_t>{1}));

  // A cleared date saves 0 and empties its cell; an apostrophe is doubled.
  ForgetCalls();
  page_->edtRequiredBy->setFocus();
  page_->edtRequiredBy->selectAll();
  QTest::keyClick(page_->edtRequiredBy, Qt::Key_Delete);
  Type(page_->edtParentName, "Pat O'Zed");
  Click(page_->btnSave);
  EXPECT_EQ(SqlSent(),
            (std::vector<std::string>{"UPDATE ChildWaiting SET ExpectedStart = 0, ParentName = "
                                      "'Pat O''Zed'\r\nWHERE ((ChildWaiting.ChildWaitingID)=1);"}));
  EXPECT_EQ(Row("Zed, Amy")->text(6), "");
  EXPECT_EQ(Scalar("SELECT ExpectedStart FROM ChildWaiting WHERE ChildWaitingID = 1"), 0);
}

TEST_F(PermWaitingTest, AFailedSaveLeavesTheListAsTheServerHasIt) {
  Open();
  View("Zed, Amy");
  page_->cboPriority->setCurrentIndex(0);
  page_->cboPriority->activated(0);
  page_->mmoNote->setPlainText("changed");
  Run("DELETE FROM ChildWaiting WHERE ChildWaitingID = 1");
  ModalScript script;
  script.Then(Answer(QMessageBox::Ok));
  Click(page_->btnSave);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_NE(script.Seen()[0].text.find("There is no waiting child 1."), std::string::npos);
  EXPECT_EQ(Row("Zed, Amy")->text(2), "2");
  EXPECT_EQ(page_->Waiting[0]->Priority, 2);
  EXPECT_TRUE(page_->IsModified());
}

TEST_F(PermWaitingTest, ViewOfASecondChildWhileTheFirstIsReadShowsOnlyTheSecond) {
  Open();
  gate_.Hold(test::RecordsetContaining("ChildWaitingID)=1)"));
  SelectRow("Zed, Amy");
  Click(page_->btnView);
  ASSERT_TRUE(gate_.WaitHeld(1));
  SelectRow("Xu, Cal");
  Click(page_->btnView);
  gate_.Release();
  Settle();
  ASSERT_TRUE(RunLoopUntil([this] { return page_->EditingID != 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(page_->EditingID, 3);
  EXPECT_EQ(page_->edtFirstName->text(), "Cal");
}

TEST_F(PermWaitingTest, AFailedReadIsShownAndTheTabKeepsWhatItShowed) {
  Open();
  View("Xu, Cal");
  // A row the page did not list, with a Null the read cannot convert.
  Run("INSERT INTO ChildWaiting (ChildWaitingID, FirstName, LastName, Priority) VALUES (8, "
      "'Nul', 'Priority', NULL)");
  ModalScript script;
  script.Then(Answer(QMessageBox::Ok));
  page_->RequestedID = 8;
  page_->StartDetailLoad();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Error");
  EXPECT_NE(script.Seen()[0].text.find("Null"), std::string::npos) << script.Seen()[0].text;
  EXPECT_EQ(page_->EditingID, 3);
  EXPECT_EQ(page_->edtFirstName->text(), "Cal");
  EXPECT_TRUE(host_->Messages.empty());
}

TEST_F(PermWaitingTest, LeavingTheTabAsksAboutChanges) {
  Open();
  View("Zed, Amy");
  Type(page_->edtGender, "f");
  EXPECT_EQ(page_->edtGender->text(), "F");
  {
    ModalScript script;
    script.Then(Answer(QMessageBox::Cancel));
    ClickTab(0);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Unsaved Child Details");
  }
  EXPECT_EQ(page_->PageControl1->currentWidget(), page_->tabChildDetails);
  {
    ModalScript script;
    script.Then(Answer(QMessageBox::No));
    ClickTab(0);
  }
  EXPECT_EQ(page_->PageControl1->currentWidget(), page_->tabWaiting);
  EXPECT_TRUE(page_->IsModified());
  EXPECT_TRUE(SqlSent().empty());
  ClickTab(1);
  {
    ModalScript script;
    script.Then(Answer(QMessageBox::Yes));
    ClickTab(0);
  }
  EXPECT_EQ(page_->PageControl1->currentWidget(), page_->tabWaiting);
  EXPECT_EQ(SqlSent(), (std::vector<std::string>{"UPDATE ChildWaiting SET Gender = 'F'\r\nWHERE "
                                                 "((ChildWaiting.ChildWaitingID)=1);"}));

  // Yes without enough detail: the box, and the tab stays.
  Click(page_->btnNew);
  Type(page_->edtFirstName, "Only");
  {
    ModalScript script;
    script.Then(Answer(QMessageBox::Yes));
    script.Then(Answer(QMessageBox::Ok));
    ClickTab(0);
    ASSERT_EQ(script.Seen().size(), 2u);
    EXPECT_EQ(script.Seen()[1].title, "Insufficient Detail to Save");
  }
  EXPECT_EQ(page_->PageControl1->currentWidget(), page_->tabChildDetails);
}

TEST_F(PermWaitingTest, LeavingThePage) {
  Open();
  // A new child not saved: asked with Prompt (Yes stays), dropped without.
  Click(page_->btnNew);
  Type(page_->edtFirstName, "Half");
  {
    ModalScript script;
    script.Then(Answer(QMessageBox::Yes));
    EXPECT_FALSE(page_->CanLeave(true));
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "New Child Record Not Saved");
  }
  {
    ModalScript script;
    script.Then(Answer(QMessageBox::No));
    EXPECT_TRUE(page_->CanLeave(true));
  }
  EXPECT_FALSE(page_->IsModified());
  Type(page_->edtFirstName, "Half");
  EXPECT_TRUE(page_->CanLeave(false));
  EXPECT_TRUE(page_->edtFirstName->text().isEmpty());
  EXPECT_TRUE(SqlSent().empty());

  // Changes to a loaded child are saved without asking.
  View("Young, Ben");
  Type(page_->edtWorkPhone, "02 5559 0000");
  EXPECT_TRUE(page_->CanLeave(true));
  EXPECT_EQ(SqlSent().size(), 1u);
  EXPECT_EQ(Scalar("SELECT Count(*) FROM ChildWaiting WHERE WorkPhone = '02 5559 0000'"), 1);

  // A refused silent save is shown and keeps the page.
  page_->mmoNote->setPlainText("lost?");
  Run("DELETE FROM ChildWaiting WHERE ChildWaitingID = 2");
  ModalScript script;
  script.Then(Answer(QMessageBox::Ok));
  EXPECT_FALSE(page_->CanLeave(false));
  EXPECT_EQ(script.Seen().size(), 1u);
  EXPECT_TRUE(page_->IsModified());
}

TEST_F(PermWaitingTest, DeletingTheChildBeingEditedClearsTheTab) {
  Open();
  View("Zed, Amy");
  ClickTab(0);
  SelectRow("Zed, Amy");
  QCoreApplication::processEvents();
  EXPECT_TRUE(page_->btnDelete->isEnabled());
  ModalScript script;
  script.Then(Answer(QMessageBox::Yes));
  Click(page_->btnDelete);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Confirm Delete Child");
  EXPECT_EQ(script.Seen()[0].text, "Amy Zed");
  EXPECT_EQ(page_->EditingID, 0);
  EXPECT_TRUE(page_->edtFirstName->text().isEmpty());
  EXPECT_EQ(Row("Zed, Amy"), nullptr);
  EXPECT_EQ(page_->Waiting.size(), 3u);
  EXPECT_EQ(Scalar("SELECT Count(*) FROM ChildWaiting WHERE ChildWaitingID = 1"), 0);
}

TEST_F(PermWaitingTest, APageFreedWhileItLoadsWaitsForItsLoads) {
  gate_.Hold(test::RecordsetContaining("FROM ChildWaiting;"));
  page_->Activate(WindowHandle(host_.get()));
  ASSERT_TRUE(gate_.WaitHeld(1));
  gate_.Release();
  delete page_;
  page_ = nullptr;
  QCoreApplication::processEvents();

  page_ = new TPermWaitingFrame(host_.get(), live_->Gateway());
  host_->setCentralWidget(page_);
  Open();
  gate_.Hold(test::RecordsetContaining("ChildWaitingID)=2)"));
  SelectRow("Young, Ben");
  Click(page_->btnView);
  ASSERT_TRUE(gate_.WaitHeld(1));
  gate_.Release();
  delete page_;
  page_ = nullptr;
  QCoreApplication::processEvents();
  EXPECT_TRUE(host_->Messages.empty());
}

TEST_F(PermWaitingTest, AFailedListLoadIsShownAndKeepsTheRowsReadBeforeIt) {
  Run("INSERT INTO ChildWaiting (ChildWaitingID, FirstName, LastName, Priority) VALUES (8, "
      "'Nul', 'Priority', NULL)");
  ModalScript script;
  script.Then(Answer(QMessageBox::Ok));
  Open();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Xu, Cal", "Young, Ben", "young, Dee", "Zed, Amy"}));
}

class PermWaitingReportTest : public PermWaitingTest {
 protected:
  std::string PreviewText() { return test::ShownPreviewText(); }
};

TEST_F(PermWaitingReportTest, DetailedReportListsEveryChildByType) {
  Open();
  page_->cboSessTypesList->setCurrentIndex(2);
  page_->cboSessTypesList->activated(2);
  QCoreApplication::processEvents();
  Click(page_->btnPrint);
  const std::string text = PreviewText();
  EXPECT_NE(text.find("Waiting List Report"), std::string::npos) << text;
  EXPECT_NE(text.find(LongDateText(today_)), std::string::npos) << text;
  for (const char* expected :
       {"Zed, Amy", "Young, Ben", "Xu, Cal", "young, Dee", "NTH - Kindy", "STH - Toddlers",
        "Unknown session type", "zed.family@example.net", "Home: 02 5550 1111",
        "Mobile: 0422 222 222", "Needs Tuesdays", "from March", "Pat Zed"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // Only the mobile for Ben; nothing for Cal; one note band only.
  EXPECT_EQ(text.find("Work:"), std::string::npos);
  EXPECT_EQ(text.find("Home: ", text.find("Young, Ben")), std::string::npos);
  EXPECT_NE(text.find(AgeText(today_ - 400, today_, 1)), std::string::npos);
  // Groups by SessTypeID: Kindy (10) before Toddlers (11) before type 99.
  EXPECT_LT(text.find("NTH - Kindy"), text.find("STH - Toddlers"));
  EXPECT_LT(text.find("STH - Toddlers"), text.find("Unknown session type"));
}

TEST_F(PermWaitingReportTest, SummaryPrintsTheListedChildrenInThePagesOrder) {
  Open();
  page_->cboSessTypesList->setCurrentIndex(1);
  page_->cboSessTypesList->activated(1);
  QCoreApplication::processEvents();
  SortBy(2);
  SortBy(2);
  Click(page_->btnPrintListing);
  const std::string text = PreviewText();
  EXPECT_NE(text.find("Permanent Waiting List Summary"), std::string::npos) << text;
  EXPECT_NE(text.find("NTH - Kindy"), std::string::npos) << text;
  EXPECT_NE(text.find(DayNoToText(today_)), std::string::npos) << text;
  ASSERT_NE(text.find("Zed, Amy"), std::string::npos) << text;
  ASSERT_NE(text.find("Xu, Cal"), std::string::npos) << text;
  EXPECT_LT(text.find("Zed, Amy"), text.find("Xu, Cal"));
  EXPECT_EQ(text.find("Young, Ben"), std::string::npos);
  EXPECT_NE(text.find(AgeText(today_ - 400, today_, 0)), std::string::npos) << text;
  EXPECT_NE(text.find(AgeText(today_ - 2000, today_, 0)), std::string::npos) << text;
  EXPECT_NE(text.find("M T"), std::string::npos) << text;
  // Cal's priority 0 prints empty.
  EXPECT_EQ(text.find(" 0 "), std::string::npos) << text;
}

}  // namespace
}  // namespace qb
