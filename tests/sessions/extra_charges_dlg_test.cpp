/*
 * Plays a user at the extra charges dialog for one session: types are chosen by keyboard, amounts
 * typed and buttons clicked. The tests compare the two lists on screen, and SavedCharges reads the
 * table itself so that the screen is not taken as proof of a write. The chosen type filters both
 * lists, decides what Delete All removes and, when missing, makes the add buttons answer with a
 * message. Replies to modals must be queued before the action that raises them.
 */
#include "sessions/ui/extra_charges_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "session_extras_fixture.h"
#include "sessions/ext_chgs_sum_list.h"
#include "sessions/ui/charge_types_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/ta_edit.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

using test::ModalScript;

// The session: Jones, Bob (12, Excursion $12.50) and Booked, Fay (16).
class ExtraChargesDlgTest : public test::SessionExtrasTest {
 protected:
  std::unique_ptr<TExtraChargesDlg> Open() {
    auto dlg = std::make_unique<TExtraChargesDlg>(Gateway(), nullptr, kType, kDate);
    dlg->FormShow();
    dlg->show();
    dlg->activateWindow();
    // Choose and the amount field work through keyboard focus, so the window has to be active
    // first. EXPECT is used because ASSERT returns void and cannot stand in a function that
    // returns a pointer.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    return dlg;
  }
  static std::vector<std::string> Children(const TExtraChargesDlg& dlg) {
    std::vector<std::string> names;
    for (int i = 0; i < dlg.lbxChildren->count(); ++i) {
      names.push_back(dlg.lbxChildren->item(i)->text().toStdString());
    }
    return names;
  }
  // "name:type:amount" per row of the charges list.
  static std::string Charges(const TExtraChargesDlg& dlg) {
    std::string text;
    for (const TChargeRow& row : dlg.ChargeRows()) {
      const TExtraCharge* type = dlg.ChargeTypes().FindCharge(row.Charge->ChargeID);
      // Raw() counts ten-thousandths, so $12.50 is 125000 and shows as 1250, in cents. A charge
      // whose type is not in the list prints "?".
      text += row.Name + ":" + (type ? type->ChgDesc : "?") + ":" +
              std::to_string(row.Charge->Amount.Raw() / 100) + " ";
    }
    return text;
  }
  // Moves the drop-down to the item with the keyboard, as a user does.
  static void Choose(TExtraChargesDlg& dlg, const QString& text) {
    QComboBox* cbo = dlg.cboChargeTypeID;
    const int target = cbo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    cbo->setFocus();
    // The choice may change the items (a new charge type): the steps are
    // counted before the first key.
    const int steps = target - cbo->currentIndex();
    // One key per item, so the types passed on the way are selected too. From "[Show All]" to
    // "Incursion" means two Down keys, with "Excursion" chosen in between.
    for (int i = 0; i < std::abs(steps); ++i) {
      QTest::keyClick(cbo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    // On the first item already, no key would be sent and nothing chosen; going down and up again
    // makes it a fresh choice.
    if (target == 0 && steps == 0) {
      QTest::keyClick(cbo, Qt::Key_Down);
      QTest::keyClick(cbo, Qt::Key_Up);
    }
  }
  static void Click(QPushButton* button) {
    button->setProperty("Tag", 0);
    button->click();
  }
  std::string SavedCharges() {
    return Rows(
        "SELECT ChildID, ChargeID, Amount FROM ExtraCharges WHERE SessionDate = 45418 "
        "ORDER BY 1, 2;");
  }
};

TEST_F(ExtraChargesDlgTest, OpensOnShowAllAndAsksForATypeBeforeAdding) {
  auto dlg = Open();
  EXPECT_EQ(dlg->windowTitle(),
            QStringLiteral("Extra Charges - [Before School, Monday, 6 May 2024]"));
  QStringList items;
  for (int i = 0; i < dlg->cboChargeTypeID->count(); ++i) {
    items << dlg->cboChargeTypeID->itemText(i);
  }
  EXPECT_EQ(items, (QStringList{"[Show All]", "Excursion", "Incursion", "[Charge Types ..]"}))
      << "hidden types left out, the latest used first";
  EXPECT_EQ(dlg->cboChargeTypeID->currentIndex(), 0);
  // On opening, both buttons are live although no type is chosen, which is what lets the clicks
  // below reach the message.
  EXPECT_TRUE(dlg->btnAdd->isEnabled());
  EXPECT_TRUE(dlg->btnAddAll->isEnabled());
  EXPECT_EQ(Children(*dlg), (std::vector<std::string>{"Booked, Fay", "Jones, Bob"}));
  EXPECT_EQ(Charges(*dlg), "Jones, Bob:Excursion:1250 ");

  ModalScript script;
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  Click(dlg->btnAddAll);
  dlg->lbxChildren->item(0)->setSelected(true);
  Click(dlg->btnAdd);
  ASSERT_EQ(script.Seen().size(), 2u);
  for (const auto& seen : script.Seen()) {
    EXPECT_EQ(seen.title, "No Charge Type Selected");
    EXPECT_EQ(seen.text, "Select the Charge Type required before adding extra charges.");
  }
  Choose(*dlg, "Excursion");
  // Choosing "[Show All]" by hand turns the buttons off, unlike the same item at opening.
  Choose(*dlg, "[Show All]");
  EXPECT_FALSE(dlg->btnAdd->isEnabled());
  EXPECT_FALSE(dlg->btnAddAll->isEnabled());
  EXPECT_EQ(SavedCharges(), "12:1:12.5 ");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ExtraChargesDlgTest, ATypeHidesTheChildrenItChargedAndDeletingAllKeepsOtherTypes) {
  auto dlg = Open();
  Choose(*dlg, "Excursion");
  EXPECT_TRUE(dlg->btnAddAll->isEnabled());
  // Jones already has an Excursion, so he is not offered for another one.
  EXPECT_EQ(Children(*dlg), (std::vector<std::string>{"Booked, Fay"}));
  QTest::keyClicks(dlg->edtAmount, "$7.5");
  QTest::keyClick(dlg->edtAmount, Qt::Key_Return);
  EXPECT_EQ(dlg->edtAmount->text(), QStringLiteral("$7.50"));
  Click(dlg->btnAddAll);
  EXPECT_TRUE(Children(*dlg).empty()) << "both children have an Excursion now";
  EXPECT_EQ(SavedCharges(), "12:1:12.5 16:1:7.5 ");

  Choose(*dlg, "Incursion");
  EXPECT_EQ(Children(*dlg), (std::vector<std::string>{"Booked, Fay", "Jones, Bob"}));
  // Brackets mean a negative amount: (2) is saved as -2 and shows as -200 cents.
  QTest::keyClicks(dlg->edtAmount, "(2)");
  dlg->lbxChildren->item(1)->setSelected(true);
  Click(dlg->btnAdd);
  EXPECT_EQ(Charges(*dlg), "Jones, Bob:Incursion:-200 ");

  Choose(*dlg, "[Show All]");
  EXPECT_EQ(Charges(*dlg),
            "Booked, Fay:Excursion:750 Jones, Bob:Excursion:1250 Jones, Bob:Incursion:-200 ");
  TExtChgsSumList sums;
  sums.Load(Gateway(), kDate, kType);
  ASSERT_EQ(sums.Count(), 2);
  // 12.50 - 2.00 = 10.50 for Jones across both types, 105000 in ten-thousandths. A child without
  // charges has no entry, hence the null for 10.
  EXPECT_EQ(sums.FindChild(12)->SumOfAmount.Raw(), 105000);
  EXPECT_EQ(sums.FindChild(16)->SumOfAmount.Raw(), 75000);
  EXPECT_EQ(sums.FindChild(10), nullptr);

  Choose(*dlg, "Excursion");
  Click(dlg->btnDeleteAll);
  // Delete All keeps to the chosen type, so Jones's Incursion survives.
  EXPECT_EQ(SavedCharges(), "12:3:-2 ");
  EXPECT_TRUE(dlg->ChargeRows().empty());
  Choose(*dlg, "[Show All]");
  EXPECT_EQ(Charges(*dlg), "Jones, Bob:Incursion:-200 ");
}

TEST_F(ExtraChargesDlgTest, ARefusedAddOrDeleteLeavesBothListsAsTheyWere) {
  LockOut("AttendanceList", "BookingEdits");
  auto dlg = Open();
  Choose(*dlg, "Incursion");
  QTest::keyClicks(dlg->edtAmount, "3");
  // Taken before the click: children would leave this list and rows appear in the other if the
  // dialog changed them without waiting for the server's answer.
  const auto children = Children(*dlg);
  const std::string charges = Charges(*dlg);
  ModalScript script;
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  Click(dlg->btnAddAll);
  EXPECT_EQ(Children(*dlg), children);
  EXPECT_EQ(Charges(*dlg), charges);
  Choose(*dlg, "[Show All]");
  Click(dlg->btnDeleteAll);
  EXPECT_EQ(Charges(*dlg), "Jones, Bob:Excursion:1250 ");
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[0].title, "Error Adding Extra Charge");
  EXPECT_EQ(script.Seen()[0].text,
            "You are locked out of editing bookings on the Attendance List page.");
  EXPECT_EQ(script.Seen()[1].title, "Error Deleting Extra Charge");
  EXPECT_EQ(SavedCharges(), "12:1:12.5 ");
}

TEST_F(ExtraChargesDlgTest, ATypeAddedThroughChargeTypesIsSelected) {
  auto dlg = Open();
  ModalScript script;
  // The click opens another modal: it runs once the script's turn is over.
  script.Then([](QWidget* modal) {
    QTimer::singleShot(0, modal, [modal] {
      modal->findChild<QPushButton*>(QStringLiteral("btnNewChargeType"))->click();
    });
  });
  script.Then([](QWidget* modal) {
    QTest::keyClicks(GetDlgItem<QLineEdit>(modal, 101), "Swimming");
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  script.Then(
      [](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("btnDone"))->click(); });
  // Three modals answer this one choice, in turn: the charge types dialog, the input box over it,
  // then the dialog again for Done.
  Choose(*dlg, "[Charge Types ..]");
  EXPECT_EQ(dlg->cboChargeTypeID->currentText(), QStringLiteral("Swimming"));
  EXPECT_TRUE(dlg->btnAdd->isEnabled());
  EXPECT_TRUE(dlg->btnAddAll->isEnabled());
  // The four items from opening plus Swimming.
  EXPECT_EQ(dlg->cboChargeTypeID->count(), 5);

  script.Then(
      [](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("btnDone"))->click(); });
  Choose(*dlg, "[Charge Types ..]");
  // Done without a new type leaves none chosen, so the selection falls back to "[Show All]".
  EXPECT_EQ(dlg->cboChargeTypeID->currentIndex(), 0);
  EXPECT_FALSE(dlg->btnAddAll->isEnabled());
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ExtraChargesDlgTest, AChargeOfAChildWithoutARecordIsShownByIdAndDeletes) {
  ExecuteSQL(
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
      "VALUES (45418, 1, 77, 3, 1);");
  auto dlg = Open();
  // Child 77 has no Child row, so its id stands in for the name and the charge can still be picked
  // and removed.
  EXPECT_EQ(Charges(*dlg), "(child 77):Incursion:100 Jones, Bob:Excursion:1250 ");
  dlg->lbxCharges->selectionModel()->select(dlg->lbxCharges->model()->index(0, 0),
                                            QItemSelectionModel::Select);
  Click(dlg->btnDelete);
  EXPECT_EQ(Charges(*dlg), "Jones, Bob:Excursion:1250 ");
  EXPECT_EQ(SavedCharges(), "12:1:12.5 ");
}

}  // namespace
}  // namespace qb
