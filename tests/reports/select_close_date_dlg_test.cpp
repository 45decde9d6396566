/*
 * Drives the close date dialog with real clicks and keys to check that OK needs a chosen row,
 * while Cancel and Escape work even with an empty list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

#include "reports/ui/select_close_date_dlg.h"
#include "shell/controls/rlist_box.h"

namespace qb {
namespace {

void Show(TSelectCloseDateDlg& dlg) {
  dlg.show();
  // A widget reports focus only in the active window, so the focus check depends on this wait.
  QApplication::setActiveWindow(&dlg);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, 2000));
}

void ClickRow(TRListBox* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
}

TEST(SelectCloseDateDlgTest, OkWaitsForAClickedDateAndEndsWithItsRow) {
  TSelectCloseDateDlg dlg(nullptr);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Close Date"));
  dlg.RListBox1->clear();
  for (const char* date : {"5/01/2025", "12/01/2025", "19/01/2025"}) {
    dlg.RListBox1->addItem(QString::fromLatin1(date));
  }
  Show(dlg);
  EXPECT_FALSE(dlg.OKBtn->isEnabled());
  EXPECT_TRUE(dlg.RListBox1->hasFocus());
  // Enter goes to the dialog itself, where a disabled OK button must not accept.
  QTest::keyClick(&dlg, Qt::Key_Return);
  EXPECT_TRUE(dlg.isVisible()) << "Enter ended the dialog with no date chosen";

  ClickRow(dlg.RListBox1, 1);
  ASSERT_TRUE(dlg.OKBtn->isEnabled());
  dlg.OKBtn->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Rows count from 0, so row 1 is "12/01/2025".
  EXPECT_EQ(dlg.RListBox1->currentRow(), 1);
}

TEST(SelectCloseDateDlgTest, AnEmptyListLeavesOnlyCancel) {
  for (const bool byEscape : {false, true}) {
    TSelectCloseDateDlg dlg(nullptr);
    Show(dlg);
    // Neither a click on empty space nor an arrow key may count as a choice.
    QTest::mouseClick(dlg.RListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dlg.RListBox1, Qt::Key_Down);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    if (byEscape) {
      QTest::keyClick(&dlg, Qt::Key_Escape);
    } else {
      dlg.CancelBtn->click();
    }
    // A new QDialog already has the result Rejected, so this check is what shows that the dialog
    // ended.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
}

}  // namespace
}  // namespace qb
