// The "Authorising Persons" dialog against a live server: the current
// approvals with their default authorised persons, and Change with its
// warnings and the choice among the approval's authorised staff.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "ccms/ui/auth_persons_dlg.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "support/service_rows_test.h"

namespace qb::test {
namespace {

class AuthPersonsDlgTest : public ServiceRowsTest {
 protected:
  // Long day care at North (Jo vouches, its only authorised person) and at
  // Southern (Kim, whose last name is missing, vouches; nobody is
  // authorised); after school care at North has no default but two
  // authorised staff. Registered care and an ended approval are not listed.
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev) VALUES (1, 'North', 'NTH'), "
        "(2, 'Southern', 'SOUTHERN');"
        "INSERT INTO Funding (LocationID, CareType, DefaultAuthPersonID, EndDate) VALUES (1, 4, "
        "7, 0), (1, 1, 0, 0), (1, 0, 0, 0), (2, 3, 7, 45000), (2, 4, 8, 0);"
        "INSERT INTO Personnel (PersonID, FirstName, LastName, SPPersonnelId, EndDate) VALUES "
        "(7, 'Jo', 'Smith', 'SP-7', 0), (8, 'Kim', NULL, 'SP-8', 0), (9, 'Lee', 'Wong', 'SP-9', "
        "0), (10, 'Max', 'Ray', 'SP-10', 0), (11, 'Ned', 'Gone', 'SP-11', 45000);"
        "INSERT INTO ServicePersonnel (LocationID, CareType, PersonID, AuthorisationStatus) VALUES "
        "(1, 4, 7, 'Authorised'), (1, 1, 9, 'Authorised'), (1, 1, 10, 'Authorised'), (1, 1, 11, "
        "'Authorised'), (2, 4, 8, 'Pending')");
    owner_ = std::make_unique<QWidget>();
    ShowActive(owner_.get());
    dlg_ = OpenAuthPersonsDlg(owner_.get(), Gateway(), 10);
  }
  void TearDown() override {
    owner_.reset();
    ServiceRowsTest::TearDown();
  }

  std::vector<std::string> Shown() {
    std::vector<std::string> rows;
    for (int i = 0; i < dlg_->lvwAuthPersons->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = dlg_->lvwAuthPersons->topLevelItem(i);
      rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
    }
    return rows;
  }
  void Select(int row) {
    dlg_->lvwAuthPersons->setCurrentItem(dlg_->lvwAuthPersons->topLevelItem(row));
  }
  // Clicks Change, past the repeat-click guard, with the script answering;
  // while no row is selected the button is disabled, so its handler is
  // called.
  std::vector<SeenModal> Change(ModalScript& script) {
    QTest::qWait(600);
    if (dlg_->btnChange->isEnabled()) {
      dlg_->btnChange->click();
    } else {
      dlg_->btnChangeClick();
    }
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }

  std::unique_ptr<QWidget> owner_;
  TAuthPersonsDlg* dlg_ = nullptr;
};

TEST_F(AuthPersonsDlgTest, ListsCurrentApprovalsWithTheirDefaultPersons) {
  EXPECT_EQ(dlg_->windowTitle(), "Authorising Persons");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"NTH-LDC|SP-7|Jo Smith", "NTH-ASC|<not set>| ",
                                               "SOUTHER-LDC|SP-8|Kim <blank>"}));
  EXPECT_FALSE(dlg_->btnChange->isEnabled());
  Select(0);
  EXPECT_TRUE(dlg_->btnChange->isEnabled());

  // With one site the label is the care type's code; Close hides the
  // dialog and the next opening finds it, loaded afresh.
  Run("DELETE FROM Funding WHERE LocationID = 2");
  dlg_->btnClose->click();
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_EQ(OpenAuthPersonsDlg(owner_.get(), Gateway(), 10), dlg_);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"LDC|SP-7|Jo Smith", "ASC|<not set>| "}));
}

TEST_F(AuthPersonsDlgTest, ChangeWarnsWhenThereIsNoChoiceToMake) {
  struct Case {
    int row;  // -1: none selected
    const char* title;
  } const cases[] = {
      {-1, "No Funding Approval Selected"},
      {0, "No Other Authorised Persons"},
      {2, "No Authorised Persons"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.row >= 0) {
      Select(c.row);
    }
    ModalScript script;
    script.Then(PressOk);
    const std::vector<SeenModal> seen = Change(script);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().title, c.title);
  }
  // A second click within half a second is ignored.
  ModalScript script;
  script.Then(PressOk);
  Change(script);
  dlg_->btnChange->click();
  QTest::qWait(100);
  EXPECT_EQ(script.Seen().size(), 1u);
}

TEST_F(AuthPersonsDlgTest, ChangeOffersTheAuthorisedStaffAndStoresTheChoice) {
  Select(1);
  std::string caption;
  std::vector<std::string> offered;
  int preselected = -2;
  auto pick = [&](const char* name) {
    return [&, name](QWidget* modal) {
      auto* dlg = qobject_cast<TSelectItemDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      caption = dlg->windowTitle().toStdString();
      offered.clear();
      for (int i = 0; i < dlg->List()->count(); ++i) {
        offered.push_back(dlg->List()->item(i)->text().toStdString());
      }
      preselected = dlg->List()->currentRow();
      if (!name) {
        dlg->reject();
        return;
      }
      dlg->List()->setCurrentItem(
          dlg->List()->findItems(QString::fromLatin1(name), Qt::MatchExactly).front());
      dlg->OkButton()->click();
    };
  };
  {
    ModalScript script;
    script.Then(pick(nullptr));
    Change(script);
  }
  EXPECT_EQ(caption, "Authorised Person for NTH-ASC");
  EXPECT_EQ(offered, (std::vector<std::string>{"Lee Wong", "Max Ray"}));
  EXPECT_EQ(preselected, -1);
  EXPECT_EQ(Rows("SELECT DefaultAuthPersonID FROM Funding WHERE CareType = 1"), "0");

  {
    ModalScript script;
    script.Then(pick("Max Ray"));
    Change(script);
  }
  EXPECT_EQ(Rows("SELECT DefaultAuthPersonID FROM Funding WHERE CareType = 1"), "10");
  EXPECT_EQ(Shown()[1], "NTH-ASC|SP-10|Max Ray");

  // The current default is preselected; choosing it again changes nothing.
  Select(1);
  ModalScript again;
  again.Then(pick("Max Ray"));
  Change(again);
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(Rows("SELECT DefaultAuthPersonID FROM Funding WHERE CareType = 1"), "10");
}

}  // namespace
}  // namespace qb::test
