// ISessionServices: defining new session types, from the sessions page's
// wizard and its new session type dialog.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "platform/rtl/format.h"
#include "server/contracts/session_services.h"

namespace qb {

namespace {

constexpr int kNoSiteText = 70170;
constexpr int kNoCareTypeText = 70171;
constexpr int kNoFundingText = 70172;
constexpr int kBlankNameText = 70173;
constexpr int kBadTimesText = 70174;
constexpr int32_t kSecondsPerDay = 86400;

// Light colours (0xBBGGRR) that keep a calendar's black text readable.
constexpr int64_t kSessionColors[] = {0xC0E0FF, 0xFFE0C0, 0xC0FFC0, 0xFFC0E0, 0xC0FFFF, 0xE0C0FF,
                                      0xFFFFC0, 0xD0D0FF, 0xC0F0E0, 0xE0E0E0, 0xA0D0FF, 0xFFD0A0};

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c == ' ' || c == '\t'; });
}

bool SiteExists(SqliteDb& db, int64_t locationId) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM Locations WHERE LocationID = ?");
  s.Bind(1, locationId);
  return s.Step();
}

bool ApprovalExists(SqliteDb& db, int64_t locationId, int64_t careType) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM Funding WHERE LocationID = ? AND CareType = ?");
  s.Bind(1, locationId).Bind(2, careType);
  return s.Step();
}

// The first colour of the list that no session type has yet; when every
// one is taken, the list again from the new type's id.
int64_t NewSessionColor(SqliteDb& db, int64_t sessTypeId) {
  std::set<int64_t> used;
  SqliteStatement s = db.Prepare("SELECT SessionColor FROM SessionTypes");
  while (s.Step()) {
    used.insert(s.Int(0));
  }
  for (int64_t color : kSessionColors) {
    if (!used.contains(color)) {
      return color;
    }
  }
  return kSessionColors[sessTypeId % std::size(kSessionColors)];
}

void RequireValidType(SqliteDb& db, const contracts::VyNewSessionType& t) {
  if (!SiteExists(db, t.LocationID)) {
    throw EDataServerError(Format(LoadStr(kNoSiteText), t.LocationID));
  }
  if (t.CareType < 0 || t.CareType > 5) {
    throw EDataServerError(Format(LoadStr(kNoCareTypeText), t.CareType));
  }
  if (t.CareType != 0 && !ApprovalExists(db, t.LocationID, t.CareType)) {
    throw EDataServerError(Format(LoadStr(kNoFundingText), t.CareType));
  }
  if (IsBlank(t.SessionType) || IsBlank(t.AbbrevName)) {
    throw EDataServerError(LoadStr(kBlankNameText));
  }
  if (t.StartTime < 0 || t.StartTime >= kSecondsPerDay || t.EndTime <= t.StartTime ||
      t.EndTime - t.StartTime > kSecondsPerDay) {
    throw EDataServerError(LoadStr(kBadTimesText));
  }
}

}  // namespace

void RegisterSessionTypeOperations(OperationTable& table) {
  const auto& c = contracts::ISessionServices::Get();

  // Adds a session type with the record's fields and answers its SessTypeID
  // (the highest so far + 1). The new type has roll type 0, no short-stay
  // prompt, a colour no other type has while the list lasts, and for day
  // care (care types 4 and 5) public holiday sessions allowed and its
  // preschool component not yet chosen (Null); other care types allow no
  // sessions on public holidays and have no preschool (0). Refused, writing nothing: a user locked
  // out of the Sessions page, a site that does not exist, a care type outside 0-5, a funded care
  // type (1-5) without a funding approval of that type at the site, a blank name or abbreviation,
  // and times that do not make a session (a start outside the day, an end not after the start, more
  // than 24 hours; an end beyond midnight is the next day's).
  table.Add(c.AddSessionType, [](CallContext& ctx, contracts::VyNewSessionType& t) {
    RequirePageNotLockedOut(ctx, "btnSessions", "Sessions");
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireValidType(db, t);
    SqliteStatement next = db.Prepare("SELECT IFNULL(Max(SessTypeID), 0) + 1 FROM SessionTypes");
    next.Step();
    const int64_t id = next.Int(0);
    const bool dayCare = t.CareType >= 4;
    SqliteStatement insert = db.Prepare(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
        "MaxAttend, PromptShortStay, StartTime, EndTime, PrintStartTime, PrintEndTime, "
        "AllowPubHolSessions, SessionColor, Child02Incl, Child2Only, Child3Up, SchoolAgeIncl, "
        "RollType, PreschoolIndicator) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "0, "
        "?)");
    insert.Bind(1, id)
        .Bind(2, t.SessionType)
        .Bind(3, t.AbbrevName)
        .Bind(4, static_cast<int64_t>(t.LocationID))
        .Bind(5, static_cast<int64_t>(t.CareType))
        .Bind(6, static_cast<int64_t>(t.MaxAttend))
        .Bind(7, static_cast<int64_t>(t.StartTime))
        .Bind(8, static_cast<int64_t>(t.EndTime))
        .Bind(9, static_cast<int64_t>(t.PrintStartTime ? 1 : 0))
        .Bind(10, static_cast<int64_t>(t.PrintEndTime ? 1 : 0))
        .Bind(11, static_cast<int64_t>(dayCare ? 1 : 0))
        .Bind(12, NewSessionColor(db, id))
        .Bind(13, static_cast<int64_t>(t.Child02Incl ? 1 : 0))
        .Bind(14, static_cast<int64_t>(t.Child2Only ? 1 : 0))
        .Bind(15, static_cast<int64_t>(t.Child3Up ? 1 : 0))
        .Bind(16, static_cast<int64_t>(t.SchoolAgeIncl ? 1 : 0));
    if (dayCare) {
      insert.BindNull(17);
    } else {
      insert.Bind(17, int64_t{0});
    }
    insert.Run();
    transaction.Commit();
    return static_cast<int32_t>(id);
  });
}

}  // namespace qb
