// The batch invoice message the invoice print list writes, and the queue
// of invoices the server e-mails (the sender is invoice_sender.cpp).

#include <string>

#include "dataserver/call_context.h"
#include "dataserver/data_server.h"
#include "dataserver/invoice_messages.h"
#include "dataserver/invoice_send_queue.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

void RegisterInvoiceSendingOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Stores the close date's message in one format (0 plain, 1 rich text,
  // 2 HTML) as the compressed text received, in place of the format's
  // earlier message; an empty text removes it. Only the invoice print
  // list writes it, so a user locked out of "btnInvoices" is refused, as
  // are another format and a text that does not decompress.
  // GetInvoiceMessage gives the text back unchanged.
  table.Add(c.SetInvoiceMessage,
            [](CallContext& ctx, int32_t& closeDate, int32_t& formatID, std::string& text) {
              RequirePageNotLockedOut(ctx, "btnInvoices", "Invoices");
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              StoreInvoiceMessage(db, closeDate, formatID, text);
              transaction.Commit();
            });

  // Queues a live invoice for the server's sender; queueing it again
  // clears the failure of an earlier try. Refused for an unknown or
  // cancelled invoice. The print list and the customer page both queue,
  // so no lock-out applies.
  table.Add(c.SetInvoiceToSend, [](CallContext& ctx, int32_t& invoiceNo) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    QueueInvoiceToSend(db, invoiceNo);
    transaction.Commit();
  });

  // The invoices still waiting to be sent, ascending, as comma text.
  table.Add(c.GetInvoicesToSend,
            [](CallContext& ctx) { return CommaTextOf(InvoicesToSend(ctx.Service().Db())); });

  // The invoices whose sending failed (they wait to be queued again),
  // ascending, as comma text.
  table.Add(c.GetUnsentInvoiceErrors,
            [](CallContext& ctx) { return CommaTextOf(UnsentInvoiceErrors(ctx.Service().Db())); });

  // Why the invoice's sending failed; empty when it has not failed.
  table.Add(c.GetInvoiceSendError, [](CallContext& ctx, int32_t& invoiceNo) {
    return InvoiceSendError(ctx.Service().Db(), invoiceNo);
  });
}

}  // namespace qb
