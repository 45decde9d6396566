// The Customer tab, the doctor group and the starting percentage against a
// live server: what each family's row shows, and each field saved as the
// user leaves or clicks it, read back from the service's database.

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <fstream>

#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "customer_page_fixture.h"
#include "families/card_cipher.h"
#include "platform/ui/list_controls.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/radio_group.h"
#include "shell/controls/ta_edit.h"
#include "shell/modal_script.h"
#include "support/scoped_env.h"

namespace qb::test {
namespace {

// These are the same sixteen bytes that SetUp writes as hex text to the key file. The tests
// encipher and decipher with this array while the page gets its key through the file, so the two
// must be changed together or every card number check fails.
constexpr TCardKey kKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// Adds to the customer page fixture a card key the page can find, mouse clicks on tabs, a choice
// in the family box, and direct reads of the Parents table. The tests compare what the page shows
// with what Column reads back, so a field that only looks saved is caught.
class CustomerTabTest : public CustomerPageTest {
 protected:
  // The key file has to exist, and the environment variable has to name it, before a test opens
  // the page. The base SetUp runs first because Stored and Column work against the service it
  // prepares.
  void SetUp() override {
    CustomerPageTest::SetUp();
    const std::string keyFile = keyDir_.filePath(QStringLiteral("card.key")).toStdString();
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete before its mode is narrowed to the owner and before anything
    // reads it.
    std::ofstream(keyFile) << "2b7e151628aed2a6abf7158809cf4f3c\n";
    ::chmod(keyFile.c_str(), 0600);
    keyEnv_ = std::make_unique<ScopedEnv>("QB_CARD_KEY_FILE", QByteArray::fromStdString(keyFile));
  }
  void TearDown() override {
    // The override ends before the base fixture is taken down. The folder itself goes later, when
    // the fixture object and its keyDir_ member are destroyed.
    keyEnv_.reset();
    CustomerPageTest::TearDown();
  }

  // The service and the family's ID go into the enciphering along with the number, so a text must
  // be made with the ID of the row it is written to: Stored(2, ...) belongs in ParentID 2.
  std::string Stored(int32_t parentID, const std::string& number) {
    return EncipherCardNumber(kKey, kLiveService, parentID, number);
  }

  // Opens the page on the family and clicks the tab.
  TCustomerFrame* OpenOn(int32_t parentID, QWidget* TCustomerFrame::*sheet) {
    // The sheet comes as a pointer to member because the frame does not exist until Open returns
    // it. Rows a test wants shown must be in the database before this call.
    TCustomerFrame* f = Open(parentID);
    ClickTab(f->*sheet);
    return f;
  }
  void ClickTab(QWidget* sheet) {
    QTabBar* tabs = frame_->PageControl1->tabBar();
    // A real mouse click at the middle of the tab, rather than setting the current page, lets
    // focus leave the present field as it does for a user. The sheet's index is looked up each
    // time, so the order of the tabs does not matter here.
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(frame_->PageControl1->indexOf(sheet)).center());
    Settle();
  }

  // One column of a family's row as text ("Null" for Null).
  std::string Column(const std::string& column, int32_t parentID = 1) {
    // The column text is pasted into the query as it stands, so a caller can pass an expression:
    // "UseCreditCard <> 0" reads as 1 or 0 whichever nonzero value the service keeps for true. The
    // family must exist, since the first row is taken without a check.
    const QueryResult result = live_->Server()
                                   .Services()
                                   .Open(kLiveService)
                                   ->Select("SELECT " + column + " FROM Parents WHERE ParentID = " +
                                            std::to_string(parentID));
    const auto& value = result.rows.at(0).at(0);
    if (const auto* text = std::get_if<std::string>(&value)) {
      return *text;
    }
    if (const auto* number = std::get_if<int64_t>(&value)) {
      return std::to_string(*number);
    }
    // QString::number gives six significant digits and no trailing zeros, so 1234.5 reads "1234.5"
    // and 45.0 reads "45". A longer fraction would come back rounded, which matters when adding
    // expected values.
    if (const auto* real = std::get_if<double>(&value)) {
      return QString::number(*real).toStdString();
    }
    return "Null";
  }

  // Counts exact matches among the calls recorded so far, so a test that wants the calls of one
  // step runs ForgetCalls just before it.
  int CallsOf(const std::string& operation) {
    int n = 0;
    for (const std::string& call : Calls()) {
      n += call == operation ? 1 : 0;
    }
    return n;
  }

  // Shows the family as a choice in the family box does.
  void ShowFamily(int32_t parentID) {
    // A family missing from the box is brought in by the "all" button, which may refill the list.
    // That is why the index is looked up again afterwards instead of being kept.
    if (frame_->cboCustomers->findData(parentID) < 0) {
      frame_->spbtnAll->click();
    }
    const int index = frame_->cboCustomers->findData(parentID);
    // Setting the index from code does not emit activated, the signal of a user's choice, so the
    // handler is called by hand on the next line.
    frame_->cboCustomers->setCurrentIndex(index);
    frame_->cboCustomersSelect(index);
    Settle();
  }

  std::vector<std::string> ListLines(const QListWidget* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) {
      lines.push_back(list->item(i)->text().toStdString());
    }
    return lines;
  }

  // Which columns of the row show ink.
  static std::vector<bool> InkColumns(QListWidget* list, int row) {
    // Draws the list and marks each pixel column of the row in which some pixel differs from the
    // background. Index 0 is the row's left edge, so the results of two rows can be compared
    // directly. The background is sampled just inside the right edge at mid height, so the row's
    // text must not reach that far.
    const QImage image = list->viewport()->grab().toImage();
    const QRect rect = list->visualItemRect(list->item(row));
    const QColor background = image.pixelColor(rect.right() - 1, rect.center().y());
    std::vector<bool> ink(rect.width());
    for (int x = 0; x < rect.width(); ++x) {
      for (int y = rect.top(); y <= rect.bottom() && !ink[x]; ++y) {
        ink[x] = image.pixelColor(rect.left() + x, y) != background;
      }
    }
    return ink;
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the environment
  // override that points into it.
  QTemporaryDir keyDir_;
  std::unique_ptr<ScopedEnv> keyEnv_;
};

TEST_F(CustomerTabTest, ShowsEachFamilysRowByFieldType) {
  // Family 1 has a birth date of 0 and family 2 a Null one; both must show as an empty date box.
  // Family 3 gets a real date, to show that the box is filled again after two blanks.
  Run("UPDATE Parents SET FirstName = 'Ann', MiddleName = 'B', LastName = 'Adams', CustomerCRN "
      "= '123456789A', DateOfBirth = 0, Gender = 'F', AMEP_Other = 1, InvoiceInterval = 3, "
      "MPlaceOfWork = 'Mill', UseCreditCard = 1, NameOnCreditCard = 'ANN ADAMS', "
      "CreditCardExpiry = '0829', BSB = '062000', BankAccount = '12345678', MaxDirectDebit = "
      "1234.5, NoReminders = 1, RelationshipToChild = 'Mother', CreditCardNbr = '" +
      Stored(1, "4111111111111111") + "' WHERE ParentID = 1");
  Run("UPDATE Parents SET DateOfBirth = Null, InvoiceInterval = 1, CreditCardNbr = '" +
      Stored(2, "378282246310005") + "' WHERE ParentID = 2");
  // F9: a card text that cannot be read.
  Run("UPDATE Parents SET DateOfBirth = " + std::to_string(EncodeDayNo(1990, 3, 5)) +
      ", CreditCardNbr = 'not a card text', ServiceSCCB = 1, MPlaceOfWork = 'Bay' WHERE "
      "ParentID = 3");
  TCustomerFrame* f = OpenOn(1, &TCustomerFrame::pgParents);

  // The interval is the button's index, one less than the stored value: 3 gives 2 and 1 gives 0,
  // while -1 means no button is chosen. The first twelve card digits become X, so a fifteen-digit
  // number leaves three digits and a blank for the sixteenth place. For 5 March 1990 the day has
  // no leading zero, hence "5031990" once blanks and slashes are removed.
  struct Shown {
    int32_t parentID;
    int interval;
    const char* dob;
    const char* card;
    const char* cardTip;
    bool amep;
    bool sccb;
    const char* work;
  } cases[] = {
      {1, 2, "", "XXXXXXXXXXXX1111", "", true, false, "Mill"},
      {2, 0, "", "XXXXXXXXXXXX005 ", "", false, false, ""},
      {3, -1, "5031990", "", "unreadable", false, true, "Bay"},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.parentID);
    ShowFamily(c.parentID);
    EXPECT_EQ(f->rgpPreferredInvoiceInterval->ItemIndex(), c.interval);
    // The box's digits: none for no date.
    EXPECT_EQ(f->mskedtDateOfBirth->Text()
                  .remove(QRegularExpression(QStringLiteral("[ /]")))
                  .toStdString(),
              c.dob);
    EXPECT_EQ(f->mskedtCardNo->Text().toStdString(), c.card);
    EXPECT_EQ(f->mskedtCardNo->toolTip().toStdString(), c.cardTip);
    EXPECT_EQ(f->rbAMEPOther->isChecked(), c.amep);
    EXPECT_EQ(f->AMEPShown, c.amep);
    EXPECT_EQ(f->ServiceSCCBShown, c.sccb);
    // The normal enrolment button is the remaining case, chosen when neither of the other two
    // flags is set in the row.
    EXPECT_EQ(f->rbNormalEnrolment->isChecked(), !c.amep && !c.sccb);
    // The fields after the card number are shown too.
    EXPECT_EQ(f->edtMPlaceOfWork->text().toStdString(), c.work);
  }

  ShowFamily(1);
  EXPECT_EQ(f->edtCustFirstName->text().toStdString(), "Ann");
  EXPECT_EQ(f->mskedtCustomerCRN->Text().toStdString(), "123456789A");
  EXPECT_EQ(f->edtCustGender->text().toStdString(), "F");
  EXPECT_EQ(f->edtMaxDirectDebit->text().toStdString(), "$1,234.50");
  EXPECT_EQ(f->mskedtBSB->Text().toStdString(), "062000");
  EXPECT_EQ(f->mskedtCreditCardExpiry->Text().toStdString(), "0829");
  EXPECT_TRUE(f->chkUseCreditCard->isChecked());
  // This box shows the NoReminders column, whatever its own name suggests; the saving test below
  // clicks it and reads the same column.
  EXPECT_TRUE(f->chkWriteOff->isChecked());
  EXPECT_EQ(f->edtCustRelationship->text().toStdString(), "Mother");

  // Clearing keeps the name on the card.
  f->ClearCustomerTab();
  EXPECT_EQ(f->edtNameOnCreditCard->text().toStdString(), "ANN ADAMS");
  EXPECT_TRUE(f->mskedtCardNo->Text().isEmpty());
  EXPECT_TRUE(f->edtCustFirstName->text().isEmpty());
  EXPECT_FALSE(f->chkUseCreditCard->isChecked());
  // A cleared tab goes back to the first interval, unlike family 3 above, which has no button
  // chosen at all.
  EXPECT_EQ(f->rgpPreferredInvoiceInterval->ItemIndex(), 0);
}

TEST_F(CustomerTabTest, CardNumberShownInFullOrNotAtAllWithoutAKey) {
  Run("UPDATE Parents SET CreditCardNbr = '" + Stored(1, "4111111111111111") +
      "' WHERE ParentID = 1");
  WriteSettingBool("Settings", "ShowFullCC", true, false);
  TCustomerFrame* f = OpenOn(1, &TCustomerFrame::pgParents);
  EXPECT_EQ(f->mskedtCardNo->Text().toStdString(), "4111111111111111");
  EXPECT_TRUE(f->mskedtCardNo->isEnabled());

  // The window goes first, so that the next page is built from nothing under the new environment
  // and cannot show a key or a number left from the first half of the test.
  main_.reset();
  // The old override must end before the new one is made. A plain assignment would build the new
  // object first and destroy the old one last, after the variable had been set to the new path.
  keyEnv_.reset();
  keyEnv_ = std::make_unique<ScopedEnv>("QB_CARD_KEY_FILE", "/nonexistent/card.key");
  main_ = std::make_unique<TRecordingMainForm>();
  main_->resize(1000, 700);
  f = OpenOn(1, &TCustomerFrame::pgParents);
  // The row still holds the same enciphered number, so an empty, disabled box comes from the
  // missing key alone. The tool tip has to name the setting the user needs.
  EXPECT_TRUE(f->mskedtCardNo->Text().isEmpty());
  EXPECT_FALSE(f->mskedtCardNo->isEnabled());
  EXPECT_NE(f->mskedtCardNo->toolTip().toStdString().find("CardKeyFile"), std::string::npos);
}

TEST_F(CustomerTabTest, CategoryHistoryAndTheAddChangeDialog) {
  Run("INSERT INTO ParentCategories (CatID, Description) VALUES (1, 'Staff'), (2, 'Low income')");
  // Category 0 is shown as "Unassigned", 1 as its description, and 9, which has no row in
  // ParentCategories, as an empty text after the tab. Two entries share day 45100 so that their
  // drawn rows differ only in the category.
  Run("INSERT INTO ParentCatHistory (ParentID, StartDate, CatID) VALUES (1, 45000, 0), (1, "
      "45100, 1), (1, 45100, 9)");
  TCustomerFrame* f = OpenOn(1, &TCustomerFrame::pgParents);
  const std::string d45000 = DayNoToText(45000), d45100 = DayNoToText(45100);
  std::vector<std::string> lines = ListLines(f->lbxParentCatHistory);
  // Only the two entries of the same day are sorted; the later day must already stand above 45000
  // for the comparison to hold.
  std::sort(lines.begin(), lines.begin() + 2);  // one date: the server's order
  EXPECT_EQ(lines,
            (std::vector<std::string>{d45100 + "\t", d45100 + "\tStaff", d45000 + "\tUnassigned"}));
  // The category starts 40 dialog units after the date: where a row of
  // the same date with a category starts to differ from one without.
  int withCategory = -1, without = -1;
  for (int row = 0; row < 2; ++row) {
    (f->lbxParentCatHistory->item(row)->text().endsWith(QLatin1Char('\t')) ? without
                                                                           : withCategory) = row;
  }
  const std::vector<bool> dateOnly = InkColumns(f->lbxParentCatHistory, without);
  const std::vector<bool> dateAndCategory = InkColumns(f->lbxParentCatHistory, withCategory);
  const auto dateAt = std::find(dateOnly.begin(), dateOnly.end(), true) - dateOnly.begin();
  // Both rows begin with the same date and so the same pixels; the first column where they differ
  // is where the category starts. Taking off the date's own start leaves the distance that the tab
  // stop gives, checked to within two pixels.
  const auto categoryAt =
      std::mismatch(dateOnly.begin(), dateOnly.end(), dateAndCategory.begin()).first -
      dateOnly.begin();
  EXPECT_NEAR(categoryAt - dateAt, ListBoxTabStopPixels(40), 2);
  ShowFamily(3);
  EXPECT_EQ(f->lbxParentCatHistory->count(), 0);
  ShowFamily(1);

  // "Save" without a category keeps the dialog open; with one it records.
  ModalScript script;
  // Item 103 is the date, 105 the category and 107 the "Save" button. The digits are typed day
  // first, so 01022025 is 1 February 2025. The two choices are the ones inserted above, so
  // "Unassigned" is not offered.
  script.Then([](QWidget* modal) {
    auto* date = GetDlgItem<QLineEdit>(modal, 103);
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("01022025"));
    GetDlgItem<QPushButton>(modal, 107)->click();
    // Lets a close that the first click might have asked for take effect before the dialog is
    // checked to be still open.
    QCoreApplication::processEvents();
    EXPECT_TRUE(modal->isVisible());
    auto* category = GetDlgItem<QComboBox>(modal, 105);
    EXPECT_EQ(category->count(), 2);
    category->setCurrentIndex(category->findText(QStringLiteral("Low income")));
    GetDlgItem<QPushButton>(modal, 107)->click();
  });
  // The click is posted to the event loop, so it runs inside WaitFor and an open dialog does not
  // hold up the test at this line.
  QTimer::singleShot(0, f->btnAddParentCatHistory, &QPushButton::click);
  ASSERT_TRUE(WaitFor([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(script.Unexpected(), 0);
  EXPECT_EQ(f->lbxParentCatHistory->item(0)->text().toStdString(),
            DayNoToText(EncodeDayNo(2025, 2, 1)) + "\tLow income");
  // Three entries were inserted and one was added; the first "Save", without a category, recorded
  // nothing.
  EXPECT_EQ(Count("ParentCatHistory WHERE ParentID = 1"), 4);
}

TEST_F(CustomerTabTest, RelationshipTextsAreOfferedCutTo23Characters) {
  Run("INSERT INTO ParentRelns (ParentReln) VALUES ('Great-grandmother on the mother''s side')");
  TCustomerFrame* f = OpenOn(1, &TCustomerFrame::pgParents);
  // The offered texts may arrive after the page is shown, so the test waits for them before
  // looking for the shortened one.
  ASSERT_TRUE(WaitFor([&] { return !f->edtCustRelationship->ACStrings().isEmpty(); }));
  EXPECT_TRUE(
      f->edtCustRelationship->ACStrings().contains(QStringLiteral("Great-grandmother on th")));

  // A text not among the offered ones is accepted, stored in the family's row and then offered as
  // well.
  TypeIntoAndLeave(f->edtCustRelationship, "Step-father");
  EXPECT_EQ(Column("RelationshipToChild"), "Step-father");
  ASSERT_TRUE(WaitFor(
      [&] { return f->edtCustRelationship->ACStrings().contains(QStringLiteral("Step-father")); }));
}

TEST_F(CustomerTabTest, FieldsAreSavedAsTheyAreLeft) {
  // Direct debit from the bank starts switched on so that the click on the card's box further down
  // has something to turn off.
  Run("UPDATE Parents SET UseDirectDebit = 1, MaxDirectDebit = 10 WHERE ParentID = 1");
  TCustomerFrame* f = OpenOn(1, &TCustomerFrame::pgParents);
  ShowActive(main_.get());

  // Each row pairs what is typed with what must be stored: outer blanks are trimmed, blanks alone
  // become Null, names on cards and accounts are put in capitals, letters are dropped from an
  // account number ("12ab345" gives "12345"), and apostrophes survive the SQL. The birth date is
  // typed without clearing the box first.
  struct Save {
    QLineEdit* edit;
    const char* typed;
    bool clear;
    const char* column;
    std::string stored;
  } saves[] = {
      {f->edtCustFirstName, " Ann ", true, "FirstName", "Ann"},
      {f->edtCustMiddleName, "O'Neill", true, "MiddleName", "O'Neill"},
      {f->edtCustLastName, "Adams", true, "LastName", "Adams"},
      {f->edtCustGender, "m", true, "Gender", "M"},
      {f->mskedtCustomerCRN, "123456789z", true, "CustomerCRN", "123456789Z"},
      {f->mskedtDateOfBirth, "05031990", false, "DateOfBirth",
       std::to_string(EncodeDayNo(1990, 3, 5))},
      {f->edtMPlaceOfWork, "Bob's Mill", true, "MPlaceOfWork", "Bob's Mill"},
      {f->edtMBusPhone, "   ", true, "MBusPhone", "Null"},
      {f->edtNameOnCreditCard, "ann adams", true, "NameOnCreditCard", "ANN ADAMS"},
      {f->mskedtCreditCardExpiry, "0829", true, "CreditCardExpiry", "0829"},
      {f->edtBankAccountTitle, "a & b", true, "BankAccountTitle", "A & B"},
      {f->mskedtBSB, "062000", true, "BSB", "062000"},
      {f->edtBankAccount, "12ab345", true, "BankAccount", "12345"},
      {f->edtMaxDirectDebit, "$1234.50", true, "MaxDirectDebit", "1234.5"},
  };
  for (const Save& s : saves) {
    TypeIntoAndLeave(s.edit, s.typed, s.clear);
    EXPECT_EQ(Column(s.column), s.stored) << s.column;
    EXPECT_FALSE(f->ExitRefused) << s.column;
  }

  // Leaving an unchanged box writes nothing.
  ForgetCalls();
  f->edtMPlaceOfWork->setFocus();
  f->edtMBusAddress1->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(CallsOf("ExecuteSQL"), 0);

  // Direct debit from the card turns off the bank's, through its handler.
  f->chkUseCreditCard->click();
  EXPECT_EQ(Column("UseCreditCard <> 0"), "1");
  EXPECT_EQ(Column("UseDirectDebit <> 0"), "0");
  EXPECT_FALSE(f->chkUseDirectDebit->isChecked());
  f->chkWriteOff->click();
  EXPECT_EQ(Column("NoReminders <> 0"), "1");
  // The stored interval is the button's index plus one, the reverse of what the display test
  // checks.
  f->rgpPreferredInvoiceInterval->Button(2)->click();
  EXPECT_EQ(Column("InvoiceInterval"), "3");

  // Card numbers are stored enciphered; 13 digits are refused; empty is Null.
  TypeIntoAndLeave(f->mskedtCardNo, "4111111111111111");
  EXPECT_EQ(DecipherCardNumber(kKey, kLiveService, 1, Column("CreditCardNbr")), "4111111111111111");
  // Kept so that the refused number can be shown to leave the stored text exactly as it was.
  const std::string stored = Column("CreditCardNbr");
  ModalScript refused;
  // The answer is set up before typing because the message box appears as the field is left.
  // Afterwards the box returns to the last saved number, in full and not as X's.
  refused.Then(PressOk);
  TypeIntoAndLeave(f->mskedtCardNo, "4111111111111");
  ASSERT_TRUE(WaitFor([&] { return refused.Done(); }));
  EXPECT_EQ(refused.Seen().at(0).title, "Invalid Credit Card Number");
  EXPECT_EQ(f->mskedtCardNo->Text().toStdString(), "4111111111111111");
  EXPECT_EQ(Column("CreditCardNbr"), stored);
  TypeIntoAndLeave(f->mskedtCardNo, "");
  EXPECT_EQ(Column("CreditCardNbr"), "Null");
}

TEST_F(CustomerTabTest, RefusedValuesAreUndoneAndKeepTheUserOnTheTab) {
  Run("UPDATE Parents SET Gender = 'F', CustomerCRN = '123456789A', DateOfBirth = 40000 WHERE "
      "ParentID = 1");
  TCustomerFrame* f = OpenOn(1, &TCustomerFrame::pgParents);
  // A short CRN is the quiet case: the old value returns with no message, and ExitRefused stays
  // false. A wrong gender or a date that does not exist, here 31 February, gives a message and
  // sets it.
  struct Refusal {
    QLineEdit* edit;
    const char* typed;
    bool clear;
    const char* caption;  // nullptr: no message
    std::string shown;
    const char* column;
    std::string stored;
  } refusals[] = {
      {f->edtCustGender, "x", true, "Invalid Gender Character", "F", "Gender", "F"},
      {f->mskedtCustomerCRN, "98765", true, nullptr, "123456789A", "CustomerCRN", "123456789A"},
      {f->mskedtDateOfBirth, "31022020", false, "Invalid Date", DayNoToText(40000), "DateOfBirth",
       "40000"},
  };
  for (const Refusal& r : refusals) {
    ModalScript script;
    if (r.caption) {
      script.Then(PressOk);
    }
    TypeIntoAndLeave(r.edit, r.typed, r.clear);
    if (r.caption) {
      ASSERT_TRUE(WaitFor([&] { return script.Done(); })) << r.column;
      EXPECT_EQ(script.Seen().at(0).title, r.caption);
    }
    EXPECT_EQ(script.Unexpected(), 0) << r.column;
    // A masked box is read through its own Text and trimmed; the cast gives null for a plain edit,
    // which is read as an ordinary line edit.
    const auto* masked = qobject_cast<TOrvMaskEdit*>(r.edit);
    EXPECT_EQ((masked ? masked->Text().trimmed() : r.edit->text()).toStdString(), r.shown)
        << r.column;
    EXPECT_EQ(Column(r.column), r.stored);
    EXPECT_EQ(f->ExitRefused, r.caption != nullptr) << r.column;
  }

  // A wrong gender typed before a tab click keeps the Customer tab.
  ShowActive(main_.get());
  f->edtCustGender->setFocus();
  f->edtCustGender->selectAll();
  QTest::keyClicks(f->edtCustGender, QStringLiteral("q"));
  ModalScript onTab;
  onTab.Then(PressOk);
  // The click takes focus from the gender box, whose check then refuses the value and must also
  // stop the change of page. The last check means something only while the first tab is not the
  // Customer tab.
  QTest::mouseClick(f->PageControl1->tabBar(), Qt::LeftButton, {},
                    f->PageControl1->tabBar()->tabRect(0).center());
  ASSERT_TRUE(WaitFor([&] { return onTab.Done(); }));
  EXPECT_EQ(onTab.Seen().at(0).title, "Invalid Gender Character");
  EXPECT_EQ(f->PageControl1->currentWidget(), f->pgParents);
}

TEST_F(CustomerTabTest, SummaryFieldsCopyDownAndCustomerIDs) {
  TCustomerFrame* f = Open(1);
  ShowActive(main_.get());
  TypeIntoAndLeave(f->edtHomePhone, "  ");
  EXPECT_EQ(Column("HomePhone"), "Null");
  TypeIntoAndLeave(f->edtAccountName, "Ann O'Brien");
  EXPECT_EQ(Column("AccountName"), "Ann O'Brien");
  f->cboDistribChild->setCurrentIndex(f->cboDistribChild->findData(11));
  // Setting the index does not emit activated, so the signal is sent by hand to run the saving
  // that a user's choice would start.
  Q_EMIT f->cboDistribChild->activated(f->cboDistribChild->currentIndex());
  EXPECT_EQ(Column("DistribChild"), "11");
  f->chkEmailInvoice->click();
  EXPECT_EQ(Column("EmailInvoice <> 0"), "0");

  // Copy Down saves the typed home address first, then copies it once.
  ForgetCalls();
  f->edtHAddress1->setFocus();
  QTest::keyClicks(f->edtHAddress1, QStringLiteral("1 Main St"));
  // Calling click from code does not move the focus, so the address box still holds unsaved text
  // when the copy begins. The second click finds nothing new to copy and sends nothing.
  f->spbtnCopyHAddress->click();
  f->spbtnCopyHAddress->click();
  EXPECT_EQ(Column("MAddress1"), "1 Main St");
  EXPECT_EQ(f->edtMAddress1->text().toStdString(), "1 Main St");
  EXPECT_EQ(CallsOf("ExecuteSQL"), 2);  // the home address, then one copy

  // A bad address and, with the service numbering its customers, a typed
  // customer ID are refused and undone.
  Run("UPDATE [User Details] SET AutoCustRef = 1");
  // The same text is typed into both boxes: the first refuses it as an address, the second because
  // the service numbers its customers itself.
  for (auto [edit, caption] : {std::pair{f->edtEmailAddresses, "Invalid Email Address"},
                               std::pair{f->edtBPAYCustRef, "Automatic Customer IDs"}}) {
    const QString before = edit->text();
    ModalScript script;
    script.Then(PressOk);
    TypeIntoAndLeave(edit, "a@@b");
    ASSERT_TRUE(WaitFor([&] { return script.Done(); }));
    EXPECT_EQ(script.Seen().at(0).title, caption);
    EXPECT_EQ(edit->text(), before);
    EXPECT_TRUE(f->ExitRefused);
  }
}

TEST_F(CustomerTabTest, ANewFamilyTakesNoFieldButItsName) {
  TCustomerFrame* f = Open(1);
  f->spbtnNew->click();
  Settle();
  // An ID of 0 marks a family that has no row yet, so there is nothing to save a phone number to.
  // The value is cleared and the user kept in place, and the count below confirms that no row took
  // it.
  ASSERT_EQ(f->ParentID, 0);
  ModalScript script;
  script.Then(PressOk);
  TypeIntoAndLeave(f->edtHomePhone, "02 1234 5678");
  ASSERT_TRUE(WaitFor([&] { return script.Done(); }));
  EXPECT_EQ(script.Seen().at(0).title, "Family Name Needed First");
  EXPECT_TRUE(f->edtHomePhone->text().isEmpty());
  EXPECT_TRUE(f->ExitRefused);
  EXPECT_EQ(Count("Parents WHERE HomePhone = '02 1234 5678'"), 0);
}

TEST_F(CustomerTabTest, DoctorAndStartingPercentage) {
  Run("UPDATE Parents SET DoctorName = 'Dr Lee', MedicareNo = '1234567890', AmbulanceCoverage = "
      "1, Parent2ContactID = 7, StartingPct = 33.333333 WHERE ParentID = 1");
  TCustomerFrame* f = OpenOn(1, &TCustomerFrame::pgContacts);
  EXPECT_EQ(f->edtDoctor->text().toStdString(), "Dr Lee");
  EXPECT_EQ(f->edtMedicareNo->Text().toStdString(), "1234567890");
  EXPECT_TRUE(f->chkAmbulance->isChecked());
  EXPECT_EQ(f->Parent2ContactID, 7);
  TypeIntoAndLeave(f->edtDoctorAddress, "3 Hill St");
  EXPECT_EQ(Column("DoctorAddress"), "3 Hill St");
  f->chkPrivateHealth->click();
  EXPECT_EQ(Column("PrivateHealth <> 0"), "1");

  ClickTab(f->pgCCB);
  // The percentage is shown with at most three decimals and no trailing zeros: 33.333333 becomes
  // "33.333%" and 45 becomes "45%". A typed percent sign is accepted and left out of the stored
  // number.
  EXPECT_EQ(f->edtStartingPct->text().toStdString(), "33.333%");
  TypeIntoAndLeave(f->edtStartingPct, "45%");
  EXPECT_EQ(Column("StartingPct"), "45");
  EXPECT_EQ(f->edtStartingPct->text().toStdString(), "45%");
  ModalScript script;
  script.Then(PressOk);
  TypeIntoAndLeave(f->edtStartingPct, "forty");
  ASSERT_TRUE(WaitFor([&] { return script.Done(); }));
  EXPECT_EQ(script.Seen().at(0).title, "Invalid Value");
  EXPECT_EQ(f->edtStartingPct->text().toStdString(), "45%");
  // An empty percentage is a valid entry and is stored as Null, not 0, whereas a word is refused
  // and the last saved value shown again.
  TypeIntoAndLeave(f->edtStartingPct, "");
  EXPECT_EQ(Column("StartingPct"), "Null");
}

}  // namespace
}  // namespace qb::test
