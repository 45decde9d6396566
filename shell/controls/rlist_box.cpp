/*
 * Draws list items right-aligned through a delegate and beeps for removed items that carry data.
 * Both single removals and a full clear are caught through the model's signals.
 */
#include "shell/controls/rlist_box.h"

#include <QStyledItemDelegate>

#include "platform/ui/beep.h"

namespace qb {

namespace {

class TRightAlignedDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base call fills in the item's own alignment, so the override has to come after it.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
};

// A missing value and a stored zero both count as no data.
bool HasItemData(const QListWidgetItem* item) {
  const QVariant data = item->data(Qt::UserRole);
  return data.isValid() && data.toLongLong() != 0;
}

}  // namespace

TRListBox::TRListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TRightAlignedDelegate(this));
  // The "about to" signals are used because the items can still be read then.
  connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex&, int first, int last) { ItemsRemoved(first, last); });
  connect(model(), &QAbstractItemModel::modelAboutToBeReset, this,
          [this] { ItemsRemoved(0, count() - 1); });
}

TRListBox::~TRListBox() {
  // The items go with the window without a notice.
  disconnect(model(), nullptr, this, nullptr);
}

void TRListBox::ItemsRemoved(int first, int last) {
  // Both ends are included: rows 2 to 4 holding 0, 7 and nothing give one beep.
  for (int row = first; row <= last; ++row) {
    if (const QListWidgetItem* entry = item(row); entry != nullptr && HasItemData(entry)) {
      MessageBeep(0);
    }
  }
}

}  // namespace qb
