#include "dataserver/unpaid_fee_reductions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The part of the whole that the share of the total makes, rounded.
Currency ShareOf(Currency whole, Currency share, Currency total) {
  return Currency::FromRaw(static_cast<int64_t>(
      std::llround(static_cast<double>(whole.Raw()) * static_cast<double>(share.Raw()) /
                   static_cast<double>(total.Raw()))));
}

struct TRecordCharges {
  int64_t RecordNo = 0;
  TApplied Applied;
};

// Each record's charges up to the end of the day, in RecordNo order, read
// in one pass over the table (through the AttRecNo index every row would be
// a seek of its own) and added up as the database's Sum() adds them: as
// doubles, a record's rows in the order they were stored, Null as 0. A
// row's record is found by binary search among the records' numbers, so
// that the sums are made in place rather than by sorting the rows.
std::vector<TRecordCharges> AppliedByRecord(SqliteDb& db, int32_t day) {
  std::vector<int64_t> records;
  SqliteStatement numbers = db.Prepare("SELECT RecordNo FROM AttendanceRecords ORDER BY RecordNo");
  while (numbers.Step()) {
    records.push_back(numbers.Int(0));
  }
  SqliteStatement s = db.Prepare(
      "SELECT AttRecNo, CCB, JFA, CCR FROM WeeklyCharges NOT INDEXED WHERE AttRecNo IS NOT NULL "
      "AND CreatedDT < " +
      StoredLongTimeSql(1) + " ORDER BY rowid");
  s.Bind(1, static_cast<int64_t>(DayNoToLongTime(day + 1)));
  std::vector<std::array<double, 3>> sums(records.size());
  while (s.Step()) {
    const int64_t recordNo = s.Int(0);
    const auto record = std::lower_bound(records.begin(), records.end(), recordNo);
    if (record == records.end() || *record != recordNo) {
      continue;
    }
    std::array<double, 3>& sum = sums[static_cast<size_t>(record - records.begin())];
    for (size_t i = 0; i < sum.size(); ++i) {
      sum[i] += s.Real(static_cast<int>(i) + 1);
    }
  }
  std::vector<TRecordCharges> applied;
  applied.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    applied.push_back(
        {records[i], TApplied{Currency::FromDouble(sums[i][0]), Currency::FromDouble(sums[i][1]),
                              Currency::FromDouble(sums[i][2])}});
  }
  return applied;
}

// The paid lines of one attendance id and one approval id as stored.
struct TPaidLines {
  std::string AttendanceId;
  std::string Approval;
  double Sum = 0;
  Currency Amount() const { return Currency::FromDouble(Sum); }
};

// Paid fee-reduction lines by upper-case attendance id, summed by their
// ids as stored in the order the lines were stored.
std::unordered_map<std::string, std::vector<TPaidLines>> PaidByAttendance(SqliteDb& db,
                                                                          int32_t day) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(AttendanceId, ''), IFNULL(CCBApprovalId, ''), GSTExclusiveAmount FROM "
      "CCMSPayments NOT INDEXED WHERE PaymentType BETWEEN ?1 AND ?2 AND DatePaid > 0 AND "
      "DatePaid <= ?3 ORDER BY rowid");
  s.Bind(1, static_cast<int64_t>(kFirstFeeReductionType))
      .Bind(2, static_cast<int64_t>(kLastFeeReductionType))
      .Bind(3, static_cast<int64_t>(day));
  std::unordered_map<std::string, std::vector<TPaidLines>> paid;
  while (s.Step()) {
    std::string id = s.Text(0);
    std::string approval = s.Text(1);
    std::vector<TPaidLines>& sums = paid[CCMSUpper(id)];
    auto sum = std::find_if(sums.begin(), sums.end(), [&](const TPaidLines& lines) {
      return lines.AttendanceId == id && lines.Approval == approval;
    });
    if (sum == sums.end()) {
      sum = sums.insert(sums.end(), {std::move(id), std::move(approval)});
    }
    sum->Sum += s.Real(2);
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
  const std::vector<TRecordCharges> applied = AppliedByRecord(db, day);
  auto charges = applied.begin();
  std::unordered_map<std::string, std::vector<TPaidLines>> paid = PaidByAttendance(db, day);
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
  while (s.Step()) {
    const int64_t recordNo = s.Int(0);
    while (charges != applied.end() && charges->RecordNo < recordNo) {
      ++charges;
    }
    const TApplied charged =
        charges != applied.end() && charges->RecordNo == recordNo ? charges->Applied : TApplied{};
    Currency received;
    const std::string id = CCMSUpper(s.Text(6));
    // The first record with the id takes its lines.
    if (!id.empty()) {
      if (const auto lines = paid.find(id); lines != paid.end()) {
        for (const TPaidLines& line : lines->second) {
          received += line.Amount();
        }
        paid.erase(lines);
      }
    }
    if (charged.Total() == received) {
      continue;
    }
    TUnpaidAttRec rec{static_cast<int32_t>(recordNo),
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
    for (const TPaidLines& line : lines) {
      if (const auto funding = fundings.find(CCMSUpper(line.Approval)); funding != fundings.end()) {
        totalOf(funding->second.first, funding->second.second).Unmatched += line.Amount();
      }
    }
  }
  for (auto& [key, total] : totals) {
    result.Totals.push_back(total);
  }
  return result;
}

}  // namespace qb
