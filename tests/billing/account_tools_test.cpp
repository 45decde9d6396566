// The account tools of the Tools menu offscreen against a live server, as
// the staff use them: annual fee policies and their dialog, and the
// customer invoice messages with their background load, and the bulk
// adjustments.

#include "billing/ui/account_tools_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "billing/ui/annual_fee_policy_form.h"
#include "billing/ui/bulk_adjmts_form.h"
#include "billing/ui/customer_invoice_messages_form.h"
#include "platform/rtl/currency.h"
#include "shell/controls/dialog_items.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/modal_script.h"
#include "support/call_gate.h"
#include "support/event_loop.h"
#include "support/service_rows_test.h"

namespace qb {
namespace {

class AccountToolsTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    RegisterAccountToolsCommands();
  }

  // Runs the main form's command of that menu item.
  void RunCommand(const char* item) {
    TMainForm form(Gateway(), nullptr);
    const TMainFormCommand* command = FindMainFormCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(form);
  }

  static std::string ListRows(QTreeWidget* list) {
    std::string out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      out += (i ? ";" : "") + item->text(0).toStdString() + "|" + item->text(1).toStdString() +
             "|" + item->text(2).toStdString();
    }
    return out;
  }
};

TEST_F(AccountToolsTest, AnnualFeePoliciesAreCheckedAndAdded) {
  Run("INSERT INTO AnnualFeePolicy (FeeYear, Amount, Description) VALUES (2020, 50, 'Fee 2020')");
  {
    test::ModalScript script;
    std::string shown;
    script.Then([&shown](QWidget* modal) {
      auto* form = qobject_cast<TAnnualFeePolicyForm*>(modal);
      ASSERT_NE(form, nullptr) << modal->metaObject()->className();
      shown = ListRows(form->lvwPolicies);
      form->close();
    });
    RunCommand("AnnualFeesPolicy1");
    EXPECT_EQ(shown, "2020|$50.00|Fee 2020");
  }

  TAnnualFeePolicyForm form(nullptr, Gateway());
  form.show();
  struct Case {
    const char* year;
    const char* amount;
    const char* description;
    const char* refusal;  // the message, or nullptr when the policy is added
    const char* caption;
  } cases[] = {
      {"2013", "10", "Fee", "2013", "Invalid Year"},
      {"2051", "10", "Fee", "2051", "Invalid Year"},
      {"205", "10", "Fee", "0", "Invalid Year"},
      {"2030", "ten", "Fee", "Invalid Amount Entered", "Invalid Amount"},
      {"2030", "", "Fee", "Invalid Amount Entered", "Invalid Amount"},
      {"2030", "10", "   ", "Must not be blank.", "Invalid Description"},
      {"2014", "(12.50)", " Kate's fee ", nullptr, nullptr},
      {"2050", "0", "Nothing", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    test::ModalScript answers;
    answers.Then([&c](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle(), QStringLiteral("Annual Fee Policy"));
      QTest::keyClicks(GetDlgItem<QLineEdit>(modal, 102), c.year);
      QTest::keyClicks(GetDlgItem<QLineEdit>(modal, 104), c.amount);
      QTest::keyClicks(GetDlgItem<QLineEdit>(modal, 106), c.description);
      QTest::mouseClick(GetDlgItem<QPushButton>(modal, 108), Qt::LeftButton);
    });
    if (c.refusal) {
      answers.Then(test::PressOk);
    }
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(answers.Done());
    ASSERT_EQ(answers.Seen().size(), c.refusal ? 2u : 1u);
    if (c.refusal) {
      EXPECT_EQ(answers.Seen()[1].text, c.refusal);
      EXPECT_EQ(answers.Seen()[1].title, c.caption);
    }
  }
  // Cancel adds nothing.
  test::ModalScript cancel;
  cancel.Then([](QWidget* modal) {
    QTest::keyClicks(GetDlgItem<QLineEdit>(modal, 102), "2040");
    QTest::mouseClick(GetDlgItem<QPushButton>(modal, 107), Qt::LeftButton);
  });
  QTest::mouseClick(form.btnAdd, Qt::LeftButton);

  EXPECT_EQ(Rows("SELECT FeeYear, Amount, Description FROM AnnualFeePolicy ORDER BY FeeYear"),
            "2014|-12.5|Kate's fee;2020|50|Fee 2020;2050|0|Nothing");
  EXPECT_EQ(ListRows(form.lvwPolicies),
            "2014|($12.50)|Kate's fee;2020|$50.00|Fee 2020;2050|$0.00|Nothing");
}

class InvoiceMessagesTest : public AccountToolsTest {
 protected:
  void SetUp() override {
    AccountToolsTest::SetUp();
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (1, 'CARR', 'Al'), (2, "
        "'BAKER', NULL), (3, 'ADAMS', 'Jo');"
        "INSERT INTO InvoiceNotes (ParentID, InvoiceNote) VALUES (3, 'Paid up' || char(13, 10) || "
        "'Thanks');");
  }

  // The form with its families loaded.
  std::unique_ptr<TCustomerInvoiceMessagesForm> Open() {
    auto form = std::make_unique<TCustomerInvoiceMessagesForm>(nullptr, Gateway());
    form->show();
    EXPECT_TRUE(RunLoopUntil([&] { return form->lbxCustomers->model()->rowCount() == 3; }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    return form;
  }

  static void Pick(TCustomerInvoiceMessagesForm& form, int row) {
    QListView* list = form.lbxCustomers;
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // The names as listed, a "*" after those in bold.
  static std::string Listed(TCustomerInvoiceMessagesForm& form) {
    QAbstractItemModel* model = form.lbxCustomers->model();
    std::string out;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      out += (row ? ";" : "") + index.data().toString().toStdString() +
             (index.data(Qt::FontRole).value<QFont>().bold() ? "*" : "");
    }
    return out;
  }
};

TEST_F(InvoiceMessagesTest, NotesAreSavedAsAnotherFamilyIsPickedAndOnClosing) {
  std::unique_ptr<TCustomerInvoiceMessagesForm> form = Open();
  EXPECT_EQ(Listed(*form), "ADAMS: Jo*;BAKER: ;CARR: Al");

  Pick(*form, 1);  // BAKER, no note yet
  EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
  QTest::keyClicks(form->Memo1, "Kate's note");
  QTest::keyClick(form->Memo1, Qt::Key_Return);
  QTest::keyClicks(form->Memo1, "   ");
  QTest::keyClick(form->Memo1, Qt::Key_Return);
  Pick(*form, 0);  // ADAMS: BAKER's note is stored without its blank lines
  EXPECT_EQ(Rows("SELECT ParentID, InvoiceNote FROM InvoiceNotes ORDER BY ParentID"),
            "2|Kate's note;3|Paid up\r\nThanks");
  EXPECT_EQ(Listed(*form), "ADAMS: Jo*;BAKER: *;CARR: Al");
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Paid up\nThanks"));

  // A note made blank is removed.
  form->Memo1->selectAll();
  QTest::keyClicks(form->Memo1, "  ");
  QTest::keyClick(form->Memo1, Qt::Key_Return);
  Pick(*form, 1);
  EXPECT_EQ(Rows("SELECT ParentID FROM InvoiceNotes"), "2");
  EXPECT_EQ(Listed(*form), "ADAMS: Jo;BAKER: *;CARR: Al");
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Kate's note"));

  // The same family again: saved and shown unchanged.
  Pick(*form, 1);
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Kate's note"));
  EXPECT_EQ(Rows("SELECT ParentID, InvoiceNote FROM InvoiceNotes"), "2|Kate's note");

  // Closing saves the note shown.
  Pick(*form, 2);
  QTest::keyClicks(form->Memo1, "Due Friday");
  form->close();
  EXPECT_EQ(Rows("SELECT ParentID, InvoiceNote FROM InvoiceNotes ORDER BY ParentID"),
            "1|Due Friday;2|Kate's note");
}

TEST_F(InvoiceMessagesTest, TheCommandOpensTheFormAndClosingMidLoadWaitsForIt) {
  test::ModalScript script;
  script.Then([](QWidget* modal) {
    auto* form = qobject_cast<TCustomerInvoiceMessagesForm*>(modal);
    ASSERT_NE(form, nullptr) << modal->metaObject()->className();
    form->close();
  });
  RunCommand("CustomerInvoiceMessages1");
  EXPECT_TRUE(script.Done());

  Gate().Hold(test::RecordsetContaining("FROM InvoiceNotes;"));
  auto form = std::make_unique<TCustomerInvoiceMessagesForm>(nullptr, Gateway());
  ASSERT_TRUE(Gate().WaitHeld(1));
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Gate().Release();
  });
  form->close();
  form.reset();
  release.join();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Rows("SELECT Count(*) FROM InvoiceNotes"), "1");
}

// ADAMS, BAKER and CARR have an active child, DAVIS only an inactive one
// and EVANS none.
class BulkAdjmtsTest : public AccountToolsTest {
 protected:
  void SetUp() override {
    AccountToolsTest::SetUp();
    SetSelectCustomerCriteria(nullptr);
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (1, 'ADAMS', 'Jo'), (2, "
        "'BAKER', 'Kim'), (3, 'CARR', 'Al'), (4, 'DAVIS', 'Di'), (5, 'EVANS', 'Ed');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, 'Mia', "
        "'Adams', 1), (20, 2, 'Sam', 'Baker', 1), (30, 3, 'Tom', 'Carr', 1), (31, 3, 'Ava', "
        "'Carr', 0), (40, 4, 'Zoe', 'Davis', 0);");
  }
  void TearDown() override {
    SetSelectCustomerCriteria(nullptr);
    AccountToolsTest::TearDown();
  }

  static bool Loaded(TBulkAdjmtsForm& form) {
    return RunLoopUntil([&] { return form.ListView1->topLevelItemCount() == 3; });
  }
  static std::string Ticks(TBulkAdjmtsForm& form) {
    std::string out;
    for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = form.ListView1->topLevelItem(i);
      out += (i ? ";" : "") + item->text(0).toStdString() +
             (item->checkState(0) == Qt::Checked ? "+" : "");
    }
    return out;
  }
};

TEST_F(BulkAdjmtsTest, FamiliesAreTickedByHandOrByCriteriaAndTheEntryIsChecked) {
  {
    TBulkAdjmtsForm withoutCriteria(nullptr, Gateway());
    EXPECT_FALSE(withoutCriteria.btnAutoSelect->isEnabled());
  }
  std::optional<std::string> criteria;
  SetSelectCustomerCriteria([&criteria](QWidget*) { return criteria; });
  TBulkAdjmtsForm form(nullptr, Gateway());
  form.show();
  ASSERT_TRUE(Loaded(form));
  EXPECT_TRUE(form.btnAutoSelect->isEnabled());
  EXPECT_EQ(Ticks(form), "ADAMS: Jo;BAKER: Kim;CARR: Al");

  form.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
  QTest::mouseClick(form.btnAutoSelect, Qt::LeftButton);  // cancelled: ticks stay
  EXPECT_EQ(Ticks(form), "ADAMS: Jo+;BAKER: Kim;CARR: Al");
  criteria = "Child.FirstName = 'Nobody'";
  QTest::mouseClick(form.btnAutoSelect, Qt::LeftButton);
  EXPECT_EQ(Ticks(form), "ADAMS: Jo;BAKER: Kim;CARR: Al");
  criteria = "Child.ParentID In (3, 1, 4)";
  QTest::mouseClick(form.btnAutoSelect, Qt::LeftButton);
  EXPECT_EQ(Ticks(form), "ADAMS: Jo+;BAKER: Kim;CARR: Al+");
  EXPECT_EQ(form.TickedParents(), (std::vector<int32_t>{1, 3}));

  struct Case {
    const char* amount;
    const char* description;
    const char* message;
    const char* caption;
  } refusals[] = {
      {"ten", "Excursion", "Unable to interpret amount entered.", "Invalid Amount"},
      {"", "Excursion", "Unable to interpret amount entered.", "Invalid Amount"},
      {"(5.50)", "   ", "A description of the adjustment must be entered.", "No Reason Entered"},
  };
  for (const Case& c : refusals) {
    test::ModalScript script;
    script.Then(test::PressOk);
    form.edtAmount->setText(c.amount);
    form.cboDescription->setEditText(c.description);
    QTest::mouseClick(form.btnAddAdjmt, Qt::LeftButton);
    ASSERT_EQ(script.Seen().size(), 1u) << c.amount;
    EXPECT_EQ(script.Seen()[0].text, c.message);
    EXPECT_EQ(script.Seen()[0].title, c.caption);
    EXPECT_TRUE(form.isVisible());
  }
}

TEST_F(BulkAdjmtsTest, TheCommandAddsOneAdjustmentToEveryTickedFamily) {
  Gateway().AddAdjustment(2, "Excursion", Currency::FromDouble(3));
  const auto runCommand = [this](bool tick) {
    test::ModalScript script;
    script.Then([tick](QWidget* modal) {
      auto* form = qobject_cast<TBulkAdjmtsForm*>(modal);
      ASSERT_NE(form, nullptr) << modal->metaObject()->className();
      ASSERT_TRUE(Loaded(*form));
      // The descriptions used before are offered.
      EXPECT_EQ(form->cboDescription->itemText(0), QStringLiteral("Excursion"));
      for (int i = 0; tick && i < 3; ++i) {
        form->ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
      }
      QTest::keyClicks(form->edtAmount, "(5.50)");
      form->cboDescription->setEditText(QStringLiteral("  Zoo trip  "));
      QTimer::singleShot(0, form->btnAddAdjmt, &QPushButton::click);
    });
    script.Then(test::PressOk);
    RunCommand("BulkAccountAdjmts1");
    EXPECT_TRUE(script.Done());
    return script.Seen().size() == 2 ? script.Seen()[1] : test::SeenModal{};
  };

  const test::SeenModal nothing = runCommand(false);
  EXPECT_EQ(nothing.title, "Nothing To Do");
  EXPECT_EQ(nothing.text, "No one is selected (ticked).");
  EXPECT_EQ(Rows("SELECT Count(*) FROM Adjustments WHERE Description = 'Zoo trip'"), "0");

  const test::SeenModal added = runCommand(true);
  EXPECT_EQ(added.title, "Account Adjustments Added");
  EXPECT_EQ(added.text, "Account adjustment added to 3 customers.");
  EXPECT_EQ(Rows("SELECT ParentID, Amount, Count(*) OVER (PARTITION BY EntryDT) FROM Adjustments "
                 "WHERE Description = 'Zoo trip' ORDER BY ParentID"),
            "1|-5.5|3;2|-5.5|3;3|-5.5|3");
}

TEST_F(BulkAdjmtsTest, AFailedNamesLoadIsShownAndLeavesTheListEmpty) {
  Gate().Fail(test::RecordsetContaining("Child.Active"), "The server is busy");
  test::ModalScript script;
  script.Then(test::PressOk);
  TBulkAdjmtsForm form(nullptr, Gateway());
  form.show();
  ASSERT_TRUE(RunLoopUntil([&] { return !script.Seen().empty(); }));
  EXPECT_EQ(script.Seen()[0].title, "Error");
  EXPECT_NE(script.Seen()[0].text.find("The server is busy"), std::string::npos);
  EXPECT_EQ(form.ListView1->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace qb
