/*
 * Carries an operational profile from entry to decision, with StatusID marking how far it is:
 * NULL, 0 or 1 counts as unsent, 3 is accepted and 4 rejected. AddOpProfileRow runs its checks and
 * then writes the profile and its hours lines; DeleteUnsentOpProfile and SendOpProfiles act only
 * on rows still unsent. Sending judges each profile with RejectReason, stores the outcome and
 * announces it through the TCCMSSim. No transaction is opened here, so the several writes of one
 * call hold together only inside the caller's.
 */
#include "dataserver/op_profiles.h"

#include <optional>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoApprovalText = 70640;
constexpr int kNoStatusText = 71400;
constexpr int kReasonNotAllowedText = 71401;
constexpr int kNoDayText = 71402;
constexpr int kTimeOutsideDayText = 71403;
constexpr int kUnsentOnDateText = 71404;
constexpr int kNoProfileText = 71405;
constexpr int kProfileSentText = 71406;
constexpr int kWeeksRejected = 71407;
constexpr int kHoursRejected = 71408;
constexpr int kNoDaysRejected = 71409;
constexpr int kAcceptedNews = 71410;
constexpr int kRejectedNews = 71411;
constexpr int kNotFutureText = 71421;
constexpr int kReasonRequiredText = 71423;
constexpr int kBadHoursText = 71424;

// CCMSMessageSources 1 "Service"; CCMSMessageTypes 1 "Information", 2
// "Warning".
constexpr int64_t kServiceSource = 1;
constexpr int64_t kInformation = 1;
constexpr int64_t kWarning = 2;
// OpProfileStatuses.
constexpr int64_t kProfileNew = 1;
constexpr int64_t kProfileAccepted = 3;
constexpr int64_t kProfileRejected = 4;
// OperationalStatuses 3 "Operational": the approval operates, on the days
// and hours its profile lists.
constexpr int64_t kOperational = 3;

constexpr int32_t kSecondsPerDay = 86400;
constexpr double kMostHoursPerWeek = 168;
constexpr int64_t kMostWeeksPerYear = 52;
constexpr int kUpdatedByChars = 30;

int64_t I(int32_t value) {
  return static_cast<int64_t>(value);
}

// "040:30" as hours (40.5); none for any other form.
std::optional<double> ReadHours(const std::string& text) {
  // The colon must be followed by exactly two digits and preceded by one to four, which also keeps
  // stoi in range. "040:30" has its colon at 3 and a length of 6, giving 40 + 30 / 60 = 40.5;
  // "40:60", ":30" and "-1:00" give none.
  const size_t colon = text.find(':');
  if (colon == 0 || colon == std::string::npos || text.size() != colon + 3 ||
      text.find_first_not_of("0123456789") != colon ||
      text.find_first_not_of("0123456789", colon + 1) != std::string::npos || colon > 4) {
    return std::nullopt;
  }
  const int hours = std::stoi(text.substr(0, colon));
  const int minutes = std::stoi(text.substr(colon + 1));
  if (minutes >= 60) {
    return std::nullopt;
  }
  return hours + minutes / 60.0;
}

// Doubles as the check that the status exists: an unknown id throws, while a known one with a NULL
// name gives empty text.
std::string StatusName(SqliteDb& db, int32_t statusID) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(OperationalStatus, '') FROM OperationalStatuses WHERE OperationalStatusID = "
      "?");
  s.Bind(1, I(statusID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoStatusText), statusID));
  }
  return s.Text(0);
}

void RequireAllowedReason(SqliteDb& db, int32_t statusID, int32_t reasonID) {
  const std::string status = StatusName(db, statusID);
  // One query counts the status's allowed reasons and how many of them equal the one given. If a
  // status allows 2 and 5, reason 0 is refused as missing, 3 as not allowed, and 5 passes. With no
  // rows listed, reason 0 passes; Sum is then NULL, and refusing another reason relies on that
  // being read as 0.
  SqliteStatement allowed = db.Prepare(
      "SELECT Count(*), Sum(ChangeReasonID = ?2) FROM AllowedChangeReasons WHERE "
      "OperationalStatusID = ?1");
  allowed.Bind(1, I(statusID)).Bind(2, I(reasonID)).Step();
  const bool anyAllowed = allowed.Int(0) > 0;
  if (anyAllowed && reasonID == 0) {
    throw EDataServerError(LoadStr(kReasonRequiredText));
  }
  if (reasonID != 0 && allowed.Int(1) == 0) {
    throw EDataServerError(Format(LoadStr(kReasonNotAllowedText), reasonID, status));
  }
}

// An empty list passes; for an operational profile that is settled at sending, where RejectReason
// turns it down.
void RequireHoursLines(SqliteDb& db, const contracts::OpProfileHoursArray& lines) {
  for (const contracts::OpProfileHours& line : lines) {
    SqliteStatement day = db.Prepare("SELECT 1 FROM OpProfileDays WHERE DayID = ?");
    if (!day.Bind(1, I(line.DayID)).Step()) {
      throw EDataServerError(Format(LoadStr(kNoDayText), line.DayID));
    }
    for (int32_t time : {line.OpenTime, line.CloseTime}) {
      // Times are seconds into the day, so 0 to 86399 is accepted and 86400, the next midnight, is
      // not.
      if (time < 0 || time >= kSecondsPerDay) {
        throw EDataServerError(LoadStr(kTimeOutsideDayText));
      }
    }
  }
}

// A profile already accepted or rejected on that date does not block a new one, because its
// StatusID is above 1.
void RequireNoUnsentOnDate(SqliteDb& db, const contracts::NewOpProfile& p) {
  SqliteStatement s = db.Prepare(
      "SELECT 1 FROM OperationalProfiles WHERE LocationID = ? AND CareType = ? AND DateOfEffect "
      "= ? AND IFNULL(StatusID, 0) <= ?");
  s.Bind(1, I(p.LocationID)).Bind(2, I(p.CareType)).Bind(3, I(p.DateOfEffect)).Bind(4, kProfileNew);
  if (s.Step()) {
    throw EDataServerError(Format(LoadStr(kUnsentOnDateText), DayNoToText(p.DateOfEffect)));
  }
}

// What the decision needs to know of an unsent profile, with NULLs already read as 0. StatusID
// here holds the OperationalStatusID column, not the StatusID column that tells sent from unsent.
struct TUnsentProfile {
  int64_t ID = 0;
  int32_t DateOfEffect = 0;
  int64_t StatusID = 0;
  int64_t WeeksPerYear = 0;
  double HoursPerWeek = 0;
  int64_t HoursLines = 0;
};

// Read to the end before anything is decided, since SendOpProfiles changes the StatusID this query
// filters on.
std::vector<TUnsentProfile> UnsentProfiles(SqliteDb& db, int32_t locationID, int32_t careType) {
  SqliteStatement s = db.Prepare(
      "SELECT P.OperationalProfileID, IFNULL(P.DateOfEffect, 0), IFNULL(P.OperationalStatusID, "
      "0), IFNULL(P.WeeksPerYear, 0), IFNULL(P.HoursPerWeek, 0), (SELECT Count(*) FROM "
      "OperationalProfileHours AS H WHERE H.OperationalProfileID = P.OperationalProfileID) FROM "
      "OperationalProfiles AS P WHERE P.LocationID = ? AND P.CareType = ? AND IFNULL(P.StatusID, "
      "0) <= ? ORDER BY P.DateOfEffect, P.OperationalProfileID");
  s.Bind(1, I(locationID)).Bind(2, I(careType)).Bind(3, kProfileNew);
  std::vector<TUnsentProfile> profiles;
  while (s.Step()) {
    profiles.push_back(
        {s.Int(0), static_cast<int32_t>(s.Int(1)), s.Int(2), s.Int(3), s.Real(4), s.Int(5)});
  }
  return profiles;
}

// Why CCMS rejects the profile; empty when it accepts it.
std::string RejectReason(const TUnsentProfile& p) {
  // The first failing test gives the only reason reported. AddOpProfileRow stores any number of
  // weeks, so 0 or 53 is caught here; hours of exactly 168 pass, while "168:30", stored as 168.5,
  // does not.
  if (p.WeeksPerYear < 1 || p.WeeksPerYear > kMostWeeksPerYear) {
    return LoadStr(kWeeksRejected);
  }
  if (p.HoursPerWeek > kMostHoursPerWeek) {
    return LoadStr(kHoursRejected);
  }
  if (p.StatusID == kOperational && p.HoursLines == 0) {
    return LoadStr(kNoDaysRejected);
  }
  return {};
}

}  // namespace

void RequireFundedApproval(SqliteDb& db, int32_t locationID, int32_t careType) {
  SqliteStatement s =
      db.Prepare("SELECT 1 FROM Funding WHERE LocationID = ? AND CareType = ? AND CareType <> 0");
  if (!s.Bind(1, I(locationID)).Bind(2, I(careType)).Step()) {
    throw EDataServerError(Format(LoadStr(kNoApprovalText), locationID, careType));
  }
}

void AnnounceDecision(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                      int32_t dateOfEffect, bool accepted, const std::string& text) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(CCBApprovalId, '') FROM Funding WHERE LocationID = ? AND CareType = ?");
  s.Bind(1, I(locationID)).Bind(2, I(careType));
  TCCMSAnnouncement news;
  news.LocationID = locationID;
  news.CareType = careType;
  news.SourceType = kServiceSource;
  // Without a funding row the decision is still announced, with an empty source id.
  news.SourceId = s.Step() ? s.Text(0) : std::string();
  news.MessageType = accepted ? kInformation : kWarning;
  news.DateOfEffect = dateOfEffect;
  news.Text = text;
  sim.Announce(news);
}

int32_t AddOpProfileRow(SqliteDb& db, const contracts::NewOpProfile& p) {
  RequireFundedApproval(db, p.LocationID, p.CareType);
  // The server's current day is refused too, so tomorrow is the earliest date.
  if (p.DateOfEffect <= ServerDayNo()) {
    throw EDataServerError(LoadStr(kNotFutureText));
  }
  RequireAllowedReason(db, p.OperationalStatusID, p.ChangeReasonID);
  const std::optional<double> hours = ReadHours(p.HoursPerWeek);
  if (!hours || *hours <= 0) {
    throw EDataServerError(LoadStr(kBadHoursText));
  }
  RequireHoursLines(db, p.OpProfileHours);
  RequireNoUnsentOnDate(db, p);
  // Starts with an empty row id and reject reason and no update stamp; SendOpProfiles sets these
  // when the decision is made.
  SqliteStatement add = db.Prepare(
      "INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, "
      "OperationalProfileRowId, OperationalStatusID, ChangeReasonID, StatusID, IsCurrent, "
      "RejectReason, HoursPerWeek, WeeksPerYear, LastUpdatedOn, LastUpdatedBy) VALUES (?, ?, ?, "
      "'', ?, ?, ?, 0, '', ?, ?, 0, '')");
  add.Bind(1, I(p.LocationID))
      .Bind(2, I(p.CareType))
      .Bind(3, I(p.DateOfEffect))
      .Bind(4, I(p.OperationalStatusID))
      .Bind(5, I(p.ChangeReasonID))
      .Bind(6, kProfileNew)
      .Bind(7, *hours)
      .Bind(8, I(p.WeeksPerYear))
      .Run();
  // Taken before the hours lines go in, as each of those inserts would replace SQLite's last row
  // id.
  const int64_t id = db.LastInsertRowId();
  SqliteStatement line = db.Prepare(
      "INSERT INTO OperationalProfileHours (OperationalProfileID, DayID, OpenTime, CloseTime) "
      "VALUES (?, ?, ?, ?)");
  for (const contracts::OpProfileHours& h : p.OpProfileHours) {
    line.Reset();
    line.Bind(1, id).Bind(2, I(h.DayID)).Bind(3, I(h.OpenTime)).Bind(4, I(h.CloseTime)).Run();
  }
  return static_cast<int32_t>(id);
}

void DeleteUnsentOpProfile(SqliteDb& db, int32_t profileID) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(StatusID, 0), IFNULL(DateOfEffect, 0) FROM OperationalProfiles WHERE "
      "OperationalProfileID = ?");
  if (!s.Bind(1, I(profileID)).Step()) {
    throw EDataServerError(Format(LoadStr(kNoProfileText), profileID));
  }
  // A rejected profile counts as sent as well, so it stays on record along with its reason.
  if (s.Int(0) > kProfileNew) {
    throw EDataServerError(
        Format(LoadStr(kProfileSentText), DayNoToText(static_cast<int32_t>(s.Int(1)))));
  }
  // Rows that refer to the profile go before the profile itself. The names come from this fixed
  // list and are formatted in, because an SQL parameter cannot stand for a table.
  for (const char* table :
       {"OperationalProfileHours", "NewServiceDetails", "OperationalProfiles"}) {
    db.Prepare(Format("DELETE FROM %s WHERE OperationalProfileID = ?", table))
        .Bind(1, I(profileID))
        .Run();
  }
}

bool SendOpProfiles(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                    const std::string& user) {
  const std::vector<TUnsentProfile> profiles = UnsentProfiles(db, locationID, careType);
  for (const TUnsentProfile& p : profiles) {
    const std::string reason = RejectReason(p);
    // Acceptance is read from the empty text, so the message table's rejection texts must not be
    // empty.
    const bool accepted = reason.empty();
    // A new row id is drawn only for an accepted profile. Either outcome lifts StatusID above 1,
    // so a second call does not send the same profile again.
    db.Prepare(
          "UPDATE OperationalProfiles SET StatusID = ?, OperationalProfileRowId = ?, "
          "RejectReason = ?, LastUpdatedOn = ?, LastUpdatedBy = ? WHERE OperationalProfileID = ?")
        .Bind(1, accepted ? kProfileAccepted : kProfileRejected)
        .Bind(2, accepted ? sim.NextId("OP") : std::string())
        .Bind(3, reason)
        .Bind(4, static_cast<int64_t>(ServerLongTime()))
        .Bind(5, CutToChars(user, kUpdatedByChars))
        .Bind(6, p.ID)
        .Run();
    const std::string date = DayNoToText(p.DateOfEffect);
    AnnounceDecision(db, sim, locationID, careType, p.DateOfEffect, accepted,
                     accepted ? Format(LoadStr(kAcceptedNews), date)
                              : Format(LoadStr(kRejectedNews), date, reason));
  }
  return !profiles.empty();
}

}  // namespace qb
