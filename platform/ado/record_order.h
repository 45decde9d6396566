#pragma once
// The Sort text of a recordset view: "Field1, Field2 DESC, [Field 3] ASC".

#include <string_view>
#include <vector>

#include "platform/ado/recordset.h"

namespace qb {

struct SortKey {
  int field = 0;
  bool descending = false;
};

// Raises EAdoError for a name the recordset does not have or a malformed text.
std::vector<SortKey> ParseSortText(std::string_view text, const RecordsetData& data);

// Stable: rows that compare equal keep their order.
void SortRows(std::vector<int>& rows, const RecordsetData& data, const std::vector<SortKey>& keys);

}  // namespace qb
