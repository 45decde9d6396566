#include "dataserver/unpaid_fee_reductions.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/day_numbers.h"
#include "dataserver/billing_charges.h"
#include "dataserver/ccms_payment_lines.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

constexpr int kFirstFeeReductionType = 2;
constexpr int kLastFeeReductionType = 6;

struct TApplied {
  Currency CCB, JFA, CCR;
  Currency Total() const { return CCB + JFA + CCR; }
};

Currency Money(const SqliteStatement& s, int column) {
  return s.IsNull(column) ? Currency() : Currency::FromDouble(s.Real(column));
}

// The part of the whole that the share of the total makes, rounded.
Currency ShareOf(Currency whole, Currency share, Currency total) {
  return Currency::FromRaw(static_cast<int64_t>(
      std::llround(static_cast<double>(whole.Raw()) * static_cast<double>(share.Raw()) /
                   static_cast<double>(total.Raw()))));
}

std::map<int64_t, TApplied> AppliedByRecord(SqliteDb& db, int32_t day) {
  SqliteStatement s = db.Prepare(
      "SELECT AttRecNo, Sum(CCB), Sum(JFA), Sum(CCR) FROM WeeklyCharges WHERE AttRecNo IS NOT "
      "NULL AND CreatedDT < " +
      StoredLongTimeSql(1) + " GROUP BY AttRecNo");
  s.Bind(1, static_cast<int64_t>(DayNoToLongTime(day + 1)));
  std::map<int64_t, TApplied> applied;
  while (s.Step()) {
    applied[s.Int(0)] = TApplied{Money(s, 1), Money(s, 2), Money(s, 3)};
  }
  return applied;
}

// Paid fee-reduction lines by upper-case attendance id, then approval id.
std::map<std::string, std::map<std::string, Currency>> PaidByAttendance(SqliteDb& db, int32_t day) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(AttendanceId, ''), IFNULL(CCBApprovalId, ''), Sum(GSTExclusiveAmount) FROM "
      "CCMSPayments WHERE PaymentType BETWEEN ?1 AND ?2 AND DatePaid > 0 AND DatePaid <= ?3 "
      "GROUP BY IFNULL(AttendanceId, ''), IFNULL(CCBApprovalId, '')");
  s.Bind(1, static_cast<int64_t>(kFirstFeeReductionType))
      .Bind(2, static_cast<int64_t>(kLastFeeReductionType))
      .Bind(3, static_cast<int64_t>(day));
  std::map<std::string, std::map<std::string, Currency>> paid;
  while (s.Step()) {
    paid[CCMSUpper(s.Text(0))][CCMSUpper(s.Text(1))] += Money(s, 2);
  }
  return paid;
}

std::map<std::string, std::pair<int32_t, int32_t>> FundingByApproval(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT CCBApprovalId, LocationID, CareType FROM Funding WHERE CareType <> 0 AND "
      "IFNULL(CCBApprovalId, '') <> '' ORDER BY LocationID, CareType");
  std::map<std::string, std::pair<int32_t, int32_t>> fundings;
  while (s.Step()) {
    fundings.emplace(CCMSUpper(s.Text(0)),
                     std::pair{static_cast<int32_t>(s.Int(1)), static_cast<int32_t>(s.Int(2))});
  }
  return fundings;
}

// Applied less paid, split in the proportions of the applied amounts.
void SetStillToCome(TUnpaidAttRec& rec, const TApplied& applied, Currency paid) {
  const Currency total = applied.Total();
  if (total == Currency()) {
    rec.CCB = applied.CCB - paid;
    rec.JFA = applied.JFA;
    rec.CCR = applied.CCR;
    return;
  }
  const Currency paidCCB = ShareOf(paid, applied.CCB, total);
  const Currency paidJFA = ShareOf(paid, applied.JFA, total);
  rec.CCB = applied.CCB - paidCCB;
  rec.JFA = applied.JFA - paidJFA;
  rec.CCR = applied.CCR - (paid - paidCCB - paidJFA);
}

}  // namespace

TUnpaidFeeReductions UnpaidFeeReductionsAsAt(SqliteDb& db, int32_t day) {
  const std::map<int64_t, TApplied> applied = AppliedByRecord(db, day);
  std::map<std::string, std::map<std::string, Currency>> paid = PaidByAttendance(db, day);
  std::map<std::pair<int32_t, int32_t>, TUnpaidFundingTotal> totals;
  const auto totalOf = [&totals](int32_t locationID, int32_t careType) -> TUnpaidFundingTotal& {
    TUnpaidFundingTotal& t = totals[{locationID, careType}];
    t.LocationID = locationID;
    t.CareType = careType;
    return t;
  };

  TUnpaidFeeReductions result;
  SqliteStatement s = db.Prepare(
      "SELECT RecordNo, LocationID, CareType, ChildID, WeekEnd, IFNULL(AttendanceStatus, 0), "
      "IFNULL(FaCSIAAttendanceId, '') FROM AttendanceRecords ORDER BY RecordNo");
  std::set<std::string> matched;
  while (s.Step()) {
    const auto found = applied.find(s.Int(0));
    const TApplied charged = found == applied.end() ? TApplied{} : found->second;
    Currency received;
    const std::string id = CCMSUpper(s.Text(6));
    if (!id.empty() && matched.insert(id).second) {
      if (const auto lines = paid.find(id); lines != paid.end()) {
        for (const auto& [approval, amount] : lines->second) {
          received += amount;
        }
        paid.erase(lines);
      }
    }
    if (charged.Total() == received) {
      continue;
    }
    TUnpaidAttRec rec{static_cast<int32_t>(s.Int(0)),
                      static_cast<int32_t>(s.Int(1)),
                      static_cast<int32_t>(s.Int(2)),
                      static_cast<int32_t>(s.Int(3)),
                      static_cast<int32_t>(s.Int(4)),
                      static_cast<int32_t>(s.Int(5)),
                      {},
                      {},
                      {}};
    SetStillToCome(rec, charged, received);
    totalOf(rec.LocationID, rec.CareType).Unpaid += rec.CCB + rec.JFA + rec.CCR;
    result.Records.push_back(rec);
  }

  const auto fundings = FundingByApproval(db);
  // What is left of the paid lines matched no record.
  for (const auto& [id, lines] : paid) {
    for (const auto& [approval, amount] : lines) {
      if (const auto funding = fundings.find(approval); funding != fundings.end()) {
        totalOf(funding->second.first, funding->second.second).Unmatched += amount;
      }
    }
  }
  for (auto& [key, total] : totals) {
    result.Totals.push_back(total);
  }
  return result;
}

}  // namespace qb
