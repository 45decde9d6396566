#include "shell/mail/email_dlg_form.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cstdio>

#include "core/file_utils.h"
#include "core/input_checks.h"
#include "platform/msgbox/message_box.h"
#include "platform/ui/repeat_click.h"
#include "shell/controls/sys_image_list.h"
#include "shell/mail/mail_transport.h"
#include "shell/mail/smtp_settings.h"

namespace qb {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

std::string WithCrLf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text.toStdString();
}

}  // namespace

TEmailDlgForm::TEmailDlgForm(QWidget* owner) : QDialog(owner), Options(ServiceOptionSource()) {
  setObjectName(QStringLiteral("EmailDlgForm"));
  setWindowTitle(QStringLiteral("Email Report"));
  edtTo = new QLineEdit(this);
  edtTo->setObjectName(QStringLiteral("edtTo"));
  btnSend = new QPushButton(QStringLiteral("Send"), this);
  btnSend->setObjectName(QStringLiteral("btnSend"));
  btnSend->setDefault(true);
  edtCC = new QLineEdit(this);
  edtCC->setObjectName(QStringLiteral("edtCC"));
  edtSubject = new QLineEdit(this);
  edtSubject->setObjectName(QStringLiteral("edtSubject"));
  imgClip = new QLabel(this);
  imgClip->setObjectName(QStringLiteral("imgClip"));
  lblAttachmentName = new QLabel(QStringLiteral("<none>"), this);
  lblAttachmentName->setObjectName(QStringLiteral("lblAttachmentName"));
  lblAttachmentName->setTextFormat(Qt::PlainText);
  mmoMessage = new QPlainTextEdit(this);
  mmoMessage->setObjectName(QStringLiteral("mmoMessage"));
  images_ = new TSysImageList(this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("To:"), this), 0, 0);
  grid->addWidget(edtTo, 0, 1, 1, 2);
  grid->addWidget(btnSend, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("CC:"), this), 1, 0);
  grid->addWidget(edtCC, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Subject:"), this), 2, 0);
  grid->addWidget(edtSubject, 2, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Attachment:"), this), 3, 0);
  grid->addWidget(imgClip, 3, 1);
  grid->addWidget(lblAttachmentName, 3, 2, 1, 2);
  grid->addWidget(mmoMessage, 4, 0, 1, 4);
  grid->setColumnStretch(2, 1);
  resize(480, 320);

  connect(btnSend, &QPushButton::clicked, this, [this] {
    try {
      btnSendClick();
    } catch (const std::exception& e) {
      // The application's default error box; the dialog stays as it is.
      MessageBox(this, e.what(), QApplication::applicationName().toStdString(), MB_ICONERROR);
    }
  });
}

TEmailDlgForm::~TEmailDlgForm() {
  DeleteOwnAttachment();
}

void TEmailDlgForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    FormShow();
  }
}

void TEmailDlgForm::FormShow() {
  if (AttachmentFileName.empty()) {
    return;
  }
  const int index = images_->GetFileIconIndex(Q(AttachmentFileName));
  imgClip->setPixmap(images_->Image(index));
  const QString name = QFileInfo(Q(AttachmentFileName)).fileName();
  lblAttachmentName->setText(name);
  edtSubject->setText(QStringLiteral("Emailing: ") + name);
}

void TEmailDlgForm::btnSendClick() {
  if (IsRepeatClick(btnSend)) {
    return;
  }
  const std::string to = edtTo->text().trimmed().toStdString();
  std::string msg;
  if (!CheckEmailAddress(to, msg)) {
    MessageBox(this, msg, "Invalid Email Address", MB_ICONWARNING);
    return;
  }
  const std::string cc = edtCC->text().trimmed().toStdString();
  if (!cc.empty() && !CheckEmailAddress(cc, msg)) {
    MessageBox(this, msg, "Invalid CC Address", MB_ICONWARNING);
    return;
  }
  TMailTransport transport;
  {
    TMailBatch batch(this, Options);
    if (!batch.Open()) {
      return;
    }
    transport = batch.Transport();
    auto message = batch.NewMessage();
    message->AddRecipient(kRecipTo, to);
    if (!cc.empty()) {
      message->AddRecipient(kRecipCC, cc);
    }
    message->SetContent(edtSubject->text().toStdString(), WithCrLf(mmoMessage->toPlainText()));
    message->AddAttachment(AttachmentFileName);
    message->Send();
    message.reset();
    std::remove(AttachmentFileName.c_str());
  }
  MessageBox(this,
             transport == TMailTransport::mtSMTP ? "The email has been sent to your mail server."
                                                 : "The email has been sent to your Outbox.",
             "Email Sent", MB_ICONINFORMATION);
  accept();
}

void TEmailDlgForm::done(int result) {
  QDialog::done(result);
  DeleteOwnAttachment();
}

void TEmailDlgForm::DeleteOwnAttachment() {
  if (AttachmentFileName.empty()) {
    return;
  }
  const QFileInfo file(Q(AttachmentFileName));
  const QString temp = QFileInfo(Q(GetTempFolder())).canonicalFilePath();
  if (file.exists() && !temp.isEmpty() && file.canonicalPath() == temp) {
    QFile::remove(file.absoluteFilePath());
  }
}

int ShowEmailReportDlg(QWidget* owner, const std::string& attachmentFileName) {
  TEmailDlgForm dlg(owner);
  dlg.AttachmentFileName = attachmentFileName;
  return dlg.exec();
}

}  // namespace qb
