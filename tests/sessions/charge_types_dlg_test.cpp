/*
 * Works the charge types dialog through its own widgets and checks what the user sees, what the
 * database holds and which calls went out. A test opens the dialog on a recording gateway, queues
 * replies in a ModalScript and only then clicks, because the click blocks in a nested modal until
 * a queued reply closes it. The expected ids and counts build on the fixture's three types:
 * Excursion and Incursion, both used, and Lunch, unused and hidden.
 */
#include "sessions/ui/charge_types_dlg.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "recording_gateway.h"
#include "session_extras_fixture.h"
#include "shell/controls/dialog_items.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

using test::ModalScript;

class ChargeTypesDlgTest : public test::SessionExtrasTest {
 protected:
  void SetUp() override {
    SessionExtrasTest::SetUp();
    // The base SetUp must run first: the recorder is built from its server and from the session id
    // of its gateway.
    recorder_ = std::make_unique<test::RecordingGateway>(Server(), Gateway().SessionID());
  }
  void TearDown() override {
    recorder_.reset();
    SessionExtrasTest::TearDown();
  }

  std::unique_ptr<TChargeTypesDlg> Open() {
    // Handing over the recorder's gateway instead of Gateway() is what makes the dialog's calls
    // countable in the tests.
    auto dlg = std::make_unique<TChargeTypesDlg>(recorder_->Gateway(), nullptr);
    dlg->LoadList();
    dlg->show();
    return dlg;
  }
  // One entry per row in the order shown, such as "Lunch:never:hidden ". The space after each
  // entry is part of the text, so expected strings end in one too.
  static std::string Items(const TChargeTypesDlg& dlg) {
    std::string text;
    for (int i = 0; i < dlg.lvwExtChgTypes->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = dlg.lvwExtChgTypes->topLevelItem(i);
      text += item->text(0).toStdString() + ":" + item->text(1).toStdString() + ":" +
              (item->checkState(0) == Qt::Checked ? "shown" : "hidden") + " ";
    }
    return text;
  }
  // Types a new type's name into the input box and presses OK.
  static void TypeName(ModalScript& script, const QString& name) {
    // The step runs later, inside the click that opens the box, so the name is captured by value.
    script.Then([name](QWidget* modal) {
      // QTest types ASCII only; other text goes in as a paste would.
      GetDlgItem<QLineEdit>(modal, 101)->insert(name);
      GetDlgItem<QPushButton>(modal, 1)->click();
    });
  }
  static void Answer(ModalScript& script, QMessageBox::StandardButton button) {
    script.Then(
        [button](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(button)->click(); });
  }

  std::unique_ptr<test::RecordingGateway> recorder_;
};

TEST_F(ChargeTypesDlgTest, ListsByLastUseAndAddsAtTheTop) {
  auto dlg = Open();
  EXPECT_EQ(Items(*dlg),
            "Excursion:6/05/2024:shown Incursion:29/04/2024:shown Lunch:never:hidden ");
  ModalScript script;
  TypeName(script, QString::fromUtf8("Caf\xC3\xA9 excursion and lunch"));  // 25 characters
  dlg->btnNewChargeType->click();
  EXPECT_EQ(dlg->NewChargeTypeID, 4);
  // The accented letter takes two bytes, so the name is 24 characters in 25 bytes. The cut after
  // 23 characters drops just the final h; a cut after 23 bytes would lose the c as well.
  EXPECT_EQ(dlg->lvwExtChgTypes->topLevelItem(0)->text(0).toStdString() + " " +
                dlg->lvwExtChgTypes->topLevelItem(0)->text(1).toStdString(),
            "Caf\xC3\xA9 excursion and lunc never")
      << "shown as 23 characters";
  EXPECT_EQ(Rows("SELECT ChgDesc FROM ChargeTypes WHERE ChargeID = 4;"),
            "Caf\xC3\xA9 excursion and lunch ")
      << "sent whole";

  TypeName(script, "Swimming");
  dlg->btnNewChargeType->click();
  EXPECT_EQ(dlg->NewChargeTypeID, 5);
  EXPECT_EQ(recorder_->Count("ExecuteSQL"), 0) << "loading and inserting send nothing";
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ChargeTypesDlgTest, AnAddedTypeDeletedAgainLeavesNoNewType) {
  auto dlg = Open();
  ModalScript script;
  TypeName(script, "Photo day");
  dlg->btnNewChargeType->click();
  ASSERT_EQ(dlg->NewChargeTypeID, 4);
  dlg->lvwExtChgTypes->setCurrentItem(dlg->lvwExtChgTypes->topLevelItem(0));
  Answer(script, QMessageBox::Yes);
  dlg->btnDelete->click();
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].title, "Confirm Delete Charge Type");
  EXPECT_EQ(script.Seen()[1].text, "Photo day");
  // Back to 0, the value for no added type; an id left at 4 would name a row that is gone.
  EXPECT_EQ(dlg->NewChargeTypeID, 0);
  EXPECT_EQ(Items(*dlg),
            "Excursion:6/05/2024:shown Incursion:29/04/2024:shown Lunch:never:hidden ");
  EXPECT_EQ(Rows("SELECT Count(*) FROM ChargeTypes;"), "3 ");
}

TEST_F(ChargeTypesDlgTest, UsedTypesCannotBeDeletedWhateverTheirTick) {
  auto dlg = Open();
  ModalScript script;
  for (int row : {0, 1}) {
    QTreeWidgetItem* item = dlg->lvwExtChgTypes->topLevelItem(row);
    // Row 0 stays ticked and row 1 is hidden first, so the refusal is seen to hang on use and not
    // on the tick.
    if (row == 1) {
      item->setCheckState(0, Qt::Unchecked);
    }
    dlg->lvwExtChgTypes->setCurrentItem(item);
    script.Then(test::PressOk);
    dlg->btnDelete->click();
  }
  ASSERT_EQ(script.Seen().size(), 2u);
  for (const auto& seen : script.Seen()) {
    EXPECT_EQ(seen.title, "Charge Type In Use");
    EXPECT_EQ(seen.text, "Can only delete unused charge types.");
  }
  EXPECT_EQ(Rows("SELECT Count(*) FROM ChargeTypes;"), "3 ");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ChargeTypesDlgTest, ATickSendsHideInListOnceAndAFailureTakesItBack) {
  auto dlg = Open();
  QTreeWidgetItem* excursion = dlg->lvwExtChgTypes->topLevelItem(0);
  // A tick means shown while the column says hidden, so unticking sends True and ticking again
  // sends False.
  excursion->setCheckState(0, Qt::Unchecked);
  excursion->setCheckState(0, Qt::Checked);
  const std::vector<std::string> sent = recorder_->Bodies("ExecuteSQL");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("UPDATE ChargeTypes SET HideInList = True"), std::string::npos);
  EXPECT_NE(sent[1].find("UPDATE ChargeTypes SET HideInList = False"), std::string::npos);
  EXPECT_EQ(Rows("SELECT HideInList FROM ChargeTypes WHERE ChargeID = 1;"), "False ");

  // The server refuses the next change: the tick goes back.
  Server()
      .Services()
      .Open(test::kLiveService)
      ->Db()
      .ExecScript(
          "CREATE TRIGGER NoHiding BEFORE UPDATE ON ChargeTypes BEGIN SELECT RAISE(ABORT, "
          "'refused'); END;");
  ModalScript script;
  script.Then(test::PressOk);
  excursion->setCheckState(0, Qt::Unchecked);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_NE(script.Seen()[0].text.find("refused"), std::string::npos);
  EXPECT_EQ(excursion->checkState(0), Qt::Checked);
  // Two accepted changes and the refused one. Had putting the tick back counted as a further
  // change, a fourth call would be here.
  EXPECT_EQ(recorder_->Count("ExecuteSQL"), 3);
}

}  // namespace
}  // namespace qb
