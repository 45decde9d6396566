// Column auto-size for list views. A column is as wide as the view's own
// measure of it would make it (the widest cell's size hint, or the header's
// when wider), but a cell that is plain text is measured once per distinct
// text: its size hint depends on nothing else, and long lists repeat the
// same dates, amounts and statuses in every column.
#include <QHeaderView>
#include <QModelRoleData>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <typeinfo>
#include <vector>

#include "platform/ui/list_controls.h"

namespace qb {

namespace {

// The rows the view measures for a column: its shown top-level rows not
// spanning all columns.
struct TMeasuredRows {
  std::vector<int> rows;
  bool anyShown = false;
};

// False when the view's rows cannot be measured a cell at a time as the
// view itself would: a delegate other than the standard one, editors or
// widgets over the cells, expanded children, or more rows than the header
// measures.
bool FindMeasuredRows(const QTreeView& view, TMeasuredRows& measured) {
  const QAbstractItemModel* model = view.model();
  if (model == nullptr || typeid(*view.itemDelegate()) != typeid(QStyledItemDelegate) ||
      !view.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
    return false;
  }
  for (int column = 0; column < view.header()->count(); ++column) {
    if (view.itemDelegateForColumn(column) != nullptr) {
      return false;
    }
  }
  const QModelIndex root = view.rootIndex();
  const int count = model->rowCount(root);
  const int precision = view.header()->resizeContentsPrecision();
  if (precision == 0 || (precision > 0 && count > precision)) {
    return false;
  }
  measured.rows.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    const QModelIndex first = model->index(row, 0, root);
    if (view.itemDelegateForRow(row) != nullptr ||
        (model->hasChildren(first) && view.isExpanded(first))) {
      return false;
    }
    if (view.isRowHidden(row, root)) {
      continue;
    }
    measured.anyShown = true;
    if (!view.isFirstColumnSpanned(row, root)) {
      measured.rows.push_back(row);
    }
  }
  return true;
}

// The column the tree's decoration is drawn in.
int TreeColumn(const QTreeView& view) {
  return view.treePosition() < 0 ? view.header()->logicalIndex(0) : view.treePosition();
}

// The widest size hint of the column's cells in the measured rows; -1 when
// no row is shown.
int ContentsWidth(const QTreeView& view, int column, const TMeasuredRows& measuredRows) {
  if (!measuredRows.anyShown) {
    return -1;
  }
  const QAbstractItemModel& model = *view.model();
  const QModelIndex root = view.rootIndex();
  const int indent = view.rootIsDecorated() && column == TreeColumn(view) ? view.indentation() : 0;
  std::array<QModelRoleData, 5> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole),
                                      QModelRoleData(Qt::DecorationRole),
                                      QModelRoleData(Qt::CheckStateRole),
                                      QModelRoleData(Qt::SizeHintRole)};
  QSet<QString> measured;
  int width = 0;
  for (int row : measuredRows.rows) {
    const QModelIndex index = model.index(row, column, root);
    model.multiData(index, roles);
    const QVariant& display = roles[0].data();
    const bool plainText = display.typeId() == QMetaType::QString &&
                           std::all_of(roles.begin() + 1, roles.end(),
                                       [](const QModelRoleData& r) { return !r.data().isValid(); });
    if (plainText) {
      const qsizetype before = measured.size();
      measured.insert(display.toString());
      if (measured.size() == before) {
        continue;
      }
    }
    width = std::max(width, view.sizeHintForIndex(index).width() + indent);
  }
  return width;
}

}  // namespace

void AutoSizeListViewColumns(QTreeView* view) {
  QHeaderView* header = view->header();
  TMeasuredRows rows;
  if (!FindMeasuredRows(*view, rows)) {
    for (int column = 0; column < header->count(); ++column) {
      view->resizeColumnToContents(column);
    }
    return;
  }
  view->ensurePolished();
  for (int column = 0; column < header->count(); ++column) {
    const int contents = ContentsWidth(*view, column, rows);
    const int caption = header->isHidden() ? 0 : header->sectionSizeHint(column);
    header->resizeSection(column, std::max(contents, caption));
  }
}

}  // namespace qb
