/*
 * Small guards and writes for one family's row, shared by larger operations: an existence check
 * that throws, a search for an unused entry second, and a column setter.
 */
#include "dataserver/family_rows.h"

#include "core/message_table.h"
#include "dataserver/billing_charges.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kNoFamilyText = 70341;

}  // namespace

void RequireFamily(SqliteDb& db, int32_t parentID) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM Parents WHERE ParentID = ?");
  s.Bind(1, static_cast<int64_t>(parentID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoFamilyText), parentID));
  }
}

int32_t NextFreeEntryTime(SqliteDb& db, const std::string& table, int32_t parentID, int32_t now) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM " + table +
                                 " WHERE ParentID = ?1 AND EntryDT = " + StoredLongTimeSql(2));
  // Nothing is reserved: with rows at seconds 1000 and 1001, a call with now 1000 answers 1002,
  // and answers it again until the caller inserts that row.
  for (;; ++now) {
    s.Reset();
    s.Bind(1, static_cast<int64_t>(parentID)).Bind(2, static_cast<int64_t>(now));
    if (!s.Step()) {
      return now;
    }
  }
}

void SetFamilyText(SqliteDb& db, int32_t parentID, const std::string& column,
                   const std::string& text) {
  // An unknown family matches no row and raises nothing here.
  SqliteStatement s = db.Prepare("UPDATE Parents SET [" + column + "] = ? WHERE ParentID = ?");
  if (text.empty()) {
    s.BindNull(1);
  } else {
    s.Bind(1, text);
  }
  s.Bind(2, static_cast<int64_t>(parentID)).Run();
}

}  // namespace qb
