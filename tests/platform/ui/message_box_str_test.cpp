#include "platform/ui/message_box_str.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace qb {
namespace {

TEST(MessageBoxStr, ShowsBothTextsAndReturnsTheButtonPressed) {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MessageBoxStr(nullptr, "Delete the note?\r\nIt cannot be undone.", "Confirm Delete",
                          MB_YESNO | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(caption, QStringLiteral("Confirm Delete"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Delete the note?")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("It cannot be undone.")));
  EXPECT_EQ(icon, QMessageBox::Question);
}

}  // namespace
}  // namespace qb
