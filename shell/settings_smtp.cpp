// The settings form's SMTP Direct tab: the mail host and sender, checked and
// saved as service options.
#include "shell/settings_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/scrambler.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "shell/options/service_options.h"
#include "shell/settings_controls.h"

namespace qb {

using namespace settings_controls;

namespace {

const char* const kIncompleteSmtp = "Incomplete SMTP Settings";

}  // namespace

QWidget* TSettingsForm::BuildSmtpTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* optional =
      new QLabel(QStringLiteral("OPTIONAL:\r\nSMTP settings are only needed if Quillaby is unable "
                                "to send email through the default email program."),
                 page);
  optional->setObjectName(QStringLiteral("lblSMTPOptional"));
  optional->setWordWrap(true);
  v->addWidget(optional);
  grpMailHost_ = new QGroupBox(QStringLiteral("Mail Host Configuration"), page);
  auto* host = new QFormLayout(grpMailHost_);
  edtSMTPHost_ = Edit(grpMailHost_, "edtSMTPHost", kStoredOptionMax);
  edtSMTPPort_ = DigitsEdit(grpMailHost_, 5);
  edtSMTPPort_->setObjectName(QStringLiteral("edtSMTPPort"));
  edtSMTPPort_->setAlignment(Qt::AlignCenter);
  chkUseSSL_ = Check(grpMailHost_, "chkUseSSL", "Use SSL");
  connect(chkUseSSL_, &QCheckBox::clicked, this, &TSettingsForm::chkUseSSLClick);
  edtSMTPUsername_ = Edit(grpMailHost_, "edtSMTPUsername", kStoredOptionMax);
  edtSMTPPassword_ = Edit(grpMailHost_, "edtSMTPPassword", kStoredOptionMax);
  edtSMTPPassword_->setEchoMode(QLineEdit::Password);
  chkAuthenticate_ = Check(grpMailHost_, "chkAuthenticate", "Authentication Required");
  connect(chkAuthenticate_, &QCheckBox::clicked, this, &TSettingsForm::chkAuthenticateClick);
  chkUseTLS_ = Check(grpMailHost_, "chkUseTLS", "Use TLS");
  host->addRow(QStringLiteral("SMTP Host:"), edtSMTPHost_);
  host->addRow(QStringLiteral("SMTP Port:"), edtSMTPPort_);
  host->addRow(chkUseSSL_);
  host->addRow(chkAuthenticate_);
  host->addRow(QStringLiteral("Mail Login Name:"), edtSMTPUsername_);
  host->addRow(QStringLiteral("Mail Login Password:"), edtSMTPPassword_);
  host->addRow(chkUseTLS_);
  v->addWidget(grpMailHost_);

  grpSendFrom_ = new QGroupBox(QStringLiteral("Send From"), page);
  auto* from = new QFormLayout(grpSendFrom_);
  edtSenderName_ = Edit(grpSendFrom_, "edtSenderName", kStoredOptionMax);
  edtSenderAddress_ = Edit(grpSendFrom_, "edtSenderAddress", kStoredOptionMax);
  chkSendBCC_ = Check(grpSendFrom_, "chkSendBCC", "Send BCC");
  from->addRow(QStringLiteral("Display Name:"), edtSenderName_);
  from->addRow(QStringLiteral("Sender Email:"), edtSenderAddress_);
  from->addRow(chkSendBCC_);
  v->addWidget(grpSendFrom_);

  chkUseSMTP_ = Check(page, "chkUseSMTP", "Use SMTP");
  connect(chkUseSMTP_, &QCheckBox::clicked, this, &TSettingsForm::chkUseSMTPClick);
  chkSMTPSendFromServer_ = Check(page, "chkSMTPSendFromServer", "Send emails from server");
  connect(chkSMTPSendFromServer_, &QCheckBox::clicked, this,
          &TSettingsForm::chkSMTPSendFromServerClick);
  v->addWidget(chkUseSMTP_);
  v->addWidget(chkSMTPSendFromServer_);
  edtSMTPPort_->setText(QStringLiteral("25"));
  chkAuthenticateClick();
  return page;
}

void TSettingsForm::FillSMTPControls() {
  edtSMTPHost_->setText(Q(smtp_.SMTPHost));
  edtSMTPPort_->setText(QString::number(smtp_.SMTPPort));
  chkUseSSL_->setChecked(smtp_.SMTPUseSSL);
  chkUseTLS_->setChecked(smtp_.SMTPUseTLS);
  chkAuthenticate_->setChecked(smtp_.SMTPAuthLogin);
  if (smtp_.SMTPAuthLogin) {
    edtSMTPUsername_->setText(Q(smtp_.SMTPUsername));
    edtSMTPPassword_->setText(Q(smtp_.SMTPPassword));
  }
  edtSMTPUsername_->setEnabled(smtp_.SMTPAuthLogin);
  edtSMTPPassword_->setEnabled(smtp_.SMTPAuthLogin);
  edtSenderName_->setText(Q(smtp_.SMTPSenderName));
  edtSenderAddress_->setText(Q(smtp_.SMTPSenderAddress));
  chkSendBCC_->setChecked(smtp_.SMTPSendBCC);
  chkSMTPSendFromServer_->setChecked(smtp_.SMTPSendFromServer);
}

void TSettingsForm::chkUseSSLClick() {
  QString port = edtSMTPPort_->text().trimmed();
  if (chkUseSSL_->isChecked() && port == QLatin1String("25")) {
    edtSMTPPort_->setText(QStringLiteral("465"));
  } else if (!chkUseSSL_->isChecked() && port == QLatin1String("465")) {
    edtSMTPPort_->setText(QStringLiteral("25"));
  }
}

void TSettingsForm::chkAuthenticateClick() {
  bool on = chkAuthenticate_->isChecked();
  edtSMTPUsername_->setEnabled(on);
  edtSMTPPassword_->setEnabled(on);
}

void TSettingsForm::chkUseSMTPClick() {
  bool on = chkUseSMTP_->isChecked();
  grpMailHost_->setEnabled(on);
  grpSendFrom_->setEnabled(on);
  if (on) {
    LoadSMTPSettings(GatewayRecordsetSource(gateway_), smtp_);
    FillSMTPControls();
  }
}

void TSettingsForm::chkSMTPSendFromServerClick() {
  if (chkSMTPSendFromServer_->isChecked()) {
    MessageBox(this,
               "This setting should only be used if sending emails via the Server\r\nhas been "
               "PRE-ARRANGED with Tessaly Software.\r\n\r\nIf you are not hosted by us, or if you "
               "have not arranged for\r\nemails to be sent from the Server, UNTICK this checkbox.",
               "Needs to be Pre-Arranged", MB_ICONWARNING);
  }
}

QWidget* TSettingsForm::FailedSmtpCheck() {
  auto missing = [this](QLineEdit* field, const char* name, bool needed) {
    std::string text =
        needed ? std::string("%s field is needed when \"Authentication Required\" is ticked.")
               : std::string("%s field is required when \"Use SMTP\" is ticked.");
    text.replace(text.find("%s"), 2, name);
    MessageBox(this, text, kIncompleteSmtp, MB_ICONWARNING);
    return field;
  };
  bool portOk = false;
  edtSMTPPort_->text().trimmed().toInt(&portOk);
  if (Trimmed(edtSMTPHost_).empty()) {
    return missing(edtSMTPHost_, "SMTP Host", false);
  }
  if (!portOk) {
    return missing(edtSMTPPort_, "SMTP Port", false);
  }
  if (Trimmed(edtSenderName_).empty()) {
    return missing(edtSenderName_, "Display Name", false);
  }
  if (Trimmed(edtSenderAddress_).empty()) {
    return missing(edtSenderAddress_, "Sender Email", false);
  }
  if (chkAuthenticate_->isChecked()) {
    if (Trimmed(edtSMTPUsername_).empty()) {
      return missing(edtSMTPUsername_, "Mail Login Name", true);
    }
    if (Trimmed(edtSMTPPassword_).empty()) {
      return missing(edtSMTPPassword_, "Mail Login Password", true);
    }
  }
  // A scrambled password cut to the option's width could never be read back.
  std::string password = Trimmed(edtSMTPPassword_);
  if (password != smtp_.SMTPPassword &&
      static_cast<int>(ScrambleText(password).size()) > kStoredOptionMax) {
    MessageBox(this,
               "The Mail Login Password is too long to be stored.\r\nPlease choose a shorter "
               "password.",
               "Insufficient Field Length", MB_ICONERROR);
    return edtSMTPPassword_;
  }
  return nullptr;
}

void TSettingsForm::SaveSmtp() {
  if (!chkUseSMTP_->isChecked()) {
    if (useSMTP_) {
      SetServiceBooleanOption(gateway_, "UseSMTP", false);
    }
    return;
  }
  if (!useSMTP_) {
    SetServiceBooleanOption(gateway_, "UseSMTP", true);
  }
  auto str = [&](const char* name, const std::string& now, const std::string& was) {
    if (now != was) {
      SetServiceStringOption(gateway_, name, now);
    }
  };
  auto flag = [&](const char* name, bool now, bool was) {
    if (now != was) {
      SetServiceBooleanOption(gateway_, name, now);
    }
  };
  str("SMTPHost", CutToChars(Trimmed(edtSMTPHost_), kStoredOptionMax), smtp_.SMTPHost);
  bool ok = false;
  int port = edtSMTPPort_->text().trimmed().toInt(&ok);
  if (!ok) {
    port = 25;
  }
  if (port != smtp_.SMTPPort) {
    SetServiceStringOption(gateway_, "SMTPPort", std::to_string(port));
  }
  flag("SMTPAuthLogin", chkAuthenticate_->isChecked(), smtp_.SMTPAuthLogin);
  str("SMTPUsername", Trimmed(edtSMTPUsername_), smtp_.SMTPUsername);
  std::string password = Trimmed(edtSMTPPassword_);
  if (password != smtp_.SMTPPassword) {
    SetServiceStringOption(gateway_, "SMTPPassword", ScrambleText(password));
  }
  flag("SMTPUseSSL", chkUseSSL_->isChecked(), smtp_.SMTPUseSSL);
  str("SMTPSenderName", Trimmed(edtSenderName_), smtp_.SMTPSenderName);
  str("SMTPSenderAddress", Trimmed(edtSenderAddress_), smtp_.SMTPSenderAddress);
  flag("SMTPSendBCC", chkSendBCC_->isChecked(), smtp_.SMTPSendBCC);
  flag("SMTPUseTLS", chkUseTLS_->isChecked(), smtp_.SMTPUseTLS);
  flag("SMTPSendFromServer", chkSMTPSendFromServer_->isChecked(), smtp_.SMTPSendFromServer);
}

}  // namespace qb
