#include "shell/settings_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

#include "core/scrambler.h"
#include "core/settings_file.h"
#include "settings_test_support.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/options/service_options.h"

namespace qb {
namespace {

using test::BoxCatcher;

class SettingsFormFields : public test::SettingsFormTest {
 protected:
  bool Bool(const std::string& column) {
    auto rs = Gateway().GetRecordset("SELECT " + column + " FROM [User Details];");
    return rs->Fields()[0].AsBoolean();
  }
};

void SetText(QWidget* form, const char* name, const QString& text) {
  auto* e = form->findChild<QLineEdit*>(QLatin1String(name));
  ASSERT_NE(e, nullptr) << name;
  e->setText(text);
}
void Tick(QWidget* form, const char* name, bool on) {
  auto* c = form->findChild<QCheckBox*>(QLatin1String(name));
  ASSERT_NE(c, nullptr) << name;
  if (c->isChecked() != on) {
    c->click();
  }
}

TEST_F(SettingsFormFields, EveryChangedFieldIsWrittenToItsColumn) {
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(form->Loaded()) << catcher.Captions();
  QWidget* f = form.get();
  EXPECT_EQ(Find<QLineEdit>(f, "edtMinDebit")->text(), QStringLiteral("$25.50"));

  SetText(f, "edtServiceName", QStringLiteral("Sunny Care Centre"));
  SetText(f, "edtAddress", QStringLiteral("1 MAIN ST"));  // case only: saved
  SetText(f, "edtPhone", QString());
  Find<QComboBox>(f, "cbxState")->setCurrentIndex(7);
  Find<TOrvMaskEdit>(f, "edtABN")->SetText(QStringLiteral("98765432109"));
  SetText(f, "edtAbbrevName", QStringLiteral(" SUN "));
  SetText(f, "edtBPAYPrefix", QStringLiteral("12AB"));                  // case only: not saved
  SetText(f, "edtEzidebitKey", QStringLiteral("KEY-ABC"));              // case only: not saved
  SetText(f, "edtServiceEmail", QStringLiteral("Office@Example.org"));  // not saved
  Tick(f, "chkCash", true);
  Tick(f, "chkCheque", false);
  Tick(f, "chkEFT", true);
  Tick(f, "chkCard", false);
  SetText(f, "edtBSB", QStringLiteral("123456"));
  Find<QComboBox>(f, "rgWeekDue")->setCurrentIndex(0);
  EXPECT_FALSE(Find<QComboBox>(f, "rgDayDue")->isEnabled());
  Find<QComboBox>(f, "rgDayDue")->setCurrentIndex(2);
  SetText(f, "edtMinDebit", QString());
  SetText(f, "edtMaxDebit", QStringLiteral("1234.5"));
  Tick(f, "chkBPAYCreditCard", true);
  Tick(f, "chkUseSignature", true);
  Find<QRadioButton>(f, "rbSortFamily")->setChecked(true);
  Tick(f, "chkAbsorbPayments", true);
  Tick(f, "chkCrossTab", true);
  Tick(f, "chkShowPaymentDetails", true);
  Tick(f, "chkUseBriefReceipt", true);
  Tick(f, "chkPrintToPDF", true);
  form->close();
  ASSERT_FALSE(form->isVisible()) << catcher.Captions();

  const struct {
    const char* column;
    std::string expected;
  } cases[] = {{"ServiceName", "Sunny Care Centre"},
               {"Address", "1 MAIN ST"},
               {"Phone", "<null>"},
               {"State", "8"},
               {"ABN", "98765432109"},
               {"AbbrevName", "SUN"},
               {"BPAYPrefix", "12ab"},
               {"EzidebitKey", "key-abc"},
               {"ServiceEmail", "office@example.org"},
               {"PaymentOptions", "5"},
               {"BSB", "123456"},
               {"DueWeek", "0"},
               {"DueDay", "4"},
               {"MinDebit", "<null>"},
               {"ReceiptSortField", "2"},
               {"BPAYBiller", "1234567"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Column(c.column), c.expected) << c.column;
  }
  auto rs = Gateway().GetRecordset("SELECT MaxDebit FROM [User Details];");
  EXPECT_EQ(rs->Fields()[0].AsCurrency(), Currency::FromRaw(12345000));
  for (const char* column :
       {"BPAYCreditCard", "UseReceiptSignature", "AbsorbPayments", "OnlySubmitInvoicedAttRecs"}) {
    EXPECT_TRUE(Bool(column)) << column;
  }
  EXPECT_TRUE(GetServiceBooleanOption(Gateway(), "ShowPaymentDetails"));
  EXPECT_TRUE(GetServiceBooleanOption(Gateway(), "UseBriefReceipt"));
  EXPECT_FALSE(GetServiceBooleanOption(Gateway(), "ParentReceiptMessage"));
  EXPECT_EQ(ReadSettingInteger("Settings", "PrintInvoicesToPDF", 0), 1);
}

TEST_F(SettingsFormFields, OnlyChangedValuesAreWrittenAndBadMoneyIsIgnored) {
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(form->Loaded());
  // Changed behind the form's back: a close that rewrote everything would
  // put the loaded values back.
  ExecuteSQL("UPDATE [User Details] SET Phone = '999', MinDebit = 7, ServiceName = 'Other';");
  SetText(form.get(), "edtAddress", QStringLiteral("2 Side St"));
  SetText(form.get(), "edtMaxDebit", QStringLiteral("12x"));
  form->close();
  ASSERT_FALSE(form->isVisible()) << catcher.Captions();
  EXPECT_EQ(Column("Address"), "2 Side St");
  EXPECT_EQ(Column("Phone"), "999");
  EXPECT_EQ(Column("ServiceName"), "Other");
  auto rs = Gateway().GetRecordset("SELECT MinDebit, MaxDebit FROM [User Details];");
  EXPECT_EQ(rs->Fields()[0].AsCurrency(), Currency::FromInt(7));
  EXPECT_EQ(rs->Fields()[1].AsCurrency(), Currency::FromInt(300));
}

TEST_F(SettingsFormFields, AmountsAreWrittenWithAPointWhateverTheLocale) {
  QLocale old;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  BoxCatcher catcher;
  auto form = OpenForm();
  SetText(form.get(), "edtMinDebit", QStringLiteral("10.25"));
  form->close();
  QLocale::setDefault(old);
  auto rs = Gateway().GetRecordset("SELECT MinDebit FROM [User Details];");
  EXPECT_EQ(rs->Fields()[0].AsCurrency(), Currency::FromRaw(102500));
}

TEST_F(SettingsFormFields, CloseChecksKeepTheFormOpen) {
  BoxCatcher catcher;
  auto form = OpenForm();
  QWidget* f = form.get();
  const struct {
    std::function<void()> change;
    const char* caption;
    const char* text;
  } cases[] = {
      {[&] { SetText(f, "edtBPAYStartNbr", QStringLiteral("123")); },
       "BPAY Starting Number Invalid", "BPAY Starting Number must be 6 digits long."},
      {[&] {
         SetText(f, "edtBPAYStartNbr", QStringLiteral("123456"));
         Tick(f, "chkUseSMTP", true);
       },
       "Incomplete SMTP Settings", "SMTP Host field is required when \"Use SMTP\" is ticked."},
      {[&] {
         SetText(f, "edtSMTPHost", QStringLiteral("mail.example.org"));
         SetText(f, "edtSMTPPort", QStringLiteral("x"));
       },
       "Incomplete SMTP Settings", "SMTP Port field is required when \"Use SMTP\" is ticked."},
      {[&] { SetText(f, "edtSMTPPort", QStringLiteral("2525")); }, "Incomplete SMTP Settings",
       "Display Name field is required when \"Use SMTP\" is ticked."},
      {[&] { SetText(f, "edtSenderName", QStringLiteral("Sunny")); }, "Incomplete SMTP Settings",
       "Sender Email field is required when \"Use SMTP\" is ticked."},
      {[&] {
         SetText(f, "edtSenderAddress", QStringLiteral("a@b.org"));
         Tick(f, "chkAuthenticate", true);
       },
       "Incomplete SMTP Settings",
       "Mail Login Name field is needed when \"Authentication Required\" is ticked."},
      {[&] { SetText(f, "edtSMTPUsername", QStringLiteral("anna")); }, "Incomplete SMTP Settings",
       "Mail Login Password field is needed when \"Authentication Required\" is ticked."},
  };
  for (const auto& c : cases) {
    catcher.boxes.clear();
    c.change();
    form->close();
    EXPECT_TRUE(form->isVisible()) << c.caption;
    ASSERT_FALSE(catcher.boxes.empty()) << c.text;
    EXPECT_EQ(catcher.boxes.back().caption, c.caption);
    EXPECT_EQ(catcher.boxes.back().text, c.text);
  }
  catcher.boxes.clear();
  SetText(f, "edtSMTPPassword", QStringLiteral("pw"));
  form->close();
  EXPECT_FALSE(form->isVisible()) << catcher.Captions();
}

TEST_F(SettingsFormFields, SmtpSettingsSavedScrambledAndUntickingKeepsThem) {
  BoxCatcher catcher;
  {
    auto form = OpenForm();
    QWidget* f = form.get();
    Tick(f, "chkUseSMTP", true);
    SetText(f, "edtSMTPHost", QStringLiteral(" mail.example.org "));
    SetText(f, "edtSMTPPort", QStringLiteral("2525"));
    Tick(f, "chkUseSSL", true);
    EXPECT_EQ(Find<QLineEdit>(f, "edtSMTPPort")->text(), QStringLiteral("2525"));
    Tick(f, "chkAuthenticate", true);
    SetText(f, "edtSMTPUsername", QStringLiteral("anna"));
    SetText(f, "edtSMTPPassword", QStringLiteral("s3cret"));
    SetText(f, "edtSenderName", QStringLiteral("Sunny"));
    SetText(f, "edtSenderAddress", QStringLiteral("office@example.org"));
    Tick(f, "chkSMTPSendFromServer", true);
    ASSERT_EQ(catcher.Captions(), "Needs to be Pre-Arranged|");
    form->close();
    ASSERT_FALSE(form->isVisible()) << catcher.Captions();
  }
  EXPECT_TRUE(GetServiceBooleanOption(Gateway(), "UseSMTP"));
  EXPECT_TRUE(GetServiceBooleanOption(Gateway(), "SMTPUseSSL"));
  EXPECT_TRUE(GetServiceBooleanOption(Gateway(), "SMTPAuthLogin"));
  EXPECT_TRUE(GetServiceBooleanOption(Gateway(), "SMTPSendFromServer"));
  EXPECT_EQ(GetServiceStringOption(Gateway(), "SMTPHost"), "mail.example.org");
  EXPECT_EQ(GetServiceStringOption(Gateway(), "SMTPPort"), "2525");
  std::string stored = GetServiceStringOption(Gateway(), "SMTPPassword");
  EXPECT_NE(stored, "s3cret");
  EXPECT_EQ(UnscrambleText(stored), "s3cret");

  {
    auto form = OpenForm();
    EXPECT_EQ(Find<QLineEdit>(form.get(), "edtSMTPPassword")->text(), QStringLiteral("s3cret"));
    Tick(form.get(), "chkUseSMTP", false);
    form->close();
  }
  EXPECT_FALSE(GetServiceBooleanOption(Gateway(), "UseSMTP"));
  EXPECT_EQ(GetServiceStringOption(Gateway(), "SMTPHost"), "mail.example.org");
  EXPECT_EQ(UnscrambleText(GetServiceStringOption(Gateway(), "SMTPPassword")), "s3cret");
}

TEST_F(SettingsFormFields, StoredSmtpPortIsReadAsTheMailSenderReadsIt) {
  SetServiceBooleanOption(Gateway(), "UseSMTP", true);
  // A port that is not a whole number of 0 or more is the standard one.
  const std::pair<const char*, const char*> cases[] = {
      {"587", "587"}, {"0", "0"}, {"-5", "25"}, {"x25", "25"}};
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    SetServiceStringOption(Gateway(), "SMTPPort", stored);
    BoxCatcher catcher;
    auto form = OpenForm();
    ASSERT_TRUE(form->Loaded()) << catcher.Captions();
    EXPECT_EQ(Find<QLineEdit>(form.get(), "edtSMTPPort")->text(), QString::fromUtf8(shown));
  }
}

TEST_F(SettingsFormFields, APasswordTooLongWhenScrambledIsRefused) {
  BoxCatcher catcher;
  auto form = OpenForm();
  QWidget* f = form.get();
  Tick(f, "chkUseSMTP", true);
  SetText(f, "edtSMTPHost", QStringLiteral("mail"));
  SetText(f, "edtSenderName", QStringLiteral("S"));
  SetText(f, "edtSenderAddress", QStringLiteral("a@b"));
  Tick(f, "chkAuthenticate", true);
  SetText(f, "edtSMTPUsername", QStringLiteral("u"));
  QString longPassword(50, QLatin1Char('\xE9'));
  ASSERT_GT(ScrambleText(longPassword.toStdString()).size(), 50u);
  SetText(f, "edtSMTPPassword", longPassword);
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(catcher.Captions(), "Insufficient Field Length|");
  EXPECT_EQ(GetServiceStringOption(Gateway(), "SMTPPassword"), "");
}

TEST_F(SettingsFormFields, AFormThatCannotLoadClosesAndSendsNothing) {
  const std::string livePort = ReadSettingString("Server", "Port", "");
  WriteSettingString("Server", "Port", "1", "1024");
  Gateway().LoadConnectionSettings();
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(WaitFor([&] { return !catcher.boxes.empty() && !form->isVisible(); }));
  EXPECT_EQ(catcher.Captions(), "Communication Error|");
  EXPECT_FALSE(form->Loaded());

  // The server is back: nothing the blank form held reaches it, neither
  // through its immediate actions nor when it is closed.
  WriteSettingString("Server", "Port", livePort, "1024");
  Gateway().LoadConnectionSettings();
  Tick(form.get(), "chkUseBriefReceipt", true);
  form->close();
  EXPECT_EQ(Column("ServiceName"), "Sunny Care");
  EXPECT_EQ(Column("BPAYStartNbr"), "000100");
  EXPECT_FALSE(GetServiceBooleanOption(Gateway(), "UseBriefReceipt"));
}

TEST_F(SettingsFormFields, ARefusedCloseBringsTheUserToTheField) {
  ExecuteSQL("UPDATE [User Details] SET AutoCustRef = True, BPAYStartNbr = Null;");
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(form->Loaded()) << catcher.Captions();
  auto* tabs = form->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(catcher.Captions(), "BPAY Starting Number Invalid|") << "no lock warning";
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Invoicing"));
  EXPECT_EQ(form->focusWidget(), Find<QLineEdit>(form.get(), "edtBPAYStartNbr"));

  // With the number in order, an SMTP check brings the user to its tab.
  catcher.boxes.clear();
  Tick(form.get(), "chkAutoCustRef", false);
  SetText(form.get(), "edtBPAYStartNbr", QStringLiteral("000200"));
  Tick(form.get(), "chkUseSMTP", true);
  SetText(form.get(), "edtSMTPHost", QStringLiteral("mail.example.org"));
  tabs->setCurrentIndex(0);
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(catcher.Captions(), "Incomplete SMTP Settings|");
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("SMTP Direct"));
  EXPECT_EQ(form->focusWidget(), Find<QLineEdit>(form.get(), "edtSenderName"));
}

TEST_F(SettingsFormFields, TheLockWarningShowsWhenTheUserEntersTheBox) {
  ExecuteSQL("UPDATE [User Details] SET AutoCustRef = True;");
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(form->Loaded()) << catcher.Captions();
  const struct {
    Qt::FocusReason reason;
    bool warned;
  } cases[] = {{Qt::MouseFocusReason, true},         {Qt::TabFocusReason, true},
               {Qt::BacktabFocusReason, true},       {Qt::ShortcutFocusReason, true},
               {Qt::ActiveWindowFocusReason, false}, {Qt::PopupFocusReason, false},
               {Qt::OtherFocusReason, false}};
  for (const char* box : {"edtBPAYPrefix", "edtBPAYStartNbr"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << box << " reason " << c.reason);
      catcher.boxes.clear();
      QFocusEvent focusIn(QEvent::FocusIn, c.reason);
      QApplication::sendEvent(Find<QLineEdit>(form.get(), box), &focusIn);
      EXPECT_EQ(catcher.Captions(), c.warned ? "BPAY CRN Settings Locked|" : "");
    }
  }
}

TEST_F(SettingsFormFields, ChildDocumentsFolderOf172IsStoredAnd173Refused) {
  QTemporaryDir root;
  // Nested folders up to an exact path length.
  auto folderOfLength = [&](int length) {
    QString path = root.path();
    while (path.size() + 11 < length) {
      path += QStringLiteral("/abcdefghij");
    }
    path += QLatin1Char('/') + QString(length - path.size() - 1, QLatin1Char('x'));
    EXPECT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(path.size(), length);
    return path;
  };
  const QString ok = folderOfLength(172);
  const QString tooLong = folderOfLength(173);
  BoxCatcher catcher;
  auto form = OpenForm();
  auto* button = Find<QPushButton>(form.get(), "spbtnChildDocsFolder");
  auto choose = [&](const QString& folder) {
    WhenModal<QFileDialog>([folder](QFileDialog* d) {
      d->setDirectory(folder);
      d->selectFile(folder);
      QMetaObject::invokeMethod(d, "accept");
    });
    button->click();
  };
  choose(ok);
  EXPECT_EQ(ReadSettingString("Settings", "ChildDocsRoot", ""), ok.toStdString());
  EXPECT_EQ(Find<QLabel>(form.get(), "lblChildDocsFolder")->text(), ok);
  choose(tooLong);
  EXPECT_EQ(catcher.Captions(), "Document Path Too Long|");
  EXPECT_EQ(ReadSettingString("Settings", "ChildDocsRoot", ""), ok.toStdString());
  form->close();
}

}  // namespace
}  // namespace qb
