// Child care benefit: the service's history of CCB hourly rates, a family's
// default CCB percentage, its special CCB and increase-hours weeks, its
// children's JFA eligibility and overrides, and its CCMS enrolment flags.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/family_rows.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNotADateText = 70043;
constexpr int kNoChildText = 70024;
constexpr int kNotANumberText = 70413;
constexpr int kPercentRangeText = 70440;
constexpr int kWeeksRangeText = 70631;
constexpr int kNoJFAPeriodText = 70636;
constexpr int kRequestJFANotSetText = 70637;
constexpr int kNotASundayText = 70638;
constexpr int kJFADaysRangeText = 70639;
constexpr int kNoApprovalText = 70640;
constexpr int kNoJFAOverrideText = 70641;
constexpr int kBothEnrolmentTypesText = 70642;

constexpr double kMaxPercent = 100.0;
constexpr int32_t kMaxWeeks = 13;
constexpr int32_t kMaxJFADays = 5;
constexpr int32_t kDaysInWeek = 7;

const char kCCBSheet[] = "pgCCB";
const char kCCBTab[] = "CCB";
const char kCustomerSheet[] = "pgParents";
const char kCustomerTab[] = "Customer";

// One kind of the family's weeks in table SpecialCCB.
struct TWeeksKind {
  int64_t increaseType;
  std::vector<std::string> reasons;
  int badReasonText;
  int noWeekText;
};

const TWeeksKind kSpecialCCB{0, {"TFH", "CRK"}, 70632, 70634};
const TWeeksKind kIncreaseHours{1, {"CRK", "EXC"}, 70633, 70635};

// A percentage as decimal text ("85", "33.33333", "1E-5"), read whole: no
// blanks, no sign but a leading "-", nothing after the number.
double ReadPercentText(const std::string& text) {
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
    throw EDataServerError(Format(LoadStr(kNotANumberText), text));
  }
  if (value < 0 || value > kMaxPercent) {
    throw EDataServerError(Format(LoadStr(kPercentRangeText), text));
  }
  return value;
}

// Adds a run of the kind's weeks from the week-ending Sunday of the start
// date; a week the family has of that kind already is skipped. The number
// of weeks added.
int32_t AddWeeks(CallContext& ctx, const TWeeksKind& kind, int32_t parentID, int32_t startDate,
                 int32_t numWeeks, const std::string& reasonCode) {
  RequireCustomerSheetNotLockedOut(ctx, kCCBSheet, kCCBTab);
  if (numWeeks < 1 || numWeeks > kMaxWeeks) {
    throw EDataServerError(Format(LoadStr(kWeeksRangeText), numWeeks));
  }
  if (std::find(kind.reasons.begin(), kind.reasons.end(), reasonCode) == kind.reasons.end()) {
    throw EDataServerError(Format(LoadStr(kind.badReasonText), reasonCode));
  }
  if (startDate <= 0) {
    throw EDataServerError(Format(LoadStr(kNotADateText), startDate));
  }
  SqliteDb& db = ctx.Service().Db();
  SqliteTransaction transaction(db);
  RequireFamily(db, parentID);
  SqliteStatement add = db.Prepare(
      "INSERT INTO SpecialCCB (ParentID, WeekEnd, IncreaseType, ReasonCode) SELECT ?1, ?2, ?3, ?4 "
      "WHERE NOT EXISTS (SELECT 1 FROM SpecialCCB WHERE ParentID = ?1 AND WeekEnd = ?2 AND "
      "IncreaseType = ?3)");
  const int32_t firstWeekEnd = WeekEndingSunday(startDate);
  int32_t added = 0;
  for (int32_t week = 0; week < numWeeks; ++week) {
    add.Bind(1, static_cast<int64_t>(parentID))
        .Bind(2, static_cast<int64_t>(firstWeekEnd + week * kDaysInWeek))
        .Bind(3, kind.increaseType)
        .Bind(4, reasonCode)
        .Run();
    add.Reset();
    added += db.Changes();
  }
  transaction.Commit();
  return added;
}

void DeleteWeek(CallContext& ctx, const TWeeksKind& kind, int32_t parentID, int32_t weekEnd) {
  RequireCustomerSheetNotLockedOut(ctx, kCCBSheet, kCCBTab);
  SqliteDb& db = ctx.Service().Db();
  SqliteTransaction transaction(db);
  db.Prepare("DELETE FROM SpecialCCB WHERE ParentID = ? AND WeekEnd = ? AND IncreaseType = ?")
      .Bind(1, static_cast<int64_t>(parentID))
      .Bind(2, static_cast<int64_t>(weekEnd))
      .Bind(3, kind.increaseType)
      .Run();
  if (db.Changes() == 0) {
    throw EDataServerError(Format(LoadStr(kind.noWeekText), DayNoToText(weekEnd)));
  }
  transaction.Commit();
}

// Removes a child's JFA row (eligibility period or override) of the funding
// and date; table and dateColumn are this file's own names. Refused: no such
// row, a user locked out of the CCB tab.
void DeleteJFARow(CallContext& ctx, const char* table, const char* dateColumn, int32_t childID,
                  int32_t locationID, int32_t careType, int32_t date, int missingText) {
  RequireCustomerSheetNotLockedOut(ctx, kCCBSheet, kCCBTab);
  SqliteDb& db = ctx.Service().Db();
  SqliteTransaction transaction(db);
  db.Prepare(
        Format("DELETE FROM %s WHERE ChildID = ? AND LocationID = ? AND CareType = ? AND %s = ?",
               table, dateColumn))
      .Bind(1, static_cast<int64_t>(childID))
      .Bind(2, static_cast<int64_t>(locationID))
      .Bind(3, static_cast<int64_t>(careType))
      .Bind(4, static_cast<int64_t>(date))
      .Run();
  if (db.Changes() == 0) {
    throw EDataServerError(Format(LoadStr(missingText), childID, DayNoToText(date)));
  }
  transaction.Commit();
}

// The family of a child, refusing an unknown child.
int64_t FamilyOfChild(SqliteDb& db, int32_t childID) {
  SqliteStatement s = db.Prepare("SELECT ParentID FROM Child WHERE ChildID = ?");
  s.Bind(1, static_cast<int64_t>(childID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoChildText), childID));
  }
  return s.Int(0);
}

bool FamilyFlag(SqliteDb& db, int64_t parentID, const std::string& column) {
  SqliteStatement s = db.Prepare("SELECT [" + column + "] FROM Parents WHERE ParentID = ?");
  s.Bind(1, parentID);
  return s.Step() && s.Int(0) != 0;
}

// Sets one of the family's CCMS flags; otherFlag, when given, may not be set
// at the same time as this one.
void SetFamilyFlag(CallContext& ctx, int32_t parentID, const std::string& column, bool value,
                   const std::string& otherFlag = {}) {
  RequireCustomerSheetNotLockedOut(ctx, kCustomerSheet, kCustomerTab);
  SqliteDb& db = ctx.Service().Db();
  SqliteTransaction transaction(db);
  RequireFamily(db, parentID);
  if (value && !otherFlag.empty() && FamilyFlag(db, parentID, otherFlag)) {
    throw EDataServerError(LoadStr(kBothEnrolmentTypesText));
  }
  db.Prepare("UPDATE Parents SET [" + column + "] = ? WHERE ParentID = ?")
      .Bind(1, static_cast<int64_t>(value ? 1 : 0))
      .Bind(2, static_cast<int64_t>(parentID))
      .Run();
  transaction.Commit();
}

}  // namespace

void RegisterCCBOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Every CCB hourly rate of the service (table CCBRates), oldest first, each
  // with its first day and the rate as money text; none when the service
  // has none.
  table.Add(c.GetCCBRates, [](CallContext& ctx) {
    SqliteStatement s =
        ctx.Service().Db().Prepare("SELECT StartDate, Rate FROM CCBRates ORDER BY StartDate");
    contracts::CCBRates rates;
    while (s.Step()) {
      rates.push_back({static_cast<int32_t>(s.Int(0)), CurrToStr(Currency::FromDouble(s.Real(1)))});
    }
    return rates;
  });

  // The family's default CCB percentage (Parents.StartingPct) from decimal
  // text: the percentage itself, 85 for 85 %, from 0 to 100; 0 clears it
  // (stored as Null). Refused, writing nothing: text that is no number, a
  // percentage outside 0 to 100, and an unknown family. The customer page
  // and the fee estimator both set it, so no page's lock-out applies.
  table.Add(c.SetDefaultPct, [](CallContext& ctx, int32_t& parentID, std::string& defaultPct) {
    const double percent = ReadPercentText(defaultPct);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireFamily(db, parentID);
    SqliteStatement update = db.Prepare("UPDATE Parents SET StartingPct = ? WHERE ParentID = ?");
    if (percent == 0) {
      update.BindNull(1);
    } else {
      update.Bind(1, percent);
    }
    update.Bind(2, static_cast<int64_t>(parentID)).Run();
    transaction.Commit();
  });

  // Special CCB weeks (SpecialCCB rows of IncreaseType 0) for the family,
  // one a week for NumWeeks weeks (1 to 13) from the week-ending Sunday of
  // StartDate, each with the reason "TFH" or "CRK". A week the family has
  // Special CCB for already keeps its row and is not counted, so the answer,
  // the number of weeks added, may be fewer than asked. No backdate rule
  // applies: a week whose attendance is submitted is added like any other.
  // All weeks or none are added.
  // Refused: another number of weeks or reason, a start date that is no
  // date, an unknown family, a user locked out of the CCB tab.
  table.Add(c.AddSCCB, [](CallContext& ctx, int32_t& parentID, int32_t& startDate,
                          int32_t& numWeeks, std::string& reasonCode) {
    return AddWeeks(ctx, kSpecialCCB, parentID, startDate, numWeeks, reasonCode);
  });

  // Increase-hours weeks (SpecialCCB rows of IncreaseType 1) as AddSCCB,
  // with the reasons "CRK" and "EXC"; the two kinds never stand in for
  // each other, so a week may have both.
  table.Add(c.AddIncreaseHours, [](CallContext& ctx, int32_t& parentID, int32_t& startDate,
                                   int32_t& numWeeks, std::string& reasonCode) {
    return AddWeeks(ctx, kIncreaseHours, parentID, startDate, numWeeks, reasonCode);
  });

  // Removes the family's Special CCB week ending WeekEnd. Refused: a week
  // the family has no Special CCB for, a user locked out of the CCB tab.
  table.Add(c.DeleteSCCB, [](CallContext& ctx, int32_t& parentID, int32_t& weekEnd) {
    DeleteWeek(ctx, kSpecialCCB, parentID, weekEnd);
  });

  // Removes the family's increase-hours week ending WeekEnd, as DeleteSCCB.
  table.Add(c.DeleteIncreaseHours, [](CallContext& ctx, int32_t& parentID, int32_t& weekEnd) {
    DeleteWeek(ctx, kIncreaseHours, parentID, weekEnd);
  });

  // Removes the JFA eligibility period of the child at the funding
  // (LocationID, CareType) starting StartDate. Refused: no such period, a
  // user locked out of the CCB tab.
  table.Add(c.DeleteJFA, [](CallContext& ctx, int32_t& childID, int32_t& locationID,
                            int32_t& careType, int32_t& startDate) {
    DeleteJFARow(ctx, "JFAEligibility", "StartDate", childID, locationID, careType, startDate,
                 kNoJFAPeriodText);
  });

  // Overrides the child's JFA days at the funding (LocationID, CareType) for
  // the week ending WeekEnd: an override of that key already there gets the
  // new Days and keeps its weekdays (JFADOW); otherwise a row with JFADOW 0
  // (no weekdays chosen yet). Refused, writing nothing: an unknown child, a
  // child whose family does not have RequestJFA set, a week end that is not
  // a Sunday, days outside 0 to 5, a funding that is not one of the
  // service's approvals (Funding rows), a user locked out of the CCB tab.
  table.Add(c.AddJFAOverride, [](CallContext& ctx, int32_t& childID, int32_t& locationID,
                                 int32_t& careType, int32_t& weekEnd, int32_t& jfaDays) {
    RequireCustomerSheetNotLockedOut(ctx, kCCBSheet, kCCBTab);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    if (!FamilyFlag(db, FamilyOfChild(db, childID), "RequestJFA")) {
      throw EDataServerError(LoadStr(kRequestJFANotSetText));
    }
    if (weekEnd <= 0 || WeekEndingSunday(weekEnd) != weekEnd) {
      throw EDataServerError(Format(LoadStr(kNotASundayText), DayNoToText(weekEnd)));
    }
    if (jfaDays < 0 || jfaDays > kMaxJFADays) {
      throw EDataServerError(Format(LoadStr(kJFADaysRangeText), jfaDays));
    }
    SqliteStatement funding =
        db.Prepare("SELECT 1 FROM Funding WHERE LocationID = ? AND CareType = ?");
    funding.Bind(1, static_cast<int64_t>(locationID)).Bind(2, static_cast<int64_t>(careType));
    if (!funding.Step()) {
      throw EDataServerError(Format(LoadStr(kNoApprovalText), locationID, careType));
    }
    SqliteStatement update = db.Prepare(
        "UPDATE JFAOverrides SET Days = ?5 WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = "
        "?3 AND WeekEnd = ?4");
    update.Bind(1, static_cast<int64_t>(childID))
        .Bind(2, static_cast<int64_t>(locationID))
        .Bind(3, static_cast<int64_t>(careType))
        .Bind(4, static_cast<int64_t>(weekEnd))
        .Bind(5, static_cast<int64_t>(jfaDays))
        .Run();
    if (db.Changes() == 0) {
      db.Prepare(
            "INSERT INTO JFAOverrides (ChildID, LocationID, CareType, WeekEnd, Days, JFADOW) "
            "VALUES (?, ?, ?, ?, ?, 0)")
          .Bind(1, static_cast<int64_t>(childID))
          .Bind(2, static_cast<int64_t>(locationID))
          .Bind(3, static_cast<int64_t>(careType))
          .Bind(4, static_cast<int64_t>(weekEnd))
          .Bind(5, static_cast<int64_t>(jfaDays))
          .Run();
    }
    transaction.Commit();
  });

  // Removes the child's JFA override at the funding for the week ending
  // WeekEnd. Refused: no such override, a user locked out of the CCB tab.
  table.Add(c.DeleteJFAOverride, [](CallContext& ctx, int32_t& childID, int32_t& locationID,
                                    int32_t& careType, int32_t& weekEnd) {
    DeleteJFARow(ctx, "JFAOverrides", "WeekEnd", childID, locationID, careType, weekEnd,
                 kNoJFAOverrideText);
  });

  // The family's AMEP/Other enrolment flag (Parents.AMEP_Other). A family
  // has one enrolment type: setting it while the service level flag is set
  // is refused (the Customer tab clears that one first), as are an unknown
  // family and a user locked out of the Customer tab.
  table.Add(c.SetAMEPOther, [](CallContext& ctx, int32_t& parentID, bool& value) {
    SetFamilyFlag(ctx, parentID, "AMEP_Other", value, "ServiceSCCB");
  });

  // The family's service level enrolment flag (Parents.ServiceSCCB), as
  // SetAMEPOther the other way round.
  table.Add(c.SetServiceSCCB, [](CallContext& ctx, int32_t& parentID, bool& value) {
    SetFamilyFlag(ctx, parentID, "ServiceSCCB", value, "AMEP_Other");
  });

  // The family's RequestJFA flag: CCMS returns JFA eligibility for the
  // families that have it. Refused: an unknown family, a user locked out of
  // the Customer tab.
  table.Add(c.SetRequestJFA, [](CallContext& ctx, int32_t& parentID, bool& value) {
    SetFamilyFlag(ctx, parentID, "RequestJFA", value);
  });
}

}  // namespace qb
