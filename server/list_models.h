#pragma once
// A table model over one of the server-side object lists, for the views of
// the pages to show. The model neither owns the list nor watches it: after
// the list changed its owner calls Refresh.

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "core/sorted_object_list.h"

namespace qb {

template <class T>
class TObjectListModel : public QAbstractTableModel {
 public:
  struct TColumn {
    QString Title;
    std::function<QVariant(const T& item)> Value;
  };

  explicit TObjectListModel(std::vector<TColumn> columns, QObject* parent = nullptr)
      : QAbstractTableModel(parent), columns_(std::move(columns)) {}

  // nullptr shows no rows.
  void SetList(const TSortedObjectList<T>* list) {
    beginResetModel();
    list_ = list;
    endResetModel();
  }
  void Refresh() {
    beginResetModel();
    endResetModel();
  }
  T* Item(int row) const { return list_ ? list_->Items(row) : nullptr; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() || !list_ ? 0 : list_->Count();
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
      return {};
    }
    return columns_[static_cast<size_t>(index.column())].Value(*list_->Items(index.row()));
  }
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount()) {
      return {};
    }
    return columns_[static_cast<size_t>(section)].Title;
  }

 private:
  std::vector<TColumn> columns_;
  const TSortedObjectList<T>* list_ = nullptr;
};

}  // namespace qb
