#include "shell/logon_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/window_utils.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"

namespace qb {

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdUserName = 101;
constexpr int kIdUserLabel = 102;
constexpr int kIdPassword = 103;
constexpr int kIdPasswordLabel = 104;

QLineEdit* AddEdit(QFormLayout* form, QWidget* parent, int labelId, const QString& caption,
                   int editId, const std::string& text) {
  auto* label = new QLabel(caption, parent);
  SetDlgItemId(label, labelId);
  auto* edit = new QLineEdit(parent);
  SetDlgItemId(edit, editId);
  edit->setMaxLength(TLogonDlg::kMaxText);
  edit->setText(QString::fromStdString(text).left(TLogonDlg::kMaxText));
  label->setBuddy(edit);
  form->addRow(label, edit);
  return edit;
}

}  // namespace

TLogonDlg::TLogonDlg(QWidget* owner, const std::string& caption, const std::string& userName,
                     const std::string& password)
    : TTemplateDialog(
          owner,
          caption.empty() ? QStringLiteral("Database Logon") : QString::fromStdString(caption), 10,
          0) {
  setObjectName(QStringLiteral("PASSWORDDLG"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  layout->addLayout(form);
  userName_ =
      AddEdit(form, this, kIdUserLabel, QStringLiteral("User Name:"), kIdUserName, userName);
  password_ =
      AddEdit(form, this, kIdPasswordLabel, QStringLiteral("Password:"), kIdPassword, password);
  password_->setEchoMode(QLineEdit::Password);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  SetDlgItemId(ok, kIdOk);
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  SetDlgItemId(cancel, kIdCancel);
  layout->addWidget(buttons);
  EnableDlgEnterKey(userName_);
  connect(ok, &QPushButton::clicked, this, [this] { EndDialog(1); });
  connect(cancel, &QPushButton::clicked, this, &TLogonDlg::reject);
}

void TLogonDlg::showEvent(QShowEvent* event) {
  TTemplateDialog::showEvent(event);
  CentreWindow(this);
  QLineEdit* first = userName_->text().isEmpty() ? userName_ : password_;
  first->setFocus();
}

bool ShowLogonDlg(QWidget* owner, const std::string& caption, std::string& userName,
                  std::string& password) {
  TLogonDlg dlg(owner, caption, userName, password);
  if (dlg.Execute() != 1)
    return false;
  userName = dlg.UserNameEdit()->text().left(TLogonDlg::kMaxText).toStdString();
  password = dlg.PasswordEdit()->text().left(TLogonDlg::kMaxText).toStdString();
  return true;
}

}  // namespace qb
