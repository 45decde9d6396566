#include "platform/ui/window_utils.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace qb {
namespace {

TEST(WindowUtils, CentreWindowOverItsParent) {
  QMainWindow main;
  main.setGeometry(100, 80, 800, 600);
  main.show();
  QDialog dialog(&main);
  dialog.resize(200, 100);
  dialog.show();
  dialog.move(0, 0);
  CentreWindow(&dialog);
  EXPECT_EQ(dialog.size(), QSize(200, 100));
  EXPECT_LE((dialog.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
}

TEST(WindowUtils, CentreWindowWithoutParentUsesTheScreen) {
  QDialog dialog;
  dialog.resize(300, 150);
  dialog.move(0, 0);
  dialog.show();
  CentreWindow(&dialog);
  const QRect screen = dialog.screen()->geometry();
  EXPECT_EQ(dialog.size(), QSize(300, 150));
  EXPECT_LE((dialog.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(WindowUtils, GetTrimmedWindowText) {
  QLineEdit edit(QStringLiteral("  \t Smith \r\n"));
  QPushButton button(QStringLiteral(" OK "));
  QComboBox combo;
  combo.addItem(QStringLiteral(" Zoë "));
  QPlainTextEdit memo(QStringLiteral("\r\nline 1\r\nline 2\r\n"));
  QLineEdit empty;
  QLineEdit blanks(QStringLiteral("   "));
  std::string buf = "old";

  EXPECT_EQ(GetTrimmedWindowText(&edit, buf, 32), 5);
  EXPECT_EQ(buf, "Smith");
  EXPECT_EQ(GetTrimmedWindowText(&button, buf, 32), 2);
  EXPECT_EQ(buf, "OK");
  EXPECT_EQ(GetTrimmedWindowText(&combo, buf, 32), 3);
  EXPECT_EQ(buf, "Zoë");
  EXPECT_EQ(GetTrimmedWindowText(&memo, buf, 64), 13);
  EXPECT_EQ(buf, "line 1\nline 2");
  EXPECT_EQ(GetTrimmedWindowText(&empty, buf, 32), 0);
  EXPECT_EQ(buf, "");
  EXPECT_EQ(GetTrimmedWindowText(&blanks, buf, 32), 0);
  // At most maxCount - 1 characters are read before trimming.
  EXPECT_EQ(GetTrimmedWindowText(&edit, buf, 8), 3);
  EXPECT_EQ(buf, "Smi");
}

TEST(WindowUtils, CommonControlsVersionPassesEveryCheck) {
  EXPECT_EQ(GetComCtl32Version(), (6 << 16) | 10);
}

}  // namespace
}  // namespace qb
