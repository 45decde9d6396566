/*
 * Keeps each receipting run as one row in ReceiptingRuns plus one row per payment in
 * ReceiptingRunPayments, joined by the token. Opening clears stale runs and stores the list;
 * reading a payment checks the session, fetches the row and renews LastUsed; closing deletes both
 * parts. Payment rows carry no session, so the run row must be checked before they are read or
 * deleted.
 */
#include "dataserver/receipting_runs.h"

#include <openssl/rand.h>

#include <QByteArray>

#include "core/message_table.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kRunNotOpenText = 70790;
constexpr int kNoSuchPaymentNoText = 70791;
constexpr int kTokenBytes = 16;

// Sixteen random bytes become 32 hex digits, so a token is 36 characters long with its prefix.
std::string RandomToken() {
  QByteArray bytes(kTokenBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kTokenBytes) != 1) {
    throw EDataServerError("No random bytes for a receipting run");
  }
  return "RCT-" + bytes.toHex().toStdString();
}

// The session's run: its payment count; refused when there is none.
int32_t RunCount(SqliteDb& db, const std::string& token, int32_t sessionID) {
  // An unknown token and another session's token give the same error, so the caller cannot tell
  // them apart.
  SqliteStatement s =
      db.Prepare("SELECT PaymentCount FROM ReceiptingRuns WHERE Token = ? AND SessionID = ?");
  s.Bind(1, token).Bind(2, static_cast<int64_t>(sessionID));
  if (!s.Step()) {
    throw EDataServerError(LoadStr(kRunNotOpenText));
  }
  return static_cast<int32_t>(s.Int(0));
}

// The condition becomes part of the SQL text, so it must be fixed text with the single parameter
// ?1. Payments go first, because their subquery finds the tokens through the run rows.
void DeleteRun(SqliteDb& db, const std::string& where, int64_t value) {
  db.Prepare(
        "DELETE FROM ReceiptingRunPayments WHERE Token IN (SELECT Token FROM ReceiptingRuns "
        "WHERE " +
        where + ")")
      .Bind(1, value)
      .Run();
  db.Prepare("DELETE FROM ReceiptingRuns WHERE " + where).Bind(1, value).Run();
}

}  // namespace

std::string OpenReceiptingRun(SqliteDb& db, int32_t sessionID,
                              const std::vector<PaymentKey>& payments, int32_t nowLT,
                              int32_t idleSeconds) {
  // With nowLT 10000 and 1200 idle seconds, runs last used before 8800 go, whichever session owns
  // them; one used at exactly 8800 stays.
  DeleteRun(db, "LastUsed < ?1", static_cast<int64_t>(nowLT) - idleSeconds);
  const std::string token = RandomToken();
  db.Prepare(
        "INSERT INTO ReceiptingRuns (Token, SessionID, PaymentCount, LastUsed) VALUES (?, ?, "
        "?, ?)")
      .Bind(1, token)
      .Bind(2, static_cast<int64_t>(sessionID))
      .Bind(3, static_cast<int64_t>(payments.size()))
      .Bind(4, static_cast<int64_t>(nowLT))
      .Run();
  SqliteStatement add = db.Prepare(
      "INSERT INTO ReceiptingRunPayments (Token, PaymentNo, ParentID, EntryLT) VALUES "
      "(?, ?, ?, ?)");
  for (size_t i = 0; i < payments.size(); ++i) {
    // The statement is reused for each payment and has to be reset before it can be bound again.
    add.Reset();
    add.Bind(1, token)
        .Bind(2, static_cast<int64_t>(i))
        .Bind(3, static_cast<int64_t>(payments[i].parentID))
        .Bind(4, static_cast<int64_t>(payments[i].entryLT));
    add.Run();
  }
  return token;
}

int32_t ReceiptingRunCount(SqliteDb& db, const std::string& token, int32_t sessionID) {
  return RunCount(db, token, sessionID);
}

// Only a successful read renews LastUsed; asking for the count, or for a number outside the run,
// does not keep it alive.
PaymentKey ReceiptingRunPayment(SqliteDb& db, const std::string& token, int32_t sessionID,
                                int32_t paymentNo, int32_t nowLT) {
  const int32_t count = RunCount(db, token, sessionID);
  SqliteStatement s = db.Prepare(
      "SELECT ParentID, EntryLT FROM ReceiptingRunPayments WHERE Token = ? AND PaymentNo = ?");
  s.Bind(1, token).Bind(2, static_cast<int64_t>(paymentNo));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoSuchPaymentNoText), paymentNo, count));
  }
  const PaymentKey key{static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1))};
  db.Prepare("UPDATE ReceiptingRuns SET LastUsed = ? WHERE Token = ?")
      .Bind(1, static_cast<int64_t>(nowLT))
      .Bind(2, token)
      .Run();
  return key;
}

void CloseReceiptingRun(SqliteDb& db, const std::string& token, int32_t sessionID) {
  // Looked up by token alone, unlike RunCount, so that closing a run twice passes quietly while
  // another session's run is still refused.
  SqliteStatement s = db.Prepare("SELECT SessionID FROM ReceiptingRuns WHERE Token = ?");
  s.Bind(1, token);
  if (!s.Step()) {
    return;
  }
  if (s.Int(0) != sessionID) {
    throw EDataServerError(LoadStr(kRunNotOpenText));
  }
  db.Prepare("DELETE FROM ReceiptingRunPayments WHERE Token = ?").Bind(1, token).Run();
  db.Prepare("DELETE FROM ReceiptingRuns WHERE Token = ?").Bind(1, token).Run();
}

}  // namespace qb
