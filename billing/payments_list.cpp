/*
 * Turns a choice of payment batch into a list of payments marked with their receipts.
 * GetBatchWindow gives the window of entry times, PaymentsListSql its two SQL texts, and
 * LoadPaymentsList runs the first text and hands the second to ApplyReceiptDetails, which also
 * derives the e-mail query from that text's condition. Receipts find their payments by ParentID
 * and entry time through IndexOfPayment, so the list must be in order 1 while details are applied.
 * The other orders compare differently but fall back on order 1 for ties.
 */
#include "billing/payments_list.h"

#include <stdexcept>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/text_helpers.h"
#include "families/account_names.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kTextMax = 50;
constexpr int kEmailMax = 100;

// Indexed by mode - 1, so the position is the meaning: mode 1 is "CASH", and modes 6 and 7, which
// IsDirectDebitMode tests, are "DDBT" and "DCRD". Reordering the entries would relabel stored
// payments.
const char* const kModeCodes[kPaymentModeCount] = {"CASH", "CHEQ", "CARD", "EFTP",
                                                   "BPAY", "DDBT", "DCRD", "BANK"};

constexpr const char* kReceiptColumns =
    "SELECT Receipts.ReceiptNo, Receipts.ParentID, Receipts.Printed, Receipts.Cancelled, "
    "Receipts.RecptUpTo, Receipts.PaymtDate\r\nFROM Receipts\r\n";
// The inner join and the two tests on Parents leave out families that do not take invoices by
// e-mail or have no addresses, so a row coming back is itself the proof that a payment is
// emailable. The %s takes the bare condition from ReceiptsCondition.
constexpr const char* kEmailSql =
    "SELECT Receipts.ParentID, Receipts.PaymtDate, Parents.EmailAddresses\r\nFROM Parents INNER "
    "JOIN Receipts ON Parents.ParentID = Receipts.ParentID\r\nWHERE (%s AND "
    "((Parents.EmailInvoice)=True) AND (Not (Parents.EmailAddresses) Is Null));";

// Compares instead of subtracting, so values far apart, such as -2000000000 and 2000000000, cannot
// overflow the int result.
int Sign(int64_t a, int64_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareEntered(const TPaymentItem* a, const TPaymentItem* b) {
  const int byTime = Sign(a->EntryLT, b->EntryLT);
  return byTime != 0 ? byTime : Sign(a->ParentID, b->ParentID);
}

// The tie-break matters for more than looks: the list is unique under its order, so two payments
// of the same day would count as equal without it.
int ComparePaid(const TPaymentItem* a, const TPaymentItem* b) {
  const int byDate = Sign(a->DatePaid, b->DatePaid);
  return byDate != 0 ? byDate : CompareEntered(a, b);
}

int CompareAmount(const TPaymentItem* a, const TPaymentItem* b) {
  const int byAmount = Sign(a->Amount.Raw(), b->Amount.Raw());
  return byAmount != 0 ? byAmount : CompareEntered(a, b);
}

std::string Literal(int32_t longTime) {
  return AccessDateTimeLiteral(LongTimeToDateTime(longTime));
}

std::string TextOf(const Field& field, int most) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), most);
}

// The payment a receipts row names (its PaymtDate is the entry time), or -1.
int PaymentOfRow(const TPaymentsList& list, Fields& fields) {
  TPaymentItem key;
  key.ParentID = fields["ParentID"].AsInteger();
  key.EntryLT = DateTimeToLongTime(fields["PaymtDate"].AsDateTime());
  return list.IndexOfPayment(key);
}

}  // namespace

const char* PaymentModeCode(int mode) {
  return mode >= 1 && mode <= kPaymentModeCount ? kModeCodes[mode - 1] : "";
}

// 1234567 gives "234567" and 42 gives "000042"; numbers a million apart therefore show the same
// text.
std::string ReceiptNoText(int32_t receiptNo) {
  return Format("%6.6d", receiptNo % 1000000);
}

TPaymentsList::TPaymentsList() {
  // sortOrder_ starts at 0, so the call below does not return early and really installs the
  // entry-time comparison that the loads rely on.
  SetUnique(true);
  SetSortOrder(1);
}

// Choosing the order already in force does nothing. The names for order 3 must therefore be set
// before that order is chosen: a later SetAccountNames does not sort again by itself, nor does
// asking for order 3 once more.
void TPaymentsList::SetSortOrder(int order) {
  if (order == sortOrder_) {
    return;
  }
  sortOrder_ = order;
  switch (order) {
    case 1:
      SetCompare(&CompareEntered);
      break;
    case 2:
      SetCompare(&ComparePaid);
      break;
    case 3:
      // The comparison reads names_ through this list each time it runs, so the names must outlive
      // the use of order 3.
      SetCompare(
          [this](const TPaymentItem* a, const TPaymentItem* b) { return CompareNames(a, b); });
      break;
    case 4:
      SetCompare(&CompareAmount);
      break;
    default:
      SetCompare(TPlainCompare(nullptr));
      break;
  }
}

int TPaymentsList::CompareNames(const TPaymentItem* a, const TPaymentItem* b) const {
  const int indexA = names_ ? names_->IndexOfParent(a->ParentID) : -1;
  const int indexB = names_ ? names_->IndexOfParent(b->ParentID) : -1;
  int byName = 0;
  if (indexA < 0 || indexB < 0) {
    // Missing counts as 1 and listed as 0, so a missing family sorts last. Two missing ones tie
    // and fall back on entry time; with no names set at all, order 3 is the same as order 1.
    byName = Sign(indexA < 0, indexB < 0);
  } else {
    byName = CompareTextAscii(names_->Items(indexA)->Name, names_->Items(indexB)->Name);
  }
  return byName != 0 ? byName : CompareEntered(a, b);
}

// The lookup uses the list's current comparison, and the key usually carries just ParentID and
// EntryLT. Under another order it would be compared by fields it does not have, hence the
// exception.
int TPaymentsList::IndexOfPayment(const TPaymentItem& key) const {
  if (sortOrder_ != 1) {
    throw Exception("Cannot do lookup unless Payments correctly sorted. Please report.");
  }
  return IndexOfValue(&key);
}

// The times must be ascending, since neighbours become the window's bounds. With times 100, 200
// and 300, index 0 gives up to 100, index 1 gives after 100 up to 200, and index 3 or more gives
// after 300.
TBatchWindow GetBatchWindow(const TIntegerList& batchTimes, int selected) {
  const int n = batchTimes.Count();
  if (n == 0) {
    return {};
  }
  if (selected >= n) {
    return {3, batchTimes[n - 1], 0};
  }
  if (selected <= 0) {
    return {1, 0, batchTimes[0]};
  }
  return {2, batchTimes[selected - 1], batchTimes[selected]};
}

// The lower bound is exclusive and the upper inclusive, so a payment entered exactly at a closing
// time belongs to the batch that closes then and not to the next. Both texts use the same bounds,
// PaymtDate holding the entry time. The receipts texts must keep the form "WHERE (...);" because
// ReceiptsCondition cuts them by position.
TPaymentsSql PaymentsListSql(const TBatchWindow& window) {
  const std::string receipts = kReceiptColumns;
  switch (window.Kind) {
    case 1:
      return {
          Format("SELECT * FROM Payments\r\nWHERE (((Payments.EntryDT)<=%s));", Literal(window.To)),
          receipts + Format("WHERE (((Receipts.PaymtDate)<=%s));", Literal(window.To))};
    case 2:
      return {Format("SELECT * FROM Payments\r\nWHERE (((Payments.EntryDT)>%s) AND "
                     "((Payments.EntryDT)<=%s));",
                     Literal(window.From), Literal(window.To)),
              receipts + Format("WHERE (((Receipts.PaymtDate)>%s) AND ((Receipts.PaymtDate)<=%s));",
                                Literal(window.From), Literal(window.To))};
    case 3:
      return {Format("SELECT * FROM Payments\r\nWHERE (((Payments.EntryDT)>%s));",
                     Literal(window.From)),
              receipts + Format("WHERE (((Receipts.PaymtDate)>%s));", Literal(window.From))};
    default:
      return {"SELECT * FROM Payments;",
              receipts + "WHERE ((Not ((Receipts.PaymtDate) Is Null)));"};
  }
}

std::string ReceiptsCondition(const std::string& receiptsSql) {
  const size_t where = receiptsSql.find("WHERE (");
  if (where == std::string::npos || receiptsSql.size() < where + 9) {
    return {};
  }
  // Skips the 7 characters of "WHERE (" and drops the last 2, ");". From "WHERE
  // (((Receipts.PaymtDate)>X));" this leaves "((Receipts.PaymtDate)>X)", with its brackets still
  // balanced.
  const size_t from = where + 7;
  return receiptsSql.substr(from, receiptsSql.size() - from - 2);
}

std::string ReceiptEmailsSql(const std::string& receiptsSql) {
  return Format(kEmailSql, ReceiptsCondition(receiptsSql));
}

std::unique_ptr<TPaymentsList> LoadPaymentsList(TVyDataModule& gateway, const TPaymentsSql& sql) {
  auto list = std::make_unique<TPaymentsList>();
  {
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql.Payments);
    Fields& f = rs->Fields();
    const Field& parentID = f["ParentID"];
    const Field& entryDT = f["EntryDT"];
    const Field& amount = f["Amount"];
    const Field& datePaid = f["DatePaid"];
    const Field& mode = f["Mode"];
    const Field& details = f["Details"];
    const Field& receiptTo = f["ReceiptTo"];
    const Field& deposit = f["Deposit"];
    const Field& released = f["Released"];
    for (; !rs->Eof(); rs->MoveNext()) {
      auto item = std::make_unique<TPaymentItem>();
      item->ParentID = parentID.AsInteger();
      item->EntryLT = DateTimeToLongTime(entryDT.AsDateTime());
      item->Amount = amount.AsCurrency();
      item->DatePaid = datePaid.IsNull() ? 0 : datePaid.AsInteger();
      item->Mode = mode.IsNull() ? 0 : static_cast<uint8_t>(mode.AsInteger());
      item->Details = TextOf(details, kTextMax);
      item->ReceiptTo = TextOf(receiptTo, kTextMax);
      item->Deposit = deposit.AsBoolean();
      // Released is read for deposits alone; for other payments, and for a deposit with a Null
      // there, it stays 0.
      if (item->Deposit && !released.IsNull()) {
        item->Released = released.AsInteger();
      }
      list->Add(std::move(item));
    }
  }
  ApplyReceiptDetails(gateway, *list, sql.Receipts);
  return list;
}

void ApplyReceiptDetails(TVyDataModule& gateway, TPaymentsList& list,
                         const std::string& receiptsSql) {
  {
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(receiptsSql);
    Fields& f = rs->Fields();
    const Field& receiptNo = f["ReceiptNo"];
    const Field& recptUpTo = f["RecptUpTo"];
    const Field& cancelled = f["Cancelled"];
    const Field& printed = f["Printed"];
    for (; !rs->Eof(); rs->MoveNext()) {
      const int index = PaymentOfRow(list, f);
      // A receipt whose payment is not in the list is passed over. When several rows name one
      // payment, the last one read stands.
      if (index < 0) {
        continue;
      }
      TPaymentItem* item = list.Items(index);
      item->HasReceipt = true;
      item->ReceiptNo = receiptNo.AsInteger();
      item->HasRecptUpTo = !recptUpTo.IsNull();
      item->RecptUpTo = item->HasRecptUpTo ? recptUpTo.AsInteger() : 0;
      item->Cancelled = cancelled.AsBoolean();
      item->Printed = printed.AsBoolean();
    }
  }
  // The second query repeats the receipts condition, so it covers the same window. It only ever
  // sets Emailable; a payment without a row here keeps the value it had.
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(ReceiptEmailsSql(receiptsSql));
  Fields& f = rs->Fields();
  const Field& addresses = f["EmailAddresses"];
  for (; !rs->Eof(); rs->MoveNext()) {
    const int index = PaymentOfRow(list, f);
    if (index >= 0) {
      TPaymentItem* item = list.Items(index);
      item->Emailable = true;
      item->EmailAddresses = TextOf(addresses, kEmailMax);
    }
  }
}

}  // namespace qb
