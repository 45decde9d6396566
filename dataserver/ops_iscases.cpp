// IS cases: the carer timings the IS Cases page records, and the case and
// claim requests that reach CCMS (the simulation of ccms_sim.h). Each call is
// one transaction, run after CCMS was reached (a timeout writes nothing).
// The carer-timing writes and the case query refuse users locked out of the
// IS Cases page; the claim operations also serve Send Now, so they check no
// page, and repeated after their effect is stored they answer as before.
//
// Settings (ServerSettings): CCMSClaimDelay, the seconds CCMS takes to
// approve a submitted claim (900); ISHourlyRate, what CCMS pays per hour
// claimed, excluding GST (25.5).
//
// A claim moves by its age on the server's clock, whenever it is queried:
// 1 Submitted becomes 3 Approved once CCMSClaimDelay has passed since it was
// created, and an approved claim 4 Paid once its week has ended, paying the
// hours claimed within the balance of the case's support hours of its
// payment type (HoursPaid) at ISHourlyRate (AmountGSTExcl). A submitted or
// approved claim whose week lies outside the case's dates is 7 Rejected.
//
// Innovative cases (ISInnoCases) and their claims (ISInnoCaseClaims) are only
// queried, by the IS Innovative Cases page, so both queries refuse users
// locked out of the IS Cases page, whose lock-out that page shares. A case
// past its end date, executed and not yet acquitted, is 1 Pending Acquittal
// once queried. A claim moves by its age as an IS case claim does: 1
// Submitted becomes 3 Approved once CCMSClaimDelay has passed since it was
// created, and an approved claim 4 Paid once its case is executed, its
// approved payment amount unchanged; a cancelled claim stays as it is. What
// CCMS decides is announced to the service's outbox.

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/is_claim_weeks.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoCaseText = 71450;
constexpr int kStartAfterEndText = 71451;
constexpr int kOverTwelveHoursText = 71452;
constexpr int kWeekCompleteText = 71453;
constexpr int kNotOnStaffText = 71454;
constexpr int kNoPeriodText = 71455;
constexpr int kNoClaimText = 71456;
constexpr int kBadHoursText = 71457;
constexpr int kTimeOutsideDayText = 71458;
constexpr int kNotFundedText = 71459;
// What CCMS answers when it rejects a claim: the code in ReturnError, the
// text in ReturnMessage.
constexpr int kNotUniqueError = 71460;
constexpr int kNoTimingsError = 71461;
constexpr int kOutsideCaseError = 71462;
constexpr int kNoSupportHoursError = 71463;
constexpr int kBadProvisionError = 71464;
constexpr int kBadExecutedText = 71640;
constexpr int kPendingAcquittalNews = 71641;
constexpr int kInnoClaimApprovedNews = 71642;
constexpr int kInnoClaimPaidNews = 71643;

const char kPageItem[] = "btnISCases";
const char kPageName[] = "IS Cases";
const char kInnoPageName[] = "IS Innovative Cases";

constexpr int32_t kFaceToFace = 1;
constexpr int32_t kOtherProvision = 3;
constexpr int64_t kSubmitted = 1;
constexpr int64_t kApproved = 3;
constexpr int64_t kPaid = 4;
constexpr int64_t kCancelled = 5;
constexpr int64_t kRejected = 7;
constexpr int64_t kClosedCase = 3;
constexpr int64_t kWeeklyPeriod = 1;
constexpr int64_t kFortnightlyPeriod = 2;
constexpr int64_t kRejectedCode = 1;
constexpr int32_t kDaySecs = 24 * 3600;
constexpr int32_t kMaxPeriodSecs = 12 * 3600;
constexpr int64_t kDefaultClaimDelay = 15 * 60;
constexpr double kDefaultHourlyRate = 25.5;
constexpr int64_t kPendingAcquittal = 1;
constexpr int64_t kAcquitted = 2;
constexpr int32_t kExecutedNo = 2;
constexpr int64_t kInclusionSupportSource = 5;
constexpr int64_t kInformation = 1;
constexpr int64_t kActionRequired = 3;

// A claim's key: one live claim per key.
struct TClaimKey {
  int32_t ISCaseDBID = 0, LocationID = 0, CareType = 0, WeekEnd = 0, ISPaymentTypeID = 0,
          ServiceProvisionID = 0;
};

struct TCase {
  int32_t StartDate = 0, EndDate = 0;
  std::string ISCaseId;
};

struct TClaim {
  TClaimKey Key;
  int64_t Status = 0;
  int32_t CreatedLT = 0;
  double HoursClaimed = 0;
  std::optional<double> HoursPaid;
};

int64_t I(int32_t value) {
  return static_cast<int64_t>(value);
}

int64_t Minutes(double hours) {
  return std::llround(hours * 60);
}

bool Exists(SqliteDb& db, const std::string& sql, std::initializer_list<int64_t> keys) {
  SqliteStatement s = db.Prepare(sql);
  int index = 1;
  for (int64_t key : keys) {
    s.Bind(index++, key);
  }
  return s.Step();
}

std::string Setting(SqliteDb& db, const char* name) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(SettingValue, '') FROM ServerSettings WHERE SettingName = ?");
  s.Bind(1, std::string(name));
  return s.Step() ? s.Text(0) : std::string();
}

int64_t ClaimDelay(SqliteDb& db) {
  const std::string text = Setting(db, "CCMSClaimDelay");
  return text.empty() ? kDefaultClaimDelay : std::stoll(text);
}

double HourlyRate(SqliteDb& db) {
  const std::string text = Setting(db, "ISHourlyRate");
  return text.empty() ? kDefaultHourlyRate : std::stod(text);
}

TCase RequireCase(SqliteDb& db, int32_t isCaseDBID) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(StartDate, 0), IFNULL(EndDate, 0), IFNULL(ISCaseId, '') FROM ISCases WHERE "
      "ISCaseDBID = ?");
  s.Bind(1, I(isCaseDBID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoCaseText), isCaseDBID));
  }
  return {static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)), s.Text(2)};
}

// Whether the week lies within the case's dates: from the week of its start
// to the week of its end (no end: open).
bool WeekInCase(const TCase& c, int32_t weekEnd) {
  return weekEnd >= WeekEndingSunday(c.StartDate) &&
         (c.EndDate == 0 || weekEnd <= WeekEndingSunday(c.EndDate));
}

bool WeekComplete(SqliteDb& db, int32_t isCaseDBID, int32_t weekEnd) {
  return Exists(db,
                "SELECT 1 FROM ISCaseCareWeeks WHERE ISCaseDBID = ? AND WeekEnd = ? AND "
                "WeekComplete <> 0",
                {isCaseDBID, weekEnd});
}

void RequireWeekOpen(SqliteDb& db, int32_t isCaseDBID, int32_t weekEnd) {
  if (WeekComplete(db, isCaseDBID, weekEnd)) {
    throw EDataServerError(Format(LoadStr(kWeekCompleteText), DayNoToText(weekEnd)));
  }
}

// The hours of the week's care periods.
double CarePeriodHours(SqliteDb& db, int32_t isCaseDBID, int32_t weekEnd) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(Sum(EndTime - StartTime), 0) FROM ISCarePeriods WHERE ISCaseDBID = ? AND "
      "WeekEnd = ?");
  s.Bind(1, I(isCaseDBID)).Bind(2, I(weekEnd));
  s.Step();
  return static_cast<double>(s.Int(0)) / 3600.0;
}

bool HasCarePeriods(SqliteDb& db, int32_t isCaseDBID, int32_t weekEnd) {
  return Exists(db, "SELECT 1 FROM ISCarePeriods WHERE ISCaseDBID = ? AND WeekEnd = ?",
                {isCaseDBID, weekEnd});
}

// "hhh:mm" as the client sends hours claimed; none for an empty text.
std::optional<double> ParseHoursText(const std::string& text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const size_t colon = text.find(':');
  const auto digits = [](const std::string& part) {
    return !part.empty() && part.size() <= 4 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (colon == std::string::npos || !digits(text.substr(0, colon)) ||
      text.size() - colon - 1 != 2 || !digits(text.substr(colon + 1))) {
    throw EDataServerError(Format(LoadStr(kBadHoursText), text));
  }
  const int minutes = std::stoi(text.substr(colon + 1));
  if (minutes >= 60) {
    throw EDataServerError(Format(LoadStr(kBadHoursText), text));
  }
  return std::stoi(text.substr(0, colon)) + minutes / 60.0;
}

const char kKeyWhere[] =
    "ISCaseDBID = ?1 AND LocationID = ?2 AND CareType = ?3 AND WeekEnd = ?4 AND ISPaymentTypeID "
    "= ?5 AND ServiceProvisionID = ?6";

SqliteStatement& BindKey(SqliteStatement& s, const TClaimKey& k) {
  return s.Bind(1, I(k.ISCaseDBID))
      .Bind(2, I(k.LocationID))
      .Bind(3, I(k.CareType))
      .Bind(4, I(k.WeekEnd))
      .Bind(5, I(k.ISPaymentTypeID))
      .Bind(6, I(k.ServiceProvisionID));
}

// The key's face-to-face claim week, made when missing; the statement sets
// its columns from ?7 on.
void UpdateClaimWeek(SqliteDb& db, TClaimKey k, const std::string& set,
                     const std::function<void(SqliteStatement&)>& bindValues) {
  k.ServiceProvisionID = kFaceToFace;
  SqliteStatement insert = db.Prepare(Format(
      "INSERT INTO ISClaimWeeks (ISCaseDBID, LocationID, CareType, WeekEnd, ISPaymentTypeID, "
      "ServiceProvisionID, ClaimDone, ClaimLT, LatestAttRecLT, ReviewedLT, CarerTimingsLT) SELECT "
      "?1, ?2, ?3, ?4, ?5, ?6, 0, 0, 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM ISClaimWeeks WHERE "
      "%s)",
      kKeyWhere));
  BindKey(insert, k).Run();
  SqliteStatement update =
      db.Prepare(Format("UPDATE ISClaimWeeks SET %s WHERE %s", set.c_str(), kKeyWhere));
  BindKey(update, k);
  bindValues(update);
  update.Run();
}

void SetClaimWeek(SqliteDb& db, const TClaimKey& k, bool claimDone, int32_t claimLT) {
  UpdateClaimWeek(db, k, "ClaimDone = ?7, ClaimLT = ?8", [&](SqliteStatement& s) {
    s.Bind(7, static_cast<int64_t>(claimDone ? 1 : 0)).Bind(8, I(claimLT));
  });
}

void AddClaimError(SqliteDb& db, const TClaimKey& k, const char* operation,
                   const std::string& error, const std::string& message) {
  db.Prepare(
        "INSERT INTO ISClaimWeekErrors (ISCaseDBID, LocationID, CareType, WeekEnd, "
        "ISPaymentTypeID, CCMSLT, ReturnCode, ReturnError, ReturnMessage) VALUES (?, ?, ?, ?, ?, "
        "?, ?, ?, ?)")
      .Bind(1, I(k.ISCaseDBID))
      .Bind(2, I(k.LocationID))
      .Bind(3, I(k.CareType))
      .Bind(4, I(k.WeekEnd))
      .Bind(5, I(k.ISPaymentTypeID))
      .Bind(6, I(ServerLongTime()))
      .Bind(7, kRejectedCode)
      .Bind(8, error)
      .Bind(9, Format("%s: %s", operation, message))
      .Run();
}

const char kClaimColumns[] =
    "ISCaseClaimDBID, ISCaseDBID, IFNULL(LocationID, 0), IFNULL(CareType, 0), IFNULL(WeekEnd, "
    "0), IFNULL(ISPaymentTypeID, 0), IFNULL(ServiceProvisionID, 0), IFNULL(ISCaseClaimStatusID, "
    "0), IFNULL(CreatedLT, 0), IFNULL(HoursClaimed, 0), HoursPaid";

TClaim ReadClaim(const SqliteStatement& s) {
  TClaim c;
  c.Key = {static_cast<int32_t>(s.Int(1)), static_cast<int32_t>(s.Int(2)),
           static_cast<int32_t>(s.Int(3)), static_cast<int32_t>(s.Int(4)),
           static_cast<int32_t>(s.Int(5)), static_cast<int32_t>(s.Int(6))};
  c.Status = s.Int(7);
  c.CreatedLT = static_cast<int32_t>(s.Int(8));
  c.HoursClaimed = s.Real(9);
  if (!s.IsNull(10)) {
    c.HoursPaid = s.Real(10);
  }
  return c;
}

std::optional<TClaim> FindClaim(SqliteDb& db, int32_t claimDBID) {
  SqliteStatement s =
      db.Prepare(Format("SELECT %s FROM ISCaseClaims WHERE ISCaseClaimDBID = ?", kClaimColumns));
  s.Bind(1, I(claimDBID));
  if (!s.Step()) {
    return std::nullopt;
  }
  return ReadClaim(s);
}

// The live claim of the key (not cancelled or rejected): its id, 0 for none.
int32_t LiveClaim(SqliteDb& db, const TClaimKey& k, TClaim* claim) {
  SqliteStatement s = db.Prepare(
      Format("SELECT %s FROM ISCaseClaims WHERE %s AND ISCaseClaimStatusID <= 6 AND "
             "ISCaseClaimStatusID <> 5 AND IFNULL(CancelLT, 0) = 0 ORDER BY ISCaseClaimDBID",
             kClaimColumns, kKeyWhere));
  BindKey(s, k);
  if (!s.Step()) {
    return 0;
  }
  *claim = ReadClaim(s);
  return static_cast<int32_t>(s.Int(0));
}

// The hours of the case's support hours of a payment type still unpaid in
// the claim's week (weekly: that week; fortnightly: that week and the one
// before; otherwise the whole case), the least over its rows; 0 without.
double SupportHoursLeft(SqliteDb& db, int32_t isCaseDBID, int32_t paymentTypeID, int32_t weekEnd,
                        int32_t exceptClaim) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(H.Hours, 0) - (SELECT IFNULL(Sum(C.HoursPaid), 0) FROM ISCaseClaims AS C "
      "WHERE C.ISCaseDBID = H.ISCaseDBID AND C.ISPaymentTypeID = H.ISPaymentTypeID AND "
      "C.ISCaseClaimStatusID = ?4 AND C.ISCaseClaimDBID <> ?5 AND (H.PeriodID NOT IN (?6, ?7) OR "
      "C.WeekEnd BETWEEN ?3 - (CASE H.PeriodID WHEN ?6 THEN 0 ELSE 7 END) AND ?3)) FROM "
      "ISCaseSupportHours AS H WHERE H.ISCaseDBID = ?1 AND H.ISPaymentTypeID = ?2");
  s.Bind(1, I(isCaseDBID))
      .Bind(2, I(paymentTypeID))
      .Bind(3, I(weekEnd))
      .Bind(4, kPaid)
      .Bind(5, I(exceptClaim))
      .Bind(6, kWeeklyPeriod)
      .Bind(7, kFortnightlyPeriod);
  std::optional<double> least;
  while (s.Step()) {
    least = std::min(least.value_or(s.Real(0)), s.Real(0));
  }
  return std::max(0.0, least.value_or(0.0));
}

// What CCMS has done with the claim by now (see the top of the file).
void AdvanceClaim(SqliteDb& db, int32_t claimDBID, const TClaim& claim, int32_t now) {
  int64_t status = claim.Status;
  if (status != kSubmitted && status != kApproved) {
    return;
  }
  const TCase c = RequireCase(db, claim.Key.ISCaseDBID);
  if (!WeekInCase(c, claim.Key.WeekEnd)) {
    status = kRejected;
  } else if (status == kSubmitted && now - claim.CreatedLT >= ClaimDelay(db)) {
    status = kApproved;
  }
  int32_t today = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(now, today, secs);
  if (status == kApproved && today > claim.Key.WeekEnd) {
    const double paid = std::min(
        claim.HoursClaimed, SupportHoursLeft(db, claim.Key.ISCaseDBID, claim.Key.ISPaymentTypeID,
                                             claim.Key.WeekEnd, claimDBID));
    db.Prepare(
          "UPDATE ISCaseClaims SET ISCaseClaimStatusID = ?, HoursPaid = ?, AmountGSTExcl = ? "
          "WHERE ISCaseClaimDBID = ?")
        .Bind(1, kPaid)
        .Bind(2, paid)
        .Bind(3, std::round(paid * HourlyRate(db) * 100) / 100)
        .Bind(4, I(claimDBID))
        .Run();
    return;
  }
  if (status != claim.Status) {
    db.Prepare("UPDATE ISCaseClaims SET ISCaseClaimStatusID = ? WHERE ISCaseClaimDBID = ?")
        .Bind(1, status)
        .Bind(2, I(claimDBID))
        .Run();
  }
}

// What CCMS rejects in a new claim's content; the code and message, or
// empty when it takes it.
std::pair<std::string, std::string> ClaimRejection(SqliteDb& db, const TClaimKey& k,
                                                   const TCase& c) {
  if (k.ServiceProvisionID < kFaceToFace || k.ServiceProvisionID > kOtherProvision) {
    return {"INVALID_SERVICE_PROVISION", LoadStr(kBadProvisionError)};
  }
  if (!WeekInCase(c, k.WeekEnd)) {
    return {"WEEK_OUTSIDE_CASE", LoadStr(kOutsideCaseError)};
  }
  if (!Exists(db, "SELECT 1 FROM ISCaseSupportHours WHERE ISCaseDBID = ? AND ISPaymentTypeID = ?",
              {k.ISCaseDBID, k.ISPaymentTypeID})) {
    return {"NO_SUPPORT_HOURS", LoadStr(kNoSupportHoursError)};
  }
  if (k.ServiceProvisionID == kFaceToFace && !HasCarePeriods(db, k.ISCaseDBID, k.WeekEnd)) {
    return {"NO_CARER_TIMINGS", LoadStr(kNoTimingsError)};
  }
  return {};
}

void RequireFunding(SqliteDb& db, const TCase& c, int32_t isCaseDBID, int32_t locationID,
                    int32_t careType) {
  if (!Exists(db,
              "SELECT 1 FROM ISCaseFundings WHERE ISCaseDBID = ? AND LocationID = ? AND CareType "
              "= ?",
              {isCaseDBID, locationID, careType})) {
    throw EDataServerError(Format(LoadStr(kNotFundedText), c.ISCaseId, locationID, careType));
  }
}

// The claim as CCMS takes it (see CreateISCaseClaim below).
int32_t CreateClaim(TCCMSSim& sim, SqliteDb& db, const TClaimKey& k,
                    const std::optional<double>& hoursText, const TCase& c, int32_t now) {
  const char* const operation = "CreateISCaseClaim";
  const double hours = hoursText ? *hoursText : CarePeriodHours(db, k.ISCaseDBID, k.WeekEnd);
  TClaim live;
  if (const int32_t liveID = LiveClaim(db, k, &live); liveID != 0) {
    if (Minutes(live.HoursClaimed) != Minutes(hours)) {
      AddClaimError(db, k, operation, "CASE_CLAIM_NOT_UNIQUE", LoadStr(kNotUniqueError));
      return 0;
    }
    if (k.ServiceProvisionID == kFaceToFace) {
      SetClaimWeek(db, k, true, now);
    }
    return liveID;
  }
  const auto [code, message] = ClaimRejection(db, k, c);
  if (!code.empty()) {
    AddClaimError(db, k, operation, code, message);
    if (code == "NO_CARER_TIMINGS") {
      // Nothing to claim until the week's timings change.
      SetClaimWeek(db, k, false, now);
    }
    return 0;
  }
  SqliteStatement next = db.Prepare("SELECT IFNULL(Max(ISCaseClaimDBID), 0) + 1 FROM ISCaseClaims");
  next.Step();
  const auto claimDBID = static_cast<int32_t>(next.Int(0));
  db.Prepare(
        "INSERT INTO ISCaseClaims (ISCaseClaimDBID, ISCaseDBID, LocationID, CareType, WeekEnd, "
        "ISPaymentTypeID, ServiceProvisionID, HoursClaimed, ISCaseClaimId, ISCaseClaimStatusID, "
        "CreatedLT, CancelLT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
      .Bind(1, I(claimDBID))
      .Bind(2, I(k.ISCaseDBID))
      .Bind(3, I(k.LocationID))
      .Bind(4, I(k.CareType))
      .Bind(5, I(k.WeekEnd))
      .Bind(6, I(k.ISPaymentTypeID))
      .Bind(7, I(k.ServiceProvisionID))
      .Bind(8, hours)
      .Bind(9, sim.NextId("IC"))
      .Bind(10, kSubmitted)
      .Bind(11, I(now))
      .Run();
  if (k.ServiceProvisionID == kFaceToFace) {
    SetClaimWeek(db, k, true, now);
  }
  return claimDBID;
}

// The claims a query names, each field 0 for any; by id.
std::vector<std::pair<int32_t, TClaim>> MatchingClaims(SqliteDb& db,
                                                       const contracts::VyISCaseClaimQuery& q) {
  SqliteStatement s = db.Prepare(Format(
      "SELECT %s FROM ISCaseClaims AS C WHERE (?1 = 0 OR C.LocationID = ?1) AND (?2 = 0 OR "
      "C.CareType = ?2) AND (?3 = 0 OR C.ISCaseDBID = ?3) AND (?4 = 0 OR C.ISCaseClaimDBID = ?4) "
      "AND (?5 = 0 OR C.ISCaseClaimStatusID = ?5) AND (?6 = 0 OR C.WeekEnd = ?6) AND (?7 = 0 OR "
      "Max(IFNULL(C.CreatedLT, 0), IFNULL(C.CancelLT, 0)) >= ?7) AND (?8 = 0 OR EXISTS (SELECT 1 "
      "FROM ISCases AS K WHERE K.ISCaseDBID = C.ISCaseDBID AND K.ISCaseTypeID = ?8)) ORDER BY "
      "C.ISCaseClaimDBID",
      kClaimColumns));
  s.Bind(1, I(q.LocationID))
      .Bind(2, I(q.CareType))
      .Bind(3, I(q.ISCaseDBID))
      .Bind(4, I(q.ISCaseClaimDBID))
      .Bind(5, I(q.ISCaseClaimStatusID))
      .Bind(6, I(q.WeekEnd))
      .Bind(7, I(q.UpdatedSince))
      .Bind(8, I(q.ISCaseTypeID));
  std::vector<std::pair<int32_t, TClaim>> claims;
  while (s.Step()) {
    claims.emplace_back(static_cast<int32_t>(s.Int(0)), ReadClaim(s));
  }
  return claims;
}

// The cases a query names, each field 0 (False) for any; by id, with the
// first funding of each.
struct TMatchedCase {
  int32_t ISCaseDBID = 0, LocationID = 0, CareType = 0;
};

std::vector<TMatchedCase> MatchingCases(SqliteDb& db, const contracts::VyISCaseQuery& q) {
  SqliteStatement s = db.Prepare(
      "SELECT K.ISCaseDBID, IFNULL(Min(F.LocationID), 0), IFNULL(Min(F.CareType), 0) FROM ISCases "
      "AS K LEFT JOIN ISCaseFundings AS F ON F.ISCaseDBID = K.ISCaseDBID WHERE (?1 = 0 OR EXISTS "
      "(SELECT 1 FROM ISCaseFundings AS G WHERE G.ISCaseDBID = K.ISCaseDBID AND G.LocationID = ?1 "
      "AND (?2 = 0 OR G.CareType = ?2))) AND (?3 = 0 OR K.ISCaseDBID = ?3) AND (?4 = 0 OR "
      "K.StartDate >= ?4) AND (?5 = 0 OR K.StartDate <= ?5) AND (?6 = 0 OR K.EndDate >= ?6) AND "
      "(?7 = 0 OR K.EndDate <> 0 AND K.EndDate <= ?7) AND (?8 = 0 OR IFNULL(K.EndDate, 0) = 0) AND "
      "(?9 = 0 OR "
      "K.StatusID = ?9) AND (?10 = 0 OR K.ISCaseTypeID = ?10) GROUP BY K.ISCaseDBID ORDER BY "
      "K.ISCaseDBID");
  s.Bind(1, I(q.LocationID))
      .Bind(2, I(q.CareType))
      .Bind(3, I(q.ISCaseDBID))
      .Bind(4, I(q.ISStartDateFrom))
      .Bind(5, I(q.ISStartDateTo))
      .Bind(6, I(q.ISEndDateFrom))
      .Bind(7, I(q.ISEndDateTo))
      .Bind(8, static_cast<int64_t>(q.ISEndDateEmpty ? 1 : 0))
      .Bind(9, I(q.ISCaseStatusID))
      .Bind(10, I(q.ISCaseTypeID));
  std::vector<TMatchedCase> cases;
  while (s.Step()) {
    cases.push_back({static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)),
                     static_cast<int32_t>(s.Int(2))});
  }
  return cases;
}

// The case as CCMS holds it now: closed once its end date has passed; the
// balances of its support hours (as of this week) and of its non
// face-to-face hours, less what CCMS has paid.
void RefreshCase(SqliteDb& db, int32_t isCaseDBID) {
  db.Prepare(
        "UPDATE ISCases SET StatusID = ?2 WHERE ISCaseDBID = ?1 AND IFNULL(EndDate, 0) <> 0 AND "
        "EndDate < ?3")
      .Bind(1, I(isCaseDBID))
      .Bind(2, kClosedCase)
      .Bind(3, I(ServerDayNo()))
      .Run();
  SqliteStatement types =
      db.Prepare("SELECT DISTINCT ISPaymentTypeID FROM ISCaseSupportHours WHERE ISCaseDBID = ?");
  types.Bind(1, I(isCaseDBID));
  const int32_t thisWeek = WeekEndingSunday(ServerDayNo());
  while (types.Step()) {
    const auto paymentType = static_cast<int32_t>(types.Int(0));
    SqliteStatement rows = db.Prepare(
        "SELECT rowid, PeriodID FROM ISCaseSupportHours WHERE ISCaseDBID = ? AND "
        "ISPaymentTypeID = ?");
    rows.Bind(1, I(isCaseDBID)).Bind(2, I(paymentType));
    while (rows.Step()) {
      db.Prepare(
            "UPDATE ISCaseSupportHours SET Balance = IFNULL(Hours, 0) - (SELECT "
            "IFNULL(Sum(HoursPaid), 0) FROM ISCaseClaims WHERE ISCaseDBID = ?2 AND "
            "ISPaymentTypeID = ?3 AND ISCaseClaimStatusID = ?4 AND (?5 NOT IN (?6, ?7) OR WeekEnd "
            "BETWEEN ?8 - (CASE ?5 WHEN ?6 THEN 0 ELSE 7 END) AND ?8)) WHERE rowid = ?1")
          .Bind(1, rows.Int(0))
          .Bind(2, I(isCaseDBID))
          .Bind(3, I(paymentType))
          .Bind(4, kPaid)
          .Bind(5, rows.Int(1))
          .Bind(6, kWeeklyPeriod)
          .Bind(7, kFortnightlyPeriod)
          .Bind(8, I(thisWeek))
          .Run();
    }
  }
  db.Prepare(
        "UPDATE ISCases SET NonFaceToFaceHoursBalance = IFNULL(NonFaceToFaceHoursAllowed, 0) - "
        "(SELECT IFNULL(Sum(HoursPaid), 0) FROM ISCaseClaims WHERE ISCaseDBID = ?1 AND "
        "ServiceProvisionID = 2 AND ISCaseClaimStatusID = ?2) WHERE ISCaseDBID = ?1")
      .Bind(1, I(isCaseDBID))
      .Bind(2, kPaid)
      .Run();
}

void RequirePeriodTimes(const contracts::ISCarePeriod& p) {
  if (p.StartTime < 0 || p.EndTime < 0 || p.StartTime > kDaySecs || p.EndTime > kDaySecs) {
    throw EDataServerError(LoadStr(kTimeOutsideDayText));
  }
  if (p.EndTime < p.StartTime) {
    throw EDataServerError(LoadStr(kStartAfterEndText));
  }
  if (p.EndTime - p.StartTime > kMaxPeriodSecs) {
    throw EDataServerError(LoadStr(kOverTwelveHoursText));
  }
}

void RequireCarer(SqliteDb& db, const TCase& c, const contracts::ISCarePeriod& p) {
  if (p.PersonID != 0 &&
      !Exists(db,
              "SELECT 1 FROM ISCaseFundings AS F INNER JOIN ServicePersonnel AS S ON S.LocationID "
              "= F.LocationID AND S.CareType = F.CareType WHERE F.ISCaseDBID = ? AND S.PersonID = "
              "?",
              {p.ISCaseDBID, p.PersonID})) {
    throw EDataServerError(Format(LoadStr(kNotOnStaffText), p.PersonID, c.ISCaseId));
  }
}

// An innovative case or claim the query named: its key, CCMS's id of it
// and its approval.
struct TInnoRow {
  int32_t DBID = 0;
  std::string Id;
  int32_t LocationID = 0, CareType = 0;
};

std::vector<TInnoRow> ReadInnoRows(SqliteStatement& s) {
  std::vector<TInnoRow> rows;
  while (s.Step()) {
    rows.push_back({static_cast<int32_t>(s.Int(0)), s.Text(1), static_cast<int32_t>(s.Int(2)),
                    static_cast<int32_t>(s.Int(3))});
  }
  return rows;
}

// The innovative cases a query names, each field 0 (False) for any
// (UpdatedSince names no case, as with IS cases); by id.
std::vector<TInnoRow> MatchingInnoCases(SqliteDb& db, const contracts::VyISInnovativeCaseQuery& q) {
  if (q.Executed < 0 || q.Executed > kExecutedNo) {
    throw EDataServerError(Format(LoadStr(kBadExecutedText), q.Executed));
  }
  SqliteStatement s = db.Prepare(
      "SELECT InnoCaseDBID, IFNULL(InnoCaseId, ''), IFNULL(LocationID, 0), IFNULL(CareType, 0) "
      "FROM ISInnoCases WHERE (?1 = 0 OR LocationID = ?1) AND (?2 = 0 OR CareType = ?2) AND (?3 "
      "= 0 OR InnoCaseDBID = ?3) AND (?4 = 0 OR StatusID = ?4) AND (?5 = 0 OR (Executed <> 0) = "
      "(?5 = 1)) AND (?6 = 0 OR StartDate >= ?6) AND (?7 = 0 OR StartDate <= ?7) AND (?8 = 0 OR "
      "EndDate >= ?8) AND (?9 = 0 OR EndDate <> 0 AND EndDate <= ?9) AND (?10 = 0 OR "
      "IFNULL(EndDate, 0) = 0) AND (?11 = 0 OR AcquittalStatusID = ?11) ORDER BY InnoCaseDBID");
  s.Bind(1, I(q.LocationID))
      .Bind(2, I(q.CareType))
      .Bind(3, I(q.InnoCaseDBID))
      .Bind(4, I(q.StatusID))
      .Bind(5, I(q.Executed))
      .Bind(6, I(q.StartDateFrom))
      .Bind(7, I(q.StartDateTo))
      .Bind(8, I(q.EndDateFrom))
      .Bind(9, I(q.EndDateTo))
      .Bind(10, static_cast<int64_t>(q.EndDateEmpty ? 1 : 0))
      .Bind(11, I(q.AcquittalStatusID));
  return ReadInnoRows(s);
}

// The innovative case claims a query names, each field 0 for any
// (UpdatedSince against the claim's creation or cancellation); by id.
std::vector<TInnoRow> MatchingInnoClaims(SqliteDb& db,
                                         const contracts::VyISInnovativeCaseClaimQuery& q) {
  SqliteStatement s = db.Prepare(
      "SELECT InnoCaseClaimDBID, IFNULL(InnoCaseClaimId, ''), IFNULL(LocationID, 0), "
      "IFNULL(CareType, 0) FROM ISInnoCaseClaims WHERE (?1 = 0 OR LocationID = ?1) AND (?2 = 0 "
      "OR CareType = ?2) AND (?3 = 0 OR InnoCaseDBID = ?3) AND (?4 = 0 OR InnoCaseClaimDBID = "
      "?4) AND (?5 = 0 OR ISCaseClaimStatusID = ?5) AND (?6 = 0 OR Max(IFNULL(CreatedLT, 0), "
      "IFNULL(CancelLT, 0)) >= ?6) ORDER BY InnoCaseClaimDBID");
  s.Bind(1, I(q.LocationID))
      .Bind(2, I(q.CareType))
      .Bind(3, I(q.InnoCaseDBID))
      .Bind(4, I(q.InnoCaseClaimDBID))
      .Bind(5, I(q.ISCaseClaimStatusID))
      .Bind(6, I(q.UpdatedSince));
  return ReadInnoRows(s);
}

void AnnounceInno(TCCMSSim& sim, const TInnoRow& row, int64_t messageType, int text) {
  TCCMSAnnouncement news;
  news.LocationID = row.LocationID;
  news.CareType = row.CareType;
  news.SourceType = kInclusionSupportSource;
  news.SourceId = row.Id;
  news.MessageType = messageType;
  news.DateOfEffect = ServerDayNo();
  news.Text = Format(LoadStr(text), row.Id);
  sim.Announce(news);
}

// The case as CCMS holds it now (see the top of the file).
void RefreshInnoCase(SqliteDb& db, TCCMSSim& sim, const TInnoRow& c) {
  SqliteStatement s = db.Prepare(
      "UPDATE ISInnoCases SET AcquittalStatusID = ?2 WHERE InnoCaseDBID = ?1 AND IFNULL(EndDate, "
      "0) <> 0 AND EndDate < ?3 AND Executed <> 0 AND IFNULL(AcquittalStatusID, 0) NOT IN (?2, "
      "?4)");
  s.Bind(1, I(c.DBID)).Bind(2, kPendingAcquittal).Bind(3, I(ServerDayNo())).Bind(4, kAcquitted);
  s.Run();
  if (db.Changes() > 0) {
    AnnounceInno(sim, c, kActionRequired, kPendingAcquittalNews);
  }
}

// What CCMS has done with the claim by now (see the top of the file).
void AdvanceInnoClaim(SqliteDb& db, TCCMSSim& sim, const TInnoRow& claim, int32_t now) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(C.ISCaseClaimStatusID, 0), IFNULL(C.CreatedLT, 0), IFNULL(C.CancelLT, 0), "
      "IFNULL(K.Executed, 0) FROM ISInnoCaseClaims AS C LEFT JOIN ISInnoCases AS K ON "
      "K.InnoCaseDBID = C.InnoCaseDBID WHERE C.InnoCaseClaimDBID = ?");
  s.Bind(1, I(claim.DBID));
  s.Step();
  const int64_t was = s.Int(0);
  if (s.Int(2) != 0 || (was != kSubmitted && was != kApproved)) {
    return;
  }
  int64_t status = was;
  if (status == kSubmitted && now - s.Int(1) >= ClaimDelay(db)) {
    status = kApproved;
    AnnounceInno(sim, claim, kInformation, kInnoClaimApprovedNews);
  }
  if (status == kApproved && s.Int(3) != 0) {
    status = kPaid;
    AnnounceInno(sim, claim, kInformation, kInnoClaimPaidNews);
  }
  if (status != was) {
    db.Prepare("UPDATE ISInnoCaseClaims SET ISCaseClaimStatusID = ? WHERE InnoCaseClaimDBID = ?")
        .Bind(1, status)
        .Bind(2, I(claim.DBID))
        .Run();
  }
}

// A query CCMS answers about the IS pages' rows: the rows it names (each
// with LocationID and CareType), each brought up to date; True when it
// named one. False, nothing written, when CCMS refuses the approval of the
// first. Refused, nothing written: a user locked out of the IS Cases page;
// a CCMS timeout.
template <class Match, class Refresh>
bool QueryAndRefresh(CallContext& ctx, const char* operation, const char* pageName, Match&& match,
                     Refresh&& refresh) {
  RequirePageNotLockedOut(ctx, kPageItem, pageName);
  SqliteDb& db = ctx.Service().Db();
  TCCMSSim sim(db, operation);
  sim.Reach();
  SqliteTransaction transaction(db);
  const auto rows = match(db);
  if (rows.empty() || !sim.Refusal(rows.front().LocationID, rows.front().CareType).empty()) {
    return false;
  }
  for (const auto& row : rows) {
    refresh(db, sim, row);
  }
  transaction.Commit();
  return true;
}

}  // namespace

void StampISClaimWeeks(SqliteDb& db, int32_t isCaseDBID, int32_t weekEnd, TISClaimWeekStamp stamp,
                       int32_t longTime) {
  SqliteStatement type =
      db.Prepare("SELECT Min(ISPaymentTypeID) FROM ISCaseSupportHours WHERE ISCaseDBID = ?");
  type.Bind(1, I(isCaseDBID));
  if (!type.Step() || type.IsNull(0)) {
    return;
  }
  const auto paymentType = static_cast<int32_t>(type.Int(0));
  const char* const column =
      stamp == TISClaimWeekStamp::LatestAttRecLT ? "LatestAttRecLT" : "CarerTimingsLT";
  SqliteStatement fundings =
      db.Prepare("SELECT LocationID, CareType FROM ISCaseFundings WHERE ISCaseDBID = ?");
  fundings.Bind(1, I(isCaseDBID));
  while (fundings.Step()) {
    const TClaimKey key{isCaseDBID,
                        static_cast<int32_t>(fundings.Int(0)),
                        static_cast<int32_t>(fundings.Int(1)),
                        weekEnd,
                        paymentType,
                        kFaceToFace};
    UpdateClaimWeek(db, key, Format("%s = ?7", column),
                    [longTime](SqliteStatement& s) { s.Bind(7, I(longTime)); });
  }
}

int32_t MakeISCaseClaim(SqliteDb& db, const contracts::VyNewISCaseClaim& claim, int32_t now) {
  const TCase c = RequireCase(db, claim.ISCaseDBID);
  TCCMSSim sim(db, "CreateISCaseClaim");
  return CreateClaim(sim, db,
                     {claim.ISCaseDBID, claim.LocationID, claim.CareType, claim.WeekEnd,
                      claim.ISPaymentTypeID, claim.ServiceProvisionID},
                     ParseHoursText(claim.HoursClaimed), c, now);
}

void AgeISCaseClaims(SqliteDb& db, int32_t now) {
  SqliteStatement s = db.Prepare(Format("SELECT %s FROM ISCaseClaims", kClaimColumns));
  std::vector<std::pair<int32_t, TClaim>> claims;
  while (s.Step()) {
    claims.emplace_back(static_cast<int32_t>(s.Int(0)), ReadClaim(s));
  }
  for (const auto& [claimDBID, claim] : claims) {
    AdvanceClaim(db, claimDBID, claim, now);
  }
}

void RegisterISCaseOperations(OperationTable& table) {
  const contracts::IVyDataServer& server = contracts::IVyDataServer::Get();
  const contracts::ICCMSServices& ccms = contracts::ICCMSServices::Get();

  // A care period of an IS case: a row with the next id, in the week ending
  // on the Sunday of its day; the week's claim weeks get their
  // CarerTimingsLT stamped now. Answers the new id. Refused, nothing
  // written: a user locked out of IS Cases, an unknown case, times outside
  // the day, a finish before the start or a period over twelve hours, a
  // week whose timings are complete, a carer not on the staff of the case's
  // fundings (PersonID 0 records a period without a carer).
  table.Add(server.AddISCarePeriod, [](CallContext& ctx, contracts::ISCarePeriod& period) {
    RequirePageNotLockedOut(ctx, kPageItem, kPageName);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const TCase c = RequireCase(db, period.ISCaseDBID);
    RequirePeriodTimes(period);
    const int32_t weekEnd = WeekEndingSunday(period.SessionDate);
    RequireWeekOpen(db, period.ISCaseDBID, weekEnd);
    RequireCarer(db, c, period);
    SqliteStatement next =
        db.Prepare("SELECT IFNULL(Max(ISCarePeriodID), 0) + 1 FROM ISCarePeriods");
    next.Step();
    const auto id = static_cast<int32_t>(next.Int(0));
    db.Prepare(
          "INSERT INTO ISCarePeriods (ISCarePeriodID, ISCaseDBID, WeekEnd, SessionDate, "
          "StartTime, EndTime, Comment, PersonID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, I(id))
        .Bind(2, I(period.ISCaseDBID))
        .Bind(3, I(weekEnd))
        .Bind(4, I(period.SessionDate))
        .Bind(5, I(period.StartTime))
        .Bind(6, I(period.EndTime))
        .Bind(7, period.Comment)
        .Bind(8, I(period.PersonID))
        .Run();
    StampISClaimWeeks(db, period.ISCaseDBID, weekEnd, TISClaimWeekStamp::CarerTimingsLT,
                      ServerLongTime());
    transaction.Commit();
    return id;
  });

  // Deletes a care period, stamping its week's claim weeks as adding does.
  // Refused, nothing written: a user locked out of IS Cases, an unknown
  // period, a week whose timings are complete.
  table.Add(server.DeleteISCarePeriod, [](CallContext& ctx, int32_t& periodID) {
    RequirePageNotLockedOut(ctx, kPageItem, kPageName);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    SqliteStatement s =
        db.Prepare("SELECT ISCaseDBID, WeekEnd FROM ISCarePeriods WHERE ISCarePeriodID = ?");
    s.Bind(1, I(periodID));
    if (!s.Step()) {
      throw EDataServerError(Format(LoadStr(kNoPeriodText), periodID));
    }
    const auto caseDBID = static_cast<int32_t>(s.Int(0));
    const auto weekEnd = static_cast<int32_t>(s.Int(1));
    RequireWeekOpen(db, caseDBID, weekEnd);
    db.Prepare("DELETE FROM ISCarePeriods WHERE ISCarePeriodID = ?").Bind(1, I(periodID)).Run();
    StampISClaimWeeks(db, caseDBID, weekEnd, TISClaimWeekStamp::CarerTimingsLT, ServerLongTime());
    transaction.Commit();
  });

  // A claim for a case's week: an ISCaseClaims row, Submitted, with a CCMS
  // id ("IC" and nine digits) and the hours of the text ("hhh:mm"; empty:
  // the hours of the week's care periods); a face-to-face claim's claim
  // week is done, claimed now. Answers the new ISCaseClaimDBID. A live
  // claim of the same key and hours answers its id (and settles the week).
  // CCMS answers 0 with an ISClaimWeekErrors row when it refuses, or
  // rejects: other hours than the live claim's (CASE_CLAIM_NOT_UNIQUE), a
  // provision other than 1 to 3, a week outside the case's dates, a payment
  // type the case has no support hours of, a face-to-face week without care
  // periods (its claim week is then stamped claimed now, not done, so that
  // it is offered again only once its timings change). Refused, nothing
  // written: an unknown case, a funding not the case's, a week end that is
  // not a Sunday, hours that are not "hhh:mm"; a CCMS timeout.
  table.Add(ccms.CreateISCaseClaim, [](CallContext& ctx, contracts::VyNewISCaseClaim& claim) {
    SqliteDb& db = ctx.Service().Db();
    const TCase c = RequireCase(db, claim.ISCaseDBID);
    RequireFunding(db, c, claim.ISCaseDBID, claim.LocationID, claim.CareType);
    RequireWeekEnd(claim.WeekEnd);
    const std::optional<double> hours = ParseHoursText(claim.HoursClaimed);
    const TClaimKey key{claim.ISCaseDBID, claim.LocationID,      claim.CareType,
                        claim.WeekEnd,    claim.ISPaymentTypeID, claim.ServiceProvisionID};
    TCCMSSim sim(db, "CreateISCaseClaim");
    sim.Reach();
    SqliteTransaction transaction(db);
    int32_t claimDBID = 0;
    if (const std::string refusal = sim.Refusal(claim.LocationID, claim.CareType);
        !refusal.empty()) {
      AddClaimError(db, key, "CreateISCaseClaim", refusal, refusal);
    } else {
      claimDBID = CreateClaim(sim, db, key, hours, c, ServerLongTime());
    }
    transaction.Commit();
    return claimDBID;
  });

  // CCMS's state of one claim, moved on by its age (top of the file). False
  // for an unknown claim, and with an ISClaimWeekErrors row when CCMS
  // refuses. Refused, nothing written: a CCMS timeout.
  table.Add(ccms.QueryISCaseClaimDBID, [](CallContext& ctx, int32_t& claimDBID) {
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "QueryISCaseClaimDBID");
    sim.Reach();
    SqliteTransaction transaction(db);
    const std::optional<TClaim> claim = FindClaim(db, claimDBID);
    if (!claim) {
      return false;
    }
    if (const std::string refusal = sim.Refusal(claim->Key.LocationID, claim->Key.CareType);
        !refusal.empty()) {
      AddClaimError(db, claim->Key, "QueryISCaseClaimDBID", refusal, refusal);
      transaction.Commit();
      return false;
    }
    AdvanceClaim(db, claimDBID, *claim, ServerLongTime());
    transaction.Commit();
    return true;
  });

  // CCMS's state of the claims matching the criteria (0: any; UpdatedSince
  // against the claim's creation or cancellation), each moved on by its
  // age. A query by case and week without a claim id (Send Now's question
  // after a claim was found not unique) also settles the claim week of each
  // live face-to-face claim found: done, claimed when the claim was made.
  // False when nothing matches, and with an ISClaimWeekErrors row when CCMS
  // refuses. Refused, nothing written: a CCMS timeout.
  table.Add(ccms.QueryISCaseClaim, [](CallContext& ctx, contracts::VyISCaseClaimQuery& query) {
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "QueryISCaseClaim");
    sim.Reach();
    SqliteTransaction transaction(db);
    const auto claims = MatchingClaims(db, query);
    if (claims.empty()) {
      return false;
    }
    const TClaimKey& first = claims.front().second.Key;
    if (const std::string refusal = sim.Refusal(first.LocationID, first.CareType);
        !refusal.empty()) {
      TClaimKey asked = first;
      asked.WeekEnd = query.WeekEnd != 0 ? query.WeekEnd : first.WeekEnd;
      AddClaimError(db, asked, "QueryISCaseClaim", refusal, refusal);
      transaction.Commit();
      return false;
    }
    const bool byKey = query.ISCaseClaimDBID == 0 && query.ISCaseDBID != 0 && query.WeekEnd != 0;
    for (const auto& [claimDBID, claim] : claims) {
      AdvanceClaim(db, claimDBID, claim, ServerLongTime());
      TClaim live;
      if (byKey && claim.Key.ServiceProvisionID == kFaceToFace &&
          LiveClaim(db, claim.Key, &live) == claimDBID) {
        SetClaimWeek(db, claim.Key, true, claim.CreatedLT);
      }
    }
    transaction.Commit();
    return true;
  });

  // Cancels a claim: Cancelled, CancelLT now, its face-to-face claim week
  // no longer done (so the job list offers a new claim). False, with
  // nothing changed, when it is already cancelled; False when the hours
  // paid match the week's care periods, the claim week then stamped claimed
  // now so that the job list stops offering the cancellation; False with an
  // ISClaimWeekErrors row when CCMS refuses. Refused, nothing written: an
  // unknown claim; a CCMS timeout.
  table.Add(ccms.CancelISCaseClaim, [](CallContext& ctx, int32_t& claimDBID) {
    SqliteDb& db = ctx.Service().Db();
    const std::optional<TClaim> claim = FindClaim(db, claimDBID);
    if (!claim) {
      throw EDataServerError(Format(LoadStr(kNoClaimText), claimDBID));
    }
    TCCMSSim sim(db, "CancelISCaseClaim");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TClaimKey& k = claim->Key;
    bool cancelled = false;
    if (const std::string refusal = sim.Refusal(k.LocationID, k.CareType); !refusal.empty()) {
      AddClaimError(db, k, "CancelISCaseClaim", refusal, refusal);
    } else if (k.ServiceProvisionID == kFaceToFace && claim->Status != kCancelled &&
               claim->HoursPaid &&
               Minutes(*claim->HoursPaid) ==
                   Minutes(CarePeriodHours(db, k.ISCaseDBID, k.WeekEnd))) {
      SetClaimWeek(db, k, true, ServerLongTime());
    } else if (claim->Status != kCancelled) {
      db.Prepare(
            "UPDATE ISCaseClaims SET ISCaseClaimStatusID = ?, CancelLT = ? WHERE "
            "ISCaseClaimDBID = ?")
          .Bind(1, kCancelled)
          .Bind(2, I(ServerLongTime()))
          .Bind(3, I(claimDBID))
          .Run();
      if (k.ServiceProvisionID == kFaceToFace) {
        SqliteStatement undone =
            db.Prepare(Format("UPDATE ISClaimWeeks SET ClaimDone = 0 WHERE %s", kKeyWhere));
        BindKey(undone, k).Run();
      }
      cancelled = true;
    }
    transaction.Commit();
    return cancelled;
  });

  // CCMS's state of the cases matching the criteria (0 or False: any;
  // UpdatedSince names no case, as CCMS's cases change only through these
  // queries): each is refreshed (RefreshCase). True when one matched. A CCMS
  // refusal for the first matching case's funding answers False, nothing
  // written. Refused, nothing written: a user locked out of IS Cases; a CCMS
  // timeout.
  table.Add(ccms.QueryISCases, [](CallContext& ctx, contracts::VyISCaseQuery& query) {
    return QueryAndRefresh(
        ctx, "QueryISCases", kPageName, [&query](SqliteDb& db) { return MatchingCases(db, query); },
        [](SqliteDb& db, TCCMSSim&, const TMatchedCase& c) { RefreshCase(db, c.ISCaseDBID); });
  });

  // CCMS's state of the innovative cases matching the criteria (0 or
  // False: any; Executed 1 yes, 2 no): each is refreshed (top of the file).
  // True when one matched. A CCMS refusal for the first matching case's
  // approval answers False, nothing written. Refused, nothing written: a
  // user locked out of IS Cases, an Executed other than 0 to 2; a CCMS
  // timeout.
  table.Add(ccms.QueryISInnovativeCase,
            [](CallContext& ctx, contracts::VyISInnovativeCaseQuery& query) {
              return QueryAndRefresh(
                  ctx, "QueryISInnovativeCase", kInnoPageName,
                  [&query](SqliteDb& db) { return MatchingInnoCases(db, query); }, RefreshInnoCase);
            });

  // CCMS's state of the innovative case claims matching the criteria (0:
  // any), each moved on by its age (top of the file). True when one
  // matched. A CCMS refusal for the first matching claim's approval answers
  // False, nothing written. Refused, nothing written: a user locked out of
  // IS Cases; a CCMS timeout.
  table.Add(ccms.QueryISInnovativeCaseClaim,
            [](CallContext& ctx, contracts::VyISInnovativeCaseClaimQuery& query) {
              return QueryAndRefresh(
                  ctx, "QueryISInnovativeCaseClaim", kInnoPageName,
                  [&query](SqliteDb& db) { return MatchingInnoClaims(db, query); },
                  [](SqliteDb& db, TCCMSSim& sim, const TInnoRow& claim) {
                    AdvanceInnoClaim(db, sim, claim, ServerLongTime());
                  });
            });
}

}  // namespace qb
