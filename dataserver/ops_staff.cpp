// The Personnel page's staff records, the approvals (services) each person
// works for with a role, and the dated personnel updates that carry role
// changes to CCMS. The page's writes refuse users who are not key users;
// sending a person's updates is also Send Now's, so it checks no page.
// Every operation is one transaction; bad input (an unknown person,
// approval or role) is refused writing nothing.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/personnel_sending.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoApprovalText = 70640;
constexpr int kFieldsRequiredText = 71330;
constexpr int kNewWithEndDateText = 71331;
constexpr int kPastDateText = 71332;
constexpr int kNoPersonText = 71333;
constexpr int kNoRoleText = 71334;
constexpr int kNotOnServiceText = 71335;
constexpr int kAlreadyOnServiceText = 71336;
constexpr int kPersonEndedText = 71337;
// What CCMS answers when it rejects an update dated in the past.
constexpr int kRetrospectiveError = 71338;

const char kPageName[] = "Personnel";
constexpr int32_t kSent = 1;
constexpr int32_t kFailed = 2;

int64_t I(int32_t value) {
  return static_cast<int64_t>(value);
}

bool Exists(SqliteDb& db, const std::string& sql, std::initializer_list<int64_t> keys) {
  SqliteStatement s = db.Prepare(sql);
  int index = 1;
  for (int64_t key : keys) {
    s.Bind(index++, key);
  }
  return s.Step();
}

void RequirePerson(SqliteDb& db, int32_t personID) {
  if (!Exists(db, "SELECT 1 FROM Personnel WHERE PersonID = ?", {personID})) {
    throw EDataServerError(Format(LoadStr(kNoPersonText), personID));
  }
}

void RequireRole(SqliteDb& db, int32_t roleID) {
  if (!Exists(db, "SELECT 1 FROM Roles WHERE RoleID = ?", {roleID})) {
    throw EDataServerError(Format(LoadStr(kNoRoleText), roleID));
  }
}

void RequireApproval(SqliteDb& db, int32_t locationID, int32_t careType) {
  if (careType == 0 || !Exists(db, "SELECT 1 FROM Funding WHERE LocationID = ? AND CareType = ?",
                               {locationID, careType})) {
    throw EDataServerError(Format(LoadStr(kNoApprovalText), locationID, careType));
  }
}

bool OnService(SqliteDb& db, int32_t locationID, int32_t careType, int32_t personID) {
  return Exists(db,
                "SELECT 1 FROM ServicePersonnel WHERE LocationID = ? AND CareType = ? AND "
                "PersonID = ?",
                {locationID, careType, personID});
}

void RequireOnService(SqliteDb& db, const contracts::PersonnelUpdate& u) {
  if (!OnService(db, u.LocationID, u.CareType, u.PersonID)) {
    throw EDataServerError(
        Format(LoadStr(kNotOnServiceText), u.PersonID, u.LocationID, u.CareType));
  }
}

// The record as the page saves it: title, both names, a start date, a
// relationship and a qualification (listed or other); a new person without
// an end date.
void CheckStaffMember(const contracts::NewStaffMember& m) {
  if (m.Title.empty() || m.FirstName.empty() || m.LastName.empty() || m.StartDate == 0 ||
      m.Relationship.empty() || (m.Qualification1.empty() && m.QualificationOther.empty())) {
    throw EDataServerError(LoadStr(kFieldsRequiredText));
  }
  if (m.PersonID == 0 && m.EndDate != 0) {
    throw EDataServerError(LoadStr(kNewWithEndDateText));
  }
}

void WriteStaffMember(SqliteDb& db, const contracts::NewStaffMember& m, int32_t personID) {
  db.Prepare(
        "INSERT INTO Personnel (PersonID, FirstName, LastName, Title, DOB, StartDate, EndDate, "
        "Relationship, PositionType, PositionTitle, PhoneNumber, EmailAddress, NqaId, "
        "Qualification1, Qualification2, Qualification3, QualificationOther) VALUES (?1, ?2, ?3, "
        "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17) ON CONFLICT (PersonID) "
        "DO UPDATE SET FirstName = ?2, LastName = ?3, Title = ?4, DOB = ?5, StartDate = ?6, "
        "EndDate = ?7, Relationship = ?8, PositionType = ?9, PositionTitle = ?10, PhoneNumber = "
        "?11, EmailAddress = ?12, NqaId = ?13, Qualification1 = ?14, Qualification2 = ?15, "
        "Qualification3 = ?16, QualificationOther = ?17")
      .Bind(1, I(personID))
      .Bind(2, m.FirstName)
      .Bind(3, m.LastName)
      .Bind(4, m.Title)
      .Bind(5, I(m.DOB))
      .Bind(6, I(m.StartDate))
      .Bind(7, I(m.EndDate))
      .Bind(8, m.Relationship)
      .Bind(9, m.PositionType)
      .Bind(10, m.PositionTitle)
      .Bind(11, m.PhoneNumber)
      .Bind(12, m.EmailAddress)
      .Bind(13, m.NqaId)
      .Bind(14, m.Qualification1)
      .Bind(15, m.Qualification2)
      .Bind(16, m.Qualification3)
      .Bind(17, m.QualificationOther)
      .Run();
}

// An unsent update of the person's role at the approval from the day; an
// update of that day already sent is left as it is.
void PutUnsentUpdate(SqliteDb& db, int32_t locationID, int32_t careType, int32_t personID,
                     int32_t doe, int64_t roleID) {
  db.Prepare(
        "INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, RoleID, IsCurrent, "
        "IsContact) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0) ON CONFLICT (LocationID, CareType, "
        "PersonID, DoE) DO UPDATE SET RoleID = ?5, IsContact = 0 WHERE PersonnelRowId IS NULL")
      .Bind(1, I(locationID))
      .Bind(2, I(careType))
      .Bind(3, I(personID))
      .Bind(4, I(doe))
      .Bind(5, roleID)
      .Run();
}

// An existing person's changed details reach CCMS through an update of
// each service from tomorrow with the role held (the current update's, else
// the latest).
void QueueDetailsUpdates(SqliteDb& db, int32_t personID) {
  struct TService {
    int32_t LocationID, CareType;
    int64_t RoleID;
  };
  std::vector<TService> services;
  SqliteStatement s = db.Prepare(
      "SELECT S.LocationID, S.CareType, (SELECT U.RoleID FROM PersonnelUpdates AS U WHERE "
      "U.LocationID = S.LocationID AND U.CareType = S.CareType AND U.PersonID = S.PersonID ORDER "
      "BY U.IsCurrent DESC, U.DoE DESC LIMIT 1) FROM ServicePersonnel AS S WHERE S.PersonID = ?");
  s.Bind(1, I(personID));
  while (s.Step()) {
    if (!s.IsNull(2)) {
      services.push_back(
          {static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)), s.Int(2)});
    }
  }
  for (const TService& service : services) {
    PutUnsentUpdate(db, service.LocationID, service.CareType, personID, ServerDayNo() + 1,
                    service.RoleID);
  }
}

}  // namespace

void RegisterStaffOperations(OperationTable& table) {
  const auto& data = contracts::IVyDataServer::Get();

  // Stores a staff record: PersonID 0 adds a person (the next PersonID),
  // otherwise every field of the person is written and each of their
  // services gets an unsent update from tomorrow with the role held, for
  // the next CCMS tasks run. Answers the PersonID. Refused: a user who is not
  // a key user, a record the page would not save, an unknown person.
  table.Add(data.SaveStaffMember, [](CallContext& ctx, contracts::NewStaffMember& m) {
    RequireKeyUser(ctx, kPageName);
    CheckStaffMember(m);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    int32_t personID = m.PersonID;
    if (personID == 0) {
      SqliteStatement next = db.Prepare("SELECT IFNULL(Max(PersonID), 0) + 1 FROM Personnel");
      next.Step();
      personID = static_cast<int32_t>(next.Int(0));
    } else {
      RequirePerson(db, personID);
    }
    WriteStaffMember(db, m, personID);
    if (m.PersonID != 0) {
      QueueDetailsUpdates(db, personID);
    }
    transaction.Commit();
    return personID;
  });

  // Puts the person on the approval with the role: a service not yet sent
  // to CCMS and an unsent update dated the later of the person's start and
  // today (a retry after a failed send replaces its unsent updates).
  // Refused: a user who is not a key user; an unknown person, approval or
  // role; a person who has left; a person already sent for that approval.
  table.Add(data.AddServicePersonnel, [](CallContext& ctx, contracts::PersonnelUpdate& u) {
    RequireKeyUser(ctx, kPageName);
    SqliteDb& db = ctx.Service().Db();
    RequireApproval(db, u.LocationID, u.CareType);
    RequirePerson(db, u.PersonID);
    RequireRole(db, u.NewRoleID);
    SqliteStatement person = db.Prepare(
        "SELECT IFNULL(StartDate, 0), IFNULL(EndDate, 0) FROM Personnel WHERE PersonID = ?");
    person.Bind(1, I(u.PersonID));
    person.Step();
    const int32_t start = static_cast<int32_t>(person.Int(0));
    const int32_t end = static_cast<int32_t>(person.Int(1));
    const int32_t today = ServerDayNo();
    if (end != 0 && end < today) {
      throw EDataServerError(Format(LoadStr(kPersonEndedText), u.PersonID, DayNoToText(end)));
    }
    const std::string keys = "LocationID = ?1 AND CareType = ?2 AND PersonID = ?3";
    if (Exists(db,
               "SELECT 1 FROM ServicePersonnel WHERE " + keys +
                   " AND IFNULL(CCMSPersonnelId, '') <> '' UNION ALL SELECT 1 FROM "
                   "PersonnelUpdates WHERE " +
                   keys + " AND PersonnelRowId IS NOT NULL",
               {u.LocationID, u.CareType, u.PersonID})) {
      throw EDataServerError(
          Format(LoadStr(kAlreadyOnServiceText), u.PersonID, u.LocationID, u.CareType));
    }
    SqliteTransaction transaction(db);
    for (const char* table : {"ServicePersonnel", "PersonnelUpdates"}) {
      db.Prepare(std::string("DELETE FROM ") + table + " WHERE " + keys)
          .Bind(1, I(u.LocationID))
          .Bind(2, I(u.CareType))
          .Bind(3, I(u.PersonID))
          .Run();
    }
    db.Prepare(
          "INSERT INTO ServicePersonnel (LocationID, CareType, PersonID, CCMSHasSPID) VALUES (?, "
          "?, ?, 0)")
        .Bind(1, I(u.LocationID))
        .Bind(2, I(u.CareType))
        .Bind(3, I(u.PersonID))
        .Run();
    PutUnsentUpdate(db, u.LocationID, u.CareType, u.PersonID, std::max(start, today), u.NewRoleID);
    transaction.Commit();
  });

  // Records a new role of the person at the approval from the date of
  // effect, unsent (an update of that date already sent is replaced, to be
  // sent again). Refused: a user who is not a key user; a date before the
  // next weekday; a person not on the approval; an unknown role.
  table.Add(data.UpdateStaffRole, [](CallContext& ctx, contracts::PersonnelUpdate& u) {
    RequireKeyUser(ctx, kPageName);
    SqliteDb& db = ctx.Service().Db();
    RequireOnService(db, u);
    RequireRole(db, u.NewRoleID);
    if (u.DoE < NextWeekday(ServerDayNo())) {
      throw EDataServerError(LoadStr(kPastDateText));
    }
    SqliteTransaction transaction(db);
    db.Prepare(
          "INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, RoleID, IsCurrent, "
          "IsContact) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0) ON CONFLICT (LocationID, CareType, "
          "PersonID, DoE) DO UPDATE SET RoleID = ?5, PersonnelRowId = NULL, Status = NULL, "
          "IsContact = 0")
        .Bind(1, I(u.LocationID))
        .Bind(2, I(u.CareType))
        .Bind(3, I(u.PersonID))
        .Bind(4, I(u.DoE))
        .Bind(5, I(u.NewRoleID))
        .Run();
    RefreshCurrentPersonnel(db, u.LocationID, u.CareType);
    transaction.Commit();
  });

  // Sends the person's unsent updates of the approval to CCMS in date order.
  // 1: sent, or nothing to send. 2, with an UpdatePersonnelErrors row and
  // nothing sent: CCMS refused, or an update is dated before today (CCMS
  // takes no retrospective change). Refused: an unknown approval, a person
  // not on it; CCMS not answering.
  table.Add(contracts::ICCMSServices::Get().UpdatePersonnel,
            [](CallContext& ctx, int32_t& locationID, int32_t& careType, int32_t& personID) {
              SqliteDb& db = ctx.Service().Db();
              RequireApproval(db, locationID, careType);
              RequireOnService(db, {locationID, careType, personID, 0, 0});
              TCCMSSim sim(db, "UpdatePersonnel");
              sim.Reach();
              SqliteTransaction transaction(db);
              const std::vector<TPendingUpdate> pending =
                  PendingPersonnelUpdates(db, locationID, careType, personID);
              if (pending.empty()) {
                return kSent;
              }
              std::string error = sim.Refusal(locationID, careType);
              if (error.empty() && pending.front().DoE < ServerDayNo()) {
                error = LoadStr(kRetrospectiveError);
              }
              if (!error.empty()) {
                AddPersonnelError(db, locationID, careType, personID, pending.front().DoE, error,
                                  ServerLongTime());
                transaction.Commit();
                return kFailed;
              }
              AcceptPersonnelUpdates(db, sim, locationID, careType, personID, pending,
                                     ServerLongTime(), ctx.User());
              RefreshCurrentPersonnel(db, locationID, careType);
              transaction.Commit();
              return kSent;
            });
}

}  // namespace qb
