#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/report/qr_printer.h"
#include "preview_test_helpers.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/preview/select_printer.h"

namespace qb::test {
namespace {

class SelectPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = temp_.Path() + "/pages.qrp";
    WritePageFile(file, 5);
    pages_.Load(file);
    dlg_.PagePrinter = &pages_;
    dlg_.CurrentPage = 3;
    dlg_.Copies = 0;
    dlg_.show();
  }

  PrivateTempFolder temp_;
  TQRPrinter pages_;
  TfrmSelectPrinter dlg_;
};

TEST_F(SelectPrinterTest, ShowsThePagesAndTheCopyProbe) {
  EXPECT_EQ(dlg_.AllPagesRb->text(), QStringLiteral("All 5 pages"));
  EXPECT_TRUE(dlg_.AllPagesRb->isChecked());
  EXPECT_EQ(dlg_.FromEdt->text(), QStringLiteral("1"));
  EXPECT_EQ(dlg_.ToEdt->text(), QStringLiteral("5"));
  EXPECT_FALSE(dlg_.FromEdt->isEnabled());
  EXPECT_FALSE(dlg_.ToEdt->isEnabled());
  EXPECT_EQ(dlg_.CopiesSe->value(), 1);
  EXPECT_EQ(dlg_.CopiesSe->maximum(), 99);
  EXPECT_EQ(dlg_.cbPrinters->count(), QPrinterInfo::availablePrinterNames().size());
  // This machine has no printer that prints copies itself.
  if (dlg_.cbPrinters->count() == 0) {
    EXPECT_EQ(dlg_.StatusLbl->text(), QStringLiteral("Printer does not supports multiple copies"));
  }
  EXPECT_EQ(pages_.Copies(), 1) << "the probe restores the copy count";
}

TEST_F(SelectPrinterTest, OnePageReportHasNoSingularCaption) {
  TQRPrinter one;
  const std::string file = temp_.Path() + "/one.qrp";
  WritePageFile(file, 1);
  one.Load(file);
  TfrmSelectPrinter dlg;
  dlg.PagePrinter = &one;
  dlg.show();
  EXPECT_EQ(dlg.AllPagesRb->text(), QStringLiteral("All 1 pages"));
}

TEST_F(SelectPrinterTest, RangeEditsFollowTheRangeChoice) {
  dlg_.RangeRb->click();
  EXPECT_TRUE(dlg_.FromEdt->isEnabled());
  EXPECT_TRUE(dlg_.ToEdt->isEnabled());
  dlg_.rbCurrentPage->click();
  EXPECT_TRUE(dlg_.FromEdt->isEnabled()) << "current page leaves the edits as they were";
  dlg_.AllPagesRb->click();
  EXPECT_FALSE(dlg_.FromEdt->isEnabled());
  EXPECT_FALSE(dlg_.ToEdt->isEnabled());
}

TEST_F(SelectPrinterTest, PageEditsHoldDigitsOnly) {
  struct Case {
    QString typed;
    QString kept;
  };
  for (const Case& c :
       {Case{QStringLiteral("12"), QStringLiteral("12")}, Case{QStringLiteral("12a"), QString()},
        Case{QStringLiteral("x"), QString()}, Case{QStringLiteral("-1"), QString()},
        Case{QStringLiteral(" 3"), QString()}}) {
    for (QLineEdit* edit : {dlg_.FromEdt, dlg_.ToEdt}) {
      edit->setText(c.typed);
      EXPECT_EQ(edit->text(), c.kept) << c.typed.toStdString();
    }
  }
}

TEST_F(SelectPrinterTest, OkGivesTheChosenPagesAndCopies) {
  struct Case {
    const char* name;
    QRadioButton* choice;
    QString from, to;
    int copies;
    int fromPage, toPage;
  };
  const Case cases[] = {
      {"all", dlg_.AllPagesRb, QStringLiteral("2"), QStringLiteral("4"), 2, 0, 0},
      {"range", dlg_.RangeRb, QStringLiteral("2"), QStringLiteral("4"), 1, 2, 4},
      {"reversed range", dlg_.RangeRb, QStringLiteral("4"), QStringLiteral("2"), 1, 4, 2},
      {"current page", dlg_.rbCurrentPage, QStringLiteral("2"), QStringLiteral("4"), 3, 3, 3},
  };
  for (const Case& c : cases) {
    c.choice->click();
    dlg_.FromEdt->setText(c.from);
    dlg_.ToEdt->setText(c.to);
    dlg_.CopiesSe->setValue(c.copies);
    dlg_.setResult(0);
    dlg_.BitBtn1->click();
    EXPECT_EQ(dlg_.result(), QDialog::Accepted) << c.name;
    EXPECT_EQ(dlg_.FromPage, c.fromPage) << c.name;
    EXPECT_EQ(dlg_.ToPage, c.toPage) << c.name;
    EXPECT_EQ(dlg_.Copies, c.copies) << c.name;
    dlg_.show();
  }
}

TEST_F(SelectPrinterTest, AnEmptyPageEditIsShownAndTheDialogStaysOpen) {
  dlg_.RangeRb->click();
  dlg_.FromEdt->setText(QStringLiteral("2"));
  dlg_.ToEdt->clear();
  QString shown;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  dlg_.setResult(0);
  dlg_.BitBtn1->click();
  EXPECT_EQ(shown, QStringLiteral("'' is not a valid integer value"));
  EXPECT_TRUE(dlg_.isVisible());
  EXPECT_EQ(dlg_.result(), 0);
}

}  // namespace
}  // namespace qb::test
