/*
 * Keeps the queue of invoices to e-mail, where SendError decides an invoice's state: Null means
 * waiting, anything else failed. Queueing sets it to Null, a failed sending fills it, and a sent
 * or dropped invoice loses its row.
 */
#include "dataserver/invoice_send_queue.h"

#include "core/message_table.h"
#include "dataserver/session_rules.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kNoInvoiceText = 70601;
constexpr int kInvoiceDeletedText = 70602;

}  // namespace

void QueueInvoiceToSend(SqliteDb& db, int32_t invoiceNo) {
  SqliteStatement s = db.Prepare("SELECT Cancelled FROM Invoices WHERE InvoiceNo = ?");
  s.Bind(1, static_cast<int64_t>(invoiceNo));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoInvoiceText), invoiceNo));
  }
  if (s.Int(0) != 0) {
    throw EDataServerError(Format(LoadStr(kInvoiceDeletedText), invoiceNo));
  }
  // The replacement relies on InvoiceNo being unique in the queue: a failed invoice's row gives
  // way to one with a Null error, which puts it back among those waiting.
  db.Prepare("INSERT OR REPLACE INTO InvoiceSendQueue (InvoiceNo, SendError) VALUES (?, NULL)")
      .Bind(1, static_cast<int64_t>(invoiceNo))
      .Run();
}

std::vector<int64_t> InvoicesToSend(SqliteDb& db) {
  return IntColumn(
      db, "SELECT InvoiceNo FROM InvoiceSendQueue WHERE SendError IS NULL ORDER BY InvoiceNo", {});
}

std::vector<int64_t> UnsentInvoiceErrors(SqliteDb& db) {
  return IntColumn(
      db, "SELECT InvoiceNo FROM InvoiceSendQueue WHERE SendError IS NOT NULL ORDER BY InvoiceNo",
      {});
}

std::string InvoiceSendError(SqliteDb& db, int32_t invoiceNo) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(SendError, '') FROM InvoiceSendQueue WHERE InvoiceNo = ?");
  s.Bind(1, static_cast<int64_t>(invoiceNo));
  return s.Step() ? s.Text(0) : std::string();
}

// Two writes that belong in one transaction of the caller, or an invoice could be marked printed
// and still be queued.
void MarkInvoiceSent(SqliteDb& db, int64_t invoiceNo) {
  db.Prepare("UPDATE Invoices SET Printed = -1 WHERE InvoiceNo = ?").Bind(1, invoiceNo).Run();
  DropQueuedInvoice(db, invoiceNo);
}

// Updates and never inserts, so an invoice no longer queued is not brought back.
void MarkInvoiceSendFailed(SqliteDb& db, int64_t invoiceNo, const std::string& reason) {
  db.Prepare("UPDATE InvoiceSendQueue SET SendError = ? WHERE InvoiceNo = ?")
      .Bind(1, reason)
      .Bind(2, invoiceNo)
      .Run();
}

void DropQueuedInvoice(SqliteDb& db, int64_t invoiceNo) {
  db.Prepare("DELETE FROM InvoiceSendQueue WHERE InvoiceNo = ?").Bind(1, invoiceNo).Run();
}

}  // namespace qb
