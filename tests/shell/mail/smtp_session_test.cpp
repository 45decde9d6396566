#include "shell/mail/smtp_session.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <fstream>
#include <set>

#include "mail_test_support.h"
#include "shell/mail/smapi_session.h"
#include "support/test_certificates.h"

namespace qb {
namespace {

using test::Decoded;
using test::SmtpSink;

TSMTPSettings Settings(int port, bool login = true) {
  TSMTPSettings s;
  s.SMTPHost = "localhost";
  s.SMTPPort = port;
  s.SMTPAuthLogin = login;
  s.SMTPUsername = "mailer";
  s.SMTPPassword = "s3cret pass";
  s.SMTPSenderName = "Little Stars, Office";
  s.SMTPSenderAddress = "office@stars.test";
  return s;
}

std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const std::string& data) {
  const std::string path = dir.path().toStdString() + "/" + name;
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// The header block of a message.
std::string Headers(const std::string& data) {
  return data.substr(0, data.find("\r\n\r\n") + 2);
}

TEST(SmtpSessionTest, SendsAnHtmlMessageWithAttachmentOverPlainLogin) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  QTemporaryDir dir;
  std::string pdf = "%PDF-1.4\n";
  for (int i = 0; i < 5000; ++i) {
    pdf += static_cast<char>(i * 7);
  }
  const std::string file = WriteFile(dir, "Weekly Roll.pdf", pdf);
  const std::string longLine = std::string(70, 'p') + " " + std::string(20, 'q');
  {
    TSMTPSession session(nullptr, Settings(sink.Port()));
    TSMTPMessage m(session);
    m.AddRecipient(kRecipTo, "Ann <ann@x.test>; bob@y.test");
    m.AddRecipient(kRecipCC, "\"Lee, Cy\" <cy@z.test>");
    m.SetContent("Roll for week 3", longLine + "\r\nBye");
    m.SetHTMLBody(std::string(69, 'h') + "<a href=\"x\">link</a>");
    m.AddAttachment(file);
    m.Send();
    EXPECT_EQ(session.MessageCount, 1);
  }
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 1u);
  const auto& mail = mails[0];
  EXPECT_EQ(mail.Login, "mailer");
  EXPECT_EQ(mail.MailFrom, "office@stars.test");
  EXPECT_EQ(mail.Recipients, (std::vector<std::string>{"ann@x.test", "bob@y.test", "cy@z.test"}));
  const std::string headers = Headers(mail.Data);
  for (const char* h :
       {"From: \"Little Stars, Office\" <office@stars.test>\r\n",
        "Reply-To: \"Little Stars, Office\" <office@stars.test>\r\n",
        "To: Ann <ann@x.test>, bob@y.test\r\n", "Cc: \"Lee, Cy\" <cy@z.test>\r\n",
        "Subject: Roll for week 3\r\n", "X-Mailer: Quillaby\r\n", "MIME-Version: 1.0\r\n"}) {
    EXPECT_NE(headers.find(h), std::string::npos) << h << " in\n" << headers;
  }
  EXPECT_EQ(headers.find("Bcc"), std::string::npos);

  // multipart/mixed: [multipart/alternative: [text/plain, text/html], application/pdf]
  const QJsonArray& root = mail.Parts;
  ASSERT_EQ(root[0].toString(), "multipart/mixed");
  const QJsonArray children = root[1].toArray();
  ASSERT_EQ(children.size(), 2);
  const QJsonArray alt = children[0].toArray();
  ASSERT_EQ(alt[0].toString(), "multipart/alternative");
  const QJsonArray texts = alt[1].toArray();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0].toArray()[0].toString(), "text/plain");
  // Both bodies re-wrapped at 76: the plain line after its blank, the
  // HTML one before the tag that does not close within the line.
  EXPECT_EQ(Decoded(texts[0].toArray()[1]),
            std::string(70, 'p') + " \r\n" + std::string(20, 'q') + "\r\nBye\r\n");
  EXPECT_EQ(texts[1].toArray()[0].toString(), "text/html");
  EXPECT_EQ(Decoded(texts[1].toArray()[1]),
            std::string(69, 'h') + "\r\n<a href=\"x\">link</a>\r\n");
  EXPECT_NE(mail.Data.find("Content-Type: text/html; charset=utf-8\r\n"
                           "Content-Transfer-Encoding: 7bit\r\n"),
            std::string::npos);
  EXPECT_NE(mail.Data.find("Content-Transfer-Encoding: quoted-printable"), std::string::npos);
  const QJsonArray attachment = children[1].toArray();
  EXPECT_EQ(attachment[0].toString(), "application/pdf");
  EXPECT_EQ(attachment[2].toString(), "Weekly Roll.pdf");
  EXPECT_EQ(Decoded(attachment[1]), pdf);
}

TEST(SmtpSessionTest, PlainMessageKeepsLongLinesAndHasNoParts) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  const std::string longLine(120, 'w');
  {
    TSMTPSession session(nullptr, Settings(sink.Port(), false));
    TSMTPMessage m(session);
    m.AddRecipient(kRecipTo, "first@x.test");
    m.AddRecipient(kRecipTo, "second@x.test");  // replaces the first
    m.SetContent("Plain", longLine + "\r\n.leading dot");
    m.Send();
  }
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].Login, "");
  EXPECT_EQ(mails[0].Recipients, (std::vector<std::string>{"second@x.test"}));
  EXPECT_EQ(mails[0].Parts[0].toString(), "text/plain");
  EXPECT_EQ(Decoded(mails[0].Parts[1]), longLine + "\r\n.leading dot\r\n");
}

TEST(SmtpSessionTest, SenderCopyGoesAsBlindCopyUntilBccIsSet) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  TSMTPSettings settings = Settings(sink.Port());
  settings.SMTPSendBCC = true;
  {
    TSMTPSession session(nullptr, settings);
    TSMTPMessage withCopy(session);
    withCopy.AddRecipient(kRecipTo, "a@x.test");
    withCopy.SetContent("1", "x");
    withCopy.Send();
    TSMTPMessage withBcc(session);
    withBcc.AddRecipient(kRecipTo, "a@x.test");
    withBcc.AddRecipient(kRecipBCC, "audit@x.test");
    withBcc.SetContent("2", "x");
    withBcc.Send();
    EXPECT_EQ(session.MessageCount, 2);
  }
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].Recipients, (std::vector<std::string>{"a@x.test", "office@stars.test"}));
  EXPECT_EQ(mails[1].Recipients, (std::vector<std::string>{"a@x.test", "audit@x.test"}));
  for (const auto& m : mails) {
    EXPECT_EQ(Headers(m.Data).find("Bcc"), std::string::npos);
    EXPECT_EQ(m.PeerPort, mails[0].PeerPort) << "one connection for the session";
  }
}

TEST(SmtpSessionTest, FailedSendIsNotCountedAndSessionGoesOn) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  TSMTPSession session(nullptr, Settings(sink.Port()));
  {
    TSMTPMessage m(session);
    m.AddRecipient(kRecipTo, "a@x.test");
    m.SetContent("missing", "x");
    m.AddAttachment("/nonexistent/report.pdf");
    EXPECT_THROW(m.Send(), EInOutError);
  }
  EXPECT_EQ(session.MessageCount, 0);
  TSMTPMessage m(session);
  m.AddRecipient(kRecipTo, "a@x.test");
  m.SetContent("ok", "x");
  m.Send();
  EXPECT_EQ(session.MessageCount, 1);
  EXPECT_EQ(sink.Messages().size(), 1u);
  EXPECT_THROW(m.AddAttachment(std::string(256, 'n')), Exception);
}

TEST(SmtpSessionTest, MessageOfAnotherTransportIsAnInvalidCast) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  TSMTPSession session(nullptr, Settings(sink.Port()));
  EXPECT_THROW(TSMapiMessage m(session), EInvalidCast);
}

TEST(SmtpSessionTest, WrongPasswordGivesTheServersReply) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  TSMTPSettings settings = Settings(sink.Port());
  settings.SMTPPassword = "wrong";
  try {
    TSMTPSession session(nullptr, settings);
    FAIL() << "logon accepted";
  } catch (const ESMTPError& e) {
    EXPECT_EQ(e.ReplyCode, 535);
    EXPECT_STREQ(e.what(), "5.7.8 Authentication credentials invalid");
    EXPECT_EQ(std::string(e.what()).find("wrong"), std::string::npos);
  }
}

TEST(SmtpSessionTest, ConnectionRefusedRaisesFromTheConstructor) {
  int port = 0;
  {
    SmtpSink sink(SmtpSink::Mode::Plain);
    port = sink.Port();
  }
  TSMTPSettings settings = Settings(port);
  settings.SMTPHost = "127.0.0.1";
  EXPECT_THROW(TSMTPSession(nullptr, settings), ESMTPError);
  settings.SMTPHost = "bad host/name@x";
  EXPECT_THROW(TSMTPSession(nullptr, settings), ESMTPError);
}

class SmtpTlsTest : public ::testing::Test {
 protected:
  void SetUp() override { TSMTPSession::SetTrustedCAFile(certs_.CAFile()); }
  void TearDown() override { TSMTPSession::SetTrustedCAFile({}); }

  static void SendOne(const TSMTPSettings& settings) {
    TSMTPSession session(nullptr, settings);
    TSMTPMessage m(session);
    m.AddRecipient(kRecipTo, "a@x.test");
    m.SetContent("secure", "x");
    m.Send();
  }

  test::TestCertificates certs_{"localhost"};
};

TEST_F(SmtpTlsTest, StartTlsAndImplicitTlsLogOnOnlyOverTls) {
  struct Case {
    SmtpSink::Mode mode;
    bool ssl;
    bool tls;
  };
  // With both set the connection starts plain and is upgraded.
  for (const Case c :
       {Case{SmtpSink::Mode::StartTls, false, true}, Case{SmtpSink::Mode::StartTls, true, true},
        Case{SmtpSink::Mode::Implicit, true, false}}) {
    SmtpSink sink(c.mode, certs_.CertFile(), certs_.KeyFile());
    TSMTPSettings settings = Settings(sink.Port());
    settings.SMTPUseSSL = c.ssl;
    settings.SMTPUseTLS = c.tls;
    SendOne(settings);
    const auto mails = sink.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].Tls);
    EXPECT_EQ(mails[0].Login, "mailer");
    EXPECT_EQ(sink.AuthLog(), "LOGIN tls=True\n");
  }
}

TEST_F(SmtpTlsTest, StartTlsNotOfferedFailsBeforeAnyLogin) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  TSMTPSettings settings = Settings(sink.Port());
  settings.SMTPUseTLS = true;
  try {
    SendOne(settings);
    FAIL() << "sent without STARTTLS";
  } catch (const ESMTPError& e) {
    EXPECT_STREQ(e.what(), "The SMTP server did not accept STARTTLS.");
  }
  EXPECT_EQ(sink.AuthLog(), "");
  EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(SmtpTlsTest, CertificateThatDoesNotVerifyFailsTheConnection) {
  test::TestCertificates otherName("other.test");
  SmtpSink sink(SmtpSink::Mode::Implicit, otherName.CertFile(), otherName.KeyFile());
  TSMTPSettings settings = Settings(sink.Port());
  settings.SMTPUseSSL = true;
  // Signed by a CA that is not trusted, and for another host name.
  EXPECT_THROW(SendOne(settings), ESMTPError);
  TSMTPSession::SetTrustedCAFile(otherName.CAFile());
  try {
    SendOne(settings);
    FAIL() << "host name not checked";
  } catch (const ESMTPError& e) {
    EXPECT_NE(std::string(e.what()).find("localhost"), std::string::npos) << e.what();
  }
  EXPECT_EQ(sink.AuthLog(), "");
  EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
}  // namespace qb
