/*
 * Lays radio buttons in a row and identifies each by its position, which doubles as its id in the
 * button group.
 */
#include "shell/controls/radio_group.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace qb {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* row = new QHBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_.addButton(button, i);
    row->addWidget(button);
  }
  row->addStretch();
  // idClicked is not emitted by setChecked, so SetItemIndex stays silent.
  connect(&buttons_, &QButtonGroup::idClicked, this, [this] { Q_EMIT Click(); });
}

void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = buttons_.button(index)) {
    button->setChecked(true);
    return;
  }
  if (QAbstractButton* checked = buttons_.checkedButton()) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for a
    // moment. This path serves -1 and other unknown positions.
    buttons_.setExclusive(false);
    checked->setChecked(false);
    buttons_.setExclusive(true);
  }
}

}  // namespace qb
