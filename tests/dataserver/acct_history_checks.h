#pragma once
// What a family's account history must add up to: the invoicing engine's
// balance less the estimates at its end, and each invoice's closing
// balance at the invoice.

#include <gtest/gtest.h>

#include <string>

#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "server/acct_history.h"

namespace qb::test {

using AcctHist::TAcctBalHistory;
using AcctHist::TAcctHistoryList;
using AcctHist::TInvoiceItem;
using AcctHist::TWeeklyChgsItem;

// The balance less every estimate, and an invoice's balance: the rows
// other than estimates entered by its issue time, weekly charges of weeks
// by its close date.
inline Currency BalanceLessEstimates(const TAcctHistoryList& list) {
  Currency estimates;
  for (const TAcctBalHistory* item : list) {
    if (item->Kind == AcctHist::akEstWeeklyFees) {
      estimates += item->Amount;
    }
  }
  return list.Count() ? list[list.Count() - 1]->Balance - estimates : Currency();
}

inline Currency BalanceAt(const TAcctHistoryList& list, const TInvoiceItem& invoice) {
  Currency running;
  for (const TAcctBalHistory* item : list) {
    if (item->EntryLT > invoice.EntryLT || item->Kind == AcctHist::akEstWeeklyFees ||
        (item->Kind == AcctHist::akWeeklyFees &&
         static_cast<const TWeeklyChgsItem*>(item)->WeekEnd > invoice.CloseDate)) {
      continue;
    }
    const bool credit =
        item->Kind == AcctHist::akPayment || item->Kind == AcctHist::akReleasedDeposit;
    if (item->Kind != AcctHist::akPaymentNoBalance) {
      running += credit ? -item->Amount : item->Amount;
    }
  }
  return running;
}

// Each invoice row's balance as BalanceAt works it out equals its stored
// CloseBal.
inline void ExpectInvoiceBalances(SqliteDb& db, const AcctHist::TAcctHistoryList& list) {
  for (const AcctHist::TAcctBalHistory* item : list) {
    if (item->Kind != AcctHist::akInvoice) {
      continue;
    }
    const auto& invoice = static_cast<const AcctHist::TInvoiceItem&>(*item);
    SqliteStatement s = db.Prepare("SELECT CloseBal FROM Invoices WHERE InvoiceNo = ?");
    s.Bind(1, static_cast<int64_t>(invoice.InvoiceNo));
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(Currency::FromDouble(s.Real(0)), BalanceAt(list, invoice))
        << "invoice " << invoice.InvoiceNo;
  }
}

}  // namespace qb::test
