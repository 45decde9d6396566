// The merge accounts wizard offscreen against a live server, as the staff
// use it: choosing the two families and their checks, matching children
// and the refusals that end the wizard, and the merge on Finish.

#include "billing/ui/merge_accounts_wizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>
#include <string>

#include "billing/merge_checks.h"
#include "billing/ui/account_tools_commands.h"
#include "core/short_string_list.h"
#include "platform/ui/help_topics.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/modal_script.h"
#include "support/call_gate.h"
#include "support/service_rows_test.h"

namespace qb {
namespace {

// JONES: Kate twice (1 with a CRN, 2 without; the same birth date), SMITH
// with another CRN, BROWN without an account name and another birth date.
// Mia is a child of 1 and of 2; Sam of 1, Tom of 2.
class MergeAccountsTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    // Dates are day numbers. Families 1 and 2 can be merged: the birth dates agree and only one
    // has a CRN. The gaps in the other rows matter too, since a missing CRN or birth date
    // conflicts with nothing. Tom has no last name, to show how such a child is listed.
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName, CustomerCRN, DateOfBirth) "
        "VALUES (1, 'JONES', 'Kate', '123456789A', 30000), (2, 'JONES', 'Kate', NULL, 30000), "
        "(3, 'smith', 'Bo', '999999999Z', NULL), (4, 'BROWN', NULL, NULL, 31000);"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Birthdate, ChildCRN, Active) "
        "VALUES (10, 1, 'Mia', 'Jones', 44000, NULL, 1), (11, 1, 'Sam', 'Jones', NULL, NULL, 1), "
        "(20, 2, 'Mia', 'Jones', 44000, NULL, 1), (21, 2, 'Tom', NULL, NULL, NULL, 1), (40, 4, "
        "'Zed', 'Brown', NULL, NULL, 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
        "'Long Day', 1, 4);");
  }

  // The wizard shown as the command shows it, without running modally.
  TMergeAccountsWizard& Open() {
    // The old wizard goes first, because it works on families_, which is about to be replaced.
    // Clearing families_ leaves no list in it, so one is made before LoadMergeFamilies fills it
    // and the wizard's combo boxes draw on it.
    wizard_.reset();
    families_ = {};
    families_.Families = std::make_unique<TShortStringList>();
    LoadMergeFamilies(Gateway(), *families_.Families);
    wizard_ = std::make_unique<TMergeAccountsWizard>(nullptr, Gateway(), families_);
    wizard_->show();
    return *wizard_;
  }
  // Picks the family of that ParentID in the combo box.
  static void Choose(QComboBox* combo, int32_t parentID) {
    // A family that is not in the list gives index -1, which leaves the combo box with no choice.
    // The second box never offers the family chosen in the first.
    combo->setCurrentIndex(combo->findData(parentID));
  }
  static void Select(QListWidget* list, const char* text) {
    const QList<QListWidgetItem*> found =
        list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    // Clears the earlier choice so that exactly one child is selected, whatever the list allows.
    list->clearSelection();
    found.front()->setSelected(true);
  }
  static std::string Items(QListWidget* list) {
    std::string out;
    for (int i = 0; i < list->count(); ++i) {
      out += (i ? ";" : "") + list->item(i)->text().toStdString();
    }
    return out;
  }
  bool NextEnabled() { return wizard_->button(QWizard::NextButton)->isEnabled(); }
  // Clicks Next, answering the message box it may show; the box seen.
  test::SeenModal Next() {
    test::ModalScript script;
    // The answer is queued before the click, since the box runs inside it and the click returns
    // only once the box is closed. An empty title in the result means that no box came up and the
    // page raised no objection.
    script.Then(test::PressOk);
    QTest::mouseClick(wizard_->button(QWizard::NextButton), Qt::LeftButton);
    return script.Seen().empty() ? test::SeenModal{} : script.Seen()[0];
  }
  // Works as Next does, but for the Match button, whose checks on the pair also report through a
  // message box.
  test::SeenModal Match() {
    test::ModalScript script;
    script.Then(test::PressOk);
    QTest::mouseClick(wizard_->MatchChildren->btnMatch, Qt::LeftButton);
    return script.Seen().empty() ? test::SeenModal{} : script.Seen()[0];
  }
  // Mia of family 1 with Mia of family 2, on the children page.
  void ToChildrenPage() {
    Open();
    Choose(wizard_->Family1->cboFamily1, 1);
    Choose(wizard_->Family1->cboFamily2, 2);
    ASSERT_EQ(Next().title, "");
    ASSERT_EQ(wizard_->currentId(), TMergeAccountsWizard::kMatchChildrenPage);
  }

  // Declared before wizard_, so it is destroyed after the wizard that uses it. The tests read it
  // to see what the wizard has recorded.
  TMatchedFamilies families_;
  std::unique_ptr<TMergeAccountsWizard> wizard_;
};

TEST_F(MergeAccountsTest, TheFamiliesAreListedAsTheCommandReadsThem) {
  TShortStringList read;
  LoadMergeFamilies(Gateway(), read);
  std::string listed;
  int32_t ids = 0;
  for (int i = 0; i < read.Count(); ++i) {
    listed += read.GetString(i) + ";";
    // Writes the IDs as the digits of one number. BROWN is 4 and smith is 3; the two JONES entries
    // read alike, so either may come first: 4123 or 4213.
    ids = ids * 10 + read.GetData(i);
  }
  EXPECT_EQ(listed, "BROWN: <no account name>;JONES: Kate;JONES: Kate;smith: Bo;");
  EXPECT_TRUE(ids == 4123 || ids == 4213) << ids;
}

TEST_F(MergeAccountsTest, TheFamilyPageChecksTheTwoFamilies) {
  TMergeAccountsWizard& wizard = Open();
  TFamily1Page& page = *wizard.Family1;
  EXPECT_FALSE(page.cboFamily2->isEnabled());
  EXPECT_FALSE(NextEnabled());
  EXPECT_EQ(page.findChild<QLabel*>("101")->font().pointSize(), 12);

  Choose(page.cboFamily1, 3);
  EXPECT_TRUE(page.cboFamily2->isEnabled());
  // Four families less the one chosen in the first box.
  EXPECT_EQ(page.cboFamily2->count(), 3);
  EXPECT_FALSE(NextEnabled());
  Choose(page.cboFamily2, 1);  // another CRN
  // Two chosen families are enough to enable Next. Whether they may be merged is checked when it
  // is clicked, and a refusal leaves the wizard on this page.
  EXPECT_TRUE(NextEnabled());
  test::SeenModal box = Next();
  EXPECT_EQ(box.title, "Cannot Combine Separate Customers");
  EXPECT_EQ(box.text.substr(0, 22), "This \"Amalgamation Wiz");
  EXPECT_EQ(wizard.currentId(), TMergeAccountsWizard::kFamily1Page);

  // Family 2 stays chosen when Family 1 changes to another family.
  Choose(page.cboFamily1, 4);
  EXPECT_EQ(families_.ParentID2, 1);
  EXPECT_EQ(page.cboFamily2->currentData().toInt(), 1);
  box = Next();
  EXPECT_EQ(box.title, "Different Dates of Birth");
  EXPECT_EQ(wizard.currentId(), TMergeAccountsWizard::kFamily1Page);

  // ... unless it becomes Family 1.
  Choose(page.cboFamily1, 1);
  EXPECT_EQ(families_.ParentID1, 1);
  EXPECT_EQ(families_.ParentID2, 0);
  EXPECT_EQ(page.cboFamily2->currentIndex(), -1);
  EXPECT_FALSE(NextEnabled());

  QTest::mouseClick(wizard.button(QWizard::HelpButton), Qt::LeftButton);
  ASSERT_NE(HelpBrowser(), nullptr);
  EXPECT_EQ(HelpBrowser()->documentTitle(), QStringLiteral("Combining duplicate accounts"));
  // The help browser is not owned by the fixture, so the test removes it itself.
  delete HelpBrowser();
}

TEST_F(MergeAccountsTest, ChildrenAreMatchedAndTheMatchesSurviveBackAndNext) {
  ToChildrenPage();
  TMatchChildrenPage& page = *wizard_->MatchChildren;
  EXPECT_EQ(Items(page.lbxFamily1), "Mia Jones;Sam Jones");
  EXPECT_EQ(Items(page.lbxFamily2), "Mia Jones;Tom");
  // Match needs a child selected in each list; one side alone is not enough.
  EXPECT_FALSE(page.btnMatch->isEnabled());
  Select(page.lbxFamily1, "Mia Jones");
  EXPECT_FALSE(page.btnMatch->isEnabled());
  Select(page.lbxFamily2, "Mia Jones");
  EXPECT_TRUE(page.btnMatch->isEnabled());
  EXPECT_EQ(Match().title, "");
  EXPECT_EQ(Items(page.lbxMatched), "Mia Jones = Mia Jones");
  // A matched child leaves its own list, so it cannot be paired a second time.
  EXPECT_EQ(Items(page.lbxFamily1), "Sam Jones");
  EXPECT_EQ(Items(page.lbxFamily2), "Tom");
  ASSERT_EQ(families_.MatchedCount(), 1);
  EXPECT_EQ(families_.Matched(0).ChildID1, 10);
  EXPECT_EQ(families_.Matched(0).ChildID2, 20);

  // A selection in both lists looks like a pair the user forgot to match, so Next refuses it. With
  // one side cleared, the remaining selection does not hold the page up.
  Select(page.lbxFamily1, "Sam Jones");
  Select(page.lbxFamily2, "Tom");
  EXPECT_EQ(Next().title, "Match Action Not Completed");
  EXPECT_EQ(wizard_->currentId(), TMergeAccountsWizard::kMatchChildrenPage);
  page.lbxFamily2->clearSelection();
  Next();
  EXPECT_EQ(wizard_->currentId(), TMergeAccountsWizard::kCombinePage);
  EXPECT_FALSE(wizard_->button(QWizard::HelpButton)->isVisible());

  // Two steps back lead to the family page. The same two families are then confirmed again, so the
  // children page keeps its match instead of starting afresh.
  wizard_->back();
  wizard_->back();
  Next();
  EXPECT_EQ(Items(page.lbxMatched), "Mia Jones = Mia Jones");
  EXPECT_EQ(families_.MatchedCount(), 1);

  // Another family clears the matches.
  wizard_->back();
  Choose(wizard_->Family1->cboFamily2, 4);  // another birth date
  EXPECT_EQ(Next().title, "Different Dates of Birth");
  // Families 3 and 4 pass: smith has no birth date and BROWN no CRN. Family 3 has no children,
  // which leaves the first list empty without stopping the wizard.
  Choose(wizard_->Family1->cboFamily1, 3);
  Next();
  EXPECT_EQ(Items(page.lbxMatched), "");
  EXPECT_EQ(Items(page.lbxFamily1), "");
  EXPECT_EQ(Items(page.lbxFamily2), "Zed Brown");
  EXPECT_EQ(families_.MatchedCount(), 0);
}

// These pairs are refused on Match, not on Next. Each refusal closes the wizard as rejected and
// records no match, unlike the limit of eight pairs, which leaves it open.
TEST_F(MergeAccountsTest, EachRefusedPairEndsTheWizard) {
  struct Case {
    const char* name;
    const char* rows;
    const char* caption;
  } cases[] = {
      {"overlapping enrolments",
       "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EndDate, Status) VALUES "
       "(10, 1, 4, 46000, 46100, 1), (20, 1, 4, 46050, 46200, 2);",
       "Overlapping Enrolments"},
      {"two CRNs",
       "UPDATE Child SET ChildCRN = '111111111A' WHERE ChildID = 10;"
       "UPDATE Child SET ChildCRN = '222222222B' WHERE ChildID = 20;",
       "Different CRNs for Child"},
      {"two birth dates", "UPDATE Child SET Birthdate = 44001 WHERE ChildID = 20;",
       "Different Dates of Birth"},
      {"double booking",
       "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, BkgType) VALUES (46100, 1, 10, "
       "1), (46100, 1, 20, 1);",
       "Child Double-Booked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows go in before the wizard opens, so that it reads the children with the conflict
    // already there.
    Run(c.rows);
    ToChildrenPage();
    Select(wizard_->MatchChildren->lbxFamily1, "Mia Jones");
    Select(wizard_->MatchChildren->lbxFamily2, "Mia Jones");
    const test::SeenModal box = Match();
    EXPECT_EQ(box.title, c.caption);
    EXPECT_FALSE(wizard_->isVisible());
    EXPECT_EQ(wizard_->result(), QDialog::Rejected);
    EXPECT_EQ(families_.MatchedCount(), 0);
    // Takes back what the case changed, so that the next one is refused for its own reason and not
    // for what an earlier case left behind.
    Run("DELETE FROM Enrolments; DELETE FROM Bookings; UPDATE Child SET ChildCRN = NULL, "
        "Birthdate = 44000 WHERE ChildID IN (10, 20);");
  }
  // The cleanup above removed the bookings, so they are added again to check the full wording. Day
  // 46100, counted from 30 December 1899, is 19/03/2026, and "Long Day" is the name of session
  // type 1.
  Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, BkgType) VALUES (46100, 1, 10, 1), "
      "(46100, 1, 20, 1);");
  ToChildrenPage();
  Select(wizard_->MatchChildren->lbxFamily1, "Mia Jones");
  Select(wizard_->MatchChildren->lbxFamily2, "Mia Jones");
  EXPECT_EQ(Match().text,
            "This child is booked for \"Long Day\" on 19/03/2026 under BOTH names.\n\nPlease "
            "delete a booking for one of the instances of this child before continuing.");
}

TEST_F(MergeAccountsTest, ANinthPairAndAFailedReadKeepThePage) {
  std::string rows;
  for (int i = 0; i < 9; ++i) {
    // The same nine names go into both families, with IDs 100 to 108 in family 1 and 200 to 208 in
    // family 2, so each pair can be picked by one name.
    rows += "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (" +
            std::to_string(100 + i) + ", 1, 'Kid" + std::to_string(i) + "', 'Jones', 1), (" +
            std::to_string(200 + i) + ", 2, 'Kid" + std::to_string(i) + "', 'Jones', 1);";
  }
  Run(rows);
  ToChildrenPage();
  TMatchChildrenPage& page = *wizard_->MatchChildren;
  for (int i = 0; i < 9; ++i) {
    const std::string kid = "Kid" + std::to_string(i) + " Jones";
    Select(page.lbxFamily1, kid.c_str());
    Select(page.lbxFamily2, kid.c_str());
    const test::SeenModal box = Match();
    // Pairs 0 to 7 go through without a box. The ninth gets the message, and the count below stays
    // at 8.
    EXPECT_EQ(box.text, i < 8 ? "" : "No more than 8 children can be matched in one merge.");
  }
  EXPECT_EQ(families_.MatchedCount(), 8);
  EXPECT_TRUE(wizard_->isVisible());

  wizard_->back();
  // Set only now, because the first visit to the children page needs the same query to succeed.
  Gate().Fail(test::RecordsetContaining("FROM Child WHERE ((Child.ParentID)"),
              "The server is busy");
  // Going to family 4 and back to 2 drops what was read before. Without that, Next would show the
  // children it already had and never meet the failing query.
  Choose(wizard_->Family1->cboFamily2, 4);
  Choose(wizard_->Family1->cboFamily2, 2);
  EXPECT_NE(Next().text.find("The server is busy"), std::string::npos);
  EXPECT_EQ(wizard_->currentId(), TMergeAccountsWizard::kFamily1Page);
}

TEST_F(MergeAccountsTest, FinishingMergesTheAccountsOnTheServer) {
  RegisterAccountToolsCommands();
  TMainForm form(Gateway(), nullptr);
  const TMainFormCommand* command = FindMainFormCommand("MergeAccounts1");
  ASSERT_NE(command, nullptr);
  // Builds the step that works the wizard while the command waits on it. The inner function
  // outlives this call, so it takes duplicate and match by value.
  const auto finish = [](int32_t duplicate, bool match) {
    return [duplicate, match](QWidget* modal) {
      auto* wizard = qobject_cast<TMergeAccountsWizard*>(modal);
      ASSERT_NE(wizard, nullptr) << modal->metaObject()->className();
      Choose(wizard->Family1->cboFamily1, 1);
      Choose(wizard->Family1->cboFamily2, duplicate);
      wizard->next();
      if (match) {
        // The first item is Mia Jones in both lists, so this pairs children 10 and 20.
        wizard->MatchChildren->lbxFamily1->item(0)->setSelected(true);
        wizard->MatchChildren->lbxFamily2->item(0)->setSelected(true);
        wizard->MatchChildren->btnMatch->click();
      }
      wizard->next();
      // Finish is clicked from the event loop after this step has returned. The merge then opens
      // its message box outside the step, and the next queued answer can deal with it.
      QTimer::singleShot(0, wizard->button(QWizard::FinishButton), &QAbstractButton::click);
    };
  };
  test::ModalScript script;
  script.Then(finish(2, true));
  script.Then(test::PressOk);
  (*command)(form);
  // The wizard and the closing message, in that order. The count is asserted because the second
  // entry is read next.
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].title, "Merge Completed");
  EXPECT_EQ(script.Seen()[1].text, "JONES: Kate");
  EXPECT_EQ(Rows("SELECT ParentID FROM Parents ORDER BY ParentID"), "1;3;4");
  // Child 20 is gone, as it was merged into its match 10, while the unmatched Tom, 21, moved over
  // to family 1.
  EXPECT_EQ(Rows("SELECT ChildID FROM Child WHERE ParentID = 1 ORDER BY ChildID"), "10;11;21");

  // No pair: every child of the duplicate moves as it is.
  Run("INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (5, 'JONES', 'Kate');"
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (50, 5, 'Mia', "
      "'Jones', 1);");
  script.Then(finish(5, false));
  script.Then(test::PressOk);
  (*command)(form);
  EXPECT_EQ(Rows("SELECT ParentID FROM Parents ORDER BY ParentID"), "1;3;4");
  // Child 50 is also called Mia Jones but was not matched, so she stays a child of her own beside
  // 10: equal names alone merge nobody.
  EXPECT_EQ(Rows("SELECT ChildID FROM Child WHERE ParentID = 1 ORDER BY ChildID"), "10;11;21;50");
}

}  // namespace
}  // namespace qb
