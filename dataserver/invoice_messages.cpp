/*
 * Keeps the invoice message of a close date and format across three linked tables. Storing checks
 * the format and the text first, then removes the old message and inserts the new one under a
 * fresh id, so a refused text leaves the old message in place. Reading goes from the batch row to
 * the compressed text, and InvoiceMessageText decompresses it.
 */
#include "dataserver/invoice_messages.h"

#include "core/base64_inflate.h"
#include "core/inflater.h"
#include "core/message_table.h"
#include "core/windows_1252.h"
#include "dataserver/session_rules.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kNoFormatText = 70770;
constexpr int kUnreadableMessageText = 70771;

// The inflated bytes are Windows-1252 text; callers get UTF-8.
std::string Decompressed(const std::string& compressed) {
  const QByteArray bytes = InflateBase64(compressed);
  return Win1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void RemoveMessage(SqliteDb& db, int32_t closeDate, int32_t formatID) {
  // The ids are read before the batch rows go, as those rows are the link to the texts. If message
  // 7 also serves another close date, its row and text stay; otherwise both are deleted.
  const std::vector<int64_t> ids =
      IntColumn(db, "SELECT InvMsgID FROM InvoiceBatchMessage WHERE CloseDate = ? AND FormatID = ?",
                {closeDate, formatID});
  db.Prepare("DELETE FROM InvoiceBatchMessage WHERE CloseDate = ? AND FormatID = ?")
      .Bind(1, static_cast<int64_t>(closeDate))
      .Bind(2, static_cast<int64_t>(formatID))
      .Run();
  for (const int64_t id : ids) {
    for (const char* table : {"InvoiceMessages", "InvoiceMessageTexts"}) {
      db.Prepare(std::string("DELETE FROM ") + table +
                 " WHERE InvMsgID = ?1 AND NOT EXISTS (SELECT 1 FROM InvoiceBatchMessage WHERE "
                 "InvMsgID = ?1)")
          .Bind(1, id)
          .Run();
    }
  }
}

}  // namespace

void StoreInvoiceMessage(SqliteDb& db, int32_t closeDate, int32_t formatID,
                         const std::string& compressed) {
  if (formatID < 0 || formatID > 2) {
    throw EDataServerError(Format(LoadStr(kNoFormatText), formatID));
  }
  if (!compressed.empty()) {
    try {
      // The result is dropped: the text is inflated here just to prove it readable before the old
      // message is removed.
      Decompressed(compressed);
    } catch (const EInflateError&) {
      throw EDataServerError(LoadStr(kUnreadableMessageText));
    }
  }
  RemoveMessage(db, closeDate, formatID);
  if (compressed.empty()) {
    return;
  }
  // The highest id of both tables counts: with 4 in one and 6 in the other the new id is 7, and
  // with both empty it is 1.
  const int64_t id =
      ScalarInt(db,
                "SELECT IFNULL(Max(InvMsgID), 0) + 1 FROM (SELECT InvMsgID FROM InvoiceMessages "
                "UNION ALL SELECT InvMsgID FROM InvoiceMessageTexts)");
  db.Prepare("INSERT INTO InvoiceMessages (InvMsgID) VALUES (?)").Bind(1, id).Run();
  db.Prepare("INSERT INTO InvoiceMessageTexts (InvMsgID, InvMessage) VALUES (?, ?)")
      .Bind(1, id)
      .Bind(2, compressed)
      .Run();
  db.Prepare("INSERT INTO InvoiceBatchMessage (CloseDate, FormatID, InvMsgID) VALUES (?, ?, ?)")
      .Bind(1, static_cast<int64_t>(closeDate))
      .Bind(2, static_cast<int64_t>(formatID))
      .Bind(3, id)
      .Run();
}

std::string StoredInvoiceMessage(SqliteDb& db, int32_t closeDate, int32_t formatID) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(M.InvMessage, '') FROM InvoiceBatchMessage AS B INNER JOIN "
      "InvoiceMessageTexts AS M ON M.InvMsgID = B.InvMsgID WHERE B.CloseDate = ? AND "
      "B.FormatID = ?");
  s.Bind(1, static_cast<int64_t>(closeDate)).Bind(2, static_cast<int64_t>(formatID));
  return s.Step() ? s.Text(0) : std::string();
}

std::string InvoiceMessageText(SqliteDb& db, int32_t closeDate, int32_t formatID) {
  const std::string compressed = StoredInvoiceMessage(db, closeDate, formatID);
  return compressed.empty() ? std::string() : Decompressed(compressed);
}

}  // namespace qb
