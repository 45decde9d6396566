// Children's options and contacts as the session windows read them (groups,
// boolean options, contact summaries and details) and the average
// attendance that sizes a roll.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoChildText = 70024;
constexpr int kNoSessionTypeText = 70004;
constexpr int kOptionTextTooLong = 70260;
constexpr int kNoOptionNameText = 70261;
constexpr size_t kOptionTextMax = 50;
constexpr int kAverageWeeks = 8;

// Characters of a UTF-8 text.
size_t CharCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) {
    count += (c & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

void RequireOptionText(const std::string& text) {
  if (CharCount(text) > kOptionTextMax) {
    throw EDataServerError(Format(LoadStr(kOptionTextTooLong), static_cast<int>(kOptionTextMax)));
  }
}

void RequireChild(SqliteDb& db, int32_t childId) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM Child WHERE ChildID = ?");
  s.Bind(1, static_cast<int64_t>(childId));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoChildText), childId));
  }
}

// The id of the row whose text column matches ignoring case, made when
// there is none (the next id after the largest).
int64_t FindOrAddOptionName(SqliteDb& db, const std::string& name) {
  SqliteStatement find = db.Prepare(
      "SELECT OptionID FROM ChildStringOptionNames WHERE OptionName = ? COLLATE NOCASE "
      "ORDER BY OptionID");
  find.Bind(1, name);
  if (find.Step()) {
    return find.Int(0);
  }
  SqliteStatement add = db.Prepare(
      "INSERT INTO ChildStringOptionNames (OptionID, OptionName) SELECT IFNULL(Max(OptionID), 0) "
      "+ 1, ? FROM ChildStringOptionNames");
  add.Bind(1, name).Run();
  return db.LastInsertRowId();
}

int64_t FindOrAddOptionValue(SqliteDb& db, int64_t optionId, const std::string& value) {
  SqliteStatement find = db.Prepare(
      "SELECT ValueID FROM ChildStringOptionValues WHERE OptionID = ? AND OptionValue = ? COLLATE "
      "NOCASE ORDER BY ValueID");
  find.Bind(1, optionId).Bind(2, value);
  if (find.Step()) {
    return find.Int(0);
  }
  SqliteStatement add = db.Prepare(
      "INSERT INTO ChildStringOptionValues (ValueID, OptionID, OptionValue) SELECT "
      "IFNULL(Max(ValueID), 0) + 1, ?, ? FROM ChildStringOptionValues");
  add.Bind(1, optionId).Bind(2, value).Run();
  return db.LastInsertRowId();
}

// One 6-byte record: ChildID (32-bit, little-endian), OptionID (byte),
// OptionValue (byte, 1 for True).
void AppendBooleanOption(std::string& out, int64_t childId, int64_t optionId, bool value) {
  const auto id = static_cast<uint32_t>(childId);
  for (int shift = 0; shift < 32; shift += 8) {
    out += static_cast<char>((id >> shift) & 0xFF);
  }
  out += static_cast<char>(optionId & 0xFF);
  out += static_cast<char>(value ? 1 : 0);
}

std::string InList(const std::vector<int32_t>& ids) {
  std::string sql;
  for (int32_t id : ids) {
    if (!sql.empty()) {
      sql += ',';
    }
    sql += std::to_string(id);
  }
  return sql;
}

}  // namespace

void RegisterActivityOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Sets the child's value of the named string option ("ChildGroup" is
  // option 3), in one transaction: the option name is found ignoring case or
  // added with the next OptionID, the value is found among that option's
  // values ignoring case or added with the next ValueID, and the child's
  // ChildStringOptions row is set to it. An empty value removes the child's
  // row. Answers the ValueID, 0 when removed. Refused: an unknown child, an
  // empty name, a name or value over 50 characters. Several pages call it,
  // so no lock-out applies.
  table.Add(
      c.SetChildOtherField,
      [](CallContext& ctx, int32_t& childId, std::string& fieldName,
         std::string& fieldValue) -> int32_t {
        SqliteDb& db = ctx.Service().Db();
        if (fieldName.empty()) {
          throw EDataServerError(LoadStr(kNoOptionNameText));
        }
        RequireOptionText(fieldName);
        RequireOptionText(fieldValue);
        SqliteTransaction transaction(db);
        RequireChild(db, childId);
        const int64_t optionId = FindOrAddOptionName(db, fieldName);
        int64_t valueId = 0;
        if (fieldValue.empty()) {
          db.Prepare("DELETE FROM ChildStringOptions WHERE ChildID = ? AND OptionID = ?")
              .Bind(1, static_cast<int64_t>(childId))
              .Bind(2, optionId)
              .Run();
        } else {
          valueId = FindOrAddOptionValue(db, optionId, fieldValue);
          db.Prepare(
                "INSERT OR REPLACE INTO ChildStringOptions (ChildID, OptionID, ValueID) VALUES "
                "(?, ?, ?)")
              .Bind(1, static_cast<int64_t>(childId))
              .Bind(2, optionId)
              .Bind(3, valueId)
              .Run();
        }
        transaction.Commit();
        return static_cast<int32_t>(valueId);
      });

  // The ChildBooleanOptions rows, as 6-byte records in ChildID and OptionID
  // order, of the family's children when ParentID is not 0, else of the one
  // child when ChildID is not 0, else of the children in the comma text
  // ChildIDs, else of every child. A stored 1 (yes, or Jet's -1) is True,
  // any other value (2 is no) False. Ids that cannot be read are refused.
  table.Add(c.GetChildrenBooleanOptions,
            [](CallContext& ctx, int32_t& parentId, int32_t& childId, std::string& childIds) {
              SqliteDb& db = ctx.Service().Db();
              std::string where;
              if (parentId != 0) {
                where = "WHERE ChildID IN (SELECT ChildID FROM Child WHERE ParentID = " +
                        std::to_string(parentId) + ")";
              } else if (childId != 0) {
                where = "WHERE ChildID = " + std::to_string(childId);
              } else if (!childIds.empty()) {
                where = "WHERE ChildID IN (" + InList(ReadIdList(childIds)) + ")";
              }
              SqliteStatement s =
                  db.Prepare("SELECT ChildID, OptionID, OptionValue FROM ChildBooleanOptions " +
                             where + " ORDER BY ChildID, OptionID");
              std::string records;
              while (s.Step()) {
                AppendBooleanOption(records, s.Int(0), s.Int(1),
                                    !s.IsNull(2) && (s.Int(2) == 1 || s.Int(2) == -1));
              }
              return records.empty() ? std::string() : CompressedPayload(records);
            });

  // The family's contacts, in Precedence order (then ContactID): ContactID,
  // ContactName and their Relationship as RelationshipToChild. An unknown
  // family has none.
  table.Add(c.GetContactSummary, [](CallContext& ctx, int32_t& parentId) {
    ServiceDatabase& service = ctx.Service();
    SqliteStatement s = service.Db().Prepare(
        "SELECT ContactID, ContactName, Relationship AS RelationshipToChild FROM Contacts WHERE "
        "ParentID = ? ORDER BY Precedence, ContactID");
    s.Bind(1, static_cast<int64_t>(parentId));
    return RecordsetPayload(service.Collect(s, nullptr));
  });

  // The details of one contact (ContactID not 0) or of every contact of the
  // family (ContactID 0): ContactID, Description, Details and their SortOrder
  // as DetailOrderNo, in ContactID and SortOrder order. ParentID 0 with a
  // contact (the contact dialog's read) takes it whatever its family; another
  // ParentID only when the contact is that family's.
  table.Add(c.GetContactDetails, [](CallContext& ctx, int32_t& parentId, int32_t& contactId) {
    ServiceDatabase& service = ctx.Service();
    // One statement per case, so that each is found through its index.
    const std::string condition = contactId != 0
                                      ? "D.ContactID = ?2 AND (?1 = 0 OR C.ParentID = ?1)"
                                  : parentId != 0 ? "C.ParentID = ?1 AND ?2 = 0"
                                                  : "0";
    SqliteStatement s = service.Db().Prepare(
        "SELECT D.ContactID, D.Description, D.Details, D.SortOrder AS DetailOrderNo FROM "
        "ContactDetails AS D INNER JOIN Contacts AS C ON C.ContactID = D.ContactID WHERE " +
        condition + " ORDER BY D.ContactID, D.SortOrder");
    s.Bind(1, static_cast<int64_t>(parentId)).Bind(2, static_cast<int64_t>(contactId));
    return RecordsetPayload(service.Collect(s, nullptr));
  });

  const auto& b = contracts::IBookingServices::Get();

  // The session type's name ("" when it has none); an unknown type is
  // refused.
  table.Add(b.GetSessionName, [](CallContext& ctx, int32_t& sessTypeId) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT IFNULL(SessionType, '') FROM SessionTypes WHERE SessTypeID = ?");
    s.Bind(1, static_cast<int64_t>(sessTypeId));
    if (!s.Step()) {
      throw EDataServerError(Format(LoadStr(kNoSessionTypeText), sessTypeId));
    }
    return s.Text(0);
  });

  // The mean number of Status-1 (present) bookings at the type's sessions on
  // the same weekday in the eight weeks before SessionDate, rounded up;
  // sessions without bookings count as 0; 0 when the type had no such
  // session.
  table.Add(b.AverageAttendance, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT Count(*), IFNULL(Sum((SELECT Count(*) FROM Bookings AS B WHERE B.SessionDate = "
        "S.SessionDate AND B.SessTypeID = S.SessTypeID AND B.Status = 1)), 0) FROM Sessions AS S "
        "WHERE S.SessTypeID = ?1 AND S.SessionDate < ?2 AND S.SessionDate >= ?2 - ?3 AND "
        "(?2 - S.SessionDate) % 7 = 0");
    s.Bind(1, static_cast<int64_t>(sessTypeId))
        .Bind(2, static_cast<int64_t>(sessionDate))
        .Bind(3, static_cast<int64_t>(7 * kAverageWeeks));
    if (!s.Step() || s.Int(0) == 0) {
      return int32_t{0};
    }
    const int64_t sessions = s.Int(0);
    const int64_t present = s.Int(1);
    return static_cast<int32_t>((present + sessions - 1) / sessions);
  });
}

}  // namespace qb
