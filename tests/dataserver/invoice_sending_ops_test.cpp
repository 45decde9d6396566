// The batch invoice message and the queue of invoices the server e-mails,
// on the real data server through the gateway: messages stored and read
// back unchanged, the queue's refusals, and the sender's outbox messages,
// failures and printed marks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <string>
#include <thread>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "dataserver/invoice_sender.h"
#include "platform/rtl/format.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

// All live invoices and the stored messages share this close day. It comes back as 20260315 in the
// .eml file names and as 15/3/26 in the subject, so changing it means changing those literals too.
const int32_t kClose = EncodeDayNo(2026, 3, 15);

std::string Text(const std::unique_ptr<TIntegerList>& list) {
  return list->GetCommaText();
}

// Gives each test three families that part ways when the sender runs: family 1 has two usable
// addresses split by a semicolon, family 2 an address without an @, and family 3 none at all.
// Invoices 41 to 43 belong to them in that order, and 44 is a cancelled one.
class InvoiceSendingOpsTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    Run(Format(
        "INSERT INTO Parents (ParentID, FamilyName, EmailInvoice, EmailAddresses) VALUES (1, "
        "'Lee', -1, 'Jo Lee <jo@lee.example.com.au>; sam@lee.example.com'), (2, 'Ng', -1, "
        "'ng.at.example.com'), (3, 'Quiet', 0, NULL);"
        "INSERT INTO Invoices (InvoiceNo, ParentID, CloseDate, CloseBal, EstFees, Printed, "
        "Cancelled) VALUES (41, 1, %d, 10, 0, 0, 0), (42, 2, %d, 20, 0, 0, 0), (43, 3, %d, 5, 0, "
        "0, 0), (44, 3, %d, 5, 0, 0, -1);",
        kClose, kClose, kClose, kClose));
    ServiceStore& store = Server().Services();
    outbox_ = QDir(QString::fromStdString(store.DataDir()))
                  .filePath("outbox/" + QString(test::kLiveService));
  }

  std::string Messages() {
    return Rows("SELECT CloseDate, FormatID FROM InvoiceBatchMessage ORDER BY FormatID");
  }
  std::string Printed() {
    return Rows("SELECT InvoiceNo, Printed FROM Invoices ORDER BY InvoiceNo");
  }
  // Gives an empty string when the file can't be opened, so a missing message and an empty one
  // look the same. Tests that check for absent text must first check that the result isn't empty.
  std::string Eml(const char* name) {
    QFile file(QDir(outbox_).filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }

  QString outbox_;
};

TEST_F(InvoiceSendingOpsTest, MessagesAreStoredPerFormatAndReadBackUnchanged) {
  // The dash, the accented letter and the CRLF are there to show that neither the encoding nor the
  // line ends change on the way to the server and back.
  const std::string plain = "Happy holidays from all at Alpha Care – café open 7:30\r\nSee you";
  Gateway().SetInvoiceMessage(kClose, 2, "<p>Happy holidays</p>");
  Gateway().SetInvoiceMessage(kClose, 1, "{\\rtf1\\ansi Happy holidays}");
  Gateway().SetInvoiceMessage(kClose, 0, plain);
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 0), plain);
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 1), "{\\rtf1\\ansi Happy holidays}");
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 2), "<p>Happy holidays</p>");
  // A close day without a message reads as empty text and raises no fault.
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose + 7, 0), "");

  // A new text replaces the format's message; an empty one removes it, and
  // no message or text is left behind that no batch names.
  Gateway().SetInvoiceMessage(kClose, 0, "Closed on Monday");
  Gateway().SetInvoiceMessage(kClose, 2, "");
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 0), "Closed on Monday");
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 2), "");
  // Three messages were stored, one was replaced and one removed, which leaves formats 0 and 1.
  // The two counts below would read 3 if the replaced or the removed text had stayed behind.
  EXPECT_EQ(Messages(), Format("%d|0;%d|1", kClose, kClose));
  EXPECT_EQ(Rows("SELECT Count(*) FROM InvoiceMessages"), "2");
  EXPECT_EQ(Rows("SELECT Count(*) FROM InvoiceMessageTexts"), "2");
}

TEST_F(InvoiceSendingOpsTest, MessageRefusalsWriteNothing) {
  Gateway().SetInvoiceMessage(kClose, 0, "Kept");
  // Formats 0 to 2 are stored in the test above, so 3 is the first number past them.
  EXPECT_EQ(FaultOf([&] { Gateway().SetInvoiceMessage(kClose, 3, "x"); }),
            Format(LoadStr(70770), 3));
  // The lockout is added after SetUp has logged on, yet it must stop the very next call.
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnInvoices')");
  EXPECT_EQ(FaultOf([&] { Gateway().SetInvoiceMessage(kClose, 0, "Changed"); }),
            Format(LoadStr(70001), "Invoices"));
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 0), "Kept");
  // Reading the message and queueing invoices are other pages' too.
  Gateway().SetInvoiceToSend(41);
  EXPECT_EQ(Text(Gateway().GetInvoicesToSend()), "41");
}

TEST_F(InvoiceSendingOpsTest, AMessageThatDoesNotDecompressIsRefused) {
  const auto& c = contracts::IVyDataServer::Get();
  EXPECT_EQ(FaultOf([&] {
              // Calls the contract directly so that the string reaches the server exactly as
              // written here, where the gateway's own method takes the plain message.
              Gateway().GetIVyDataServer().Call(c.SetInvoiceMessage, kClose, 0,
                                                std::string("not base64 deflate!"));
            }),
            LoadStr(70771));
  EXPECT_EQ(Messages(), "");
}

TEST_F(InvoiceSendingOpsTest, QueueRefusesUnknownAndCancelledInvoices) {
  EXPECT_EQ(FaultOf([&] { Gateway().SetInvoiceToSend(99); }), Format(LoadStr(70601), 99));
  EXPECT_EQ(FaultOf([&] { Gateway().SetInvoiceToSend(44); }), Format(LoadStr(70602), 44));
  // Queued as 42, 41, 42 and read back as "41, 42": a repeat adds no second entry and is no fault,
  // and the list comes in number order.
  Gateway().SetInvoiceToSend(42);
  Gateway().SetInvoiceToSend(41);
  Gateway().SetInvoiceToSend(42);
  EXPECT_EQ(Text(Gateway().GetInvoicesToSend()), "41, 42");
  EXPECT_EQ(Text(Gateway().GetUnsentInvoiceErrors()), "");
  EXPECT_EQ(Gateway().GetInvoiceSendError(41), "");
}

TEST_F(InvoiceSendingOpsTest, SenderWritesTheMessageMarksItPrintedAndKeepsFailuresQueued) {
  Gateway().SetInvoiceMessage(kClose, 0, "Fees rise in July.\nThank you");
  Gateway().SetInvoiceMessage(kClose, 2, "<p>Fees rise in <b>July</b>.</p>");
  Run("INSERT INTO ServiceStringOptions VALUES ('SMTPSenderName', 'Alpha Care'), "
      "('SMTPSenderAddress', 'office@alpha.example.com')");
  for (int32_t invoiceNo : {41, 42}) {
    Gateway().SetInvoiceToSend(invoiceNo);
  }
  // SetInvoiceToSend refuses the cancelled invoice 44, so its row goes straight into the table, as
  // if it had been cancelled after it was queued.
  Run("INSERT INTO InvoiceSendQueue (InvoiceNo) VALUES (44)");

  // The pass has dealt with the whole queue when it returns, so the checks need no wait.
  Server().InvoiceSending().RunPass();

  // An invoice that failed leaves this list and shows in the error list instead. 44 is in neither:
  // it is dropped without a message, an error or a printed mark.
  EXPECT_EQ(Text(Gateway().GetInvoicesToSend()), "");
  EXPECT_EQ(Text(Gateway().GetUnsentInvoiceErrors()), "42");
  EXPECT_EQ(Gateway().GetInvoiceSendError(42), Format(LoadStr(70773), "ng.at.example.com"));
  EXPECT_EQ(Printed(), "41|-1;42|0;43|0;44|0");
  // The name is built from the invoice number padded to five digits and the close date as
  // yyyymmdd.
  const std::string eml = Eml("INVOICE00041-20260315.eml");
  // The semicolon of the stored address list has to become the comma of a mail header. The leading
  // line break ties the match to the start of a header line.
  EXPECT_NE(eml.find("\r\nTo: Jo Lee <jo@lee.example.com.au>, sam@lee.example.com\r\n"),
            std::string::npos)
      << eml;
  EXPECT_NE(eml.find("\r\nSubject: Lee - Invoice to 15/3/26\r\n"), std::string::npos);
  EXPECT_NE(eml.find("From: Alpha Care <office@alpha.example.com>\r\n"), std::string::npos);
  EXPECT_NE(eml.find("Content-Type: text/html"), std::string::npos);
  EXPECT_NE(eml.find("<p>Fees rise in <b>July</b>.</p>"), std::string::npos);
  // The message was stored with a bare line feed; in the mail it must be CRLF.
  EXPECT_NE(eml.find("Fees rise in July.\r\nThank you"), std::string::npos);
  EXPECT_EQ(QDir(outbox_).entryList(QDir::Files).size(), 1);

  // Queued again with the address mended, it goes; a second message of an
  // invoice keeps the first.
  Run("UPDATE Parents SET EmailAddresses = 'ng@example.com' WHERE ParentID = 2");
  // Queueing a failed invoice again clears its error at once, before the next pass has tried it.
  Gateway().SetInvoiceToSend(42);
  EXPECT_EQ(Text(Gateway().GetUnsentInvoiceErrors()), "");
  Gateway().SetInvoiceToSend(41);
  Server().InvoiceSending().RunPass();
  EXPECT_EQ(Printed(), "41|-1;42|-1;43|0;44|0");
  EXPECT_NE(Eml("INVOICE00042-20260315.eml").find("To: ng@example.com"), std::string::npos);
  EXPECT_FALSE(Eml("INVOICE00041-20260315(1).eml").empty());
}

TEST_F(InvoiceSendingOpsTest, AFamilyWithoutAnAddressFailsAndAPlainMessageHasNoHtmlPart) {
  // Family 3 has no address and EmailInvoice 0, yet queueing 43 is accepted; the failure comes
  // only when the sender reaches it.
  Gateway().SetInvoiceToSend(43);
  Gateway().SetInvoiceToSend(41);
  Server().InvoiceSending().RunPass();
  EXPECT_EQ(Gateway().GetInvoiceSendError(43), LoadStr(70772));
  const std::string eml = Eml("INVOICE00041-20260315.eml");
  // Without this stop a missing file would read as empty text and the search below would pass for
  // the wrong reason.
  ASSERT_FALSE(eml.empty());
  EXPECT_EQ(eml.find("text/html"), std::string::npos);
}

TEST_F(InvoiceSendingOpsTest, TheSenderThreadSendsOnItsOwn) {
  Gateway().SetInvoiceToSend(41);
  InvoiceSender sender(Server().Services(), std::chrono::milliseconds(20));
  sender.Start();
  // Polls for at most 500 rounds of 10 ms, about five seconds, and leaves as soon as the queue is
  // empty, so a sender that never runs fails the test and doesn't hang it.
  for (int i = 0; i < 500 && !Text(Gateway().GetInvoicesToSend()).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sender.Stop();
  EXPECT_EQ(Text(Gateway().GetInvoicesToSend()), "");
  // An empty queue alone doesn't prove a sending, since a failed invoice leaves that list too; the
  // file does.
  EXPECT_FALSE(Eml("INVOICE00041-20260315.eml").empty());
}

}  // namespace
}  // namespace qb
