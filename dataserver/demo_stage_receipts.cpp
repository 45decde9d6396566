// Demo stage 5, money, last: receipts made by the receipting engine for
// the payments of the closed payment batches, each issued when its batch
// closed, most of them printed. The latest payment was receipted, its
// amount corrected, its receipt cancelled and the payment receipted
// again. Receipts show the payment details.

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/billing_charges.h"
#include "dataserver/billing_receipts.h"
#include "dataserver/demo_stages.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kPrintedPercent = 85;
constexpr int32_t kReceiptedAfter = 3600;

std::string MoneyText(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

// The latest payment entered after its family's latest invoice is
// receipted an hour later, then its amount is corrected: its receipt is
// cancelled and the payment receipted again. Invoices made before stay as
// they added up.
void CorrectOneAmount(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT P.ParentID, " + LongTimeOfSql("P.EntryDT") +
      ", P.Amount FROM Payments AS P WHERE P.Deposit = 0 AND P.EntryDT > IFNULL((SELECT "
      "Max(I.IssueDT) FROM Invoices AS I WHERE I.ParentID = P.ParentID AND I.Cancelled = 0), '') "
      "ORDER BY P.EntryDT DESC LIMIT 1");
  if (!s.Step()) {
    return;
  }
  const PaymentKey key{static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1))};
  const Currency before = Currency::FromDouble(s.Real(2));
  const Currency after = before + Currency::FromInt(10);
  ReceiptPaymentAt(db, key, key.entryLT + kReceiptedAfter);
  const int32_t correctedLT = key.entryLT + 2 * kReceiptedAfter;
  db.Prepare("UPDATE Payments SET Amount = ?3 WHERE ParentID = ?1 AND EntryDT = " +
             StoredLongTimeSql(2))
      .Bind(1, static_cast<int64_t>(key.parentID))
      .Bind(2, static_cast<int64_t>(key.entryLT))
      .Bind(3, after.ToDouble())
      .Run();
  const std::string ofPayment =
      " WHERE ParentID = ?1 AND Cancelled = 0 AND PaymtDate = " + StoredLongTimeSql(2);
  db.Prepare("INSERT INTO CancelledReceipts (ReceiptNo, CancelDT, Reason) SELECT ReceiptNo, " +
             StoredLongTimeSql(3) + ", ?4 FROM Receipts" + ofPayment)
      .Bind(1, static_cast<int64_t>(key.parentID))
      .Bind(2, static_cast<int64_t>(key.entryLT))
      .Bind(3, static_cast<int64_t>(correctedLT))
      .Bind(4, Format("Amount changed from %s to %s", MoneyText(before), MoneyText(after)))
      .Run();
  db.Prepare("UPDATE Receipts SET Cancelled = 1" + ofPayment)
      .Bind(1, static_cast<int64_t>(key.parentID))
      .Bind(2, static_cast<int64_t>(key.entryLT))
      .Run();
  ReceiptPaymentAt(db, key, correctedLT);
}

}  // namespace

void DemoReceiptsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  const std::vector<int64_t> closes = IntColumn(
      db, "SELECT " + LongTimeOfSql("BatchDT") + " FROM PaymentBatches ORDER BY BatchDT", {});
  if (closes.empty()) {
    return;
  }
  size_t batch = 0;
  for (const PaymentKey& key : PaymentsToReceipt(db, 0)) {
    while (batch < closes.size() && key.entryLT > closes[batch]) {
      ++batch;
    }
    if (batch == closes.size()) {
      break;
    }
    ReceiptPaymentAt(db, key, static_cast<int32_t>(closes[batch]));
  }
  SqliteStatement print = db.Prepare("UPDATE Receipts SET Printed = 1 WHERE ReceiptNo = ?");
  for (int64_t receiptNo : IntColumn(db, "SELECT ReceiptNo FROM Receipts ORDER BY ReceiptNo", {})) {
    if (demo.rng.Chance(kPrintedPercent)) {
      print.Reset();
      print.Bind(1, receiptNo).Run();
    }
  }
  CorrectOneAmount(db);
  db.ExecScript(
      "INSERT OR REPLACE INTO ServiceBooleanOptions (OptionName, OptionValue) VALUES "
      "('ShowPaymentDetails', 1)");
}

}  // namespace qb
