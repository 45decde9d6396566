#pragma once
// The rows a report-style list shows: the texts of its columns, the longer
// text shown below the list while the row is selected, and its check box.
// A row owns its texts, so clearing the rows frees them.

#include <optional>
#include <string>
#include <vector>

namespace qb {

struct TListRow {
  std::vector<std::string> Cells;
  // None: the row has no text to show below the list.
  std::optional<std::string> Detail;
  bool Checked = false;
};

using TListRows = std::vector<TListRow>;

}  // namespace qb
