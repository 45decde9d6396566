/*
 * Keeps one session's extra-charge sums in order of ChildID, so that FindChild can look a child up
 * by key. CompareSums sets that order for both Load and FindChild.
 */
#include "sessions/ext_chgs_sum_list.h"

#include <memory>

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kSessionSumsSql = 64917;

int CompareSums(const TExtChgsSum* a, const TExtChgsSum* b) {
  return a->ChildID < b->ChildID ? -1 : (a->ChildID > b->ChildID ? 1 : 0);
}

}  // namespace

TExtChgsSumList::TExtChgsSumList() {
  SetCompare(CompareSums);
}

void TExtChgsSumList::Load(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID) {
  // Emptied before the query, so sums of an earlier session don't remain if it fails.
  Clear();
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(LoadStr(kSessionSumsSql), sessionDate, sessTypeID));
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    Add(std::make_unique<TExtChgsSum>(TExtChgsSum{f[2].AsInteger(), f[3].AsCurrency()}));
  }
  rs->Close();
}

TExtChgsSum* TExtChgsSumList::FindChild(int32_t childID) const {
  // CompareSums reads only ChildID, so the key needs no amount.
  TExtChgsSum key{childID, {}};
  int index = -1;
  return FindValue(&key, index) ? (*this)[index] : nullptr;
}

}  // namespace qb
