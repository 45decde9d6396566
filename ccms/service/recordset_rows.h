#pragma once
// Reading the service details' lookup tables row by row.

#include <memory>
#include <string>

#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

// Runs the SELECT and calls read with the fields of each row in turn.
template <class ReadRow>
void ForEachRow(TVyDataModule& gateway, const std::string& sql, ReadRow read) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  if (rs->RecordCount() > 0) {
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      read(rs->Fields());
    }
  }
  rs->Close();
}

// A NULL number reads as 0.
inline int32_t NumberOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

}  // namespace qb
