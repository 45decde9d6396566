#pragma once
// Reading a SELECT row by row, for the CCMS loaders.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

// Runs the SELECT and hands each row's fields to the reader, in row order.
template <class RowReader>
void ForEachRow(TVyDataModule& gateway, const std::string& sql, RowReader&& read) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  Fields& fields = rs->Fields();
  while (!rs->Eof()) {
    read(fields);
    rs->MoveNext();
  }
  rs->Close();
}

// A field's text or number, Null read as empty or 0.
inline std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}
inline int32_t IntOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

}  // namespace qb
