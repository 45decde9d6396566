#pragma once
// Column auto-size for a list view of plain text cells whose filler notes
// each cell's text as it goes, so that a text repeated down a column is
// measured once and the cells need not be read back.

#include <QString>
#include <unordered_map>
#include <vector>

class QTreeView;

namespace qb {

// For each column, the first row holding each of its distinct texts.
class TColumnTexts {
 public:
  void Add(int row, int column, const QString& text);
  // The rows whose cell in the column is measured, in no order.
  std::vector<int> Rows(int column) const;

 private:
  std::vector<std::unordered_map<QString, int>> firstRows_;
};

// Every column as wide as AutoSizeListViewColumns makes it, for a list
// whose cells are all plain text (no font, icon, check box or size of
// their own), each noted in texts.
void AutoSizeTextColumns(QTreeView* view, const TColumnTexts& texts);

}  // namespace qb
