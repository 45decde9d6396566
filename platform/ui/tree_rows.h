#pragma once
// Rows made apart from a tree widget, put in at once: the list hears of one
// insertion rather than of every text of every row.

#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <memory>
#include <vector>

namespace qb {

using TTreeRows = std::vector<std::unique_ptr<QTreeWidgetItem>>;

// The rows added after the list's own, the list owning them.
inline void AddTopLevelRows(QTreeWidget* list, TTreeRows rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (std::unique_ptr<QTreeWidgetItem>& row : rows) {
    items.append(row.release());
  }
  list->addTopLevelItems(items);
}

}  // namespace qb
