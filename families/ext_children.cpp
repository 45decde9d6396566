/*
 * Loads a family's dated counts of external children in start-date order and works out the
 * earliest start date allowed for a new count.
 */
#include "families/ext_children.h"

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlExtChildren =
    "SELECT StartDate, NumExternal FROM ExternalChildren\r\nWHERE "
    "(((ExternalChildren.ParentID)=%d))\r\nORDER BY StartDate;";

TExtChildrenList::TExtChildrenList() {
  // Gives the list the same order as the query's ORDER BY.
  SetCompare(&TExtChildrenList::CompareStartDates);
}

int TExtChildrenList::CompareStartDates(const TExtChildren* a, const TExtChildren* b) {
  return a->StartDate < b->StartDate ? -1 : (a->StartDate > b->StartDate ? 1 : 0);
}

void TExtChildrenThread::Load() {
  // A family without rows ends with this empty list, not null.
  result_ = std::make_unique<TExtChildrenList>();
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(kSqlExtChildren, ID));
  if (rs->RecordCount() == 0) {
    return;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    auto row = std::make_unique<TExtChildren>();
    row->StartDate = f[0].AsInteger();
    row->NumExternal = static_cast<int16_t>(f[1].AsInteger());
    result_->Add(std::move(row));
  }
}

int32_t ExtChildrenMinDate(int32_t serverDate) {
  // The four weeks come off first: a date 10 days into a financial year becomes one 18 days before
  // it, which gives the previous year's start.
  return FinancialYearStart(serverDate - 28);
}

}  // namespace qb
