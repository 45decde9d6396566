#pragma once
// The receipting engine, callable without SOAP with a given issue time:
// which payments a run receipts, what a family owes that no receipt has
// paid, how a payment's money is allocated first in first out, and one
// payment's receipt with its allocations. The caller holds the
// transaction: one payment is one transaction.
//
// A family's unallocated money is carried from receipt to receipt: a
// receipt's PrevCashBal is the CloseCashBal of the family's previous live
// receipt (0 for its first). Deposits are never receipted and pay nothing.
// What a live receipt paid is kept in ReceiptAllocations; a cancelled
// receipt's allocations count no more, so its debits are paid again by the
// next receipts.

#include <cstdint>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class SqliteDb;

// A payment's key: its family and its entry time.
struct PaymentKey {
  int32_t parentID = 0;
  int32_t entryLT = 0;
};

enum class DebitKind { kAdjustment = 1, kRounding = 2, kWeek = 3 };

// Something a family owes: an adjustment (entered at entryLT), a live
// invoice's rounding (refNo the invoice, entryLT its issue time) or one
// week's charge (the WeeklyCharges rows of week end refNo made at
// entryLT; a reversal and the new charge made with it are one week).
struct Debit {
  DebitKind kind = DebitKind::kWeek;
  int32_t entryLT = 0;
  int32_t refNo = 0;
  Currency amount;
};

// What a payment's money paid.
struct PaymentAllocation {
  Currency adjustments;
  Currency rounding;
  Currency care;
  Currency closeCash;  // the money left unallocated
  std::vector<Debit> paid;
};

// The family's debits entered by the long time that no live receipt issued
// by then has paid, in the order money pays them: adjustments by entry
// time, rounding by issue time, then weeks by week end and charge time.
std::vector<Debit> UnpaidDebits(SqliteDb& db, int64_t parentID, int32_t asAtLT);

// Pays from the money: every adjustment and rounding in full, then whole
// weeks in order while the money covers a week's net total (a credit week
// always); the first week it does not cover and the weeks after it stay
// unpaid, and the money stays unallocated. Removes what it paid from the
// front of unpaid. Writes nothing, so a dry run as at a time can call it
// payment after payment.
PaymentAllocation AllocatePayment(Currency money, std::vector<Debit>& unpaid);

// The allocation as at a long time, run dry: what the family's live
// receipts issued by then paid stays paid, and the money the latest of them
// left unallocated and the payments entered by then that no receipt issued
// by then covers pay the rest, payment after payment in entry order, as
// receipting them then would. The debits left unpaid, in paying order.
std::vector<Debit> UnpaidDebitsAfterDryAllocation(SqliteDb& db, int64_t parentID, int32_t asAtLT);

// The day of the earliest debit that still owes money: a week's end, an
// adjustment's entry day or a rounding's issue day; 0 when none owes.
int32_t OldestDebtDay(const std::vector<Debit>& unpaid);

// The payments that are not deposits and have no live receipt, of the
// family or of every family for 0, in entry time then family order.
std::vector<PaymentKey> PaymentsToReceipt(SqliteDb& db, int32_t parentID);

// Receipts the payment at the issue time, after the family's earlier
// payments that still lack a live receipt, so that receipts follow the
// entry order. Nothing for a payment that has a live receipt, a deposit or
// a payment no longer there. How many receipts were made.
int ReceiptPaymentAt(SqliteDb& db, const PaymentKey& payment, int32_t issueLT);

}  // namespace qb
