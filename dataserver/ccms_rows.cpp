/*
 * Binds enrolment keys and turns enrolment and attendance rows into plain structs, with NULL
 * columns mostly read as 0 or empty text. Reading an enrolment reports absence to the caller,
 * whereas requiring an attendance record throws.
 */
#include "dataserver/ccms_rows.h"

#include "core/message_table.h"
#include "dataserver/operations.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kNoRecordText = 70736;

}  // namespace

// Returns the statement so that further binds can be chained. The default first matches
// kEnrolKeyWhere, whose numbers are fixed at ?1 to ?4.
SqliteStatement& BindEnrolKey(SqliteStatement& s, const TCCMSEnrolKey& key, int first) {
  return s.Bind(first, static_cast<int64_t>(key.ChildID))
      .Bind(first + 1, static_cast<int64_t>(key.LocationID))
      .Bind(first + 2, static_cast<int64_t>(key.CareType))
      .Bind(first + 3, static_cast<int64_t>(key.StartDate));
}

std::optional<TEnrolmentRow> ReadEnrolment(SqliteDb& db, const TCCMSEnrolKey& key) {
  SqliteStatement s = db.Prepare(std::string("SELECT IFNULL(Status, 0), IFNULL(EnrolType, 0), "
                                             "IFNULL(EndDate, 0), IFNULL(FaCSIAEnrolmentID, ''), "
                                             "IFNULL(FormalisedDate, 0) FROM Enrolments WHERE ") +
                                 kEnrolKeyWhere);
  BindEnrolKey(s, key);
  if (!s.Step()) {
    return std::nullopt;
  }
  // Filled by position, so the SELECT list and the struct's fields must keep the same order.
  return TEnrolmentRow{s.Int(0), s.Int(1), static_cast<int32_t>(s.Int(2)), s.Text(3),
                       static_cast<int32_t>(s.Int(4))};
}

// The statement must stand on a row selected with kAttRecordColumns; columns are matched by
// position.
TAttRecord ReadAttRecord(const SqliteStatement& s) {
  return {s.Int(0),
          static_cast<int32_t>(s.Int(1)),
          static_cast<int32_t>(s.Int(2)),
          static_cast<int32_t>(s.Int(3)),
          static_cast<int32_t>(s.Int(4)),
          s.Int(5),
          s.Int(6) != 0,
          s.Text(7)};
}

TAttRecord RequireAttRecord(SqliteDb& db, int32_t recordNo) {
  SqliteStatement s = db.Prepare(std::string(kAttRecordColumns) + "WHERE RecordNo = ?");
  s.Bind(1, static_cast<int64_t>(recordNo));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoRecordText), recordNo));
  }
  return ReadAttRecord(s);
}

}  // namespace qb
