#pragma once
// The logon dialog (template PASSWORDDLG): user name edit 101, password edit
// 103 (masked), OK 1, Cancel 2. Each text holds at most 63 characters.

#include <string>

#include "shell/controls/template_dialog.h"

class QLineEdit;

namespace qb {

class TLogonDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxText = 63;

  // caption empty: "Database Logon".
  TLogonDlg(QWidget* owner, const std::string& caption, const std::string& userName,
            const std::string& password);

  QLineEdit* UserNameEdit() const { return userName_; }
  QLineEdit* PasswordEdit() const { return password_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* userName_;
  QLineEdit* password_;
};

// Modal; on OK the edited texts are copied back and the result is true, on
// Cancel nothing changes.
bool ShowLogonDlg(QWidget* owner, const std::string& caption, std::string& userName,
                  std::string& password);

}  // namespace qb
