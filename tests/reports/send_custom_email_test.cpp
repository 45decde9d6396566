// Sending a stored e-mail against a live data server: by SMTP to the
// loopback sink of the mail tests and through the recording mail
// providers; what is refused before any transport opens, and when the
// e-mail is stamped sent.

#include "reports/email/send_custom_email.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/modal_script.h"
#include "shell/options/service_options.h"
#include "support/event_loop.h"
#include "support/gateway_rows_test.h"

// The SMTP sink of the mail tests, with its script from their data folder.
#undef QB_TEST_DATA_DIR
// The macro must hold the mail tests' folder before the two headers below are read, since code in
// a header expands it with the value in force at that point. The undef comes first because a macro
// may not be redefined with a different value.
#define QB_TEST_DATA_DIR QB_MAIL_TEST_DATA_DIR
#include "shell/mail/mail_test_support.h"
#include "shell/mail/recording_mapi.h"

namespace qb::test {
namespace {

// Registry text whose default value names the mail client of the machine. The outbox test writes
// it; the SMTP tests leave it out and set the service options instead.
const char* kOutlookKey = "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail]\n@=Microsoft Outlook\n";

// Families 1 (two addresses), 2 and 3 (none) with active children, 4
// (an address, no active child); group 2 has families 1 and 2, group 3
// family 3 only. E-mail 1 goes to group 2, e-mail 2 to family 1.
class SendCustomEmailTest : public GatewayRowsTest {
 protected:
  void SetUp() override {
    GatewayRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Parents (ParentID, FamilyName, EmailAddresses) VALUES (1, 'Ames', "
        "'ann@x.test; bob@x.test'), (2, 'Bell', 'cy@x.test'), (3, 'Cole', Null), (4, 'Dunn', "
        "'dee@x.test')");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, 'a', "
        "'A', 1), (20, 2, 'b', 'B', 1), (30, 3, 'c', 'C', 1), (40, 4, 'd', 'D', 0)");
    Run("INSERT INTO CustomerGroups (CustomerGroupID, CustomerGroupName) VALUES (2, 'Swim'), (3, "
        "'Quiet')");
    Run("INSERT INTO CustomerGroupParents (CustomerGroupID, ParentID) VALUES (2, 1), (2, 2), (3, "
        "3), (1, 4)");
    Run("UPDATE [User Details] SET ServiceEmail = 'office@stars.test'");
    pdf_ = WriteFile("Swim times.pdf", "%PDF-1.4\n");
    // pdf_ must be set by now because Draft stores its path as the attachment. These two calls
    // take the numbers 1 and 2, which the tests below use directly.
    Draft(1, 2);
    Draft(0, 1);
  }

  // A new draft "Swim day" to the recipient with a plain-text and an HTML
  // body and the PDF attached; a sent e-mail cannot be made a draft again.
  int32_t Draft(int32_t typeID, int32_t recipientID) {
    // Numbers are counted here and not by the database, so the caller knows the id without reading
    // it back. Further drafts of a test start at 3.
    const int32_t id = ++lastEmail_;
    Run("INSERT INTO Emails (EmailID, SentLT, RecipientTypeID, RecipientID, Subject) VALUES (" +
        std::to_string(id) + ", 0, " + std::to_string(typeID) + ", " + std::to_string(recipientID) +
        ", 'Swim day')");
    Run("INSERT INTO EmailAttachments (EmailID, FileName) VALUES (" + std::to_string(id) + ", '" +
        pdf_ + "')");
    // Kind 0 is the plain text and kind 2 the HTML. Writing an empty text to kind 0 later leaves
    // an e-mail with its HTML body alone.
    Gateway().SetEmailBody(id, 0, "Dear parents\r\nSee you there.");
    Gateway().SetEmailBody(id, 2, "<p>Dear parents</p>\r\n<p>See <b>you</b> there.</p>");
    return id;
  }

  // The head decides whether the content passes as a PDF, and the 600 filler bytes give the file
  // some length. The stream is a temporary, so the file is flushed and closed before the path is
  // returned.
  std::string WriteFile(const std::string& name, const std::string& head) {
    const std::string path = dir_.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << head << std::string(600, 'x');
    return path;
  }
  // The sender address doubles as the visible recipient when the service has no address of its
  // own, which the last case of RecipientsByKind relies on.
  void UseSmtp(int port) {
    SetServiceBooleanOption(Gateway(), "UseSMTP", true);
    SetServiceStringOption(Gateway(), "SMTPHost", "127.0.0.1");
    SetServiceStringOption(Gateway(), "SMTPPort", std::to_string(port));
    SetServiceStringOption(Gateway(), "SMTPSenderAddress", "sender@stars.test");
  }
  // Sends the e-mail, answering the one box it shows; its caption and text
  // are kept.
  int32_t Send(int32_t emailID) {
    // Cleared first, so that a caption left by an earlier call cannot satisfy the checks of this
    // one.
    box_ = {};
    // The answer is queued before the send because a modal box holds up its caller until it is
    // closed. The lambda returns nothing, as ASSERT_NE needs, and a failed assertion leaves the
    // lambda but not Send.
    script_.Then([this](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      box_ = {box->windowTitle().toStdString(), box->text().toStdString()};
      box->accept();
    });
    const int32_t sent = SendCustomEmail(nullptr, Gateway(), emailID);
    // The loop runs until the scripted answer has been used and no modal widget is left. A box
    // that never appeared therefore fails here, and one send cannot run into the next.
    EXPECT_TRUE(RunLoopUntil([&] { return script_.Done() && !QApplication::activeModalWidget(); }));
    return sent;
  }
  // The result is row text with its line end, so an unsent e-mail reads "0\n" and a sent one the
  // number Send returned followed by "\n".
  std::string SentLT(int32_t emailID) {
    return Rows("SELECT SentLT FROM Emails WHERE EmailID = " + std::to_string(emailID));
  }

  ConfigHome home_;
  QTemporaryDir dir_;
  std::string pdf_;
  ModalScript script_;
  // Caption first, then text, of the last box that Send answered.
  std::pair<std::string, std::string> box_;
  int32_t lastEmail_ = 0;
};

// Takes a copy, so the received list keeps its order. Lists compared with the result must
// themselves be written in sorted order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The header block of a received message.
std::string Headers(const ReceivedMail& mail) {
  // Without a blank line find gives npos, and substr then returns the whole message.
  return mail.Data.substr(0, mail.Data.find("\r\n\r\n"));
}

// The content types and attachment names of a MIME tree, depth first.
std::string Outline(const QJsonArray& part) {
  // Element 0 of a part is its content type, element 1 the array of its children if it has any,
  // and element 2 the attachment name. A child is followed by a space, also before the closing
  // bracket, so two bodies read "multipart/alternative(text/plain text/html )".
  std::string text = part[0].toString().toStdString();
  if (part[1].isArray()) {
    text += "(";
    for (const auto& child : part[1].toArray()) {
      text += Outline(child.toArray()) + " ";
    }
    text += ")";
  } else if (!part[2].toString().isEmpty()) {
    text += ":" + part[2].toString().toStdString();
  }
  return text;
}

TEST_F(SendCustomEmailTest, AGroupEmailGoesToTheServiceWithTheMembersAsBlindCopies) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  UseSmtp(sink.Port());
  // E-mail 1 goes to group 2, so the members are families 1 and 2 with three addresses between
  // them. The service address makes the fourth envelope recipient.
  const int32_t sent = Send(1);
  EXPECT_GT(sent, 0);
  // The number returned is the same long time that is stored in SentLT, so a caller can use it
  // without reading the row again.
  EXPECT_EQ(SentLT(1), std::to_string(sent) + "\n");
  EXPECT_EQ(box_.first, "Email Sent");
  EXPECT_EQ(box_.second, "The email has been sent to your mail server.");

  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(
      Sorted(mails[0].Recipients),
      (std::vector<std::string>{"ann@x.test", "bob@x.test", "cy@x.test", "office@stars.test"}));
  const std::string headers = Headers(mails[0]);
  EXPECT_NE(headers.find("To: office@stars.test"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Subject: Swim day"), std::string::npos);
  // The search covers the whole message and not just the headers. The members appear in the SMTP
  // envelope checked above, and a Bcc line or an address in the text would disclose them to the
  // other recipients.
  for (const char* hidden : {"ann@", "bob@", "cy@", "Bcc"}) {
    EXPECT_EQ(mails[0].Data.find(hidden), std::string::npos) << hidden;
  }
  EXPECT_EQ(Outline(mails[0].Parts),
            "multipart/mixed(multipart/alternative(text/plain text/html ) "
            "application/pdf:Swim times.pdf )");

  // An HTML body alone still goes as its HTML part.
  const int32_t htmlOnly = Draft(1, 2);
  Gateway().SetEmailBody(htmlOnly, 0, "");
  EXPECT_GT(Send(htmlOnly), 0);
  // The sink keeps what it received earlier, so the new message is the second one, at index 1.
  ASSERT_EQ(sink.Messages().size(), 2u);
  EXPECT_NE(Outline(sink.Messages()[1].Parts).find("text/html"), std::string::npos);
}

TEST_F(SendCustomEmailTest, RecipientsByKind) {
  SmtpSink sink(SmtpSink::Mode::Plain);
  UseSmtp(sink.Port());
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int32_t typeID;
    int32_t recipientID;
    std::vector<std::string> recipients;
    const char* to;
  };
  // Type 0 is a family and type 1 a group, where group 1 stands for all active parents. In that
  // case Cole drops out for want of an address and Dunn for want of an active child. The case that
  // clears ServiceEmail must stay last, because nothing restores the address for a later one.
  const Case cases[] = {
      {"a family: each of its addresses",
       [] {},
       0,
       1,
       {"ann@x.test", "bob@x.test"},
       "To: ann@x.test, bob@x.test"},
      {"All Active Parents: every active family with an address, whatever is stored",
       [] {},
       1,
       1,
       {"ann@x.test", "bob@x.test", "cy@x.test", "office@stars.test"},
       "To: office@stars.test"},
      {"a group of a service without an address: to the SMTP sender",
       [this] { Run("UPDATE [User Details] SET ServiceEmail = Null"); },
       1,
       2,
       {"ann@x.test", "bob@x.test", "cy@x.test", "sender@stars.test"},
       "To: sender@stars.test"},
  };
  size_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // A fresh draft for each case, since one that has been sent cannot be sent again as a draft.
    EXPECT_GT(Send(Draft(c.typeID, c.recipientID)), 0);
    const auto mails = sink.Messages();
    // The count goes up by one per case, which also proves that a group is served by a single
    // message and not by one for each member.
    ASSERT_EQ(mails.size(), ++count);
    EXPECT_EQ(Sorted(mails.back().Recipients), c.recipients);
    EXPECT_NE(Headers(mails.back()).find(c.to), std::string::npos) << Headers(mails.back());
  }
}

TEST_F(SendCustomEmailTest, RefusalsComeBeforeAnyTransportAndStampNothing) {
  // Nothing listens on the port: a connection would fail with an error.
  UseSmtp(1);
  struct Case {
    const char* name;
    std::string sql;
    std::string caption;
    std::string text;
  };
  // Each of these two files breaks one rule and keeps the other: times.txt has a PDF head under
  // the wrong extension, photo.pdf the right extension over a foreign head. That way each case
  // reaches its own message.
  const std::string txt = WriteFile("times.txt", "%PDF-1.4\n");
  const std::string renamed = WriteFile("photo.pdf", "JFIF");
  // This path is never written, which makes it the missing attachment. The box then shows the path
  // as its caption.
  const std::string gone = dir_.path().toStdString() + "/gone.pdf";
  auto attach = [&](const std::string& path) {
    return "UPDATE EmailAttachments SET FileName = '" + path + "' WHERE EmailID = 1";
  };
  const Case cases[] = {
      {"a family without an address", "UPDATE Emails SET RecipientTypeID = 0, RecipientID = 3",
       "Blank Email Address", "Selected recipient does not have an email address."},
      {"a group without addresses", "UPDATE Emails SET RecipientID = 3", "Blank Email Address",
       "None of the parents in the selected group have email addresses."},
      {"a missing attachment", attach(gone), gone, "Attachment Missing"},
      {"an attachment that is no PDF file", attach(txt), "Selected File Is Not a PDF file",
       "Only PDF files can be attached to invoice emails.\n\nIf possible, please use \"Save "
       "as PDF\" with your document first.\n\n" +
           txt},
      {"a renamed file", attach(renamed), "Selected File Is Not a PDF file",
       "The selected file is not a genuine PDF file.\n\nPossibly it is another file type "
       "that has been renamed to PDF.\n\n" +
           renamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recipient and attachment are put back before each case, so that a refusal comes from the
    // case's own statement and not from what the previous one left behind. Resetting e-mail 1 is
    // enough because no other is sent here.
    Run("UPDATE Emails SET RecipientTypeID = 1, RecipientID = 2 WHERE EmailID = 1");
    Run(attach(pdf_));
    Run(c.sql);
    EXPECT_EQ(Send(1), 0);
    EXPECT_EQ(box_.first, c.caption);
    EXPECT_EQ(box_.second, c.text);
    EXPECT_EQ(SentLT(1), "0\n");
  }
}

TEST_F(SendCustomEmailTest, ARefusedConnectionLeavesADraft) {
  UseSmtp(1);
  // Called directly and not through Send, which would wait for a box. The connection error reaches
  // the caller as an exception, and the empty script record below shows that no box came up on the
  // way.
  EXPECT_ANY_THROW(SendCustomEmail(nullptr, Gateway(), 1));
  EXPECT_EQ(SentLT(1), "0\n");
  EXPECT_TRUE(script_.Seen().empty());
}

TEST_F(SendCustomEmailTest, TheMailProgramGetsItForTheOutbox) {
  home_.WriteRegistry(kOutlookKey);
  ExtendedState state;
  // The state is declared before the scope and so outlives the provider that records into it.
  // UseSmtp is not called in this test, which leaves the mail program as the transport.
  ExtendedProviderScope scope(std::make_unique<RecordingExtendedMapi>(state));
  const int32_t sent = Send(1);
  EXPECT_GT(sent, 0);
  EXPECT_EQ(SentLT(1), std::to_string(sent) + "\n");
  EXPECT_EQ(box_.first, "Email Sent");
  EXPECT_EQ(box_.second, "The email has been sent to your Outbox.");
  // Compares the full text of a recorded call, arguments included, but says nothing about the
  // order of the calls.
  const auto has = [&](const std::string& call) {
    return std::find(state.Calls.begin(), state.Calls.end(), call) != state.Calls.end();
  };
  // In MAPI, recipient type 1 is To and type 3 a blind copy. The service is thus the visible
  // recipient, and the members follow in a call of their own.
  EXPECT_TRUE(has("Message.ModifyRecipients 2 [office@stars.test|1|resolved:office@stars.test]"));
  EXPECT_TRUE(
      has("Message.ModifyRecipients 2 [ann@x.test|3|resolved:ann@x.test] "
          "[bob@x.test|3|resolved:bob@x.test] [cy@x.test|3|resolved:cy@x.test]"))
      << ::testing::PrintToString(state.Calls);
  EXPECT_TRUE(has("Attach.SetProps 1 Swim times.pdf -1"));
  EXPECT_TRUE(has("Message.Submit"));
  // The library is released as the very last step, after the message has been submitted.
  EXPECT_EQ(state.Calls.back(), "MAPIUninitialize");

  // A mail program that cannot start sends and stamps nothing.
  const int32_t draft = Draft(1, 2);
  state.Calls.clear();
  // The recorder now returns a failing result for Initialize. Calls was cleared as well, so
  // nothing from the first send is left in it.
  state.Results = {{"Initialize", 0x80004005}};
  EXPECT_EQ(Send(draft), 0);
  EXPECT_EQ(box_.first, "MAPI Initialisation Failure");
  EXPECT_EQ(SentLT(draft), "0\n");
}

}  // namespace
}  // namespace qb::test
