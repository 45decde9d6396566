#pragma once
// A group box of radio buttons, one per item, known by the chosen item's
// position (-1 for none). Click is emitted when the user chooses an item,
// never when the program sets the position.

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace qb {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  int ItemIndex() const { return buttons_.checkedId(); }
  void SetItemIndex(int index);
  QAbstractButton* Button(int index) const { return buttons_.button(index); }

 Q_SIGNALS:
  void Click();

 private:
  QButtonGroup buttons_;
};

}  // namespace qb
