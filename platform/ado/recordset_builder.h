#pragma once
// Builds a recordset row by row, each value converted to its field's type
// (the data server and tests make recordsets this way).

#include <memory>
#include <vector>

#include "platform/ado/recordset.h"

namespace qb {

// The value as a field of this definition holds it: Null and Empty give
// Null; integers are range-checked for the field's width; raises
// EVariantError or EAdoError when the value does not fit the field.
Variant CoerceFieldValue(const FieldDef& def, const Variant& value);

class RecordsetBuilder {
 public:
  // Raises EAdoError for an empty or repeated name (ignoring case) or a
  // field added after the first row.
  int AddField(FieldDef def);
  // Exactly one value per field, else EAdoError.
  void AddRow(const std::vector<Variant>& values);

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  std::shared_ptr<const RecordsetData> FinishData();
  std::unique_ptr<Recordset> Finish();

 private:
  std::vector<FieldDef> fields_;
  std::vector<Variant> values_;
  bool hasRows_ = false;
};

}  // namespace qb
