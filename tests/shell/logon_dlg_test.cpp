#include "shell/logon_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "modal_script.h"
#include "shell/controls/dialog_items.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

TEST(LogonDlg, OkCopiesTheTextsBackAndCancelKeepsThem) {
  const std::string longName(70, 'u');
  ModalScript script;
  script.Then([&](QWidget* modal) {
    auto* dlg = qobject_cast<TLogonDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Database Logon");
    EXPECT_EQ(dlg->UserNameEdit()->text().size(), 63) << "cut to 63 characters";
    EXPECT_EQ(dlg->focusWidget(), dlg->PasswordEdit()) << "a user name is given";
    dlg->UserNameEdit()->setText("bob");
    dlg->PasswordEdit()->setText(QString(80, 'p'));
    GetDlgItem<QPushButton>(dlg, 1)->click();
  });
  std::string user = longName;
  std::string password;
  EXPECT_TRUE(ShowLogonDlg(nullptr, "", user, password));
  EXPECT_EQ(user, "bob");
  EXPECT_EQ(password, std::string(63, 'p'));

  script.Then([&](QWidget* modal) {
    auto* dlg = qobject_cast<TLogonDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Quillaby Logon");
    EXPECT_EQ(dlg->focusWidget(), dlg->UserNameEdit()) << "no user name yet";
    dlg->UserNameEdit()->setText("carol");
    GetDlgItem<QPushButton>(dlg, 2)->click();
  });
  user.clear();
  password = "kept";
  EXPECT_FALSE(ShowLogonDlg(nullptr, "Quillaby Logon", user, password));
  EXPECT_EQ(user, "");
  EXPECT_EQ(password, "kept");
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
