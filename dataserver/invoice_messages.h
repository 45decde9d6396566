#pragma once
// The message printed on the invoices of one batch, kept per close date in
// three formats (0 plain text, 1 rich text, 2 HTML): an InvoiceBatchMessage
// row naming an InvoiceMessages row, whose text (compressed, as the client
// sends it) is in InvoiceMessageTexts.

#include <cstdint>
#include <string>

namespace qb {

class SqliteDb;

// Replaces the close date's message of the format with the compressed
// text; an empty text removes it. A message no batch names any more goes
// with its text. Refuses a format other than 0, 1 and 2 and a text that
// does not decompress; the caller holds the transaction.
void StoreInvoiceMessage(SqliteDb& db, int32_t closeDate, int32_t formatID,
                         const std::string& compressed);
// The stored compressed text, empty when there is none.
std::string StoredInvoiceMessage(SqliteDb& db, int32_t closeDate, int32_t formatID);
// The message as text (UTF-8), empty when there is none.
std::string InvoiceMessageText(SqliteDb& db, int32_t closeDate, int32_t formatID);

}  // namespace qb
