#pragma once
// The attendance list's rows: a model that reads the page's Records in place
// (a count and the record of each row asked for) and the delegate that draws
// a row's seven cells at the header's widths.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <string>

namespace qb {

class TAttListFrame;
struct TAttendanceRecord;

// The booking type and status codes as the list shows them; empty outside
// their ranges.
const char* BkgTypeCode(int32_t bkgType);
const char* AttStatusCode(int32_t status);

class TAttRecordsModel : public QAbstractTableModel {
 public:
  explicit TAttRecordsModel(TAttListFrame& frame);

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  // The child's name as the row's text; the delegate draws the rest.
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The record of a row; null outside the list.
  const TAttendanceRecord* Record(int row) const;
  // Records was replaced.
  void Reset();
  // Records' values changed in place.
  void Repaint();

 private:
  TAttListFrame& frame_;
};

class TAttListDelegate : public QStyledItemDelegate {
 public:
  TAttListDelegate(TAttListFrame& frame, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  int ItemHeight = 16;

 private:
  TAttListFrame& frame_;
};

}  // namespace qb
