// Messages stage: the latest invoice batch's message in its three formats,
// stored as the invoice print list stores it, and one family that has its
// invoices e-mailed to an address that is none, so that the server's
// sending shows a failure.

#include <string>

#include "core/windows_1252.h"
#include "dataserver/demo_stages.h"
#include "dataserver/invoice_messages.h"
#include "dataserver/payload.h"
#include "dataserver/session_rules.h"

namespace qb {

namespace {

// Stores one holiday message for the latest invoice batch as plain text, rich text and HTML, then
// spoils the e-mail address of one family invoiced in that batch. The invoices must already exist,
// since the batch is found from their closing dates.
constexpr const char* kPlainMessage =
    "Happy holidays from everyone at the centre!\r\n"
    "We close at 1pm on Christmas Eve and open again on 5 January.\r\n"
    "The vacation care program is on www.sunnyside.com.au - book early.";

// The wording matches the plain message, so a change to one belongs in all three texts. The header
// declares code page 1252, the encoding the text is converted to before it is stored.
constexpr const char* kRichMessage =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue128;}\r\n"
    "\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\f0\\fs24 Happy holidays from everyone at the "
    "centre!\\cf0\\b0\\fs20\\par\r\n"
    "\\pard We close at 1pm on Christmas Eve and open again on 5 January.\\par\r\n"
    "The vacation care program is on www.sunnyside.com.au - \\i book early\\i0 .\\par\r\n}";

constexpr const char* kHtmlMessage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
    "<HTML><BODY>\r\n"
    "<DIV align=center><FONT face=Arial color=#000080 size=3><B>Happy holidays from everyone at "
    "the centre!</B></FONT></DIV>\r\n"
    "<DIV><FONT face=Arial size=2>We close at 1pm on Christmas Eve and open again on 5 "
    "January.</FONT></DIV>\r\n"
    "<DIV><FONT face=Arial size=2>The vacation care program is on <a "
    "href=\"http://www.sunnyside.com.au\">www.sunnyside.com.au</a> - <I>book "
    "early</I>.</FONT></DIV>\r\n"
    "</BODY></HTML>\r\n";

}  // namespace

void DemoInvoiceMessagesStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  // Cancelled invoices do not count. Max over no rows is null, which IFNULL turns into the 0
  // tested below.
  const int64_t latest =
      ScalarInt(db, "SELECT IFNULL(Max(CloseDate), 0) FROM Invoices WHERE Cancelled = 0");
  if (latest == 0) {
    return;
  }
  const auto closeDate = static_cast<int32_t>(latest);
  // The number is the format: 2 for HTML, 1 for rich text, 0 for plain text. Each text is
  // converted to Windows-1252 first and compressed after.
  StoreInvoiceMessage(db, closeDate, 2, CompressedPayload(Utf8ToWin1252(kHtmlMessage)));
  StoreInvoiceMessage(db, closeDate, 1, CompressedPayload(Utf8ToWin1252(kRichMessage)));
  StoreInvoiceMessage(db, closeDate, 0, CompressedPayload(Utf8ToWin1252(kPlainMessage)));
  // Takes the lowest-numbered family that has a live invoice in this batch, wants invoices by
  // e-mail and has an address, so that sending this batch reaches the bad address.
  const int64_t family =
      ScalarInt(db,
                "SELECT Min(P.ParentID) FROM Parents AS P INNER JOIN Invoices AS I ON I.ParentID = "
                "P.ParentID WHERE I.CloseDate = ? AND I.Cancelled = 0 AND P.EmailInvoice <> 0 AND "
                "P.EmailAddresses IS NOT NULL",
                {latest});
  if (family != 0) {
    // Turns a@b into a.at.b. The column stays filled, so the family still counts as one to e-mail.
    db.Prepare(
          "UPDATE Parents SET EmailAddresses = Replace(EmailAddresses, '@', '.at.') WHERE "
          "ParentID = ?")
        .Bind(1, family)
        .Run();
  }
}

}  // namespace qb
