#include "shell/mail/email_dlg_form.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <fstream>

#include "core/file_utils.h"
#include "platform/ado/recordset_builder.h"
#include "recording_mapi.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/mail/smtp_session.h"

namespace qb {
namespace {

using namespace qb::test;

TRecordsetSource NoSMTP() {
  return [](const std::string&) {
    RecordsetBuilder b;
    b.AddField({"OptionValue", DataType::Boolean});
    return b.Finish();
  };
}

struct Box {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box and keeps what it showed.
void AnswerBox(Box& box) {
  WhenModal<QMessageBox>([&box](QMessageBox* b) {
    box = {b->windowTitle(), b->text(), b->icon()};
    b->accept();
  });
}

class EmailDlgFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pdf_ = GetTempFolder() + "qb-mail-test-" + std::to_string(::getpid()) + " Roll.pdf";
    std::ofstream(pdf_) << "%PDF-1.4";
    dlg_ = std::make_unique<TEmailDlgForm>(nullptr);
    dlg_->AttachmentFileName = pdf_;
    dlg_->Options = NoSMTP();
    dlg_->show();
  }
  void TearDown() override {
    dlg_.reset();
    QFile::remove(QString::fromStdString(pdf_));
  }

  template <class T>
  T* Child(const char* name) {
    return dlg_->findChild<T*>(QString::fromLatin1(name));
  }
  bool PdfExists() const { return QFile::exists(QString::fromStdString(pdf_)); }
  void Fill(const char* to, const char* cc) {
    Child<QLineEdit>("edtTo")->setText(QString::fromLatin1(to));
    Child<QLineEdit>("edtCC")->setText(QString::fromLatin1(cc));
    Child<QPlainTextEdit>("mmoMessage")->setPlainText(QStringLiteral("Hello\nBye"));
  }

  ConfigHome home_;
  SimpleState state_;
  SimpleProviderScope scope_{std::make_unique<RecordingSimpleMapi>(state_)};
  std::string pdf_;
  std::unique_ptr<TEmailDlgForm> dlg_;
};

TEST_F(EmailDlgFormTest, ShowingNamesTheAttachmentAndTheSubject) {
  EXPECT_EQ(dlg_->windowTitle(), "Email Report");
  const QString name = QString::fromStdString(pdf_.substr(pdf_.rfind('/') + 1));
  EXPECT_EQ(Child<QLabel>("lblAttachmentName")->text(), name);
  EXPECT_EQ(Child<QLineEdit>("edtSubject")->text(), "Emailing: " + name);
  EXPECT_FALSE(Child<QLabel>("imgClip")->pixmap().isNull());
}

TEST_F(EmailDlgFormTest, SendingGoesToOneAddressAndDeletesTheFile) {
  Fill(" ann@x.test ", "");
  Box box;
  AnswerBox(box);
  Child<QPushButton>("btnSend")->click();
  EXPECT_EQ(box.caption, "Email Sent");
  EXPECT_EQ(box.text, "The email has been sent to your Outbox.");
  EXPECT_EQ(box.icon, QMessageBox::Information);
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_FALSE(PdfExists());
  ASSERT_EQ(state_.Sent.size(), 1u);
  const mapi::MapiMessage& m = state_.Sent[0];
  ASSERT_EQ(m.Recips.size(), 1u) << "an empty CC adds no copy";
  EXPECT_EQ(m.Recips[0].Name, "ann@x.test");
  EXPECT_EQ(m.NoteText, "Hello\r\nBye");
  EXPECT_EQ(m.Subject, Child<QLineEdit>("edtSubject")->text().toStdString());
  ASSERT_EQ(m.Files.size(), 1u);
  EXPECT_EQ(m.Files[0].PathName, pdf_);
}

TEST_F(EmailDlgFormTest, AddressChecksStopBeforeAnythingIsSent) {
  struct Case {
    const char* to;
    const char* cc;
    const char* caption;
  };
  for (const Case& c : {Case{"a@x.test; b@x.test", "", "Invalid Email Address"},
                        Case{"a@x.test", "not an address", "Invalid CC Address"}}) {
    Fill(c.to, c.cc);
    Box box;
    AnswerBox(box);
    Child<QPushButton>("btnSend")->click();
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_FALSE(box.text.isEmpty());
    QTest::qWait(600);  // past the repeat-click guard
  }
  EXPECT_TRUE(state_.Calls.empty());
  EXPECT_TRUE(dlg_->isVisible());
}

TEST_F(EmailDlgFormTest, SecondClickWithinHalfASecondIsIgnored) {
  Fill("ann@x.test", "cc@x.test");
  state_.Results = {{"SendMail", mapi::MAPI_E_FAILURE}};
  Box first;
  AnswerBox(first);
  Child<QPushButton>("btnSend")->click();
  Child<QPushButton>("btnSend")->click();
  EXPECT_EQ(first.text, "Sendmail error : MAPI_E_FAILURE");
  EXPECT_EQ(std::count(state_.Calls.begin(), state_.Calls.end(), "MAPISendMail 77 0"), 1);
}

TEST_F(EmailDlgFormTest, FailedSendKeepsTheDialogAndFileUntilItCloses) {
  Fill("ann@x.test", "");
  state_.Results = {{"SendMail", mapi::MAPI_E_ATTACHMENT_NOT_FOUND}};
  Box box;
  AnswerBox(box);
  Child<QPushButton>("btnSend")->click();
  EXPECT_EQ(box.text, "Sendmail error : MAPI_E_ATTACHMENT_NOT_FOUND");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_EQ(Child<QLineEdit>("edtTo")->text(), "ann@x.test");
  EXPECT_TRUE(PdfExists());
  dlg_->reject();
  EXPECT_FALSE(PdfExists()) << "the report does not stay in the temporary folder";
}

TEST_F(EmailDlgFormTest, FileOutsideTheTemporaryFolderIsKeptOnCancel) {
  QTemporaryDir dir(QStringLiteral(QB_BINARY_DIR "/qb-mail-XXXXXX"));
  const std::string kept = dir.path().toStdString() + "/keep.pdf";
  std::ofstream(kept) << "%PDF";
  dlg_->AttachmentFileName = kept;
  dlg_->reject();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(kept)));
}

TEST_F(EmailDlgFormTest, SmtpSendConfirmsTheMailServer) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  const int port = sink.Port();
  dlg_->Options = [port](const std::string& sql) {
    RecordsetBuilder b;
    if (sql.find("FROM ServiceStringOptions") != std::string::npos) {
      b.AddField({"OptionName", DataType::VarWChar, 30});
      b.AddField({"OptionValue", DataType::VarWChar, 250});
      b.AddRow({Variant("SMTPHost"), Variant("127.0.0.1")});
      b.AddRow({Variant("SMTPPort"), Variant(std::to_string(port))});
      b.AddRow({Variant("SMTPSenderAddress"), Variant("office@stars.test")});
    } else {
      b.AddField({"OptionValue", DataType::Boolean});
      b.AddRow({Variant(true)});
    }
    return b.Finish();
  };
  Fill("ann@x.test", "");
  Box box;
  AnswerBox(box);
  Child<QPushButton>("btnSend")->click();
  EXPECT_EQ(box.text, "The email has been sent to your mail server.");
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].Recipients, (std::vector<std::string>{"ann@x.test"}));
  EXPECT_EQ(mails[0].Parts[0].toString(), "multipart/mixed");
  EXPECT_FALSE(PdfExists());
}

}  // namespace
}  // namespace qb
