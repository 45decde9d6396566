/*
 * Loads the batch closing times and the active families into sorted, unique integer lists;
 * TActiveParentsThread runs its load in Execute and keeps the result for TakeList.
 */
#include "billing/payments_loads.h"

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

std::unique_ptr<TIntegerList> LoadBatchTimes(TVyDataModule& gateway) {
  auto list = std::make_unique<TIntegerList>();
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset("SELECT PaymentBatches.BatchDT\r\nFROM PaymentBatches;");
  const Field& batchDT = rs->Fields()["BatchDT"];
  for (; !rs->Eof(); rs->MoveNext()) {
    list->Add(DateTimeToLongTime(batchDT.AsDateTime()));
  }
  // The query has no ORDER BY, and GetBatchWindow needs the times ascending.
  list->SetSorted(true);
  list->SetUnique(true);
  return list;
}

void TActiveParentsThread::Execute() {
  auto list = std::make_unique<TIntegerList>();
  gateway_.GetActiveParents(*list);
  list->SetSorted(true);
  list->SetUnique(true);
  // Stored last, so a load that throws leaves list_ null.
  list_ = std::move(list);
}

}  // namespace qb
