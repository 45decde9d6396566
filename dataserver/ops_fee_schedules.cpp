// Fee schedules: saving a new schedule or a family category's sub-schedule
// with its short stays and weekly fees, deleting one, and the family
// categories the sub-schedules are for. Only the Fee Schedules page writes
// these rows, so a user locked out of that page is refused.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "platform/soap/decimal.h"
#include "server/contracts/session_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoSessTypeText = 70400;
constexpr int kScheduleExistsText = 70401;
constexpr int kNoScheduleText = 70402;
constexpr int kNoCategoryText = 70403;
constexpr int kSubScheduleExistsText = 70404;
constexpr int kSessionFeeCountText = 70405;
constexpr int kOtherFeeCountText = 70406;
constexpr int kBasisText = 70407;
constexpr int kTargetText = 70408;
constexpr int kTimesText = 70409;
constexpr int kBackdatedText = 70410;
constexpr int kNothingToDeleteText = 70411;
constexpr int kBlankCategoryText = 70412;
constexpr int kNotANumberText = 70413;
constexpr int kMaxFees = 4;

const char* const kMenuItem = "btnFeeScales";
const char* const kPageName = "Fee Schedules";

bool Exists(SqliteDb& db, const std::string& sql, std::initializer_list<int64_t> keys) {
  SqliteStatement s = db.Prepare(sql);
  int index = 1;
  for (int64_t key : keys) {
    s.Bind(index++, key);
  }
  return s.Step();
}

bool ScheduleExists(SqliteDb& db, int64_t sessTypeId, int64_t date) {
  return Exists(db, "SELECT 1 FROM FeeScales WHERE SessTypeID = ? AND EffectiveDate = ?",
                {sessTypeId, date});
}

bool SubScheduleExists(SqliteDb& db, int64_t sessTypeId, int64_t date, int64_t catId) {
  return Exists(db,
                "SELECT 1 FROM ParentCatFees WHERE SessTypeID = ? AND EffectiveDate = ? AND CatID "
                "= ?",
                {sessTypeId, date, catId});
}

double ReadNumber(const soap::Decimal& value) {
  if (!soap::IsDecimalText(value.text)) {
    throw EDataServerError(Format(LoadStr(kNotANumberText), value.text));
  }
  return std::stod(value.text);
}

double ReadMoney(const soap::Decimal& value) {
  try {
    return value.ToCurrency().ToDouble();
  } catch (const std::exception&) {
    throw EDataServerError(Format(LoadStr(kNotANumberText), value.text));
  }
}

void RequireBasis(int value, int last) {
  if (value < 1 || value > last) {
    throw EDataServerError(LoadStr(kBasisText));
  }
}

void RequireFeeCount(const contracts::VyFees& fees, int least, int text) {
  const int count = static_cast<int>(fees.Fees.size());
  if (count < least || count > kMaxFees) {
    throw EDataServerError(LoadStr(text));
  }
}

void RequireValidDetails(const contracts::VyFeeScaleDetails& d) {
  RequireFeeCount(d.PermChild, 1, kSessionFeeCountText);
  RequireFeeCount(d.CasChild, 1, kSessionFeeCountText);
  RequireBasis(d.SessChargeBasis, 2);
  RequireBasis(d.AbsenceChargeBasis, 2);
  RequireBasis(d.LateCancBasis, 2);
  RequireBasis(d.ApprAbsenceBasis, 2);
  RequireBasis(d.ChildCountBasis, 3);
  if (d.EndTime <= d.StartTime) {
    throw EDataServerError(LoadStr(kTimesText));
  }
  for (const contracts::VyShortStayRec& stay : d.ShortStays) {
    RequireFeeCount(stay.ChildFees, 0, kOtherFeeCountText);
    RequireBasis(stay.BkgType, 3);
  }
  for (const contracts::VyWeeklyFee& weekly : d.WeeklyFees) {
    RequireFeeCount(weekly.ChildFees, 0, kOtherFeeCountText);
    RequireBasis(weekly.ChildCountBasis, 2);
    if (weekly.TargetCount < 1 || weekly.TargetCount > 5) {
      throw EDataServerError(LoadStr(kTargetText));
    }
  }
}

// The latest week end of attendance submitted for the session type, 0 when
// there is none: the date a new schedule must start after.
int64_t LatestSubmittedWeekEnd(SqliteDb& db, int64_t sessTypeId) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(Max(a.WeekEnd), 0) FROM AttendanceRecords a INNER JOIN BookingCharges b ON "
      "a.RecordNo = b.AttRecNo WHERE a.AttendanceStatus > 0 AND a.Cancelled = 0 AND "
      "b.SessTypeID = ?");
  s.Bind(1, sessTypeId);
  return s.Step() ? s.Int(0) : 0;
}

// "Child1, Child2" style column list and its "?, ?" for count fees.
std::string FeeColumns(const char* prefix, size_t count) {
  std::string columns;
  for (size_t i = 1; i <= count; ++i) {
    columns += ", " + std::string(prefix) + std::to_string(i);
  }
  return columns;
}

std::string Marks(size_t count) {
  std::string marks;
  for (size_t i = 0; i < count; ++i) {
    marks += ", ?";
  }
  return marks;
}

int BindFees(SqliteStatement& s, int index, const contracts::VyFees& fees) {
  for (const soap::Decimal& fee : fees.Fees) {
    s.Bind(index++, ReadMoney(fee));
  }
  return index;
}

// The key columns of a schedule's rows ("SessTypeID, EffectiveDate") or of a
// sub-schedule's (with CatID), and their bound values.
struct RowKey {
  int64_t sessTypeId;
  int64_t date;
  int64_t catId;
  std::string Columns() const {
    return catId ? "SessTypeID, EffectiveDate, CatID" : "SessTypeID, EffectiveDate";
  }
  std::string Marks() const { return catId ? "?, ?, ?" : "?, ?"; }
  int Bind(SqliteStatement& s) const {
    s.Bind(1, sessTypeId).Bind(2, date);
    if (catId) {
      s.Bind(3, catId);
      return 4;
    }
    return 3;
  }
};

void InsertFees(SqliteDb& db, const RowKey& key, const contracts::VyFeeScaleDetails& d) {
  const std::string columns = FeeColumns("PermChild", d.PermChild.Fees.size()) +
                              FeeColumns("CasChild", d.CasChild.Fees.size());
  const size_t feeCount = d.PermChild.Fees.size() + d.CasChild.Fees.size();
  if (key.catId) {
    SqliteStatement s = db.Prepare("INSERT INTO ParentCatFees (" + key.Columns() + columns +
                                   ") VALUES (" + key.Marks() + Marks(feeCount) + ")");
    BindFees(s, BindFees(s, key.Bind(s), d.PermChild), d.CasChild);
    s.Run();
    return;
  }
  SqliteStatement s = db.Prepare(
      "INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
      "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
      "ChildCountBasis, NoWklyDiscForCasBkgs" +
      columns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?" + Marks(feeCount) + ")");
  s.Bind(1, key.sessTypeId)
      .Bind(2, key.date)
      .Bind(3, int64_t{d.CareType})
      .Bind(4, int64_t{d.StartTime})
      .Bind(5, int64_t{d.EndTime})
      .Bind(6, int64_t{d.SessChargeBasis})
      .Bind(7, ReadNumber(d.StdHours))
      .Bind(8, int64_t{d.AbsenceChargeBasis})
      .Bind(9, int64_t{d.LateCancBasis})
      .Bind(10, int64_t{d.ApprAbsenceBasis})
      .Bind(11, int64_t{d.ChildCountBasis})
      .Bind(12, int64_t{d.NoWklyDiscForCasBkgs ? 1 : 0});
  BindFees(s, BindFees(s, 13, d.PermChild), d.CasChild);
  s.Run();
}

void InsertShortStays(SqliteDb& db, const RowKey& key, const contracts::VyShortStays& stays) {
  const std::string table = key.catId ? "ParentCatShortStays" : "ShortStays";
  for (const contracts::VyShortStayRec& stay : stays) {
    const size_t count = stay.ChildFees.Fees.size();
    SqliteStatement s = db.Prepare("INSERT INTO " + table + " (" + key.Columns() +
                                   ", Duration, BkgType" + FeeColumns("Child", count) +
                                   ") VALUES (" + key.Marks() + ", ?, ?" + Marks(count) + ")");
    const int index = key.Bind(s);
    s.Bind(index, ReadNumber(stay.Duration)).Bind(index + 1, int64_t{stay.BkgType});
    BindFees(s, index + 2, stay.ChildFees);
    s.Run();
  }
}

void InsertWeeklyFees(SqliteDb& db, const RowKey& key, const contracts::VyWeeklyFees& fees) {
  const std::string table = key.catId ? "CatMultiSessionFees" : "MultiSessionFees";
  for (const contracts::VyWeeklyFee& weekly : fees) {
    const size_t count = weekly.ChildFees.Fees.size();
    SqliteStatement s = db.Prepare("INSERT INTO " + table + " (" + key.Columns() +
                                   ", SpanType, ChildCountBasis, TargetCount, ShortWeekOnly" +
                                   FeeColumns("Child", count) + ") VALUES (" + key.Marks() +
                                   ", 1, ?, ?, ?" + Marks(count) + ")");
    const int index = key.Bind(s);
    s.Bind(index, int64_t{weekly.ChildCountBasis})
        .Bind(index + 1, int64_t{weekly.TargetCount})
        .Bind(index + 2, int64_t{weekly.ShortWeekOnly ? 1 : 0});
    BindFees(s, index + 3, weekly.ChildFees);
    s.Run();
  }
}

void RequireNewSchedule(SqliteDb& db, const contracts::VyFeeScaleDetails& d) {
  if (!Exists(db, "SELECT 1 FROM SessionTypes WHERE SessTypeID = ?", {d.SessTypeID})) {
    throw EDataServerError(Format(LoadStr(kNoSessTypeText), d.SessTypeID));
  }
  if (d.CatID < 0 ||
      (d.CatID > 0 && !Exists(db, "SELECT 1 FROM ParentCategories WHERE CatID = ?", {d.CatID}))) {
    throw EDataServerError(Format(LoadStr(kNoCategoryText), d.CatID));
  }
  const bool schedule = ScheduleExists(db, d.SessTypeID, d.EffectiveDate);
  if (d.CatID == 0) {
    if (schedule) {
      throw EDataServerError(
          Format(LoadStr(kScheduleExistsText), d.SessTypeID, DayNoToText(d.EffectiveDate)));
    }
    const int64_t weekEnd = LatestSubmittedWeekEnd(db, d.SessTypeID);
    if (d.EffectiveDate != BackdatePass(db) && weekEnd >= d.EffectiveDate) {
      throw EDataServerError(
          Format(LoadStr(kBackdatedText), DayNoToText(static_cast<int32_t>(weekEnd))));
    }
    return;
  }
  if (!schedule) {
    throw EDataServerError(
        Format(LoadStr(kNoScheduleText), d.SessTypeID, DayNoToText(d.EffectiveDate)));
  }
  if (SubScheduleExists(db, d.SessTypeID, d.EffectiveDate, d.CatID)) {
    throw EDataServerError(Format(LoadStr(kSubScheduleExistsText), d.CatID));
  }
}

void DeleteRows(SqliteDb& db, const std::string& table, const RowKey& key) {
  SqliteStatement s = db.Prepare("DELETE FROM " + table +
                                 " WHERE SessTypeID = ? AND "
                                 "EffectiveDate = ?" +
                                 std::string(key.catId ? " AND CatID = ?" : ""));
  key.Bind(s);
  s.Run();
}

}  // namespace

void RegisterFeeScheduleOperations(OperationTable& table) {
  const auto& sessions = contracts::ISessionServices::Get();

  // Saves a new schedule (CatID 0: the FeeScales row with its times, bases,
  // standard hours and the fees sent, the others Null; its ShortStays rows;
  // its weekly fees as MultiSessionFees rows of SpanType 1) or a family
  // category's sub-schedule under an existing schedule (ParentCatFees,
  // ParentCatShortStays and CatMultiSessionFees). A saved schedule is never
  // changed, so one that already exists is refused. Also refused, writing
  // nothing: a user locked out of the Fee Schedules page, an unknown session
  // type or category, a sub-schedule without its schedule, one to four
  // session fees missing, more than four short-stay or weekly fees, bases
  // out of range, a weekly target outside 1-5, an end not after the start,
  // and a new schedule starting on or before the latest week end of
  // submitted attendance of its session type, unless it starts on the
  // backdate pass date.
  table.Add(sessions.SaveFeeSchedule, [](CallContext& ctx, contracts::VyFeeScaleDetails& d) {
    RequirePageNotLockedOut(ctx, kMenuItem, kPageName);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireValidDetails(d);
    RequireNewSchedule(db, d);
    const RowKey key{d.SessTypeID, d.EffectiveDate, d.CatID};
    InsertFees(db, key, d);
    InsertShortStays(db, key, d.ShortStays);
    InsertWeeklyFees(db, key, d.WeeklyFees);
    transaction.Commit();
  });

  // Deletes a schedule with its sub-schedules, short stays and weekly fees
  // (CatID 0), or one sub-schedule's rows; a fault when there is no such
  // schedule or sub-schedule.
  table.Add(sessions.DeleteFeeSchedule, [](CallContext& ctx, int32_t& sessTypeId, int32_t& date,
                                           int32_t& catId) {
    RequirePageNotLockedOut(ctx, kMenuItem, kPageName);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const bool found = catId == 0 ? ScheduleExists(db, sessTypeId, date)
                                  : SubScheduleExists(db, sessTypeId, date, catId);
    if (!found) {
      throw EDataServerError(
          Format(LoadStr(kNothingToDeleteText), sessTypeId, DayNoToText(date), catId));
    }
    const RowKey key{sessTypeId, date, catId};
    for (const char* name : {"ParentCatFees", "ParentCatShortStays", "CatMultiSessionFees"}) {
      DeleteRows(db, name, key);
    }
    if (catId == 0) {
      for (const char* name : {"FeeScales", "ShortStays", "MultiSessionFees"}) {
        DeleteRows(db, name, key);
      }
    }
    transaction.Commit();
  });

  // The CatID of the family category with the description (trimmed; an
  // existing one matched ignoring case), making a new one (the largest CatID
  // + 1, at least 1) when there is none. A blank description is refused.
  table.Add(contracts::IVyDataServer::Get().StoreNewParentCat,
            [](CallContext& ctx, std::string& description) -> int32_t {
              RequirePageNotLockedOut(ctx, kMenuItem, kPageName);
              const std::string text(Trim(description));
              if (text.empty()) {
                throw EDataServerError(LoadStr(kBlankCategoryText));
              }
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              SqliteStatement existing = db.Prepare(
                  "SELECT CatID FROM ParentCategories WHERE Description = ? COLLATE "
                  "NOCASE AND CatID > 0 ORDER BY CatID");
              existing.Bind(1, text);
              if (existing.Step()) {
                return static_cast<int32_t>(existing.Int(0));
              }
              SqliteStatement next =
                  db.Prepare("SELECT Max(IFNULL(Max(CatID), 0), 0) + 1 FROM ParentCategories");
              next.Step();
              const int64_t catId = next.Int(0);
              db.Prepare("INSERT INTO ParentCategories (CatID, Description) VALUES (?, ?)")
                  .Bind(1, catId)
                  .Bind(2, text)
                  .Run();
              transaction.Commit();
              return static_cast<int32_t>(catId);
            });
}

}  // namespace qb
