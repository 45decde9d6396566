/*
 * Reads the eligibility periods and the overrides of a set of children into records sorted for
 * display. Both readers hand ReadSorted their SQL, a function that fills a record from a row and
 * one that gives its sort key; ReadSorted does the query, the loop and the sort. The caller owns
 * the records returned.
 */
#include "families/jfa_lists.h"

#include <algorithm>
#include <tuple>

#include "core/integer_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

const char* const kSqlJFAEligibility =
    "SELECT * FROM JFAEligibility\r\nWHERE ((JFAEligibility.ChildID) In (%s));";
const char* const kSqlJFAOverrides =
    "SELECT * FROM JFAOverrides\r\nWHERE ((JFAOverrides.ChildID) In (%s));";
constexpr int kCommentsMax = 100;

// Null and a stored 0 look the same afterwards; for EndDate that means an open period.
int32_t IntOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

// Each row of the query over the children made into a record, sorted by key.
template <class Rec, class ReadRow, class Key>
std::vector<std::unique_ptr<Rec>> ReadSorted(TVyDataModule& gateway, const char* sql,
                                             const TIntegerList& childIDs, ReadRow read, Key key) {
  std::vector<std::unique_ptr<Rec>> records;
  // Without children the list in the SQL would be "In ()", which is not valid, so the query is not
  // sent at all.
  if (childIDs.Count() == 0) {
    return records;
  }
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(sql, childIDs.GetCommaText()));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    auto rec = std::make_unique<Rec>();
    read(rs->Fields(), *rec);
    records.push_back(std::move(rec));
  }
  // The sort runs on the filled records, after Nulls have become 0, and moves only the pointers.
  // Records with equal keys stay in the order the query gave them.
  std::stable_sort(records.begin(), records.end(),
                   [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
  return records;
}

}  // namespace

std::vector<std::unique_ptr<TJFAEligibility>> ReadJFAEligibility(TVyDataModule& gateway,
                                                                 const TIntegerList& childIDs) {
  return ReadSorted<TJFAEligibility>(
      gateway, kSqlJFAEligibility, childIDs,
      [](Fields& f, TJFAEligibility& r) {
        r.StartDate = IntOrZero(f["StartDate"]);
        r.LocationID = IntOrZero(f["LocationID"]);
        r.CareType = IntOrZero(f["CareType"]);
        r.ChildID = IntOrZero(f["ChildID"]);
        r.EndDate = IntOrZero(f["EndDate"]);
        r.Days = IntOrZero(f["Days"]);
        r.JFADetailsUpdated = IntOrZero(f["JFADetailsUpdated"]);
        r.Comments =
            f["Comments"].IsNull() ? "" : CutToChars(f["Comments"].AsString(), kCommentsMax);
      },
      [](const TJFAEligibility& r) {
        // Tuples compare from left to right: with the same StartDate and CareType, location 2 with
        // child 9 comes before location 3 with child 4. A Null StartDate, read as 0, sorts ahead
        // of later day numbers.
        return std::make_tuple(r.StartDate, r.LocationID, r.CareType, r.ChildID);
      });
}

std::vector<std::unique_ptr<TJFAOverride>> ReadJFAOverrides(TVyDataModule& gateway,
                                                            const TIntegerList& childIDs) {
  return ReadSorted<TJFAOverride>(
      gateway, kSqlJFAOverrides, childIDs,
      [](Fields& f, TJFAOverride& r) {
        r.ChildID = IntOrZero(f["ChildID"]);
        r.LocationID = IntOrZero(f["LocationID"]);
        r.CareType = IntOrZero(f["CareType"]);
        r.WeekEnd = IntOrZero(f["WeekEnd"]);
        r.Days = IntOrZero(f["Days"]);
        r.JFADOW = IntOrZero(f["JFADOW"]);
      },
      [](const TJFAOverride& r) {
        return std::make_tuple(r.WeekEnd, r.LocationID, r.CareType, r.ChildID);
      });
}

}  // namespace qb
