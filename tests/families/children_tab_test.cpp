// The Children tab against a live server: the child group of loads with
// calls held at the server, the details display, and the tab's commands.

#include <QApplication>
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
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "core/day_numbers.h"
#include "customer_page_fixture.h"
#include "families/child_details.h"
#include "families/child_locations.h"
#include "families/child_notes.h"
#include "families/ext_children.h"
#include "platform/rtl/format.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/modal_script.h"

namespace qb::test {
namespace {

// Drives the Children tab through clicks, keys and direct control calls, then checks what the
// widgets show, what the database stores and which statements reached the server. Most tests write
// rows with Run, open a family with OpenChildren and select a child with ClickChild. ClickChild
// only starts the loads, so SettleChildren has to run before the details panel is read. Actions
// that open modal boxes mostly go through Answering, which queues the replies first, runs the
// action and settles the tab. Load order is checked by emptying the call record with ForgetCalls
// and reading it back through GroupCalls, at times with a statement held by gate_.
class ChildrenTabTest : public CustomerPageTest {
 protected:
  // Opens the page on the family and clicks the Children tab.
  TCustomerFrame* OpenChildren(int32_t parentID) {
    TCustomerFrame* f = Open(parentID);
    QTabBar* tabs = f->PageControl1->tabBar();
    // The tab is found through its page widget and clicked with the mouse, so the tab change takes
    // the same path as a user's click and does not depend on the tab's position.
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(f->PageControl1->indexOf(f->pgChildren)).center());
    SettleChildren();
    return f;
  }

  // Waits until no load runs or waits and the tab shows the current family.
  void SettleChildren() {
    // An idle page alone is not enough, because the wait could then end while the tab still shows
    // the previous family; ChildrenShownFor has to match as well. Events are pumped inside the
    // condition so that finished loads can reach the widgets. On a timeout the assertion leaves
    // only this helper, and the calling test carries on with a recorded failure.
    ASSERT_TRUE(WaitFor([this] {
      QCoreApplication::processEvents();
      return !frame_->LoadsPending() && frame_->ChildrenShownFor == frame_->ParentID;
    }));
    QCoreApplication::processEvents();
  }

  // Only a change of the current row is signalled by the list, so choosing the row that is already
  // current starts no load.
  void ClickChild(int row) { frame_->lbxChildFirstNames->setCurrentRow(row); }

  // Runs the action with the modals it opens answered by the steps in
  // order; what was seen. Every step must have been taken.
  std::vector<SeenModal> Answering(std::vector<ModalScript::Step> steps,
                                   const std::function<void()>& action) {
    // The script has to exist before the action runs, since a modal box blocks inside the action
    // until a step answers it. It also lives until after SettleChildren, so a box raised by a load
    // that finishes late is still counted by Unexpected.
    ModalScript script;
    for (ModalScript::Step& step : steps) {
      script.Then(std::move(step));
    }
    action();
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    SettleChildren();
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }

  // The calls of the Children tab's own loads, named by what they read.
  std::vector<std::string> GroupCalls() {
    // Each recorded call is compared with the five load statements filled in with each known id,
    // and a match becomes a short name such as "details 11". Calls that match nothing are dropped,
    // and the order of the rest is the order in which they were recorded.
    std::vector<std::string> named;
    for (const std::string& call : Calls()) {
      // Holds family ids as well as child ids. A test that loads any other id must add it here, or
      // its calls are left out of the result without a failure.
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

  // The tab's controls that edit or act (boxes, choices, the checklist and
  // the buttons), each with whether it can be used.
  static std::vector<std::pair<std::string, bool>> EditsAndCommands(const TCustomerFrame* f) {
    // The checklist is put in by hand because none of the searches below, for line edits, combo
    // boxes and buttons, would find it.
    std::vector<QWidget*> controls{f->chklbxChildOptions};
    for (QLineEdit* edit : f->pnlChildren->findChildren<QLineEdit*>()) {
      // Read-only boxes only display text, so whether they are enabled says nothing about what the
      // user can change.
      if (!edit->isReadOnly()) {
        controls.push_back(edit);
      }
    }
    for (QComboBox* box : f->pnlChildren->findChildren<QComboBox*>()) {
      controls.push_back(box);
    }
    for (QAbstractButton* button : f->pnlChildren->findChildren<QAbstractButton*>()) {
      // Limits the search to push buttons, check boxes and radio buttons; other kinds of abstract
      // button, tool buttons for instance, are skipped.
      if (qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button) ||
          qobject_cast<QRadioButton*>(button)) {
        controls.push_back(button);
      }
    }
    std::vector<std::pair<std::string, bool>> states;
    for (QWidget* w : controls) {
      const auto* button = qobject_cast<QAbstractButton*>(w);
      // A button without an object name is reported by its caption, so that a failed comparison
      // still says which control it was.
      const QString name = w->objectName().isEmpty() && button ? button->text() : w->objectName();
      // isEnabled is also false when a parent widget is disabled, so disabling a whole panel shows
      // up here for each control inside it.
      states.emplace_back(name.toStdString(), w->isEnabled());
    }
    return states;
  }

  // Tests compare the result with an empty list: Usable(f, true) being empty means that everything
  // is locked, and Usable(f, false) being empty that nothing is.
  static std::vector<std::string> Usable(const TCustomerFrame* f, bool usable) {
    std::vector<std::string> names;
    for (const auto& [name, enabled] : EditsAndCommands(f)) {
      if (enabled == usable) {
        names.push_back(name);
      }
    }
    return names;
  }

  static std::vector<std::string> ListEntries(const QListWidget* list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i) {
      entries.push_back(list->item(i)->text().toStdString());
    }
    return entries;
  }
};

using ChildNames = std::vector<std::string>;

// With the three rows added, family 1 lists children 11 to 15 in rows 0 to 4. The clicks ask for
// 11, 12, 14, 15 and 13 in turn while the query for 11 is held, so 12, 14 and 15 are overtaken
// before they can be sent.
TEST_F(ChildrenTabTest, FiveQuickClicksMakeOneDetailsQueryAtATimeAndEndOnTheLast) {
  for (auto [id, name] : {std::pair{13, "Cy"}, {14, "Dot"}, {15, "Ed"}}) {
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (" +
        std::to_string(id) + ", 1, '" + name + "', 'Adams', 1)");
  }
  TCustomerFrame* f = OpenChildren(1);
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (ChildNames{"Amy", "<blank>", "Cy", "Dot", "Ed"}));
  EXPECT_EQ(f->ChildID, 15);  // the last entry is selected
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Ed");

  ForgetCalls();
  // Holds recordset calls whose SQL contains this text. The fragment spans a line break, so it has
  // to use the same \r\n as the statement itself.
  gate_.Hold(RecordsetContaining("Child.SpecialNeedsDate\r\nFROM Child"));
  // Row 4 is already selected after opening. Starting with row 0 guarantees that the first click
  // is a real change and sends the query that is then held.
  for (int row : {0, 1, 3, 4, 2}) {
    ClickChild(row);
  }
  ASSERT_TRUE(gate_.WaitHeld(1));
  QCoreApplication::processEvents();
  // While the first details query waits at the server nothing else of the
  // group is asked for, and the page cannot be left.
  EXPECT_EQ(GroupCalls(), (ChildNames{"details 11"}));
  EXPECT_FALSE(f->CanLeave(true));
  gate_.Release();
  SettleChildren();

  // The details of 11 were already under way and had to finish, but its notes and locations are
  // never requested because 13 had become the current child by then.
  EXPECT_EQ(GroupCalls(), (ChildNames{"details 11", "details 13", "notes 13", "locations 13"}));
  EXPECT_EQ(f->ChildID, 13);
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Cy");
  EXPECT_TRUE(f->pnlChildInfo->isEnabled());
  EXPECT_TRUE(f->CanLeave(true));
}

// The details of child 11 are still held when the page moves from family 1 to family 3. The late
// reply must not fill the panel, and the new family's list has to be read before any child's
// details, because the list decides which child is selected.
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
  // Guards the next check: if the search for controls found nothing, the list of usable controls
  // would be empty too and the check would pass without testing anything.
  EXPECT_GE(EditsAndCommands(f).size(), 30u);
  EXPECT_EQ(Usable(f, true), ChildNames{});
  gate_.Release();
  SettleChildren();

  EXPECT_EQ(GroupCalls(), (ChildNames{"details 11", "list 3", "ext 3", "details 31", "notes 31",
                                      "locations 31"}));
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (ChildNames{"Cat"}));
  EXPECT_EQ(f->ChildID, 31);
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Cat");
  EXPECT_EQ(Usable(f, false), ChildNames{});
}

// Opening the family loads child 12, its last entry, so the row of child 11 can be spoiled
// afterwards without disturbing the opening. The Nulls in its status columns then make the details
// load fail when row 0 is clicked.
TEST_F(ChildrenTabTest, AFailedLoadIsReportedAndTheNextChildLoadsAgain) {
  TCustomerFrame* f = OpenChildren(1);
  Run("UPDATE Child SET IndigenousStatus = NULL, Disability = NULL WHERE ChildID = 11");
  ModalScript script;
  script.Then(PressOk);
  ClickChild(0);
  // Waits for the details flag instead of calling SettleChildren, because the notes load stays
  // pending after the failure until another child is chosen.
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
  // The three names are pasted into the UPDATE as they stand, so text carries its own SQL quotes
  // and NULL has none. A missing last name gives "n/a" whatever else is there, a missing first
  // name gets a placeholder, and a missing middle name is simply left out.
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
    // Row 0 is still current from the previous round, so selecting it again would read nothing.
    // Going to row 1 first forces the details of child 11 to be read again with the names just
    // written.
    ClickChild(1);
    ClickChild(0);
    SettleChildren();
    EXPECT_EQ(f->lblChildCLinkName->text().toStdString(), c.shown);
  }
  EXPECT_EQ(f->edtLastName->text().toStdString(), "Adams");
  EXPECT_EQ(f->edtSex->text().toStdString(), "F");
  // Day number 45292 is 1 January 2024, and the day is padded with a blank instead of a zero. The
  // disability date 45300, eight days later, gives " 9/01/2024" in the same way.
  EXPECT_EQ(f->edtBirthdate->Text().toStdString(), " 1/01/2024");
  EXPECT_EQ(f->edtChildCRN->EditText().toStdString(), "123-456-789A");
  EXPECT_TRUE(f->chkActive->isChecked());
  EXPECT_EQ(f->edtGrade->text().toStdString(), "K");
  EXPECT_EQ(f->rgIndigenousStatus->checkedId(), 2);
  EXPECT_EQ(f->cboDisability->currentText().toStdString(), "Mobility");
  EXPECT_EQ(f->mskedtDisabilityDate->Text().toStdString(), " 9/01/2024");
  EXPECT_EQ(f->cboSpecialNeeds->currentIndex(), 5);
  // A stored date of 0 stands for no date and leaves only the separators of the mask.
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
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (ChildNames{"<New Child>"}));
  // A ChildID of 0 means that the panel belongs to a child that has no row yet; the same value is
  // seen after btnAddNewChild.
  EXPECT_EQ(f->ChildID, 0);
  EXPECT_TRUE(f->edtFirstName->text().isEmpty());
  EXPECT_TRUE(f->lblChildCLinkName->text().isEmpty());
  EXPECT_TRUE(f->chkActive->isChecked());
  EXPECT_EQ(f->rgIndigenousStatus->checkedId(), 0);
  EXPECT_EQ(f->cboDisability->currentIndex(), 0);
}

// The lockout row names the tab by its object name, pgChildren, and is written before the page
// opens. The tab can still be reached and its list used, while the details panel and the commands
// that change children are disabled.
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

// The sheets of the details panel: locations, notes.

// A select-item dialog's entries; the entry with the text is chosen, or the
// dialog cancelled when text is null.
ModalScript::Step PickSite(std::vector<std::string>& offered, const char* text) {
  // The step keeps a reference to the caller's vector, which therefore has to outlive the script.
  // The vector is emptied on each run, so after several dialogs it holds the entries of the last
  // one only.
  return [&offered, text](QWidget* modal) {
    auto* dlg = qobject_cast<TSelectItemDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Add Location For Child");
    EXPECT_EQ(dlg->OkButton()->text().toStdString(), "Add");
    offered.clear();
    for (int i = 0; i < dlg->List()->count(); ++i) {
      offered.push_back(dlg->List()->item(i)->text().toStdString());
      // The null test has to come first, since a string must not be compared with a null pointer.
      // The loop goes on after a match so that the complete list is recorded.
      if (text && offered.back() == text) {
        dlg->List()->setCurrentRow(i);
      }
    }
    if (text) {
      dlg->OkButton()->click();
    } else {
      dlg->reject();
    }
  };
}

std::vector<std::string> ChildRows(const QTreeWidget* list, int column) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    rows.push_back(list->topLevelItem(i)->text(column).toStdString());
  }
  return rows;
}

// Child 11 starts with North only. East is tied to the child solely through a booking of session
// type 7, which is enough to block its removal later but does not make it one of the child's
// locations.
TEST_F(ChildrenTabTest, LocationsAreAddedAndRemovedUnlessBooked) {
  Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
      "'N', 1), (3, 'East', NULL, 1)");
  Run("INSERT INTO ChildLocations VALUES (11, 1)");
  // Booked at East long ago, without the site being the child's.
  Run("INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID) VALUES (7, 'Long Day', 3)");
  Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (40000, 7, 11, 1)");
  TCustomerFrame* f = OpenChildren(1);
  // A site without a name (the page's own site list cannot hold one).
  Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, NULL, 'S', "
      "1)");
  ClickChild(0);
  SettleChildren();
  EXPECT_EQ(ChildRows(f->lvwChildLocations, 1), (ChildNames{"North"}));

  std::vector<std::string> offered;
  auto add = [&](const char* pick) {
    Answering({PickSite(offered, pick)}, [f] { f->btnAddChildLocation->click(); });
  };
  add(nullptr);                                                       // cancelled: nothing sent
  // North is not offered because the child already has it, and the site whose name is Null appears
  // under a placeholder.
  EXPECT_EQ(offered, (ChildNames{"(location name blank)", "East"}));  // the server's order
  EXPECT_EQ(Count("ChildLocations WHERE ChildID = 11"), 1);
  add("East");
  add("(location name blank)");
  // Listed in the server's order, not sorted.
  EXPECT_EQ(ChildRows(f->lvwChildLocations, 0), (ChildNames{"N", "S", ""}));
  EXPECT_EQ(ChildRows(f->lvwChildLocations, 1),
            (ChildNames{"North", "(location name blank)", "East"}));
  // All three sites are now taken, so the button shows a message instead of the selection dialog.
  EXPECT_EQ(Answering({PressOk}, [f] { f->btnAddChildLocation->click(); }).at(0).title,
            "No Other Locations");

  auto removeRow = [&](int row) {
    // A row of -1 clears the selection to reach the case where nothing is selected. Pressing OK
    // suits each outcome: it closes a refusal and accepts the confirmation.
    return Answering({PressOk}, [f, row] {
      if (row >= 0) {
        f->lvwChildLocations->setCurrentItem(f->lvwChildLocations->topLevelItem(row));
      } else {
        f->lvwChildLocations->clearSelection();
      }
      f->btnDeleteChildLocation->click();
    });
  };
  EXPECT_EQ(removeRow(-1).at(0).title, "No Location Selected");
  EXPECT_EQ(removeRow(2).at(0).title, "Child Booked at Location");  // if only in the past
  const std::vector<SeenModal> confirm = removeRow(0);
  EXPECT_EQ(confirm.at(0).title, "Confirm Delete Child Location");
  // A result of 0 from rfind with start position 0 means that the text begins with this phrase;
  // the rest of the message is not checked.
  EXPECT_EQ(confirm.at(0).text.rfind("Deleting this location for child \"Amy\"", 0), 0u);
  EXPECT_EQ(ChildRows(f->lvwChildLocations, 1), (ChildNames{"(location name blank)", "East"}));
  EXPECT_EQ(Count("ChildLocations WHERE ChildID = 11"), 2);
}

// The notes are inserted as 5, 9, 7 and listed as 9, 7, 5. The order follows the descending NoteID
// and not the date: note 9 has the earliest date, 15/03/2023, and still comes first.
TEST_F(ChildrenTabTest, NotesListNewestFirstWithTheFirstLineOfTheSelected) {
  Run("INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES "
      "(5, 11, 45300, 1, 0, 'Asthma'), (9, 11, 45000, 0, 1, 'Pick-up'), "
      "(7, 11, 45200, 0, 0, NULL)");
  Run("INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (5, 'Puffer in bag\r\nsecond'), "
      "(9, '\r\n\r\n  Grandma collects on Fridays'), (7, '" +
      std::string(60, 'x') + "')");
  TCustomerFrame* f = OpenChildren(1);
  ClickChild(0);
  SettleChildren();
  EXPECT_EQ(ChildRows(f->lvwChildNotes, 0), (ChildNames{"15/03/2023", "1/10/2023", "9/01/2024"}));
  // Column 1 is the medical flag, set only on note 5, and column 2 the priority flag, set only on
  // note 9. In column 3 a Null topic is shown as empty text.
  EXPECT_EQ(ChildRows(f->lvwChildNotes, 1), (ChildNames{"False", "False", "True"}));
  EXPECT_EQ(ChildRows(f->lvwChildNotes, 2), (ChildNames{"True", "False", "False"}));
  EXPECT_EQ(ChildRows(f->lvwChildNotes, 3), (ChildNames{"Pick-up", "", "Asthma"}));
  // The newest note is selected and its first line shown.
  EXPECT_EQ(f->edtChildNoteText->text().toStdString(), "Grandma collects on Fridays");
  f->lvwChildNotes->setCurrentItem(f->lvwChildNotes->topLevelItem(1));
  // The stored line has 60 characters and the display is cut to 50.
  EXPECT_EQ(f->edtChildNoteText->text().toStdString(), std::string(50, 'x'));
  f->lvwChildNotes->setCurrentItem(f->lvwChildNotes->topLevelItem(2));
  EXPECT_EQ(f->edtChildNoteText->text().toStdString(), "Puffer in bag");

  // Deleting asks nothing and says so afterwards; the text goes with it.
  const std::vector<SeenModal> deleted =
      Answering({PressOk}, [f] { f->btnDeleteChildNote->click(); });
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].title, "Note Deleted");
  EXPECT_EQ(deleted[0].text, "Child Note deleted.");
  EXPECT_EQ(ChildRows(f->lvwChildNotes, 3), (ChildNames{"Pick-up", ""}));
  // Counts cannot be negative, so a sum of 0 proves that both the note and its text are gone.
  EXPECT_EQ(Count("ChildNotes WHERE NoteID = 5") + Count("ChildNoteTexts WHERE NoteID = 5"), 0);

  // Only the medical flag changed: the date becomes today's, the text stays.
  Run("UPDATE ChildNoteTexts SET NoteText = 'Grandma collects on Fridays' WHERE NoteID = 9");
  f->btnEditChildNote->setProperty("Tag", 0);
  f->lvwChildNotes->setCurrentItem(f->lvwChildNotes->topLevelItem(0));
  ForgetCalls();
  Answering({[](QWidget* modal) {
              // Child 11 has no last name in this test, hence the placeholder in the title. In
              // this dialog item 102 is the topic, 103 the medical box, 104 the priority box, 106
              // the text and 107 the button that saves.
              EXPECT_EQ(modal->windowTitle().toStdString(), "Edit Note - Amy (no last name)");
              EXPECT_EQ(GetDlgItem<QLineEdit>(modal, 102)->text().toStdString(), "Pick-up");
              EXPECT_TRUE(GetDlgItem<QCheckBox>(modal, 104)->isChecked());
              GetDlgItem<QCheckBox>(modal, 103)->click();
              GetDlgItem<QPushButton>(modal, 107)->click();
            }},
            [f] { f->btnEditChildNote->click(); });
  EXPECT_EQ(Count("ChildNotes WHERE NoteID = 9 AND Medical <> 0 AND PriorityNote <> 0 AND "
                  "NoteDate = " +
                  std::to_string(ServerDayNo())),
            1);
  // The record was emptied before the edit, so it shows that the note was updated by a single
  // ExecuteSQL and that its unchanged text was not sent again.
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetChildNoteText"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ExecuteSQL"), 1);
}

// Reads one value with a query of its own instead of asking the page, so it tells what was really
// stored. The column name goes into the SQL as it is, and a child without a row makes at(0) throw,
// which fails the test.
std::string StoredChildColumn(LiveServer& live, const char* column, int childID) {
  const QueryResult result = live.Server()
                                 .Services()
                                 .Open(kLiveService)
                                 ->Select(std::string("SELECT ") + column +
                                          " FROM Child WHERE ChildID = " + std::to_string(childID));
  const auto& value = result.rows.at(0).at(0);
  if (const auto* text = std::get_if<std::string>(&value)) {
    return *text;
  }
  if (const auto* number = std::get_if<int64_t>(&value)) {
    return std::to_string(*number);
  }
  // Reached for every value that is neither text nor a 64-bit integer, so a column of another type
  // would also read as "Null".
  return "Null";
}

TEST_F(ChildrenTabTest, FieldsAreSavedAsTheyAreLeft) {
  Run("UPDATE Child SET LastName = 'Adams', ChildCRN = '123456789A', Birthdate = 45292 "
      "WHERE ChildID = 11");
  TCustomerFrame* f = OpenChildren(1);
  ClickChild(0);
  SettleChildren();
  ShowActive(main_.get());
  auto column = [&](const char* name) { return StoredChildColumn(*live_, name, 11); };

  // Blanks at both ends are dropped and a capital is set at the start of each part, also after the
  // hyphen and the apostrophe. The apostrophe must also reach the database intact, although it is
  // the SQL quote character.
  TypeIntoAndLeave(f->edtFirstName, "  mary-jane o'brien ");
  EXPECT_EQ(f->edtFirstName->text().toStdString(), "Mary-Jane O'Brien");
  EXPECT_EQ(column("FirstName"), "Mary-Jane O'Brien");
  TypeIntoAndLeave(f->edtSex, "m");
  EXPECT_EQ(f->edtSex->text().toStdString(), "M");
  EXPECT_EQ(column("Sex"), "M");
  TypeIntoAndLeave(f->edtGrade, "Year 1 'B'");
  EXPECT_EQ(column("Grade"), "Year 1 'B'");
  // Only digits are typed, day first, and the mask supplies the separators: 05032020 is 5 March
  // 2020.
  TypeIntoAndLeave(f->edtBirthdate, "05032020", false);
  EXPECT_EQ(column("Birthdate"), std::to_string(EncodeDayNo(2020, 3, 5)));

  // Refused: each box shows the stored value again, nothing is written.
  struct Refusal {
    // The cases build on the saves above: sex M and the birth date 5 March 2020 are the values
    // that have to come back. 31022020 is refused as 31 February, and the CRN typed without its
    // final letter is put back without a message.
    QLineEdit* edit;
    const char* typed;
    bool clear;
    const char* caption;  // nullptr: no message
    const char* shown;
    const char* column;
    std::string stored;
  } refusals[] = {
      {f->edtLastName, "", true, "Cannot Delete Name", "Adams", "LastName", "Adams"},
      {f->edtSex, "x", true, "Invalid Gender Character", "M", "Sex", "M"},
      {f->edtBirthdate, "31022020", false, "Invalid Date", "05/03/2020", "Birthdate",
       std::to_string(EncodeDayNo(2020, 3, 5))},
      {f->edtChildCRN, "987654321", true, nullptr, "123456789A", "ChildCRN", "123456789A"},
  };
  for (const Refusal& r : refusals) {
    // The script is set up even when no message is expected, so that a box that does appear is
    // counted by Unexpected.
    ModalScript script;
    if (r.caption) {
      script.Then(PressOk);
    }
    TypeIntoAndLeave(r.edit, r.typed, r.clear);
    QCoreApplication::processEvents();
    if (r.caption) {
      ASSERT_EQ(script.Seen().size(), 1u) << r.column;
      EXPECT_EQ(script.Seen()[0].title, r.caption);
    }
    EXPECT_EQ(script.Unexpected(), 0) << r.column;
    // Masked boxes are read through their own Text, which gives the CRN without the dashes that
    // EditText includes.
    const auto* masked = qobject_cast<TOrvMaskEdit*>(r.edit);
    EXPECT_EQ((masked ? masked->Text() : r.edit->text()).toStdString(), r.shown) << r.column;
    EXPECT_EQ(column(r.column), r.stored);
    EXPECT_EQ(f->ExitRefused, r.caption != nullptr) << r.column;
    if (r.edit == f->edtLastName || r.edit == f->edtSex) {
      EXPECT_EQ(main_->focusWidget(), r.edit) << r.column;
    }
  }

  // A blanked name keeps the user on the tab.
  ShowActive(main_.get());
  // The name is blanked and then left by clicking another tab, so the refusal has to stop the tab
  // change as well as restore the name.
  f->edtLastName->setFocus();
  f->edtLastName->selectAll();
  QTest::keyClick(f->edtLastName, Qt::Key_Delete);
  ModalScript onTab;
  onTab.Then(PressOk);
  QTest::mouseClick(f->PageControl1->tabBar(), Qt::LeftButton, {},
                    f->PageControl1->tabBar()->tabRect(0).center());
  ASSERT_TRUE(WaitFor([&] { return onTab.Done(); }));
  EXPECT_EQ(onTab.Seen().at(0).title, "Cannot Delete Name");
  EXPECT_EQ(f->PageControl1->currentWidget(), f->pgChildren);
  EXPECT_EQ(f->edtLastName->text().toStdString(), "Adams");

  // Emptied boxes clear the CRN and the birth date.
  TypeIntoAndLeave(f->edtChildCRN, "");
  EXPECT_EQ(column("ChildCRN"), "Null");
  TypeIntoAndLeave(f->edtBirthdate, "");
  EXPECT_EQ(column("Birthdate"), "Null");
}

TEST_F(ChildrenTabTest, ActiveAndCensusChoices) {
  const int32_t today = ServerDayNo();
  Run("INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID) VALUES (7, 'Long Day "
      "Care at the Big Red Shed', 1), (8, 'After School', 1), (9, 'Vacation', 1)");
  // The dates are relative to the server's day, so the split between future and past bookings
  // holds whenever the test runs.
  Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (" +
      std::to_string(today + 7) + ", 7, 11, 1), (" + std::to_string(today + 8) + ", 8, 11, 1), (" +
      std::to_string(today + 9) + ", 9, 11, 4), (" + std::to_string(today - 9) + ", 9, 11, 1)");
  TCustomerFrame* f = OpenChildren(1);
  ClickChild(0);
  SettleChildren();
  ShowActive(main_.get());
  ModalScript future;
  future.Then(PressOk);
  f->chkActive->click();
  // Needs no wait: click returns only after the message it opened has been answered.
  ASSERT_TRUE(future.Done());
  EXPECT_EQ(future.Seen().at(0).title, "Future Bookings Found");
  // Cut to 30 characters each; the cancelled and the past bookings do not count.
  EXPECT_EQ(future.Seen().at(0).text.rfind(
                "The child still has future bookings for Long Day Care at the Big Red S, "
                "After School.",
                0),
            0u);
  EXPECT_TRUE(f->chkActive->isChecked());
  EXPECT_EQ(StoredChildColumn(*live_, "Active", 11), "1");
  ClickChild(1);  // inactive, no bookings
  SettleChildren();
  f->chkActive->click();
  EXPECT_EQ(StoredChildColumn(*live_, "Active", 12), "1");
  f->chkActive->click();
  EXPECT_EQ(StoredChildColumn(*live_, "Active", 12), "0");

  f->rgIndigenousStatus->button(3)->click();
  EXPECT_EQ(StoredChildColumn(*live_, "IndigenousStatus", 12), "3");
  // A disability chosen while the date box holds an impossible date is not
  // saved; once the date is put right, leaving the box saves both.
  f->mskedtDisabilityDate->SetText(QStringLiteral("31/02/2024"));
  // Two presses move the choice from entry 0 to entry 2, one entry at a time. The stored value is
  // still 0 afterwards, so passing over entry 1 saved nothing either.
  f->cboDisability->setFocus();
  QTest::keyClick(f->cboDisability, Qt::Key_Down);
  QTest::keyClick(f->cboDisability, Qt::Key_Down);
  ASSERT_EQ(f->cboDisability->currentIndex(), 2);
  EXPECT_EQ(StoredChildColumn(*live_, "Disability", 12), "0");
  TypeIntoAndLeave(f->mskedtDisabilityDate, "01022024", false);
  EXPECT_EQ(StoredChildColumn(*live_, "Disability", 12), "2");
  EXPECT_EQ(StoredChildColumn(*live_, "DisabilityDate", 12),
            std::to_string(EncodeDayNo(2024, 2, 1)));
  f->cboSpecialNeeds->setFocus();
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(f->cboSpecialNeeds, Qt::Key_Down);
  }
  EXPECT_EQ(StoredChildColumn(*live_, "SpecialNeeds", 12), "4");
  // No date was entered, and the column reads 0, not Null as an emptied birth date does.
  EXPECT_EQ(StoredChildColumn(*live_, "SpecialNeedsDate", 12), "0");
}

TEST_F(ChildrenTabTest, NewChildIsAddedOnceBothNamesAreThereAndCanBeDeleted) {
  TCustomerFrame* f = OpenChildren(1);
  ShowActive(main_.get());
  f->btnAddNewChild->click();
  EXPECT_EQ(f->ChildID, 0);
  EXPECT_EQ(f->lbxChildFirstNames->currentItem()->text().toStdString(), "<New Child>");
  EXPECT_EQ(QApplication::focusWidget(), f->edtFirstName);
  EXPECT_TRUE(f->chkActive->isChecked());
  TypeIntoAndLeave(f->edtFirstName, "zoe");
  // A first name alone does not create a row; the family still has its two children.
  EXPECT_EQ(Count("Child WHERE ParentID = 1"), 2);
  TypeIntoAndLeave(f->edtSex, "f");  // kept for the child to come
  TypeIntoAndLeave(f->edtLastName, "mcdonald");
  ASSERT_NE(f->ChildID, 0);
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (ChildNames{"Amy", "<blank>", "Zoe"}));
  // The new row is written with the names and the active flag. The sex typed earlier is not part
  // of it, which is why that column is still Null here.
  EXPECT_EQ(Count("Child WHERE ParentID = 1 AND FirstName = 'Zoe' AND LastName = 'McDonald' "
                  "AND Active <> 0 AND Sex IS NULL AND ChildID = " +
                  std::to_string(f->ChildID)),
            1);
  // The sex typed before is saved once it is left again modified.
  TypeIntoAndLeave(f->edtSex, "f");
  EXPECT_EQ(StoredChildColumn(*live_, "Sex", f->ChildID), "F");
  SettleChildren();

  // Delete: the box names the child; the list then selects the last child.
  const int32_t zoe = f->ChildID;
  // The id was copied beforehand because ChildID moves on to another child once this one is
  // deleted, and the later counts still need it.
  const std::vector<SeenModal> cancelled =
      Answering({[](QWidget* box) { qobject_cast<QMessageBox*>(box)->reject(); }},
                [f] { f->btnDeleteChild->click(); });
  EXPECT_EQ(cancelled.at(0).title, "Confirm Delete Child");
  EXPECT_EQ(cancelled.at(0).text, "Zoe McDonald");
  EXPECT_EQ(Count("Child WHERE ChildID = " + std::to_string(zoe)), 1);
  Answering({PressOk}, [f] { f->btnDeleteChild->click(); });
  EXPECT_EQ(Count("Child WHERE ChildID = " + std::to_string(zoe)), 0);
  EXPECT_EQ(ListEntries(f->lbxChildFirstNames), (ChildNames{"Amy", "<blank>"}));
  EXPECT_EQ(f->ChildID, 12);
}

// The note's text goes from "puffer in bag" to "Puffer in bag" and nothing else is edited, so a
// comparison that ignores letter case would lose the change.
TEST_F(ChildrenTabTest, NoteTextEditedInLetterCaseOnlyIsSaved) {
  Run("INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES "
      "(5, 11, 45300, 1, 0, 'Asthma')");
  Run("INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (5, 'puffer in bag')");
  TCustomerFrame* f = OpenChildren(1);
  ClickChild(0);
  SettleChildren();
  // A blank topic is refused and the dialog stays; then the note is added
  // and listed first.
  const std::vector<SeenModal> added = Answering(
      {[](QWidget* modal) {
         EXPECT_EQ(modal->windowTitle().toStdString(), "Add Note - Amy (no last name)");
         GetDlgItem<QLineEdit>(modal, 102)->setText("   ");
         // The click is queued so that this step can return before the message about the topic
         // opens. A direct click would open that box from inside the step, with the next step
         // still waiting its turn.
         QMetaObject::invokeMethod(GetDlgItem<QPushButton>(modal, 107), "click",
                                   Qt::QueuedConnection);
       },
       PressOk,
       [](QWidget* modal) {
         // The same dialog, still open after the refusal, is handed to the script a second time,
         // so it takes up a third step.
         GetDlgItem<QLineEdit>(modal, 102)->setText(" Fever ");
         GetDlgItem<QCheckBox>(modal, 103)->click();
         GetDlgItem<QPlainTextEdit>(modal, 106)->setPlainText("\n\nTemp 38.5\nsent home\n");
         GetDlgItem<QPushButton>(modal, 107)->click();
       }},
      [f] { f->btnAddChildNote->click(); });
  EXPECT_EQ(added.at(1).title, "Topic is Blank");
  EXPECT_EQ(ChildRows(f->lvwChildNotes, 3), (ChildNames{"Fever", "Asthma"}));
  EXPECT_EQ(f->edtChildNoteText->text().toStdString(), "Temp 38.5");
  EXPECT_EQ(Count("ChildNotes WHERE NoteID = 6 AND Medical <> 0 AND PriorityNote = 0"), 1);
  // Blank lines around the text are dropped, and the line break inside it is stored as \r\n.
  EXPECT_EQ(Gateway().GetChildNoteText(6), "Temp 38.5\r\nsent home");

  f->lvwChildNotes->setCurrentItem(f->lvwChildNotes->topLevelItem(1));
  Answering({[](QWidget* modal) {
              GetDlgItem<QPlainTextEdit>(modal, 106)->setPlainText("Puffer in bag");
              GetDlgItem<QPushButton>(modal, 107)->click();
            }},
            [f] { f->btnEditChildNote->click(); });
  EXPECT_EQ(Gateway().GetChildNoteText(5), "Puffer in bag");
  EXPECT_EQ(Count("ChildNotes WHERE NoteID = 5 AND Medical <> 0 AND NoteDate = " +
                  std::to_string(ServerDayNo())),
            1);
}

TEST_F(ChildrenTabTest, ChecklistValuesAreSavedBesideTheLoads) {
  TCustomerFrame* f = OpenChildren(1);
  ASSERT_EQ(f->ChildID, 12);
  // The call only starts the save, so the stored row is polled while events are processed.
  f->StartSetChildOption(2, 1);
  EXPECT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return Count("ChildBooleanOptions WHERE ChildID = 12 AND OptionID = 2 AND OptionValue = 1") ==
           1;
  }));
  // A value the server refuses is reported in the page's error box.
  const std::vector<SeenModal> refused =
      Answering({PressOk}, [f] { f->StartSetChildOption(77, 1); });
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].title, "Error");
}

TEST(ExtChildrenMinDate, FourWeeksBackInItsFinancialYearsWeekCalendar) {
  // Four weeks before 10 August 2024 is 13 July, in the year that starts in July 2024, so the
  // result is 1 July 2024. Four weeks before 20 July is 22 June, still in the previous year, so
  // the result goes back to 3 July 2023. Both results are Mondays.
  EXPECT_EQ(ExtChildrenMinDate(EncodeDayNo(2024, 8, 10)), EncodeDayNo(2024, 7, 1));
  EXPECT_EQ(ExtChildrenMinDate(EncodeDayNo(2024, 7, 20)), EncodeDayNo(2023, 7, 3));
}

TEST_F(ChildrenTabTest, ChildrenAtOtherServicesAreRecordedFromAStartDate) {
  const int32_t today = ServerDayNo();
  Run("INSERT INTO ExternalChildren VALUES (1, " + std::to_string(today) + ", 2), (1, " +
      std::to_string(today - 400) + ", 1)");
  TCustomerFrame* f = OpenChildren(1);
  // The rows were inserted with today's first, but the list shows the oldest start date at the
  // top.
  EXPECT_EQ(ChildRows(f->lvwExtChildren, 0),
            (ChildNames{DayNoToText(today - 400), DayNoToText(today)}));
  EXPECT_EQ(ChildRows(f->lvwExtChildren, 1), (ChildNames{"1", "2"}));

  auto fill = [](const char* date, int number) {
    // The lambda keeps only the pointer to the date, so the string behind it has to live until the
    // dialog has been answered.
    return [date, number](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "Children at Other Services");
      auto* edit = GetDlgItem<QLineEdit>(modal, 103);
      edit->setFocus();
      // The cursor goes to the start of the date box so that the typed digits fill the mask from
      // its first position.
      QTest::keyClick(edit, Qt::Key_Home);
      QTest::keyClicks(edit, QString::fromLatin1(date));
      GetDlgItem<QComboBox>(modal, 105)->setCurrentIndex(number);
      // Queued, because the button may open the "Backdate Too Early" box, which must not happen
      // while this step is still running.
      QMetaObject::invokeMethod(GetDlgItem<QPushButton>(modal, 106), "click", Qt::QueuedConnection);
    };
  };
  auto click = [f] { f->btnExternalChildren->click(); };
  // Too early: refused in the dialog, which stays open until cancelled.
  const std::vector<SeenModal> early =
      Answering({fill("01012000", 3), PressOk,
                 [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }},
                click);
  EXPECT_EQ(early.at(1).title, "Backdate Too Early");
  int y = 0, m = 0, d = 0;
  DecodeDayNo(today, y, m, d);
  // Builds the digits for the mask with day and month padded to two places, so 5 March 2024
  // becomes 05032024.
  const std::string typed = Format("%2.2d%2.2d%d", d, m, y);
  Answering({fill(typed.c_str(), -1)}, click);  // no number chosen: nothing recorded
  EXPECT_EQ(Count("ExternalChildren"), 2);
  // Today already has a row with a count of 2. Recording 0 for the same start date changes that
  // row, so the list keeps two entries and 0 is stored as a real count.
  Answering({fill(typed.c_str(), 0)}, click);  // replaces today's count
  EXPECT_EQ(ChildRows(f->lvwExtChildren, 1), (ChildNames{"1", "0"}));
  EXPECT_EQ(
      Count("ExternalChildren WHERE NumExternal = 0 AND StartDate = " + std::to_string(today)), 1);
}

}  // namespace
}  // namespace qb::test
