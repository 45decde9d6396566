#pragma once
// A list view whose header and cells keep what they measured. A tree view
// measures every caption for its header's height whenever a column changes
// width, and every cell of its first row for the height of its rows
// whenever it is refilled; a caption or cell of plain text (no font, icon,
// check box or size of its own) measures the same while its text and the
// look of the list are the same, so each is measured once and kept until
// the look changes (font, style, resolution, the header's sort indicator).

#include <QFont>
#include <QHeaderView>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <unordered_map>

class QStyle;
class QTreeView;

namespace qb {

// The sizes of plain texts measured in one look, forgotten when it changes.
class TKeptSizes {
 public:
  struct TLook {
    QFont font;
    const QStyle* style = nullptr;
    int dpi = 0;
    bool sortIndicatorShown = false;
    bool operator==(const TLook&) const = default;
  };

  // Forgets every size when the look is not the one they were measured in.
  void Follow(TLook look);
  // The size kept for the text, or measure(), kept.
  template <class Measure>
  QSize Get(const QString& text, Measure measure) {
    const auto found = sizes_.find(text);
    if (found != sizes_.end()) {
      return found->second;
    }
    const QSize size = measure();
    Keep(text, size);
    return size;
  }

 private:
  void Keep(const QString& text, QSize size);

  TLook look_;
  std::unordered_map<QString, QSize> sizes_;
};

// A header whose plain captions are measured once per look.
class TKeptSizeHeader : public QHeaderView {
 public:
  TKeptSizeHeader(Qt::Orientation orientation, QWidget* parent);

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  mutable TKeptSizes sizes_;
};

// The standard delegate, its plain text cells measured once per look.
class TKeptSizeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  mutable TKeptSizes sizes_;
};

// Gives a view not yet shown a kept-size header, with the settings of the
// header it had, and a kept-size delegate.
void KeepMeasuredSizes(QTreeView& view);

}  // namespace qb
