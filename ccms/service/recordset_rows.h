#pragma once
// Reading the service details' lookup tables row by row.

#include "ccms/recordset_rows.h"

namespace qb {

// A NULL number reads as 0.
inline int32_t NumberOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

}  // namespace qb
