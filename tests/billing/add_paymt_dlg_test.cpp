// The payment dialog against the stand-in data server, filled in as a user
// would: its checks in their order, the amounts it reads, the active and
// all families with Find, an edit's fixed family and a failing family load.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billing/ui/add_paymt_dlg.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "dataserver/server_clock.h"
#include "families/account_names.h"
#include "platform/rtl/format.h"
#include "shell/controls/dialog_items.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

class AddPaymtDlgTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, AccountName, LastName) VALUES (1, "
        "'Lee', 'Mrs J Lee', 'Lee'), (2, 'Ng', 'Sam Ng', 'Ng'), (3, 'Old', 'Former "
        "Family', 'Oldfield');");
    ExecuteSQL(
        "INSERT INTO Child (ChildID, ParentID, FirstName, Active) VALUES (10, 1, 'Amy', "
        "True), (20, 2, 'Cal', True), (30, 3, 'Dot', False);");
    names_ = LoadAccountNames(Gateway(), false);
    names_->SetCompare(&TAccountNamesList::CompareByName);
    Gateway().GetActiveParents(active_);
    params_.AccountNames = names_.get();
    params_.ActiveParents = &active_;
    params_.DatePaid = EncodeDayNo(2026, 5, 1);
  }

  // A dialog shown over nothing, used directly; the boxes it opens are
  // answered by the script.
  std::unique_ptr<TAddPaymentDlg> Open() {
    auto dlg = std::make_unique<TAddPaymentDlg>(nullptr, Gateway(), params_);
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    return dlg;
  }
  // The next modal is a box: kept as "caption: text", answered with OK.
  void ExpectBox() {
    script_.Then([this](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr) << modal->metaObject()->className();
      boxes_.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      box->buttons().front()->click();
    });
  }

  static void ChooseAccount(TAddPaymentDlg& dlg, const QString& name) {
    dlg.cboAccount->setFocus();
    dlg.cboAccount->setCurrentIndex(dlg.cboAccount->findText(name));
    Q_EMIT dlg.cboAccount->activated(dlg.cboAccount->currentIndex());
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // Everything valid for family 1.
  static void FillValid(TAddPaymentDlg& dlg) {
    ChooseAccount(dlg, QStringLiteral("Lee: Mrs J Lee"));
    Type(dlg.edtAmount, QStringLiteral("25.50"));
    dlg.cboMethod->setCurrentIndex(5);
    dlg.edtDetails->setFocus();
  }
  static QStringList Accounts(const TAddPaymentDlg& dlg) {
    QStringList items;
    for (int i = 0; i < dlg.cboAccount->count(); ++i) {
      items << dlg.cboAccount->itemText(i);
    }
    return items;
  }

  std::unique_ptr<TAccountNamesList> names_;
  TIntegerList active_;
  TAddPaymentParams params_;
  test::ModalScript script_;
  std::vector<std::string> boxes_;
};

TEST_F(AddPaymtDlgTest, EachCheckStopsAddInTurnAndKeepsTheEntries) {
  ExecuteSQL(
      Format("INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, Cancelled) VALUES (1, 2, "
             "%s, False);",
             AccessDateTimeLiteral(LongTimeToDateTime(ServerLongTime() + 86400))));
  struct Case {
    const char* what;
    std::function<void(TAddPaymentDlg&)> spoil;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"no account",
       [](TAddPaymentDlg& d) {
         d.cboAccount->setFocus();
         d.cboAccount->setEditText(QStringLiteral("Nobody"));
         d.edtAmount->setFocus();
       },
       "No Customer Selected: Please select or reselect customer."},
      {"invoice issued later", [](TAddPaymentDlg& d) { ChooseAccount(d, "Ng: Sam Ng"); },
       "Time Mismatch: An invoice for the selected parent was issued on\n"},
      {"unreadable amount", [](TAddPaymentDlg& d) { Type(d.edtAmount, "12,50"); },
       "Invalid Amount for Charge: Cannot convert amount to currency."},
      {"zero amount", [](TAddPaymentDlg& d) { Type(d.edtAmount, "$0.00"); },
       "Invalid Amount for Charge: Amount cannot be $0.00"},
      {"no method", [](TAddPaymentDlg& d) { d.cboMethod->setCurrentIndex(-1); },
       "No Mode Selected: Payment mode must be selected."},
      {"no date", [](TAddPaymentDlg& d) { d.edtDatePaid->clear(); },
       "Invalid Date: Date is incomplete or invalid."},
      {"blank receipt name", [](TAddPaymentDlg& d) { Type(d.edtReceiptTo, "   "); },
       "No Receipt Information: The 'Receipt To' field is blank."},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    params_.ParentID = 0;
    params_.AmountValid = false;
    params_.DatePaid = EncodeDayNo(2026, 5, 1);
    const auto d = Open();
    FillValid(*d);
    c.spoil(*d);
    d->edtDetails->setFocus();
    const QString amount = d->edtAmount->text();
    ExpectBox();
    d->btnAdd->click();
    EXPECT_TRUE(script_.Done()) << c.what;
    EXPECT_TRUE(d->isVisible()) << c.what;
    EXPECT_EQ(d->edtAmount->text(), amount) << c.what;
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(boxes_[0].substr(0, c.box.size()), c.box) << c.what;
  }
}

TEST_F(AddPaymtDlgTest, AcceptedEntryReadsBracketedAndMinusAmounts) {
  struct Case {
    const char* typed;
    Currency amount;
    const char* shown;
  };
  for (const Case& c : {Case{"(12.50)", Currency::FromDouble(-12.5), "-$12.50"},
                        Case{"-3", Currency::FromInt(-3), "-$3.00"},
                        Case{" $1234.5 ", Currency::FromDouble(1234.5), "$1234.50"}}) {
    params_.ParentID = 0;
    params_.AmountValid = false;
    const auto d = Open();
    FillValid(*d);
    Type(d->edtAmount, QString::fromLatin1(c.typed));
    Type(d->edtDetails, QStringLiteral("  counter  "));
    // Enter in the method box moves on instead of adding.
    d->cboMethod->setFocus();
    QTest::keyClick(d->cboMethod, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_NE(QApplication::focusWidget(), d->cboMethod);
    const QString shown = d->edtAmount->text();
    d->btnAdd->click();
    const int result = d->result();
    EXPECT_EQ(result, 1) << c.typed;
    EXPECT_EQ(shown.toStdString(), c.shown);
    EXPECT_EQ(params_.Amount, c.amount) << c.typed;
    EXPECT_EQ(params_.ParentID, 1);
    EXPECT_EQ(params_.Mode, 8);
    EXPECT_EQ(params_.ReceiptTo, "Mrs J Lee");
    EXPECT_EQ(params_.Details, "counter");
    EXPECT_EQ(params_.DatePaid, EncodeDayNo(2026, 5, 1));
  }
}

TEST_F(AddPaymtDlgTest, ActiveOrAllFamiliesAndFindSwitchesToAll) {
  QStringList active;
  QStringList all;
  ExecuteSQL(
      "INSERT INTO Adjustments (ParentID, EntryDT, Amount) VALUES (3, #1/2/2026 9:0:0#, "
      "-40.5);");
  const auto d = Open();
  active = Accounts(*d);
  d->rbAll->click();
  all = Accounts(*d);
  d->rbActive->click();
  script_.Then([](QWidget* find) {
    GetDlgItem<QLineEdit>(find, 111)->setText(QStringLiteral("Oldfield"));
    GetDlgItem<QPushButton>(find, 112)->click();
  });
  d->btnFind->click();
  EXPECT_TRUE(script_.Done());
  EXPECT_EQ(active, (QStringList{"Lee: Mrs J Lee", "Ng: Sam Ng"}));
  EXPECT_EQ(all, (QStringList{"Lee: Mrs J Lee", "Ng: Sam Ng", "Old: Former Family"}));
  EXPECT_TRUE(d->rbAll->isChecked());
  EXPECT_EQ(d->cboAccount->currentText(), QStringLiteral("Old: Former Family"));
  EXPECT_EQ(d->edtReceiptTo->text(), QStringLiteral("Former Family"));
  EXPECT_EQ(d->lblDebt->text(), QStringLiteral("($40.50)"));
  EXPECT_EQ(d->lblDebt->font().weight(), 600);
  EXPECT_EQ(params_.ParentID, 3);
}

TEST_F(AddPaymtDlgTest, EditKeepsTheFamilyAndShowsThePayment) {
  params_.ParentID = 2;
  params_.IsEdit = true;
  params_.Amount = Currency::FromDouble(-7.25);
  params_.AmountValid = true;
  params_.Mode = 8;
  params_.ReceiptTo = "As typed before";
  params_.Details = "Transfer";
  params_.AmountDateLocked = true;
  {
    const auto dlg = Open();
    TAddPaymentDlg& d = *dlg;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Payment - [Ng: Sam Ng]"));
    EXPECT_FALSE(d.cboAccount->isEnabled());
    EXPECT_FALSE(d.rbActive->isEnabled());
    EXPECT_FALSE(d.btnFind->isEnabled());
    EXPECT_TRUE(d.rbAll->isChecked());
    EXPECT_EQ(d.btnAdd->text(), QStringLiteral("Save"));
    EXPECT_EQ(d.edtAmount->text(), QStringLiteral("-$7.25"));
    EXPECT_EQ(d.cboMethod->currentText(), QStringLiteral("BANK"));
    EXPECT_EQ(d.edtReceiptTo->text(), QStringLiteral("As typed before"));
    EXPECT_EQ(d.edtDetails->text(), QStringLiteral("Transfer"));
    EXPECT_FALSE(d.edtAmount->isEnabled());
    EXPECT_FALSE(d.edtDatePaid->isEnabled());
    d.btnAdd->click();
    EXPECT_EQ(d.result(), 1);
  }
  EXPECT_EQ(params_.ReceiptTo, "As typed before");
  EXPECT_EQ(params_.Mode, 8);
}

TEST_F(AddPaymtDlgTest, AFailingFamilyLoadIsShownAndClearsTheAccount) {
  Gate().Fail(test::OperationNamed("GetCustomerInfo2"), "The server is busy");
  const auto d = Open();
  ExpectBox();
  FillValid(*d);
  EXPECT_TRUE(script_.Done());
  EXPECT_EQ(d->cboAccount->currentIndex(), -1);
  EXPECT_EQ(d->lblDebt->text(), QStringLiteral("$0.00"));
  EXPECT_TRUE(d->edtReceiptTo->text().isEmpty());
  EXPECT_TRUE(d->isVisible());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Error: "), std::string::npos);
  EXPECT_NE(boxes_[0].find("The server is busy"), std::string::npos);
  EXPECT_EQ(params_.ParentID, 0);
}

}  // namespace
}  // namespace qb
