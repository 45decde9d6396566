// The Children tab against a live server: the child group of loads with
// calls held at the server, the details display, and the tab's commands.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "customer_page_fixture.h"
#include "families/child_details.h"
#include "families/child_locations.h"
#include "families/child_notes.h"
#include "families/ext_children.h"
#include "platform/rtl/format.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/modal_script.h"

namespace qb::test {
namespace {

class ChildrenTabTest : public CustomerPageTest {
 protected:
  // Opens the page on the family and clicks the Children tab.
  TCustomerFrame* OpenChildren(int32_t parentID) {
    TCustomerFrame* f = Open(parentID);
    QTabBar* tabs = f->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(f->PageControl1->indexOf(f->pgChildren)).center());
    SettleChildren();
    return f;
  }

  // Waits until no load runs or waits and the tab shows the current family.
  void SettleChildren() {
    ASSERT_TRUE(WaitFor([this] {
      QCoreApplication::processEvents();
      return !frame_->LoadsPending() && frame_->ChildrenShownFor == frame_->ParentID;
    }));
    QCoreApplication::processEvents();
  }

  void ClickChild(int row) { frame_->lbxChildFirstNames->setCurrentRow(row); }

  // The calls of the Children tab's own loads, named by what they read.
  std::vector<std::string> GroupCalls() {
    std::vector<std::string> named;
    for (const std::string& call : Calls()) {
      for (int id : {1, 2, 3, 4, 11, 12, 13, 14, 15, 21, 31, 41}) {
        const std::pair<const char*, const char*> kinds[] = {{"list", kSqlChildList},
                                                             {"ext", kSqlExtChildren},
                                                             {"details", kSqlChildDetails},
                                                             {"notes", kSqlChildNotes},
                                                             {"locations", kSqlChildLocations}};
        for (const auto& [name, sql] : kinds) {
          if (call == Format(sql, id)) {
            named.push_back(std::string(name) + " " + std::to_string(id));
          }
        }
      }
    }
    return named;
  }

  static std::vector<std::string> ListEntries(const QListWidget* list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i) {
      entries.push_back(list->item(i)->text().toStdString());
    }
    return entries;
  }
};

using Names = std::vector<std::string>;

TEST_F(ChildrenTabTest, FiveQuickClicksMakeOneDetailsQueryAtATimeAndEndOnTheLast) {
  for (auto [id, name] : {std::pair{13, "Cy"}, {14, "Dot"}, {15, "Ed"}}) {
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (" +
        std::to_string(id) + ", 1, '" + name + "', 'Adams', 1)");
  }
  TCustomerFrame* f = OpenChildren(1);
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (Names{"Amy", "<blank>", "Cy", "Dot", "Ed"}));
  EXPECT_EQ(f->ChildID, 15);  // the last entry is selected
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Ed");

  ForgetCalls();
  gate_.Hold(RecordsetContaining("Child.SpecialNeedsDate\r\nFROM Child"));
  for (int row : {0, 1, 3, 4, 2}) {
    ClickChild(row);
  }
  ASSERT_TRUE(gate_.WaitHeld(1));
  QCoreApplication::processEvents();
  // While the first details query waits at the server nothing else of the
  // group is asked for, and the page cannot be left.
  EXPECT_EQ(GroupCalls(), (Names{"details 11"}));
  EXPECT_FALSE(f->CanLeave(true));
  gate_.Release();
  SettleChildren();

  EXPECT_EQ(GroupCalls(), (Names{"details 11", "details 13", "notes 13", "locations 13"}));
  EXPECT_EQ(f->ChildID, 13);
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Cy");
  EXPECT_TRUE(f->pnlChildInfo->isEnabled());
  EXPECT_TRUE(f->CanLeave(true));
}

TEST_F(ChildrenTabTest, FamilyChangeDuringADetailsLoadLoadsTheNewListFirst) {
  TCustomerFrame* f = OpenChildren(1);
  ForgetCalls();
  gate_.Hold(RecordsetContaining("Child.SpecialNeedsDate\r\nFROM Child"));
  ClickChild(0);
  ASSERT_TRUE(gate_.WaitHeld(1));
  f->arwbtnNext->click();
  ASSERT_EQ(f->ParentID, 3);
  // The other family's children are gone and nothing can be typed meanwhile.
  EXPECT_EQ(f->lbxChildFirstNames->count(), 0);
  EXPECT_TRUE(f->edtFirstName->text().isEmpty());
  EXPECT_FALSE(f->pnlChildren->isEnabled());
  gate_.Release();
  SettleChildren();

  EXPECT_EQ(GroupCalls(),
            (Names{"details 11", "list 3", "ext 3", "details 31", "notes 31", "locations 31"}));
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (Names{"Cat"}));
  EXPECT_EQ(f->ChildID, 31);
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Cat");
  EXPECT_TRUE(f->pnlChildren->isEnabled());
}

TEST_F(ChildrenTabTest, AFailedLoadIsReportedAndTheNextChildLoadsAgain) {
  TCustomerFrame* f = OpenChildren(1);
  Run("UPDATE Child SET IndigenousStatus = NULL, Disability = NULL WHERE ChildID = 11");
  ModalScript script;
  script.Then(PressOk);
  ClickChild(0);
  ASSERT_TRUE(WaitFor([&] { return script.Done() && !f->ChildDetailsLoading; }));
  EXPECT_EQ(script.Seen().at(0).title, "Error");
  EXPECT_NE(script.Seen().at(0).text.find("Null"), std::string::npos);
  // Nothing of the child that could not be read is shown or can be typed;
  // the loads that waited wait for the next load of the group.
  EXPECT_TRUE(f->edtFirstName->text().isEmpty());
  EXPECT_FALSE(f->pnlChildInfo->isEnabled());
  EXPECT_TRUE(f->ChildNotesPending);
  EXPECT_FALSE(f->CanLeave(true));
  ClickChild(1);
  SettleChildren();
  EXPECT_TRUE(f->pnlChildInfo->isEnabled());
  EXPECT_EQ(f->ChildID, 12);
}

TEST_F(ChildrenTabTest, DetailsShowTheChildsRow) {
  Run("UPDATE Child SET LastName = 'Adams', Sex = 'F', Birthdate = 45292, ChildCRN = "
      "'123456789A', IndigenousStatus = 2, Disability = 3, DisabilityDate = 45300, "
      "SpecialNeeds = 5, SpecialNeedsDate = 0 WHERE ChildID = 11");
  TCustomerFrame* f = OpenChildren(1);
  struct Case {
    const char* last;
    const char* first;
    const char* middle;
    const char* shown;
  } cases[] = {{"'Adams'", "'Amelia'", "'Rose'", "Adams, Amelia Rose"},
               {"'Adams'", "NULL", "'Rose'", "Adams, (no first name) Rose"},
               {"'Adams'", "'Amelia'", "NULL", "Adams, Amelia"},
               {"NULL", "'Amelia'", "'Rose'", "n/a"}};
  for (const Case& c : cases) {
    Run(std::string("UPDATE Child SET ClinkLastName = ") + c.last +
        ", ClinkFirstName = " + c.first + ", MiddleName = " + c.middle + " WHERE ChildID = 11");
    ClickChild(1);
    ClickChild(0);
    SettleChildren();
    EXPECT_EQ(f->lblChildCLinkName->text().toStdString(), c.shown);
  }
  EXPECT_EQ(f->edtLastName->text().toStdString(), "Adams");
  EXPECT_EQ(f->edtSex->text().toStdString(), "F");
  EXPECT_EQ(f->edtBirthdate->Text().toStdString(), " 1/01/2024");
  EXPECT_EQ(f->edtChildCRN->EditText().toStdString(), "123-456-789A");
  EXPECT_TRUE(f->chkActive->isChecked());
  EXPECT_EQ(f->edtGrade->text().toStdString(), "K");
  EXPECT_EQ(f->rgIndigenousStatus->checkedId(), 2);
  EXPECT_EQ(f->cboDisability->currentText().toStdString(), "Mobility");
  EXPECT_EQ(f->mskedtDisabilityDate->Text().toStdString(), " 9/01/2024");
  EXPECT_EQ(f->cboSpecialNeeds->currentIndex(), 5);
  EXPECT_EQ(f->mskedtSpecialNeedsDate->Text().toStdString(), "  /  /    ");

  // A first name stored as Null is listed as "<blank>"; a family without
  // children shows "<New Child>" with an empty panel, Active ticked.
  Run("DELETE FROM Child WHERE ParentID = 2");
  f->spbtnAll->click();
  SettleChildren();
  f->tbtnNavBtnClick(1);
  SettleChildren();
  ASSERT_EQ(f->ParentID, 1);
  EXPECT_EQ(f->lbxChildFirstNames->item(1)->text().toStdString(), "<blank>");
  f->tbtnNavBtnClick(3);
  SettleChildren();
  ASSERT_EQ(f->ParentID, 2);
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (Names{"<New Child>"}));
  EXPECT_EQ(f->ChildID, 0);
  EXPECT_TRUE(f->edtFirstName->text().isEmpty());
  EXPECT_TRUE(f->lblChildCLinkName->text().isEmpty());
  EXPECT_TRUE(f->chkActive->isChecked());
  EXPECT_EQ(f->rgIndigenousStatus->checkedId(), 0);
  EXPECT_EQ(f->cboDisability->currentIndex(), 0);
}

TEST_F(ChildrenTabTest, LockedOutUserBrowsesChildrenWithoutChangingThem) {
  Run("INSERT INTO UserLockouts VALUES ('anna', 'CustomerDisableTabs', 'pgChildren')");
  TCustomerFrame* f = OpenChildren(1);
  EXPECT_EQ(f->PageControl1->currentWidget(), f->pgChildren);
  for (QWidget* w : std::initializer_list<QWidget*>{f->pnlChildDetails, f->btnAddNewChild,
                                                    f->btnDeleteChild, f->btnExternalChildren}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  EXPECT_TRUE(f->lbxChildFirstNames->isEnabled());
  ClickChild(0);
  SettleChildren();
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Amy");
  EXPECT_FALSE(f->edtFirstName->isEnabled());
}

}  // namespace
}  // namespace qb::test
