// Copying a family into another service on a live server with two
// services: what the copy holds, the source service selected again however
// the export ends, and the Export Family command's checks.

#include "billing/family_export.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>

#include "billing/ui/account_tools_commands.h"
#include "dataserver/service_database.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/main_menu_link.h"
#include "shell/modal_script.h"
#include "shell/page_frame.h"
#include "support/call_gate.h"
#include "support/live_server.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

// A page that may or may not be left, as a customer page with a load
// running may not.
class TestPage : public TPageFrame {
 public:
  // The argument is ignored: loading alone decides, and Export sets it before the command runs.
  bool CanLeave(bool) override { return !loading; }
  bool loading = false;
};

// The main menu as far as the command sees it: the page it shows. Never
// laid out, so that the main form starts no logon of its own.
class TestMenu : public TMainMenuLink {
 public:
  explicit TestMenu(TestPage* page) : form_(new QWidget), page_(page) {}
  // The widget is created without a parent, so it is deleted here; Form only lends it out.
  ~TestMenu() override { delete form_; }
  QWidget* Form() const override { return form_; }
  void SetScale(int) override {}
  bool IsLaidOut() const override { return false; }
  bool CanCloseAllPages() override { return true; }
  void DeactivateAllPages() override {}
  void ApplyMenuLockouts() override {}
  TPageFrame* ShownPage() const override { return page_; }

 private:
  QWidget* form_;
  // Not owned. Export declares the page before the main form, so it outlives this menu.
  TestPage* page_;
};

// Alpha Care (TESTA), where the user works, and Beta Care (TESTB). Family
// 1 of TESTA: O'BRIEN with two children and two contacts.
class FamilyExportTest : public ::testing::Test {
 protected:
  FamilyExportTest()
      : gate_(std::make_unique<test::CallGate>()),
        live_(
            [](DataServer& server) {
              test::AddLiveServiceAndUser(server);
              server.Services().CreateService("TESTB", "Beta Care");
              // Both services must be on the user's list for the export to have a target; the last
              // test cuts the list to one and is refused.
              server.Users().SetServices(test::kLiveUser, {test::kLiveService, "TESTB"});
            },
            [this](const soap::Request& request) { gate_->Enter(request); }) {}

  // The rows hold the cases a copy could lose: quotes in names and texts, NULL beside 0 in the
  // children's fields, a note without a text row, a contact without details and a detail made only
  // of spaces. The logon comes first, as the tests use the logged-on gateway.
  void SetUp() override {
    live_.LogOn();
    Run("TESTA",
        "INSERT INTO Parents (ParentID, FamilyName, AccountName, FirstName, HAddress1, "
        "DateOfBirth, EmailInvoice, AmbulanceCoverage, PrivateHealth, RequestJFA, CustomerCRN) "
        "VALUES (1, 'O''BRIEN', 'Pat', 'Pat', '2 O''Connell St', 30000, 1, 0, 0, 0, NULL);"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Sex, Birthdate, Grade, "
        "ChildCRN, Active, IndigenousStatus, Disability, DisabilityDate, SpecialNeeds, "
        "SpecialNeedsDate) VALUES (10, 1, 'Mia', 'O''Brien', 'F', 44000, 'K', '123456789A', 1, "
        "NULL, 2, 45000, NULL, NULL), (11, 1, 'Sam', 'O''Brien', NULL, NULL, NULL, NULL, 0, 0, 0, "
        "0, 0, 0);"
        "INSERT INTO ChildBooleanOptions (ChildID, OptionID, OptionValue) VALUES (10, 1, 1), (10, "
        "3, 2);"
        "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES "
        "(5, 10, 45000, 1, 0, 'Asthma'), (6, 10, 45001, 0, 1, 'Pick-up');"
        "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (5, 'Puffer in bag');"
        "INSERT INTO Contacts (ContactID, ParentID, ContactName, Relationship, Precedence) VALUES "
        "(40, 1, 'Gran', 'Grandmother', 1), (41, 1, 'Uncle Jo', NULL, 2);"
        "INSERT INTO ContactDetails (ContactID, Description, Details, SortOrder) VALUES (40, "
        "'Home Phone', '9555 0101', 1), (40, 'Mobile Phone', '   ', 2), (40, 'Note', 'Tue''s', "
        "3);");
  }

  // Works on the service's database directly, not through the gateway, so test data does not
  // depend on which service is selected.
  void Run(const std::string& dataId, const std::string& sql) {
    live_.Server().Services().Open(dataId)->Db().ExecScript(sql);
  }
  // Joins columns with "|" and rows with ";". NULL is written as "null" while an empty text leaves
  // nothing between the bars, so the two stay distinguishable unless the query itself uses IFNULL.
  std::string Rows(const std::string& dataId, const std::string& sql) {
    auto service = live_.Server().Services().Open(dataId);
    SqliteStatement s = service->Db().Prepare(sql);
    std::string out;
    while (s.Step()) {
      out += out.empty() ? "" : ";";
      for (int c = 0; c < s.ColumnCount(); ++c) {
        out += (c ? "|" : "") + (s.IsNull(c) ? std::string("null") : s.Text(c));
      }
    }
    return out;
  }
  TVyDataModule& Gateway() { return live_.Gateway(); }

  // Runs Export Family from a main form whose menu shows page, answering
  // its windows with the steps; the windows seen.
  std::vector<test::SeenModal> Export(std::vector<test::ModalScript::Step> steps,
                                      bool loading = false) {
    // Must come before the lookup below, whose result is called without a check.
    RegisterAccountToolsCommands();
    TestPage page;
    page.loading = loading;
    TMainForm form(Gateway(), [&page](TMainForm&) { return std::make_unique<TestMenu>(&page); });
    form.show();
    test::ModalScript script;
    for (auto& step : steps) {
      script.Then(std::move(step));
    }
    (*FindMainFormCommand("ExportFamily1"))(form);
    // Every queued step must have been used, so a window that fails to appear is noticed here.
    EXPECT_TRUE(script.Done());
    // Holds after every outcome, whether the family was copied, refused or the choice cancelled.
    EXPECT_EQ(Gateway().DataID(), test::kLiveService);
    return script.Seen();
  }

  // The user has two services but the list shows one, as the service being worked in is not
  // offered. The buttons are found by object name: "1" accepts, and "2" cancels in the last test.
  static void PickBeta(QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Beta Care"));
    list->setCurrentRow(0);
    modal->findChild<QPushButton*>("1")->click();
  }

  // Declared before live_, whose request hook calls the gate: members are built in this order and
  // destroyed in reverse, so the gate is there for as long as the server is.
  std::unique_ptr<test::CallGate> gate_;
  test::LiveServer live_;
};

TEST_F(FamilyExportTest, TheFamilyItsChildrenAndContactsAreCopied) {
  ExportFamily(Gateway(), 1, "TESTA", "TESTB");
  EXPECT_EQ(Gateway().DataID(), "TESTA");
  EXPECT_EQ(Rows("TESTB",
                 "SELECT FamilyName, AccountName, FirstName, HAddress1, DateOfBirth, EmailInvoice, "
                 "AmbulanceCoverage, PrivateHealth, RequestJFA, CustomerCRN, LastName FROM "
                 "Parents"),
            "O'BRIEN|Pat|Pat|2 O'Connell St|30000|1|0|0|0|null|null");
  // NULL is not treated alike in every column: Mia's missing IndigenousStatus and SpecialNeeds
  // arrive as 0, while Sam's missing sex, birth date, grade and CRN stay NULL.
  EXPECT_EQ(Rows("TESTB",
                 "SELECT FirstName, LastName, Sex, Birthdate, Grade, ChildCRN, Active, "
                 "IndigenousStatus, Disability, DisabilityDate, SpecialNeeds FROM Child ORDER BY "
                 "ChildID"),
            "Mia|O'Brien|F|44000|K|123456789A|1|0|2|45000|0;"
            "Sam|O'Brien|null|null|null|null|0|0|0|0|0");
  // Options are matched to the child by name through the join, so the check does not depend on the
  // ids used in the target.
  EXPECT_EQ(Rows("TESTB",
                 "SELECT C.FirstName, O.OptionID, O.OptionValue FROM ChildBooleanOptions AS O "
                 "INNER JOIN Child AS C ON C.ChildID = O.ChildID ORDER BY O.OptionID"),
            "Mia|1|1;Mia|3|2");
  // The pick-up note has no text row in the source. The left join keeps it in the result, with an
  // empty last column.
  EXPECT_EQ(Rows("TESTB",
                 "SELECT N.Topic, N.Medical, N.PriorityNote, IFNULL(T.NoteText, '') FROM "
                 "ChildNotes AS N LEFT JOIN ChildNoteTexts AS T ON T.NoteID = N.NoteID ORDER BY "
                 "N.NoteID"),
            "Asthma|1|0|Puffer in bag;Pick-up|0|1|");
  // Gran's mobile entry holds only spaces and is not copied. Uncle Jo has no details but must
  // still arrive, which the left join shows as empty columns.
  EXPECT_EQ(Rows("TESTB",
                 "SELECT C.ContactName, IFNULL(C.Relationship, ''), IFNULL(D.Description, ''), "
                 "IFNULL(D.Details, '') FROM Contacts AS C LEFT JOIN ContactDetails AS D ON "
                 "D.ContactID = C.ContactID ORDER BY C.Precedence, D.SortOrder"),
            "Gran|Grandmother|Home Phone|9555 0101;Gran|Grandmother|Note|Tue's;Uncle Jo|||");
}

TEST_F(FamilyExportTest, AContactKeepsTheFirstDetailOfADescription) {
  // The second description differs only in case and a trailing space, and counts as the same one;
  // the entry with the lower SortOrder wins.
  Run("TESTA",
      "DELETE FROM ContactDetails; INSERT INTO ContactDetails (ContactID, Description, Details, "
      "SortOrder) VALUES (40, 'Home Phone', 'first', 1), (40, 'HOME PHONE ', 'second', 2);");
  const auto contacts = LoadExportContacts(Gateway(), 1);
  // Uncle Jo is loaded too, although no details are left for him.
  ASSERT_EQ(contacts.size(), 2u);
  ASSERT_EQ(contacts[0]->Details.Count(), 1);
  EXPECT_EQ(contacts[0]->Details.ValueFromIndex(0), "first");
}

TEST_F(FamilyExportTest, AFailedWriteLeavesTheSourceSelected) {
  // Fails the call that adds a child, at which point the family row has already been written to
  // the target.
  gate_->Fail(test::OperationNamed("AddChild"), "The server is busy");
  EXPECT_EQ(test::FaultOf([&] { ExportFamily(Gateway(), 1, "TESTA", "TESTB"); }),
            "The server is busy");
  EXPECT_EQ(Gateway().DataID(), "TESTA");
  // What was written before the failure stays: the export does not take the family row back.
  EXPECT_EQ(Rows("TESTB", "SELECT FamilyName FROM Parents"), "O'BRIEN");
}

TEST_F(FamilyExportTest, TheCommandRefusesFamiliesThatSeemToBeThereAlready) {
  // The command takes the family to export from the gateway's current parent.
  Gateway().CurrParent = 1;
  // Loading page.
  std::vector<test::SeenModal> seen = Export({test::PressOk}, true);
  // One window only: the refusal comes before the choice of service.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text,
            "The Customers page is still loading. Export the family once it has "
            "finished.");

  // A CRN the target has.
  Run("TESTA", "UPDATE Parents SET CustomerCRN = '555666777X' WHERE ParentID = 1");
  // The name is spelt without the apostrophe, so only the CRN can match the two families.
  Run("TESTB",
      "INSERT INTO Parents (ParentID, FamilyName, AccountName, CustomerCRN) VALUES (7, "
      "'OBRIEN', NULL, '555666777X')");
  seen = Export({PickBeta, test::PressOk, test::PressOk});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].title, "Confirm Export");
  EXPECT_EQ(seen[1].text, "O'BRIEN: Pat");
  EXPECT_EQ(seen[2].title, "Cannot Export");
  // The message names the family found in the target. Its account name is NULL, which leaves
  // nothing after the colon.
  EXPECT_NE(seen[2].text.find("\"OBRIEN: \""), std::string::npos);

  // A namesake without a CRN whose child has a first name of the family's.
  Run("TESTB",
      "DELETE FROM Parents; INSERT INTO Parents (ParentID, FamilyName) VALUES (8, "
      "'O''BRIEN'); INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) "
      "VALUES (80, 8, 'Sam', 'X', 1);");
  seen = Export({PickBeta, test::PressOk, test::PressOk});
  ASSERT_EQ(seen.size(), 3u);
  // The children share only the first name Sam: the last names differ, and the Sam in the source
  // is inactive. That is enough for a match once the family names agree.
  EXPECT_EQ(seen[2].title, "Family Already In Target Database");
  EXPECT_EQ(Rows("TESTB", "SELECT Count(*) FROM Parents"), "1");

  // Without children nothing can clash: the family is copied.
  Run("TESTA", "DELETE FROM Child");
  seen = Export({PickBeta, test::PressOk, test::PressOk});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].title, "Export Completed");
  EXPECT_EQ(seen[2].text, "Family \"O'BRIEN: Pat\" copied to selected database.");
  // The namesake from the previous step is still there, so the copy makes two.
  EXPECT_EQ(Rows("TESTB", "SELECT Count(*) FROM Parents"), "2");

  // Cancelling the choice of service leaves both untouched; one service
  // only is refused before any choice.
  seen = Export({[](QWidget* modal) { modal->findChild<QPushButton*>("2")->click(); }});
  // No confirmation follows a cancelled choice.
  EXPECT_EQ(seen.size(), 1u);
  live_.Server().Users().SetServices(test::kLiveUser, {test::kLiveService});
  seen = Export({test::PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "No Other Services Found");
  // Still the two families from the completed export, so neither of the last two runs wrote
  // anything.
  EXPECT_EQ(Rows("TESTB", "SELECT Count(*) FROM Parents"), "2");
}

}  // namespace
}  // namespace qb
