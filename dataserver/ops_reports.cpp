// The figures of the debt reports: each family's debt as at a day, with
// the estimates of what is not yet charged, the latest invoices with what
// moved since, and a period's money sums. Reads only, each call in one read
// transaction so that a report never sees half a run; the balance, the
// allocation and the estimates are the billing engine's.

#include <climits>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/billing_charges.h"
#include "dataserver/billing_fees.h"
#include "dataserver/billing_invoices.h"
#include "dataserver/billing_receipts.h"
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/packed_record_writer.h"
#include "dataserver/payload.h"
#include "dataserver/query_result.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/sqlite_db.h"
#include "dataserver/unpaid_fee_reductions.h"
#include "platform/rtl/currency_text.h"
#include "server/contracts/report_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr size_t kDebtRecordSize = 94;
constexpr size_t kEstDebtRecordSize = 102;
constexpr size_t kFamilyNameMax = 25;
constexpr size_t kAccountNameMax = 50;
constexpr int kFamilyNameColumn = 50;

// The last second of the day.
int32_t EndOfDay(int32_t day) {
  return DayNoToLongTime(day + 1) - 1;
}

// The sum the SQL selects, its parameters bound in order; 0 for Null.
Currency MoneyOf(SqliteDb& db, const std::string& sql, std::initializer_list<int64_t> values) {
  SqliteStatement s = db.Prepare(sql);
  int index = 0;
  for (int64_t value : values) {
    s.Bind(++index, value);
  }
  return s.Step() && !s.IsNull(0) ? Currency::FromDouble(s.Real(0)) : Currency();
}

// The families owing or in credit as at the end of the day, in ParentID
// order, each as a 94-byte aged-debt record, or a 102-byte one with its
// estimates added to its debt when estimates are given.
std::string DebtRecords(SqliteDb& db, int32_t day, const std::map<int64_t, Currency>* estimates) {
  const int32_t asAtLT = EndOfDay(day);
  SqliteStatement s = db.Prepare(
      "SELECT P.ParentID, IFNULL(P.FamilyName, ''), IFNULL(P.AccountName, ''), EXISTS (SELECT 1 "
      "FROM Child AS C WHERE C.ParentID = P.ParentID AND C.Active <> 0) FROM Parents AS P ORDER "
      "BY P.ParentID");
  std::string out;
  while (s.Step()) {
    const int64_t parentID = s.Int(0);
    const Currency balance = FamilyBalanceAt(db, parentID, asAtLT);
    Currency estimated;
    if (estimates) {
      if (const auto found = estimates->find(parentID); found != estimates->end()) {
        estimated = found->second;
      }
    }
    const Currency debt = balance + estimated;
    if (debt == Currency()) {
      continue;
    }
    const int32_t oldest = balance > Currency()
                               ? OldestDebtDay(UnpaidDebitsAfterDryAllocation(db, parentID, asAtLT))
                               : 0;
    PackedRecordWriter<kEstDebtRecordSize> r;
    r.PutInt(0, static_cast<int32_t>(parentID));
    r.PutStr(4, s.Text(1), kFamilyNameMax);
    r.PutStr(30, s.Text(2), kAccountNameMax);
    r.PutCurr(81, debt);
    r.PutInt(89, oldest);
    r.PutByte(93, s.Int(3) != 0 ? 1 : 0);
    r.PutCurr(94, estimated);
    std::string record;
    r.AppendTo(record);
    out.append(record, 0, estimates ? kEstDebtRecordSize : kDebtRecordSize);
  }
  return out.empty() ? std::string() : CompressedPayload(out);
}

// Money of the family moving between two long times (the first excluded):
// payments that are not deposits and deposits released, or adjustments.
Currency ReceivedBetween(SqliteDb& db, int64_t parentID, int32_t afterLT, int32_t upToLT) {
  const std::string range =
      " > " + StoredLongTimeSql(2) + " AND EntryDT <= " + StoredLongTimeSql(3);
  return MoneyOf(db,
                 "SELECT Sum(Amount) FROM Payments WHERE ParentID = ?1 AND Deposit = 0 AND "
                 "EntryDT" +
                     range,
                 {parentID, afterLT, upToLT}) +
         MoneyOf(db,
                 "SELECT Sum(Amount) FROM Payments WHERE ParentID = ?1 AND Deposit <> 0 AND "
                 "Released > ?2 AND Released <= ?3",
                 {parentID, afterLT, upToLT});
}

Currency AdjustedAfter(SqliteDb& db, int64_t parentID, int32_t afterLT) {
  return MoneyOf(db,
                 "SELECT Sum(Amount) FROM Adjustments WHERE ParentID = ?1 AND EntryDT > " +
                     StoredLongTimeSql(2) + " AND EntryDT <= " + StoredLongTimeSql(3),
                 {parentID, afterLT, INT32_MAX});
}

QueryResult UnpaidAttRecs(const std::vector<TUnpaidAttRec>& records) {
  QueryResult result;
  for (const char* name :
       {"RecordNo", "LocationID", "CareType", "ChildID", "WeekEnd", "StatusID"}) {
    result.columns.push_back({name, FieldType::Integer});
  }
  for (const char* name : {"CCB", "JFA", "CCR"}) {
    result.columns.push_back({name, FieldType::Currency});
  }
  for (const TUnpaidAttRec& r : records) {
    result.rows.push_back({ResultValue(int64_t{r.RecordNo}), ResultValue(int64_t{r.LocationID}),
                           ResultValue(int64_t{r.CareType}), ResultValue(int64_t{r.ChildID}),
                           ResultValue(int64_t{r.WeekEnd}), ResultValue(int64_t{r.StatusID}),
                           ResultValue(r.CCB.ToDouble()), ResultValue(r.JFA.ToDouble()),
                           ResultValue(r.CCR.ToDouble())});
  }
  return result;
}

QueryResult LatestInvoices(SqliteDb& db) {
  QueryResult result;
  for (const char* name : {"ParentID", "CloseDate"}) {
    result.columns.push_back({name, FieldType::Integer});
  }
  for (const char* name : {"Amount", "OpenBal", "AmtsRecd", "Adjmts", "Rounding", "EstFees",
                           "CloseBal", "PaymtsSince", "AdjmtsSince"}) {
    result.columns.push_back({name, FieldType::Currency});
  }
  result.columns.push_back({"FamilyName", FieldType::Text, kFamilyNameColumn});
  SqliteStatement s = db.Prepare(
      "SELECT I.ParentID, I.CloseDate, IFNULL(I.Amount, 0), IFNULL(I.Adjmts, 0), "
      "IFNULL(I.Rounding, 0), IFNULL(I.EstFees, 0), IFNULL(I.CloseBal, 0), " +
      LongTimeOfSql("I.IssueDT") +
      ", IFNULL(P.FamilyName, ''), (SELECT IFNULL(V.CloseBal, 0) FROM Invoices AS V WHERE "
      "V.ParentID = I.ParentID AND V.Cancelled = 0 AND V.InvoiceNo < I.InvoiceNo ORDER BY "
      "V.InvoiceNo DESC LIMIT 1), (SELECT " +
      LongTimeOfSql("V.IssueDT") +
      " FROM Invoices AS V WHERE V.ParentID = I.ParentID AND V.Cancelled = 0 AND V.InvoiceNo < "
      "I.InvoiceNo ORDER BY V.InvoiceNo DESC LIMIT 1) FROM Invoices AS I INNER JOIN Parents AS P "
      "ON P.ParentID = I.ParentID WHERE I.Cancelled = 0 AND I.InvoiceNo = (SELECT Max(L.InvoiceNo) "
      "FROM Invoices AS L WHERE L.ParentID = I.ParentID AND L.Cancelled = 0) ORDER BY "
      "P.FamilyName, I.ParentID");
  while (s.Step()) {
    const int64_t parentID = s.Int(0);
    const auto issueLT = static_cast<int32_t>(s.Int(7));
    const auto previousLT = static_cast<int32_t>(s.IsNull(10) ? INT32_MIN : s.Int(10));
    const auto money = [&s](int column) { return ResultValue(s.Real(column)); };
    result.rows.push_back({
        ResultValue(parentID),
        ResultValue(s.Int(1)),
        money(2),
        ResultValue(s.IsNull(9) ? 0.0 : s.Real(9)),
        ResultValue(ReceivedBetween(db, parentID, previousLT, issueLT).ToDouble()),
        money(3),
        money(4),
        money(5),
        money(6),
        ResultValue(ReceivedBetween(db, parentID, issueLT, INT32_MAX).ToDouble()),
        ResultValue(AdjustedAfter(db, parentID, issueLT).ToDouble()),
        ResultValue(s.Text(8)),
    });
  }
  return result;
}

}  // namespace

void RegisterReportOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Every family whose balance at the end of the day is not 0 ("Customers
  // owing nothing omitted"), in ParentID order, as 94-byte records
  // (compressed): ParentID, the family name cut to 25 and the account name
  // to 50 characters (Windows-1252), the balance (the engine's, every row
  // by its own time), the oldest-debt day and whether the family has an
  // active child. The oldest-debt day is the earliest among the debits
  // (a week's end, an adjustment's entry day, a rounding's issue day) that
  // the receipting allocation run dry as at the end of the day leaves
  // unpaid; 0 when the balance is not positive. Empty when nobody owes.
  table.Add(c.GetAgedDebt, [](CallContext& ctx, int32_t& debtDate) {
    SqliteDb& db = ctx.Service().Db();
    SqliteReadTransaction snapshot(db);
    return DebtRecords(db, debtDate, nullptr);
  });

  // The aged debt as at today with each family's estimates added: 102-byte
  // records, the 94 bytes of GetAgedDebt (its debt including the
  // estimates) and then the estimates, the net fees that charging would
  // make now for the bookings dated up to WeekEnd (any day, not moved to a
  // Sunday) whose week has no weekly charge yet. Families whose debt with
  // estimates is 0 are left out; the oldest-debt day and Active are
  // today's.
  table.Add(c.GetEstDebt, [](CallContext& ctx, int32_t& weekEnd) {
    SqliteDb& db = ctx.Service().Db();
    SqliteReadTransaction snapshot(db);
    FeeSchedules schedules(db);
    const std::map<int64_t, Currency> estimates = UnchargedFeesUpTo(db, schedules, weekEnd);
    return DebtRecords(db, ServerDayNo(), &estimates);
  });

  const auto& reports = contracts::IReportServices::Get();

  // Each family's latest live invoice, by family name: ParentID, CloseDate,
  // Amount, Adjmts, Rounding, EstFees and CloseBal as the invoice holds
  // them; OpenBal the CloseBal of the live invoice before it (0 for none);
  // AmtsRecd the payments that are not deposits and the deposits released
  // after the previous invoice's issue time up to this one's; PaymtsSince
  // the same after this one's issue time and AdjmtsSince the adjustments
  // entered after it; FamilyName. So OpenBal + Amount + Adjmts + Rounding -
  // AmtsRecd = CloseBal, as the invoicing engine adds up.
  table.Add(reports.GetLatestInvoices, [](CallContext& ctx) {
    SqliteDb& db = ctx.Service().Db();
    SqliteReadTransaction snapshot(db);
    return RecordsetPayload(LatestInvoices(db));
  });

  // The money of a period from FromLT to ToLT (both included) as decimal
  // texts with ".": SumOfRounding the rounding of live invoices issued in
  // it, SumOfPayments the payments that are not deposits entered in it,
  // SumOfReleased the deposits released in it, and SumOfArcDebt "0": no
  // debt is archived here. A period that ends before it starts sums 0.
  table.Add(reports.GetDebtRecSums, [](CallContext& ctx, int32_t& fromLT, int32_t& toLT) {
    SqliteDb& db = ctx.Service().Db();
    SqliteReadTransaction snapshot(db);
    const std::string between = std::string(" BETWEEN ")
                                    .append(StoredLongTimeSql(1))
                                    .append(" AND ")
                                    .append(StoredLongTimeSql(2));
    const auto sum = [&](const std::string& sql) {
      return CurrToStr(MoneyOf(db, sql, {fromLT, toLT}));
    };
    contracts::DebtRecSums sums;
    sums.SumOfRounding =
        sum("SELECT Sum(Rounding) FROM Invoices WHERE Cancelled = 0 AND IssueDT" + between);
    sums.SumOfPayments =
        sum("SELECT Sum(Amount) FROM Payments WHERE Deposit = 0 AND EntryDT" + between);
    sums.SumOfReleased =
        sum("SELECT Sum(Amount) FROM Payments WHERE Deposit <> 0 AND Released > 0 AND Released "
            "BETWEEN ?1 AND ?2");
    sums.SumOfArcDebt = std::string("0");
    return sums;
  });

  // The attendance records whose fee reductions applied up to the end of
  // the day differ from what CCMS paid for them by then (the rules are
  // UnpaidFeeReductionsAsAt's), in RecordNo order: RecordNo, LocationID,
  // CareType, ChildID, WeekEnd, StatusID (the record's AttendanceStatus)
  // and CCB, JFA, CCR still to come (negative where CCMS is to recover).
  table.Add(reports.GetUnpaidAttRecsAsAt, [](CallContext& ctx, int32_t& asAtDate) {
    SqliteDb& db = ctx.Service().Db();
    SqliteReadTransaction snapshot(db);
    return RecordsetPayload(UnpaidAttRecs(UnpaidFeeReductionsAsAt(db, asAtDate).Records));
  });

  // Per funding, by LocationID then CareType, as at the end of the day:
  // Unpaid the sum of CCB + JFA + CCR over GetUnpaidAttRecsAsAt's rows, and
  // Unmatched the paid fee-reduction lines (types 2 to 6, 0 < DatePaid <=
  // the day) whose attendance id matches no record, placed by their
  // approval's Funding row; decimal texts with ".". A funding with neither
  // is left out. So Unpaid - Unmatched moves, from one day to a later one,
  // by the fee reductions charged less the fee-reduction lines paid in
  // between.
  table.Add(reports.GetUnpaidAttRecsTotals, [](CallContext& ctx, int32_t& asAtDate) {
    SqliteDb& db = ctx.Service().Db();
    SqliteReadTransaction snapshot(db);
    contracts::VyUnpaidUnmatchedAttRecsTotals reply;
    for (const TUnpaidFundingTotal& t : UnpaidFeeReductionsAsAt(db, asAtDate).Totals) {
      reply.Totals.push_back(
          {t.LocationID, t.CareType, CurrToStr(t.Unpaid), CurrToStr(t.Unmatched)});
    }
    return reply;
  });
}

}  // namespace qb
