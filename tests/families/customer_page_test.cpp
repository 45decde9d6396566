#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <map>
#include <thread>
#include <utility>

#include "core/settings_file.h"
#include "customer_page_fixture.h"
#include "families/fam_summary.h"
#include "families/ui/find_family_dlg.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/tooltip_manager.h"
#include "shell/controls/tooltip_window.h"
#include "shell/modal_script.h"
#include "support/posted_message_probe.h"

namespace qb::test {
namespace {

std::string Text(const QLineEdit* edit) {
  return edit->text().toStdString();
}

std::vector<std::string> Rows(const QTreeWidget* list, int column) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    rows.push_back(list->topLevelItem(i)->text(column).toStdString());
  }
  return rows;
}

bool Down(const QPushButton* b) {
  return b->isChecked();
}

// How many of the Summary tab's edits and commands (boxes and buttons) can
// be used, and how many there are.
std::pair<int, int> UsableSummaryEdits(const TCustomerFrame* f) {
  std::pair<int, int> counts{0, 0};
  for (const QWidget* w : f->pnlSummary->findChildren<QWidget*>()) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QComboBox*>(w)) {
      counts.first += w->isEnabled() ? 1 : 0;
      ++counts.second;
    }
  }
  return counts;
}

TEST_F(CustomerPageTest, ActivationChoosesTheCurrentFamily) {
  struct Case {
    int32_t currParent;
    int32_t shown;
    bool activeList;
  } cases[] = {{3, 3, true}, {2, 2, false}, {77, 4, true}};
  for (const Case& c : cases) {
    main_->Messages.clear();
    TCustomerFrame* f = Open(c.currParent);
    EXPECT_EQ(f->ParentID, c.shown) << c.currParent;
    EXPECT_EQ(Gateway().CurrParent.load(), c.shown);
    EXPECT_EQ(Down(f->spbtnActive), c.activeList);
    EXPECT_EQ(Down(f->spbtnAll), !c.activeList);
    EXPECT_EQ(f->cboCustomers->currentData().toInt(), c.shown);
    EXPECT_FALSE(Down(f->spbtnNew));
    QCoreApplication::processEvents();
    ASSERT_FALSE(main_->Messages.empty());
    EXPECT_EQ(main_->Messages.back(), std::make_pair(WM_CUSTOMERPAGESHOWN, WPARAM{1}));
    EXPECT_TRUE(f->lblEzidebitUser->isHidden());
    ASSERT_TRUE(f->ToolTipManager1->ShowTipFor(f->edtBPAYCustRef));
    EXPECT_EQ(f->ToolTipManager1->ToolTipWnd()->Title().toStdString(), "Customer ID");
    f->ToolTipManager1->HideTip();
    delete f;
  }
  Run("DELETE FROM Parents");
  TCustomerFrame* f = Open(3);
  ASSERT_TRUE(WaitFor([f] { return Down(f->spbtnNew); }));
  EXPECT_EQ(f->ParentID, 0);
  EXPECT_TRUE(Down(f->spbtnAll));
  EXPECT_EQ(QApplication::focusWidget(), f->edtFamilyName);
  EXPECT_EQ(f->lblRecordCount->text().toStdString(), "of 0");
}

TEST_F(CustomerPageTest, LockoutsHideAndDisableSheetsByExactName) {
  Run("INSERT INTO UserLockouts VALUES ('anna', 'Customers', 'pgSummary')");
  Run("INSERT INTO UserLockouts VALUES ('anna', 'CustomerDisableTabs', 'pgContacts')");
  Run("INSERT INTO UserLockouts VALUES ('anna', 'CustomerDisableTabs', 'PGCCB')");
  TCustomerFrame* f = Open(1);
  QTabWidget* tabs = f->PageControl1;
  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(f->pgSummary)));
  EXPECT_FALSE(f->spbtnNew->isEnabled());
  EXPECT_FALSE(f->btnDelete->isEnabled());
  EXPECT_FALSE(tabs->isTabEnabled(tabs->indexOf(f->pgContacts)));
  EXPECT_TRUE(tabs->isTabEnabled(tabs->indexOf(f->pgCCB)));
  EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(f->pgChildren)));
  EXPECT_EQ(tabs->currentWidget(), f->pgParents);
  // The server refuses what the page hides.
  EXPECT_THROW(Gateway().DeleteParent(2), std::exception);
  EXPECT_EQ(Count("Parents"), 4);
}

TEST_F(CustomerPageTest, NavigatorWalksTheActiveAndAllLists) {
  TCustomerFrame* f = Open(1);
  EXPECT_EQ(f->lblRecordCount->text().toStdString(), "of 3 (Active)");
  EXPECT_EQ(Text(f->edtRecNum), "1");
  EXPECT_FALSE(f->arwbtnPrev->isEnabled());
  f->arwbtnNext->click();
  Settle();
  EXPECT_EQ(f->ParentID, 3);  // 2 has no active child
  EXPECT_EQ(Gateway().CurrParent.load(), 3);
  f->spbtnAll->click();
  Settle();
  EXPECT_EQ(f->lblRecordCount->text().toStdString(), "of 4");
  EXPECT_EQ(Text(f->edtRecNum), "3");
  f->arwbtnPrev->click();
  Settle();
  EXPECT_EQ(f->ParentID, 2);
  f->spbtnActive->click();  // walks back from 2 to the active 1
  Settle();
  EXPECT_EQ(f->ParentID, 1);
  f->arwbtnLast->click();
  Settle();
  EXPECT_EQ(f->ParentID, 4);
  EXPECT_FALSE(f->arwbtnNext->isEnabled());

  WhenModal<QDialog>([](QDialog* dlg) {
    GetDlgItem<QRadioButton>(dlg, 102)->click();
    GetDlgItem<QPushButton>(dlg, 1)->click();
  });
  f->btnSortOrder->click();
  EXPECT_EQ(f->lblSortOrder->text().toStdString(), "[alphabetical]");
  // "<BLANK>: Dee", "ADAMS: Ann Adams", "CLARK: Cy Clark" by character code.
  EXPECT_EQ(f->Lists.ActiveParents.GetCommaText(), "4, 1, 3");
  EXPECT_EQ(Text(f->edtRecNum), "1");
  EXPECT_EQ(ReadSettingInteger("Settings", "CustomerSortOrder", 0), 1);
}

TEST_F(CustomerPageTest, NewNamesAFamilyAndRenamesKeepTheAccountPart) {
  TCustomerFrame* f = Open(2);
  // Tabs stay closed until the family has a name.
  f->spbtnNew->click();
  EXPECT_EQ(f->ParentID, 0);
  EXPECT_TRUE(Text(f->edtFamilyName).empty());
  {
    ModalScript script;
    script.Then(PressOk);
    const QRect tab = f->PageControl1->tabBar()->tabRect(2);
    QTest::mouseClick(f->PageControl1->tabBar(), Qt::LeftButton, {}, tab.center());
    ASSERT_TRUE(WaitFor([&] { return script.Done(); }));
    EXPECT_EQ(script.Seen().back().title, "Family Name Needed First");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->pgSummary);
  }

  ShowActive(main_.get());
  f->edtFamilyName->setFocus();
  QTest::keyClicks(f->edtFamilyName, "  nguyen ");
  QTest::keyClick(f->edtFamilyName, Qt::Key_Return);
  Settle();
  ASSERT_GT(f->ParentID, 4);
  EXPECT_EQ(Text(f->edtFamilyName), "NGUYEN");
  EXPECT_FALSE(Down(f->spbtnNew));
  EXPECT_EQ(f->cboCustomers->currentText().toStdString(), "NGUYEN");
  EXPECT_GE(f->Lists.ActiveParents.IndexOf(f->ParentID), 0);
  EXPECT_EQ(Count("Parents WHERE FamilyName = 'NGUYEN'"), 1);

  for (auto [id, expected] : {std::pair{1, "ALLEN: Ann Adams"}, {2, "BLACK: "}}) {
    f->cboCustomers->setCurrentIndex(f->cboCustomers->findData(id));
    f->cboCustomersSelect(f->cboCustomers->currentIndex());
    Settle();
    ShowActive(main_.get());
    f->edtFamilyName->setFocus();
    f->edtFamilyName->selectAll();
    QTest::keyClicks(f->edtFamilyName, expected[0] == 'A' ? "allen" : "black");
    ASSERT_TRUE(f->CanLeave(true));
    EXPECT_EQ(f->cboCustomers->currentText().toStdString(), expected);
  }

  // A blank name is refused, the old one comes back and the page stays.
  ShowActive(main_.get());
  f->edtFamilyName->setFocus();
  f->edtFamilyName->selectAll();
  QTest::keyClick(f->edtFamilyName, Qt::Key_Delete);
  {
    ModalScript blank;
    blank.Then(PressOk);
    EXPECT_FALSE(f->CanLeave(true));
    ASSERT_TRUE(blank.Done());
    EXPECT_EQ(blank.Seen().back().title, "Blank Family Name Not Allowed");
  }
  EXPECT_EQ(Text(f->edtFamilyName), "BLACK");
  EXPECT_EQ(Count("Parents WHERE ParentID = 2 AND FamilyName = 'BLACK'"), 1);

  // Clicking another tab with a blank name: the same box, and the tab stays.
  ShowActive(main_.get());
  f->edtFamilyName->setFocus();
  f->edtFamilyName->selectAll();
  QTest::keyClick(f->edtFamilyName, Qt::Key_Backspace);
  ModalScript onTab;
  onTab.Then(PressOk);
  QTest::mouseClick(
      f->PageControl1->tabBar(), Qt::LeftButton, {},
      f->PageControl1->tabBar()->tabRect(f->PageControl1->indexOf(f->pgContacts)).center());
  ASSERT_TRUE(WaitFor([&] { return onTab.Done(); }));
  ASSERT_EQ(onTab.Seen().size(), 1u);
  EXPECT_EQ(onTab.Seen()[0].title, "Blank Family Name Not Allowed");
  EXPECT_EQ(onTab.Seen()[0].text.rfind("A customer cannot have a blank Family Name.", 0), 0u);
  EXPECT_EQ(f->PageControl1->currentWidget(), f->pgSummary);
  EXPECT_EQ(Text(f->edtFamilyName), "BLACK");
  EXPECT_EQ(main_->focusWidget(), f->edtFamilyName);
  EXPECT_EQ(Count("Parents WHERE ParentID = 2 AND FamilyName = 'BLACK'"), 1);
}

TEST_F(CustomerPageTest, DeletingTheFirstAndTheOnlyFamily) {
  Run("DELETE FROM Parents WHERE ParentID IN (3, 4)");
  TCustomerFrame* f = Open(1);
  f->spbtnAll->click();
  Settle();
  ModalScript script;
  script.Then(PressOk);
  f->btnDelete->click();
  Settle();
  EXPECT_EQ(script.Seen().at(0).title, "Confirm Delete Customer");
  EXPECT_EQ(script.Seen().at(0).text, "ADAMS: Ann Adams");
  EXPECT_EQ(f->ParentID, 2);
  EXPECT_EQ(Count("Parents"), 1);
  EXPECT_EQ(Count("ParentNotes"), 0);
  script.Then(PressOk);
  f->btnDelete->click();
  Settle();
  EXPECT_EQ(f->ParentID, 0);
  EXPECT_TRUE(Down(f->spbtnNew));
  EXPECT_EQ(f->cboCustomers->count(), 0);
}

TEST_F(CustomerPageTest, FindFamilies) {
  TCustomerFrame* f = Open(1);
  struct Case {
    int search, field;
    const char* text;
    const char* refusal;  // the box inside the dialog, or nullptr
    int32_t found;
  } cases[] = {
      {102, 108, "123-456-789A", nullptr, 3},  {102, 108, "12345678A", "Invalid CRN", 0},
      {103, 109, "1/2/03", nullptr, 4},        {104, 106, "C-3", nullptr, 3},
      {102, 106, "   ", "Nothing To Find", 0}, {103, 107, "Nobody", nullptr, 0},
  };
  for (const Case& c : cases) {
    ModalScript script;
    script.Then([&c](QWidget* modal) {
      auto* dlg = qobject_cast<QDialog*>(modal);
      GetDlgItem<QRadioButton>(dlg, c.search)->click();
      if (c.search != 104) {
        GetDlgItem<QRadioButton>(dlg, c.field)->click();
      }
      GetDlgItem<QLineEdit>(dlg, 111)->setText(QString::fromLatin1(c.text));
      // Queued: a refusal box must not open inside this step.
      QMetaObject::invokeMethod(GetDlgItem<QPushButton>(dlg, 112), "click", Qt::QueuedConnection);
    });
    if (c.refusal) {
      script.Then(PressOk);
      script.Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    } else if (c.found == 0) {
      script.Then(PressOk);
    }
    f->tbtnNavBtnClick(1);
    Settle();
    f->btnFindClick();
    Settle();
    ASSERT_TRUE(script.Done()) << c.text;
    if (c.refusal) {
      EXPECT_EQ(script.Seen().at(1).title, c.refusal);
    } else if (c.found == 0) {
      EXPECT_EQ(script.Seen().at(1).title, "Search Unsuccessful");
    }
    EXPECT_EQ(f->ParentID, c.found == 0 ? 1 : c.found) << c.text;
  }
  // Several matches: the user picks one from the sorted list.
  {
    Run("UPDATE Parents SET LastName = 'SMITH' WHERE ParentID IN (2, 3)");
    ModalScript script;
    script.Then([](QWidget* modal) {
      GetDlgItem<QLineEdit>(modal, 111)->setText("SMITH");
      GetDlgItem<QPushButton>(modal, 112)->click();
    });
    std::vector<std::string> offered;
    script.Then([&offered](QWidget* modal) {
      auto* list = GetDlgItem<QListWidget>(modal, 101);
      for (int i = 0; i < list->count(); ++i) {
        offered.push_back(list->item(i)->text().toStdString());
      }
      EXPECT_EQ(modal->windowTitle().toStdString(), "Select Customer");
      list->setCurrentRow(1);
      GetDlgItem<QPushButton>(modal, 1)->click();
    });
    f->btnFindClick();
    Settle();
    EXPECT_EQ(offered, (std::vector<std::string>{"BROWN: ", "CLARK: Cy Clark"}));
    EXPECT_EQ(f->ParentID, 3);
    EXPECT_TRUE(Down(f->spbtnActive));
  }
  ModalScript toBrown;
  toBrown.Then([](QWidget* modal) {
    GetDlgItem<QRadioButton>(modal, 104)->click();
    GetDlgItem<QLineEdit>(modal, 111)->setText("B-2");
    GetDlgItem<QPushButton>(modal, 112)->click();
  });
  Run("UPDATE Parents SET BPAYCustRef = 'B-2' WHERE ParentID = 2");
  f->btnFindClick();
  Settle();
  EXPECT_EQ(f->ParentID, 2);  // inactive: the page switches to "All"
  EXPECT_TRUE(Down(f->spbtnAll));
}

TEST_F(CustomerPageTest, SummaryShowsTheFamily) {
  Run("UPDATE Parents SET FamilyName = 'Adams' WHERE ParentID = 1");
  TCustomerFrame* f = Open(1);
  EXPECT_EQ(Text(f->edtFamilyName), "ADAMS");  // the box shows names in capitals
  EXPECT_EQ(Text(f->edtAccountName), "Ann Adams");
  EXPECT_EQ(Text(f->edtHomePhone), "02 9999 0000");
  EXPECT_TRUE(f->chkEmailInvoice->isChecked());
  EXPECT_EQ(Rows(f->lvwChildren, 0), (std::vector<std::string>{"Amy", "<blank>"}));
  EXPECT_EQ(Rows(f->lvwChildren, 1), (std::vector<std::string>{"5", ""}));
  EXPECT_EQ(Rows(f->lvwChildren, 2), (std::vector<std::string>{"Active", "Inactive"}));
  EXPECT_EQ(f->cboDistribChild->currentText().toStdString(), "Amy (Gr: K)");
  EXPECT_EQ(Rows(f->lvwParentNotes, 0),
            (std::vector<std::string>{"25/03/23", "15/03/23", "15/03/23"}));
  EXPECT_EQ(Rows(f->lvwParentNotes, 1),
            (std::vector<std::string>{"Starts after blanks", "Newer note", "Older note"}));
  f->arwbtnNext->click();
  Settle();
  EXPECT_EQ(f->ParentID, 3);
  EXPECT_EQ(f->cboDistribChild->currentText().toStdString(), "(none)");
  EXPECT_EQ(f->lvwParentNotes->topLevelItemCount(), 0);
}

TEST_F(CustomerPageTest, ParentNotesWriteOnlyWhatChanged) {
  TCustomerFrame* f = Open(1);
  const int32_t today = ServerDayNo();
  // Each command as a separate click, not a double click.
  auto apart = [f] {
    for (QPushButton* b : {f->btnAddParentNote, f->edtEditParentNote, f->btnDeleteParentNote}) {
      b->setProperty("Tag", 0);
    }
  };
  auto editNote = [&](int row, const std::function<void(QDialog*)>& act) {
    apart();
    f->lvwParentNotes->setCurrentItem(f->lvwParentNotes->topLevelItem(row));
    WhenModal<QDialog>(act);
    f->edtEditParentNoteClick();
    Settle();
  };
  // Add, closed without typing: nothing.
  WhenModal<QDialog>([](QDialog* dlg) { dlg->reject(); });
  f->btnAddParentNoteClick();
  Settle();
  EXPECT_EQ(Count("ParentNotes"), 3);
  // Unchanged, the bare line feeds shown as lines: nothing written.
  editNote(2, [](QDialog* dlg) {
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Edit Parent Note");
    EXPECT_EQ(GetDlgItem<QPlainTextEdit>(dlg, 101)->toPlainText().toStdString(),
              "Older note\nsecond line");
    dlg->reject();
  });
  EXPECT_EQ(Count("ParentNotes WHERE NoteID = 1 AND NoteDate = 45000"), 1);
  // Only the priority: written again with the server's date.
  editNote(2, [](QDialog* dlg) {
    GetDlgItem<QCheckBox>(dlg, 103)->click();
    dlg->reject();
  });
  EXPECT_EQ(Count("ParentNotes WHERE NoteID = 1 AND PriorityNote <> 0 AND NoteDate = " +
                  std::to_string(today)),
            1);
  EXPECT_EQ(NoteText(1), "Older note\r\nsecond line");
  // Emptied: deleted.
  editNote(0, [](QDialog* dlg) {
    GetDlgItem<QPlainTextEdit>(dlg, 101)->clear();
    dlg->reject();
  });
  EXPECT_EQ(Count("ParentNotes WHERE NoteID = 3"), 0);
  // A new note gets the next id and shows first.
  WhenModal<QDialog>([](QDialog* dlg) {
    QTest::keyClicks(GetDlgItem<QPlainTextEdit>(dlg, 101), "Line one");
    QTest::keyClick(GetDlgItem<QPlainTextEdit>(dlg, 101), Qt::Key_Return);
    QTest::keyClicks(GetDlgItem<QPlainTextEdit>(dlg, 101), "two");
    dlg->reject();
  });
  apart();
  f->btnAddParentNoteClick();
  Settle();
  EXPECT_EQ(Count("ParentNotes WHERE NoteID = 3 AND ParentID = 1"), 1);
  EXPECT_EQ(NoteText(3), "Line one\r\ntwo");  // Max(NoteID) + 1
  EXPECT_EQ(f->lvwParentNotes->topLevelItem(0)->text(1).toStdString(), "Line one");
}

const std::map<std::string, std::string> kFirstChild = {
    {"ADAMS", "Amy"}, {"BROWN", "Bo"}, {"CLARK", "Cat"}};

// A load held at the server while the user moves on: the page ends on the
// family it shows last, never shows one family's fields beside another's
// name, and cannot be left meanwhile.
TEST_F(CustomerPageTest, SummaryLoadsEndOnTheFinalFamily) {
  struct Case {
    int32_t start;
    int32_t held;
    std::vector<int> clicks;  // navigator tags
    int32_t final;
    const char* finalName;
  } cases[] = {
      {2, 1, {2, 3, 2}, 1, "ADAMS"},  // A, B, A: the stopped load runs again
      {1, 2, {3, 3}, 3, "CLARK"},     // A, B, C
  };
  for (const Case& c : cases) {
    TCustomerFrame* f = Open(c.start);
    f->spbtnAll->click();
    Settle();
    // Whatever the tab shows belongs to the family the top bar names.
    int mixed = 0;
    auto check = [&] {
      const std::string name = Text(f->edtFamilyName);
      const std::string account = Text(f->edtAccountName);
      const bool showing =
          !name.empty() || !account.empty() || f->lvwChildren->topLevelItemCount() > 0;
      const auto firstChild = kFirstChild.find(name);
      if (showing &&
          (name + ": " + account != f->cboCustomers->currentText().toStdString() ||
           firstChild == kFirstChild.end() || f->lvwChildren->topLevelItemCount() == 0 ||
           f->lvwChildren->topLevelItem(0)->text(0).toStdString() != firstChild->second)) {
        ++mixed;
      }
    };
    PostedMessageProbe probe(check);
    gate_.Hold(RecordsetContaining("WHERE (((Parents.ParentID)=" + std::to_string(c.held) + "))"));
    for (int tag : c.clicks) {
      f->tbtnNavBtnClick(tag);
      check();
    }
    ASSERT_TRUE(gate_.WaitHeld(1));
    EXPECT_FALSE(f->CanLeave(true));
    EXPECT_TRUE(Text(f->edtFamilyName).empty());
    EXPECT_EQ(UsableSummaryEdits(f).first, 0);
    gate_.Release();
    ASSERT_TRUE(WaitFor([&] { return !f->LoadsPending() && f->SummaryShownFor == f->ParentID; }));
    QCoreApplication::processEvents();
    EXPECT_GE(probe.Handled(), 1);  // the final summary came as a posted message
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(f->ParentID, c.final);
    EXPECT_EQ(Text(f->edtFamilyName), c.finalName);
    const auto [usable, edits] = UsableSummaryEdits(f);
    EXPECT_GT(edits, 0);
    EXPECT_EQ(usable, edits);
    EXPECT_TRUE(f->CanLeave(true));
    delete f;
  }
}

// The page freed while its summary load waits at the server: freeing waits
// for the load, and nothing the load leaves behind reaches the freed page.
TEST_F(CustomerPageTest, FreedDuringASummaryLoadWaitsForIt) {
  TCustomerFrame* f = Open(1);
  gate_.Hold(RecordsetContaining("WHERE (((Parents.ParentID)=3))"));
  f->tbtnNavBtnClick(3);
  ASSERT_TRUE(gate_.WaitHeld(1));
  ASSERT_TRUE(f->LoadsPending());
  // The call is let go only once freeing the page has asked the load to stop,
  // so the page is being freed while the call is still out.
  const TSummaryPageThread* load = f->SummaryThread.get();
  ASSERT_NE(load, nullptr);
  std::thread releaser([&] {
    while (!load->Terminated()) {
      std::this_thread::yield();
    }
    gate_.Release();
  });
  const size_t posted = main_->Messages.size();
  delete f;
  releaser.join();
  // A thread freed while running aborts; ASan reports a late touch of the page.
  QCoreApplication::processEvents();
  EXPECT_EQ(main_->Messages.size(), posted);
}

// Two summary loads fail one after the other (the second starts when the
// first fails for a family the user has left): the user sees one "Error"
// box, and the tab of the family it could not read stays empty.
TEST_F(CustomerPageTest, TwoFailedLoadsGiveOneErrorBox) {
  TCustomerFrame* f = Open(1);
  f->spbtnAll->click();
  Settle();
  live_->Server()
      .Services()
      .Open(kLiveService)
      ->Db()
      .ExecScript("ALTER TABLE Parents RENAME COLUMN DistribChild TO DistribChildGone;");
  gate_.Hold(RecordsetContaining("WHERE (((Parents.ParentID)=2))"));
  f->tbtnNavBtnClick(3);
  ASSERT_TRUE(gate_.WaitHeld(1));
  f->tbtnNavBtnClick(3);
  ASSERT_EQ(f->ParentID, 3);

  // The box is answered only once both loads have ended and what they
  // posted has been handled, so a second box would open over the first.
  ModalScript script;
  QPointer<QWidget> box;
  bool loadsEnded = false;
  script.Then([&](QWidget* modal) { box = modal; });
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (box && loadsEnded) {
      PressOk(box);
      box = nullptr;
    }
    loadsEnded = box && !f->LoadsPending();
  });
  answer.start(10);
  gate_.Release();
  ASSERT_TRUE(WaitFor([&] { return script.Done() && !box && !f->LoadsPending(); }));
  QCoreApplication::processEvents();

  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Error");
  EXPECT_NE(script.Seen()[0].text.find("DistribChild"), std::string::npos);
  EXPECT_EQ(script.Unexpected(), 0);
  EXPECT_EQ(f->ParentID, 3);
  EXPECT_EQ(f->SummaryShownFor, 0);
  EXPECT_TRUE(Text(f->edtFamilyName).empty());
}

}  // namespace
}  // namespace qb::test
