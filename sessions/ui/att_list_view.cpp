/*
 * Draws the attendance list straight from the frame's Records. The view asks the model for the row
 * count and hands a row's index to the delegate, which casts the index's model back to
 * TAttRecordsModel, fetches the record and paints the row's cells from it. Neither class keeps a
 * copy of the rows, so the frame's Records, ColumnWidths and Destroying are shared state. Whoever
 * replaces Records must call Reset afterwards, and whoever changes values inside it must call
 * Repaint, or the view goes on showing old rows.
 */
#include "sessions/ui/att_list_view.h"

#include <QPainter>
#include <algorithm>

#include "core/day_numbers.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"
#include "sessions/attendance_record_list.h"
#include "sessions/child_list.h"
#include "sessions/ui/att_list_frame.h"

namespace qb {

namespace {

// A child with a medical or priority note.
const QColor kNoteColor(255, 255, 63);

}  // namespace

// Codes count from 1: 2 gives kCodes[1], "Casual". A number outside 1 to 3 gives an empty text,
// not null, so callers can use the result unchecked.
const char* BkgTypeCode(int32_t bkgType) {
  static const char* const kCodes[] = {"Permnt", "Casual", "MakeUp"};
  return bkgType >= 1 && bkgType <= 3 ? kCodes[bkgType - 1] : "";
}

const char* AttStatusCode(int32_t status) {
  static const char* const kCodes[] = {"PRES", "ABST", "LCAN", "CANC", "ADDT", "CESS"};
  return status >= 1 && status <= 6 ? kCodes[status - 1] : "";
}

TAttRecordsModel::TAttRecordsModel(TAttListFrame& frame)
    : QAbstractTableModel(&frame), frame_(frame) {}

// A table has no child rows, so a valid parent gets 0, and so does a null Records. Record and
// Repaint take their bounds from here.
int TAttRecordsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !frame_.Records ? 0 : frame_.Records->Count();
}

int TAttRecordsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : TAttListFrame::kColumns;
}

const TAttendanceRecord* TAttRecordsModel::Record(int row) const {
  return row >= 0 && row < rowCount({}) ? frame_.Records->Items(row) : nullptr;
}

QVariant TAttRecordsModel::data(const QModelIndex& index, int role) const {
  const TAttendanceRecord* record = Record(index.row());
  if (!record || role != Qt::DisplayRole || index.column() != 0 || !record->Child) {
    return {};
  }
  return QString::fromStdString(record->Child->Name);
}

QVariant TAttRecordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The array has kColumns slots: a smaller kColumns would not compile, a larger one would leave
  // null captions at the end.
  static const char* const kSections[TAttListFrame::kColumns] = {
      "Child Name", "Type", "Status", "From", "To", "Extra", "IS Case"};
  if (orientation != Qt::Horizontal || section < 0 || section >= TAttListFrame::kColumns) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return QString::fromLatin1(kSections[section]);
  }
  if (role == Qt::TextAlignmentRole) {
    return section == TAttListFrame::kColumns - 1 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                  : QVariant(Qt::AlignCenter);
  }
  return {};
}

void TAttRecordsModel::Reset() {
  // The new row count is already in the frame, so nothing happens between the two calls; they make
  // the view drop its indexes and selection and ask again.
  beginResetModel();
  endResetModel();
}

void TAttRecordsModel::Repaint() {
  // An empty list has no last row, and index(-1, 0) would name nothing.
  if (rowCount({}) > 0) {
    Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, 0));
  }
}

TAttListDelegate::TAttListDelegate(TAttListFrame& frame, QObject* parent)
    : QStyledItemDelegate(parent), frame_(frame) {}

QSize TAttListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& /*index*/) const {
  return {option.rect.width(), ItemHeight};
}

// The cells from left to right, each clipped to itself; x is the running
// right edge. The time and money cells never reach past the item.
void TAttListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  // The cast holds only while the view's model is TAttRecordsModel itself; a proxy model in
  // between would break it.
  const auto* model = static_cast<const TAttRecordsModel*>(index.model());
  const TAttendanceRecord* record = model->Record(index.row());
  if (frame_.Destroying || !record) {
    return;
  }
  const QRect& rect = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& palette = option.palette;
  // The helpers below change pen and clipping. The restore at the end undoes this for the next
  // item, so no return may come between the two.
  painter->save();
  painter->setFont(option.font);
  painter->fillRect(rect, selected ? palette.highlight() : palette.base());
  if (record->Child && record->Child->HasNote && !selected) {
    painter->fillRect(rect, kNoteColor);
  }
  const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  const QColor lineColor = palette.color(QPalette::Disabled, QPalette::Text);
  const QFontMetrics metrics(option.font);
  const auto& widths = frame_.ColumnWidths;
  const int top = rect.top();
  const int bottom = rect.bottom();
  const int height = rect.height();

  // The clip cuts text at the cell's edges, while x may lie left of them. The max keeps a width
  // from going negative once the item is too narrow for the cell.
  auto text = [&](int left, int right, int x, const QString& s) {
    painter->setClipRect(QRect(left, top, std::max(0, right - left), height));
    painter->setPen(textColor);
    painter->drawText(QRect(x, top, std::max(0, right - x), height),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
  };
  // With right at 200 and a text 30 wide, the text starts at 168. A text wider than the cell
  // starts left of it and loses its beginning, not its last digits.
  auto rightAligned = [&](int left, int right, const QString& s) {
    text(left, right, right - 2 - metrics.horizontalAdvance(s), s);
  };
  // The line stands at right, one pixel outside the cell's clip rectangle, so clipping has to be
  // off.
  auto line = [&](int x) {
    painter->setClipping(false);
    painter->setPen(lineColor);
    painter->drawLine(x, top, x, bottom);
  };

  // Name.
  int left = rect.left();
  // With the item at 0 and a first width of 150 the line stands at 147. Later cells add their full
  // width to this, so their lines keep the same 3 pixel offset until the item's edge caps them.
  int right = left + widths[0] - 3;
  text(left, right, left + 2,
       record->Child ? QString::fromStdString(record->Child->Name) : QString());
  line(right);
  // Booking type.
  left = right + 2;
  right += widths[1];
  text(left, right, left + 2, QString::fromLatin1(BkgTypeCode(record->BkgType)));
  line(right);
  // Status, centred.
  left = right + 2;
  right += widths[2];
  const QString status = QString::fromLatin1(AttStatusCode(record->Status));
  text(left, right, (left + right - metrics.horizontalAdvance(status)) / 2 - 2, status);
  line(right);
  // From and To.
  for (int column : {3, 4}) {
    left = right + 2;
    right = std::min(right + widths[static_cast<size_t>(column)], rect.right());
    const int32_t time = column == 3 ? record->FromTime : record->ToTime;
    rightAligned(left, right, QString::fromStdString(SecondsToTimeText(time)));
    line(right);
  }
  // Extra charges.
  left = right + 2;
  right = std::min(right + widths[5], rect.right());
  // Without charges neither text nor line is drawn, but right has moved on, so the next cell keeps
  // its place.
  if (record->ExtraCharges.Raw() != 0) {
    rightAligned(
        left, right,
        QString::fromStdString(CurrToStrF(record->ExtraCharges, TFloatFormat::ffCurrency, 2)));
    line(right);
  }
  // IS case.
  left = right + 2;
  right = std::min(right + widths[6], rect.right());
  if (record->ISCaseDBID != 0) {
    text(left, right, left + 2, QString::fromStdString(frame_.ISCaseText(record->ISCaseDBID)));
  }
  painter->restore();
}

}  // namespace qb
