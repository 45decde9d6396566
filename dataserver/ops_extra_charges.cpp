// IBookingServices: extra-charge types, the extra charges of a session and
// of one child over many days, a session type's name and removing bookings
// from a session.

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/soap/decimal.h"
#include "server/contracts/booking_services.h"

namespace qb {

namespace {

constexpr int kNoSessionTypeText = 70004;
constexpr int kChargeNameMax = 25;
constexpr int kBlankChargeNameText = 70252;
constexpr int kNoChargeTypeText = 70253;
constexpr int kNotMoneyText = 70254;
constexpr int kChildNotBookedText = 70255;
constexpr int kNoBookingOnDayText = 70421;
constexpr int kSubmittedWeekText = 70422;

// Money text as the client sends it: decimal text with at most four
// decimals ("12.5", "-3", "0.0500").
Currency ReadMoneyText(const std::string& text) {
  const size_t point = text.find('.');
  if (!soap::IsDecimalText(text) || (point != std::string::npos && text.size() - point - 1 > 4)) {
    throw EDataServerError(Format(LoadStr(kNotMoneyText), text));
  }
  return Currency::FromDouble(std::strtod(text.c_str(), nullptr));
}

void RequireChargeType(SqliteDb& db, int32_t chargeId) {
  if (ScalarInt(db, "SELECT Count(*) FROM ChargeTypes WHERE ChargeID = ?", {chargeId}) == 0) {
    throw EDataServerError(Format(LoadStr(kNoChargeTypeText), chargeId));
  }
}

// The extra-charges page's rule: a day on or before the child's latest
// submitted attendance week of the type's site and care type (a record
// neither cancelled nor unsubmitted) is changed on the attendance list only.
void RequireAfterSubmittedWeek(SqliteDb& db, int32_t childId, const SessionTypeRow& type,
                               const std::vector<int32_t>& days) {
  const int64_t weekEnd = ScalarInt(
      db,
      "SELECT IFNULL(Max(WeekEnd), 0) FROM AttendanceRecords WHERE ChildID = ? AND LocationID = "
      "? AND CareType = ? AND AttendanceStatus <> 0 AND Cancelled = 0",
      {childId, type.locationId, type.careType});
  if (!days.empty() && days.front() <= weekEnd) {
    throw EDataServerError(Format(LoadStr(kSubmittedWeekText), childId,
                                  DateToShortText(static_cast<TDateTime>(weekEnd))));
  }
}

// Every day holds a booking or a waiting-list entry of the child in the
// session type (the page counts a waiting day as booked).
void RequireBookedDays(SqliteDb& db, int32_t childId, int32_t sessTypeId,
                       const std::vector<int32_t>& days) {
  SqliteStatement s = db.Prepare(
      "SELECT EXISTS (SELECT 1 FROM Bookings WHERE SessionDate = ?1 AND SessTypeID = ?2 AND "
      "ChildID = ?3) OR EXISTS (SELECT 1 FROM WaitingList WHERE SessionDate = ?1 AND SessTypeID "
      "= ?2 AND ChildID = ?3)");
  for (int32_t day : days) {
    s.Bind(1, static_cast<int64_t>(day))
        .Bind(2, static_cast<int64_t>(sessTypeId))
        .Bind(3, static_cast<int64_t>(childId));
    const bool booked = s.Step() && s.Int(0) != 0;
    s.Reset();
    if (!booked) {
      throw EDataServerError(Format(LoadStr(kNoBookingOnDayText), childId,
                                    DateToShortText(static_cast<TDateTime>(day))));
    }
  }
}

// One extra charge row: the charge type of a child at a session.
struct ExtraChargeKey {
  int32_t SessionDate;
  int32_t SessTypeID;
  int32_t ChildID;
  int32_t ChargeID;
};

// Adds the amount under each key; a key already charged keeps the one row
// it has.
void AddExtraCharges(SqliteDb& db, const std::vector<ExtraChargeKey>& keys,
                     const Currency& amount) {
  SqliteStatement add = db.Prepare(
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
      "SELECT ?1, ?2, ?3, ?4, ?5 WHERE NOT EXISTS (SELECT 1 FROM ExtraCharges WHERE "
      "SessionDate = ?1 AND SessTypeID = ?2 AND ChildID = ?3 AND ChargeID = ?4)");
  for (const ExtraChargeKey& key : keys) {
    add.Bind(1, static_cast<int64_t>(key.SessionDate))
        .Bind(2, static_cast<int64_t>(key.SessTypeID))
        .Bind(3, static_cast<int64_t>(key.ChildID))
        .Bind(4, static_cast<int64_t>(key.ChargeID))
        .Bind(5, amount.ToDouble());
    add.Run();
    add.Reset();
  }
}

// The keys of one child's charge of one type on each of the days.
std::vector<ExtraChargeKey> ChildChargeKeys(const std::vector<int32_t>& days, int32_t sessTypeId,
                                            int32_t childId, int32_t chargeId) {
  std::vector<ExtraChargeKey> keys;
  for (int32_t day : days) {
    keys.push_back({day, sessTypeId, childId, chargeId});
  }
  return keys;
}

void DeleteExtraCharges(SqliteDb& db, const std::vector<ExtraChargeKey>& keys) {
  SqliteStatement remove = db.Prepare(
      "DELETE FROM ExtraCharges WHERE SessionDate = ? AND SessTypeID = ? AND ChildID = ? AND "
      "ChargeID = ?");
  for (const ExtraChargeKey& key : keys) {
    remove.Bind(1, static_cast<int64_t>(key.SessionDate))
        .Bind(2, static_cast<int64_t>(key.SessTypeID))
        .Bind(3, static_cast<int64_t>(key.ChildID))
        .Bind(4, static_cast<int64_t>(key.ChargeID));
    remove.Run();
    remove.Reset();
  }
}

}  // namespace

void RegisterExtraChargeOperations(OperationTable& table) {
  const auto& c = contracts::IBookingServices::Get();

  // Every charge type by ChargeID, with LastUse the latest SessionDate of
  // its extra charges (0 when it was never used).
  table.Add(c.LoadExtraCharges, [](CallContext& ctx) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT ChargeID, IFNULL(ChgDesc, ''), IFNULL((SELECT Max(E.SessionDate) FROM "
        "ExtraCharges AS E WHERE E.ChargeID = ChargeTypes.ChargeID), 0), HideInList FROM "
        "ChargeTypes ORDER BY ChargeID");
    contracts::ExtraCharges types;
    while (s.Step()) {
      types.push_back({static_cast<int32_t>(s.Int(0)), s.Text(1), static_cast<int32_t>(s.Int(2)),
                       s.Int(3) != 0});
    }
    return types;
  });

  // A new charge type: ChargeID one above the highest, the name's first 25
  // characters, shown in the lists (HideInList False). Answers the id.
  // Refuses a blank name. Several pages add types: no lock-out applies.
  table.Add(c.AddNewChargeType, [](CallContext& ctx, std::string& chargeName) -> int32_t {
    std::string trimmed = chargeName;
    TrimPChar(trimmed);
    if (trimmed.empty()) {
      throw EDataServerError(LoadStr(kBlankChargeNameText));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const auto id = static_cast<int32_t>(
        ScalarInt(db, "SELECT IFNULL(Max(ChargeID), 0) + 1 FROM ChargeTypes", {}));
    db.Prepare("INSERT INTO ChargeTypes (ChargeID, ChgDesc, HideInList) VALUES (?, ?, 0)")
        .Bind(1, static_cast<int64_t>(id))
        .Bind(2, CutToChars(chargeName, kChargeNameMax))
        .Run();
    transaction.Commit();
    return id;
  });

  // The session's extra charges by ChildID, then ChargeID, each amount as
  // money text.
  table.Add(c.LoadSessionExtChgs, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT ChildID, ChargeID, IFNULL(Amount, 0) FROM ExtraCharges WHERE SessionDate = ? AND "
        "SessTypeID = ? ORDER BY ChildID, ChargeID");
    s.Bind(1, static_cast<int64_t>(sessionDate)).Bind(2, static_cast<int64_t>(sessTypeId));
    contracts::VySessionExtChgs charges;
    while (s.Step()) {
      charges.Charges.push_back({static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)),
                                 CurrToStr(Currency::FromDouble(s.Real(2)))});
    }
    return charges;
  });

  // In one transaction, a charge of the type and amount at the session for
  // each listed child; a child already charged that type there keeps the
  // one row it has. Refuses, writing nothing, a user locked out of the
  // Attendance List page or its booking edits, an unknown charge type, an
  // amount that is not money text, a list that cannot be read and a child
  // not booked at the session.
  table.Add(c.AddSessionExtraCharges,
            [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId, int32_t& chargeTypeId,
               std::string& amount, std::string& childIds) {
              RequireAttendanceListEdits(ctx);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireChargeType(db, chargeTypeId);
              const Currency money = ReadMoneyText(amount);
              const std::vector<int32_t> children = ReadIdList(childIds);
              for (int32_t id : children) {
                if (ScalarInt(db,
                              "SELECT Count(*) FROM Bookings WHERE SessionDate = ? AND SessTypeID "
                              "= ? AND ChildID = ?",
                              {sessionDate, sessTypeId, id}) == 0) {
                  throw EDataServerError(Format(LoadStr(kChildNotBookedText), id));
                }
              }
              std::vector<ExtraChargeKey> keys;
              for (int32_t id : children) {
                keys.push_back({sessionDate, sessTypeId, id, chargeTypeId});
              }
              AddExtraCharges(db, keys, money);
              transaction.Commit();
            });

  // In one transaction, deletes the listed (ChildID, ChargeID) charges of
  // the session; the amounts sent are not read. Refuses a user locked out
  // of the Attendance List page or its booking edits.
  table.Add(c.DeleteSessionExtraCharges,
            [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
               contracts::VySessionExtChgs& details) {
              RequireAttendanceListEdits(ctx);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              std::vector<ExtraChargeKey> keys;
              for (const contracts::SessionExtChg& charge : details.Charges) {
                keys.push_back({sessionDate, sessTypeId, charge.ChildID, charge.ChargeID});
              }
              DeleteExtraCharges(db, keys);
              transaction.Commit();
            });

  // In one transaction, a charge of the type and amount for the child on
  // each listed day of the session type; a day already charged that type
  // keeps the one row it has. Refuses, writing nothing, a user locked out of
  // the Extra Charges page, an unknown session type or charge type (0
  // included), an amount that is not money text, a list that cannot be
  // read, a day without a booking or waiting-list entry of the child in the
  // type, and a day on or before the child's latest submitted week of the
  // type's site and care type.
  table.Add(c.AddChildExtraCharges,
            [](CallContext& ctx, int32_t& childId, int32_t& sessTypeId, int32_t& chargeId,
               std::string& amount, std::string& sessionDates) {
              RequirePageNotLockedOut(ctx, "btnExtraCharges", "Extra Charges");
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              const SessionTypeRow type = RequireSessionType(db, sessTypeId);
              RequireChargeType(db, chargeId);
              const Currency money = ReadMoneyText(amount);
              const std::vector<int32_t> days = ReadDayList(sessionDates);
              RequireBookedDays(db, childId, sessTypeId, days);
              RequireAfterSubmittedWeek(db, childId, type, days);
              AddExtraCharges(db, ChildChargeKeys(days, sessTypeId, childId, chargeId), money);
              transaction.Commit();
            });

  // In one transaction, deletes the child's charges of the type and charge
  // type on the listed days. Refuses, writing nothing, a user locked out of
  // the Extra Charges page, an unknown session type or charge type (0
  // included), a list that cannot be read and a day on or before the
  // child's latest submitted week of the type's site and care type.
  table.Add(c.DeleteChildExtraCharges, [](CallContext& ctx, int32_t& childId, int32_t& sessTypeId,
                                          int32_t& chargeId, std::string& sessionDates) {
    RequirePageNotLockedOut(ctx, "btnExtraCharges", "Extra Charges");
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const SessionTypeRow type = RequireSessionType(db, sessTypeId);
    RequireChargeType(db, chargeId);
    const std::vector<int32_t> days = ReadDayList(sessionDates);
    RequireAfterSubmittedWeek(db, childId, type, days);
    DeleteExtraCharges(db, ChildChargeKeys(days, sessTypeId, childId, chargeId));
    transaction.Commit();
  });

  // The session type's name; refuses an unknown type.
  table.Add(c.GetSessionName, [](CallContext& ctx, int32_t& sessTypeId) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT IFNULL(SessionType, '') FROM SessionTypes WHERE SessTypeID = ?");
    s.Bind(1, static_cast<int64_t>(sessTypeId));
    if (!s.Step()) {
      throw EDataServerError(Format(LoadStr(kNoSessionTypeText), sessTypeId));
    }
    return s.Text(0);
  });

  // In one transaction, deletes the listed children's bookings of the
  // session with their extra charges and activity bookings there. No date
  // rule (the attendance list applies none). Refuses a user locked out of
  // the Attendance List page or its booking edits and a list that cannot
  // be read.
  table.Add(c.DeleteSessionBookings,
            [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId, std::string& childIds) {
              RequireAttendanceListEdits(ctx);
              const std::vector<int32_t> children = ReadIdList(childIds);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              for (const char* table : {"Bookings", "ExtraCharges", "SessionActivityBookings"}) {
                SqliteStatement remove = db.Prepare(std::string("DELETE FROM ") + table +
                                                    " WHERE SessionDate = ? AND SessTypeID = ? AND "
                                                    "ChildID = ?");
                for (int32_t id : children) {
                  remove.Bind(1, static_cast<int64_t>(sessionDate))
                      .Bind(2, static_cast<int64_t>(sessTypeId))
                      .Bind(3, static_cast<int64_t>(id));
                  remove.Run();
                  remove.Reset();
                }
              }
              transaction.Commit();
            });
}

}  // namespace qb
