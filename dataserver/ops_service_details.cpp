// The Service Details page's operations: what CCMS holds about each funding
// approval (ServiceDetails, ApprovalPlaces, Accreditations), the changes
// the service sends it, its operational profiles and fee sets, and which
// approvals have operational profiles not yet sent. CCMS itself is the
// simulation of ccms_sim.h. The writes are the page's and refuse users who
// are not key users; each is one transaction, run after CCMS was reached
// (a timeout writes nothing).

#include <optional>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/windows_1252.h"
#include "dataserver/call_context.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/fee_sets.h"
#include "dataserver/lockouts.h"
#include "dataserver/op_profiles.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoServiceDetailsText = 71121;
constexpr int kDetailsRecordedText = 71122;
constexpr int kDetailsPendingText = 71123;

const char kPageName[] = "Service Details";

// CCMSMessageSources 1 "Service", CCMSMessageTypes 1 "Information".
constexpr int64_t kServiceSource = 1;
constexpr int64_t kInformation = 1;
// OpProfileStatuses: 1 New (not sent), 2 Submitted, 3 Accepted.
constexpr int64_t kProfileNew = 1;
constexpr int64_t kProfileSubmitted = 2;
constexpr int64_t kProfileAccepted = 3;

const char* const kCareTypeCodes[] = {"REG", "ASC", "BSC", "VAC", "LDC", "OCC"};

using Details = contracts::VyNewServiceDetails;

// The name and address fields: a change waits for the approval's next
// operational profile as the NewServiceDetails row of its DetailID.
struct TPendingField {
  int64_t DetailID;
  std::string Details::*Value;
};

const TPendingField kPendingFields[] = {
    {1, &Details::ServiceName},    {2, &Details::BusinessBuilding}, {3, &Details::BusinessStreet},
    {4, &Details::BusinessSuburb}, {5, &Details::BusinessState},    {6, &Details::BusinessPostcode},
    {7, &Details::PostalBuilding}, {8, &Details::PostalStreet},     {9, &Details::PostalSuburb},
    {10, &Details::PostalState},   {11, &Details::PostalPostcode},
};

struct TProfile {
  int64_t ID = 0;
  int64_t DateOfEffect = 0;
};

SqliteStatement& BindApproval(SqliteStatement& s, int32_t locationID, int32_t careType) {
  return s.Bind(1, static_cast<int64_t>(locationID)).Bind(2, static_cast<int64_t>(careType));
}

bool HasServiceDetails(SqliteDb& db, int32_t locationID, int32_t careType) {
  SqliteStatement s =
      db.Prepare("SELECT 1 FROM ServiceDetails WHERE LocationID = ?1 AND CareType = ?2");
  return BindApproval(s, locationID, careType).Step();
}

// The approval's name and address as the page shows them: the stored
// fields with the pending changes not yet overtaken by a current profile
// CCMS has processed, a later profile's change winning.
std::vector<std::string> ShownNameAndAddress(SqliteDb& db, int32_t locationID, int32_t careType) {
  std::string columns;
  for (const TPendingField& field : kPendingFields) {
    columns += std::string(columns.empty() ? "" : ", ") + "IFNULL(" +
               PendingDetailColumn(field.DetailID) + ", '')";
  }
  SqliteStatement stored = db.Prepare("SELECT " + columns +
                                      " FROM ServiceDetails WHERE LocationID = ?1 AND "
                                      "CareType = ?2");
  BindApproval(stored, locationID, careType).Step();
  std::vector<std::string> shown;
  for (size_t i = 0; i < std::size(kPendingFields); ++i) {
    shown.push_back(stored.Text(static_cast<int>(i)));
  }
  SqliteStatement pending = db.Prepare(
      "SELECT N.DetailID, IFNULL(N.DetailValue, '') FROM NewServiceDetails AS N INNER JOIN "
      "OperationalProfiles AS P ON P.OperationalProfileID = N.OperationalProfileID WHERE "
      "P.LocationID = ?1 AND P.CareType = ?2 AND NOT EXISTS (SELECT 1 FROM OperationalProfiles "
      "AS OP WHERE OP.LocationID = P.LocationID AND OP.CareType = P.CareType AND OP.IsCurrent "
      "<> 0 AND OP.StatusID > 2 AND OP.OperationalProfileID >= N.OperationalProfileID) ORDER BY "
      "N.OperationalProfileID");
  BindApproval(pending, locationID, careType);
  while (pending.Step()) {
    const int64_t id = pending.Int(0);
    if (id >= 1 && id <= static_cast<int64_t>(std::size(kPendingFields))) {
      shown[static_cast<size_t>(id - 1)] = pending.Text(1);
    }
  }
  return shown;
}

// The approval's newest operational profile that is not yet current: not
// sent, or sent for a date still to come.
std::optional<TProfile> NextProfile(SqliteDb& db, int32_t locationID, int32_t careType) {
  SqliteStatement s = db.Prepare(
      "SELECT OperationalProfileID, IFNULL(DateOfEffect, 0) FROM OperationalProfiles WHERE "
      "LocationID = ?1 AND CareType = ?2 AND IsCurrent = 0 AND (IFNULL(StatusID, 0) <= ?3 OR "
      "(StatusID IN (?4, ?5) AND DateOfEffect > ?6)) ORDER BY OperationalProfileID DESC LIMIT 1");
  BindApproval(s, locationID, careType)
      .Bind(3, kProfileNew)
      .Bind(4, kProfileSubmitted)
      .Bind(5, kProfileAccepted)
      .Bind(6, static_cast<int64_t>(ServerDayNo()));
  if (!s.Step()) {
    return std::nullopt;
  }
  return TProfile{s.Int(0), s.Int(1)};
}

void SetStoredField(SqliteDb& db, int32_t locationID, int32_t careType, const char* column,
                    const std::string& value) {
  SqliteStatement s = db.Prepare(
      Format("UPDATE ServiceDetails SET %s = ?3 WHERE LocationID = ?1 AND CareType = ?2", column));
  BindApproval(s, locationID, careType).Bind(3, value).Run();
}

void SetPendingField(SqliteDb& db, int64_t profileID, int64_t detailID, const std::string& value) {
  db.Prepare("DELETE FROM NewServiceDetails WHERE OperationalProfileID = ? AND DetailID = ?")
      .Bind(1, profileID)
      .Bind(2, detailID)
      .Run();
  db.Prepare(
        "INSERT INTO NewServiceDetails (OperationalProfileID, DetailID, DetailValue) VALUES (?, "
        "?, ?)")
      .Bind(1, profileID)
      .Bind(2, detailID)
      .Bind(3, value)
      .Run();
}

std::string ApprovalId(SqliteDb& db, int32_t locationID, int32_t careType) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(CCBApprovalId, '') FROM Funding WHERE LocationID = ?1 AND CareType = ?2");
  return BindApproval(s, locationID, careType).Step() ? s.Text(0) : std::string();
}

// An approval's label as the client names fundings: the care type's code,
// after the site's abbreviation and " - " when the service has several sites.
std::string FundingLabel(int64_t careType, const std::string& siteAbbrev, bool severalSites) {
  const char* code = careType >= 0 && careType < static_cast<int64_t>(std::size(kCareTypeCodes))
                         ? kCareTypeCodes[careType]
                         : "UNK";
  return severalSites ? Format("%s - %s", siteAbbrev, code) : std::string(code);
}

}  // namespace

void RegisterServiceDetailsOperations(OperationTable& table) {
  const contracts::ICCMSServices& ccms = contracts::ICCMSServices::Get();

  // Asks CCMS for an approval's details. The first query of an approval
  // (no ServiceDetails row) stores what CCMS holds (the simulation's
  // builder); later ones keep the stored rows. False, writing nothing: no
  // such funding approval, one without a CCB approval id, a CCMS refusal.
  // Refused: a user who is not a key user; a CCMS timeout.
  table.Add(ccms.QueryCCBApproval, [](CallContext& ctx, contracts::VyApprovalQuery& query) {
    RequireKeyUser(ctx, kPageName);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "QueryCCBApproval");
    sim.Reach();
    SqliteTransaction transaction(db);
    if (query.CareType == 0 || ApprovalId(db, query.LocationID, query.CareType).empty() ||
        !sim.Refusal(query.LocationID, query.CareType).empty()) {
      return false;
    }
    if (!HasServiceDetails(db, query.LocationID, query.CareType)) {
      sim.BuildServiceDetails(query.LocationID, query.CareType);
    }
    transaction.Commit();
    return true;
  });

  // Sends CCMS the service's details as the page edited them. The phone,
  // fax and e-mail (each when not empty) and the web address are stored at
  // once. The name and the ten address fields that differ from what the
  // page shows wait, as NewServiceDetails rows (DetailID 1-11, replacing the
  // profile's row of the same id), for the approval's newest profile that
  // is not yet current; without one they are stored at once. CCMS's
  // acknowledgement goes to the outbox. Never refused for what it holds.
  // Refused: a user who is not a key user, an approval without stored
  // details; a CCMS refusal or timeout.
  table.Add(ccms.UpdateServiceDetails, [](CallContext& ctx, int32_t& locationID, int32_t& careType,
                                          Details& details) {
    RequireKeyUser(ctx, kPageName);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "UpdateServiceDetails");
    sim.Reach();
    SqliteTransaction transaction(db);
    if (!HasServiceDetails(db, locationID, careType)) {
      throw EDataServerError(Format(LoadStr(kNoServiceDetailsText), locationID, careType));
    }
    sim.Refusal(locationID, careType);
    const struct {
      const char* Column;
      const std::string& Value;
      bool Always;
    } contacts[] = {
        {"ServicePhoneNumber", details.PhoneNumber, false},
        {"ServiceFaxNumber", details.FaxNumber, false},
        {"ServiceEmail", details.Email, false},
        {"ServiceWebAddress", details.WebAddress, true},
    };
    for (const auto& contact : contacts) {
      if (contact.Always || !contact.Value.empty()) {
        SetStoredField(db, locationID, careType, contact.Column, contact.Value);
      }
    }
    const std::vector<std::string> shown = ShownNameAndAddress(db, locationID, careType);
    const std::optional<TProfile> profile = NextProfile(db, locationID, careType);
    bool waiting = false;
    for (size_t i = 0; i < std::size(kPendingFields); ++i) {
      const TPendingField& field = kPendingFields[i];
      const std::string& value = details.*field.Value;
      if (value == shown[i]) {
        continue;
      }
      if (profile) {
        SetPendingField(db, profile->ID, field.DetailID, value);
        waiting = true;
      } else {
        SetStoredField(db, locationID, careType, PendingDetailColumn(field.DetailID), value);
      }
    }
    TCCMSAnnouncement news;
    news.LocationID = locationID;
    news.CareType = careType;
    news.SourceType = kServiceSource;
    news.SourceId = ApprovalId(db, locationID, careType);
    news.MessageType = kInformation;
    news.DateOfEffect = waiting ? static_cast<int32_t>(profile->DateOfEffect) : ServerDayNo();
    news.Text = waiting ? Format(LoadStr(kDetailsPendingText), DayNoToText(news.DateOfEffect))
                        : LoadStr(kDetailsRecordedText);
    sim.Announce(news);
    transaction.Commit();
  });

  const contracts::IVyDataServer& data = contracts::IVyDataServer::Get();

  // Saves a new operational profile, unsent (op_profiles.h has its rules).
  // Refused: a user who is not a key user; what AddOpProfileRow refuses.
  table.Add(data.AddOpProfile, [](CallContext& ctx, contracts::NewOpProfile& profile) {
    RequireKeyUser(ctx, kPageName);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const int32_t id = AddOpProfileRow(db, profile);
    transaction.Commit();
    return id;
  });

  // Deletes an unsent operational profile. Refused: a user who is not a key
  // user; an unknown profile or one already sent.
  table.Add(data.DeleteOpProfile, [](CallContext& ctx, int32_t& profileID) {
    RequireKeyUser(ctx, kPageName);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    DeleteUnsentOpProfile(db, profileID);
    transaction.Commit();
  });

  // A fee set's published comment: Base64 of the raw DEFLATE of its 8-bit
  // text; empty for an unknown id or an empty comment.
  table.Add(data.GetAdditionalComment, [](CallContext& ctx, int32_t& commentID) {
    const std::string text = PublishedComment(ctx.Service().Db(), commentID);
    return text.empty() ? std::string() : CompressedPayload(Utf8ToWin1252(text));
  });

  // Sends CCMS every unsent operational profile of the approval and records
  // its decision on each (op_profiles.h); the profile in force is then
  // worked out again. False when there was none to send. Refused: a user
  // who is not a key user, an approval that is not funded; a CCMS refusal
  // or timeout.
  table.Add(ccms.UpdateOperationalProfiles,
            [](CallContext& ctx, int32_t& locationID, int32_t& careType) {
              RequireKeyUser(ctx, kPageName);
              SqliteDb& db = ctx.Service().Db();
              TCCMSSim sim(db, "UpdateOperationalProfiles");
              sim.Reach();
              SqliteTransaction transaction(db);
              RequireFundedApproval(db, locationID, careType);
              sim.Refusal(locationID, careType);
              const bool sent = SendOpProfiles(db, sim, locationID, careType, ctx.User());
              RefreshCurrentServiceRows(db, locationID, careType);
              transaction.Commit();
              return sent;
            });

  // Sends CCMS a new fee set and stores it with CCMS's decision
  // (fee_sets.h); the fee set in force is then worked out again. Answers
  // the new FeeHeaderID, accepted or rejected. Refused: a user who is not a
  // key user; what StoreFeeSet refuses; a CCMS refusal or timeout.
  table.Add(ccms.UpdateFees, [](CallContext& ctx, int32_t& locationID, int32_t& careType,
                                contracts::VyUpdateFeesHeader& fees) {
    RequireKeyUser(ctx, kPageName);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "UpdateFees");
    sim.Reach();
    SqliteTransaction transaction(db);
    const int32_t id = StoreFeeSet(db, sim, locationID, careType, fees);
    RefreshCurrentServiceRows(db, locationID, careType);
    transaction.Commit();
    return id;
  });

  // The labels of the approvals with operational profiles not yet sent, in
  // site and care type order, joined by ", "; empty when there are none.
  table.Add(data.UnsentOpProfileFundings, [](CallContext& ctx) {
    SqliteDb& db = ctx.Service().Db();
    SqliteStatement sites = db.Prepare("SELECT Count(*) FROM Locations");
    const bool severalSites = sites.Step() && sites.Int(0) >= 2;
    SqliteStatement s = db.Prepare(
        "SELECT DISTINCT P.LocationID, P.CareType, IFNULL(L.SiteAbbrev, '') FROM "
        "OperationalProfiles AS P LEFT JOIN Locations AS L ON L.LocationID = P.LocationID WHERE "
        "IFNULL(P.StatusID, 0) <= ? ORDER BY P.LocationID, P.CareType");
    s.Bind(1, kProfileNew);
    std::string labels;
    while (s.Step()) {
      labels += (labels.empty() ? "" : ", ") + FundingLabel(s.Int(1), s.Text(2), severalSites);
    }
    return labels;
  });
}

}  // namespace qb
