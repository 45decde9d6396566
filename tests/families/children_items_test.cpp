// The children tab's other items and school or group, its checklist and its
// documents sheet, as a user works them, against a live server.

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/settings_file.h"
#include "customer_page_fixture.h"
#include "families/ui/add_child_document_dlg.h"
#include "families/ui/add_child_other_item_dlg.h"
#include "platform/ui/beep.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/sys_image_list.h"
#include "shell/modal_script.h"
#include "support/scoped_env.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Steps shared by the fixtures below. OpenChild, SelectChild and SettleChild work the page and
// wait for its loads, Column and Row read its lists, and Texts reads the database itself, so a
// test can tell what is shown from what is stored.
class ChildrenItemsTest : public CustomerPageTest {
 protected:
  // A sink may hold a reference to a counter local to the test body, which is gone by now. It is
  // removed first so that a beep while the page closes cannot write to it.
  void TearDown() override {
    SetBeepSink(nullptr);
    CustomerPageTest::TearDown();
  }

  // The family's Children tab with the child current and every load done.
  TCustomerFrame* OpenChild(int32_t parentID, int32_t childID) {
    // The first SettleChild is needed because SelectChild searches the list of names, which has to
    // be loaded before the child can be found.
    TCustomerFrame* f = Open(parentID);
    f->PageControl1->setCurrentWidget(f->pgChildren);
    SettleChild();
    SelectChild(childID);
    return f;
  }
  // Looks the child up by the id kept in the item's user data, since names can repeat or be blank.
  // An id that is not in the list changes nothing in the loop and is caught by the check at the
  // end.
  void SelectChild(int32_t childID) {
    QListWidget* list = frame_->lbxChildFirstNames;
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->data(Qt::UserRole).toInt() == childID) {
        list->setCurrentRow(i);
      }
    }
    SettleChild();
    ASSERT_EQ(frame_->ChildID, childID);
  }
  // Pumps events while it waits, so that finished loads can reach the page, and once more
  // afterwards for whatever they queued. A failed ASSERT here ends only this helper, and the
  // calling test runs on.
  void SettleChild() {
    ASSERT_TRUE(WaitFor([this] {
      QCoreApplication::processEvents();
      return !frame_->LoadsPending();
    }));
    QCoreApplication::processEvents();
  }

  // Keeps the order of the view, so comparing the result also checks the sorting.
  std::vector<std::string> Column(const QTreeWidget* view, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
      texts.push_back(view->topLevelItem(i)->text(column).toStdString());
    }
    return texts;
  }
  // Finds the first row whose first column equals the caption. Without a match it records a
  // failure and returns null, which is why SelectRow and Icon test the pointer.
  QTreeWidgetItem* Row(const QTreeWidget* view, const std::string& caption) {
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
      if (view->topLevelItem(i)->text(0).toStdString() == caption) {
        return view->topLevelItem(i);
      }
    }
    ADD_FAILURE() << "no row " << caption;
    return nullptr;
  }
  void SelectRow(QTreeWidget* view, const std::string& caption) {
    if (QTreeWidgetItem* row = Row(view, caption)) {
      view->setCurrentItem(row);
    }
  }

  // The first column of every row of a query, as texts.
  std::vector<std::string> Texts(const std::string& sql) {
    // Reads through a service connection of its own, not through the page or its gateway. Texts
    // and 64-bit integers are converted; a value of any other type comes out as "<null>".
    const QueryResult result = live_->Server().Services().Open(kLiveService)->Select(sql);
    std::vector<std::string> texts;
    for (const auto& row : result.rows) {
      if (const auto* text = std::get_if<std::string>(&row.at(0))) {
        texts.push_back(*text);
      } else if (const auto* number = std::get_if<int64_t>(&row.at(0))) {
        texts.push_back(std::to_string(*number));
      } else {
        texts.push_back("<null>");
      }
    }
    return texts;
  }
};

// Other items: Amy (11) has a group and a pick-up item; the unnamed child
// (12) only a group.
class ChildOtherItemsTest : public ChildrenItemsTest {
 protected:
  // Option 3 is the built-in ChildGroup, so only "Pickup" has to be added. The values read id,
  // option, text, and the last table links child, option and value. "Uncle Bob" is given to no
  // child, so it can appear only as a suggestion.
  void SetUp() override {
    ChildrenItemsTest::SetUp();
    Run("INSERT INTO ChildStringOptionNames VALUES (4, 'Pickup')");
    Run("INSERT INTO ChildStringOptionValues VALUES (1, 3, 'Kindy Blue'), (2, 4, 'Grandma'), "
        "(3, 3, 'Kindy Red'), (4, 4, 'Uncle Bob')");
    Run("INSERT INTO ChildStringOptions VALUES (11, 3, 1), (11, 4, 2), (12, 3, 3)");
  }
  // Gives "name=value" texts by name, with the group included, because the group is stored in the
  // same tables as the other items although the page shows it apart.
  std::vector<std::string> ItemsOf(int32_t childID) {
    return Texts(
        "SELECT n.OptionName & '=' & v.OptionValue FROM ChildStringOptions o JOIN "
        "ChildStringOptionNames n ON n.OptionID = o.OptionID JOIN ChildStringOptionValues v ON "
        "v.ValueID = o.ValueID WHERE o.ChildID = " +
        std::to_string(childID) + " ORDER BY n.OptionName");
  }
  // Runs the add dialog with the name and value typed, then OK.
  void AddItem(const QString& name, const QString& value) {
    // The step must be queued before the click, because the dialog runs inside click(), which
    // returns only once it is closed. Two calls in a row need a pause of about half a second
    // between them, or the button ignores the second click.
    ModalScript script;
    script.Then([&](QWidget* modal) {
      auto* dlg = qobject_cast<TAddChildOtherItemDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      dlg->edtItemName->setText(name);
      dlg->edtItemValue->setText(value);
      dlg->OKBtn->click();
    });
    frame_->btnAddChildOther->click();
    EXPECT_TRUE(script.Done());
    SettleChild();
  }
};

// Checks that the group goes to its own box and not to the list, then edits it as a user would, by
// typing and moving the focus.
TEST_F(ChildOtherItemsTest, TheGroupHasItsOwnBoxAndTheOtherItemsAreListed) {
  TCustomerFrame* f = OpenChild(1, 11);
  EXPECT_EQ(f->edtChildGroup->text().toStdString(), "Kindy Blue");
  EXPECT_EQ(Column(f->lvwChildOther, 0), std::vector<std::string>{"Pickup"});
  EXPECT_EQ(Column(f->lvwChildOther, 1), std::vector<std::string>{"Grandma"});
  // The suggestions are the stored group values, not just Amy's own, so the other child's "Kindy
  // Red" is offered too.
  EXPECT_EQ(f->edtChildGroup->ACStrings(), QStringList({"Kindy Blue", "Kindy Red"}));
  SelectChild(12);
  EXPECT_EQ(f->edtChildGroup->text().toStdString(), "Kindy Red");
  EXPECT_EQ(f->lvwChildOther->topLevelItemCount(), 0);

  // Typing a group and leaving the box stores it; clearing it removes it.
  f->edtChildGroup->setFocus();
  // Selects the old text so that the typing replaces it instead of adding to it.
  f->edtChildGroup->selectAll();
  QTest::keyClicks(f->edtChildGroup, "  Kindy Green ");
  // Moving the focus away is what saves. The stored value is read straight afterwards, without
  // waiting, and must already be there with its outer blanks removed.
  f->edtGrade->setFocus();
  EXPECT_EQ(ItemsOf(12), std::vector<std::string>{"ChildGroup=Kindy Green"});
  // After the save the box must count as unmodified again.
  EXPECT_FALSE(f->edtChildGroup->isModified());
  f->edtChildGroup->setFocus();
  f->edtChildGroup->selectAll();
  // With the whole text selected, one Delete empties the box, and leaving it empty must remove the
  // child's row rather than store a blank value.
  QTest::keyClick(f->edtChildGroup, Qt::Key_Delete);
  f->edtGrade->setFocus();
  EXPECT_TRUE(ItemsOf(12).empty());
}

// Goes through the add dialog five ways: its suggestions, an empty value that removes an item, a
// new item, a blank name that does nothing, and the group's own name, which changes the group box
// instead of the list.
TEST_F(ChildOtherItemsTest, AddingSuggestsNamesAndValuesAndAnEmptyValueRemovesTheItem) {
  TCustomerFrame* f = OpenChild(1, 11);
  {
    // The block ends this script before AddItem starts one of its own.
    ModalScript script;
    script.Then([&](QWidget* modal) {
      auto* dlg = qobject_cast<TAddChildOtherItemDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->windowTitle().toStdString(), "Add Other Child Item (Amy)");
      // ChildGroup is not suggested as a name, although it is accepted when typed, as the last
      // AddItem shows.
      EXPECT_EQ(dlg->edtItemName->ACStrings(), QStringList({"Pickup"}));
      // The dialog has to be shown and active for the focus change below to count.
      ShowActive(dlg);
      dlg->edtItemName->setText(" Pickup ");
      // Entering the value box fetches the values for the typed name, blanks around it ignored.
      // They arrive later, hence the wait.
      dlg->edtItemValue->setFocus();
      EXPECT_TRUE(WaitFor([dlg] { return !dlg->edtItemValue->ACStrings().isEmpty(); }));
      EXPECT_EQ(dlg->edtItemValue->ACStrings(), QStringList({"Grandma", "Uncle Bob"}));
      // OK with the value still empty: Amy's pick-up item is removed, and her group stays.
      dlg->OKBtn->click();
    });
    f->btnAddChildOther->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
  }
  SettleChild();
  EXPECT_EQ(ItemsOf(11), std::vector<std::string>{"ChildGroup=Kindy Blue"});
  EXPECT_EQ(f->lvwChildOther->topLevelItemCount(), 0);

  QTest::qWait(510);  // past the repeat-click guard
  AddItem("Doctor", " Dr Who ");
  EXPECT_EQ(Column(f->lvwChildOther, 1), std::vector<std::string>{"Dr Who"});
  QTest::qWait(510);
  // A blank name adds nothing, whatever the value; the list of stored items further down proves
  // it.
  AddItem("  ", "ignored");
  QTest::qWait(510);
  AddItem("ChildGroup", "Kindy Green");
  EXPECT_EQ(ItemsOf(11), (std::vector<std::string>{"ChildGroup=Kindy Green", "Doctor=Dr Who"}));
  EXPECT_EQ(f->edtChildGroup->text().toStdString(), "Kindy Green");
  EXPECT_EQ(Column(f->lvwChildOther, 0), std::vector<std::string>{"Doctor"});
}

// Presses the button three times: with nothing selected, then answering No, then Yes. Only the
// last may change anything.
TEST_F(ChildOtherItemsTest, DeletingAsksFirstAndBeepsWithoutASelection) {
  int beeps = 0;
  SetBeepSink([&beeps](unsigned) { ++beeps; });
  TCustomerFrame* f = OpenChild(1, 11);
  // No script is waiting at this point, because a press without a selection must beep and open no
  // box.
  f->btnDeleteChildOther->click();
  EXPECT_EQ(beeps, 1);
  SelectRow(f->lvwChildOther, "Pickup");
  // The answers are used up in order, one box per press.
  ModalScript script;
  script.Then([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    box->button(QMessageBox::No)->click();
  });
  script.Then([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    box->button(QMessageBox::Yes)->click();
  });
  f->btnDeleteChildOther->click();
  EXPECT_EQ(ItemsOf(11).size(), 2u);
  f->btnDeleteChildOther->click();
  SettleChild();
  // Fatal, because the lines below index the boxes that were seen.
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[0].title, "Delete Item");
  EXPECT_EQ(script.Seen()[0].text, "Child: Amy\nItem Name: Pickup");
  EXPECT_EQ(ItemsOf(11), std::vector<std::string>{"ChildGroup=Kindy Blue"});
  EXPECT_EQ(f->lvwChildOther->topLevelItemCount(), 0);
}

// The checklist: the three built-in items and "Allergy Plan", which defaults
// to false; Amy (11) has said yes to the first and no to the second.
class ChildChecklistTest : public ChildrenItemsTest {
 protected:
  // The last column of the names table is the default-to-false flag. Amy gets no row for items 3
  // and 4, so these show the two possible defaults.
  void SetUp() override {
    ChildrenItemsTest::SetUp();
    Run("INSERT INTO ChildBooleanOptionNames VALUES (4, 'Allergy Plan', 1)");
    Run("INSERT INTO ChildBooleanOptions VALUES (11, 1, 1), (11, 2, 2)");
  }
  // Ticked stands for a stored 1, unticked for 2 and grey for no value, except that an item
  // defaulting to false shows unticked when it has none.
  std::vector<Qt::CheckState> States() {
    std::vector<Qt::CheckState> states;
    for (int i = 0; i < frame_->chklbxChildOptions->count(); ++i) {
      states.push_back(frame_->chklbxChildOptions->item(i)->checkState());
    }
    return states;
  }
  // "none" means that there is no row, which is how an item without an answer is stored.
  std::string Stored(int32_t childID, int optionID) {
    const std::vector<std::string> values = Texts(
        "SELECT OptionValue FROM ChildBooleanOptions WHERE ChildID = " + std::to_string(childID) +
        " AND OptionID = " + std::to_string(optionID));
    return values.empty() ? "none" : values.front();
  }
  // Space on the entry, as the user toggles it; then the stored value.
  void Toggle(int row) {
    // Returns without waiting for the save, so a test that looks at the database afterwards has to
    // poll Stored.
    QListWidget* list = frame_->chklbxChildOptions;
    list->setFocus();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
  }
};

TEST_F(ChildChecklistTest, EntriesShowTheStoredValuesOrTheItemsDefault) {
  TCustomerFrame* f = OpenChild(1, 11);
  ASSERT_EQ(f->chklbxChildOptions->count(), 4);
  EXPECT_EQ(f->chklbxChildOptions->item(3)->text().toStdString(), "Allergy Plan");
  // Item 1 has a stored 1 and item 2 a stored 2. Items 3 and 4 have no row: 3 is grey, and 4 is
  // unticked because of its default.
  EXPECT_EQ(States(), (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked,
                                                   Qt::Unchecked}));
  SelectChild(12);
  // This child has no stored answers, so just the defaults remain.
  EXPECT_EQ(States(), (std::vector<Qt::CheckState>{Qt::PartiallyChecked, Qt::PartiallyChecked,
                                                   Qt::PartiallyChecked, Qt::Unchecked}));
}

// Follows one entry through its full cycle and then checks the special case of an item that
// defaults to false.
TEST_F(ChildChecklistTest, EachClickMovesOnAndIsSavedAtOnce) {
  TCustomerFrame* f = OpenChild(1, 11);
  const struct {
    Qt::CheckState state;
    const char* stored;
  } cycle[] = {{Qt::Checked, "1"}, {Qt::Unchecked, "2"}, {Qt::PartiallyChecked, "none"}};
  // Item 3 starts grey without a row, so three presses bring it back to where it began: 1, then 2,
  // then no row.
  for (const auto& step : cycle) {
    Toggle(2);
    EXPECT_EQ(f->chklbxChildOptions->item(2)->checkState(), step.state);
    EXPECT_TRUE(WaitFor([&] { return Stored(11, 3) == step.stored; })) << step.stored;
  }
  // The unticked default-false item turns grey and stores no value, which
  // shows unticked again once read back.
  Run("INSERT INTO ChildBooleanOptions VALUES (11, 4, 2)");
  // Going to the other child and back makes the page read the values again, which it must do to
  // see the row just inserted by SQL.
  SelectChild(12);
  SelectChild(11);
  Toggle(3);
  // From unticked the next state is grey, for this item as well.
  EXPECT_EQ(f->chklbxChildOptions->item(3)->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(WaitFor([&] { return Stored(11, 4) == "none"; }));
  SelectChild(12);
  SelectChild(11);
  // With its row gone, the item falls back to its default, so the grey just shown turns to
  // unticked after the new read.
  EXPECT_EQ(f->chklbxChildOptions->item(3)->checkState(), Qt::Unchecked);
  // The answers to the other items must have come through all these saves unchanged.
  EXPECT_EQ(Stored(11, 1), "1");
  EXPECT_EQ(Stored(11, 2), "2");
}

TEST_F(ChildChecklistTest, QuickClicksAreAllSavedInTheirOrder) {
  OpenChild(1, 11);
  // Empties the record of calls, so that the count below covers the saves of this test alone.
  ForgetCalls();
  // The first save waits on the server while the entry is clicked twice
  // more, back to grey: the last click is saved too, after the other two.
  gate_.Hold(OperationNamed("SetChildBooleanOption"));
  Toggle(2);
  // Makes sure the first save is really held at the server before the entry is pressed again;
  // otherwise the later presses might not overlap it.
  ASSERT_TRUE(gate_.WaitHeld(1));
  Toggle(2);
  Toggle(2);
  gate_.Release();
  // Counts the saves by name among the recorded calls, since loads are recorded there too.
  const auto saves = [&] {
    const std::vector<std::string> calls = Calls();
    return std::count(calls.begin(), calls.end(), "SetChildBooleanOption");
  };
  // Both conditions are needed. No row is also the state before the first save, so the stored
  // value alone would pass too early, and the count alone would not show that the last press won.
  EXPECT_TRUE(WaitFor([&] { return saves() == 3 && Stored(11, 3) == "none"; }, 7000))
      << saves() << " saves, stored " << Stored(11, 3);
  // Reads the child again, so the grey entry comes from the database and not from the presses.
  SelectChild(12);
  SelectChild(11);
  EXPECT_EQ(States()[2], Qt::PartiallyChecked);
}

// Adds items through the dialog, then deletes one after a refusal without a selection and a No.
// Items belong to all children, so the effect is checked in the table of names.
TEST_F(ChildChecklistTest, ItemsAreAddedAndDeletedForAllChildren) {
  TCustomerFrame* f = OpenChild(1, 11);
  // Fills in the dialog by control number: 101 is the name, 102 the default-to-false box and 1 the
  // OK button. The script lives for one dialog only.
  auto addItem = [&](const char* name, bool defaultFalse) {
    ModalScript script;
    script.Then([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "New Checklist Item");
      GetDlgItem<QLineEdit>(modal, 101)->setText(QString::fromUtf8(name));
      GetDlgItem<QCheckBox>(modal, 102)->setChecked(defaultFalse);
      GetDlgItem<QPushButton>(modal, 1)->click();
    });
    f->btnAddChecklistItem->click();
    EXPECT_TRUE(script.Done());
  };
  // A blank name is dropped even with OK pressed, so the count stays at 4.
  addItem("   ", true);
  EXPECT_EQ(f->chklbxChildOptions->count(), 4);
  addItem(" Sun Cream ", true);
  addItem("Excursions", false);
  ASSERT_EQ(f->chklbxChildOptions->count(), 6);
  // The name is trimmed. The new entries show at once with their defaults, unticked for the first
  // and grey for the second.
  EXPECT_EQ(f->chklbxChildOptions->item(4)->text().toStdString(), "Sun Cream");
  EXPECT_EQ(f->chklbxChildOptions->item(4)->checkState(), Qt::Unchecked);
  EXPECT_EQ(f->chklbxChildOptions->item(5)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(Texts("SELECT OptionName & ':' & DefaultToFalse FROM ChildBooleanOptionNames "
                  "WHERE OptionID > 4 ORDER BY OptionID"),
            (std::vector<std::string>{"Sun Cream:1", "Excursions:0"}));

  // Three boxes in order: the notice that nothing is selected, then the confirmation answered No,
  // then the same one answered Yes.
  ModalScript script;
  script.Then(PressOk);
  script.Then(
      [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click(); });
  script.Then(
      [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
  f->chklbxChildOptions->clearSelection();
  f->btnDeleteChecklistItem->click();
  f->chklbxChildOptions->setCurrentRow(5);
  f->btnDeleteChecklistItem->click();
  EXPECT_EQ(f->chklbxChildOptions->count(), 6);
  // The entry is still selected after the No, so the second press asks about the same item.
  f->btnDeleteChecklistItem->click();
  ASSERT_EQ(script.Seen().size(), 3u);
  EXPECT_EQ(script.Seen()[0].title, "Nothing Selected");
  EXPECT_EQ(script.Seen()[1].title, "Confirm Delete Item");
  EXPECT_EQ(script.Seen()[1].text,
            "This will delete the \"Excursions\" item for ALL children.\n\nAre you sure you "
            "want to continue?");
  EXPECT_EQ(f->chklbxChildOptions->count(), 5);
  EXPECT_EQ(Texts("SELECT OptionName FROM ChildBooleanOptionNames WHERE OptionID > 4"),
            std::vector<std::string>{"Sun Cream"});
}

// Documents of Amy (11) under a root folder "Docs": one file catalogued
// twice, paths that lead outside the root, and a file that is gone.
class ChildDocumentsTest : public ChildrenItemsTest {
 protected:
  // Lays out a root folder, a sibling folder and a stand-alone bin folder in a temporary
  // directory, then catalogues seven rows for Amy that cover six different paths.
  void SetUp() override {
    ChildrenItemsTest::SetUp();
    // Resolves symbolic links in the temporary path, so that paths built from it can be compared
    // as text with those the page shows.
    top_ = fs::canonical(dir_.path().toStdString()).string();
    root_ = top_ + "/Docs";
    fs::create_directories(root_ + "/Smith");
    fs::create_directories(root_ + "/Sub");
    // The sibling's name begins with the root's own name, so a check that merely compared the
    // start of the path text would take this folder for part of the root.
    fs::create_directories(top_ + "/DocsOld");
    fs::create_directories(top_ + "/bin");
    Touch(root_ + "/Smith/Form.pdf");
    Touch(root_ + "/Smith/Photo.txt");
    Touch(top_ + "/DocsOld/Old.pdf");
    // A small script in place of the desktop's opener: it writes its arguments to the file
    // "opened", which shows whether a document was opened and with which path. The temporary
    // stream is closed at the end of the statement, so the script is complete before it is used.
    std::ofstream(top_ + "/bin/xdg-open") << "#!/bin/sh\necho \"$*\" > '" << top_ << "/opened'\n";
    fs::permissions(top_ + "/bin/xdg-open", fs::perms::owner_all);
    // Must be written before the page is opened by a test. It lands under the temporary
    // configuration folder set up by config_, not in the user's own settings.
    WriteSettingString("Settings", "ChildDocsRoot", root_, "");
    Run("INSERT INTO ChildDocuments VALUES (11, 'Smith/Form.pdf', 'Enrolment Form'), "
        "(11, 'Smith/Form.pdf', 'Same Form'), (11, 'Smith\\Photo.txt', 'Photo'), "
        "(11, '../DocsOld/Old.pdf', 'Escape'), "
        "(11, '/etc/passwd', 'Passwd'), (11, 'C:\\x.pdf', 'Drive'), (11, 'Gone.pdf', 'Gone')");
  }
  static void Touch(const std::string& path) { std::ofstream(path) << "%PDF-1.4\n"; }
  // Shows the paths as stored, so "Smith\Photo.txt" keeps its backslash here although the list
  // shows a slash.
  std::vector<std::string> Catalogue() {
    return Texts(
        "SELECT Description & '=' & RelativePath FROM ChildDocuments WHERE ChildID = 11 "
        "ORDER BY Description");
  }
  // The icon's index is kept in the row's user data, one role above Qt::UserRole. The -1 for an
  // absent row matches no icon a test expects.
  int Icon(const std::string& description) {
    QTreeWidgetItem* row = Row(frame_->lvwChildDocuments, description);
    return row ? row->data(0, Qt::UserRole + 1).toInt() : -1;
  }
  // Asks the same image list as the page for the index, so the two numbers can be compared.
  int MissingIcon() {
    return frame_->sysimgChildDocs->GetFileIconIndex(QCoreApplication::applicationDirPath() +
                                                     "/missing.ico");
  }
  TCustomerFrame* OpenDocuments() {
    TCustomerFrame* f = OpenChild(1, 11);
    f->pgcChildDetails->setCurrentWidget(f->tabChildDocuments);
    return f;
  }
  // Makes a script step that picks a file in the file dialog. The path is captured by value
  // because the step runs later. QFileDialog's own accept() is protected, so it is called through
  // QDialog.
  static std::function<void(QWidget*)> Choose(const std::string& file) {
    return [file](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dlg, nullptr);
      dlg->selectFile(QString::fromStdString(file));
      static_cast<QDialog*>(dlg)->accept();
    };
  }

  // Declared before the two settings below because both use its path, and members are built in
  // this order. It is also destroyed after them, so the variables do not outlive the folder they
  // point to.
  QTemporaryDir dir_;
  ScopedEnv config_{"XDG_CONFIG_HOME", dir_.path().toUtf8() + "/config"};
  // The folder with the opener script comes first, so that it is found ahead of a real xdg-open in
  // the system folders.
  ScopedEnv path_{"PATH", dir_.path().toUtf8() + "/bin:/bin:/usr/bin"};
  std::string top_;
  std::string root_;
};

TEST_F(ChildDocumentsTest, OnlyFilesInsideTheRootShowTheirIconAndOpen) {
  TCustomerFrame* f = OpenDocuments();
  EXPECT_EQ(Column(f->lvwChildDocuments, 0),
            (std::vector<std::string>{"Drive", "Enrolment Form", "Escape", "Gone", "Passwd",
                                      "Photo", "Same Form"}));
  // The stored backslash is shown as a slash, which is also what lets the file be found on this
  // platform.
  EXPECT_EQ(Row(f->lvwChildDocuments, "Photo")->text(1).toStdString(), "Smith/Photo.txt");
  // Without this icon file the comparisons with MissingIcon() would prove nothing.
  ASSERT_TRUE(fs::exists(QCoreApplication::applicationDirPath().toStdString() + "/missing.ico"));
  const int pdf =
      f->sysimgChildDocs->GetFileIconIndex(QString::fromStdString(root_) + "/Smith/Form.pdf");
  EXPECT_NE(pdf, MissingIcon());
  for (const char* own : {"Enrolment Form", "Same Form"}) {
    EXPECT_EQ(Icon(own), pdf) << own;
  }
  EXPECT_EQ(Icon("Photo"), f->sysimgChildDocs->GetFileIconIndex(QString::fromStdString(root_) +
                                                                "/Smith/Photo.txt"));
  // Escape names a file that exists, but outside the root, so it must look the same as the one
  // that is gone.
  for (const char* missing : {"Drive", "Escape", "Gone", "Passwd"}) {
    EXPECT_EQ(Icon(missing), MissingIcon()) << missing;
  }

  ModalScript script;
  script.Then(PressOk);
  script.Then(PressOk);
  // Nothing is selected yet, so this press gets the first box, and the press after selecting
  // "Passwd" gets the second.
  f->btnViewChildDocument->click();
  SelectRow(f->lvwChildDocuments, "Passwd");
  f->btnViewChildDocument->click();
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[0].title, "No Document Selected");
  EXPECT_EQ(script.Seen()[1].title, "Cannot Open Document");
  // The absolute path is appended to the root rather than replacing it, which explains the double
  // slash: the file looked for lies under the root and is not there.
  EXPECT_EQ(script.Seen()[1].text,
            "There is no file with the following location:\n" + root_ + "//etc/passwd");
  EXPECT_FALSE(fs::exists(top_ + "/opened"));

  SelectRow(f->lvwChildDocuments, "Photo");
  f->btnViewChildDocument->click();
  // Read right after the press, so the opener must have run to its end by then.
  std::ifstream opened(top_ + "/opened");
  std::string argument;
  std::getline(opened, argument);
  EXPECT_EQ(argument, root_ + "/Smith/Photo.txt");
}

TEST_F(ChildDocumentsTest, AddingTakesAFileInsideTheRootAndANewDescription) {
  // With "Sub/" in front, 76 letters make a relative path of 80 characters, the longest accepted,
  // and 77 letters make one of 81.
  const std::string name80(76, 'a');
  const std::string name81(77, 'b');
  Touch(root_ + "/Sub/" + name80);
  Touch(root_ + "/Sub/" + name81);
  TCustomerFrame* f = OpenDocuments();
  ModalScript script;
  script.Then([&](QWidget* modal) {
    auto* dlg = qobject_cast<TdlgAddChildDocument*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->lblChildDocsRootFolder->text().toStdString(), root_);
    // The file dialogs and boxes open over this one while its step runs.
    ModalScript inner;
    // Five steps for three picks: the first two picks are each followed by a box that refuses the
    // file, and the third is accepted.
    inner.Then(Choose(root_ + "/Sub/" + name81));
    inner.Then(PressOk);
    inner.Then(Choose(top_ + "/DocsOld/Old.pdf"));
    inner.Then(PressOk);
    inner.Then(Choose(root_ + "/Sub/" + name80));
    dlg->spbtnSelectDocument->click();  // 81 characters
    dlg->spbtnSelectDocument->click();  // the sibling folder
    // Neither refused file may leave its path in the dialog.
    EXPECT_EQ(dlg->lblRelativePath->text().toStdString(), "< no file selected >");
    dlg->edtDocDescription->setText("Medical Plan");
    // A description alone is not enough; OK needs an accepted file as well.
    EXPECT_FALSE(dlg->OKBtn->isEnabled());
    dlg->spbtnSelectDocument->click();  // 80 characters
    EXPECT_EQ(dlg->lblRelativePath->text().toStdString(), "Sub/" + name80);
    EXPECT_TRUE(dlg->OKBtn->isEnabled());
    // Amy already has "Enrolment Form", and letter case does not count, so OK is disabled again
    // while the file stays chosen.
    dlg->edtDocDescription->setText("enrolment FORM");
    EXPECT_FALSE(dlg->OKBtn->isEnabled());
    dlg->edtDocDescription->setText("Medical Plan");
    EXPECT_TRUE(inner.Done());
    EXPECT_EQ(inner.Unexpected(), 0);
    ASSERT_EQ(inner.Seen().size(), 5u);
    // Entries 0, 2 and 4 are the file dialogs, so the two boxes are numbers 1 and 3.
    EXPECT_EQ(inner.Seen()[1].title, "Document Path Too Long");
    EXPECT_EQ(inner.Seen()[3].title, "Document Not Under Nominated Path");
    // Comes last because it closes the dialog whose controls the checks above still read.
    dlg->OKBtn->click();
  });
  f->btnAddChildDocument->click();
  SettleChild();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.Unexpected(), 0);
  const std::vector<std::string> catalogue = Catalogue();
  EXPECT_NE(std::find(catalogue.begin(), catalogue.end(), "Medical Plan=Sub/" + name80),
            catalogue.end());
  EXPECT_EQ(Icon("Medical Plan"),
            f->sysimgChildDocs->GetFileIconIndex(QString::fromStdString(root_ + "/Sub/" + name80)));
}

// Deletes a document together with its file by choosing button 203 in place of the preset 202. The
// file had two descriptions, and both rows must go, since neither would have a file any more.
TEST_F(ChildDocumentsTest, OneDeleteRemovesEveryDescriptionOfTheFile) {
  TCustomerFrame* f = OpenDocuments();
  ModalScript script;
  script.Then([](QWidget* modal) {
    EXPECT_EQ(GetDlgItem<QLabel>(modal, 101)->text().toStdString(), "Same Form");
    EXPECT_TRUE(GetDlgItem<QRadioButton>(modal, 202)->isChecked());
    GetDlgItem<QRadioButton>(modal, 203)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  SelectRow(f->lvwChildDocuments, "Same Form");
  f->btnDeleteChildDocument->click();
  SettleChild();
  EXPECT_EQ(script.Seen().front().title, "Delete Child Document");
  EXPECT_FALSE(fs::exists(root_ + "/Smith/Form.pdf"));
  EXPECT_EQ(Column(f->lvwChildDocuments, 0),
            (std::vector<std::string>{"Drive", "Escape", "Gone", "Passwd", "Photo"}));

  // A path outside the root is only de-catalogued, its file left alone.
  QTest::qWait(510);
  // The same choice as before, this time for "Escape": its row is removed, but the file lies
  // outside the root and must survive.
  script.Then([](QWidget* modal) {
    GetDlgItem<QRadioButton>(modal, 203)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  SelectRow(f->lvwChildDocuments, "Escape");
  f->btnDeleteChildDocument->click();
  SettleChild();
  EXPECT_TRUE(fs::exists(top_ + "/DocsOld/Old.pdf"));
  EXPECT_EQ(Catalogue(),
            (std::vector<std::string>{"Drive=C:\\x.pdf", "Gone=Gone.pdf", "Passwd=/etc/passwd",
                                      "Photo=Smith\\Photo.txt"}));
}

TEST_F(ChildDocumentsTest, AnUnreachableRootShowsEveryDocumentMissing) {
  // Moves the root away instead of deleting it, so the end of the test can show that the files
  // themselves were not touched.
  fs::rename(root_, top_ + "/Away");
  TCustomerFrame* f = OpenDocuments();
  ASSERT_EQ(f->lvwChildDocuments->topLevelItemCount(), 7);
  for (const std::string& description : Column(f->lvwChildDocuments, 0)) {
    EXPECT_EQ(Icon(description), MissingIcon()) << description;
  }
  ModalScript script;
  script.Then(PressOk);  // View still tries the path
  script.Then([](QWidget* modal) {
    GetDlgItem<QRadioButton>(modal, 203)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  // Cancelling the box that says the file cannot be deleted keeps the catalogue as it was; OK in
  // the second round removes the rows anyway.
  script.Then([](QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click();
  });
  script.Then([](QWidget* modal) {
    GetDlgItem<QRadioButton>(modal, 203)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  script.Then(
      [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click(); });
  SelectRow(f->lvwChildDocuments, "Enrolment Form");
  f->btnViewChildDocument->click();
  f->btnDeleteChildDocument->click();
  // All seven rows are still there after the Cancel, and the row stays selected for the next
  // press.
  EXPECT_EQ(Catalogue().size(), 7u);
  QTest::qWait(510);
  f->btnDeleteChildDocument->click();
  SettleChild();
  ASSERT_EQ(script.Seen().size(), 5u);
  EXPECT_EQ(script.Seen()[0].text,
            "There is no file with the following location:\n" + root_ + "/Smith/Form.pdf");
  EXPECT_EQ(script.Seen()[2].title, "Cannot Delete File");
  // Two rows fewer, because "Enrolment Form" and "Same Form" share the path that was removed.
  EXPECT_EQ(Catalogue().size(), 5u);
  EXPECT_TRUE(fs::exists(top_ + "/Away/Smith/Form.pdf"));
}

TEST_F(ChildDocumentsTest, AddingNeedsARootThatCanBeReached) {
  // The setting still names the folder, but the folder itself no longer exists.
  fs::remove_all(root_);
  TCustomerFrame* f = OpenDocuments();
  ModalScript script;
  script.Then(PressOk);
  f->btnAddChildDocument->click();
  // A single box was seen, so the add dialog did not open after the notice.
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Invalid Setting");
}

}  // namespace
}  // namespace qb::test
