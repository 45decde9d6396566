// A family's account: its history as the customer page lists it, the
// weekly charges summary of a range of weeks, and adjustments. The balance
// the history adds up to is the invoicing engine's (FamilyBalanceAt).

#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/account_history.h"
#include "dataserver/account_merge.h"
#include "dataserver/billing_charges.h"
#include "dataserver/call_context.h"
#include "dataserver/family_rows.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/contracts/report_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoDescriptionText = 70840;
constexpr int kDescriptionTooLongText = 70841;
constexpr int kBadAmountText = 70842;
constexpr int kBadWeekRangeText = 70843;

constexpr int kDescriptionMax = 50;

// The weekly charges summary's columns and the types its report reads.
const std::map<std::string, FieldType>& SummaryTypes() {
  static const std::map<std::string, FieldType> types = {
      {"LocationID", FieldType::Integer},  {"CareType", FieldType::Integer},
      {"ChildID", FieldType::Integer},     {"WeekEnd", FieldType::Integer},
      {"TotalFee", FieldType::Currency},   {"CCB", FieldType::Currency},
      {"JFA", FieldType::Currency},        {"CCR", FieldType::Currency},
      {"NetFee", FieldType::Currency},     {"ChgStdHrs", FieldType::Double},
      {"CCBHrs", FieldType::Double},       {"JFAHrs", FieldType::Double},
      {"CCBPct", FieldType::Double},       {"SchoolPct", FieldType::Double},
      {"PTPct", FieldType::Double},        {"AbsPaid", FieldType::SmallInt},
      {"ChildCount", FieldType::SmallInt}, {"NumberofAbsences", FieldType::SmallInt},
      {"SessCount", FieldType::SmallInt},  {"AttRecNo", FieldType::Integer},
      {"CCBCalcCode", FieldType::SmallInt}};
  return types;
}

// Gives each column of the summary its report type, the values read by
// what SQLite stored following it.
void TypeSummaryColumns(QueryResult& result) {
  for (size_t i = 0; i < result.columns.size(); ++i) {
    const FieldType type = SummaryTypes().at(result.columns[i].name);
    result.columns[i].type = type;
    const bool whole = type == FieldType::SmallInt || type == FieldType::Integer;
    for (std::vector<ResultValue>& row : result.rows) {
      ResultValue& v = row[i];
      if (const int64_t* n = std::get_if<int64_t>(&v); n && !whole) {
        v = static_cast<double>(*n);
      } else if (const double* d = std::get_if<double>(&v); d && whole) {
        v = static_cast<int64_t>(std::llround(*d));
      }
    }
  }
}

}  // namespace

void RegisterAccountOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // The family's account history as 96-byte records (compressed), in no
  // particular order (the client sorts them): each WeeklyCharges row (kind
  // 1: NetFee at its CreatedDT, the child's first name, AttRecNo, site, care
  // type, week, ChildID and ChargeType); the estimates of its latest live
  // invoice per child, site, care type and week that no weekly charge has
  // covered since (kind 2, at the invoice's issue time, charge kind 1);
  // payments (3) and deposits (6) at their EntryDT with DatePaid, Mode and
  // Details; each released deposit again at its release time (7); live
  // invoices (4) at their issue time with their rounding, CloseDate and
  // InvoiceNo, the flag never set; adjustments (5). Cancelled invoices are
  // left out and nothing is archived, so there is no opening balance. Adding
  // kinds 1, 2, 5 and 4's rounding and taking off 3 and 7 ends at the
  // engine's balance plus the estimates. Refused for an unknown family.
  table.Add(c.GetAcctHistory, [](CallContext& ctx, int32_t& parentID) {
    SqliteDb& db = ctx.Service().Db();
    RequireFamily(db, parentID);
    const std::string records = AcctHistoryRecords(db, parentID);
    return records.empty() ? std::string() : CompressedPayload(records);
  });

  // An adjustment of the family at the server's time now (the family's next
  // second without one: EntryDT keys it): the description trimmed, the
  // amount decimal text with "." (negative for a credit). The customer page
  // and the bulk adjustments both add adjustments, so no lock-out applies.
  // Refused: an unknown family, an empty description or one over 50
  // characters, an amount that cannot be read.
  table.Add(c.AddAdjustment, [](CallContext& ctx, int32_t& parentID, std::string& description,
                                std::string& amountText) {
    const std::string text(Trim(description));
    if (text.empty()) {
      throw EDataServerError(LoadStr(kNoDescriptionText));
    }
    if (CutToChars(text, kDescriptionMax) != text) {
      throw EDataServerError(Format(LoadStr(kDescriptionTooLongText), kDescriptionMax));
    }
    Currency amount;
    if (!TryStrToCurr(amountText, amount)) {
      throw EDataServerError(Format(LoadStr(kBadAmountText), amountText));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireFamily(db, parentID);
    const int32_t entryLT = NextFreeEntryTime(db, "Adjustments", parentID, ServerLongTime());
    db.Prepare("INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (?1, " +
               StoredLongTimeSql(2) + ", ?3, ?4)")
        .Bind(1, static_cast<int64_t>(parentID))
        .Bind(2, static_cast<int64_t>(entryLT))
        .Bind(3, text)
        .Bind(4, amount.ToDouble())
        .Run();
    transaction.Commit();
  });

  const auto& reports = contracts::IReportServices::Get();

  // The family's weekly charges of the weeks ending from FromWeekEnd to
  // ToWeekEnd, one row per attendance record charged, in WeekEnd order:
  // TotalFee, CCB, JFA, CCR, NetFee and AbsPaid summed over the record's
  // charge rows (reversals included), CCBHrs the hours CCB was worked out on
  // (summed likewise) and CCBPct the percentage of its latest weekly-fees
  // charge, as the invoicing engine stored them; ChgStdHrs, JFAHrs,
  // NumberofAbsences, SessCount and ChildCount from the attendance record.
  // The engine works out no school or part-time percentage and no
  // calculation code: SchoolPct, PTPct and CCBCalcCode are 0. Refused: an
  // unknown family, a range that ends before it starts.
  table.Add(reports.GetWklyChgsSummary,
            [](CallContext& ctx, int32_t& parentID, int32_t& fromWeekEnd, int32_t& toWeekEnd) {
              ServiceDatabase& service = ctx.Service();
              SqliteDb& db = service.Db();
              RequireFamily(db, parentID);
              if (fromWeekEnd > toWeekEnd) {
                throw EDataServerError(LoadStr(kBadWeekRangeText));
              }
              SqliteStatement s = db.Prepare(
                  "SELECT W.LocationID, W.CareType, W.ChildID, W.WeekEnd, Sum(W.TotalFee) AS "
                  "TotalFee, Sum(W.CCB) AS CCB, Sum(W.JFA) AS JFA, Sum(W.CCR) AS CCR, "
                  "Sum(W.NetFee) AS NetFee, IFNULL(R.ChargedStandardHours, 0) AS ChgStdHrs, " +
                  ChargedCCBHoursSql("W.AttRecNo") +
                  " AS CCBHrs, IFNULL(R.ChargedJFAStandardHours, 0) AS JFAHrs, "
                  "IFNULL(" +
                  LatestChargeCCBPctSql("W.AttRecNo") +
                  ", 0) AS CCBPct, 0.0 AS SchoolPct, 0.0 AS "
                  "PTPct, Sum(W.AbsPaid) AS AbsPaid, "
                  "IFNULL(R.ClaimedMultipleChildCount, 0) AS ChildCount, "
                  "IFNULL(R.NumberofAbsences, 0) AS NumberofAbsences, IFNULL(R.SessCount, 0) AS "
                  "SessCount, W.AttRecNo, 0 AS CCBCalcCode FROM WeeklyCharges AS W LEFT JOIN "
                  "AttendanceRecords AS R ON R.RecordNo = W.AttRecNo WHERE W.ParentID = ?1 AND "
                  "W.WeekEnd BETWEEN ?2 AND ?3 GROUP BY W.AttRecNo ORDER BY W.WeekEnd, "
                  "W.LocationID, W.CareType, W.ChildID");
              s.Bind(1, static_cast<int64_t>(parentID))
                  .Bind(2, static_cast<int64_t>(fromWeekEnd))
                  .Bind(3, static_cast<int64_t>(toWeekEnd));
              QueryResult result = service.Collect(s, nullptr);
              TypeSummaryColumns(result);
              return RecordsetPayload(result);
            });

  // Combines the account of ParentID2 into that of ParentID1, each matched
  // pair naming the same child under family 1 and family 2
  // (MergeAccounts states what moves and what is refused). The merge is a
  // command of the Tools menu, so a user locked out of that menu is
  // refused.
  table.Add(c.TransferAccount, [](CallContext& ctx, contracts::MatchedFamilies& families) {
    RequireMenuBarNotLockedOut(ctx, "ToolsMenu", "Tools");
    AccountMerge merge{families.ParentID1, families.ParentID2, {}};
    for (const contracts::MatchedPair& pair : families.Matched) {
      merge.matched.push_back({pair.ChildID1, pair.ChildID2});
    }
    MergeAccounts(ctx.Service().Db(), merge);
  });
}

}  // namespace qb
