// The "Emailable Parent" question: its texts for invoices and receipts and
// the answer each button gives.

#include "billing/ui/emailable_parent_dlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include "shell/controls/dialog_items.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

// Calls each question through a function pointer, lets a scripted step check its texts and press a
// button, and compares the number returned: 1 for e-mail, 2 for print, 0 for Cancel.
TEST(EmailableParentDlgTest, ContinueAnswersTheCheckedChoiceAndCancelNothing) {
  struct Case {
    std::function<int(QWidget*)> show;
    const char* email;
    const char* print;
    int pick;  // 0: leave e-mail checked, 103: check print, 2: Cancel
    int result;
  };
  const Case cases[] = {
      {&ShowEmailableInvoiceDlg, "Email invoice", "Print invoice", 0, 1},
      {&ShowEmailableInvoiceDlg, "Email invoice", "Print invoice", 103, 2},
      {&ShowEmailableReceiptDlg, "Email receipt", "Print receipt", 0, 1},
      {&ShowEmailableReceiptDlg, "Email receipt", "Print receipt", 2, 0},
  };
  for (const Case& c : cases) {
    test::ModalScript script;
    // The case is captured by reference, which holds because show returns within the same pass of
    // the loop.
    script.Then([&c](QWidget* dlg) {
      EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Emailable Parent"));
      auto* email = GetDlgItem<QRadioButton>(dlg, 102);
      auto* print = GetDlgItem<QRadioButton>(dlg, 103);
      EXPECT_EQ(email->text().toStdString(), c.email);
      EXPECT_EQ(print->text().toStdString(), c.print);
      EXPECT_TRUE(email->isChecked());
      if (c.pick == 103) {
        QTest::mouseClick(print, Qt::LeftButton);
      }
      // Checking a radio button does not answer the question, so picks 0 and 103 both still press
      // button 1.
      QTest::mouseClick(GetDlgItem<QPushButton>(dlg, c.pick == 2 ? 2 : 1), Qt::LeftButton);
    });
    EXPECT_EQ(c.show(nullptr), c.result) << c.email << " " << c.pick;
    // A function that showed no window could also return 0; this proves the step ran.
    EXPECT_TRUE(script.Done());
  }
}

}  // namespace
}  // namespace qb
