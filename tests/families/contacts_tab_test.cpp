// The Contacts tab against a live server: the list, the second parent box
// and the contacts page, moves, deleting, and the contact dialog opened from
// the tab.

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>

#include "customer_page_fixture.h"
#include "families/contacts_html.h"
#include "families/ui/contacts_dlg.h"
#include "platform/ui/html_lite.h"
#include "shell/controls/ac_edit.h"
#include "shell/modal_script.h"

namespace qb::test {
namespace {

using Texts = std::vector<std::string>;

// Family 1 (ADAMS) has three contacts, the second its second parent, the
// first with a detail holding markup characters; family 3 names a contact
// it does not have and has one contact whose heading is too long.
class ContactsTabTest : public CustomerPageTest {
 protected:
  // The base fixture must be set up first, because Run and the Parents rows updated below come
  // from it. Contact IDs are fixed so that the tests can name them: 5 to 7 for family 1 and 8 for
  // family 3. Family 2 gets no contacts and serves as the empty case.
  void SetUp() override {
    CustomerPageTest::SetUp();
    // Cy's NULL relationship covers a heading with no comma part. Contact 8's full heading is 50 +
    // 2 + 17 = 69 characters, six over the 63 that the page shows.
    Run("INSERT INTO Contacts (ContactID, ParentID, ContactName, Relationship, Precedence) VALUES "
        "(5, 1, 'Gran Adams', 'Grandmother', 1), (6, 1, 'Bob Adams', 'Father', 2), (7, 1, 'Cy', "
        "NULL, 3), (8, 3, '" +
        std::string(50, 'N') + "', 'Great-grandmother', 1)");
    // Contact 5's details go in against their SortOrder, Note (2) before Mobile Phone (1), so a
    // list that followed insertion order would fail the tests.
    Run("INSERT INTO ContactDetails (ContactID, Description, Details, SortOrder) VALUES (5, "
        "'Note', 'Mon & Wed <3pm \"late\"', 2), (5, 'Mobile Phone', '0400 111 222', 1), (6, "
        "'Home Phone', '02 5550 1234', 1)");
    Run("UPDATE Parents SET Parent2ContactID = 6 WHERE ParentID = 1");
    Run("UPDATE Parents SET Parent2ContactID = 99 WHERE ParentID = 3");
  }

  // Opens the page on the family and clicks the Contacts tab.
  TCustomerFrame* OpenContacts(int32_t parentID) {
    TCustomerFrame* f = Open(parentID);
    QTabBar* tabs = f->PageControl1->tabBar();
    // A real mouse click on the middle of the tab takes the same path as a user, so the contacts
    // are filled by the page's own tab handling and not by a call from the test.
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(f->PageControl1->indexOf(f->pgContacts)).center());
    QCoreApplication::processEvents();
    // This is EXPECT and not ASSERT because a fatal assertion can only stand in a function
    // returning void, and this one returns the frame.
    EXPECT_EQ(f->ContactsShownFor, parentID);
    return f;
  }

  // Joins the first two columns of each row with a slash. An empty second column still leaves the
  // slash, so Cy without a relationship reads "Cy/". It serves both the tab's contact list and the
  // dialog's detail list.
  static Texts Rows(const QTreeWidget* list) {
    Texts rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      rows.push_back(list->topLevelItem(i)->text(0).toStdString() + "/" +
                     list->topLevelItem(i)->text(1).toStdString());
    }
    return rows;
  }
  static Texts ComboItems(const QComboBox* combo) {
    Texts items;
    for (int i = 0; i < combo->count(); ++i) {
      items.push_back(combo->itemText(i).toStdString());
    }
    return items;
  }
  // The page's lines as the viewer shows them.
  static Texts PageLines(const THtmlLite* view) {
    // Blank lines and outer spaces are dropped, so the tests depend on the text and its order and
    // not on the spacing of the layout.
    Texts lines;
    for (const QString& line : view->PlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (!line.trimmed().isEmpty()) {
        lines.push_back(line.trimmed().toStdString());
      }
    }
    return lines;
  }
  // Calls the page builder directly, with the second parent given by the caller and not read from
  // the Parents row. Each line gets a newline, so a searched fragment must lie within one built
  // line. A builder that adds no lines gives an empty string.
  std::string Html(int32_t parentID, int32_t parent2) {
    std::vector<std::string> lines;
    BuildContactsHtml(Gateway(), parentID, parent2, lines, 400);
    std::string all;
    for (const std::string& line : lines) {
      all += line + "\n";
    }
    return all;
  }
  // Reads the database itself, so a test can tell what was saved from what the page merely shows.
  // Each value ends in "|" and each row in ";": two rows holding 6 and 5 give "6|;5|;". No rows
  // give an empty string.
  std::string Stored(const std::string& sql) {
    const QueryResult result = live_->Server().Services().Open(kLiveService)->Select(sql);
    std::string all;
    for (const auto& row : result.rows) {
      for (const auto& value : row) {
        // A value that is neither a string nor an integer, such as a NULL, adds only its "|", so
        // the columns keep their places.
        if (const auto* s = std::get_if<std::string>(&value)) {
          all += *s;
        } else if (const auto* n = std::get_if<int64_t>(&value)) {
          all += std::to_string(*n);
        }
        all += "|";
      }
      all += ";";
    }
    return all;
  }
  // A negative row clears the selection, which the tests use for the case of no contact chosen.
  void Select(QTreeWidget* list, int row) {
    if (row < 0) {
      list->clearSelection();
    } else {
      list->setCurrentItem(list->topLevelItem(row));
    }
  }
};

TEST_F(ContactsTabTest, ListBoxAndPageOfEachFamily) {
  TCustomerFrame* f = OpenContacts(1);
  EXPECT_EQ(Rows(f->lvwContacts), (Texts{"Gran Adams/Grandmother", "Bob Adams/Father", "Cy/"}));
  EXPECT_EQ(ComboItems(f->cboParent2),
            (Texts{"(none, or not listed)", "Gran Adams", "Bob Adams", "Cy"}));
  EXPECT_EQ(f->cboParent2->currentText().toStdString(), "Bob Adams");
  // Nothing is selected after opening, so there is no row to move and both buttons are off.
  EXPECT_FALSE(f->spbtnUp->isEnabled());
  EXPECT_FALSE(f->spbtnDown->isEnabled());
  // Markup characters of a detail show as typed, the details by their order.
  EXPECT_EQ(
      PageLines(f->htmlLite1),
      (Texts{"Gran Adams, Grandmother", "Mobile Phone", "0400 111 222", "Note",
             "Mon & Wed <3pm \"late\"", "Bob Adams, Father", "Home Phone", "02 5550 1234", "Cy"}));
  // The viewer's text hides colours and escapes, so the markup is checked separately. With contact
  // 6 as second parent, only Bob's heading is green and Gran's stays blue.
  const std::string html = Html(1, 6);
  EXPECT_NE(html.find("color=\"#0000FF\"><b>Gran Adams, Grandmother</b>"), std::string::npos);
  EXPECT_NE(html.find("color=\"#007F00\"><b>Bob Adams, Father</b>"), std::string::npos);
  EXPECT_NE(html.find("size=\"2\">Mon &amp; Wed &lt;3pm &quot;late&quot;</font>"),
            std::string::npos);
  EXPECT_NE(html.find("width=\"400\""), std::string::npos);

  // No contacts: an empty list and page.
  f->spbtnAll->click();
  Settle();
  f->tbtnNavBtnClick(3);
  Settle();
  // An assertion that stops the test, since the checks after it mean nothing if the step landed on
  // another family.
  ASSERT_EQ(f->ParentID, 2);
  EXPECT_TRUE(Rows(f->lvwContacts).empty());
  EXPECT_EQ(ComboItems(f->cboParent2), (Texts{"(none, or not listed)"}));
  EXPECT_TRUE(PageLines(f->htmlLite1).empty());
  // Without contacts the builder gives no lines at all, not an empty table.
  EXPECT_EQ(Html(2, 0), "");

  // A second parent who is not among the contacts: none chosen, all blue;
  // a long heading is cut at 63 characters.
  f->tbtnNavBtnClick(3);
  Settle();
  ASSERT_EQ(f->ParentID, 3);
  EXPECT_EQ(f->cboParent2->currentIndex(), 0);
  // The 50 letters plus the 13 characters of ", Great-grand" make exactly 63, so the cut falls
  // inside the relationship.
  const std::string heading = std::string(50, 'N') + ", Great-grand";
  EXPECT_EQ(PageLines(f->htmlLite1), (Texts{heading}));
  EXPECT_NE(Html(3, 99).find("color=\"#0000FF\"><b>" + heading + "</b>"), std::string::npos);
  EXPECT_EQ(Html(3, 99).find("#007F00"), std::string::npos);
}

// The names whose heading the page shows in the second parent's green.
Texts GreenHeadings(const THtmlLite* view) {
  // Works on the runs the viewer has parsed, so it tests the colour as shown and not the markup. A
  // heading counts as one name only while it is a single run.
  Texts names;
  for (const THtmlRun& run : view->Runs()) {
    if (run.Colour == QColor(0x00, 0x7F, 0x00)) {
      EXPECT_TRUE(run.Bold) << run.Text.toStdString();
      names.push_back(run.Text.toStdString());
    }
  }
  return names;
}

// Starts from Bob at index 2 and walks up the box: one key press reaches Gran Adams, the next the
// fixed first entry. Each step must reach both the database and the page without the box losing
// focus.
TEST_F(ContactsTabTest, ChoosingTheSecondParentSavesItAndRecoloursThePage) {
  TCustomerFrame* f = OpenContacts(1);
  EXPECT_EQ(GreenHeadings(f->htmlLite1), (Texts{"Bob Adams, Father"}));
  f->cboParent2->setFocus();
  QTest::keyClick(f->cboParent2, Qt::Key_Up);
  EXPECT_EQ(f->cboParent2->currentText().toStdString(), "Gran Adams");
  EXPECT_EQ(Stored("SELECT Parent2ContactID FROM Parents WHERE ParentID = 1"), "5|;");
  EXPECT_EQ(GreenHeadings(f->htmlLite1), (Texts{"Gran Adams, Grandmother"}));

  QTest::keyClick(f->cboParent2, Qt::Key_Up);
  EXPECT_EQ(f->cboParent2->currentIndex(), 0);
  // Choosing the first entry stores 0, not NULL; a NULL would read back here as "|;".
  EXPECT_EQ(Stored("SELECT Parent2ContactID FROM Parents WHERE ParentID = 1"), "0|;");
  EXPECT_TRUE(GreenHeadings(f->htmlLite1).empty());

  // The choice is what the family shows when it comes back.
  QTest::keyClick(f->cboParent2, Qt::Key_End);
  // Leaves the family and comes back, so the box has to be filled from the saved value. End had
  // chosen Cy, the last entry.
  f->tbtnNavBtnClick(3);
  Settle();
  ASSERT_NE(f->ParentID, 1);
  f->tbtnNavBtnClick(1);
  Settle();
  ASSERT_EQ(f->ParentID, 1);
  EXPECT_EQ(f->cboParent2->currentText().toStdString(), "Cy");
  EXPECT_EQ(GreenHeadings(f->htmlLite1), (Texts{"Cy"}));
}

TEST_F(ContactsTabTest, MovesSwapOnTheServerAndFollowTheSelection) {
  TCustomerFrame* f = OpenContacts(1);
  Select(f->lvwContacts, 0);
  EXPECT_FALSE(f->spbtnUp->isEnabled());
  EXPECT_TRUE(f->spbtnDown->isEnabled());

  // Bob in the middle row can move either way. After the move he is first and still selected, so
  // the buttons must be worked out again: up goes off and down stays on.
  Select(f->lvwContacts, 1);
  EXPECT_TRUE(f->spbtnUp->isEnabled());
  f->spbtnUp->click();
  EXPECT_EQ(Rows(f->lvwContacts), (Texts{"Bob Adams/Father", "Gran Adams/Grandmother", "Cy/"}));
  EXPECT_EQ(f->lvwContacts->selectedItems().at(0)->text(0).toStdString(), "Bob Adams");
  EXPECT_FALSE(f->spbtnUp->isEnabled());
  EXPECT_TRUE(f->spbtnDown->isEnabled());
  // Ordering by Precedence shows that the swap was stored and not just drawn: 5, 6, 7 has become
  // 6, 5, 7.
  EXPECT_EQ(Stored("SELECT ContactID FROM Contacts WHERE ParentID = 1 ORDER BY Precedence"),
            "6|;5|;7|;");
  EXPECT_EQ(PageLines(f->htmlLite1).at(0), "Bob Adams, Father");

  // The last but one moved down becomes last.
  QTest::qWait(TOrderedMoves::kMinGapMs + 50);
  // Row 1 is now Gran Adams, after the first move. The wait before this lets the minimum gap pass,
  // as the click would otherwise be ignored as coming too soon.
  Select(f->lvwContacts, 1);
  f->spbtnDown->click();
  EXPECT_EQ(Rows(f->lvwContacts), (Texts{"Bob Adams/Father", "Cy/", "Gran Adams/Grandmother"}));
  EXPECT_TRUE(f->spbtnUp->isEnabled());
  EXPECT_FALSE(f->spbtnDown->isEnabled());
  EXPECT_EQ(Stored("SELECT ContactID FROM Contacts WHERE ParentID = 1 ORDER BY Precedence"),
            "6|;7|;5|;");

  // A swap the server refuses leaves the rows as they were.
  QTest::qWait(TOrderedMoves::kMinGapMs + 50);
  // Cy is deleted behind the page's back and is still listed in row 1. Moving row 2 up therefore
  // asks for a swap with a contact the server no longer has.
  Run("DELETE FROM Contacts WHERE ContactID = 7");
  Select(f->lvwContacts, 2);
  const std::vector<SeenModal> seen = Answering({PressOk}, [f] { f->spbtnUp->click(); });
  EXPECT_NE(seen.at(0).text.find("There is no contact 7."), std::string::npos);
  // Cy is still listed, because a refused swap neither reorders the rows nor reads them again.
  EXPECT_EQ(Rows(f->lvwContacts), (Texts{"Bob Adams/Father", "Cy/", "Gran Adams/Grandmother"}));
}

// The time is passed in as the second argument, so the limits are tested exactly and without
// waiting.
TEST(OrderedMoves, NoneWhileOneRunsNorWithin400msOfTheLast) {
  TOrderedMoves moves;
  int ran = 0;
  bool inner = true;
  // The first move runs even at time 0. The one started inside it is refused although its time,
  // 1000, is well past the gap, so being busy is a reason of its own.
  EXPECT_TRUE(moves.Run(
      [&] {
        ++ran;
        inner = moves.Run([&] { ++ran; }, 1000);
      },
      0));
  EXPECT_FALSE(inner);
  // The gap counts from the last move that ran: 399 - 0 is too short and 400 - 0 is enough. After
  // that, 799 - 400 = 399 is too short again. Only the outer move and the one at 400 add to the
  // count.
  EXPECT_FALSE(moves.Run([&] { ++ran; }, 399));
  EXPECT_TRUE(moves.Run([&] { ++ran; }, 400));
  EXPECT_FALSE(moves.Run([&] { ++ran; }, 799));
  EXPECT_EQ(ran, 2);
}

TEST_F(ContactsTabTest, DeleteAsksFirstAndTakesTheDetails) {
  TCustomerFrame* f = OpenContacts(1);
  Select(f->lvwContacts, -1);
  EXPECT_EQ(Answering({PressOk}, [f] { f->btnDeleteContact->click(); }).at(0).title,
            "No Contact Selected");
  // Waits past the 500 ms within which a second click on a button counts as a repeat; without it
  // the next click would be dropped and no question would appear.
  QTest::qWait(550);
  Select(f->lvwContacts, 0);
  const auto pressNo = [](QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
  };
  const std::vector<SeenModal> asked = Answering({pressNo}, [f] { f->btnDeleteContact->click(); });
  EXPECT_EQ(asked.at(0).title, "Confirm Delete Contact");
  EXPECT_EQ(asked.at(0).text, "Delete contact: Gran Adams ?");
  EXPECT_EQ(Rows(f->lvwContacts).size(), 3u);

  QTest::qWait(550);
  const auto pressYes = [](QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
  };
  Answering({pressYes}, [f] { f->btnDeleteContact->click(); });
  EXPECT_EQ(Rows(f->lvwContacts), (Texts{"Bob Adams/Father", "Cy/"}));
  // Contact 5 had two detail rows. Both must go with it, or they would stay behind with no contact
  // to belong to.
  EXPECT_EQ(Stored("SELECT Count(*) FROM ContactDetails WHERE ContactID = 5"), "0|;");
  EXPECT_EQ(PageLines(f->htmlLite1).at(0), "Bob Adams, Father");
}

TEST_F(ContactsTabTest, DialogAddsAndEditsFromTheTab) {
  TCustomerFrame* f = OpenContacts(1);
  // The handler is registered before the click, because the dialog opens and is dealt with while
  // the click is still being processed.
  WhenModal<TAddContactDlg>([](TAddContactDlg* dlg) {
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Add Contact");
    dlg->edtContactName->setFocus();
    QTest::keyClicks(dlg->edtContactName, QStringLiteral("jane mcdonald"));
    QTest::keyClick(dlg->edtContactName, Qt::Key_Return);
    QTest::keyClicks(dlg->edtRelationship, QStringLiteral("Aunt"));
    // The relationship box has not been left when the dialog closes, yet "Aunt" appears in the
    // list afterwards, so closing saves the pending box too.
    dlg->reject();
  });
  f->btnNewContact->click();
  // The name typed in small letters comes back with capitals, including the one inside McDonald,
  // and the new contact goes last.
  EXPECT_EQ(Rows(f->lvwContacts).back(), "Jane McDonald/Aunt");

  Select(f->lvwContacts, 0);
  WhenModal<TAddContactDlg>([](TAddContactDlg* dlg) {
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Edit Contact");
    EXPECT_EQ(dlg->edtContactName->text().toStdString(), "Gran Adams");
    EXPECT_EQ(dlg->edtRelationship->text().toStdString(), "Grandmother");
    EXPECT_EQ(dlg->lvwDetails->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->lvwDetails->topLevelItem(0)->text(0).toStdString(), "Mobile Phone");
    dlg->edtContactName->setFocus();
    dlg->edtContactName->selectAll();
    QTest::keyClicks(dlg->edtContactName, QStringLiteral("Nan Adams"));
    dlg->reject();
  });
  f->btnEditContact->click();
  EXPECT_EQ(Rows(f->lvwContacts).front(), "Nan Adams/Grandmother");
  EXPECT_EQ(PageLines(f->htmlLite1).front(), "Nan Adams, Grandmother");
  // The second parent box keeps the names it was filled with.
  EXPECT_EQ(f->cboParent2->itemText(1).toStdString(), "Gran Adams");
  EXPECT_EQ(Stored("SELECT ContactName FROM Contacts WHERE ContactID = 5"), "Nan Adams|;");
}

TEST_F(ContactsTabTest, AnUnchangedPageIsNotBuiltAgain) {
  TCustomerFrame* f = OpenContacts(1);
  // The count is compared with itself later, so the test does not depend on how many loads opening
  // the tab takes.
  const int built = f->htmlLite1->LoadCount();
  Select(f->lvwContacts, 0);
  WhenModal<TAddContactDlg>([](TAddContactDlg* dlg) { dlg->reject(); });
  f->btnEditContact->click();
  EXPECT_EQ(f->htmlLite1->LoadCount(), built);
  EXPECT_EQ(PageLines(f->htmlLite1).front(), "Gran Adams, Grandmother");

  // The same family's contacts changed on the server show at the next look.
  Run("UPDATE Contacts SET ContactName = 'Nan Adams' WHERE ContactID = 5");
  QTest::qWait(550);
  WhenModal<TAddContactDlg>([](TAddContactDlg* dlg) { dlg->reject(); });
  // The dialog is closed without a change here as well. It is the look at the server afterwards
  // that finds the new name and loads the page again.
  f->btnEditContact->click();
  EXPECT_NE(f->htmlLite1->LoadCount(), built);
  EXPECT_EQ(PageLines(f->htmlLite1).front(), "Nan Adams, Grandmother");
}

// The dialog on its own, shown as the tab shows it, for family 1.
class ContactDlgTest : public ContactsTabTest {
 protected:
  std::unique_ptr<TAddContactDlg> NewDlg(int32_t parentID) {
    // The dialog has no parent widget, so the returned pointer is its only owner. ParentID has to
    // be set before anything is saved, as a new contact is stored under that family.
    auto dlg = std::make_unique<TAddContactDlg>(nullptr, Gateway());
    dlg->ParentID = parentID;
    ShowActive(dlg.get());
    return dlg;
  }
  // Types into a box and leaves it for the next one.
  static void TypeAndLeave(TAddContactDlg* dlg, QLineEdit* edit, const char* text) {
    // Focus events reach a box only in the active window, and leaving a box is what saves it. A
    // message box shown earlier may have taken the activation away.
    ShowActive(dlg);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    // Focus goes from the name to the relationship, and from the relationship to the details.
    // Passing the details box itself would leave the focus where it is, so nothing would be left.
    QLineEdit* next = dlg->edtDetails;
    if (edit == dlg->edtContactName) {
      next = dlg->edtRelationship;
    }
    next->setFocus();
  }
  void AddDetail(TAddContactDlg* dlg, const char* description, const char* details) {
    // The texts are set directly and not typed, so only the click on the add button is being
    // tested.
    dlg->edtDescription->setText(QString::fromUtf8(description));
    dlg->edtDetails->setText(QString::fromUtf8(details));
    QTest::qWait(550);  // a second click within 500 ms is a repeat
    dlg->btnAddDetail->click();
  }
};

TEST_F(ContactDlgTest, NothingButANameIsSavedForABlankContact) {
  // A snapshot of the whole table, compared after the refused changes to show that no contact was
  // created or altered by them.
  const std::string before = Stored("SELECT * FROM Contacts");
  auto dlg = NewDlg(1);
  const std::vector<SeenModal> seen =
      Answering({PressOk}, [&] { TypeAndLeave(dlg.get(), dlg->edtRelationship, "Aunt"); });
  EXPECT_EQ(seen.at(0).title, "Cannot Modify Blank Contact");
  // A find from position 0 that returns 0 means the text begins with this sentence; what follows
  // it is left open.
  EXPECT_EQ(seen.at(0).text.rfind("You cannot modify the details of a blank contact.", 0), 0u);
  EXPECT_TRUE(dlg->edtRelationship->text().isEmpty());
  // Nor a detail; a relationship emptied again says nothing.
  EXPECT_EQ(Answering({PressOk}, [&] { AddDetail(dlg.get(), "Note", "x"); }).at(0).title,
            "Cannot Modify Blank Contact");
  // The change is marked and the exit handler called by hand. The empty list of answers fits the
  // claim that no message is due.
  Answering({}, [&] {
    dlg->edtRelationship->clear();
    dlg->edtRelationship->setModified(true);
    dlg->edtRelationshipExit();
  });
  EXPECT_EQ(dlg->ContactID, 0);
  EXPECT_EQ(Stored("SELECT * FROM Contacts"), before);

  // The name is saved in capitals; the relationship after it keeps them.
  TypeAndLeave(dlg.get(), dlg->edtContactName, "  sue o'neil ");
  EXPECT_EQ(dlg->edtContactName->text().toStdString(), "Sue O'Neil");
  ASSERT_NE(dlg->ContactID, 0);
  TypeAndLeave(dlg.get(), dlg->edtRelationship, "Aunt");
  // Precedence 4 follows the family's existing 1, 2 and 3, so a new contact goes to the end.
  EXPECT_EQ(Stored("SELECT ContactName, Relationship, Precedence FROM Contacts WHERE ContactID "
                   "= " +
                   std::to_string(dlg->ContactID)),
            "Sue O'Neil|Aunt|4|;");
  // A saved contact's name cannot be blanked.
  const std::vector<SeenModal> blank =
      Answering({PressOk}, [&] { TypeAndLeave(dlg.get(), dlg->edtContactName, " "); });
  EXPECT_EQ(blank.at(0).title, "Blank Name Not Allowed");
  // The refused blank is replaced by the saved name, so the box does not differ from the database.
  EXPECT_EQ(dlg->edtContactName->text().toStdString(), "Sue O'Neil");
}

TEST_F(ContactDlgTest, ClosingSavesAPendingNameAndStaysOpenWhenThatFails) {
  {
    auto dlg = NewDlg(1);
    dlg->edtContactName->setFocus();
    QTest::keyClicks(dlg->edtContactName, QStringLiteral("pat"));
    // Focus is still in the name box, so it is closing that has to save the name.
    dlg->reject();
    EXPECT_TRUE(WaitFor([&] { return !dlg->isVisible(); }));
    EXPECT_EQ(dlg->SavedName, "Pat");
    EXPECT_EQ(Stored("SELECT ContactName FROM Contacts WHERE ParentID = 1 AND Precedence = 4"),
              "Pat|;");
  }
  // No family 99 exists, so the server refuses the save and the close has to be called off, or the
  // typed name would be lost.
  auto dlg = NewDlg(99);
  dlg->edtContactName->setFocus();
  QTest::keyClicks(dlg->edtContactName, QStringLiteral("pat"));
  const std::vector<SeenModal> seen = Answering({PressOk}, [&] { dlg->reject(); });
  EXPECT_EQ(seen.at(0).title, "Cannot Save Field");
  EXPECT_EQ(seen.at(0).text, "There is no family 99.");
  // Hiding may come a little after the call, so the check waits for a moment; an immediate one
  // could pass on a dialog about to close.
  QTest::qWait(50);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->ErrorFlag);
}

TEST_F(ContactDlgTest, DetailsAreAddedReplacedMovedAndDeleted) {
  // A description stored in other letters than the dialog writes.
  Run("UPDATE ContactDetails SET Description = 'mobile PHONE' WHERE ContactID = 5 AND SortOrder = "
      "1");
  auto dlg = NewDlg(1);
  // Points the dialog at the existing contact 5 without going through the tab. The name is set
  // separately, as the details alone do not fill it.
  dlg->LoadDetails(5);
  dlg->SetContactName("Gran Adams");
  EXPECT_EQ(Rows(dlg->lvwDetails),
            (Texts{"mobile PHONE/0400 111 222", "Note/Mon & Wed <3pm \"late\""}));
  AddDetail(dlg.get(), "home phone", "02 1111");
  // The same description in other letters replaces that detail's value.
  AddDetail(dlg.get(), "Mobile phone", "0499 000 000");
  // The match ignores case and changes only the value: the stored spelling "mobile PHONE" and its
  // first place stay. "home phone" matched nothing, so it was added last with capitals.
  EXPECT_EQ(Rows(dlg->lvwDetails), (Texts{"mobile PHONE/0499 000 000",
                                          "Note/Mon & Wed <3pm \"late\"", "Home Phone/02 1111"}));
  EXPECT_TRUE(dlg->edtDescription->text().isEmpty());
  EXPECT_EQ(Stored("SELECT Description, Details, SortOrder FROM ContactDetails WHERE ContactID "
                   "= 5 ORDER BY SortOrder"),
            "mobile PHONE|0499 000 000|1|;Note|Mon & Wed <3pm \"late\"|2|;Home Phone|02 1111|3|;");
  // Each case has an empty value, and the description decides the message: "note" matches a stored
  // detail, "Work Phone" matches none, and a space counts as no description.
  const struct {
    const char* description;
    const char* caption;
  } refused[] = {{"note", "Cannot Set Item to Blank"},
                 {"Work Phone", "Cannot Add Blank Details"},
                 {" ", "Detail Description Blank"}};
  for (const auto& r : refused) {
    EXPECT_EQ(Answering({PressOk}, [&] { AddDetail(dlg.get(), r.description, ""); }).at(0).title,
              r.caption);
  }

  // The last detail moved up: down is offered again.
  dlg->lvwDetails->setCurrentItem(dlg->lvwDetails->topLevelItem(2));
  EXPECT_FALSE(dlg->spbtnDown->isEnabled());
  dlg->spbtnUp->click();
  EXPECT_EQ(Rows(dlg->lvwDetails).at(1), "Home Phone/02 1111");
  EXPECT_TRUE(dlg->spbtnDown->isEnabled());
  EXPECT_TRUE(dlg->spbtnUp->isEnabled());
  EXPECT_TRUE(dlg->spbtnDelete->isEnabled());
  EXPECT_EQ(Stored("SELECT Description FROM ContactDetails WHERE ContactID = 5 ORDER BY "
                   "SortOrder"),
            "mobile PHONE|;Home Phone|;Note|;");

  // Nothing is selected again before this click, so the question naming "Home Phone" also shows
  // that the selection followed the item when it moved.
  const std::vector<SeenModal> asked =
      Answering({[](QWidget* modal) {
                  qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
                }},
                [&] { dlg->spbtnDelete->click(); });
  EXPECT_EQ(asked.at(0).title, "Confirm Delete Detail Item");
  EXPECT_EQ(asked.at(0).text,
            "Delete contact detail for this contact for the\nitem labelled as: \"Home Phone\" ?");
  EXPECT_EQ(Rows(dlg->lvwDetails),
            (Texts{"mobile PHONE/0499 000 000", "Note/Mon & Wed <3pm \"late\""}));
  EXPECT_EQ(Stored("SELECT Count(*) FROM ContactDetails WHERE ContactID = 5"), "2|;");
}

}  // namespace
}  // namespace qb::test
