/*
 * Checks the one-line text prompt through its return value, the buffer and the caption. The buffer
 * works in both directions: on entry a non-empty text becomes the caption, and on return it holds
 * what was typed. Each round sets up the user's actions first, because ShowExtChgTypeDlg blocks
 * until its dialog is closed.
 */
#include "shell/controls/ext_chg_type_dlg.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/controls/dialog_items.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

TEST(ExtChgTypeDlgTest, OkAnswersTheTrimmedTextAndItsLength) {
  // Spaces and tabs around the text are dropped, so a blank entry gives 0 just as Cancel does. In
  // the last case the edit stops at 25 characters, ending at "lunche". Since é takes two bytes in
  // UTF-8, the buffer is 26 bytes long while the result is 25, so the result counts characters.
  const struct {
    QString typed;
    int result;
    std::string buffer;
  } cases[] = {
      {"   ", 0, ""},
      {"  Excursion  ", 9, "Excursion"},
      {"\tLunch", 5, "Lunch"},
      {QString::fromUtf8("Caf\xC3\xA9 excursion and lunches all day"), 25,
       "Caf\xC3\xA9 excursion and lunche"},
  };
  for (const auto& c : cases) {
    std::string buffer;
    QString caption;
    int maxLength = 0;
    WhenModal<QDialog>([&](QDialog* dlg) {
      caption = dlg->windowTitle();
      auto* edit = GetDlgItem<QLineEdit>(dlg, 101);
      maxLength = edit->maxLength();
      // QTest types ASCII only; other text goes in as a paste would.
      edit->insert(c.typed);
      GetDlgItem<QPushButton>(dlg, 1)->click();
    });
    EXPECT_EQ(ShowExtChgTypeDlg(nullptr, buffer), c.result) << c.typed.toStdString();
    EXPECT_EQ(buffer, c.buffer);
    EXPECT_EQ(caption, QStringLiteral("Description of Extra Charge"));
    EXPECT_EQ(maxLength, 25);
  }
}

TEST(ExtChgTypeDlgTest, APromptIsTheCaptionAndCancelLeavesTheBufferEmpty) {
  for (const bool closeBox : {false, true}) {
    std::string buffer = "Enter Clearing Number";
    QString caption;
    WhenModal<QDialog>([&](QDialog* dlg) {
      caption = dlg->windowTitle();
      QTest::keyClicks(GetDlgItem<QLineEdit>(dlg, 101), "1234");
      // Closing the window and pressing button 2 must have the same outcome: 0, and a buffer
      // emptied of both the prompt and the typed "1234".
      if (closeBox) {
        dlg->close();
      } else {
        GetDlgItem<QPushButton>(dlg, 2)->click();
      }
    });
    EXPECT_EQ(ShowExtChgTypeDlg(nullptr, buffer), 0);
    EXPECT_EQ(caption, QStringLiteral("Enter Clearing Number"));
    EXPECT_EQ(buffer, "");
  }
}

}  // namespace
}  // namespace qb
