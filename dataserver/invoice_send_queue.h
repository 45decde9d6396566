#pragma once
// Invoices the server is to e-mail (InvoiceSendQueue): an invoice waits
// there until it is sent, or stays with the reason its sending failed
// until it is queued again.

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class SqliteDb;

// Queues a live invoice, clearing an earlier failure; refuses an unknown
// or cancelled one.
void QueueInvoiceToSend(SqliteDb& db, int32_t invoiceNo);
// The invoices waiting, and those whose sending failed, ascending.
std::vector<int64_t> InvoicesToSend(SqliteDb& db);
std::vector<int64_t> UnsentInvoiceErrors(SqliteDb& db);
// Why the invoice's sending failed, empty when it has not.
std::string InvoiceSendError(SqliteDb& db, int32_t invoiceNo);

// The sender's results: a sent invoice is marked printed and leaves the
// queue; a failed one keeps its printed mark and stays with the reason.
void MarkInvoiceSent(SqliteDb& db, int64_t invoiceNo);
void MarkInvoiceSendFailed(SqliteDb& db, int64_t invoiceNo, const std::string& reason);
// A queued invoice that was cancelled meanwhile is sent to no one.
void DropQueuedInvoice(SqliteDb& db, int64_t invoiceNo);

}  // namespace qb
