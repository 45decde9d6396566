// Column auto-size for list views. A column is as wide as the view's own
// measure of it would make it (the widest cell's size hint, or the header's
// when wider), but a cell that is plain text is measured once per distinct
// text: its size hint depends on nothing else, and long lists repeat the
// same dates, amounts and statuses in every column.
#include "platform/ui/column_autosize.h"

#include <QHeaderView>
#include <QModelRoleData>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <typeinfo>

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

// The rows of the column whose cells are measured: the first of each
// distinct plain text, and every cell with a font, icon, check box, size
// or value other than text.
std::vector<int> RowsToMeasure(const QTreeView& view, int column, const std::vector<int>& rows) {
  const QAbstractItemModel& model = *view.model();
  const QModelIndex root = view.rootIndex();
  std::array<QModelRoleData, 5> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole),
                                      QModelRoleData(Qt::DecorationRole),
                                      QModelRoleData(Qt::CheckStateRole),
                                      QModelRoleData(Qt::SizeHintRole)};
  TColumnTexts texts;
  std::vector<int> measured;
  for (int row : rows) {
    model.multiData(model.index(row, column, root), roles);
    const QVariant& display = roles[0].data();
    const bool plainText = display.typeId() == QMetaType::QString &&
                           std::all_of(roles.begin() + 1, roles.end(),
                                       [](const QModelRoleData& r) { return !r.data().isValid(); });
    if (plainText) {
      texts.Add(row, 0, display.toString());
    } else {
      measured.push_back(row);
    }
  }
  const std::vector<int> distinct = texts.Rows(0);
  measured.insert(measured.end(), distinct.begin(), distinct.end());
  return measured;
}

// The column the tree's decoration is drawn in.
int TreeColumn(const QTreeView& view) {
  return view.treePosition() < 0 ? view.header()->logicalIndex(0) : view.treePosition();
}

// The widest size hint of the column's cells in the given rows, as the
// view measures it; -1 when no row is shown.
int ContentsWidth(const QTreeView& view, int column, const std::vector<int>& rows, bool anyShown) {
  if (!anyShown) {
    return -1;
  }
  const QAbstractItemModel& model = *view.model();
  const QModelIndex root = view.rootIndex();
  const int indent = view.rootIsDecorated() && column == TreeColumn(view) ? view.indentation() : 0;
  int width = 0;
  for (int row : rows) {
    width = std::max(width, view.sizeHintForIndex(model.index(row, column, root)).width() + indent);
  }
  return width;
}

// Each column as wide as its measured cells or its header, the cells
// measured in the rows given for the column.
template <class RowsOfColumn>
void SizeColumns(QTreeView& view, bool anyShown, RowsOfColumn rowsOf) {
  view.ensurePolished();
  QHeaderView& header = *view.header();
  for (int column = 0; column < header.count(); ++column) {
    const int contents = ContentsWidth(view, column, rowsOf(column), anyShown);
    const int caption = header.isHidden() ? 0 : header.sectionSizeHint(column);
    header.resizeSection(column, std::max(contents, caption));
  }
}

}  // namespace

void TColumnTexts::Add(int row, int column, const QString& text) {
  if (static_cast<size_t>(column) >= firstRows_.size()) {
    firstRows_.resize(static_cast<size_t>(column) + 1);
  }
  firstRows_[static_cast<size_t>(column)].try_emplace(text, row);
}

std::vector<int> TColumnTexts::Rows(int column) const {
  std::vector<int> rows;
  if (static_cast<size_t>(column) < firstRows_.size()) {
    for (const auto& [text, row] : firstRows_[static_cast<size_t>(column)]) {
      rows.push_back(row);
    }
  }
  return rows;
}

void AutoSizeListViewColumns(QTreeView* view) {
  TMeasuredRows measured;
  if (!FindMeasuredRows(*view, measured)) {
    for (int column = 0; column < view->header()->count(); ++column) {
      view->resizeColumnToContents(column);
    }
    return;
  }
  SizeColumns(*view, measured.anyShown,
              [&](int column) { return RowsToMeasure(*view, column, measured.rows); });
}

void AutoSizeTextColumns(QTreeView* view, const TColumnTexts& texts) {
  TMeasuredRows measured;
  if (!FindMeasuredRows(*view, measured) ||
      static_cast<int>(measured.rows.size()) != view->model()->rowCount(view->rootIndex())) {
    AutoSizeListViewColumns(view);
    return;
  }
  SizeColumns(*view, measured.anyShown, [&texts](int column) { return texts.Rows(column); });
}

}  // namespace qb
