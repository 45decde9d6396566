#include "platform/ui/list_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>
#include <QTreeView>
#include <memory>
#include <vector>

#include "platform/ui/scale.h"

namespace qb {

namespace {

// Blocks the signals of every object given for the blocker's life.
class SignalsBlocked {
 public:
  void Add(QObject* object) {
    if (object != nullptr) {
      blockers_.push_back(std::make_unique<QSignalBlocker>(object));
    }
  }

 private:
  std::vector<std::unique_ptr<QSignalBlocker>> blockers_;
};

// The buttons a checked radio button unchecks: its group's, or its
// auto-exclusive siblings.
void AddExclusivePeers(SignalsBlocked& blocked, QAbstractButton* button) {
  if (QButtonGroup* group = button->group()) {
    blocked.Add(group);
    for (QAbstractButton* peer : group->buttons()) {
      blocked.Add(peer);
    }
    return;
  }
  if (!button->autoExclusive() || button->parentWidget() == nullptr) {
    return;
  }
  for (QAbstractButton* peer :
       button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    if (peer != button && peer->autoExclusive()) {
      blocked.Add(peer);
    }
  }
}

// Draws an item as the style does, then its text with the tab stop.
class TTabStopDelegate : public QStyledItemDelegate {
 public:
  TTabStopDelegate(QObject* parent, int distance)
      : QStyledItemDelegate(parent), distance_(distance) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget)
                           .adjusted(margin, 0, -margin, 0);
    QTextOption options;
    options.setWrapMode(QTextOption::NoWrap);
    options.setTabStopDistance(distance_);
    QTextLayout layout(text, item.font);
    layout.setTextOption(options);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setClipRect(room);
    painter->setPen(item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, QPointF(room.left(), room.top() + (room.height() - line.height()) / 2));
    painter->restore();
  }

 private:
  int distance_;
};

}  // namespace

int ListBoxTabStopPixels(int dialogUnits) {
  const QFontMetrics metrics(QApplication::font());
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  const int baseUnit = (letters / 26 + 1) / 2;
  return MulDiv(dialogUnits, baseUnit, 4);
}

void SetListBoxTabStop(QListWidget* listWidget, int dialogUnits) {
  listWidget->setItemDelegate(new TTabStopDelegate(listWidget, ListBoxTabStopPixels(dialogUnits)));
}

void ScaleListViewColumns(QTreeView* view, int numerator, int denominator) {
  if (denominator == 0) {
    return;
  }
  for (int column = 0; column < view->header()->count(); ++column) {
    view->setColumnWidth(column, MulDiv(view->columnWidth(column), numerator, denominator));
  }
}

void SetCheckedNoClick(QAbstractButton* button, bool checked) {
  SignalsBlocked blocked;
  blocked.Add(button);
  if (checked) {
    AddExclusivePeers(blocked, button);
  }
  button->setChecked(checked);
}

void SetRadioIndexNoClick(QButtonGroup* group, int index) {
  SignalsBlocked blocked;
  blocked.Add(group);
  for (QAbstractButton* button : group->buttons()) {
    blocked.Add(button);
  }
  if (QAbstractButton* button = index < 0 ? nullptr : group->button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked unless told otherwise.
  const bool exclusive = group->exclusive();
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) {
    button->setChecked(false);
  }
  group->setExclusive(exclusive);
}

void SelectComboItemByObject(QComboBox* combo, int32_t value) {
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant data = combo->itemData(i);
    if (data.isValid() && data.toInt() == value) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  combo->setCurrentIndex(-1);
  if (combo->isEditable()) {
    combo->clearEditText();
  }
}

void SelectComboItemByText(QComboBox* combo, const std::string& text) {
  if (text.empty()) {
    combo->setCurrentIndex(-1);
    return;
  }
  combo->setCurrentIndex(combo->findText(QString::fromStdString(text), Qt::MatchFixedString));
}

int32_t ComboSelectedObject(const QComboBox* combo) {
  const int index = combo->currentIndex();
  return index < 0 ? 0 : combo->itemData(index).toInt();
}

void FillComboBox(QComboBox* combo, const TShortStringList& list) {
  combo->clear();
  for (int i = 0; i < list.Count(); ++i) {
    combo->addItem(QString::fromStdString(list.GetString(i)), QVariant(list.GetData(i)));
  }
}

void FillListWidget(QListWidget* listWidget, const TShortStringList& list) {
  listWidget->clear();
  for (int i = 0; i < list.Count(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(list.GetString(i)), listWidget);
    item->setData(Qt::UserRole, QVariant(list.GetData(i)));
  }
}

}  // namespace qb
