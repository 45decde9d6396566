/*
 * Feeds a read-only table view from rows held in memory. SetRows replaces all rows inside a model
 * reset, and the view then pulls counts, texts, check states and alignments through the overrides,
 * which reach the rows through the range check in Row.
 */
#include "ccms/ui/list_rows_model.h"

#include <utility>

namespace qb {

TListRowsModel::TListRowsModel(std::vector<TListColumn> columns, bool checkBoxes, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), checkBoxes_(checkBoxes) {}

// The pointer leads into rows_, so it is good only until the next SetRows or Clear.
const TListRow* TListRowsModel::Row(int row) const {
  return row >= 0 && row < rowCount() ? &rows_[static_cast<size_t>(row)] : nullptr;
}

void TListRowsModel::SetRows(TListRows rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int TListRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TListRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TListRowsModel::data(const QModelIndex& index, int role) const {
  const TListRow* row = index.isValid() ? Row(index.row()) : nullptr;
  if (!row) {
    return {};
  }
  const auto column = static_cast<size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      // A row may hold fewer texts than there are columns; the cells beyond them show empty.
      return column < row->Cells.size() ? QString::fromStdString(row->Cells[column]) : QString();
    case Qt::CheckStateRole:
      if (checkBoxes_ && column == 0) {
        return row->Checked ? Qt::Checked : Qt::Unchecked;
      }
      // An empty value, unlike Unchecked, makes the view draw no box.
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[column].Alignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant TListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
    return {};
  }
  const TListColumn& column = columns_[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole) {
    return QString::fromLatin1(column.Caption);
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(column.Alignment | Qt::AlignVCenter);
  }
  return {};
}

}  // namespace qb
