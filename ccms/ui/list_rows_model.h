#pragma once
// A report-style list's rows for a view with a header: the column captions
// and alignments, and rows that own their texts. Replacing or clearing the
// rows frees the old ones.

#include <QAbstractTableModel>
#include <vector>

#include "ccms/list_rows.h"

namespace qb {

struct TListColumn {
  const char* Caption;
  // Pixels at design scale; 0 sizes it to its header.
  int Width = 0;
  Qt::Alignment Alignment = Qt::AlignLeft;
};

class TListRowsModel : public QAbstractTableModel {
 public:
  // checkBoxes: every row shows its Checked state in a box that only shows
  // it.
  TListRowsModel(std::vector<TListColumn> columns, bool checkBoxes, QObject* parent);

  const std::vector<TListColumn>& Columns() const { return columns_; }
  // Rows beyond the count have none.
  const TListRow* Row(int row) const;
  void SetRows(TListRows rows);
  void Clear() { SetRows({}); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TListColumn> columns_;
  bool checkBoxes_;
  TListRows rows_;
};

}  // namespace qb
