#pragma once
// The Filter text of a recordset view, in the data access layer's syntax:
// comparisons "Field op value" joined by AND and OR, with parentheses.
// Operators = <> < > <= >= LIKE (wildcards * and %), "= Null", "IS [NOT] NULL";
// values are numbers, 'texts' (quotes doubled inside), #dates# (month first,
// or yyyy-mm-dd), TRUE and FALSE. Texts compare ignoring letter case.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/recordset.h"

namespace qb {

class RecordFilter {
 public:
  // Raises EAdoError for a malformed text or a field the recordset lacks.
  RecordFilter(std::string_view text, const RecordsetData& data);
  ~RecordFilter();
  RecordFilter(RecordFilter&&) noexcept;
  RecordFilter& operator=(RecordFilter&&) noexcept;

  bool Matches(const RecordsetData& data, int row) const;

  // One condition or one AND/OR of two others.
  struct Node;

 private:
  bool Eval(const Node& node, const RecordsetData& data, int row) const;

  std::vector<Node> nodes_;
  int root_ = -1;
};

}  // namespace qb
